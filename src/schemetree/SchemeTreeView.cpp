#include "schemetree/SchemeTreeView.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "scheme/SchemeEditor.h"
#include "schemetree/SchemeTreeDelegate.h"
#include "schemetree/SchemeTreeModel.h"
#include "storage/SchemeTree.h"

namespace tidora {

namespace {

constexpr int kSubfoldersColumnWidth = 90;

}  // namespace

SchemeTreeView::SchemeTreeView(SchemeTree& scheme, Platform& platform, QWidget* parent)
    : QTreeView(parent),
      m_scheme(scheme),
      m_platform(platform),
      m_editor(std::make_unique<SchemeEditor>(scheme, platform)),
      m_model(new SchemeTreeModel(scheme, &platform, this)) {
    setModel(m_model);
    m_delegate = new SchemeTreeDelegate(*this);
    setItemDelegate(m_delegate);

    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    header()->hide();
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    setRootIsDecorated(false);
    setIndentation(18);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(10);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setMouseTracking(true);

    connect(this, &QTreeView::expanded, this, &SchemeTreeView::onExpanded);
    connect(this, &QTreeView::collapsed, this, &SchemeTreeView::onCollapsed);
    connect(m_model, &SchemeTreeModel::checksChanged, this, &SchemeTreeView::checksChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &SchemeTreeView::restoreFromNodes);
    restoreFromNodes();
    showRuleColumns(anyItemExpanded());
}

SchemeTreeView::~SchemeTreeView() = default;

NodeId SchemeTreeView::focusedNode() const {
    return m_model->nodeOf(currentIndex());
}

QColor SchemeTreeView::focusedSelectionColour() const {
    const NodeId focused = focusedNode();
    if (focused != kNoNode && m_scheme.kind(focused) != SchemeNodeKind::Item) {
        return QColor(0, 70, 117);
    }
    return QColor(0, 0, 255);
}

bool SchemeTreeView::hasItems() const {
    return m_scheme.tree().childCount(kNoNode) > 0;
}

bool SchemeTreeView::anyItemExpanded() const {
    for (NodeId item : m_scheme.tree().children(kNoNode)) {
        if (m_scheme.tree().hasState(item, NodeState::Expanded)) {
            return true;
        }
    }
    return false;
}

// A scheme comes back without a selection: flags saved in the file must not pick the rules the
// delete button removes.
void SchemeTreeView::reload() {
    m_model->changeStructure([this] {
        NodeTree<tWhatFind>& tree = m_scheme.tree();
        for (NodeId node : tree.depthFirst()) {
            tree.setState(node, NodeState::Selected, false);
        }
    });
}

void SchemeTreeView::ResetSchemeTree() {
    NodeTree<tWhatFind>& tree = m_scheme.tree();
    for (NodeId node : tree.depthFirst()) {
        tree.setState(node, NodeState::Expanded, false);
        tree.attributes(node).checkState = csUncheckedNormal;
    }
    m_syncing = true;
    collapseAll();
    m_syncing = false;
    showRuleColumns(false);
    m_model->refreshAll();
}

// The expansion and selection the view shows are the node tree's flags.
void SchemeTreeView::restoreFromNodes() {
    m_syncing = true;
    const NodeTree<tWhatFind>& tree = m_scheme.tree();
    for (NodeId item : tree.children(kNoNode)) {
        const QModelIndex index = m_model->indexOf(item);
        setFirstColumnSpanned(index.row(), {}, true);
        setExpanded(index, tree.hasState(item, NodeState::Expanded));
    }
    QItemSelection selection;
    for (NodeId node : tree.depthFirst()) {
        if (tree.hasState(node, NodeState::Selected)) {
            selection.select(m_model->indexOf(node, 0),
                             m_model->indexOf(node, SchemeTreeModel::kColumnCount - 1));
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    showRuleColumns(anyItemExpanded());
}

void SchemeTreeView::ButtonNewSCFAClick() {
    NodeId added = kNoNode;
    m_model->changeStructure([&] { added = m_editor->ButtonNewSCFAClick(); });
    if (m_scheme.kind(added) == SchemeNodeKind::Item) {
        emit itemsChanged();
    }
    const QModelIndex index = m_model->indexOf(added);
    setCurrentIndex(index);
    scrollTo(index);
    edit(index);
}

void SchemeTreeView::buttonDelSCFAClick() {
    const std::size_t itemsBefore = m_scheme.tree().childCount(kNoNode);
    std::optional<TreeStreamStatus> status;
    const NodeId focused = focusedNode();
    m_model->changeStructure([&] { status = m_editor->buttonDelSCFAClick(focused); });
    if (status) {
        reportSave(status->ok(), status->ok() ? std::string() : status->error->message);
    }
    if (m_scheme.tree().childCount(kNoNode) != itemsBefore) {
        emit itemsChanged();
    }
}

// Written straight into the nodes: no check event, no item recomputed from its rules.
void SchemeTreeView::SetAllChecks(bool invert) {
    NodeTree<tWhatFind>& tree = m_scheme.tree();
    for (NodeId node : tree.depthFirst()) {
        std::uint8_t& state = tree.attributes(node).checkState;
        state = invert && state == csCheckedNormal ? csUncheckedNormal : csCheckedNormal;
    }
    setFocus();
    m_model->refreshAll();
}

void SchemeTreeView::reportSave(bool ok, const std::string& message) {
    if (!ok) {
        emit saveFailed(ToQString(message));
    }
}

// One item is open at a time: opening one closes the others and shows the rule columns.
void SchemeTreeView::onExpanded(const QModelIndex& index) {
    const NodeId node = m_model->nodeOf(index);
    if (node == kNoNode || m_scheme.kind(node) != SchemeNodeKind::Item) {
        // Rules and caption rows never open, whatever asked for it.
        const bool syncing = m_syncing;
        m_syncing = true;
        collapse(index);
        m_syncing = syncing;
        return;
    }
    m_scheme.tree().setState(node, NodeState::Expanded, true);
    if (m_syncing) {
        return;
    }
    setUpdatesEnabled(false);
    for (NodeId item : m_scheme.tree().children(kNoNode)) {
        if (item != node && m_scheme.tree().hasState(item, NodeState::Expanded)) {
            collapse(m_model->indexOf(item));
        }
    }
    selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (currentIndex().isValid() && m_model->nodeOf(currentIndex()) == node) {
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    showRuleColumns(true);
    setUpdatesEnabled(true);
}

// Rules that go out of sight leave the selection, so the delete button only ever removes rows
// the user can see selected.
void SchemeTreeView::onCollapsed(const QModelIndex& index) {
    const NodeId node = m_model->nodeOf(index);
    m_scheme.tree().setState(node, NodeState::Expanded, false);
    if (m_syncing) {
        return;
    }
    const int rows = m_model->rowCount(index);
    if (rows > 0) {
        selectionModel()->select(
            QItemSelection(m_model->index(0, 0, index),
                           m_model->index(rows - 1, SchemeTreeModel::kColumnCount - 1, index)),
            QItemSelectionModel::Deselect);
    }
    showRuleColumns(anyItemExpanded());
}

void SchemeTreeView::showRuleColumns(bool show) {
    setColumnHidden(1, !show);
    setColumnHidden(2, !show);
    layoutColumns();
}

// An open item shares the width in thirds with 90 pixels for the subfolders; otherwise the
// names take all of it.
void SchemeTreeView::layoutColumns() {
    const int width = viewport()->width();
    if (width <= 0) {
        return;
    }
    if (!isColumnHidden(1)) {
        const int names = width / 3;
        setColumnWidth(0, names);
        setColumnWidth(2, kSubfoldersColumnWidth);
        setColumnWidth(1, width - names - kSubfoldersColumnWidth);
    } else {
        setColumnWidth(0, width);
    }
}

void SchemeTreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    layoutColumns();
}

// The vertical scroll bar coming or going changes the width the columns share.
bool SchemeTreeView::viewportEvent(QEvent* event) {
    const bool handled = QTreeView::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        layoutColumns();
    }
    return handled;
}

// The arrows' bitmaps are 15 pixels wide: an open item's up arrow reaches the right edge, a
// closed item's down arrow ends 10 pixels before it.
bool SchemeTreeView::inArrowArea(int x, bool expanded) const {
    const int right = viewport()->width();
    return expanded ? x > right - 18 : x > right - 27 && x < right - 15;
}

// The open item keeps its name while it is open, and a click on an arrow opens or closes the
// item rather than editing its name.
bool SchemeTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const NodeId node = m_model->nodeOf(index);
    if (node != kNoNode && m_scheme.kind(node) == SchemeNodeKind::Item) {
        const bool expanded = m_scheme.tree().hasState(node, NodeState::Expanded);
        if (expanded && trigger != NoEditTriggers) {
            return false;
        }
        if (event && (event->type() == QEvent::MouseButtonRelease ||
                      event->type() == QEvent::MouseButtonDblClick)) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (inArrowArea(mouse->position().toPoint().x(), expanded)) {
                return false;
            }
        }
    }
    return QTreeView::edit(index, trigger, event);
}

