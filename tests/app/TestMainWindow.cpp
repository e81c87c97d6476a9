// The main window and its options panel over a sandboxed Program folder: start-up from kqs.ini,
// the options' knock-on rules as the controls show them, the protection and environment pages,
// opening a scheme, and the settings written at close.

#include <sys/stat.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "StCtrls.h"
#include "app/MainWindow.h"
#include "app/OptionsPanel.h"
#include "app/ProtectionRuleModel.h"
#include "catalogue/SchemeCatalogue.h"
#include "epMorph.h"
#include "protection/ProtectionRule.h"
#include "protection/ProtectionRuleList.h"
#include "protection/ProtectionStore.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "schemeview/ProgramState.h"
#include "schemeview/TransientMessage.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsList.h"
#include "storage/SchemeTree.h"
#include "support/HostPathPlatform.h"
#include "support/Sandbox.h"

using namespace tidora;

namespace {

// Windows-form paths inside the sandbox. kProgramFolder keeps its trailing backslash, and the
// other two name the settings file and the protection-rules file the program keeps in that folder.
constexpr char kProgramFolder[] = "C:\\Tidora\\";
constexpr char kSettingsFile[] = "C:\\Tidora\\kqs.ini";
// Tests reach the rules file by this path only to corrupt it, block it with a folder or FIFO, or
// compare its bytes. Saving and loading rules goes through ProtectionRuleList and the sandbox's
// platform.
constexpr char kRulesFile[] = "C:\\Tidora\\Videra.dat";

// The lines of a kqs.ini as the program writes them: code page 936, CR LF after each.
std::string SettingsFileText(const QStringList& lines) {
    // Each line goes to Sandbox::Cp936 in its UTF-8 form and gets its own CR LF, the last one
    // included. An empty QString yields a bare CR LF, so {"", kDirectLine} gives "\r\n" followed
    // by the converted kDirectLine and "\r\n".
    std::string text;
    for (const QString& line : lines) {
        text += Sandbox::Cp936(line.toStdString()) + "\r\n";
    }
    return text;
}

// One program run: the program-wide state and the main window over a sandbox.
struct Program {
    // The program folder is registered and created first, so files the tests add before start()
    // land in a folder that exists.
    Program() {
        sandbox.programFolder(kProgramFolder);
        sandbox.folder("C:\\Tidora");
    }

    // Creating the window is what reads kqs.ini, so tests write the settings file before calling
    // this. A second call replaces the window with a new one over the same state.
    MainWindow& start() {
        form = std::make_unique<MainWindow>(state());
        return *form;
    }

    // The main window started and shown, its options panel open at the protection rules.
    OptionsPanel* openProtectionRules() {
        // The panel opens at the deletion page and Next leads to the protection rules, as
        // startsWithoutSettingsFile and pagesCycle check.
        start().show();
        form->OptrionButtonClick();
        OptionsPanel* panel = form->optionsPanel();
        panel->OptrionNextClick();
        return panel;
    }

    // Videra.dat holding `rules`, as an earlier run of the program left it.
    bool saveProtectionRules(const std::vector<tWhatFind>& rules) {
        // Writes the rules through the same list class the program uses, so the file has the
        // program's own format. The result is only whether the status was ok.
        ProtectionRuleList list;
        for (const tWhatFind& rule : rules) {
            list.addRule(rule);
        }
        return list.SaveProtectionRules(sandbox.platform()).ok();
    }

    template <class T>
    T* control(const char* name) const {
        // Searches every descendant of the form by object name, so start() must have run first.
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        // qFatal ends the whole run at once, which makes a renamed control show up before any
        // comparison is attempted.
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }

    // The raw bytes of kqs.ini, compared against SettingsFileText output: CP936 text with CR LF
    // after each line.
    std::string settingsFile() { return sandbox.content(kSettingsFile); }

    // The state takes the sandbox's platform when first used, after the test has set it up.
    ProgramState& state() {
        // The state is built on the first call, from platformOverride when set. Each error the
        // program reports is appended to errors, and tests count these to check that one failure
        // gives exactly one message.
        if (!m_state) {
            m_state = std::make_unique<ProgramState>(
                platformOverride ? *platformOverride : sandbox.platform(),
                [this](const QString& message) { errors << message; });
        }
        return *m_state;
    }
    // Each accessor goes through state(), so the first use of any of them fixes which platform the
    // state runs on.
    SettingsList& settings() { return state().settings; }
    OptionsModel& options() { return state().options; }
    ProtectionStore& protection() { return state().protection; }
    SchemeTree& scheme() { return state().scheme; }

    // Declared first so that it is destroyed last, after the state and window that use its
    // platform.
    Sandbox sandbox;
    // Must be set before start() or any accessor runs, since state() reads it only once.
    Platform* platformOverride = nullptr;  // set before the state is first used
    QStringList errors;
    // Declared before form, so the window is destroyed before the state it was built over.
    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<MainWindow> form;
};

// TIDORA_RENDER_FOLDER comes from the build. A failing QVERIFY here returns from this helper only:
// the test is marked failed and renders() goes on to the next picture.
void SaveRenderTo(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(TIDORA_RENDER_FOLDER));
    QVERIFY(widget.grab().save(QStringLiteral(TIDORA_RENDER_FOLDER "/") + name));
}

const QString kDirectLine = QStringLiteral("删除方式 = 直接删除文件");
const QString kRecycleLine = QStringLiteral("删除方式 = 删除文件到回收站");
const QString kEmptyOn = QStringLiteral("删除完成清空回收站 = True");
const QString kEmptyOff = QStringLiteral("删除完成清空回收站 = False");
const QString kThreadOff = QStringLiteral("允许使用单独的线程遍历硬盘 = Off");

}  // namespace

// Each slot builds its own Program, so no sandbox, settings or window is shared between tests.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Loads the pictures once, before any window that shows them is created.
    void initTestCase() { InitPictures(); }

    void startsWithoutSettingsFile();
    void appliesLoadedLines_data();
    void appliesLoadedLines();
    void tickingEmptyRecycleBinSelectsDirectDeletion();
    void choosingRecycleBinClearsAndDisablesEmptyRecycleBin();
    void captionBoxesToggleTheirOptions();
    void captionBoxesShowTheirTextOnBlack();
    void pagesCycle();
    void descriptionsFollowTheMouse();
    void protectionPageEditsSaveTheRulesFile();
    void protectionToggleWritesLineZero();
    void protectionEditorsCommitThroughTheTree();
    void protectionDropDownsCommitWhenChosen_data();
    void protectionDropDownsCommitWhenChosen();
    void failedRuleSaveShowsOneErrorBox_data();
    void failedRuleSaveShowsOneErrorBox();
    void unreadableRulesKeepThePageReadOnly_data();
    void unreadableRulesKeepThePageReadOnly();
    void closingThePanelKeepsATypedRuleName();
    void protectionFoldersAreShownAndTypedInTheHostForm();
    void panelCoversTheCatalogueButtons();
    void environmentPageShowsResolvedFolders();
    void closeSavesChangedSettings();
    void unreadableSettingsShowErrors();
    void openSchemeHandsOverToSchemeWindow();
    void damagedSchemeShowsItsError();
    void unreadableRulesStopTheSearch();
    void transientMessageGoesAway();
    void ownsATaskbarEntryWithAFixedFrame();
    void walkProgressShowsTheBar();
    void renders();
};

