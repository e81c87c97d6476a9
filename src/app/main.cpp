// tidora: the thin executable around the two windows.

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "platform/Platform.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "scheme/StarterSchemes.h"

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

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

    // Without a display Qt would abort with advice about reinstalling; say what is wrong instead.
    // A platform chosen explicitly (offscreen, vnc, ...) needs no display.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fputs(
            "tidora: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it "
            "from a desktop session, or use tidora-cli on the command line.\n",
            stderr);
        return 1;
    }

    QApplication app(argc, argv);
    tidora::InitPictures();
    QApplication::setWindowIcon(tidora::AppIcon());

    std::unique_ptr<tidora::Platform> platform;
    try {
        platform = tidora::CreatePlatform();
    } catch (const std::exception& error) {
        // A sandbox that cannot be read, typically.
        QMessageBox::critical(nullptr, QStringLiteral("Tidora"),
                              QStringLiteral("无法启动：") + QString::fromLocal8Bit(error.what()));
        return 1;
    }
    if (tidora::TreeStreamStatus seeded = tidora::SeedStarterSchemes(*platform); !seeded) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Tidora"),
            QStringLiteral("无法写入初始清理方案。\n") + tidora::ToQString(seeded.error->message));
    }

    tidora::ProgramState state(*platform);
    tidora::ProgramWindows windows(state);
    // The program ends with the main window's close, also when the scheme window is the one the
    // user closed (it closes the main window after it).
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&windows.mainWindow(), &tidora::MainWindow::closed, &app,
                     &QCoreApplication::quit);
    windows.mainWindow().show();
    return app.exec();
}
