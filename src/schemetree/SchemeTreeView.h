#pragma once

// Tree1, the scheme tree of the scheme window: a view over the core scheme model that draws the
// item bars and caption bands, edits cells in place through the core editor, opens one item at a
// time and moves or copies rules by drag and drop. Every committed edit saves the scheme.

#include <QTreeView>

namespace tidora {

class Platform;
class SchemeTree;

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

signals:
    // Any check box changed: the results of an earlier search no longer hold.
    void checksChanged();
    // Items were added or removed: the window's buttons may change.
    void itemsChanged();
    // A save failed; the text is the file error for an error box.
    void saveFailed(const QString& message);
};

}  // namespace tidora
