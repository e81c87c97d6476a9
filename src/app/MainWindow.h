#pragma once

// The main window: the scheme catalogue between two decoration bands, the options panel over it
// on demand, and the progress line of the first-run drive walk at the bottom. It owns no program
// state itself; it loads and saves the settings and hands an opened scheme to the scheme window.

#include <QWidget>
#include <functional>
#include <string>

class QLabel;

namespace tidora {

class OptionsModel;
class Platform;
struct ProgramState;
class ProtectionStore;
class SchemeCatalogue;
class SchemeTree;
class SettingsList;
class TepMorphButton;
class TepStatusProgressPanel;
class OptionsPanel;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 750;
    static constexpr int kHeight = 450;

    // FormCreate: lays out the window, loads kqs.ini and applies its lines.
    explicit MainWindow(ProgramState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Lists the schemes again; runs every time the window is shown.
    void FormActivate();

    // OptrionButton: opens the options panel over the catalogue.
    void OptrionButtonClick();

    // The catalogue opened a scheme: read it into the shared tree, reload the protection rules
    // and hand over to the scheme window (schemeOpened). A damaged file shows its error instead.
    void OpenScheme(const std::string& path, const QString& name);

    // A borderless text box over the window that removes itself after 1500 ms.
    void ShowTransientMessage(const QString& text, int width, int left, int top, int height);

    // The first-run walk's progress, shown in ProgressBar1.
    void ShowWalkProgress(int position, int maximum, bool visible);

    // The scheme window went back: show this window again, which lists the schemes anew.
    void ReturnFromSchemeWindow();

    SchemeCatalogue* catalogue() const { return m_catalogue; }
    OptionsPanel* optionsPanel() const { return m_optionsPanel; }
    TepStatusProgressPanel* progressBar() const { return m_ProgressBar1; }

signals:
    // A scheme is in the shared tree: the scheme window shows it over `mainGeometry`.
    void schemeOpened(const QRect& mainGeometry, const QString& caption);
    // The window is closing: the background walk must stop before the settings are saved.
    void closing();
    // The window has closed and saved the settings: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showError(const QString& message);
    void OptionsPanelClosed();

    ProgramState& m_state;
    SchemeCatalogue* m_catalogue = nullptr;
    OptionsPanel* m_optionsPanel = nullptr;
    QLabel* m_BackUPImage = nullptr;
    QLabel* m_BackDownImage = nullptr;
    TepMorphButton* m_OptrionButton = nullptr;
    TepStatusProgressPanel* m_ProgressBar1 = nullptr;
    bool m_closed = false;
};

}  // namespace tidora