// The arrow at the bar's right end opens and closes the item.
void SchemeTreeView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        return;
    }
    const QModelIndex first = index.siblingAtColumn(0);
    const bool expanded = isExpanded(first);
    if (inArrowArea(event->position().toPoint().x(), expanded)) {
        if (expanded) {
            collapse(first);
        } else {
            expand(first);
        }
    }
}

// Only items open and close. The tree's own keys would also expand a rule, which has nothing to
// show and would take its item's place as the open one. Here they act on the focused item, on a
// focused rule's item, or, with nothing focused, on the open item; expand() keeps one item open.
void SchemeTreeView::keyPressEvent(QKeyEvent* event) {
    const bool opens = event->key() == Qt::Key_Asterisk || event->key() == Qt::Key_Plus;
    const bool closes = event->key() == Qt::Key_Minus;
    if (!opens && !closes) {
        QTreeView::keyPressEvent(event);
        return;
    }
    const NodeTree<tWhatFind>& tree = m_scheme.tree();
    NodeId item = focusedNode();
    while (item != kNoNode && tree.parent(item) != kNoNode) {
        item = tree.parent(item);
    }
    if (item == kNoNode) {
        for (NodeId candidate : tree.children(kNoNode)) {
            if (tree.hasState(candidate, NodeState::Expanded)) {
                item = candidate;
            }
        }
    }
    if (item != kNoNode) {
        if (opens) {
            expand(m_model->indexOf(item));
        } else {
            collapse(m_model->indexOf(item));
        }
    }
    event->accept();
}

