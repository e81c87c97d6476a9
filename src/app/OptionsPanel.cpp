/*
 * Provides the options panel that covers the main window's catalogue. It has four pages (deletion
 * method, protection rules, environment folders and other settings), stepped through in a fixed
 * cycle by back and next buttons, with a description box on the left and the page itself on the
 * right. The title label's text is the current page's key: currentPage reads it, and buildPage
 * chooses what to build by it. The three page widgets are moved in turn into PanelAll, and the
 * close button is moved onto whichever one shows; the protection and environment pages share one
 * page widget and one tree view and swap its model. Controls write to OptionsModel, whose change
 * handler calls refreshFromModel to redraw them, and hovering a watched control shows its numbered
 * description.
 */
#include "app/OptionsPanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTreeView>
#include <array>

#include "DarkLook.h"
#include "app/ProtectionRuleModel.h"
#include "epMorph.h"
#include "locations/LocationKinds.h"
#include "locations/Locations.h"
#include "protection/ProtectionRule.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "scheme/RecordEditing.h"
#include "schemetree/SchemeTreeDelegate.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsKeys.h"

namespace tidora {

// The page titles are also what currentPage compares against, so the title label's text must be
// one of these four.
const QString OptionsPanel::kDeletionPage = QStringLiteral("删除方式");
const QString OptionsPanel::kProtectionPage = QStringLiteral("防止误删");
const QString OptionsPanel::kEnvironmentPage = QStringLiteral("环境目录");
const QString OptionsPanel::kOtherPage = QStringLiteral("其它设置");

namespace {

// Where the catalogue grid and the upper band sit; the panel covers the grid's area.
constexpr int kGridLeft = 75;
constexpr int kGridWidth = 600;
constexpr int kGridHeight = 90;
constexpr int kBandTop = 65;
constexpr int kBandHeight = 37;
// This place is in the main window's coordinates, because the page icons are its children and sit
// left of the panel.
constexpr QPoint kPageIconPlace(10, 81);

// Next and back walk this order. The array is built once, on first use.
const std::array<QString, 4>& PageCycle() {
    static const std::array<QString, 4> cycle = {
        OptionsPanel::kDeletionPage, OptionsPanel::kProtectionPage, OptionsPanel::kEnvironmentPage,
        OptionsPanel::kOtherPage};
    return cycle;
}

// The numbers 1–5 are the ones passed to watchForDescription. Any other number gives an empty
// text.
QString OptionDescription(int number) {
    switch (number) {
        case 1:
            return QStringLiteral(
                "允许直接删除选定的文件，并且不会保留备份。这是最快的删除方法但是"
                "当出现错误时不允许您 \"恢复\"。");
        case 2:
            return QStringLiteral(
                "移动选定的文件到回收站,您可以使用资源管理器恢复文件，但是删除的"
                "速度较慢，适用初学者使用。");
        case 3:
            return QStringLiteral(
                "删除完成后，Tidora将自动清空回收站内所有的文件(仅在\"直接删除文"
                "件\"方式下可选)。\r请谨慎使用。");
        case 4:
            return QStringLiteral(
                "搜索结果以操作系统的图标显示(类似于资源管理器)，由于额外的系统"
                "开销，相对会减慢浏览的速度。");
        case 5:
            return QStringLiteral(
                "开机首次运行时，允许用单独的线程遍历所有的硬盘。该选项有助于提高"
                "搜索的速度，推荐使用。");
    }
    return {};
}

// Any title that matches none of the first three gets the "other settings" text.
QString PageDescription(const QString& page) {
    if (page == OptionsPanel::kDeletionPage) {
        return QStringLiteral("选择适合您的删除方式。");
    }
    if (page == OptionsPanel::kProtectionPage) {
        return QStringLiteral("防止有用的文件被错误地清理。");
    }
    if (page == OptionsPanel::kEnvironmentPage) {
        return QStringLiteral("允许用户在\"删除规则\"中使用环境目录变量来设定搜索范围。");
    }
    return QStringLiteral("调整Tidora的其它设置。");
}

// The size is set in pixels rather than points.
QFont SongTi(int pixels, bool bold = false) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Both Window and Base are set, so containers and text fields alike come out black with white
// text. Auto fill makes the Window colour painted.
void PaintBlack(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A disabled option is drawn dim grey on black, so that it reads as unavailable, not broken.
const QColor kDisabledBase(0x50, 0x50, 0x50);
const QColor kDisabledText(0x80, 0x80, 0x80);

// Option buttons and check boxes draw their indicator on a light base, readable on black.
void PaintOptionControl(QWidget* control) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, QColor(0xE1, 0xE1, 0xE1));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    // These are the disabled colours, used when refreshFromModel disables the empty-recycle-bin
    // check box.
    palette.setColor(QPalette::Disabled, QPalette::Base, kDisabledBase);
    palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    control->setPalette(palette);
}

// Each of the three glyphs is looked up by the button's own name plus its state. The button is
// sized to the up glyph's device-independent size, so the pixel ratio is divided out.
TepMorphButton* MakeMorphButton(QWidget* parent, const QString& name, quint32 interval) {
    auto* button = new TepMorphButton(parent);
    button->setObjectName(name);
    const qreal ratio = parent->devicePixelRatioF();
    button->setUpGlyph(QImage(MorphGlyphPath(name, "up", ratio)));
    button->setActiveGlyph(QImage(MorphGlyphPath(name, "active", ratio)));
    button->setDownGlyph(QImage(MorphGlyphPath(name, "down", ratio)));
    button->setInterval(interval);
    button->resize(button->upGlyph().deviceIndependentSize().toSize());
    return button;
}

// The picture buttons carry no text: a name for a screen reader, shown as their hint too.
void NameButton(QWidget* button, const QString& name) {
    button->setAccessibleName(name);
    button->setToolTip(name);
}

// The picture file is the label's name plus ".png". The label is sized to the picture's
// device-independent size.
QLabel* MakePicture(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    const QPixmap picture(PicturePath(name + QStringLiteral(".png"), parent->devicePixelRatioF()));
    label->setPixmap(picture);
    label->resize(picture.deviceIndependentSize().toSize());
    return label;
}

// A read-only, frameless line edit shows the caption. The disabled text colour lets it dim
// together with its control, as refreshFromModel does for the empty-recycle-bin caption.
QLineEdit* MakeCaptionBox(QWidget* parent, const QString& name, std::string_view caption) {
    auto* box = new QLineEdit(ToQString(caption), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFocusPolicy(Qt::NoFocus);  // caption boxes hand the focus to their control
    box->setFont(SongTi(13));
    PaintBlack(box);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    box->setPalette(palette);
    return box;
}

// The in-place editors of the protection rules: a text box for the name, the drive list for the
// path, a check box for the subfolders flag and the two modes for the mode.
class RuleEditorDelegate : public QStyledItemDelegate {
public:
    // The platform supplies the drive and location entries for the path editor.
    RuleEditorDelegate(Platform& platform, QObject* parent)
        : QStyledItemDelegate(parent), m_platform(platform) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Column 1 gets the path list, column 2 a check box and column 3 the mode list. Column 0
        // and any other column use the default text editor.
        switch (index.column()) {
            case 1: {
                auto* combo = new QComboBox(parent);
                combo->setEditable(true);
                // NoInsert keeps typed text in the edit field only. It is never added to the list,
                // and setModelData reads it through currentText.
                combo->setInsertPolicy(QComboBox::NoInsert);
                for (const std::string& entry : LocationEditorEntries(m_platform)) {
                    combo->addItem(DisplayLocationEntry(m_platform, entry));
                }
                commitOnChoice(combo);
                return combo;
            }
            case 2: {
                auto* box = new QCheckBox(parent);
                // Auto fill stops the cell's own drawing from showing through around the check
                // box.
                box->setAutoFillBackground(true);
                return box;
            }
            case 3: {
                // The two modes, the hint first; the box also takes a typed mode, which acts as
                // a visual hint unless it is the blocking one.
                auto* combo = new QComboBox(parent);
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->addItem(ToQString(ProtectionText::Hint));
                combo->addItem(ToQString(ProtectionText::Block));
                commitOnChoice(combo);
                return combo;
            }
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // The check box sits in the middle of its cell, 4 pixels to the left of the centre; the
    // text editors cover the cell.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        if (index.column() == 2) {
            // For a cell spanning x 100..199, the centre is 149, so the box starts at 145 and
            // covers 145..199.
            QRect rect = option.rect;
            rect.setLeft(rect.center().x() - 4);
            editor->setGeometry(rect);
            return;
        }
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // setCurrentText on an editable box also shows a value that is not in the list.
            combo->setCurrentText(index.data(Qt::EditRole).toString());
        } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
            box->setChecked(index.data(Qt::EditRole).toBool());
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Combo text is trimmed before it is stored, so "  Temp " is saved as "Temp".
            model->setData(index, combo->currentText().trimmed());
        } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
            model->setData(index, box->isChecked());
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Every row gets the fixed rule-list node height; only the width comes from the default
        // hint.
        return {QStyledItemDelegate::sizeHint(option, index).width(),
                ProtectionRuleList::kNodeHeight};
    }

