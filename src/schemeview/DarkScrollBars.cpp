/*
 * Styles the two scroll bars of a scroll area with one shared style sheet: a dark groove, a
 * rounded grey handle that lightens under the mouse, and zero-sized arrow buttons.
 */
#include "schemeview/DarkScrollBars.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace tidora {

void ApplyDarkScrollBars(QAbstractScrollArea& area) {
    static const QString kLook = QStringLiteral(
        "QScrollBar:vertical { background: #101010; width: 10px; margin: 0px; }"
        "QScrollBar:horizontal { background: #101010; height: 10px; margin: 0px; }"
        "QScrollBar::handle { background: #4a4a4a; border-radius: 4px; }"
        "QScrollBar::handle:vertical { min-height: 20px; }"
        "QScrollBar::handle:horizontal { min-width: 20px; }"
        "QScrollBar::handle:hover { background: #6a6a6a; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
    // The sheet goes on each bar itself, not on the area, so it cannot reach the area's other
    // child widgets.
    area.verticalScrollBar()->setStyleSheet(kLook);
    area.horizontalScrollBar()->setStyleSheet(kLook);
}

}  // namespace tidora
