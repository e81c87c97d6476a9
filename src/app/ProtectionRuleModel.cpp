/*
 * Presents the protection rule list as a flat table model: each rule is a direct child of the
 * tree's root and gets one row, and its four cells are read and written through the shared record
 * editing helpers. Two flags gate editing: m_active follows the page's enabled state, and m_loaded
 * becomes true only through a reload that read the whole file. Adding a rule marks a save as
 * pending, while deleting a rule or committing a cell edit saves at once; a failed save is
 * reported through saveFailed, not thrown. The selected row only changes which image the name cell
 * shows.
 */
#include "app/ProtectionRuleModel.h"

#include <QGuiApplication>
#include <QPixmap>

#include "protection/ProtectionRule.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "scheme/RecordEditing.h"

namespace tidora {

namespace {

// Column indices in display order; headerData's titles and data's switch both follow this order.
constexpr int kNameColumn = 0;
constexpr int kPathColumn = 1;
constexpr int kSubfoldersColumn = 2;
constexpr int kModeColumn = 3;

// The box says what failed in the interface's words; the file's own error follows.
QString StatusMessage(const TreeStreamStatus& status) {
    // When the status carries no error detail, the message is the fixed first line alone.
    return QStringLiteral("无法保存防止误删规则。\n") +
           (status.error ? ToQString(status.error->message) : QString());
}

}  // namespace

ProtectionRuleModel::ProtectionRuleModel(ProtectionRuleList& rules, Platform& platform,
                                         QObject* parent)
    : QAbstractItemModel(parent), m_rules(rules), m_platform(platform) {}

TreeStreamStatus ProtectionRuleModel::reload() {
    // The reset brackets the load so that views drop every index before the list's nodes change;
    // the selection is cleared because its row may no longer exist.
    beginResetModel();
    m_selectedRow = -1;
    TreeStreamStatus status = m_rules.load(m_platform);
    // A failed or partial read leaves m_loaded false, which makes editable() false until a later
    // reload succeeds.
    m_loaded = status.ok();
    endResetModel();
    return status;
}

void ProtectionRuleModel::clear() {
    beginResetModel();
    m_selectedRow = -1;
    // Only the in-memory tree is emptied; m_loaded goes false so that this empty list can never be
    // saved over the file.
    m_rules.tree().clear();
    m_loaded = false;
    endResetModel();
}

void ProtectionRuleModel::setActive(bool active) {
    if (active == m_active) {
        return;
    }
    m_active = active;
    // Decoration and the editable flag of every cell depend on m_active, so the whole table is
    // refreshed; an empty table emits nothing, since index() would give invalid indexes.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    }
}

void ProtectionRuleModel::setSelectedRow(int row) {
    const int old = m_selectedRow;
    m_selectedRow = row;
    // The row losing the selection and the row gaining it both repaint their name icon, and -1 or
    // a row past the end is skipped. Example: moving from row 2 to row 5 refreshes those two name
    // cells only.
    for (int changed : {old, row}) {
        if (changed >= 0 && changed < rowCount()) {
            emit dataChanged(index(changed, kNameColumn), index(changed, kNameColumn),
                             {Qt::DecorationRole});
        }
    }
}

QModelIndex ProtectionRuleModel::addRule() {
    if (!editable()) {
        return {};
    }
    // The new rule is appended as the root's last child, so its row is the old row count.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_rules.newRule();
    endInsertRows();
    // Nothing is written here: saveIfPending or the next save writes the rule once the editor has
    // set its fields.
    m_savePending = true;
    // The name cell's index lets the view open an editor on the new rule straight away.
    return index(row, kNameColumn);
}

bool ProtectionRuleModel::deleteRule(int row) {
    if (!editable() || row < 0 || row >= rowCount()) {
        return false;
    }
    beginRemoveRows({}, row, row);
    // The node is looked up before deleteRule removes it, while the row still names it.
    const NodeId node = nodeAt(row);
    if (m_selectedRow == row) {
        m_selectedRow = -1;
    }
    // The rule leaves the tree even when writing the file fails; in that case the return value is
    // false.
    TreeStreamStatus status = m_rules.deleteRule(m_platform, node);
    endRemoveRows();
    if (!status) {
        emit saveFailed(StatusMessage(status));
    }
    return status.ok();
}

void ProtectionRuleModel::saveIfPending() {
    if (m_savePending) {
        save();
    }
}

bool ProtectionRuleModel::save() {
    // The flag is cleared before the attempt, so saveIfPending does not retry a failed save and
    // its error shows only once.
    m_savePending = false;
    TreeStreamStatus status = m_rules.SaveProtectionRules(m_platform);
    if (!status) {
        emit saveFailed(StatusMessage(status));
    }
    return status.ok();
}

bool ProtectionRuleModel::isRuleIndex(const QModelIndex& index) const {
    // Rejects indexes from other models, child indexes and positions past the current size, so
    // data and flags never look up a node that does not exist.
    return index.isValid() && index.model() == this && !index.parent().isValid() &&
           index.row() < rowCount() && index.column() < kColumnCount;
}

NodeId ProtectionRuleModel::nodeAt(int row) const {
    // Rules are the root's direct children: row n is child n of kNoNode. The caller keeps row
    // within rowCount.
    return m_rules.tree().child(kNoNode, static_cast<std::size_t>(row));
}

QModelIndex ProtectionRuleModel::index(int row, int column, const QModelIndex& parent) const {
    // The model is a flat table, so a valid parent or any out-of-range position gives an invalid
    // index.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex ProtectionRuleModel::parent(const QModelIndex&) const {
    return {};
}

int ProtectionRuleModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has children; any rule row reports zero rows under it.
    return parent.isValid() ? 0 : static_cast<int>(m_rules.tree().childCount(kNoNode));
}

int ProtectionRuleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ProtectionRuleModel::data(const QModelIndex& index, int role) const {
    if (!isRuleIndex(index)) {
        return {};
    }
    const tWhatFind& rule = m_rules.tree().record(nodeAt(index.row()));
    const int column = index.column();
    if (role == Qt::ToolTipRole && (column == kNameColumn || column == kPathColumn)) {
        // For the two columns whose text may be cut off, the tooltip repeats the display text.
        return data(index, Qt::DisplayRole);  // a name or folder cut at the column's edge
    }
    if (role == Qt::DisplayRole) {
        switch (column) {
            case kNameColumn:
                return ToQString(rule.pattern);
            case kPathColumn:
                return ToQString(m_platform.displayPath(rule.location));
            case kSubfoldersColumn:
                // Only the value 1 reads as yes; any other value shows no.
                return ToQString(rule.subfolders == 1 ? SchemeText::Yes : SchemeText::No);
            case kModeColumn:
                return ToQString(rule.mode);
        }
    }
    if (role == Qt::EditRole) {
        // The editor starts from the editing helpers' value, not from the raw record. The
        // subfolders column edits as a boolean, and the path is shown in the host's form, as it is
        // in the display role.
        const EditorValue value = InitialEditorValue(m_rules.tree(), EditedTree::OptrionTreeview,
                                                     nodeAt(index.row()), column);
        if (column == kSubfoldersColumn) {
            return value.checked;
        }
        if (column == kPathColumn) {
            return ToQString(m_platform.displayPath(value.text));
        }
        return ToQString(value.text);
    }
    if (role == Qt::DecorationRole && column == kNameColumn && m_active) {
        // SystemImages2: 2/3 blocked, 4/5 visual hint; the odd one for the selected row.
        const bool blocking = rule.mode == ProtectionText::Block;
        // Example: a blocking rule on the selected row loads SystemImages2_3.png, and an
        // unselected non-blocking rule loads SystemImages2_4.png. An inactive model shows no image
        // at all.
        const int image = (blocking ? 2 : 4) + (index.row() == m_selectedRow ? 1 : 0);
        return QPixmap(PicturePath(QStringLiteral("SystemImages2_%1.png").arg(image),
                                   qApp->devicePixelRatio()));
    }
    return {};
}

QVariant ProtectionRuleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount) {
        return {};
    }
    // Indexed by section, which is range-checked above; the order matches the column constants.
    static const char* const kTitles[kColumnCount] = {"文件名", "路径", "保护子文件夹", "保护方式"};
    return QString::fromUtf8(kTitles[section]);
}

Qt::ItemFlags ProtectionRuleModel::flags(const QModelIndex& index) const {
    if (!isRuleIndex(index)) {
        return Qt::NoItemFlags;
    }
    // Every rule cell is selectable. Editing also needs an editable model and the helpers' consent
    // for that cell.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (editable() && Tree1Editing(m_rules.tree(), EditedTree::OptrionTreeview, nodeAt(index.row()),
                                   index.column())) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool ProtectionRuleModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // flags() also rejects invalid indexes, and it rejects every cell while the model is
    // read-only.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    const int column = index.column();
    EditorValue edited;
    if (column == kSubfoldersColumn) {
        edited.checked = value.toBool();
    } else if (column == kPathColumn) {
        // Typed in the host's form; Videra.dat keeps the drive form.
        edited.text = m_platform.pathFromUser(ToCp936(value.toString().trimmed()));
    } else {
        // Names and modes pass through ToCp936 as typed, without trimming.
        edited.text = ToCp936(value.toString());
    }
    const NodeId node = nodeAt(index.row());
    CommitEditorValue(m_platform, m_rules.tree(), EditedTree::OptrionTreeview, node, column,
                      edited);
    ApplyEditedFlagRule(m_rules.rule(node), column);
    // The normalisation may touch any rule, so every row is refreshed.
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, kColumnCount - 1));
    // Each committed edit writes the file at once, which also clears a save left pending by
    // addRule. The edit counts as made even when the save fails; saveFailed reports that failure.
    save();
    return true;
}

}  // namespace tidora