void TestMainWindow::startsWithoutSettingsFile() {
    Program program;
    MainWindow& form = program.start();
    // A missing settings file is not reported as an error.
    QVERIFY(program.errors.isEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("Tidora 测试版第三版 ZKV"));
    // The window opens at 750 by 450, which ownsATaskbarEntryWithAFixedFrame also checks as its
    // minimum and maximum.
    QCOMPARE(form.size(), QSize(750, 450));

    form.OptrionButtonClick();
    OptionsPanel* panel = form.optionsPanel();
    QVERIFY(!panel->isHidden());
    // With no settings the panel opens on the deletion page, with neither method chosen and the
    // empty box still usable.
    QCOMPARE(panel->currentPage(), OptionsPanel::kDeletionPage);
    QVERIFY(!program.control<QRadioButton>("RadioDel")->isChecked());
    QVERIFY(!program.control<QRadioButton>("RedioDeltoRecy")->isChecked());
    QVERIFY(!program.control<QCheckBox>("CheckBoxEmptyRecy")->isChecked());
    QVERIFY(program.control<QCheckBox>("CheckBoxEmptyRecy")->isEnabled());
    QVERIFY(!program.control<QCheckBox>("CheckUseSystemIcon")->isChecked());
    QVERIFY(!program.control<QCheckBox>("CheckFirstRunCanuseThread")->isChecked());
    QVERIFY(!program.options().protectionActive());

    // The scheme window applies line 3 when it is created; then the run ends unchanged.
    program.options().applySystemIconsLine();
    form.close();
    QCOMPARE(program.settingsFile(),
             SettingsFileText({QString(), QString(), QString(),
                               QStringLiteral("允许使用系统图标 = false"), kThreadOff}));
}

void TestMainWindow::appliesLoadedLines_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<bool>("recycle");
    QTest::addColumn<bool>("emptyChecked");
    QTest::addColumn<bool>("emptyEnabled");
    QTest::addColumn<bool>("thread");
    QTest::addColumn<QString>("savedLine2");

    // clang-format off
    QTest::newRow("recycle bin forces empty off")
        << QStringList{"", kRecycleLine, kEmptyOn, "", kThreadOff}
        << false << true << false << false << false << kEmptyOff;
    QTest::newRow("direct keeps empty on")
        << QStringList{"", kDirectLine, kEmptyOn, "", kThreadOff}
        << true << false << true << true << false << kEmptyOn;
    QTest::newRow("unknown method leaves line 2 alone")
        << QStringList{"", "删除方式 = 其它", kEmptyOn, "", ""}
        << false << false << false << true << false << kEmptyOn;
    QTest::newRow("lower-case off reads as on")
        << QStringList{"", "", "", "", "允许使用单独的线程遍历硬盘 = off"}
        << false << false << false << true << true << QString();
    // clang-format on
}

void TestMainWindow::appliesLoadedLines() {
    QFETCH(QStringList, lines);
    QFETCH(bool, direct);
    QFETCH(bool, recycle);
    QFETCH(bool, emptyChecked);
    QFETCH(bool, emptyEnabled);
    QFETCH(bool, thread);
    QFETCH(QString, savedLine2);
    Program program;
    // The file must exist before start(), because the window reads it when it is created.
    program.sandbox.file(kSettingsFile, SettingsFileText(lines));
    program.start();

    QCOMPARE(program.control<QRadioButton>("RadioDel")->isChecked(), direct);
    QCOMPARE(program.control<QRadioButton>("RedioDeltoRecy")->isChecked(), recycle);
    QCOMPARE(program.control<QCheckBox>("CheckBoxEmptyRecy")->isChecked(), emptyChecked);
    QCOMPARE(program.control<QCheckBox>("CheckBoxEmptyRecy")->isEnabled(), emptyEnabled);
    // The caption box beside the empty flag is enabled and disabled together with the box.
    QCOMPARE(program.control<QLineEdit>("CheckBoxEmptyRecyedit")->isEnabled(), emptyEnabled);
    QCOMPARE(program.control<QCheckBox>("CheckFirstRunCanuseThread")->isChecked(), thread);
    QCOMPARE(program.settings().line(2), Sandbox::Cp936(savedLine2.toStdString()));
}

void TestMainWindow::tickingEmptyRecycleBinSelectsDirectDeletion() {
    Program program;
    program.start();
    program.form->OptrionButtonClick();
    auto* empty = program.control<QCheckBox>("CheckBoxEmptyRecy");
    // A fresh start has no method chosen, so ticking the empty flag is what chooses direct
    // deletion.
    empty->click();

    QVERIFY(empty->isChecked());
    QVERIFY(program.control<QRadioButton>("RadioDel")->isChecked());
    // Both lines change in the settings list right away, not only when the window closes.
    QCOMPARE(program.settings().line(1), Sandbox::Cp936(kDirectLine.toStdString()));
    QCOMPARE(program.settings().line(2), Sandbox::Cp936(kEmptyOn.toStdString()));
}

void TestMainWindow::choosingRecycleBinClearsAndDisablesEmptyRecycleBin() {
    Program program;
    program.sandbox.file(kSettingsFile, SettingsFileText({"", kDirectLine, kEmptyOn}));
    program.start();
    program.form->OptrionButtonClick();
    auto* empty = program.control<QCheckBox>("CheckBoxEmptyRecy");
    auto* caption = program.control<QLineEdit>("CheckBoxEmptyRecyedit");
    // Loaded from kDirectLine and kEmptyOn, the box starts ticked.
    QVERIFY(empty->isChecked());
    // Takes the enabled pictures with the box clear, then ticks it again. After the recycle bin is
    // chosen the box is clear too, so the pictures can only differ by the enabled state.
    empty->setChecked(false);
    const QImage boxEnabled = empty->grab().toImage();
    const QImage captionEnabled = caption->grab().toImage();
    empty->setChecked(true);

    program.control<QRadioButton>("RedioDeltoRecy")->click();
    // The unavailable option looks unavailable, box and caption alike.
    QVERIFY(empty->grab().toImage() != boxEnabled);
    QVERIFY(caption->grab().toImage() != captionEnabled);

    QVERIFY(program.control<QRadioButton>("RedioDeltoRecy")->isChecked());
    QVERIFY(!program.control<QRadioButton>("RadioDel")->isChecked());
    QVERIFY(!empty->isChecked());
    QVERIFY(!empty->isEnabled());
    QVERIFY(!program.control<QLineEdit>("CheckBoxEmptyRecyedit")->isEnabled());
    QCOMPARE(program.settings().line(1), Sandbox::Cp936(kRecycleLine.toStdString()));
    QCOMPARE(program.settings().line(2), Sandbox::Cp936(kEmptyOff.toStdString()));

    // Back to direct deletion: the box is usable again but stays clear.
    program.control<QRadioButton>("RadioDel")->click();
    // Enabling the box again does not restore its earlier tick.
    QVERIFY(empty->isEnabled());
    QVERIFY(!empty->isChecked());
}

