/*
 * Builds the dark scroll-bar style sheet by filling its numbered placeholders with the colours
 * from the dark namespace, and sets that sheet on the two scroll bars of a single scroll area. The
 * area itself and everything else inside it get no sheet.
 */
#include "DarkLook.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace tidora {

QString DarkScrollBarStyleSheet() {
    const QString sheet = QStringLiteral(
        "QScrollBar:vertical { background: %1; width: 10px; margin: 0px; border: none; }"
        "QScrollBar:horizontal { background: %1; height: 10px; margin: 0px; border: none; }"
        "QScrollBar::handle { background: %2; border-radius: 3px; margin: 2px; }"
        "QScrollBar::handle:vertical { min-height: 24px; }"
        "QScrollBar::handle:horizontal { min-width: 24px; }"
        "QScrollBar::handle:hover { background: %3; }"
        "QScrollBar::handle:pressed { background: %4; }"
        "QScrollBar::handle:disabled { background: %5; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; "
        "background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
        "QAbstractScrollArea::corner { background: %1; }");
    // QColor::name gives each colour as "#rrggbb"; %1 appears three times (both tracks and the
    // corner), and a multi-argument arg fills every occurrence of a placeholder by its number.
    return sheet.arg(dark::kScrollTrack.name(), dark::kScrollHandle.name(),
                     dark::kScrollHandleHot.name(), dark::kScrollHandleDragged.name(),
                     dark::kScrollHandleDisabled.name());
}

void ApplyDarkScrollBars(QAbstractScrollArea& area) {
    const QString sheet = DarkScrollBarStyleSheet();
    area.verticalScrollBar()->setStyleSheet(sheet);
    area.horizontalScrollBar()->setStyleSheet(sheet);
}

}  // namespace tidora
