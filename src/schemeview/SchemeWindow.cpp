#include "SchemeWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QMovie>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <cctype>
#include <thread>

#include "DarkLook.h"
#include "ProgramState.h"
#include "ResultsModel.h"
#include "ResultsView.h"
#include "TransientMessage.h"
#include "cleanup/CleanupEngine.h"
#include "cleanup/CleanupLog.h"
#include "platform/Platform.h"
#include "protection/ProtectionStore.h"
#include "protection/RuleCommands.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "schemetree/SchemeTreeView.h"
#include "search/FirstRunWalk.h"
#include "search/SearchEngine.h"
#include "search/SearchResults.h"
#include "search/SearchTexts.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsList.h"
#include "storage/SchemeTree.h"
#include "text/Encoding.h"
#include "text/Text.h"
#include "widgets/StCtrls.h"
#include "widgets/epMorph.h"

namespace tidora {

namespace {

// The texts the log's lines are recognised by.
const QString kDoneMarker = QStringLiteral("已完成");
const QString kSearchingMarker = QStringLiteral("正在搜索");

// The window's design size; the main window's size replaces it when the window is shown.
constexpr int kDesignWidth = 692;
constexpr int kDesignHeight = 459;
constexpr int kBandWidth = 660;
constexpr int kBandHeight = 37;
constexpr int kLogLineHeight = 25;
constexpr int kLogDesignWidth = 600;
// The catalogue grid of the main window, whose width the log list and Tree1 follow.
constexpr int kGridWidth = 520;
constexpr int kBackButtonLeft = 11;
constexpr int kBackButtonTop = 11;

QFont SongTi(int pixelSize) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixelSize);
    return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

TepMorphButton* MakeButton(QWidget* parent, const char* name, int width, int height,
                           quint32 interval) {
    auto* button = new TepMorphButton(parent);
    const QString base = QString::fromLatin1(name);
    button->setObjectName(base);
    const qreal ratio = parent->devicePixelRatioF();
    button->setUpGlyph(QImage(MorphGlyphPath(base, "up", ratio)));
    button->setActiveGlyph(QImage(MorphGlyphPath(base, "active", ratio)));
    button->setDownGlyph(QImage(MorphGlyphPath(base, "down", ratio)));
    button->setInterval(interval);
    button->resize(width, height);
    return button;
}

QLabel* MakePicture(QWidget* parent, const char* name, const QString& file, QSize size) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(QPixmap(PicturePath(file, parent->devicePixelRatioF())));
    label->resize(size);
    return label;
}

QLabel* MakeAnimation(QWidget* parent, const char* name, const QString& file, QSize size) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    auto* movie = new QMovie(PicturePath(file, parent->devicePixelRatioF()), QByteArray(), label);
    label->setMovie(movie);
    label->resize(size);
    return label;
}

// ListBox1's lines: the text 20 pixels in, after a check mark for a finished drive, nothing for
// the drive being searched (the busy pointer stands there), and a bullet for everything else.
class LogLineDelegate : public QStyledItemDelegate {
public:
    explicit LogLineDelegate(QObject* parent)
        : QStyledItemDelegate(parent),
          m_ok(PicturePath(QStringLiteral("OkImage.png"), qApp->devicePixelRatio())),
          m_bullet(PicturePath(QStringLiteral("ListBoxLists.png"), qApp->devicePixelRatio())) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect rect = option.rect;
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->save();
        painter->fillRect(rect, option.palette.color(QPalette::Base));
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        const QFontMetrics metrics(option.font);
        // A line too long for the list ends in "…"; its item carries the whole line as hint.
        const QString shown = metrics.elidedText(text, Qt::ElideMiddle, rect.width() - 22);
        painter->drawText(QPoint(rect.left() + 20, rect.top() + 5 + metrics.ascent()), shown);
        if (text.contains(kDoneMarker, Qt::CaseInsensitive)) {
            painter->drawPixmap(rect.left(), rect.top() + 2, m_ok);
        } else if (!text.contains(kSearchingMarker, Qt::CaseInsensitive)) {
            painter->drawPixmap(rect.left() + 3, rect.top() + 6, m_bullet);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kLogLineHeight};
    }

private:
    QPixmap m_ok;
    QPixmap m_bullet;
};

bool Shown(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window);
}

}  // namespace

// The search's reports, shown in the log list; every listed folder lets the window breathe.
class SchemeWindow::SearchLog final : public SearchSink {
public:
    explicit SearchLog(SchemeWindow& form) : m_form(form) {}

    void drivePrepared(char, const std::string& line) override {
        m_form.appendLogLine(m_form.displayLogLine(line));
    }
    void driveStarted(std::size_t index, char, const std::string& line) override {
        replace(index, line);
        m_form.placePointer(static_cast<int>(index));
        QCoreApplication::processEvents();
    }
    void driveDone(std::size_t index, char, const std::string& line) override {
        replace(index, line);
    }
    void folderDone() override { QCoreApplication::processEvents(); }

private:
    void replace(std::size_t index, const std::string& line) {
        if (QListWidgetItem* item = m_form.ListBox1->item(static_cast<int>(index))) {
            item->setText(m_form.displayLogLine(line));
            item->setToolTip(item->text());
        }
    }

    SchemeWindow& m_form;
};

// The cleanup's reports: the window's cleaning state, the log lines and the progress panel.
class SchemeWindow::CleanupLogView final : public CleanupSink {
public:
    // `emptyRecycleBin`: the bin is emptied after the last row, off this thread.
    explicit CleanupLogView(SchemeWindow& form, bool emptyRecycleBin = false)
        : m_form(form), m_emptyRecycleBin(emptyRecycleBin) {}