// The captions beside the method page's controls are read-only boxes set up by palette: light
// text on the panel's black. A style sheet on the window would draw them as empty white boxes.
void TestMainWindow::captionBoxesShowTheirTextOnBlack() {
    Program program;
    program.start();
    program.form->show();
    program.form->OptrionButtonClick();
    // Waits until the window is really shown, so the grabs below use the style the panel paints
    // with.
    QVERIFY(QTest::qWaitForWindowExposed(program.form.get()));
    for (const char* name : {"RadioDelEdit", "RedioDeltoRecyEdit", "CheckBoxEmptyRecyedit"}) {
        auto* box = program.control<QLineEdit>(name);
        QVERIFY(!box->text().isEmpty());
        const QImage shown = box->grab().toImage();
        // Counts pixels by grey level: above 100 is light, anything else dark.
        int light = 0;
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                ++(qGray(shown.pixel(x, y)) > 100 ? light : dark);
        }
        // The text's strokes are light, the rest is black: far more dark pixels than light.
        QVERIFY2(
            light > 0 && dark > 4 * light,
            qPrintable(QStringLiteral("%1: %2 light, %3 dark").arg(name).arg(light).arg(dark)));
    }
}

void TestMainWindow::captionBoxesToggleTheirOptions() {
    Program program;
    program.start();
    program.form->show();
    program.form->OptrionButtonClick();

    // A focus handed back by the window system selects nothing; the Tab key selects.
    QFocusEvent activation(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    // A focus that comes back when the window is activated leaves the deletion method at None.
    QCoreApplication::sendEvent(program.control<QRadioButton>("RedioDeltoRecy"), &activation);
    QCOMPARE(program.options().deletionMethod(), DeletionMethod::None);
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    // Focus by Tab on the recycle button selects that method, with no click needed.
    QCoreApplication::sendEvent(program.control<QRadioButton>("RedioDeltoRecy"), &tab);
    QCOMPARE(program.options().deletionMethod(), DeletionMethod::RecycleBin);

    // A click on the empty flag's caption ticks the box and, as in
    // tickingEmptyRecycleBinSelectsDirectDeletion, switches to direct deletion.
    QTest::mouseClick(program.control<QLineEdit>("CheckBoxEmptyRecyedit"), Qt::LeftButton);
    QVERIFY(program.control<QCheckBox>("CheckBoxEmptyRecy")->isChecked());
    QVERIFY(program.control<QRadioButton>("RadioDel")->isChecked());

    // The recycle caption selects the recycle bin, which clears the empty flag again.
    QTest::mouseClick(program.control<QLineEdit>("RedioDeltoRecyEdit"), Qt::LeftButton);
    QVERIFY(program.control<QRadioButton>("RedioDeltoRecy")->isChecked());
    QVERIFY(!program.control<QCheckBox>("CheckBoxEmptyRecy")->isChecked());

    QTest::mouseClick(program.control<QLineEdit>("UseSystemIconEdit"), Qt::LeftButton);
    QVERIFY(program.control<QCheckBox>("CheckUseSystemIcon")->isChecked());
    QCOMPARE(program.settings().line(3), Sandbox::Cp936("允许使用系统图标 = True"));

    QTest::mouseClick(program.control<QLineEdit>("CheckFirstRunCanuseThreadEdit"), Qt::LeftButton);
    QVERIFY(program.control<QCheckBox>("CheckFirstRunCanuseThread")->isChecked());
    // The thread caption ticks the box and turns the option on in the model.
    QVERIFY(program.options().separateThreadWalk());
}

void TestMainWindow::pagesCycle() {
    Program program;
    program.start();
    program.form->OptrionButtonClick();
    OptionsPanel* panel = program.form->optionsPanel();
    // From the deletion page, Next goes through protection, environment and other, then wraps
    // round to deletion.
    const QStringList expected = {OptionsPanel::kProtectionPage, OptionsPanel::kEnvironmentPage,
                                  OptionsPanel::kOtherPage, OptionsPanel::kDeletionPage};
    for (const QString& page : expected) {
        panel->OptrionNextClick();
        QCOMPARE(panel->currentPage(), page);
    }
    // Back from the deletion page wraps the other way, to the other page, and shows that page's
    // description.
    panel->OptrionBackClick();
    QCOMPARE(panel->currentPage(), OptionsPanel::kOtherPage);
    QCOMPARE(panel->readme()->toPlainText(), QStringLiteral("调整Tidora的其它设置。"));

    // The page survives closing and reopening the panel.
    panel->CloseOptrionPanelButton1Click();
    // Closing only hides the panel, and the same panel object shows again on reopen.
    QVERIFY(panel->isHidden());
    program.form->OptrionButtonClick();
    QCOMPARE(panel->currentPage(), OptionsPanel::kOtherPage);
}

void TestMainWindow::descriptionsFollowTheMouse() {
    Program program;
    program.start();
    program.form->OptrionButtonClick();
    QTextEdit* readme = program.form->optionsPanel()->readme();
    // Before the pointer enters any option, the readme holds the page description.
    QCOMPARE(readme->toPlainText(), QStringLiteral("选择适合您的删除方式。"));

    QEvent enter(QEvent::Enter);
    // Pointing at an option's picture replaces the page description with that option's own text.
    QCoreApplication::sendEvent(program.control<QLabel>("RedioDeltoRecyImage"), &enter);
    QVERIFY(readme->toPlainText().startsWith(QStringLiteral("移动选定的文件到回收站")));

    // After a page change the same option, pointed at again, leaves the page description.
    program.form->optionsPanel()->OptrionNextClick();
    program.form->optionsPanel()->OptrionBackClick();
    // The recycle option was the last one described before the page change, yet pointing at it
    // again here shows the page description.
    QCoreApplication::sendEvent(program.control<QLineEdit>("RedioDeltoRecyEdit"), &enter);
    QCOMPARE(readme->toPlainText(), QStringLiteral("选择适合您的删除方式。"));
    // Another option still describes itself after that. The check accepts either a line feed or a
    // carriage return before the final sentence.
    QCoreApplication::sendEvent(program.control<QCheckBox>("CheckBoxEmptyRecy"), &enter);
    QVERIFY(readme->toPlainText().endsWith(QStringLiteral("\n请谨慎使用。")) ||
            readme->toPlainText().endsWith(QStringLiteral("\r请谨慎使用。")));
}

void TestMainWindow::protectionPageEditsSaveTheRulesFile() {
    Program program;
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True")}));
    program.start();
    program.form->OptrionButtonClick();
    OptionsPanel* panel = program.form->optionsPanel();
    panel->OptrionNextClick();
    QCOMPARE(panel->currentPage(), OptionsPanel::kProtectionPage);
    ProtectionRuleModel* model = panel->protectionModel();
    // The tester checks the model's consistency through every change in this test and reports
    // through QtTest.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(panel->optionsTree()->isEnabled());
    QVERIFY(!program.control<TepMorphButton>("ButtonNewVidera")->isHidden());
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("保护方式"));

    // A new rule gets a numbered default name, starting at (1), and its location column reads the
    // undefined placeholder.
    panel->ButtonNewVideraClick();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("新建误删规则(1)"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("未定义"));
    // Each setData saves the file at once; the spaces around *.doc are dropped before saving, as
    // the loaded rule shows.
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("  *.doc ")));
    QVERIFY(model->setData(model->index(0, 1), QStringLiteral("C:\\Work\\")));
    // The subfolders column takes a bool but shows it as text.
    QVERIFY(model->setData(model->index(0, 2), false));
    QVERIFY(model->setData(model->index(0, 3), QStringLiteral("视觉提示")));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("否"));

    ProtectionRuleList saved;
    QVERIFY(saved.load(program.sandbox.platform()).ok());
    QCOMPARE(saved.rules().size(), std::size_t{1});
    const tWhatFind rule = saved.rules().front();
    QCOMPARE(rule.pattern, std::string("*.doc"));
    QCOMPARE(rule.location, std::string("C:\\Work\\"));
    // An unticked subfolders flag is stored as 0.
    QCOMPARE(rule.subfolders, std::uint8_t{0});
    QCOMPARE(rule.mode, Sandbox::Cp936("视觉提示"));

    // All local disks always protects subfolders: the flag comes back and is no longer editable.
    QVERIFY(model->setData(model->index(0, 1), QStringLiteral("本地硬盘")));
    // The flag is forced back to yes the moment the location becomes all local disks.
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("是"));
    QVERIFY(!(model->flags(model->index(0, 2)) & Qt::ItemIsEditable));

    panel->optionsTree()->setCurrentIndex(model->index(0, 0));
    // Deletes the current row and saves, leaving a rules file that loads with no rules rather than
    // no file.
    panel->buttonDelVideraClick();
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(saved.load(program.sandbox.platform()).ok());
    QVERIFY(saved.rules().empty());
    QVERIFY(program.errors.isEmpty());
}