// Rows never take a focus they refuse: the open item and caption rows.
void SchemeTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    const NodeId node = m_model->nodeOf(current);
    if (node != kNoNode &&
        (m_scheme.isCaptionRow(node) || m_scheme.tree().hasState(node, NodeState::Expanded))) {
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
        return;
    }
    QTreeView::currentChanged(current, previous);
    viewport()->update();
}

void SchemeTreeView::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    if (m_syncing) {
        return;
    }
    NodeTree<tWhatFind>& tree = m_scheme.tree();
    for (NodeId node : tree.depthFirst()) {
        tree.setState(node, NodeState::Selected,
                      selectionModel()->isSelected(m_model->indexOf(node)));
    }
}

void SchemeTreeView::drawBranches(QPainter* painter, const QRect& rect,
                                  const QModelIndex& index) const {
    const NodeId node = m_model->nodeOf(index);
    painter->fillRect(rect,
                      node != kNoNode && m_scheme.tree().level(node) > 0 ? Qt::white : Qt::black);
}

void SchemeTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this || event->source() == nullptr) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void SchemeTreeView::dragMoveEvent(QDragMoveEvent* event) {
    const NodeId target = m_model->nodeOf(indexAt(event->position().toPoint()));
    if (m_editor->Tree1DragOver(target)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// The core moves or copies the rules; the drag itself never removes rows from the model.
void SchemeTreeView::dropEvent(QDropEvent* event) {
    const NodeId target = m_model->nodeOf(indexAt(event->position().toPoint()));
    if (!m_editor->Tree1DragOver(target)) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const DropKeys keys{modifiers.testFlag(Qt::ControlModifier),
                        modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::AltModifier)};
    const DropEffect proposed =
        event->proposedAction() == Qt::CopyAction ? DropEffect::Copy : DropEffect::Move;
    std::optional<TreeStreamStatus> status;
    m_model->changeStructure([&] { status = m_editor->Tree1DragDrop(target, keys, proposed); });
    if (status) {
        reportSave(status->ok(), status->ok() ? std::string() : status->error->message);
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace tidora