    void cleanupStarted() override {
        SchemeWindow& f = m_form;
        f.setCaption(ToQString(CleanupText::Caption));
        f.Image3->show();
        f.BackupCaption->move(f.Image3->x() + f.Image3->width() + 6,
                              f.Image3->y() + (f.Image3->height() - f.BackupCaption->height()) / 2);
        f.StopButton->show();
        for (QWidget* widget :
             {static_cast<QWidget*>(f.FindTree), static_cast<QWidget*>(f.SeleAll),
              static_cast<QWidget*>(f.fsel), static_cast<QWidget*>(f.BackButton),
              static_cast<QWidget*>(f.FindOverHintEdit),
              static_cast<QWidget*>(f.ShowOrHintVideraNode), static_cast<QWidget*>(f.DelButton),
              static_cast<QWidget*>(f.Del2RecyButton)})
            widget->hide();
        f.ProgressBar1->show();
        f.setLogShown(true);
        // The trees are gone: the stop button, the one control left, takes the keys.
        f.StopButton->setFocus(Qt::OtherFocusReason);
    }
    void clearLog() override { m_form.ListBox1->clear(); }
    void addLogLine(std::string_view line) override {
        m_form.appendLogLine(m_form.displayLogLine(line));
        m_form.placeProgressBar();
    }
    void setProgressMaximum(std::int64_t maximum) override {
        m_form.ProgressBar1->setMaxValue(static_cast<qint32>(maximum));
    }
    void setProgressPosition(std::int64_t position) override {
        m_form.ProgressBar1->setProgress(static_cast<qint32>(position));
    }
    void rowDone() override { QCoreApplication::processEvents(); }
    void cleanupFinished() override {
        const bool stopHadFocus = m_form.StopButton->hasFocus();
        m_form.StopButton->hide();
        if (m_emptyRecycleBin)
            m_form.EmptyRecycleBinAside(*this);
        m_form.BackButton->show();
        if (stopHadFocus)
            m_form.BackButton->setFocus(Qt::OtherFocusReason);
    }

private:
    SchemeWindow& m_form;
    bool m_emptyRecycleBin;
};

