#pragma once

// The scheme window: edits the open scheme in Tree1, searches it, shows the results in FindTree,
// cleans the checked results following the log in ListBox1, and leads back to the main window.

#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QMovie;
class QTreeView;

namespace tidora {

class CleanupSink;
class Platform;
struct ProgramState;
class SettingsList;
class OptionsModel;
class ProtectionStore;
class SchemeTree;
class SchemeTreeView;
class SearchResults;
class ResultsModel;
class ResultsView;
class FirstRunWalk;
class TepMorphButton;
class TepStatusProgressPanel;

class SchemeWindow : public QWidget {
    Q_OBJECT

public:
    explicit SchemeWindow(ProgramState& state, QWidget* parent = nullptr);
    ~SchemeWindow() override;

    // FormCreate's start-up work, run once after the main window exists: applies the
    // system-icon setting and, on the first run after a boot, starts the background drive walk.
    void FormCreate();

    // Shows the window over `mainGeometry` with `caption`, in the Editing state, on the scheme
    // the catalogue has just opened into the shared SchemeTree.
    void showScheme(const QRect& mainGeometry, const QString& caption);

    // Stops the background drive walk, waiting for it briefly (the main window's close).
    void terminateWalk();

    // The results the last search left, and their model (FindTree's).
    const SearchResults& results() const { return *m_results; }
    ResultsModel& resultsModel() const { return *m_findModel; }

    // The selected path of the results menu: the full path of the row it was opened on.
    const std::string& selectedPath() const { return m_selectedPath; }

    // Handlers of the window's buttons and menu items.
    void ButtonSearchClick();
    void BackButtonClick();
    void DelButtonClick();
    void Del2RecyButtonClick();
    void StopButtonClick();
    void SeleAllClick();
    void fselClick();
    void ShowOrHintVideraNodeClick();
    void ButtonNewSCFAClick();
    void buttonDelSCFAClick();
    // Prepares the results menu for `row` (an invalid index: no row under the mouse).
    void PopupMenu1Popup(const QModelIndex& row);
    void N1Click();
    void N2Click();
    void N4Click();
    void N6Click();
    void N7Click();
    void N8Click();
    // Stores the rule a command names and searches again, so the results reflect it.
    void ApplyProtectionRule(const std::string& command);

    // Decides which of the buttons are visible in the current state.
    void UpdateSchemeButtons();

signals:
    // BackButton leads back to the main window, which shows itself again.
    void backToMainWindow();
    // The window was closed: the program ends through the main window's close.
    void closed();
    // The background walk's progress for the main window's ProgressBar1.
    void walkProgress(int position, int maximum, bool visible);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class SearchLog;
    class CleanupLogView;

    void createControls();
    void LayOut();
    void FormShow();
    void CleanupResultsClick(const char* mode);
    // Whether the protection rules are loaded, loading them again after a failure.
    bool protectionRulesKnown();
    void EmptyRecycleBinAside(CleanupSink& log);
    void setLogShown(bool shown);
    void setCaption(const QString& text);
    void placeProgressBar();
    void placePointer(int line);
    void appendLogLine(const QString& line);
    QString displayLogLine(std::string_view line) const;
    void SetAllChecks(bool all);
    void placeNoResultsLine(bool blockedShown);
    void showError(const QString& message);
    bool handleWindowKey(const QKeyEvent& key);
    void focusTree(QTreeView* tree, const QModelIndex& first);
    void emptyFindTree();
    QString lastLogLine() const;

    ProgramState& m_state;
    std::unique_ptr<SearchResults> m_results;
    std::unique_ptr<FirstRunWalk> m_walk;
    std::string m_selectedPath;
    // The last search found nothing to clean (its blocked entries may still be shown).
    bool m_noResults = false;
    QPoint m_noResultsCaptionPlace;

    SchemeTreeView* Tree1 = nullptr;
    ResultsView* FindTree = nullptr;
    ResultsModel* m_findModel = nullptr;
    QListWidget* ListBox1 = nullptr;
    TepStatusProgressPanel* ProgressBar1 = nullptr;
    TepMorphButton* BackButton = nullptr;
    TepMorphButton* ButtonNewSCFA = nullptr;
    TepMorphButton* buttonDelSCFA = nullptr;
    TepMorphButton* SeleAll = nullptr;
    TepMorphButton* fsel = nullptr;
    TepMorphButton* ButtonSearch = nullptr;
    TepMorphButton* DelButton = nullptr;
    TepMorphButton* Del2RecyButton = nullptr;
    TepMorphButton* StopButton = nullptr;
    QLabel* ShowOrHintVideraNode = nullptr;
    QLabel* BackupCaption = nullptr;
    QLabel* FindOverHintEdit = nullptr;
    QLabel* clockgif = nullptr;
    QWidget* ZhiZhenPanel = nullptr;
    QLabel* ZhiZengGif = nullptr;
    QLabel* BackUPImage = nullptr;
    QLabel* BackDownImage = nullptr;
    QLabel* Image3 = nullptr;
    QWidget* Force = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N4 = nullptr;
    QMenu* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
};

}  // namespace tidora
