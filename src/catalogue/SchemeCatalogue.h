#pragma once

// The scheme catalogue of the main window: the grid of scheme files of the Program folder with
// its paging, selection panel, highlight strips, new/rename/delete, and opening a scheme. Its
// controls are children of the main window, placed where the main window's layout puts them.

#include <QObject>
#include <QTimer>
#include <string>

#include "catalogue/CatalogueColumns.h"

class QWidget;
class QPlainTextEdit;

namespace tidora {

class Platform;
class CatalogueGrid;
class ClickablePicture;
class TepMorphButton;

class SchemeCatalogue : public QObject {
    Q_OBJECT

public:
    SchemeCatalogue(Platform& platform, QWidget* mainWindow);
    ~SchemeCatalogue() override;

    // Lists the schemes of the Program folder again (every activation of the main window).
    void ListSchemes();

    // The grid of schemes, where the keyboard starts: the window moves its highlight with the
    // arrow keys and opens the highlighted scheme with Enter.
    QWidget* grid() const;

    // The options panel covers the catalogue while it is open.
    void setCoveredByOptions(bool covered);

    // --- The handlers, under the names of their controls and events ----------------------
    void KQSFilesgridMouseMove(int x);
    void Timer1Timer();
    void NextPageMorphButtonClick();
    void PreviousPageMorphButtonClick();
    void BackgroundDownImageClick();
    void ClosebuttonClick();
    void NewKqsFileButtonClick();
    void ladelClick();
    void RenameClick();
    void StringGrid1SelBmpClick();

    // The keyboard: the arrow keys move the highlight one scheme on, paging when it leaves the
    // page; Enter opens the highlighted scheme. Neither acts while the panel is unfolded.
    void moveHighlight(int step);
    void openHighlighted();

    // --- What the window shows, for the main window and the tests ---------------------------
    const CatalogueColumns& columns() const { return m_columns; }
    bool sliding() const { return m_timer->isActive(); }
    // The panel is unfolded whenever the lower strip is not at rest below the icon row.
    bool unfolded() const;
    bool renaming() const;

signals:
    // The user opens a scheme: its full path (code page 936) and its name for the caption.
    void openScheme(const std::string& path, const QString& name);
    // A transient message over the main window (text, width, left, top, height).
    void transientMessage(const QString& text, int width, int left, int top, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls(QWidget* mainWindow);
    void startSlide();
    void hideHighlight();
    void fold();
    void unfold();
    void fitNameBox();
    void renameFromNameBox();
    void showNameBoxMessage(const QString& text);
    void setNameBoxEditable(bool editable);
    void setHighlightClicksAttached(bool attached);

    Platform& m_platform;
    bool m_win9x = false;
    CatalogueColumns m_columns;

    CatalogueGrid* m_grid = nullptr;
    QWidget* m_upperStrip = nullptr;  // backgroundUP
    QWidget* m_lowerStrip = nullptr;  // BackgroundDown
    ClickablePicture* m_lowerStripPicture = nullptr;
    QWidget* m_panel = nullptr;  // StringGridSelPanel
    ClickablePicture* m_selectedIcon = nullptr;
    TepMorphButton* m_deleteButton = nullptr;
    TepMorphButton* m_renameButton = nullptr;
    TepMorphButton* m_foldButton = nullptr;
    QPlainTextEdit* m_nameBox = nullptr;  // Memo1
    TepMorphButton* m_nextPage = nullptr;
    TepMorphButton* m_previousPage = nullptr;
    TepMorphButton* m_newScheme = nullptr;
    QTimer* m_timer = nullptr;  // Timer1

    bool m_highlightClicksAttached = true;
    bool m_covered = false;
    bool m_stripsVisibleBeforeCover = false;
    bool m_panelVisibleBeforeCover = false;
};

}  // namespace tidora