private:
    // Choosing an entry from the list commits at once and ends the edit, which saves.
    void commitOnChoice(QComboBox* combo) const {
        connect(combo, &QComboBox::activated, this, [this, combo](int) {
            // emit needs a non-const object. commitData comes before closeEditor, and the
            // closeEditor connection in createProtectionPage then saves any pending change.
            auto* self = const_cast<RuleEditorDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
    }

    Platform& m_platform;
};

}  // namespace

// The protection model works on m_rules, and the environment model starts empty. The panel is a
// child of the main window, which also parents the page icons.
OptionsPanel::OptionsPanel(Platform& platform, SettingsList& settings, OptionsModel& options,
                           QWidget* mainWindow)
    : QWidget(mainWindow),
      m_platform(platform),
      m_settings(settings),
      m_options(options),
      m_mainWindow(mainWindow),
      m_protectionModel(std::make_unique<ProtectionRuleModel>(m_rules, platform)),
      m_environmentModel(std::make_unique<QStandardItemModel>()) {
    setObjectName(QStringLiteral("OptrionPanel"));
    PaintBlack(this);

    m_OptrionBack = MakeMorphButton(this, QStringLiteral("OptrionBack"), 50);
    m_OptrionNext = MakeMorphButton(this, QStringLiteral("OptrionNext"), 50);
    NameButton(m_OptrionBack, QStringLiteral("上一页"));
    NameButton(m_OptrionNext, QStringLiteral("下一页"));
    // The panel starts on the deletion page. This label's text is the current page from here on.
    m_OptrionTitleLabel = new QLabel(kDeletionPage, this);
    m_OptrionTitleLabel->setObjectName(QStringLiteral("OptrionTitleLabel"));
    m_OptrionTitleLabel->setFont(SongTi(13, true));
    m_OptrionTitleLabel->setStyleSheet(QStringLiteral("color: #E1E1E1;"));
    m_OptrionTitleLabel->setFixedWidth(90);

    // The description box takes no focus and has no vertical scroll bar, at a fixed 129×135.
    m_Readme = new QTextEdit(this);
    m_Readme->setObjectName(QStringLiteral("Readme"));
    m_Readme->setReadOnly(true);
    m_Readme->setFrameShape(QFrame::NoFrame);
    m_Readme->setFocusPolicy(Qt::NoFocus);
    m_Readme->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_Readme->setFont(SongTi(15));
    m_Readme->resize(129, 135);
    PaintBlack(m_Readme);

    // PanelAll hosts whichever page is shown, to the right of the description box.
    m_PanelAll = new QWidget(this);
    m_PanelAll->setObjectName(QStringLiteral("PanelAll"));
    PaintBlack(m_PanelAll);

    // The toggle button has no glyphs yet; setToggleGlyphs sets them, and only the protection page
    // shows it.
    m_ActriveViDeraButton = new TepMorphButton(this);
    m_ActriveViDeraButton->setObjectName(QStringLiteral("ActriveViDeraButton"));
    m_ActriveViDeraButton->setInterval(50);
    m_ActriveViDeraButton->resize(60, 24);
    // Named again with its pictures when the protection page shows it (setToggleGlyphs).
    NameButton(m_ActriveViDeraButton, QStringLiteral("启用防止误删"));
    m_ActriveViDeraButton->hide();

    // These icons are parented to the main window, not to the panel. They stay hidden until a page
    // shows its own.
    m_DelFangShiimage = MakePicture(mainWindow, QStringLiteral("DelFangShiimage"));
    m_ViDeraImage = MakePicture(mainWindow, QStringLiteral("ViDeraImage"));
    m_EmuFolderImage = MakePicture(mainWindow, QStringLiteral("EmuFolderImage"));
    m_SystemPanelImage = MakePicture(mainWindow, QStringLiteral("SystemPanelImage"));
    for (QLabel* icon : {m_DelFangShiimage, m_ViDeraImage, m_EmuFolderImage, m_SystemPanelImage}) {
        icon->move(kPageIconPlace);
        icon->hide();
    }

    // The pages must exist before the close button and the layout. layOut reads the new-rule
    // button's position, and hostPage moves the close button onto a page.
    createDeletionPage();
    createProtectionPage();
    createOtherPage();

    m_CloseOptrionPanelButton1 =
        MakeMorphButton(m_PanelAll, QStringLiteral("CloseOptrionPanelButton1"), 50);
    NameButton(m_CloseOptrionPanelButton1, QStringLiteral("关闭选项 (Esc)"));

    connect(m_OptrionBack, &TepMorphButton::clicked, this, &OptionsPanel::OptrionBackClick);
    connect(m_OptrionNext, &TepMorphButton::clicked, this, &OptionsPanel::OptrionNextClick);
    connect(m_CloseOptrionPanelButton1, &TepMorphButton::clicked, this,
            &OptionsPanel::CloseOptrionPanelButton1Click);
    connect(m_ActriveViDeraButton, &TepMorphButton::clicked, this,
            &OptionsPanel::ActriveViDeraButtonClick);
    connect(m_protectionModel.get(), &ProtectionRuleModel::saveFailed, this,
            &OptionsPanel::errorMessage);

    // Every change in the options model redraws the controls. The destructor clears this handler
    // again.
    m_options.setChangedHandler([this] { refreshFromModel(); });
    refreshFromModel();
    hide();
}