void TestMainWindow::protectionToggleWritesLineZero() {
    Program program;
    program.start();
    // Saved after start() but before the panel opens, so only a load at page display can pick the
    // rule up.
    QVERIFY(program.saveProtectionRules({MakeProtectionRule("*.doc", Sandbox::Cp936("本地硬盘"))}));
    program.form->OptrionButtonClick();
    OptionsPanel* panel = program.form->optionsPanel();
    // Selects protection and then goes Next and Back, so the protection page is shown again and
    // rereads the file.
    panel->setCurrentPage(OptionsPanel::kProtectionPage);
    panel->OptrionNextClick();
    panel->OptrionBackClick();
    ProtectionRuleModel* model = panel->protectionModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Inactive: the rules are listed, without images, buttons or editing.
    QCOMPARE(model->rowCount(), 1);
    // Inactive protection leaves the rules readable but the tree disabled and the new-rule button
    // hidden.
    QVERIFY(!panel->optionsTree()->isEnabled());
    QVERIFY(program.control<TepMorphButton>("ButtonNewVidera")->isHidden());
    QVERIFY(model->index(0, 0).data(Qt::DecorationRole).isNull());
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
    auto* toggle = program.control<TepMorphButton>("ActriveViDeraButton");
    // While inactive, the toggle shows OpenVideragButton.png; after activation it shows
    // closeVideragButton.png.
    QCOMPARE(toggle->upGlyph(), QImage(PicturePath(QStringLiteral("OpenVideragButton.png"))));

    panel->ActriveViDeraButtonClick();
    QVERIFY(panel->optionsTree()->isEnabled());
    QVERIFY(!program.control<TepMorphButton>("ButtonNewVidera")->isHidden());
    QVERIFY(!model->index(0, 0).data(Qt::DecorationRole).isNull());
    QCOMPARE(program.settings().line(0), Sandbox::Cp936("激活误删机制 = True"));
    QCOMPARE(toggle->upGlyph(), QImage(PicturePath(QStringLiteral("closeVideragButton.png"))));

    panel->ActriveViDeraButtonClick();
    QCOMPARE(program.settings().line(0), Sandbox::Cp936("激活误删机制 = False"));
}

void TestMainWindow::protectionEditorsCommitThroughTheTree() {
    Program program;
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True")}));
    OptionsPanel* panel = program.openProtectionRules();
    QTreeView* tree = panel->optionsTree();
    ProtectionRuleModel* model = panel->protectionModel();

    // A new rule opens its name editor; Enter ends it and the rule is in the file.
    panel->ButtonNewVideraClick();
    // The new rule's name editor is the only line edit in the tree's viewport.
    auto* nameEditor = tree->viewport()->findChild<QLineEdit*>();
    QVERIFY(nameEditor);
    nameEditor->setText(QStringLiteral("备份.bak"));
    // The delegate commits a Return from the event loop.
    QSignalSpy editorClosed(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor);
    QTest::keyClick(nameEditor, Qt::Key_Return);
    QVERIFY(editorClosed.wait(2000));
    ProtectionRuleList saved;
    QVERIFY(saved.load(program.sandbox.platform()).ok());
    QCOMPARE(saved.rules().size(), std::size_t{1});
    QCOMPARE(saved.rules().front().pattern, Sandbox::Cp936("备份.bak"));

    // The mode editor offers the two modes.
    tree->edit(model->index(0, 3));
    // The same viewport search finds the mode editor, a drop-down with exactly two entries.
    auto* modeEditor = tree->viewport()->findChild<QComboBox*>();
    QVERIFY(modeEditor);
    QCOMPARE(modeEditor->count(), 2);
    modeEditor->setCurrentIndex(modeEditor->findText(QStringLiteral("视觉提示")));
    QTest::keyClick(modeEditor, Qt::Key_Return);
    // wait() waits for a fresh closeEditor, not for the one already counted from the name edit.
    QVERIFY(editorClosed.wait(2000));
    QVERIFY(saved.load(program.sandbox.platform()).ok());
    QCOMPARE(saved.rules().front().mode, Sandbox::Cp936("视觉提示"));

    // The subfolders box sits in the middle of its cell, 4 pixels left of the centre.
    const QModelIndex subfolders = model->index(0, 2);
    tree->edit(subfolders);
    auto* box = tree->viewport()->findChild<QCheckBox*>();
    QVERIFY(box);
    // The check box editor's left edge sits 4 pixels left of its cell's centre.
    QCOMPARE(box->x(), tree->visualRect(subfolders).center().x() - 4);
    QVERIFY(program.errors.isEmpty());
}

