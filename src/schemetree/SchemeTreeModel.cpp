/*
 * Exposes the scheme's node tree to Qt views as a three-column item model whose indexes carry the
 * NodeId as their internal id, so nodeOf and indexOf convert both ways without a lookup table.
 * index, parent and rowCount walk the tree directly. data reads texts from Tree1GetText and checks
 * from node attributes. setData spreads check changes between items and their rules, then signals
 * checksChanged. Changes to the tree's shape must go through changeStructure, which wraps them in
 * a model reset; refreshAll only repaints.
 */
#include "schemetree/SchemeTreeModel.h"

#include "platform/Platform.h"
#include "scheme/RecordEditing.h"
#include "storage/SchemeTree.h"
#include "text/Encoding.h"

namespace tidora {

namespace {

// Normal and pressed variants count alike, so a box drawn pressed still reads as checked; IsMixed
// below follows the same rule.
bool IsChecked(std::uint8_t state) {
    return state == csCheckedNormal || state == csCheckedPressed;
}

bool IsMixed(std::uint8_t state) {
    return state == csMixedNormal || state == csMixedPressed;
}

}  // namespace

SchemeTreeModel::SchemeTreeModel(SchemeTree& scheme, Platform* platform, QObject* parent)
    : QAbstractItemModel(parent), m_scheme(scheme), m_platform(platform) {}

NodeId SchemeTreeModel::nodeOf(const QModelIndex& index) const {
    // An invalid index, the root, maps to kNoNode, which the tree uses as the parent of top-level
    // items.
    return index.isValid() ? static_cast<NodeId>(index.internalId()) : kNoNode;
}

QModelIndex SchemeTreeModel::indexOf(NodeId node, int column) const {
    if (node == kNoNode || !m_scheme.tree().isValid(node)) {
        return {};
    }
    // The row is the node's position under its parent, the same row index() produces for that
    // node, so both paths yield equal indexes.
    return createIndex(static_cast<int>(m_scheme.tree().indexInParent(node)), column,
                       static_cast<quintptr>(node));
}

void SchemeTreeModel::changeStructure(const std::function<void()>& change) {
    // Views discard all indexes and open editors on reset; running the change between begin and
    // end keeps them from holding rows for nodes that moved or no longer exist.
    beginResetModel();
    change();
    endResetModel();
}

void SchemeTreeModel::refreshAll() {
    refreshChildren({});
}

// Emits one dataChanged per parent covering all its rows and columns, then recurses through each
// row's column 0; a parent with no rows ends the recursion.
void SchemeTreeModel::refreshChildren(const QModelIndex& parent) {
    const int rows = rowCount(parent);
    if (rows == 0) {
        return;
    }
    emit dataChanged(index(0, 0, parent), index(rows - 1, kColumnCount - 1, parent));
    for (int row = 0; row < rows; ++row) {
        refreshChildren(index(row, 0, parent));
    }
}

QModelIndex SchemeTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) {
        return {};
    }
    // hasIndex has already checked row and column against rowCount and columnCount, so child() is
    // asked only for an existing position.
    return createIndex(row, column,
                       static_cast<quintptr>(m_scheme.tree().child(nodeOf(parent), row)));
}

QModelIndex SchemeTreeModel::parent(const QModelIndex& child) const {
    const NodeId node = nodeOf(child);
    if (node == kNoNode) {
        return {};
    }
    return indexOf(m_scheme.tree().parent(node));
}

int SchemeTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children; cells in the other columns report none.
    if (parent.column() > 0) {
        return 0;
    }
    return static_cast<int>(m_scheme.tree().childCount(nodeOf(parent)));
}

int SchemeTreeModel::columnCount(const QModelIndex&) const {
    return kColumnCount;
}