OptionsPanel::~OptionsPanel() {
    // This clears the handler so the model cannot call into a panel that is being destroyed.
    m_options.setChangedHandler({});
    // The tree goes with the panel's children; it must not outlive its model's owner here.
    m_OptrionTreeview->setModel(nullptr);
}

void OptionsPanel::createDeletionPage() {
    // The deletion page is built hidden; hostPage later moves it into PanelAll.
    m_PanelShanChuFangShi = new QWidget(this);
    m_PanelShanChuFangShi->setObjectName(QStringLiteral("PanelShanChuFangShi"));
    PaintBlack(m_PanelShanChuFangShi);
    m_PanelShanChuFangShi->hide();
    QWidget* page = m_PanelShanChuFangShi;

    m_RadioDel = new QRadioButton(page);
    m_RadioDel->setObjectName(QStringLiteral("RadioDel"));
    m_RedioDeltoRecy = new QRadioButton(page);
    m_RedioDeltoRecy->setObjectName(QStringLiteral("RedioDeltoRecy"));
    m_CheckBoxEmptyRecy = new QCheckBox(page);
    m_CheckBoxEmptyRecy->setObjectName(QStringLiteral("CheckBoxEmptyRecy"));
    for (QWidget* control :
         {static_cast<QWidget*>(m_RadioDel), static_cast<QWidget*>(m_RedioDeltoRecy),
          static_cast<QWidget*>(m_CheckBoxEmptyRecy)}) {
        PaintOptionControl(control);
    }
    // The group makes the two method buttons exclusive; the check box stays outside it.
    m_methodGroup = new QButtonGroup(this);
    m_methodGroup->addButton(m_RadioDel);
    m_methodGroup->addButton(m_RedioDeltoRecy);

    m_RadioDelEdit =
        MakeCaptionBox(page, QStringLiteral("RadioDelEdit"), settings::kDirectDeletionCaption);
    m_RedioDeltoRecyEdit =
        MakeCaptionBox(page, QStringLiteral("RedioDeltoRecyEdit"), settings::kRecycleBinCaption);
    m_CheckBoxEmptyRecyedit = MakeCaptionBox(page, QStringLiteral("CheckBoxEmptyRecyedit"),
                                             settings::kEmptyRecycleBinKey);
    QLabel* radioDelImage = MakePicture(page, QStringLiteral("RadioDelImage"));
    QLabel* recyImage = MakePicture(page, QStringLiteral("RedioDeltoRecyImage"));
    QLabel* emptyRecyBmp = MakePicture(page, QStringLiteral("EmptyRecyBmp"));

    // One row per option: picture, control, caption box.
    const struct {
        QLabel* picture;
        QWidget* control;
        QLineEdit* caption;
        int description;
    } rows[] = {{radioDelImage, m_RadioDel, m_RadioDelEdit, 1},
                {recyImage, m_RedioDeltoRecy, m_RedioDeltoRecyEdit, 2},
                {emptyRecyBmp, m_CheckBoxEmptyRecy, m_CheckBoxEmptyRecyedit, 3}};
    // The rows start at y 24 and are 50 px apart: 24, 74 and 124. The control sits at top + 8 and
    // the caption at top + 7.
    int top = 24;
    for (const auto& row : rows) {
        row.picture->move(40, top);
        row.control->setGeometry(90, top + 8, 18, 18);
        row.caption->setGeometry(112, top + 7, 220, 20);
        for (QWidget* widget : {static_cast<QWidget*>(row.picture), row.control,
                                static_cast<QWidget*>(row.caption)}) {
            // Hovering over a row's picture, control or caption shows that row's description.
            watchForDescription(widget, row.description);
        }
        top += 50;
    }
    for (QWidget* widget : {m_RadioDel, m_RedioDeltoRecy}) {
        // The method buttons are also filtered for FocusIn, so moving the focus onto one selects
        // it.
        widget->installEventFilter(this);
    }

    // clicked, not toggled, is used, so redraws in refreshFromModel do not write back to the
    // model.
    connect(m_RadioDel, &QRadioButton::clicked, this,
            [this] { m_options.selectDeletionMethod(DeletionMethod::Direct); });
    connect(m_RedioDeltoRecy, &QRadioButton::clicked, this,
            [this] { m_options.selectDeletionMethod(DeletionMethod::RecycleBin); });
    connect(m_CheckBoxEmptyRecy, &QCheckBox::clicked, this,
            [this](bool checked) { m_options.setEmptyRecycleBin(checked); });
}

