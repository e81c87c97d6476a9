#pragma once

// The two small controls the catalogue draws itself: the grid KQSFilesgrid, which paints every
// cell from the catalogue's columns, and a picture that reports a click.

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "catalogue/CatalogueColumns.h"

namespace tidora {

class CatalogueGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIconRowHeight = 50;
    static constexpr int kNameRowHeight = 40;

    CatalogueGrid(const CatalogueColumns& columns, QWidget* parent);

    // Receives the grid x of every mouse move; empty while the handler is detached.
    std::function<void(int x)> onMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void KQSFilesgridDrawCell(QPainter& painter, int column, int row, const QRect& cell);

    const CatalogueColumns& m_columns;
    QPixmap m_noselect;
};

// A picture that reports a left click released over it.
class ClickablePicture : public QLabel {
    Q_OBJECT

public:
    ClickablePicture(const QString& picture, QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

}  // namespace tidora
