#pragma once

// FindTree's model: a view of the search results with the group rows at the top level and the
// found files and folders below them. The results stay the one store; the model only converts
// texts, states and colours for the view, and writes check marks back.

#include <QAbstractItemModel>
#include <functional>
#include <optional>
#include <vector>

#include "search/SearchResults.h"

namespace tidora {

class Platform;

class ResultsModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // `systemIcons` is asked at every paint: the option can change while the window lives.
    ResultsModel(SearchResults& results, Platform& platform, std::function<bool()> systemIcons,
                 QObject* parent = nullptr);

    // The update bracket around anything that rebuilds the results (a search, emptying them).
    void beginRebuild() { beginResetModel(); }
    void endRebuild() {
        m_groupMarks.clear();
        endResetModel();
    }

    ResultRef rowOf(const QModelIndex& index) const;
    QModelIndex indexOf(ResultRef row, int column = 0) const;

    // Checks every row, or inverts: each result row flips, and each group row shows the inverse
    // of its own mark (a mixed group shows checked) until one of its marks changes again.
    void setAllChecks(bool all);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant decoration(ResultRef row) const;

    SearchResults& m_results;
    Platform& m_platform;
    std::function<bool()> m_systemIcons;
    // Group marks written by an inversion, by group; none means the mark its rows give it.
    std::vector<std::optional<Qt::CheckState>> m_groupMarks;
};

}  // namespace tidora