QVariant SchemeTreeModel::data(const QModelIndex& index, int role) const {
    const NodeId node = nodeOf(index);
    if (node == kNoNode) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: {
            const std::string text = m_scheme.Tree1GetText(node, index.column());
            // A rule's folder as a person reads it on this host; the file keeps the drive form.
            if (m_platform && index.column() == 1 && m_scheme.kind(node) == SchemeNodeKind::Rule) {
                return ToQString(m_platform->displayPath(text));
            }
            return ToQString(text);
        }
        case Qt::CheckStateRole: {
            const NodeAttributes& a = m_scheme.tree().attributes(node);
            // Returning no value hides the check box, so only column 0 of a node with a check type
            // shows one.
            if (index.column() != 0 || a.checkType == ctNone) {
                return {};
            }
            if (IsChecked(a.checkState)) {
                return Qt::Checked;
            }
            return IsMixed(a.checkState) ? Qt::PartiallyChecked : Qt::Unchecked;
        }
        default:
            return {};
    }
}

// Checking an item checks all its rules; checking a rule makes its item checked when all its
// rules are, unchecked when none is and mixed otherwise.
bool SchemeTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const NodeId node = nodeOf(index);
    if (node == kNoNode || role != Qt::CheckStateRole || index.column() != 0 ||
        m_scheme.tree().attributes(node).checkType == ctNone) {
        return false;
    }
    // Any value other than Unchecked, including PartiallyChecked, checks the node.
    const TCheckState state =
        value.value<Qt::CheckState>() == Qt::Unchecked ? csUncheckedNormal : csCheckedNormal;
    const NodeTree<tWhatFind>& tree = m_scheme.tree();
    setCheck(node, state);
    if (m_scheme.kind(node) == SchemeNodeKind::Item) {
        for (NodeId child : tree.children(node)) {
            if (tree.attributes(child).checkType != ctNone) {
                setCheck(child, state);
            }
        }
    } else {
        // The parent item's state is recomputed from all its checkable children: two of three
        // checked gives mixed, three gives checked, none gives unchecked.
        const NodeId item = tree.parent(node);
        bool any = false;
        bool all = true;
        for (NodeId child : tree.children(item)) {
            if (tree.attributes(child).checkType != ctNone) {
                const bool checked = IsChecked(tree.attributes(child).checkState);
                any = any || checked;
                all = all && checked;
            }
        }
        // The item is updated only when it has a check box of its own.
        if (tree.attributes(item).checkType != ctNone) {
            setCheck(item, all ? csCheckedNormal : any ? csMixedNormal : csUncheckedNormal);
        }
    }
    // Emitted after every accepted call, even when no stored state changed.
    emit checksChanged();
    return true;
}

void SchemeTreeModel::setCheck(NodeId node, TCheckState state) {
    std::uint8_t& current = m_scheme.tree().attributes(node).checkState;
    // dataChanged is sent only when the stored state differs, so checking an already checked rule
    // repaints nothing.
    if (current != state) {
        current = state;
        const QModelIndex cell = indexOf(node);
        emit dataChanged(cell, cell, {Qt::CheckStateRole});
    }
}

QVariant SchemeTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0) {
        return QStringLiteral("清理方案");
    }
    return {};
}

Qt::ItemFlags SchemeTreeModel::flags(const QModelIndex& index) const {
    const NodeId node = nodeOf(index);
    if (node == kNoNode) {
        // The root index, which views use for space outside every row, accepts drops and nothing
        // else.
        return Qt::ItemIsDropEnabled;
    }
    // A caption row never takes the focus; it is only a drop target.
    if (m_scheme.isCaptionRow(node)) {
        return Qt::ItemIsDropEnabled;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (index.column() == 0 && m_scheme.tree().attributes(node).checkType != ctNone) {
        flags |= Qt::ItemIsUserCheckable;
    }
    if (Tree1Editing(m_scheme.tree(), EditedTree::Tree1, node, index.column())) {
        flags |= Qt::ItemIsEditable;
    }
    // Only rules can be dragged; items and caption rows can only receive drops.
    if (m_scheme.kind(node) == SchemeNodeKind::Rule) {
        flags |= Qt::ItemIsDragEnabled;
    }
    return flags;
}

Qt::DropActions SchemeTreeModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions SchemeTreeModel::supportedDragActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

}  // namespace tidora
