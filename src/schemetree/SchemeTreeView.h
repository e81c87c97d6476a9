#pragma once

// Tree1, the scheme tree of the scheme window: a view over the core scheme model that draws the
// item bars and caption bands, edits cells in place through the core editor, opens one item at a
// time and moves or copies rules by drag and drop. Every committed edit saves the scheme.

#include <QTreeView>
#include <memory>

#include "storage/NodeTree.h"

namespace tidora {

class Platform;
class SchemeEditor;
class SchemeTree;
class SchemeTreeDelegate;
class SchemeTreeModel;

class SchemeTreeView : public QTreeView {
    Q_OBJECT

public:
    SchemeTreeView(SchemeTree& scheme, Platform& platform, QWidget* parent = nullptr);
    ~SchemeTreeView() override;

    // The scheme was opened anew: rebuild the view from the model.
    void reload();

    // The window is shown: every item collapsed, the columns of a closed item hidden.
    void ResetSchemeTree();

    // The scheme window's buttons.
    void ButtonNewSCFAClick();
    void buttonDelSCFAClick();
    // Checks every checkable node, or inverts every check.
    void SetAllChecks(bool invert);

    // Whether the scheme has at least one cleanup item.
    bool hasItems() const;

    using QTreeView::edit;

    SchemeTreeModel* schemeModel() const { return m_model; }
    SchemeEditor& editor() { return *m_editor; }
    Platform& platform() { return m_platform; }
    // The node that has the focus, kNoNode when none has.
    NodeId focusedNode() const;
    // Pure blue while an item (or nothing) has the focus, dark blue while a rule has it.
    QColor focusedSelectionColour() const;

signals:
    // Any check box changed: the results of an earlier search no longer hold.
    void checksChanged();
    // Items were added or removed: the window's buttons may change.
    void itemsChanged();
    // A save failed; the text is the file error for an error box.
    void saveFailed(const QString& message);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    friend class SchemeTreeDelegate;

    void onExpanded(const QModelIndex& index);
    void onCollapsed(const QModelIndex& index);
    void showRuleColumns(bool show);
    void layoutColumns();
    // Redraws the tree after the node tree changed shape: expansion and spans follow the nodes.
    void restoreFromNodes();
    void reportSave(bool ok, const std::string& message);
    bool anyItemExpanded() const;
    bool inArrowArea(int x, bool expanded) const;

    SchemeTree& m_scheme;
    Platform& m_platform;
    std::unique_ptr<SchemeEditor> m_editor;
    SchemeTreeModel* m_model = nullptr;
    SchemeTreeDelegate* m_delegate = nullptr;
    bool m_syncing = false;
};

}  // namespace tidora