void TestMainWindow::protectionDropDownsCommitWhenChosen_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("shown");
    // In both rows the shown text equals the choice: column 1 is the rule's location and column 3
    // its mode.
    QTest::newRow("folder") << 1 << QStringLiteral("本地硬盘") << QStringLiteral("本地硬盘");
    QTest::newRow("mode") << 3 << QStringLiteral("阻止删除") << QStringLiteral("阻止删除");
}

// Choosing from a drop-down's list ends the edit and saves, before the panel is closed.
void TestMainWindow::protectionDropDownsCommitWhenChosen() {
    QFETCH(int, column);
    QFETCH(QString, choice);
    QFETCH(QString, shown);
    Program program;
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True")}));
    tWhatFind hinted = MakeProtectionRule("*.doc", "C:\\Work\\");
    hinted.mode = std::string(ProtectionText::Hint);
    QVERIFY(program.saveProtectionRules({hinted}));
    OptionsPanel* panel = program.openProtectionRules();
    QTreeView* tree = panel->optionsTree();
    ProtectionRuleModel* model = panel->protectionModel();

    tree->edit(model->index(0, column));
    auto* combo = tree->viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    // Both drop-downs allow typing as well as choosing from the list.
    QVERIFY(combo->isEditable());
    if (column == 3) {
        // The mode list offers exactly two entries, in this order.
        QCOMPARE(combo->itemText(0), QStringLiteral("视觉提示"));
        QCOMPARE(combo->itemText(1), QStringLiteral("阻止删除"));
    }
    // MatchStartsWith finds the entry even when its list text continues past the choice.
    const int entry = combo->findText(choice, Qt::MatchStartsWith);
    QVERIFY(entry >= 0);
    QSignalSpy editorClosed(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor);
    combo->setCurrentIndex(entry);
    // A pick from the list emits activated, and that alone must end the edit. The count is 1
    // straight away, with no event loop, unlike the Return path.
    emit combo->activated(entry);
    QCOMPARE(editorClosed.count(), 1);
    QCOMPARE(model->index(0, column).data().toString(), shown);
    // The panel is closed only after the commit, so the file read below holds what activated
    // saved.
    panel->CloseOptrionPanelButton1Click();

    ProtectionRuleList saved;
    QVERIFY(saved.load(program.sandbox.platform()).ok());
    const tWhatFind rule = saved.rules().front();
    // Column 1 is checked against the saved location and column 3 against the saved mode, both
    // read back as text.
    QCOMPARE(ToQString(column == 1 ? rule.location : rule.mode), shown);
    QVERIFY(program.errors.isEmpty());
}

void TestMainWindow::closingThePanelKeepsATypedRuleName() {
    Program program;
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True")}));
    MainWindow& form = program.start();
    form.show();
    form.activateWindow();
    // Keyboard focus reaches the name editor only in an active window, hence the wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.OptrionButtonClick();
    OptionsPanel* panel = form.optionsPanel();
    panel->OptrionNextClick();
    panel->ButtonNewVideraClick();
    auto* nameEditor = panel->optionsTree()->viewport()->findChild<QLineEdit*>();
    QVERIFY(nameEditor);
    QVERIFY(nameEditor->hasFocus());
    nameEditor->setText(QStringLiteral("草稿.doc"));

    // Closing the panel with the editor still open saves the typed name, with no Return pressed.
    panel->CloseOptrionPanelButton1Click();
    ProtectionRuleList saved;
    QVERIFY(saved.load(program.sandbox.platform()).ok());
    QCOMPARE(saved.rules().size(), std::size_t{1});
    QCOMPARE(saved.rules().front().pattern, Sandbox::Cp936("草稿.doc"));
    QVERIFY(program.errors.isEmpty());
}

void TestMainWindow::failedRuleSaveShowsOneErrorBox_data() {
    // For the folder row the reason is empty, and contains() on an empty string is always true, so
    // only the non-empty check below applies to that row.
    QTest::addColumn<bool>("readOnlyFile");
    QTest::addColumn<QString>("reason");  // what the box says after its first line
    // A folder where the rules file goes: no save can replace it.
    QTest::newRow("a folder in its place") << false << QString();
    // The user made the file read-only: the platform refuses to replace it and says why.
    QTest::newRow("a read-only file") << true << QStringLiteral("read-only");
}

void TestMainWindow::failedRuleSaveShowsOneErrorBox() {
    QFETCH(bool, readOnlyFile);
    QFETCH(QString, reason);
    Program program;
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True")}));
    std::string before;
    // The read-only case needs an existing file: one rule is saved, its bytes kept, and its mode
    // set to 0444.
    if (readOnlyFile) {
        ProtectionRuleList rules;
        rules.addRule(MakeProtectionRule("*.doc", "C:\\Work\\"));
        QVERIFY(rules.SaveProtectionRules(program.sandbox.platform()).ok());
        before = program.sandbox.content(kRulesFile);
        QCOMPARE(::chmod(program.sandbox.hostPath(kRulesFile).c_str(), 0444), 0);
    }
    OptionsPanel* panel = program.openProtectionRules();
    // The folder goes in only after the page has loaded, so loading succeeds with no file and only
    // the save fails.
    if (!readOnlyFile)
        program.sandbox.folder(kRulesFile);

    panel->ButtonNewVideraClick();
    auto* nameEditor = panel->optionsTree()->viewport()->findChild<QLineEdit*>();
    QVERIFY(nameEditor);
    nameEditor->setText(QStringLiteral("备份.bak"));
    QSignalSpy editorClosed(panel->optionsTree()->itemDelegate(),
                            &QAbstractItemDelegate::closeEditor);
    QTest::keyClick(nameEditor, Qt::Key_Return);
    // closeEditor may already have been emitted when keyClick returns, so the wait runs only when
    // it was not.
    QVERIFY(editorClosed.count() > 0 || editorClosed.wait(2000));
    // One failed save gives exactly one message.
    QCOMPARE(program.errors.size(), 1);
    QVERIFY(program.errors.front().startsWith(QStringLiteral("无法保存防止误删规则")));
    // Everything after the message's first line must carry the cause given by the platform.
    const QString carried = program.errors.front().section(QLatin1Char('\n'), 1);
    QVERIFY2(!carried.trimmed().isEmpty(), qPrintable(program.errors.front()));
    QVERIFY2(carried.contains(reason), qPrintable(carried));
    // The refused save leaves the read-only file byte for byte as it was.
    if (readOnlyFile)
        QCOMPARE(program.sandbox.content(kRulesFile), before);
}

