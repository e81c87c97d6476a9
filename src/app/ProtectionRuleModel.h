#pragma once

// OptrionTreeview's model on the protection page: one row per rule of the protection list, four
// columns (file name, path, protect subfolders, mode). Edits go through the shared record editing
// rules and every commit saves Videra.dat at once.

#include <QAbstractItemModel>

#include "protection/ProtectionRuleList.h"

namespace tidora {

class Platform;

class ProtectionRuleModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 4;

    ProtectionRuleModel(ProtectionRuleList& rules, Platform& platform, QObject* parent = nullptr);

    // Re-reads Videra.dat into the list (empty when the file is missing). A list that could not
    // be read in full stays read-only until a reload succeeds: what it holds would not be all
    // the rules, and saving it would lose the rest.
    TreeStreamStatus reload();
    bool loaded() const { return m_loaded; }
    // Whether the rules can be added, changed and deleted: shown as active and read in full.
    bool editable() const { return m_active && m_loaded; }
    // Empties the list shown (the panel closes); the file is untouched.
    void clear();

    // Images and editing follow the tree's enabled state: a disabled page shows neither.
    void setActive(bool active);
    bool active() const { return m_active; }
    // The selected row takes the "selected" variant of its mode's image.
    void setSelectedRow(int row);

    // ButtonNewVidera: appends the next free rule name; not saved until its editor ends.
    QModelIndex addRule();
    // buttonDelVidera: removes the rule and saves the file. A failed save is reported through
    // saveFailed; the answer says whether the file was written.
    bool deleteRule(int row);
    bool save();
    // Saves a rule added since the last save; one attempt per change, so one failure is
    // reported once.
    void saveIfPending();

    NodeId nodeAt(int row) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A save of Videra.dat failed; the text is for an error box.
    void saveFailed(const QString& message);

private:
    bool isRuleIndex(const QModelIndex& index) const;

    ProtectionRuleList& m_rules;
    Platform& m_platform;
    bool m_active = false;
    int m_selectedRow = -1;
    bool m_savePending = false;
    bool m_loaded = false;
};

}  // namespace tidora
