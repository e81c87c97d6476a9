/*
 * Builds the main window: two picture bands, the scheme catalogue, an options button with its
 * panel, and a one-pixel progress line along the bottom edge. The constructor loads the settings
 * into the shared ProgramState before the options panel is created, then wires the catalogue's and
 * the panel's signals back to this window. Opening a scheme reads it and the protection rules
 * through ProgramState, emits schemeOpened and hides the window. ReturnFromSchemeWindow shows it
 * again, and every show lists the schemes anew. Closing runs once: it emits closing, saves the
 * options, then emits closed.
 */
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "StCtrls.h"
#include "app/OptionsPanel.h"
#include "catalogue/SchemeCatalogue.h"
#include "epMorph.h"
#include "protection/ProtectionStore.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "schemeview/ProgramState.h"
#include "schemeview/TransientMessage.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsList.h"
#include "storage/SchemeTree.h"

namespace tidora {

namespace {

// A window of its own with a caption, minimise and close, so that it has a taskbar entry and
// its icon; the fixed size keeps its frame small and unresizable.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;

// Shared band geometry. The options button sits 3 px under the upper band, at 65 + 37 + 3 = 105.
constexpr int kBandLeft = 45;
constexpr int kUpperBandTop = 65;
constexpr int kBandHeight = 37;
constexpr int kLowerBandTop = 300;

// The label is placed at (45, top) and sized 660×37. Its object name doubles as the picture name:
// name plus ".jpg", chosen for the parent's pixel ratio.
QLabel* MakeBand(QWidget* parent, const QString& name, int top) {
    auto* band = new QLabel(parent);
    band->setObjectName(name);
    band->setPixmap(
        QPixmap(PicturePath(name + QStringLiteral(".jpg"), parent->devicePixelRatioF())));
    band->setGeometry(kBandLeft, top, 660, kBandHeight);
    return band;
}

}  // namespace

MainWindow::MainWindow(ProgramState& state, QWidget* parent)
    : QWidget(parent, kWindowFlags), m_state(state) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Tidora 测试版第三版 ZKV"));
    setWindowIcon(AppIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    // Without auto fill, the black Window colour would not be painted behind the children.
    setAutoFillBackground(true);

    m_BackUPImage = MakeBand(this, QStringLiteral("BackUPImage"), kUpperBandTop);
    m_BackDownImage = MakeBand(this, QStringLiteral("BackDownImage"), kLowerBandTop);

    // The settings come first: the options panel mirrors the model as it is created.
    if (Status loaded = m_state.settings.load(m_state.platform); !loaded) {
        // A failed load only shows its error. Construction goes on, and the loaded lines are still
        // applied below.
        showError(QStringLiteral("无法读取设置文件。\n") + ToQString(loaded.error));
    }
    m_state.options.applyLoadedLines();

    // The catalogue is a child of this window. Its openScheme and transientMessage signals come
    // back to OpenScheme and ShowTransientMessage.
    m_catalogue = new SchemeCatalogue(m_state.platform, this);
    connect(m_catalogue, &SchemeCatalogue::openScheme, this, &MainWindow::OpenScheme);
    connect(m_catalogue, &SchemeCatalogue::transientMessage, this,
            &MainWindow::ShowTransientMessage);

    m_OptrionButton = new TepMorphButton(this);
    m_OptrionButton->setObjectName(QStringLiteral("OptrionButton"));
    const QString optionsGlyphs = QStringLiteral("OptrionButton");
    const qreal ratio = devicePixelRatioF();
    m_OptrionButton->setUpGlyph(QImage(MorphGlyphPath(optionsGlyphs, "up", ratio)));
    m_OptrionButton->setActiveGlyph(QImage(MorphGlyphPath(optionsGlyphs, "active", ratio)));
    m_OptrionButton->setDownGlyph(QImage(MorphGlyphPath(optionsGlyphs, "down", ratio)));
    m_OptrionButton->setGlyphsTransparent(true);
    m_OptrionButton->setInterval(50);
    m_OptrionButton->setAccessibleName(QStringLiteral("选项"));
    m_OptrionButton->setToolTip(m_OptrionButton->accessibleName());
    // The button is 60×24 at x 45, y 105, just under the upper band.
    m_OptrionButton->setGeometry(kBandLeft, kUpperBandTop + kBandHeight + 3, 60, 24);
    connect(m_OptrionButton, &TepMorphButton::clicked, this, &MainWindow::OptrionButtonClick);

    // The panel works on the same platform, settings and options as the state. Its closed signal
    // undoes what OptrionButtonClick did.
    m_optionsPanel = new OptionsPanel(m_state.platform, m_state.settings, m_state.options, this);
    connect(m_optionsPanel, &OptionsPanel::closed, this, &MainWindow::OptionsPanelClosed);
    connect(m_optionsPanel, &OptionsPanel::errorMessage, this, &MainWindow::showError);

    m_ProgressBar1 = new TepStatusProgressPanel(this);
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_ProgressBar1->setBarColor(Qt::red);
    m_ProgressBar1->setColor(Qt::black);
    m_ProgressBar1->setPanelColor(Qt::black);
    m_ProgressBar1->setShowProgressInfo(false);
    m_ProgressBar1->setFrameKind(TepStatusProgressPanel::fkNone);
    // The line is 1 px high on the window's last row, y = 450 − 1 = 449, across all 750 px. It
    // stays hidden until ShowWalkProgress makes it visible.
    m_ProgressBar1->setGeometry(0, kHeight - 1, kWidth, 1);
    m_ProgressBar1->hide();

    // The keys the grid and the buttons leave arrive at the window; Tab never stops on the window
    // itself, which shows no focus.
    setFocusPolicy(Qt::ClickFocus);
    m_catalogue->grid()->setFocus();  // and the keyboard starts there, not on a button
    setFixedSize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        // This centres the window on the available area. For an area of 1920×1040 at the origin,
        // the centre is (959, 519), so the window moves to (584, 294). With no primary screen, it
        // stays where Qt places it.
        move(desktop.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

MainWindow::~MainWindow() = default;

// The base class handles the event first; the schemes are then listed again on every show,
// including the return from the scheme window.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormActivate();
}

// Without a mouse: the arrow keys move the catalogue's highlight, Enter opens the scheme under
// it, Escape closes the options panel.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Left and Up step the highlight by −1, Right and Down by +1. Handled keys are accepted, and
    // Escape is accepted even when no panel is open.
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            m_catalogue->moveHighlight(-1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            m_catalogue->moveHighlight(1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_catalogue->openHighlighted();
            break;
        case Qt::Key_Escape:
            if (m_optionsPanel->isVisible()) {
                m_optionsPanel->CloseOptrionPanelButton1Click();
            }
            break;
        default:
            // Unhandled keys go to the base class and return before the accept, so they can travel
            // on to the parent.
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void MainWindow::FormActivate() {
    m_catalogue->ListSchemes();
}

void MainWindow::OptrionButtonClick() {
    // The catalogue is marked covered and the button hidden while the panel is open.
    // OptionsPanelClosed reverses both and moves the focus to the button.
    m_catalogue->setCoveredByOptions(true);
    m_OptrionButton->hide();
    m_optionsPanel->open();
}

void MainWindow::OptionsPanelClosed() {
    m_catalogue->setCoveredByOptions(false);
    m_OptrionButton->show();
    m_OptrionButton->setFocus(Qt::OtherFocusReason);  // back where the panel was opened
}

void MainWindow::OpenScheme(const std::string& path, const QString& name) {
    const SchemeOpenOutcome outcome = m_state.scheme.OpenScheme(m_state.platform, path);
    // A failed read shows its message and stops. A success that opened nothing returns quietly,
    // without switching windows.
    if (!outcome.status) {
        showError(QStringLiteral("无法打开清理方案。\n") +
                  ToQString(outcome.status.error->message));
        return;
    }
    if (!outcome.opened) {
        return;  // the file went away meanwhile
    }
    const TreeStreamStatus rules =
        m_state.protection.LoadProtectionRules(m_state.platform, m_state.settings);
    if (m_state.options.protectionActive()) {
        // Loading the rules leaves the options panel on their page.
        m_optionsPanel->setCurrentPage(OptionsPanel::kProtectionPage);
    }
    // Without its rules a search would not know what to leave alone: the scheme window tries
    // them again before each search and neither searches nor cleans until they load.
    m_state.protectionLoadError.reset();
    // The stored error is cleared first, so an earlier failure never outlives a successful load. A
    // failed load stores its message and still hands the scheme over.
    if (!rules) {
        m_state.protectionLoadError = rules.error->message;
        showError(QStringLiteral("无法读取防止误删规则，在能读取之前不会搜索或清理。\n") +
                  ToQString(rules.error->message));
    }
    // The caption is a fixed prefix plus the scheme's name. The frame geometry lets the scheme
    // window take the same place, and then this window hides.
    emit schemeOpened(frameGeometry(), QStringLiteral("Tidora测试版 ") + name);
    hide();
}

void MainWindow::ReturnFromSchemeWindow() {
    // show() runs showEvent and so relists the schemes; activateWindow brings the window to the
    // front.
    show();
    activateWindow();
}

void MainWindow::ShowWalkProgress(int position, int maximum, bool visible) {
    m_ProgressBar1->setMaxValue(maximum);
    m_ProgressBar1->setProgress(position);
    m_ProgressBar1->setVisible(visible);
}

void MainWindow::ShowTransientMessage(const QString& text, int width, int left, int top,
                                      int height) {
    // Width comes before left in the arguments; they are rearranged here into QRect(left, top,
    // width, height).
    tidora::ShowTransientMessage(this, text, QRect(left, top, width, height));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // m_closed makes the close sequence run once; a second close event is simply accepted. closing
    // is emitted before the save so that its listeners finish first.
    if (m_closed) {
        event->accept();
        return;
    }
    m_closed = true;
    emit closing();
    if (Status saved = m_state.options.saveAtClose(m_state.platform); !saved) {
        // A failed save shows its error, but the close still goes ahead and closed is emitted.
        showError(QStringLiteral("无法保存设置。\n") + ToQString(saved.error));
    }
    event->accept();
    emit closed();
}

void MainWindow::showError(const QString& message) {
    // An errorBox set in the state replaces the message box. The box takes this window as parent
    // only while it is visible; otherwise it has none.
    if (m_state.errorBox) {
        m_state.errorBox(message);
    } else {
        QMessageBox::critical(isVisible() ? this : nullptr, windowTitle(), message);
    }
}

}  // namespace tidora