void OptionsPanel::createOtherPage() {
    m_PanelSystemPanel = new QWidget(this);
    m_PanelSystemPanel->setObjectName(QStringLiteral("PanelSystemPanel"));
    PaintBlack(m_PanelSystemPanel);
    m_PanelSystemPanel->hide();
    QWidget* page = m_PanelSystemPanel;

    m_CheckUseSystemIcon = new QCheckBox(page);
    m_CheckUseSystemIcon->setObjectName(QStringLiteral("CheckUseSystemIcon"));
    m_CheckFirstRunCanuseThread = new QCheckBox(page);
    m_CheckFirstRunCanuseThread->setObjectName(QStringLiteral("CheckFirstRunCanuseThread"));
    m_UseSystemIconEdit =
        MakeCaptionBox(page, QStringLiteral("UseSystemIconEdit"), settings::kSystemIconsKey);
    m_CheckFirstRunCanuseThreadEdit = MakeCaptionBox(
        page, QStringLiteral("CheckFirstRunCanuseThreadEdit"), settings::kSeparateThreadKey);

    PaintOptionControl(m_CheckUseSystemIcon);
    PaintOptionControl(m_CheckFirstRunCanuseThread);
    // The check box is at (40, 40) with its caption 22 px to the right. The second row repeats
    // this 40 px lower.
    m_CheckUseSystemIcon->setGeometry(40, 40, 18, 18);
    m_UseSystemIconEdit->setGeometry(62, 39, 300, 20);
    m_CheckFirstRunCanuseThread->setGeometry(40, 80, 18, 18);
    m_CheckFirstRunCanuseThreadEdit->setGeometry(62, 79, 300, 20);
    for (QWidget* widget : {static_cast<QWidget*>(m_CheckUseSystemIcon),
                            static_cast<QWidget*>(m_UseSystemIconEdit)}) {
        watchForDescription(widget, 4);
    }
    watchForDescription(m_CheckFirstRunCanuseThreadEdit, 5);

    connect(m_CheckUseSystemIcon, &QCheckBox::clicked, this,
            [this](bool checked) { m_options.setSystemIcons(checked); });
    connect(m_CheckFirstRunCanuseThread, &QCheckBox::clicked, this,
            [this](bool checked) { m_options.setSeparateThreadWalk(checked); });
}

