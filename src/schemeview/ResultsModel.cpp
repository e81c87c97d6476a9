/*
 * Presents search results as a two-level Qt tree: group rows at the top and found rows beneath
 * them, both addressed through ResultRef. An index carries no pointer; its internal id alone tells
 * a group row from a child and names the child's group, and rowOf and indexOf convert between the
 * two forms. Text, check states and row kinds are read from the results on every data call.
 * m_groupMarks holds group check marks that override the computed state; setAllChecks sets them
 * when inverting, and setData clears them.
 */
#include "ResultsModel.h"

#include <QColor>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QPixmap>

#include "platform/Platform.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "text/Encoding.h"

namespace tidora {

namespace {

// Child rows carry their group + 1 as internal id; top-level rows carry 0.
constexpr quintptr kTopLevel = 0;

const QColor kTextColour(240, 240, 240);  // 15790320
const QColor kAttentionColour(Qt::red);

}  // namespace

ResultsModel::ResultsModel(SearchResults& results, Platform& platform,
                           std::function<bool()> systemIcons, QObject* parent)
    : QAbstractItemModel(parent),
      m_results(results),
      m_platform(platform),
      m_systemIcons(std::move(systemIcons)) {}

// Decodes the internal id. Child 4 of group 2 has id 3 and row 4, giving {2, 4}; a top-level row's
// row number is its group.
ResultRef ResultsModel::rowOf(const QModelIndex& index) const {
    if (index.internalId() == kTopLevel)
        return {static_cast<std::uint32_t>(index.row())};
    return {static_cast<std::uint32_t>(index.internalId() - 1),
            static_cast<std::uint32_t>(index.row())};
}

// Inverse of rowOf: a group's row is its group number and a child's id is its group + 1, which
// keeps id 0 for top-level rows.
QModelIndex ResultsModel::indexOf(ResultRef row, int column) const {
    if (row.isGroup())
        return createIndex(static_cast<int>(row.group), column, kTopLevel);
    return createIndex(static_cast<int>(row.child), column, quintptr(row.group) + 1);
}

// Every mark is cleared first, so a call with all set leaves no override. Groups without a check
// box are skipped entirely.
void ResultsModel::setAllChecks(bool all) {
    m_groupMarks.assign(m_results.groupCount(), std::nullopt);
    for (std::uint32_t group = 0; group < m_results.groupCount(); ++group) {
        if (!m_results.hasCheckBox({group}))
            continue;
        // Checking all goes through the group row alone; its children are not set here.
        if (all) {
            m_results.setChecked({group}, true);
            continue;
        }
        // Inverting shows the group's flipped mark directly. A fully checked group reads
        // Unchecked, and a mixed or unchecked one reads Checked, until setData clears the mark.
        m_groupMarks[group] =
            m_results.checkState({group}) == csCheckedNormal ? Qt::Unchecked : Qt::Checked;
        // Each child is flipped on its own. A mixed group whose child A is checked and child B
        // unchecked ends with A unchecked and B checked.
        for (std::uint32_t child = 0; child < m_results.childCount(group); ++child) {
            const ResultRef row{group, child};
            m_results.setChecked(row, m_results.checkState(row) != csCheckedNormal);
        }
    }
    // One signal covers every group row in column 0. Children need one signal per group because a
    // dataChanged range cannot span parents.
    const int groups = rowCount();
    if (groups == 0)
        return;
    emit dataChanged(index(0, 0), index(groups - 1, 0), {Qt::CheckStateRole});
    for (int group = 0; group < groups; ++group) {
        const QModelIndex parent = index(group, 0);
        const int children = rowCount(parent);
        if (children > 0)
            emit dataChanged(index(0, 0, parent), index(children - 1, 0, parent),
                             {Qt::CheckStateRole});
    }
}

// A child index stores its parent's row + 1, the same encoding indexOf uses, so both routes give
// equal indexes.
QModelIndex ResultsModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, kTopLevel);
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

// A child's parent is always given in column 0, whatever column the child is in.
QModelIndex ResultsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kTopLevel)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kTopLevel);
}

// Only column 0 of a group row has children, which keeps the tree at two levels; a child row never
// has any.
int ResultsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(m_results.groupCount());
    if (parent.column() != 0 || parent.internalId() != kTopLevel)
        return 0;
    return static_cast<int>(m_results.childCount(static_cast<std::uint32_t>(parent.row())));
}

