#pragma once

// The scheme window: edits the open scheme in Tree1, searches it, shows the results in FindTree,
// cleans the checked results following the log in ListBox1, and leads back to the main window.

#include <QWidget>

namespace tidora {

class Platform;
class SettingsList;
class OptionsModel;
class ProtectionStore;
class SchemeTree;

class TForm3 : public QWidget {
    Q_OBJECT

public:
    // The program-wide state the window works on; all of it outlives the window.
    struct Context {
        Platform& platform;
        SettingsList& settings;
        OptionsModel& options;
        ProtectionStore& protection;
        SchemeTree& scheme;
    };

    explicit TForm3(Context context, QWidget* parent = nullptr);
    ~TForm3() override;

    // FormCreate's start-up work, run once after the main window exists: applies the
    // system-icon setting and, on the first run after a boot, starts the background drive walk.
    void FormCreate();

    // Shows the window over `mainGeometry` with `caption`, in the Editing state, on the scheme
    // the catalogue has just opened into the shared SchemeTree.
    void showScheme(const QRect& mainGeometry, const QString& caption);

    // Stops the background drive walk, waiting for it briefly (the main window's close).
    void terminateWalk();

signals:
    // BackButton leads back to the main window, which shows itself again.
    void backToMainWindow();
    // The window was closed: the program ends through the main window's close.
    void closed();
    // The background walk's progress for the main window's ProgressBar1.
    void walkProgress(int position, int maximum, bool visible);
};

}  // namespace tidora
