// tidora: the thin executable around the two windows.

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>

#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "platform/Platform.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "scheme/StarterSchemes.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tidora::InitPictures();

    std::unique_ptr<tidora::Platform> platform;
    try {
        platform = tidora::CreatePlatform();
    } catch (const std::exception& error) {
        // A sandbox that cannot be read, typically.
        QMessageBox::critical(nullptr, QStringLiteral("Tidora"),
                              QString::fromLocal8Bit(error.what()));
        return 1;
    }
    if (tidora::TreeStreamStatus seeded = tidora::SeedStarterSchemes(*platform); !seeded) {
        QMessageBox::critical(nullptr, QStringLiteral("Tidora"),
                              tidora::ToQString(seeded.error->message));
    }

    tidora::ProgramState state(*platform);
    tidora::ProgramWindows windows(state);
    // The main window is a tool window, which Qt does not count as a last window: its close
    // ends the program explicitly.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&windows.mainWindow(), &tidora::MainWindow::closed, &app,
                     &QCoreApplication::quit);
    windows.mainWindow().show();
    return app.exec();
}