SchemeWindow::SchemeWindow(ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state),
      m_results(std::make_unique<SearchResults>()) {
    InitPictures();
    setObjectName(QStringLiteral("SchemeWindow"));
    resize(kDesignWidth, kDesignHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setFocusPolicy(Qt::ClickFocus);  // the keys the controls leave arrive here; Tab skips it
    setWindowIcon(AppIcon());
    createControls();
    LayOut();
}

SchemeWindow::~SchemeWindow() {
    terminateWalk();
    // The base class hides the children when it goes, after the results have gone: the
    // results tree must not lay itself out over them then.
    delete FindTree;
    delete m_findModel;
}

void SchemeWindow::createControls() {
    BackUPImage = MakePicture(this, "BackUPImage", QStringLiteral("BackUPImage.jpg"),
                              {kBandWidth, kBandHeight});
    BackDownImage = MakePicture(this, "BackDownImage", QStringLiteral("BackDownImage.jpg"),
                                {kBandWidth, kBandHeight});

    Tree1 = new SchemeTreeView(m_state.scheme, m_state.platform, this);
    Tree1->setObjectName(QStringLiteral("Tree1"));
    connect(Tree1, &SchemeTreeView::checksChanged, this, [this] {
        // Results never outlive the selection they came from.
        emptyFindTree();
    });
    connect(Tree1, &SchemeTreeView::itemsChanged, this, &SchemeWindow::UpdateSchemeButtons);
    connect(Tree1, &SchemeTreeView::saveFailed, this, [this](const QString& message) {
        showError(QStringLiteral("无法保存清理方案。\n") + message);
    });
    Tree1->installEventFilter(this);
    ApplyDarkScrollBars(*Tree1);

    FindTree = new ResultsView(this);
    FindTree->setObjectName(QStringLiteral("FindTree"));
    m_findModel = new ResultsModel(
        *m_results, m_state.platform, [this] { return m_state.options.systemIcons(); }, this);
    FindTree->setResultsModel(m_findModel);
    FindTree->setFont(SongTi(13));
    FindTree->setFrameShape(QFrame::NoFrame);
    {
        // Black rows with light text; the lighter window colour gives the check boxes an
        // outline on the black background.
        QPalette treePalette = FindTree->palette();
        treePalette.setColor(QPalette::Base, Qt::black);
        treePalette.setColor(QPalette::AlternateBase, Qt::black);
        treePalette.setColor(QPalette::Text, QColor(240, 240, 240));
        treePalette.setColor(QPalette::Window, QColor(160, 160, 160));
        treePalette.setColor(QPalette::WindowText, QColor(240, 240, 240));
        treePalette.setColor(QPalette::Highlight, QColor(255, 124, 88));
        treePalette.setColor(QPalette::HighlightedText, Qt::white);
        FindTree->setPalette(treePalette);
    }
    FindTree->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: #202020; color: #f0f0f0; "
                       "border: 0px; padding: 2px; }"));
    FindTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FindTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        PopupMenu1Popup(FindTree->indexAt(position));
        PopupMenu1->exec(FindTree->viewport()->mapToGlobal(position));
    });
    FindTree->installEventFilter(this);
    ApplyDarkScrollBars(*FindTree);
    FindTree->hide();

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFrameShape(QFrame::NoFrame);
    ListBox1->setFocusPolicy(Qt::NoFocus);  // the log never keeps the focus
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setFont(SongTi(12));
    ListBox1->setItemDelegate(new LogLineDelegate(ListBox1));
    {
        QPalette listPalette = ListBox1->palette();
        listPalette.setColor(QPalette::Base, Qt::black);
        listPalette.setColor(QPalette::Text, QColor(233, 239, 245));
        ListBox1->setPalette(listPalette);
    }
    ApplyDarkScrollBars(*ListBox1);
    ListBox1->hide();
    connect(ListBox1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SchemeWindow::placeProgressBar);

    ProgressBar1 = new TepStatusProgressPanel(ListBox1->viewport());
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->resize(200, 13);
    ProgressBar1->setKind(TepStatusProgressPanel::pkHorizontalBar);
    ProgressBar1->setBarKind(TepStatusProgressPanel::bkBar);
    ProgressBar1->setBarColor(QColor(255, 124, 88));
    ProgressBar1->setBarTextColor(Qt::white);
    ProgressBar1->setPanelColor(Qt::black);
    ProgressBar1->setColor(Qt::gray);
    ProgressBar1->setFontColor(Qt::white);
    ProgressBar1->setFrameKind(TepStatusProgressPanel::fkNone);
    ProgressBar1->setFrameOffset(0);
    {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(11);
        ProgressBar1->setFont(font);
    }
    ProgressBar1->hide();

    BackButton = MakeButton(this, "BackButton", 66, 32, 50);
    ButtonNewSCFA = MakeButton(this, "ButtonNewSCFA", 43, 15, 25);
    buttonDelSCFA = MakeButton(this, "buttonDelSCFA", 43, 13, 25);
    SeleAll = MakeButton(this, "SeleAll", 20, 20, 50);
    fsel = MakeButton(this, "fsel", 20, 20, 50);
    ButtonSearch = MakeButton(this, "ButtonSearch", 60, 32, 50);
    DelButton = MakeButton(this, "DelButton", 60, 26, 50);
    Del2RecyButton = MakeButton(this, "Del2RecyButton", 66, 32, 50);
    // The picture buttons carry no text: their names for a screen reader and their hints,
    // with the keys that do the same.
    const std::pair<QWidget*, QString> buttonNames[] = {
        {BackButton, QStringLiteral("返回 (Esc)")},
        {ButtonNewSCFA, QStringLiteral("新建")},
        {buttonDelSCFA, QStringLiteral("删除")},
        {SeleAll, QStringLiteral("全选")},
        {fsel, QStringLiteral("反选")},
        {ButtonSearch, QStringLiteral("搜索 (Ctrl+Enter)")},
        {DelButton, QStringLiteral("删除 (Ctrl+Enter)")},
        {Del2RecyButton, QStringLiteral("删除到回收站 (Ctrl+Enter)")},
    };
    for (const auto& [button, name] : buttonNames) {
        button->setAccessibleName(name);
        button->setToolTip(name);
    }
    connect(BackButton, &TepMorphButton::clicked, this, &SchemeWindow::BackButtonClick);
    connect(ButtonNewSCFA, &TepMorphButton::clicked, this, &SchemeWindow::ButtonNewSCFAClick);
    connect(buttonDelSCFA, &TepMorphButton::clicked, this, &SchemeWindow::buttonDelSCFAClick);
    connect(SeleAll, &TepMorphButton::clicked, this, &SchemeWindow::SeleAllClick);
    connect(fsel, &TepMorphButton::clicked, this, &SchemeWindow::fselClick);
    connect(ButtonSearch, &TepMorphButton::clicked, this, &SchemeWindow::ButtonSearchClick);
    connect(DelButton, &TepMorphButton::clicked, this, &SchemeWindow::DelButtonClick);
    connect(Del2RecyButton, &TepMorphButton::clicked, this, &SchemeWindow::Del2RecyButtonClick);
    DelButton->hide();
    Del2RecyButton->hide();

    // One picture for every state: the stop button does not change under the mouse, but it
    // takes the focus and acts on Space and Enter like the others.
    StopButton = new TepMorphButton(this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    {
        const QImage stop(PicturePath(QStringLiteral("StopButton.png"), devicePixelRatioF()));
        StopButton->setUpGlyph(stop);
        StopButton->setActiveGlyph(stop);
        StopButton->setDownGlyph(stop);
    }
    StopButton->resize(62, 30);
    StopButton->setCursor(Qt::PointingHandCursor);
    StopButton->setAccessibleName(QStringLiteral("停止 (Esc)"));
    StopButton->setToolTip(StopButton->accessibleName());
    connect(StopButton, &TepMorphButton::clicked, this, &SchemeWindow::StopButtonClick);
    StopButton->hide();

    ShowOrHintVideraNode = MakeAnimation(this, "ShowOrHintVideraNode",
                                         QStringLiteral("ShowOrHintVideraNode.gif"), {15, 17});
    ShowOrHintVideraNode->setCursor(Qt::PointingHandCursor);
    // The shield opens the held-back group: by Tab and Space or Enter too, with a frame while it
    // has the focus.
    ShowOrHintVideraNode->setFocusPolicy(Qt::TabFocus);
    ShowOrHintVideraNode->setAccessibleName(QStringLiteral("显示已阻止删除的项目"));
    ShowOrHintVideraNode->setStyleSheet(
        QStringLiteral("QLabel:focus { border: 1px solid rgb(150, 205, 255); }"));
    ShowOrHintVideraNode->installEventFilter(this);
    ShowOrHintVideraNode->hide();

    // Tab goes through the tree, the buttons beside it, the one action on the lower band
    // (search, stop or delete: only the shown one takes the focus) and back; the shield of
    // held-back results comes before the action beside it.
    QWidget* const tabOrder[] = {Tree1,      FindTree,  ButtonNewSCFA,        buttonDelSCFA,
                                 SeleAll,    fsel,      ShowOrHintVideraNode, ButtonSearch,
                                 StopButton, DelButton, Del2RecyButton,       BackButton};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    BackupCaption = new QLabel(this);
    BackupCaption->setObjectName(QStringLiteral("BackupCaption"));
    BackupCaption->setFont(SongTi(13));
    SetTextColour(BackupCaption, Qt::white);
    FindOverHintEdit = new QLabel(this);
    FindOverHintEdit->setObjectName(QStringLiteral("FindOverHintEdit"));
    FindOverHintEdit->setFont(SongTi(12));
    SetTextColour(FindOverHintEdit, Qt::white);
    FindOverHintEdit->hide();

    clockgif = MakeAnimation(this, "clockgif", QStringLiteral("clockgif.gif"), {18, 20});
    clockgif->hide();
    ZhiZhenPanel = new QWidget(this);
    ZhiZhenPanel->setObjectName(QStringLiteral("ZhiZhenPanel"));
    ZhiZhenPanel->resize(16, 16);
    ZhiZhenPanel->setAutoFillBackground(true);
    ZhiZhenPanel->hide();
    ZhiZengGif =
        MakeAnimation(ZhiZhenPanel, "ZhiZengGif", QStringLiteral("ZhiZengGif.gif"), {16, 16});
    ZhiZengGif->hide();
    Image3 = MakePicture(this, "Image3", QStringLiteral("Image3.png"), {32, 32});
    Image3->hide();

    // Takes the keyboard focus away from everything else; placed outside the client area.
    Force = new QWidget(this);
    Force->setObjectName(QStringLiteral("Force"));
    Force->setGeometry(941, 0, 1, 1);
    Force->setFocusPolicy(Qt::ClickFocus);  // out of sight, so never reached by Tab

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("打开"), this, &SchemeWindow::N1Click);
    N2 =
        PopupMenu1->addAction(QStringLiteral("隐藏已阻止删除的项目"), this, &SchemeWindow::N2Click);
    N4 = PopupMenu1->addAction(QStringLiteral("打开所在目录"), this, &SchemeWindow::N4Click);
    N5 = PopupMenu1->addMenu(QStringLiteral("防止误删"));
    N6 = N5->addAction(QStringLiteral("阻止文件名"), this, &SchemeWindow::N6Click);
    N7 = N5->addAction(QStringLiteral("阻止扩展名"), this, &SchemeWindow::N7Click);
    N8 = N5->addAction(QStringLiteral("阻止所在目录"), this, &SchemeWindow::N8Click);
    N5->setObjectName(QStringLiteral("N5"));
    const std::pair<QAction*, const char*> names[] = {{N1, "N1"}, {N2, "N2"}, {N4, "N4"},
                                                      {N6, "N6"}, {N7, "N7"}, {N8, "N8"}};
    for (const auto& [action, name] : names)
        action->setObjectName(QString::fromLatin1(name));
}

