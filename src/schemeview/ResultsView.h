#pragma once

// FindTree's view: rows 22 pixels high, the three columns sharing the tree's real width (the
// folder column takes what the name and size columns leave), and a blocked group row that never
// takes the focus, so it never shows a focus rectangle either.

#include <QTreeView>

namespace tidora {

class ResultsModel;

class ResultsView : public QTreeView {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 22;
    static constexpr int kSizeColumnWidth = 90;
    static constexpr int kMinimumNameWidth = 205;
    static constexpr int kMinimumFolderWidth = 200;

    explicit ResultsView(QWidget* parent = nullptr);

    void setResultsModel(ResultsModel* model);
    // Shares the viewport's width among the columns; runs on every resize and after a search.
    void layoutColumns();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool isBlockedGroupRow(const QModelIndex& index) const;

    ResultsModel* m_model = nullptr;
};

}  // namespace tidora
