#pragma once

// Draws the rows of the scheme tree (item bars, caption bands, white rule rows) and creates the
// in-place editor of each column, committing through the core editor.

#include <QPixmap>
#include <QStyledItemDelegate>
#include <string>

namespace tidora {

class Platform;

// A drive entry of the location drop-down in the form a person reads on this host.
QString DisplayLocationEntry(Platform& platform, const std::string& entry);

class SchemeTreeView;

class SchemeTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit SchemeTreeDelegate(SchemeTreeView& view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Row height of every row.
    static constexpr int kRowHeight = 23;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void paintItemBar(QPainter* painter, const QRect& rect, bool expanded, bool focused) const;
    void paintCaptionBand(QPainter* painter, const QRect& rect, int column) const;

    SchemeTreeView& m_view;
    QPixmap m_closedLeft, m_closedCentre, m_closedRight;
    QPixmap m_focusedLeft, m_focusedCentre, m_focusedRight;
    QPixmap m_openLeft, m_openCentre, m_openRight;
    QPixmap m_bandCentre, m_bandRight;
    QPixmap m_itemImages[3];
};

}  // namespace tidora