void SchemeWindow::LayOut() {
    const int width = this->width();
    const int height = this->height();

    BackUPImage->move((width - kBandWidth) / 2, 10);
    BackDownImage->move((width - kBandWidth) / 2, height - kBandHeight - 10);
    const QRect up = BackUPImage->geometry();
    const QRect down = BackDownImage->geometry();

    // The four main buttons share one place on the lower band's right.
    const QPoint actionPlace(down.right() - 70, down.top() + 3);
    for (QWidget* button :
         {static_cast<QWidget*>(ButtonSearch), static_cast<QWidget*>(StopButton),
          static_cast<QWidget*>(DelButton), static_cast<QWidget*>(Del2RecyButton)})
        button->move(actionPlace);

    const int treeWidth = kGridWidth + 70;
    Tree1->setGeometry((width - treeWidth) / 2 - 10, up.top() + up.height() + 25, treeWidth,
                       down.top() - up.top() - up.height() - 28);
    BackupCaption->move(BackupCaption->x(), Tree1->y());
    FindTree->setGeometry(Tree1->x(), up.top() + up.height(), Tree1->width(),
                          down.top() - up.top() - up.height());
    // The summary sits below the band's line, which would otherwise run through its words.
    FindOverHintEdit->setGeometry(FindTree->x() + 45, down.top() + 12, Tree1->width() - 45 - 80,
                                  16);
    ButtonNewSCFA->move(Tree1->x() + Tree1->width() - 2 * 43 - 6, up.top() + up.height() + 7);
    buttonDelSCFA->move(Tree1->x() + Tree1->width() - 43, up.top() + up.height() + 7);

    Image3->move(63, up.top() + up.height() + 5);
    const int listTop = Image3->y() + Image3->height() + 5;
    const int listHeight =
        std::max(kLogLineHeight, (down.top() - listTop) / kLogLineHeight * kLogLineHeight);
    ListBox1->setGeometry((width - kLogDesignWidth) / 2, listTop, kGridWidth, listHeight);
    clockgif->move(ListBox1->x(), up.top() + up.height() + 10);
    ProgressBar1->move(170, ProgressBar1->y());

    fsel->move(Tree1->x() + Tree1->width() + 8, Tree1->y() + Tree1->height() - fsel->height());
    SeleAll->move(fsel->x(), fsel->y() - 25);
    if (BackButton->y() == kBackButtonTop || !BackButton->isVisibleTo(this))
        BackButton->move(kBackButtonLeft, kBackButtonTop);
}

void SchemeWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void SchemeWindow::FormCreate() {
    // The walk's progress belongs to the main window's panel, changed on this thread only.
    m_walk = std::make_unique<FirstRunWalk>(m_state.platform, [this](const WalkProgress& progress) {
        QMetaObject::invokeMethod(
            this,
            [this, progress] {
                emit walkProgress(progress.position, progress.maximum, progress.visible);
            },
            Qt::QueuedConnection);
    });
    m_walk->setLogShown(Shown(ListBox1, this));
    m_walk->StartFirstRunWalk(m_state.options.separateThreadWalk(), m_state.settings);
    m_state.options.applySystemIconsLine();
}

void SchemeWindow::terminateWalk() {
    if (m_walk)
        m_walk->Terminate();
}

void SchemeWindow::showScheme(const QRect& mainGeometry, const QString& caption) {
    setWindowTitle(caption);
    setGeometry(mainGeometry);
    Tree1->reload();
    LayOut();
    FormShow();
    show();
    activateWindow();  // the main window goes out of sight: the keys come here now
    focusTree(Tree1, Tree1->model()->index(0, 0));
}

void SchemeWindow::FormShow() {
    m_noResults = false;
    Image3->hide();
    BackButton->move(kBackButtonLeft, kBackButtonTop);
    BackButton->show();
    ZhiZengGif->hide();
    Tree1->ResetSchemeTree();
    FindTree->hide();
    Tree1->show();
    FindOverHintEdit->hide();
    ButtonNewSCFA->show();
    UpdateSchemeButtons();
    ShowOrHintVideraNode->hide();
    fsel->move(Tree1->x() + Tree1->width() + 8, Tree1->y() + Tree1->height() - fsel->height());
    SeleAll->move(fsel->x(), fsel->y() - 25);
}

void SchemeWindow::UpdateSchemeButtons() {
    const bool findTreeShown = Shown(FindTree, this);
    const bool treeShown = Shown(Tree1, this);
    FindOverHintEdit->setVisible(findTreeShown);
    ButtonNewSCFA->setVisible(treeShown);
    buttonDelSCFA->setVisible(treeShown);
    if (treeShown) {
        const bool hasItems = Tree1->hasItems();
        buttonDelSCFA->setVisible(hasItems);
        ButtonSearch->setVisible(hasItems);
        fsel->setVisible(hasItems);
        SeleAll->setVisible(hasItems);
        DelButton->hide();
        Del2RecyButton->hide();
    }
    if (findTreeShown) {
        if (m_results->groupCount() == 1) {
            fsel->hide();
            SeleAll->hide();
            return;
        }
        fsel->show();
        SeleAll->show();
        const DeletionMethod method = m_state.options.deletionMethod();
        if (method == DeletionMethod::Direct) {
            DelButton->show();
            Del2RecyButton->hide();
        }
        if (method == DeletionMethod::RecycleBin) {
            DelButton->hide();
            Del2RecyButton->show();
        }
    }
}

void SchemeWindow::setLogShown(bool shown) {
    ListBox1->setVisible(shown);
    if (m_walk)
        m_walk->setLogShown(shown);
}

void SchemeWindow::setCaption(const QString& text) {
    BackupCaption->setText(text);
    BackupCaption->adjustSize();
}

void SchemeWindow::placeProgressBar() {
    // The panel sits on line 0, after its words, while that line is in view.
    const bool onLineZero = ListBox1->verticalScrollBar()->value() == 0 &&
                            ProgressBar1->isVisibleTo(ListBox1) && ListBox1->count() > 0;
    ProgressBar1->move(170, onLineZero ? 4 : -19);
}

// A log line names at most one path, after its time stamp and words and before any closing
// words; that path is shown in the host's form.
QString SchemeWindow::displayLogLine(std::string_view line) const {
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i + 2 < line.size(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(line[i])) && line[i + 1] == ':' &&
            line[i + 2] == '\\' && (i == 0 || line[i - 1] == ' ')) {
            start = i;
            break;
        }
    }
    if (start == std::string_view::npos)
        return ToQString(line);
    std::size_t end = line.size();
    for (std::string_view closing : {CleanupText::AccessDenied, CleanupText::KeptBecause}) {
        const std::size_t at = line.find(closing, start);
        if (at != std::string_view::npos)
            end = std::min(end, at);
    }
    std::string shown(line.substr(0, start));
    shown += m_state.platform.displayPath(line.substr(start, end - start));
    shown += line.substr(end);
    return ToQString(shown);
}

// The list follows its newest line, unless the user has scrolled up to read an older one.
void SchemeWindow::appendLogLine(const QString& line) {
    const QScrollBar* bar = ListBox1->verticalScrollBar();
    const bool following = bar->value() >= bar->maximum();
    auto* item = new QListWidgetItem(line, ListBox1);
    item->setToolTip(line);
    if (following)
        ListBox1->scrollToBottom();
}