void OptionsPanel::createProtectionPage() {
    m_panelDirandWuah = new QWidget(this);
    m_panelDirandWuah->setObjectName(QStringLiteral("panelDirandWuah"));
    PaintBlack(m_panelDirandWuah);
    m_panelDirandWuah->hide();

    // This one tree view serves both the protection page and the environment page; each builder
    // sets the model and geometry it needs.
    m_OptrionTreeview = new QTreeView(m_panelDirandWuah);
    m_OptrionTreeview->setObjectName(QStringLiteral("OptrionTreeview"));
    m_OptrionTreeview->setRootIsDecorated(false);
    m_OptrionTreeview->setUniformRowHeights(true);
    m_OptrionTreeview->setFont(SongTi(12));
    m_OptrionTreeview->setEditTriggers(QAbstractItemView::DoubleClicked |
                                       QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::SelectedClicked);
    // The delegate is owned by the tree view.
    m_OptrionTreeview->setItemDelegate(new RuleEditorDelegate(m_platform, m_OptrionTreeview));
    ApplyDarkScrollBars(*m_OptrionTreeview);
    m_OptrionTreeview->header()->setFixedHeight(18);
    m_OptrionTreeview->setStyleSheet(QStringLiteral(
        "QTreeView { background: black; color: white; }"
        "QTreeView:disabled { color: #808080; }"
        "QHeaderView::section { background: #202020; color: #E1E1E1; border: 0px; }"));
    // This also runs for editors closed through commitOnChoice and commitOpenEditor.
    connect(m_OptrionTreeview->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // The end of an edit saves the rules when its commit has not: a new rule whose name
        // was kept is in the file too.
        if (currentPage() == kProtectionPage) {
            m_protectionModel->saveIfPending();
        }
    });

    // The rule buttons live on the shared page widget. buildProtectionPage positions them, and the
    // environment page hides them.
    m_ButtonNewVidera = MakeMorphButton(m_panelDirandWuah, QStringLiteral("ButtonNewVidera"), 50);
    m_buttonDelVidera = MakeMorphButton(m_panelDirandWuah, QStringLiteral("buttonDelVidera"), 50);
    NameButton(m_ButtonNewVidera, QStringLiteral("新建保护规则"));
    NameButton(m_buttonDelVidera, QStringLiteral("删除保护规则"));
    connect(m_ButtonNewVidera, &TepMorphButton::clicked, this, &OptionsPanel::ButtonNewVideraClick);
    connect(m_buttonDelVidera, &TepMorphButton::clicked, this, &OptionsPanel::buttonDelVideraClick);
}

void OptionsPanel::watchForDescription(QWidget* widget, int number) {
    // A single filter serves every watched widget; the map tells which description number a widget
    // shows.
    m_descriptionOf.insert(widget, number);
    widget->installEventFilter(this);
}

bool OptionsPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            // Hovering shows a description only for widgets in the map; any other widget passes
            // through.
            if (auto it = m_descriptionOf.constFind(watched); it != m_descriptionOf.constEnd()) {
                describe(*it);
            }
            break;
        case QEvent::FocusIn: {
            // An option button that the user moves the focus to is selected, as if clicked. A
            // focus the window system hands back on activation selects nothing.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
                reason != Qt::MouseFocusReason && reason != Qt::ShortcutFocusReason) {
                // Other reasons, such as window activation or a closing popup, select nothing.
                break;
            }
            if (watched == m_RadioDel) {
                m_options.selectDeletionMethod(DeletionMethod::Direct);
            } else if (watched == m_RedioDeltoRecy) {
                m_options.selectDeletionMethod(DeletionMethod::RecycleBin);
            }
            break;
        }
        // A press on a caption box acts on its control and is consumed by returning true, so the
        // read-only box never takes the press.
        case QEvent::MouseButtonPress:
            if (watched == m_RadioDelEdit) {
                m_RadioDel->setFocus();
                m_options.selectDeletionMethod(DeletionMethod::Direct);
                return true;
            }
            if (watched == m_RedioDeltoRecyEdit) {
                m_RedioDeltoRecy->setFocus();
                m_options.selectDeletionMethod(DeletionMethod::RecycleBin);
                return true;
            }
            if (watched == m_CheckBoxEmptyRecyedit) {
                m_RadioDel->setFocus();
                // What a press on this caption does is left to the model.
                m_options.pressEmptyRecycleBinCaption();
                return true;
            }
            if (watched == m_UseSystemIconEdit) {
                m_CheckUseSystemIcon->setFocus();
                // These captions flip the model's current value, as a click on their check box
                // would.
                m_options.setSystemIcons(!m_options.systemIcons());
                return true;
            }
            if (watched == m_CheckFirstRunCanuseThreadEdit) {
                m_CheckFirstRunCanuseThread->setFocus();
                m_options.setSeparateThreadWalk(!m_options.separateThreadWalk());
                return true;
            }
            break;
        default:
            break;
    }
    // Anything not consumed above goes on to the base class.
    return QWidget::eventFilter(watched, event);
}

void OptionsPanel::describe(int number) {
    // The same number is not written again, so each Enter on the same control leaves the text
    // alone.
    if (number == m_describedOption) {
        return;
    }
    m_describedOption = number;
    m_Readme->setPlainText(OptionDescription(number));
}

void OptionsPanel::refreshFromModel() {
    // These blockers silence the three controls' signals until the function returns, so the redraw
    // triggers nothing connected to them.
    const QSignalBlocker blockDirect(m_RadioDel);
    const QSignalBlocker blockRecycle(m_RedioDeltoRecy);
    const QSignalBlocker blockEmpty(m_CheckBoxEmptyRecy);
    const DeletionMethod method = m_options.deletionMethod();
    // An exclusive group cannot clear its last button, and no method may be selected.
    m_methodGroup->setExclusive(false);
    // With no method set, both buttons are unchecked, which the group is only able to do while it
    // is not exclusive.
    m_RadioDel->setChecked(method == DeletionMethod::Direct);
    m_RedioDeltoRecy->setChecked(method == DeletionMethod::RecycleBin);
    m_methodGroup->setExclusive(true);
    m_CheckBoxEmptyRecy->setChecked(m_options.emptyRecycleBin());
    // The caption box follows its check box's enabled state, so both dim together.
    m_CheckBoxEmptyRecy->setEnabled(m_options.emptyRecycleBinEnabled());
    m_CheckBoxEmptyRecyedit->setEnabled(m_options.emptyRecycleBinEnabled());
    m_CheckUseSystemIcon->setChecked(m_options.systemIcons());
    m_CheckFirstRunCanuseThread->setChecked(m_options.separateThreadWalk());
}