void TestMainWindow::unreadableRulesKeepThePageReadOnly_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("not rules at all") << "garbage";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a FIFO") << "fifo";
}

// Rules that cannot be read are shown as far as they were read and nothing more: no rule can be
// added, edited or deleted, so nothing half-read is ever written over the file. A reload that
// succeeds (the page shown again) makes them editable again.
void TestMainWindow::unreadableRulesKeepThePageReadOnly() {
    QFETCH(QString, kind);
    Program program;
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True")}));
    // The host path is needed for mkfifo here and for removing whatever is there later.
    const std::string host = program.sandbox.hostPath(kRulesFile);
    if (kind == "garbage")
        program.sandbox.file(kRulesFile, "not a tree stream at all");
    else if (kind == "folder")
        program.sandbox.folder(kRulesFile);
    else
        QCOMPARE(::mkfifo(host.c_str(), 0644), 0);
    // Opening the page is what reads the file, and the test goes on only when that read returns.
    OptionsPanel* panel = program.openProtectionRules();
    QCOMPARE(panel->currentPage(), OptionsPanel::kProtectionPage);
    // The failed read is reported once, when the page loads.
    QCOMPARE(program.errors.size(), 1);
    QVERIFY(program.errors.front().startsWith(QStringLiteral("无法读取防止误删规则")));

    ProtectionRuleModel* model = panel->protectionModel();
    // Both new-rule and delete buttons are hidden, and the model reports itself not editable.
    QVERIFY(!model->editable());
    QVERIFY(program.control<TepMorphButton>("ButtonNewVidera")->isHidden());
    QVERIFY(program.control<TepMorphButton>("buttonDelVidera")->isHidden());
    const int rows = model->rowCount();
    // Even a direct call to the new-rule handler adds no row while the model is read-only.
    panel->ButtonNewVideraClick();
    QCOMPARE(model->rowCount(), rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < ProtectionRuleModel::kColumnCount; ++column)
            QVERIFY(!(model->flags(model->index(row, column)) & Qt::ItemIsEditable));
    }
    // The refused add reports nothing more.
    QCOMPARE(program.errors.size(), 1);

    // Removes the file, folder or FIFO alike, then writes one valid rule.
    std::filesystem::remove_all(host);
    QVERIFY(program.saveProtectionRules({MakeProtectionRule("*.doc", "C:\\Work\\")}));
    // Showing the page again reloads the rules, and a good reload makes them editable without
    // adding an error.
    panel->OptrionNextClick();
    panel->OptrionBackClick();
    QVERIFY(model->editable());
    QVERIFY(!program.control<TepMorphButton>("ButtonNewVidera")->isHidden());
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(program.errors.size(), 1);
}

void TestMainWindow::protectionFoldersAreShownAndTypedInTheHostForm() {
    Program program;
    // Wraps the sandbox's platform and is set as the override before openProtectionRules first
    // builds the state.
    HostPathPlatform host(program.sandbox.platform());
    program.platformOverride = &host;
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True")}));
    QVERIFY(program.saveProtectionRules({MakeProtectionRule("*.doc", "C:\\Work\\")}));
    OptionsPanel* panel = program.openProtectionRules();
    ProtectionRuleModel* model = panel->protectionModel();
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("/Work/"));
    QCOMPARE(model->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("/Work/"));
    QCOMPARE(model->index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("/Work/"));

    QTreeView* tree = panel->optionsTree();
    tree->edit(model->index(0, 1));
    auto* combo = tree->viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    // The folder editor's first entry is the host root, with two leading spaces.
    QCOMPARE(combo->itemText(0), QStringLiteral("  /"));
    // The typed " /tmp/cache " is trimmed and saved in Windows form with a trailing backslash,
    // then shown again as /tmp/cache/.
    QVERIFY(model->setData(model->index(0, 1), QStringLiteral(" /tmp/cache ")));
    ProtectionRuleList saved;
    QVERIFY(saved.load(program.sandbox.platform()).ok());
    QCOMPARE(saved.rules().front().location, std::string("C:\\tmp\\cache\\"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("/tmp/cache/"));

    panel->OptrionNextClick();
    QCOMPARE(panel->currentPage(), OptionsPanel::kEnvironmentPage);
    // Environment folders follow the same host form, so no path may begin with the drive letter.
    for (int row = 0; row < panel->environmentModel()->rowCount(); ++row)
        QVERIFY(!panel->environmentModel()->index(row, 1).data().toString().startsWith("C:"));
}

void TestMainWindow::panelCoversTheCatalogueButtons() {
    Program program;
    MainWindow& form = program.start();
    form.show();
    auto* optionsButton = program.control<TepMorphButton>("OptrionButton");
    auto* newScheme = program.control<TepMorphButton>("NewKqsFileButton");
    QVERIFY(optionsButton->isVisible());
    QVERIFY(newScheme->isVisible());

    form.OptrionButtonClick();
    QVERIFY(form.optionsPanel()->isVisible());
    // The open panel hides the options and new-scheme buttons; the deletion page's picture shows
    // only while the panel is open.
    QVERIFY(!optionsButton->isVisible());
    QVERIFY(!newScheme->isVisible());
    QVERIFY(program.control<QLabel>("DelFangShiimage")->isVisible());

    form.optionsPanel()->CloseOptrionPanelButton1Click();
    QVERIFY(!form.optionsPanel()->isVisible());
    QVERIFY(optionsButton->isVisible());
    QVERIFY(newScheme->isVisible());
    QVERIFY(!program.control<QLabel>("DelFangShiimage")->isVisible());
}