void SchemeWindow::placePointer(int line) {
    QListWidgetItem* item = ListBox1->item(line);
    if (!item)
        return;
    const QRect rect = ListBox1->visualItemRect(item);
    ZhiZhenPanel->move(ListBox1->x(), ListBox1->y() + rect.top() + 4);
}

void SchemeWindow::ButtonSearchClick() {
    ProgressBar1->hide();
    if (!protectionRulesKnown()) {
        showError(QStringLiteral("无法读取防止误删规则，搜索已停止。\n") +
                  ToQString(*m_state.protectionLoadError));
        return;
    }
    if (BuildSearchTargets(m_state.scheme, m_state.platform).empty()) {
        ButtonSearch->setEnabled(true);
        // Say why nothing happens, beside the search button.
        const QRect button = ButtonSearch->geometry();
        ShowTransientMessage(this, QStringLiteral("没有勾选任何清理规则，请先勾选要搜索的规则。"),
                             QRect(button.right() - 300, button.top() - 34, 300, 28));
        return;
    }
    ShowOrHintVideraNode->move(FindTree->x() + 22, FindOverHintEdit->y() - 3);

    setCaption(QString());
    for (QWidget* widget :
         {static_cast<QWidget*>(fsel), static_cast<QWidget*>(SeleAll),
          static_cast<QWidget*>(BackButton), static_cast<QWidget*>(ButtonSearch),
          static_cast<QWidget*>(buttonDelSCFA), static_cast<QWidget*>(ButtonNewSCFA)})
        widget->hide();

    m_findModel->beginRebuild();
    setLogShown(true);
    ListBox1->clear();
    clockgif->show();
    clockgif->movie()->start();
    Tree1->hide();
    ZhiZhenPanel->move(ListBox1->x(), ZhiZhenPanel->y());
    ZhiZhenPanel->show();
    ZhiZengGif->show();
    ZhiZengGif->movie()->start();
    setCaption(ToQString(SearchText::Collecting));
    BackupCaption->move(clockgif->x() + clockgif->width() + 5, clockgif->y() + 5);

    SearchLog log(*this);
    SearchEngine engine(m_state.platform, m_state.protection, *m_results, log);
    const SearchSummary summary = engine.Search(m_state.scheme);
    m_results->shrinkToFit();

    setCaption(QString());
    if (m_results->hasItemGroups()) {
        FindTree->show();
    } else {
        setCaption(ToQString(SearchText::NoResults));
        m_noResultsCaptionPlace = BackupCaption->pos();
        placeNoResultsLine(false);
    }
    m_noResults = !m_results->hasItemGroups();
    m_findModel->endRebuild();
    // The blocked group stays out of sight until asked for.
    FindTree->setRowHidden(0, QModelIndex(), true);
    FindTree->collapseAll();

    const SearchStatusTexts texts = BuildSearchStatusTexts(summary);
    FindOverHintEdit->setText(ToQString(texts.caption));
    UpdateSchemeButtons();
    BackButton->show();
    if (!m_results->hasItemGroups()) {
        FindOverHintEdit->show();
    } else {
        fsel->move(fsel->x(), FindTree->y() + FindTree->height() - fsel->height());
        SeleAll->move(fsel->x(), fsel->y() - 5 - SeleAll->height());
    }
    if (!texts.blockedHint.empty()) {
        ShowOrHintVideraNode->setToolTip(ToQString(texts.blockedHint));
        ShowOrHintVideraNode->show();
        ShowOrHintVideraNode->movie()->start();
        ShowOrHintVideraNode->raise();
    }

    ZhiZhenPanel->hide();
    ZhiZengGif->hide();
    setLogShown(false);
    clockgif->hide();
    FindTree->layoutColumns();
    if (Shown(FindTree, this))
        focusTree(FindTree, m_findModel->index(1, 0));
}

void SchemeWindow::emptyFindTree() {
    m_findModel->beginRebuild();
    m_results->clear();
    m_findModel->endRebuild();
    FindTree->setRowHidden(0, QModelIndex(), true);
}

QString SchemeWindow::lastLogLine() const {
    const int count = ListBox1->count();
    return count == 0 ? QString() : ListBox1->item(count - 1)->text();
}

void SchemeWindow::BackButtonClick() {
    const QString firstLine = ListBox1->count() > 0 ? ListBox1->item(0)->text() : QString();
    if (Shown(Tree1, this) || firstLine.contains(ToQString(CleanupText::StartMarker)) ||
        BackupCaption->text() == ToQString(SearchText::NoResults)) {
        hide();
        m_noResults = false;
        emptyFindTree();
        m_state.scheme.tree().clear();
        Tree1->reload();
        setCaption(QString());
        emit backToMainWindow();
    } else if (Shown(FindTree, this) ||
               lastLogLine().contains(ToQString(CleanupText::StopMarker))) {
        FindTree->hide();
        emptyFindTree();
        ShowOrHintVideraNode->hide();
        fsel->move(fsel->x(), Tree1->y() + Tree1->height() - fsel->height());
        SeleAll->move(fsel->x(), fsel->y() - fsel->height() - 5);
        Tree1->show();
        UpdateSchemeButtons();
        SeleAll->show();
        fsel->show();
        focusTree(Tree1, Tree1->model()->index(0, 0));
    }
    setLogShown(false);
    clockgif->setVisible(false);
}

// Rules that could not be read are tried again: a search runs only once they load, so the user
// who mends Videra.dat need not reopen the scheme.
bool SchemeWindow::protectionRulesKnown() {
    if (!m_state.protectionLoadError)
        return true;
    TreeStreamStatus loaded =
        m_state.protection.LoadProtectionRules(m_state.platform, m_state.settings);
    if (!loaded) {
        m_state.protectionLoadError = loaded.error->message;
        return false;
    }
    m_state.protectionLoadError.reset();
    return true;
}

