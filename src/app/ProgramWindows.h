#pragma once

// The program's state for the whole run and its two windows, wired together: the main window
// hands an opened scheme to the scheme window, the scheme window leads back, reports the walk's
// progress and, when closed, closes the main window, whose close stops the walk and saves.

#include <QString>
#include <functional>
#include <memory>

#include "protection/ProtectionStore.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsList.h"
#include "storage/SchemeTree.h"

namespace tidora {

class Platform;
class MainWindow;
class SchemeWindow;

// The single program-wide instances; the windows only refer to them.
struct ProgramState {
    explicit ProgramState(Platform& platform) : platform(platform) {}

    Platform& platform;
    SettingsList settings;
    OptionsModel options{settings};
    ProtectionStore protection;
    SchemeTree scheme;
};

class ProgramWindows {
public:
    // Creates the main window (which loads the settings), then the scheme window, hidden, and
    // runs its start-up work. `errorBox` as in MainWindow::Context.
    ProgramWindows(ProgramState& state, std::function<void(const QString&)> errorBox = {});
    ~ProgramWindows();

    MainWindow& mainWindow() { return *m_mainWindow; }
    SchemeWindow& schemeWindow() { return *m_schemeWindow; }

private:
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<SchemeWindow> m_schemeWindow;
};

}  // namespace tidora
