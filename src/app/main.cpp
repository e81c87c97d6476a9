// tidora: the thin executable around the two windows.

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "app/ProgramWindows.h"
#include "app/TForm1.h"
#include "platform/Platform.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "scheme/StarterSchemes.h"

int main(int argc, char** argv) {
    // Answered before Qt starts, so that they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tidora %s\n", TIDORA_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: tidora [--help | --version]\n\n"
                "Opens the main window: the scheme catalogue and the options panel.\n"
                "tidora-cli searches and cleans with the same schemes from the command "
                "line.\n");
            return 0;
        }
    }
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
    QObject::connect(&windows.mainWindow(), &tidora::TForm1::closed, &app, &QCoreApplication::quit);
    windows.mainWindow().show();
    return app.exec();
}
