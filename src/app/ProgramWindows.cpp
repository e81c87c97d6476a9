#include "app/ProgramWindows.h"

#include "app/MainWindow.h"
#include "schemeview/SchemeWindow.h"

namespace tidora {

ProgramWindows::ProgramWindows(ProgramState& state)
    : m_mainWindow(std::make_unique<MainWindow>(state)),
      m_schemeWindow(std::make_unique<SchemeWindow>(state)) {
    m_schemeWindow->hide();
    QObject::connect(m_mainWindow.get(), &MainWindow::schemeOpened, m_schemeWindow.get(),
                     &SchemeWindow::showScheme);
    QObject::connect(m_mainWindow.get(), &MainWindow::closing, m_schemeWindow.get(),
                     &SchemeWindow::terminateWalk);
    QObject::connect(m_schemeWindow.get(), &SchemeWindow::backToMainWindow, m_mainWindow.get(),
                     &MainWindow::ReturnFromSchemeWindow);
    QObject::connect(m_schemeWindow.get(), &SchemeWindow::closed, m_mainWindow.get(),
                     &QWidget::close);
    QObject::connect(m_schemeWindow.get(), &SchemeWindow::walkProgress, m_mainWindow.get(),
                     &MainWindow::ShowWalkProgress);
    // The program ends with the main window; the scheme window goes out of sight with it.
    QObject::connect(m_mainWindow.get(), &MainWindow::closed, m_schemeWindow.get(), &QWidget::hide);
    m_schemeWindow->FormCreate();
}

ProgramWindows::~ProgramWindows() {
    // The scheme window refers to the main window's signals; it goes first.
    m_schemeWindow.reset();
    m_mainWindow.reset();
}

}  // namespace tidora
