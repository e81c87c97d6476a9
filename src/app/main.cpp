// tidora: the thin executable around the two windows.

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>

#include "app/QtText.h"
#include "app/TForm1.h"
#include "platform/Platform.h"
#include "protection/ProtectionStore.h"
#include "resources/Pictures.h"
#include "scheme/StarterSchemes.h"
#include "schemeview/TForm3.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsList.h"
#include "storage/SchemeTree.h"

namespace {

// The state that lives for the whole run, shared by both windows.
struct ProgramState {
    explicit ProgramState(tidora::Platform& platform) : platform(platform) {}

    tidora::Platform& platform;
    tidora::SettingsList settings;
    tidora::OptionsModel options{settings};
    tidora::ProtectionStore protection;
    tidora::SchemeTree scheme;
};

}  // namespace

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

    ProgramState state(*platform);
    if (tidora::TreeStreamStatus seeded = tidora::SeedStarterSchemes(*platform); !seeded) {
        QMessageBox::critical(nullptr, QStringLiteral("Tidora"),
                              tidora::ToQString(seeded.error->message));
    }

    tidora::TForm1 form1(
        {state.platform, state.settings, state.options, state.protection, state.scheme});
    tidora::TForm3 form3(
        {state.platform, state.settings, state.options, state.protection, state.scheme});
    form3.hide();

    QObject::connect(&form1, &tidora::TForm1::schemeOpened, &form3, &tidora::TForm3::showScheme);
    QObject::connect(&form1, &tidora::TForm1::closing, &form3, &tidora::TForm3::terminateWalk);
    QObject::connect(&form3, &tidora::TForm3::backToMainWindow, &form1,
                     &tidora::TForm1::ReturnFromSchemeWindow);
    QObject::connect(&form3, &tidora::TForm3::closed, &form1, &QWidget::close);
    QObject::connect(&form3, &tidora::TForm3::walkProgress, &form1,
                     &tidora::TForm1::ShowWalkProgress);
    // The main window is a tool window, which Qt does not count as a last window: closing it
    // ends the program explicitly, the scheme window with it.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&form1, &tidora::TForm1::closed, &app, [&] {
        form3.hide();
        QCoreApplication::quit();
    });

    form3.FormCreate();
    form1.show();
    return app.exec();
}