int ResultsModel::columnCount(const QModelIndex&) const {
    return 3;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const ResultRef row = rowOf(index);
    const ResultRowKind kind = m_results.kind(row);
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
        // Tool tips show the same text as the cell.
        case Qt::ToolTipRole: {
            const std::string text = m_results.FindTreeGetText(row, column);
            // A found row's folder as a person reads it on this host.
            if (column == 1 && !row.isGroup())
                return ToQString(m_platform.displayPath(text));
            return ToQString(text);
        }
        case Qt::CheckStateRole:
            // Rows without a check box return no value, so the view draws no box for them.
            if (column != 0 || !m_results.hasCheckBox(row))
                return {};
            // A mark left by an inverting setAllChecks wins over the state the results compute for
            // the group.
            if (row.isGroup() && row.group < m_groupMarks.size() && m_groupMarks[row.group])
                return *m_groupMarks[row.group];
            // Pressed states show the same as their normal ones; every other state reads as
            // Unchecked.
            switch (m_results.checkState(row)) {
                case csCheckedNormal:
                case csCheckedPressed:
                    return Qt::Checked;
                case csMixedNormal:
                case csMixedPressed:
                    return Qt::PartiallyChecked;
                default:
                    return Qt::Unchecked;
            }
        case Qt::ForegroundRole: {
            // Blocked rows and found rows with a hint stand out in red; all other rows use the
            // light text colour.
            const bool attention = kind == ResultRowKind::BlockedGroup ||
                                   kind == ResultRowKind::Blocked ||
                                   (kind == ResultRowKind::Result && m_results.record(row).hint);
            return attention ? kAttentionColour : kTextColour;
        }
        case Qt::FontRole: {
            QFont font(QStringLiteral("宋体"));
            // Column 0 in the tree's size, the others a point smaller.
            font.setPixelSize(column == 0 ? 13 : 12);
            // Bold marks every group row, blocked rows and hinted results, so a blocked group is
            // both bold and red.
            const bool bold = row.isGroup() || kind == ResultRowKind::Blocked ||
                              (kind == ResultRowKind::Result && m_results.record(row).hint);
            font.setBold(bold);
            return font;
        }
        case Qt::TextAlignmentRole:
            // Column 2 aligns right, matching its header.
            if (column == 2)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::DecorationRole:
            if (column != 0)
                return {};
            return decoration(row);
        default:
            return {};
    }
}

// Group rows get a picture only when blocked. Found rows get either the host's file icon or one of
// two built-in pictures.
QVariant ResultsModel::decoration(ResultRef row) const {
    if (row.isGroup()) {
        if (m_results.kind(row) != ResultRowKind::BlockedGroup)
            return {};
        return QIcon(PicturePath(QStringLiteral("SystemImages2_2.png")));
    }
    const tfinded record = m_results.record(row);
    // The callback is asked on every call, so switching system icons on or off shows the next time
    // the view asks for a decoration, with no model reset.
    if (m_systemIcons && m_systemIcons()) {
        const std::optional<std::string> host = m_platform.hostPath(record.pathOrName);
        // A record the platform cannot map to a host path gets no icon at all, not a built-in one.
        if (!host)
            return {};
        // One provider serves every call and every model instance.
        static const QFileIconProvider provider;
        return provider.icon(QFileInfo(QString::fromStdString(*host)));
    }
    return QIcon(PicturePath(record.isFolder ? QStringLiteral("SystemImages2_1.png")
                                             : QStringLiteral("SystemImages2_0.png")));
}

// Only column 0 check boxes can be edited. A partial value counts as unchecked, since only
// Qt::Checked checks the row.
bool ResultsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0)
        return false;
    const ResultRef row = rowOf(index);
    if (!m_results.hasCheckBox(row))
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    m_results.setChecked(row, checked);
    if (row.group < m_groupMarks.size())
        m_groupMarks[row.group].reset();  // the group's mark follows its rows again
    // A group's mark and its children's marks follow each other.
    if (row.isGroup()) {
        // Children are refreshed in column 0 only, the one column with check marks.
        const int children = rowCount(index);
        if (children > 0)
            emit dataChanged(this->index(0, 0, index), this->index(children - 1, 0, index),
                             {Qt::CheckStateRole});
    } else {
        // A child's change refreshes its group, whose full or mixed state may now differ.
        const QModelIndex group = parent(index);
        emit dataChanged(group, group, {Qt::CheckStateRole});
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const ResultRef row = rowOf(index);
    // The blocked group row holds no path and never takes the focus.
    if (m_results.kind(row) == ResultRowKind::BlockedGroup)
        return Qt::ItemIsEnabled;
    // No row is editable: a check change is the only edit setData accepts.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && m_results.hasCheckBox(row))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Vertical headers have no labels. Column 2's title aligns right, like its cells.
QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
            case 0:
                return QStringLiteral("名称");
            case 1:
                return QStringLiteral("所在文件夹");
            case 2:
                return QStringLiteral("大小");
            default:
                return {};
        }
    }
    if (role == Qt::TextAlignmentRole && section == 2)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

}  // namespace tidora