QString OptionsPanel::currentPage() const {
    // The current page is simply the title label's text.
    return m_OptrionTitleLabel->text();
}

void OptionsPanel::setCurrentPage(const QString& title) {
    m_OptrionTitleLabel->setText(title);
}

void OptionsPanel::open() {
    // The panel is raised above the catalogue and laid out before it is shown.
    raise();
    layOut();
    show();
    // The button that opened the panel is gone and the catalogue is covered: the keys go on
    // from the panel's first control.
    m_OptrionBack->setFocus(Qt::OtherFocusReason);
}

void OptionsPanel::layOut() {
    // The panel's geometry works out to x 75 − 35 = 40, y 65 + 37 + 5 = 107, and a size of 600 +
    // 45 = 645 by 90 + 100 = 190.
    setGeometry(kGridLeft - 35, kBandTop + kBandHeight + 5, kGridWidth + 45, kGridHeight + 100);
    // At the panel width of 645, the tree is 455 px wide.
    const int treeWidth = width() - 190;
    m_OptrionTreeview->setGeometry(width() - treeWidth - 30,
                                   m_ButtonNewVidera->y() + m_ButtonNewVidera->height() + 2,
                                   treeWidth, height() - 25);
    // Back sits at (0, 3) and next 3 px after it. The title is 10 px after next and 3 px lower.
    m_OptrionBack->move(0, 3);
    m_OptrionNext->move(m_OptrionBack->x() + m_OptrionBack->width() + 3, 3);
    m_OptrionTitleLabel->move(m_OptrionNext->x() + m_OptrionNext->width() + 10, 3 + 3);
    m_Readme->move(0, m_OptrionNext->y() + m_OptrionNext->height() + 5);
    // PanelAll is 645 − 129 − 10 = 506 px wide, at x 139, and spans the full height.
    const int panelAllWidth = width() - m_Readme->width() - 10;
    m_PanelAll->setGeometry(width() - panelAllWidth, 0, panelAllWidth, height());
    buildPage();
}

void OptionsPanel::hostPage(QWidget* page) {
    // Everything is hidden first, the pages, the toggle and all four icons, so the caller shows
    // only what its page needs.
    m_ActriveViDeraButton->hide();
    for (QWidget* other : {m_PanelShanChuFangShi, m_panelDirandWuah, m_PanelSystemPanel}) {
        other->hide();
    }
    // setParent hides the page, which is why it is shown again below.
    page->setParent(m_PanelAll);
    page->setGeometry(m_PanelAll->rect());
    // The close button moves into each page, so it lies on top of whichever page shows, in its top
    // right corner.
    m_CloseOptrionPanelButton1->setParent(page);
    m_CloseOptrionPanelButton1->move(page->width() - m_CloseOptrionPanelButton1->width(), 0);
    m_CloseOptrionPanelButton1->show();
    m_CloseOptrionPanelButton1->raise();
    page->show();
    for (QLabel* icon : {m_DelFangShiimage, m_ViDeraImage, m_EmuFolderImage, m_SystemPanelImage}) {
        icon->hide();
    }
}

void OptionsPanel::buildPage() {
    // The description is cleared, and the page is chosen by title. A title that is not one of the
    // four builds nothing.
    m_Readme->clear();
    const QString page = currentPage();
    if (page == kDeletionPage) {
        hostPage(m_PanelShanChuFangShi);
        m_DelFangShiimage->show();
        m_Readme->setPlainText(PageDescription(page));
    } else if (page == kProtectionPage) {
        buildProtectionPage();
    } else if (page == kEnvironmentPage) {
        buildEnvironmentPage();
    } else if (page == kOtherPage) {
        hostPage(m_PanelSystemPanel);
        m_SystemPanelImage->show();
        m_Readme->setPlainText(PageDescription(page));
    }
}