void TestMainWindow::environmentPageShowsResolvedFolders() {
    Program program;
    // Windows and system folders are set directly. Temp exists and is named in the Environment
    // key, and the History shell folder ends with a backslash.
    program.sandbox.windowsDirectory("C:\\Windows");
    program.sandbox.systemDirectory("C:\\Windows\\System32");
    program.sandbox.folder("C:\\Temp");
    program.sandbox.registry("Environment", "Temp", "C:\\Temp");
    program.sandbox.registry(
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "History",
        "C:\\History\\");
    program.start();
    program.form->OptrionButtonClick();
    OptionsPanel* panel = program.form->optionsPanel();
    // Protection then Next reaches the environment page, which builds its model when shown.
    panel->setCurrentPage(OptionsPanel::kProtectionPage);
    panel->OptrionNextClick();
    QCOMPARE(panel->currentPage(), OptionsPanel::kEnvironmentPage);
    QStandardItemModel* model = panel->environmentModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("Windows 文件夹"), QStringLiteral("C:\\Windows")},
        {QStringLiteral("Windows 系统文件夹"), QStringLiteral("C:\\Windows\\System32")},
        {QStringLiteral("Windows 临时文件夹"), QStringLiteral("C:\\Temp")},
        {QStringLiteral("Internet 临时文件夹"), QStringLiteral("|Error|")},
        {QStringLiteral("历史文件夹"), QStringLiteral("C:\\History")},
        {QStringLiteral("Cookies文件夹"), QStringLiteral("|Error|")},
    };
    QCOMPARE(model->rowCount(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        QCOMPARE(model->index(row, 0).data().toString(), expected[row].first);
        QCOMPARE(model->index(row, 1).data().toString(), expected[row].second);
    }
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("文件夹"));
    QCOMPARE(panel->readme()->toPlainText(),
             QStringLiteral("允许用户在\"删除规则\"中使用环境目录变量来设定搜索范围。"));

    // The page is read-only: a click selects nothing.
    program.form->show();
    QTreeView* tree = panel->optionsTree();
    // A left click in the middle of row 1's name cell must leave the selection empty.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(model->index(1, 0)).center());
    QVERIFY(tree->selectionModel()->selectedIndexes().isEmpty());
    QVERIFY(!(model->flags(model->index(1, 0)) & Qt::ItemIsEditable));

    // The six rows fit without a scroll bar over any of them; each path reads whole as a hint.
    QVERIFY(!tree->horizontalScrollBar()->isVisible());
    QVERIFY(!tree->verticalScrollBar()->isVisible());
    for (int row = 0; row < model->rowCount(); ++row) {
        // Each path cell ends above the viewport's bottom, and its tooltip repeats the full path.
        QVERIFY(tree->visualRect(model->index(row, 1)).bottom() < tree->viewport()->height());
        QCOMPARE(model->index(row, 1).data(Qt::ToolTipRole).toString(),
                 model->index(row, 1).data().toString());
    }
}

void TestMainWindow::closeSavesChangedSettings() {
    Program program;
    program.sandbox.file(kSettingsFile,
                         SettingsFileText({"", "", "", "", "", QStringLiteral("第六行"), "x"}));
    MainWindow& form = program.start();
    QSignalSpy closing(&form, &MainWindow::closing);
    form.OptrionButtonClick();
    program.control<QRadioButton>("RedioDeltoRecy")->click();
    program.control<QCheckBox>("CheckFirstRunCanuseThread")->click();

    form.close();
    QCOMPARE(closing.count(), 1);
    const std::string saved = program.settingsFile();
    // The boot stamp is the same through one uptime give or take a second: the one written at
    // the close may differ by one from the one taken here.
    const std::int64_t now = BootStampSeconds(program.sandbox.platform());
    std::string expected;
    // Tries now-1, now and now+1, stopping at the first text equal to the file; for now = 5000
    // that is 4999, 5000, 5001. When none matches, expected holds the now+1 text and QCOMPARE
    // shows the difference.
    for (std::int64_t stamp = now - 1; stamp <= now + 1 && expected != saved; ++stamp) {
        expected = SettingsFileText({QString(), kRecycleLine, kEmptyOff, QString(),
                                     QStringLiteral("允许使用单独的线程遍历硬盘 = %1").arg(stamp),
                                     QStringLiteral("第六行"), QStringLiteral("x")});
    }
    QCOMPARE(saved, expected);
    QVERIFY(program.errors.isEmpty());
}

void TestMainWindow::unreadableSettingsShowErrors() {
    Program program;
    program.sandbox.folder("C:\\Tidora\\kqs.ini");  // in the way of the file itself
    MainWindow& form = program.start();
    // A folder where kqs.ini should be gives one error naming the file, and the settings list
    // still has its five lines.
    QCOMPARE(program.errors.size(), 1);
    QVERIFY(program.errors.front().contains(QStringLiteral("kqs.ini")));
    QCOMPARE(program.settings().count(), std::size_t{5});
    QCOMPARE(program.options().deletionMethod(), DeletionMethod::None);

    // The close reports that nothing was saved, and the folder is left as it is.
    form.close();
    // The close adds a second error instead of replacing the folder.
    QCOMPARE(program.errors.size(), 2);
    QVERIFY(QFileInfo(QString::fromStdString(program.sandbox.hostPath(kSettingsFile))).isDir());
}

void TestMainWindow::openSchemeHandsOverToSchemeWindow() {
    Program program;
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True")}));
    {
        // Builds the scheme with the storage code itself: one top-level item, bound to a.kqs and
        // saved there.
        SchemeTree scheme;
        const NodeId item = scheme.tree().addChild(kNoNode);
        scheme.record(item).nodeName = "Junk";
        QVERIFY(scheme.OpenScheme(program.sandbox.platform(), "C:\\Tidora\\a.kqs").status.ok());
        QVERIFY(scheme.SaveScheme(program.sandbox.platform()).ok());
        ProtectionRuleList rules;
        rules.addRule(MakeProtectionRule("*.doc", Sandbox::Cp936("本地硬盘")));
        QVERIFY(rules.SaveProtectionRules(program.sandbox.platform()).ok());
    }
    MainWindow& form = program.start();
    form.show();
    // The spy is made after start(), so it counts only the openings below.
    QSignalSpy opened(&form, &MainWindow::schemeOpened);

    form.OpenScheme("C:\\Tidora\\a.kqs", QStringLiteral("a"));

    QCOMPARE(opened.count(), 1);
    // The signal's second argument is the scheme window's title, with the scheme name appended.
    QCOMPARE(opened.at(0).at(1).toString(), QStringLiteral("Tidora测试版 a"));
    QVERIFY(form.isHidden());
    // Opening loads the scheme and the protection rules into the shared state before the main
    // window hides.
    QCOMPARE(program.scheme().currentSchemePath(), std::string("C:\\Tidora\\a.kqs"));
    QCOMPARE(program.scheme().tree().childCount(kNoNode), std::size_t{1});
    QCOMPARE(program.protection().rules().size(), std::size_t{1});
    QCOMPARE(form.optionsPanel()->currentPage(), OptionsPanel::kProtectionPage);

    // Back from the scheme window: the window shows itself again and lists the schemes anew,
    // with one added meanwhile.
    program.sandbox.file("C:\\Tidora\\b.kqs");
    // Coming back lists the folder anew, so b.kqs, added while away, appears.
    form.ReturnFromSchemeWindow();
    QVERIFY(form.isVisible());
    std::vector<std::string> names = form.catalogue()->columns().names();
    // Sorted because the listing follows directory order.
    std::sort(names.begin(), names.end());
    QCOMPARE(names, (std::vector<std::string>{"a", "b"}));

    // A scheme removed meanwhile opens nothing.
    form.OpenScheme("C:\\Tidora\\gone.kqs", QStringLiteral("gone"));
    // A missing file emits no signal and leaves the main window shown.
    QCOMPARE(opened.count(), 1);
    QVERIFY(form.isVisible());
}

