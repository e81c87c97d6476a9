#include "schemeview/ResultsView.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <algorithm>

#include "schemeview/ResultsModel.h"

namespace tidora {

namespace {

// Every row 22 pixels high; the blocked group row is drawn without a focus rectangle.
class ResultRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ResultsView::kRowHeight};
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(index.flags() & Qt::ItemIsSelectable)) {
            option->state &= ~QStyle::State_HasFocus;
        }
    }
};

}  // namespace

ResultsView::ResultsView(QWidget* parent) : QTreeView(parent) {
    setItemDelegate(new ResultRowDelegate(this));
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(75);
}

void ResultsView::setResultsModel(ResultsModel* model) {
    m_model = model;
    setModel(model);
}

bool ResultsView::isBlockedGroupRow(const QModelIndex& index) const {
    return m_model && index.isValid() && !index.parent().isValid() &&
           m_model->rowOf(index).group == SearchResults::kBlockedGroup;
}

// The blocked group row holds no path: the focus passes it by, to the row it came from or, when
// it came from nowhere, to the first blocked entry.
void ResultsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (isBlockedGroupRow(current)) {
        QModelIndex next = previous;
        if (!next.isValid() || isBlockedGroupRow(next)) {
            next = m_model->index(0, 0, current.siblingAtColumn(0));
        }
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        return;
    }
    QTreeView::currentChanged(current, previous);
}

void ResultsView::layoutColumns() {
    const int width = viewport()->width();
    if (width <= 0) {
        return;
    }
    const int name = std::max(kMinimumNameWidth, width / 3);
    const int folder = std::max(kMinimumFolderWidth, width - name - kSizeColumnWidth);
    header()->resizeSection(0, name);
    header()->resizeSection(1, folder);
    header()->resizeSection(2, kSizeColumnWidth);
}

// The vertical scroll bar coming or going changes the width the columns share.
bool ResultsView::viewportEvent(QEvent* event) {
    const bool handled = QTreeView::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        layoutColumns();
    }
    return handled;
}

}  // namespace tidora