void OptionsPanel::buildProtectionPage() {
    hostPage(m_panelDirandWuah);
    m_ViDeraImage->show();
    m_ViDeraImage->raise();
    const int closeLeft = m_CloseOptrionPanelButton1->x();
    // The new-rule button sits left of the close button, leaving room for both buttons plus 30 px.
    // The delete button goes 60 px to its right.
    m_ButtonNewVidera->move(
        closeLeft - m_ButtonNewVidera->width() - m_buttonDelVidera->width() - 30, 3);
    m_buttonDelVidera->move(m_ButtonNewVidera->x() + 60, 3);
    // With the toggle's 60 px width and the description box at x 0, this gives (129 + 0 − 60 + 10)
    // / 2 = 39, placed 4 px under the description box.
    m_ActriveViDeraButton->move(
        (m_Readme->width() + m_Readme->x() - m_ActriveViDeraButton->width() + 10) / 2,
        m_Readme->geometry().bottom() + 1 + 3);
    m_ActriveViDeraButton->show();
    m_ActriveViDeraButton->raise();
    m_Readme->setPlainText(PageDescription(kProtectionPage));

    // The tree and the rule buttons follow the model's active flag; showRuleButtons then shows the
    // buttons only if the rules are editable.
    const bool active = m_options.protectionActive();
    m_OptrionTreeview->setEnabled(active);
    m_ButtonNewVidera->setVisible(active);
    m_buttonDelVidera->setVisible(active);

    // Updates are paused while the models are swapped, so the tree is drawn once.
    m_OptrionTreeview->setUpdatesEnabled(false);
    m_environmentModel->clear();
    m_protectionModel->setActive(active);
    // setModel gives the tree a new selection model, so the row-tracking connection is made again
    // each time the protection model is put back.
    if (m_OptrionTreeview->model() != m_protectionModel.get()) {
        m_OptrionTreeview->setModel(m_protectionModel.get());
        connect(m_OptrionTreeview->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    m_protectionModel->setSelectedRow(current.isValid() ? current.row() : -1);
                });
    }
    m_OptrionTreeview->setSelectionMode(QAbstractItemView::SingleSelection);
    m_OptrionTreeview->setFocusPolicy(Qt::StrongFocus);
    m_OptrionTreeview->setGeometry(15, 22, 490, 150);
    const int w = m_OptrionTreeview->width();
    // With w = 490, the widths are 132, 192, 82 and 62, and the last column stretches.
    const int widths[] = {w / 4 + 10, w / 4 + 70, w / 4 - 40, w / 4 - 60};
    for (int column = 0; column < ProtectionRuleModel::kColumnCount; ++column) {
        m_OptrionTreeview->setColumnHidden(column, false);
        m_OptrionTreeview->setColumnWidth(column, widths[column]);
    }
    m_OptrionTreeview->header()->setStretchLastSection(true);
    // A failed read reports its error, but the page is still built.
    if (TreeStreamStatus status = m_protectionModel->reload(); !status) {
        emit errorMessage(QStringLiteral("无法读取防止误删规则。\n") +
                          ToQString(status.error->message));
    }
    // Rules that could not be read in full are only shown: no rule is added or deleted.
    showRuleButtons();
    m_OptrionTreeview->setUpdatesEnabled(true);
    m_OptrionTreeview->show();
    // The toggle's glyphs follow the enabled state set on the tree above.
    setToggleGlyphs();
}