void TestMainWindow::damagedSchemeShowsItsError() {
    Program program;
    program.sandbox.file("C:\\Tidora\\bad.kqs", "not a tree stream at all");
    MainWindow& form = program.start();
    form.show();
    QSignalSpy opened(&form, &MainWindow::schemeOpened);

    form.OpenScheme("C:\\Tidora\\bad.kqs", QStringLiteral("bad"));

    // A damaged scheme emits nothing, gives one non-empty error and keeps the main window.
    QCOMPARE(opened.count(), 0);
    QCOMPARE(program.errors.size(), 1);
    QVERIFY(!program.errors.front().isEmpty());
    QVERIFY(form.isVisible());
}

// Rules that cannot be read are reported when the scheme opens and remembered, so the scheme
// window refuses to search; rules that load again clear that.
void TestMainWindow::unreadableRulesStopTheSearch() {
    Program program;
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True")}));
    {
        SchemeTree scheme;
        QVERIFY(scheme.OpenScheme(program.sandbox.platform(), "C:\\Tidora\\a.kqs").status.ok());
        QVERIFY(scheme.SaveScheme(program.sandbox.platform()).ok());
    }
    // Garbage where the rules file goes, written after the scheme was saved.
    program.sandbox.file(kRulesFile, "not a tree stream at all");
    MainWindow& form = program.start();
    form.show();
    QSignalSpy opened(&form, &MainWindow::schemeOpened);

    form.OpenScheme("C:\\Tidora\\a.kqs", QStringLiteral("a"));
    QCOMPARE(program.errors.size(), 1);
    QVERIFY(program.errors.front().startsWith(QStringLiteral("无法读取防止误删规则")));
    // The failed read is kept in the state as well as reported.
    QVERIFY(program.state().protectionLoadError.has_value());

    // Writing an empty rule list makes the next opening load cleanly, clearing the kept error and
    // adding no message.
    QVERIFY(program.saveProtectionRules({}));
    form.OpenScheme("C:\\Tidora\\a.kqs", QStringLiteral("a"));
    QCOMPARE(program.errors.size(), 1);
    QVERIFY(!program.state().protectionLoadError.has_value());
}

// A tool window has no taskbar entry: the main window is a window of its own, fixed in size,
// with the program's icon when the icon is compiled in.
void TestMainWindow::ownsATaskbarEntryWithAFixedFrame() {
    Program program;
    MainWindow& form = program.start();
    // A plain window without a maximise button, with its minimum and maximum both at 750 by 450.
    QCOMPARE(form.windowType(), Qt::Window);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.minimumSize(), QSize(750, 450));
    QCOMPARE(form.maximumSize(), QSize(750, 450));
    // The icon is checked only when its picture is among the compiled-in resources.
    if (!QFile::exists(PicturePath(QStringLiteral("tidora-32.png"))))
        QSKIP("the application icon is not compiled in yet");
    QVERIFY(!form.windowIcon().isNull());
}

void TestMainWindow::transientMessageGoesAway() {
    Program program;
    MainWindow& form = program.start();
    form.show();
    // The rename warning in its 160 x 28 place: both of its lines stay readable.
    const QString warning = QStringLiteral("文件名不能包含下列字符之一:\n\\ / : * ? \" < > |");
    // The width comes first, then the position, then the height: the box lands at (100, 200) and
    // is at least 160 by 28.
    form.ShowTransientMessage(warning, 160, 100, 200, 28);
    auto* box = form.findChild<QLabel*>(QStringLiteral("TransientMessage"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->pos(), QPoint(100, 200));
    QVERIFY(box->width() >= 160 && box->height() >= 28);
    const QFontMetrics metrics(box->font());
    // Each line must fit the box's content width, and two line spacings its content height.
    for (const QString& line : warning.split('\n'))
        QVERIFY2(metrics.horizontalAdvance(line) <= box->contentsRect().width(), qPrintable(line));
    QVERIFY(2 * metrics.lineSpacing() <= box->contentsRect().height());
    // The box deletes itself; the wait allows its display time plus two seconds.
    QSignalSpy gone(box, &QObject::destroyed);
    QVERIFY(gone.wait(kTransientMessageMilliseconds + 2000));
    QVERIFY(!form.findChild<QLabel*>(QStringLiteral("TransientMessage")));
}

void TestMainWindow::walkProgressShowsTheBar() {
    Program program;
    MainWindow& form = program.start();
    TepStatusProgressPanel* bar = form.progressBar();
    QVERIFY(bar->isHidden());
    // Hidden, the bar is a one-pixel strip along the bottom row of the 750 by 450 window.
    QCOMPARE(bar->geometry(), QRect(0, 449, 750, 1));
    // Progress 3 of 10 with true shows the bar, and false at 10 of 10 hides it again.
    form.ShowWalkProgress(3, 10, true);
    QVERIFY(!bar->isHidden());
    QCOMPARE(bar->maxValue(), 10);
    QCOMPARE(bar->progress(), 3);
    form.ShowWalkProgress(10, 10, false);
    QVERIFY(bar->isHidden());
}

void TestMainWindow::renders() {
    Program program;
    // Protection active, direct deletion and the empty flag on, so every page has something to
    // show.
    program.sandbox.file(kSettingsFile, SettingsFileText({QStringLiteral("激活误删机制 = True"),
                                                          kDirectLine, kEmptyOn}));
    {
        ProtectionRuleList rules;
        rules.addRule(MakeProtectionRule("*.doc", Sandbox::Cp936("本地硬盘")));
        rules.addRule(MakeProtectionRule("*.xls", "C:\\Work\\"));
        QVERIFY(rules.SaveProtectionRules(program.sandbox.platform()).ok());
    }
    // Two empty scheme files give the catalogue names to list.
    program.sandbox.file("C:\\Tidora\\临时文件.kqs");
    program.sandbox.file("C:\\Tidora\\浏览器缓存.kqs");
    MainWindow& form = program.start();
    form.show();
    SaveRenderTo(form, QStringLiteral("main-window.png"));
    form.OptrionButtonClick();
    OptionsPanel* panel = form.optionsPanel();
    const QStringList names = {
        QStringLiteral("options-deletion.png"), QStringLiteral("options-protection.png"),
        QStringLiteral("options-environment.png"), QStringLiteral("options-other.png")};
    // Saves each page before moving on: from the deletion page, four Next steps cover all four
    // pages.
    for (const QString& name : names) {
        SaveRenderTo(form, name);
        panel->OptrionNextClick();
    }
}

// Creates the application the widgets need and runs every slot in declaration order.
QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
