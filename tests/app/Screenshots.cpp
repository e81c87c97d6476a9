// tidora-screenshots: runs the two windows on the sandbox named by TIDORA_SANDBOX (the demo
// world) under the offscreen platform and writes a PNG of each main state into the folder given
// as the only argument. The run cleans the sandbox's junk, so it is meant for a fresh demo copy.
//
//   TIDORA_SANDBOX=/tmp/demo QT_QPA_PLATFORM=offscreen tidora-screenshots docs/screenshots

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/MainWindow.h"
#include "app/OptionsPanel.h"
#include "app/ProgramWindows.h"
#include "catalogue/SchemeCatalogue.h"
#include "platform/Platform.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "schemeview/SchemeWindow.h"
#include "settings/OptionsModel.h"
#include "storage/SchemeTree.h"

using namespace tidora;

namespace {

QString g_folder;
int g_failures = 0;

void Save(const QPixmap& picture, const char* name) {
    const QString path = g_folder + QLatin1Char('/') + QLatin1String(name);
    if (!picture.save(path)) {
        std::fprintf(stderr, "tidora-screenshots: cannot write %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

void Shoot(QWidget& window, const char* name) {
    QCoreApplication::processEvents();
    Save(window.grab(), name);
}

// The window with an open drop-down list painted where it hangs over it.
void ShootWithPopup(QWidget& window, QWidget& popup, const char* name) {
    QCoreApplication::processEvents();
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(popup.mapToGlobal(QPoint(0, 0))), popup.grab());
    painter.end();
    Save(picture, name);
}

// Runs `action` and takes one picture from inside it, the first time the window lets pending
// events run while `ready` holds (a search or a cleanup keeps the window painting that way).
void ShootDuring(QWidget& window, const char* name, const std::function<bool()>& ready,
                 const std::function<void()>& action) {
    bool taken = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!taken && ready()) {
            taken = true;
            Save(window.grab(), name);
            poll.stop();
        }
    });
    poll.start();
    action();
    poll.stop();
    if (!taken) {
        Shoot(window, name);  // over before a pause: the state it ended in
    }
}

template <class T>
T* Control(QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tidora-screenshots FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    InitPictures();
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);

    std::unique_ptr<Platform> platform = CreatePlatform();
    ProgramState state(*platform, [](const QString& message) {
        std::fprintf(stderr, "tidora-screenshots: %s\n", qPrintable(message));
    });
    ProgramWindows windows(state);
    MainWindow& main = windows.mainWindow();
    SchemeWindow& scheme = windows.schemeWindow();
    main.show();

    // The catalogue with the first scheme highlighted.
    SchemeCatalogue& catalogue = *main.catalogue();
    catalogue.moveHighlight(1);
    while (catalogue.sliding()) {
        catalogue.Timer1Timer();
    }
    Shoot(main, "catalogue.png");

    // Three pages of the options panel.
    main.OptrionButtonClick();
    OptionsPanel& panel = *main.optionsPanel();
    panel.setCurrentPage(OptionsPanel::kOtherPage);
    panel.OptrionNextClick();
    Shoot(main, "options-method.png");
    panel.OptrionNextClick();
    Shoot(main, "options-protection.png");
    panel.OptrionNextClick();
    Shoot(main, "options-environment.png");
    panel.CloseOptrionPanelButton1Click();

    // The daily scheme, with one more item for the system's logs so that its results show a
    // held-back entry and a hinted one together. The item is not saved.
    // The schemes are listed in directory order: the daily one is opened by its name.
    const std::string schemeName = "\xC8\xD5\xB3\xA3\xC7\xE5\xC0\xED";  // 日常清理
    main.OpenScheme(platform->programFolder() + schemeName + ".kqs", ToQString(schemeName));
    if (!scheme.isVisible()) {
        std::fprintf(stderr, "tidora-screenshots: the demo's daily scheme did not open\n");
        return 1;
    }
    const std::string logsItem = "\xCF\xB5\xCD\xB3\xC8\xD5\xD6\xBE";  // 系统日志
    {
        NodeTree<tWhatFind>& tree = state.scheme.tree();
        const NodeId item = tree.addChild(kNoNode);
        state.scheme.record(item).nodeName = logsItem;
        tree.ensureInitialized(item);
        tree.ensureInitialized(tree.addChild(item));
        const NodeId rule = tree.addChild(item);
        state.scheme.record(rule) = {"", "*.log", "%WinDir%\\", 1, ""};
        tree.ensureInitialized(rule);
    }
    scheme.showScheme(scheme.geometry(), scheme.windowTitle());

    // Editing: the first item open and the location drop-down of its first rule unfolded.
    auto* schemeTree = Control<QTreeView>(scheme, "Tree1");
    const QModelIndex firstItem = schemeTree->model()->index(0, 0);
    schemeTree->expand(firstItem);
    const QModelIndex location = schemeTree->model()->index(1, 1, firstItem);
    schemeTree->setCurrentIndex(location);
    schemeTree->edit(location);
    if (auto* combo = schemeTree->viewport()->findChild<QComboBox*>()) {
        combo->showPopup();
        ShootWithPopup(scheme, *combo->view()->window(), "scheme-editing.png");
        combo->hidePopup();
        schemeTree->closePersistentEditor(location);
    } else {
        Shoot(scheme, "scheme-editing.png");
    }
    schemeTree->setFocus();
    schemeTree->collapse(firstItem);

    // Searching, results with the held-back group shown, and cleaning.
    scheme.SeleAllClick();
    auto* log = Control<QListWidget>(scheme, "ListBox1");
    ShootDuring(
        scheme, "searching.png", [&] { return log->count() >= 2; },
        [&] { scheme.ButtonSearchClick(); });
    scheme.ShowOrHintVideraNodeClick();
    // The held-back group and the system's logs (one of them hinted) open.
    auto* results = Control<QTreeView>(scheme, "FindTree");
    results->expand(results->model()->index(0, 0));
    for (int group = 1; group < results->model()->rowCount(); ++group) {
        const QModelIndex index = results->model()->index(group, 0);
        if (index.data().toString() == ToQString(logsItem)) {
            results->expand(index);
        }
    }
    results->scrollToTop();
    Shoot(scheme, "results.png");
    int rowsDone = 0;  // halfway through the rows, the progress panel half full
    ShootDuring(
        scheme, "cleaning.png", [&] { return ++rowsDone >= 10; },
        [&] {
            if (state.options.deletionMethod() == DeletionMethod::Direct) {
                scheme.DelButtonClick();
            } else {
                scheme.Del2RecyButtonClick();
            }
        });

    main.close();
    return g_failures == 0 ? 0 : 1;
}