void OptionsPanel::buildEnvironmentPage() {
    // This page reuses the protection page's widget and tree, with the rule buttons hidden.
    hostPage(m_panelDirandWuah);
    m_EmuFolderImage->show();
    m_ButtonNewVidera->hide();
    m_buttonDelVidera->hide();
    m_Readme->setPlainText(PageDescription(kEnvironmentPage));

    m_OptrionTreeview->setUpdatesEnabled(false);
    // The rules are cleared before the tree switches to the environment list.
    m_protectionModel->clear();
    m_environmentModel->clear();
    m_environmentModel->setHorizontalHeaderLabels(
        {QStringLiteral("文件夹"), QStringLiteral("路径")});
    static const std::pair<const char*, std::string_view> kRows[] = {
        {"Windows 文件夹", kWinDirVariable},
        {"Windows 系统文件夹", kSystemDirVariable},
        {"Windows 临时文件夹", kTempDirVariable},
        {"Internet 临时文件夹", kInternetCacheDirVariable},
        {"历史文件夹", kHistoryDirVariable},
        {"Cookies文件夹", kCookiesDirVariable},
    };
    const bool systemIcons = m_options.systemIcons();
    // Every row shows this folder picture unless system icons are on. With system icons on, a path
    // that has no host path gets an empty icon.
    const QIcon folderImage(PicturePath(QStringLiteral("SystemImages2_1.png")));
    QFileIconProvider iconProvider;
    for (const auto& [name, variable] : kRows) {
        // Each variable is resolved to a path. The path is shown in the platform's display form,
        // and its host form is used for the icon.
        const std::string path = ResolveEnvDir(m_platform, variable);
        auto* nameItem = new QStandardItem(QString::fromUtf8(name));
        auto* pathItem = new QStandardItem(ToQString(m_platform.displayPath(path)));
        pathItem->setToolTip(pathItem->text());  // a path cut at the edge reads whole here
        // The page is read-only: no row can be focused, selected or edited.
        nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
        pathItem->setFlags(Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
        QIcon icon = folderImage;
        if (systemIcons) {
            const std::optional<std::string> host = m_platform.hostPath(path);
            icon = host ? iconProvider.icon(QFileInfo(QString::fromStdString(*host))) : QIcon();
        }
        nameItem->setIcon(icon);
        m_environmentModel->appendRow({nameItem, pathItem});
    }
    if (m_OptrionTreeview->model() != m_environmentModel.get()) {
        m_OptrionTreeview->setModel(m_environmentModel.get());
    }
    m_OptrionTreeview->setSelectionMode(QAbstractItemView::NoSelection);
    m_OptrionTreeview->setFocusPolicy(Qt::NoFocus);
    // The six rows fit: no scroll bar may cover one; a long path is cut in its middle instead.
    m_OptrionTreeview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_OptrionTreeview->setTextElideMode(Qt::ElideMiddle);
    m_OptrionTreeview->setGeometry(10, 10, 470, 160);
    const int w = m_OptrionTreeview->width();
    // With w = 470, the columns are 155 and 315 px wide.
    m_OptrionTreeview->setColumnWidth(0, w / 2 - 80);
    m_OptrionTreeview->setColumnWidth(1, w / 2 + 80);
    m_OptrionTreeview->header()->setStretchLastSection(false);
    m_OptrionTreeview->setUpdatesEnabled(true);
    m_OptrionTreeview->setEnabled(true);
    m_OptrionTreeview->show();
}

void OptionsPanel::setToggleGlyphs() {
    // An enabled tree gets the "close" pictures and a disabled one the "open" pictures. Only the
    // up and active glyphs are set.
    const bool enabled = m_OptrionTreeview->isEnabled();
    const QString up =
        enabled ? QStringLiteral("closeVideragButton") : QStringLiteral("OpenVideragButton");
    const QString active = enabled ? QStringLiteral("closeVideragButtonActrive")
                                   : QStringLiteral("OpenVideragButtonActrive");
    const qreal ratio = devicePixelRatioF();
    m_ActriveViDeraButton->setUpGlyph(QImage(PicturePath(up + QStringLiteral(".png"), ratio)));
    // Its name says what a press does, as its picture does.
    NameButton(m_ActriveViDeraButton,
               enabled ? QStringLiteral("停用防止误删") : QStringLiteral("启用防止误删"));
    m_ActriveViDeraButton->setActiveGlyph(
        QImage(PicturePath(active + QStringLiteral(".png"), ratio)));
}

// An editor still open when the panel closes or changes page ends as if the user had left it:
// what it holds is committed and saved, not lost with the page.
void OptionsPanel::commitOpenEditor() {
    QWidget* focused = QApplication::focusWidget();
    // When the focus is inside the tree's viewport, an editor is open. Moving the focus to the
    // tree makes the delegate commit and close it, which fires the save connected in
    // createProtectionPage.
    if (focused && m_OptrionTreeview->viewport()->isAncestorOf(focused)) {
        m_OptrionTreeview->setFocus(Qt::OtherFocusReason);
    }
}

void OptionsPanel::CloseOptrionPanelButton1Click() {
    // The editor is committed while the page is still current, so its save still runs. The models
    // are cleared only after that.
    commitOpenEditor();
    m_OptrionTreeview->setUpdatesEnabled(false);
    m_protectionModel->clear();
    m_environmentModel->clear();
    m_OptrionTreeview->setUpdatesEnabled(true);
    hide();
    for (QLabel* icon : {m_DelFangShiimage, m_ViDeraImage, m_EmuFolderImage, m_SystemPanelImage}) {
        icon->hide();
    }
    // The main window answers closed by uncovering the catalogue and showing its options button.
    emit closed();
}

void OptionsPanel::OptrionNextClick() {
    commitOpenEditor();
    const auto& cycle = PageCycle();
    const auto it = std::find(cycle.begin(), cycle.end(), currentPage());
    // A title not in the cycle counts as position 0.
    const std::size_t at = it == cycle.end() ? 0 : static_cast<std::size_t>(it - cycle.begin());
    // The main window's updates are paused so the page change is painted once.
    m_mainWindow->setUpdatesEnabled(false);
    // From the last page, (3 + 1) % 4 wraps to the deletion page.
    setCurrentPage(cycle[(at + 1) % cycle.size()]);
    buildPage();
    m_mainWindow->setUpdatesEnabled(true);
}

void OptionsPanel::OptrionBackClick() {
    commitOpenEditor();
    const auto& cycle = PageCycle();
    const auto it = std::find(cycle.begin(), cycle.end(), currentPage());
    const std::size_t at = it == cycle.end() ? 0 : static_cast<std::size_t>(it - cycle.begin());
    m_mainWindow->setUpdatesEnabled(false);
    // The size is added before subtracting so the unsigned index does not wrap. From the deletion
    // page, (0 + 4 − 1) % 4 = 3 gives the last page.
    setCurrentPage(cycle[(at + cycle.size() - 1) % cycle.size()]);
    buildPage();
    m_mainWindow->setUpdatesEnabled(true);
}

void OptionsPanel::ActriveViDeraButtonClick() {
    // The tree's enabled state is the toggle's state. The new value goes to the tree, the options
    // model and the rule model alike.
    const bool enable = !m_OptrionTreeview->isEnabled();
    m_OptrionTreeview->setEnabled(enable);
    m_options.setProtectionActive(enable);
    m_protectionModel->setActive(enable);
    setToggleGlyphs();
    showRuleButtons();
    m_OptrionTreeview->viewport()->update();
}

void OptionsPanel::showRuleButtons() {
    // The rule buttons show only while the rule model reports it can be edited.
    const bool editable = m_protectionModel->editable();
    m_ButtonNewVidera->setVisible(editable);
    m_buttonDelVidera->setVisible(editable);
}

void OptionsPanel::ButtonNewVideraClick() {
    // Rules are added only on the protection page while the tree is enabled. An invalid index
    // means no rule was added; otherwise the new row becomes current and its editor opens at once.
    if (currentPage() != kProtectionPage || !m_OptrionTreeview->isEnabled()) {
        return;
    }
    const QModelIndex added = m_protectionModel->addRule();
    if (!added.isValid()) {
        return;
    }
    m_OptrionTreeview->setCurrentIndex(added);
    m_OptrionTreeview->edit(added);
}

void OptionsPanel::buttonDelVideraClick() {
    // A rule is deleted only under the same guard, and only when a row is current.
    if (currentPage() != kProtectionPage || !m_OptrionTreeview->isEnabled()) {
        return;
    }
    const QModelIndex current = m_OptrionTreeview->currentIndex();
    if (current.isValid()) {
        m_protectionModel->deleteRule(current.row());
    }
}

}  // namespace tidora
