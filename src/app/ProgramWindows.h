#pragma once

// The program's state for the whole run and its two windows, wired together: the main window
// hands an opened scheme to the scheme window, the scheme window leads back, reports the walk's
// progress and, when closed, closes the main window, whose close stops the walk and saves.

#include <QString>
#include <functional>
#include <memory>

#include "schemeview/ProgramState.h"

namespace tidora {

class Platform;
class MainWindow;
class SchemeWindow;

class ProgramWindows {
public:
    // Creates the main window (which loads the settings), then the scheme window, hidden, and
    // runs its start-up work.
    explicit ProgramWindows(ProgramState& state);
    ~ProgramWindows();

    MainWindow& mainWindow() { return *m_mainWindow; }
    SchemeWindow& schemeWindow() { return *m_schemeWindow; }

private:
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<SchemeWindow> m_schemeWindow;
};

}  // namespace tidora
