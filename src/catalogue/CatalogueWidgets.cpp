/*
 * Draws the catalogue grid directly from a CatalogueColumns that it only reads. It forwards mouse
 * moves, as a grid x, to a handler the owner swaps in and out. ClickablePicture turns a left press
 * and a left release inside a label into one clicked signal.
 */
#include "catalogue/CatalogueWidgets.h"

#include <QMouseEvent>
#include <QPainter>

#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "text/Encoding.h"

namespace tidora {

namespace {}  // namespace

CatalogueGrid::CatalogueGrid(const CatalogueColumns& columns, QWidget* parent)
    : QWidget(parent),
      m_columns(columns),
      m_noselect(PicturePath(QStringLiteral("Noselect.png"), devicePixelRatioF())) {
    setObjectName("KQSFilesgrid");
    // Tracking lets moves with no button pressed reach mouseMoveEvent, which drives the highlight.
    setMouseTracking(true);
    // paintEvent fills its whole rect with black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
}

void CatalogueGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setFont(font());
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));  // silver
    const int width = CatalogueColumns::kColumnWidth;
    // Columns are drawn from the page's left column until one would start beyond the widget; at
    // 600 pixels wide, that is at most five.
    for (int column = m_columns.leftColumn(); column < m_columns.columnCount(); ++column) {
        const int left = (column - m_columns.leftColumn()) * width;
        if (left >= this->width()) {
            break;
        }
        KQSFilesgridDrawCell(painter, column, 0, QRect(left, 0, width, kIconRowHeight));
        KQSFilesgridDrawCell(painter, column, 1,
                             QRect(left, kIconRowHeight, width, kNameRowHeight));
    }
}

void CatalogueGrid::KQSFilesgridDrawCell(QPainter& painter, int column, int row,
                                         const QRect& cell) {
    painter.save();
    // The clip keeps long names inside their cell, and save and restore undo it before the next
    // cell.
    painter.setClipRect(cell);
    if (row == 0) {
        if (m_columns.showsEmptyMarker()) {
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("空"));
        } else {
            // Every column shows the not-selected icon; the selection panel covers the
            // current one with the selected icon.
            const int cellBottom = cell.top() + cell.height();
            const QSize size = m_noselect.deviceIndependentSize().toSize();
            // Example: in the 50-pixel icon row, a 48-pixel-high picture lands at (50 - 48) / 2 -
            // 2 = -1, centred horizontally.
            painter.drawPixmap(cell.left() + (CatalogueColumns::kColumnWidth - size.width()) / 2,
                               (cellBottom - size.height()) / 2 - 2, m_noselect);
        }
    } else {
        const QString text = ToQString(m_columns.name(column));
        const int textWidth = painter.fontMetrics().horizontalAdvance(text);
        // Example: a 60-pixel-wide name starts 30 pixels into its column. A name wider than the
        // column starts at the column's left edge and is cut by the clip.
        const int x = textWidth < CatalogueColumns::kColumnWidth
                          ? cell.left() + (CatalogueColumns::kColumnWidth - textWidth) / 2
                          : cell.left();
        painter.drawText(QRect(x, cell.top() + 15, cell.right() - x + 1, cell.height() - 15),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void CatalogueGrid::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove) {
        // Nothing is forwarded while the handler is empty.
        onMouseMove(event->position().toPoint().x());
    }
}

ClickablePicture::ClickablePicture(const QString& picture, QWidget* parent) : QLabel(parent) {
    setPixmap(QPixmap(PicturePath(picture, devicePixelRatioF())));
}

void ClickablePicture::mousePressEvent(QMouseEvent* event) {
    // A press of any other button clears the flag, so a release counts only after a left press.
    m_pressed = event->button() == Qt::LeftButton;
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the picture cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) {
        emit clicked();
    }
}

}  // namespace tidora