void SchemeWindow::CleanupResultsClick(const char* mode) {
    // A rule that could not be saved may be the user's wish to keep one of these results: no
    // result goes until the rules are known again and searched with.
    if (m_state.protectionLoadError) {
        showError(QStringLiteral("无法读取防止误删规则，清理已停止。请重新搜索。\n") +
                  ToQString(*m_state.protectionLoadError));
        return;
    }
    // The engine is told not to empty the bin itself: the window does it after the last row,
    // where the engine would, but on a worker thread.
    CleanupLogView log(*this, m_state.options.emptyRecycleBin());
    CleanupResults(m_state.platform, *m_results, mode, false, log);
}

// Emptying a full bin takes long. The window keeps painting meanwhile, the log says that the
// bin is being emptied, and neither stop (nothing can stop it) nor back is offered until the
// worker is done.
void SchemeWindow::EmptyRecycleBinAside(CleanupSink& log) {
    Platform& platform = m_state.platform;
    log.addLogLine(StampedLine(platform, CleanupText::EmptyingRecycleBin));
    placePointer(ListBox1->count() - 1);
    ZhiZhenPanel->show();
    ZhiZengGif->show();
    ZhiZengGif->movie()->start();

    QEventLoop loop;
    std::thread worker([&platform, &loop] {
        (void)EmptyRecycleBin(platform);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();

    ZhiZengGif->hide();
    ZhiZhenPanel->hide();
    log.addLogLine(StampedLine(platform, CleanupText::RecycleBinEmptied));
}

void SchemeWindow::DelButtonClick() {
    CleanupResultsClick("Del");
}

void SchemeWindow::Del2RecyButtonClick() {
    CleanupResultsClick("Recy");
}

void SchemeWindow::StopButtonClick() {
    CleanupLogView log(*this);
    RequestCleanupStop(m_state.platform, log);
    const bool stopHadFocus = StopButton->hasFocus();
    StopButton->hide();
    BackButton->show();
    if (stopHadFocus)
        BackButton->setFocus(Qt::OtherFocusReason);
    ProgressBar1->hide();
}

void SchemeWindow::SetAllChecks(bool all) {
    if (Shown(Tree1, this)) {
        Tree1->SetAllChecks(!all);
        Tree1->setFocus();
    }
    if (Shown(FindTree, this)) {
        m_findModel->setAllChecks(all);
        FindTree->setFocus();
        FindTree->viewport()->update();
    }
}

void SchemeWindow::SeleAllClick() {
    SetAllChecks(true);
}

void SchemeWindow::fselClick() {
    SetAllChecks(false);
}

void SchemeWindow::ButtonNewSCFAClick() {
    Tree1->ButtonNewSCFAClick();
    UpdateSchemeButtons();
}

void SchemeWindow::buttonDelSCFAClick() {
    Tree1->buttonDelSCFAClick();
    UpdateSchemeButtons();
}

// The no-results sentence with the back button right after it. While the blocked group is shown
// the results tree covers the sentence's place, so both move up into the top band.
void SchemeWindow::placeNoResultsLine(bool blockedShown) {
    if (blockedShown) {
        BackButton->move(kBackButtonLeft, kBackButtonTop);
        BackupCaption->move(BackButton->x() + BackButton->width() + 3,
                            BackButton->y() + (BackButton->height() - BackupCaption->height()) / 2);
    } else {
        BackupCaption->move(m_noResultsCaptionPlace);
        BackButton->move(BackupCaption->x() + BackupCaption->width() + 3,
                         BackupCaption->y() - (BackButton->height() - BackupCaption->height()) / 2);
    }
    BackupCaption->raise();
    BackButton->raise();
}

void SchemeWindow::ShowOrHintVideraNodeClick() {
    if (!Shown(FindTree, this))
        FindTree->show();
    if (m_noResults)
        placeNoResultsLine(true);
    const QModelIndex blocked = m_findModel->index(0, 0);
    FindTree->setRowHidden(0, QModelIndex(), false);
    FindTree->expand(blocked);
    FindTree->setFocus();
    ShowOrHintVideraNode->hide();
}

void SchemeWindow::PopupMenu1Popup(const QModelIndex& index) {
    m_selectedPath.clear();
    if (!index.isValid()) {
        for (QAction* action : {N1, N2, N4, N5->menuAction()})
            action->setVisible(false);
    } else {
        const ResultRef row = m_findModel->rowOf(index);
        if (!row.isGroup()) {
            const tfinded record = m_results->record(row);
            const bool blocked = !record.status.empty();
            N1->setVisible(!blocked);
            N2->setVisible(blocked);
            N4->setVisible(!blocked);
            N5->menuAction()->setVisible(!blocked);
            m_selectedPath = std::string(record.pathOrName);
        } else {
            N2->setVisible(row.group == SearchResults::kBlockedGroup);
            for (QAction* action : {N1, N4, N5->menuAction()})
                action->setVisible(false);
        }
    }
    if (m_selectedPath.empty())
        return;
    const EntryKind kind = m_state.platform.entryKind(m_selectedPath);
    if (kind == EntryKind::Directory) {
        N8->setText(QStringLiteral("阻止删除目录") +
                    ToQString(m_state.platform.displayPath(m_selectedPath)));
        N8->setVisible(true);
        N7->setVisible(false);
        N6->setVisible(false);
    } else if (kind == EntryKind::File) {
        N6->setText(QStringLiteral("阻止删除文件 ") + ToQString(ExtractFileName(m_selectedPath)));
        N6->setVisible(true);
        // A file without an extension offers no extension rule: an empty one would protect
        // every file.
        const std::string extension = ExtractFileExt(m_selectedPath);
        N7->setText(QStringLiteral("阻止删除扩展名为 ") + ToQString(extension) +
                    QStringLiteral(" 的文件"));
        N7->setVisible(!extension.empty());
        N8->setText(QStringLiteral("阻止删除目录 ") +
                    ToQString(m_state.platform.displayPath(ExtractFileDir(m_selectedPath))));
        N8->setVisible(true);
    }
}

void SchemeWindow::N1Click() {
    if (!m_selectedPath.empty())
        (void)m_state.platform.shellOpen(m_selectedPath);
}

void SchemeWindow::N2Click() {
    const QModelIndex blocked = m_findModel->index(0, 0);
    FindTree->collapse(blocked);
    FindTree->setRowHidden(0, QModelIndex(), true);
    ShowOrHintVideraNode->show();
    FindTree->setFocus();
    // After a search without results the tree was only shown for the blocked entries.
    if (m_noResults) {
        FindTree->hide();
        placeNoResultsLine(false);
    }
}

void SchemeWindow::N4Click() {
    Platform& platform = m_state.platform;
    if (platform.entryKind(m_selectedPath) == EntryKind::File)
        (void)platform.shellOpen(ExtractFileDir(m_selectedPath));
    // A folder row opens that folder itself, not its parent.
    if (platform.entryKind(m_selectedPath) == EntryKind::Directory)
        (void)platform.shellOpen(m_selectedPath);
}

void SchemeWindow::N6Click() {
    ApplyProtectionRule(FileNameRuleCommand(m_selectedPath));
}

void SchemeWindow::N7Click() {
    ApplyProtectionRule(ExtensionRuleCommand(m_selectedPath));
}

void SchemeWindow::N8Click() {
    ApplyProtectionRule(
        FolderRuleCommand(m_selectedPath, m_state.platform.entryKind(m_selectedPath)));
}

void SchemeWindow::ApplyProtectionRule(const std::string& command) {
    const std::optional<tWhatFind> rule = ParseProtectionRuleCommand(command);
    if (!rule)
        return;
    // A rules file that cannot be read or written is left as it was, and so are the results:
    // they came from the rules as they were. Later searches stop until the rules load again.
    if (TreeStreamStatus added =
            m_state.protection.AddProtectionRule(m_state.platform, m_state.settings, *rule);
        !added) {
        m_state.protectionLoadError = added.error->message;
        showError(QStringLiteral("无法保存防止误删规则。\n") + ToQString(added.error->message));
        return;
    }

    FindOverHintEdit->setText(QStringLiteral("应用设置..."));
    for (QWidget* widget : {static_cast<QWidget*>(DelButton), static_cast<QWidget*>(Del2RecyButton),
                            static_cast<QWidget*>(SeleAll), static_cast<QWidget*>(fsel),
                            static_cast<QWidget*>(BackButton)})
        widget->hide();
    FindTree->setEnabled(false);
    QCoreApplication::processEvents();

    setUpdatesEnabled(false);
    ButtonSearchClick();
    FindTree->raise();
    setLogShown(false);
    setUpdatesEnabled(true);
    FindTree->setEnabled(true);
}

void SchemeWindow::showError(const QString& message) {
    if (m_state.errorBox) {
        m_state.errorBox(message);
    } else {
        QMessageBox::critical(this, windowTitle(), message);
    }
}

// Without a mouse: Escape acts as the back button wherever it is shown, Ctrl+Enter as the one
// action button shown (search, delete, delete to the recycle bin). Space ticks the focused row
// of either tree.
bool SchemeWindow::handleWindowKey(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Escape) {
        if (Shown(StopButton, this)) {
            StopButtonClick();
        } else if (Shown(BackButton, this)) {
            BackButtonClick();
        } else {
            return false;
        }
        return true;
    }
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (!enter || !(key.modifiers() & Qt::ControlModifier))
        return false;
    if (Shown(ButtonSearch, this)) {
        ButtonSearchClick();
    } else if (Shown(DelButton, this)) {
        DelButtonClick();
    } else if (Shown(Del2RecyButton, this)) {
        Del2RecyButtonClick();
    } else {
        return false;
    }
    return true;
}

void SchemeWindow::keyPressEvent(QKeyEvent* event) {
    if (handleWindowKey(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The tree shown takes the keyboard focus, on its first row when none has it yet. The row is
// not selected: the delete button removes only what the user selected.
void SchemeWindow::focusTree(QTreeView* tree, const QModelIndex& first) {
    tree->setFocus(Qt::OtherFocusReason);
    if (!tree->currentIndex().isValid() && first.isValid())
        tree->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

bool SchemeWindow::eventFilter(QObject* watched, QEvent* event) {
    // The trees pass the window's keys on; an open editor has the keys itself, and its Escape
    // only closes it.
    if (event->type() == QEvent::KeyPress && (watched == Tree1 || watched == FindTree) &&
        handleWindowKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == ShowOrHintVideraNode) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowOrHintVideraNodeClick();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ShowOrHintVideraNode) {
            ShowOrHintVideraNodeClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SchemeWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace tidora
