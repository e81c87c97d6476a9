#pragma once

// The item model over the scheme's node tree. It keeps nothing of its own: every row is a node
// of the tree, addressed by its NodeId, and every text comes from Tree1GetText. Checks are
// tri-state: checking an item checks its rules, and an item shows what its rules add up to.

#include <QAbstractItemModel>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "qttext/QtText.h"
#include "storage/NodeTree.h"

namespace tidora {

class Platform;
class SchemeTree;

class SchemeTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 3;

    // `platform`, when given, turns the rules' folders into the form a person reads.
    explicit SchemeTreeModel(SchemeTree& scheme, Platform* platform = nullptr,
                             QObject* parent = nullptr);

    SchemeTree& scheme() { return m_scheme; }
    const SchemeTree& scheme() const { return m_scheme; }

    NodeId nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(NodeId node, int column = 0) const;

    // The node tree changed shape behind the model (the core added, removed or moved nodes).
    void changeStructure(const std::function<void()>& change);
    // Texts or check states of any rows may have changed (a commit normalises every rule).
    void refreshAll();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    // The user changed a check box.
    void checksChanged();

private:
    void refreshChildren(const QModelIndex& parent);
    void setCheck(NodeId node, TCheckState state);

    SchemeTree& m_scheme;
    Platform* m_platform = nullptr;
};

}  // namespace tidora
