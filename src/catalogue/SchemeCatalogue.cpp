/*
 * Builds and drives the scheme catalogue on the main window: the grid, the page and new buttons, a
 * selection panel with delete, rename and fold buttons above a name box, and two black strips that
 * form the moving highlight. Mouse moves and arrow keys set the current column in m_columns and
 * start a 1 ms timer that slides the strips towards it. On arrival the panel appears, and its icon
 * and the lower strip start accepting clicks. Unfolding opens the name box, and unfolded() is read
 * from the lower strip's position. File work goes through the platform, and results leave as
 * openScheme and transientMessage.
 */
#include "catalogue/SchemeCatalogue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "catalogue/CatalogueWidgets.h"
#include "locations/Locations.h"
#include "platform/Platform.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "text/Encoding.h"
#include "text/Text.h"
#include "widgets/epMorph.h"

namespace tidora {

namespace {

// Where the main window puts the catalogue's controls.
constexpr int kGridLeft = 75;
constexpr int kGridTop = 156;
// Five 120-pixel columns make the grid 600 pixels wide, and its two rows make it 90 pixels high.
constexpr int kGridWidth = CatalogueColumns::kPageColumns * CatalogueColumns::kColumnWidth;
constexpr int kGridHeight = CatalogueGrid::kIconRowHeight + CatalogueGrid::kNameRowHeight;
constexpr int kStripHeight = 16;
// In main-window coordinates, the upper strip rests at y 138 and the lower strip at 198; unfolded,
// they move to 134 and 241.
constexpr int kUpperStripRestTop = kGridTop - 18;
constexpr int kUpperStripUnfoldedTop = kGridTop - 22;
constexpr int kLowerStripRestTop = kGridTop + CatalogueGrid::kIconRowHeight - 8;
constexpr int kLowerStripUnfoldedTop = kGridTop + CatalogueGrid::kIconRowHeight + 35;
constexpr int kFoldedPanelHeight = 50;
// Page buttons sit at y 265; the next button is at x 680 and the previous one 30 pixels to its
// left.
constexpr int kPageButtonTop = kGridTop + kGridHeight + 14 + 5;
constexpr int kNextPageLeft = 45 + 660 - 15 - 10;

QFont SongFont() {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    return font;
}

// The three glyph images come from MorphGlyphPath at the parent's pixel ratio.
TepMorphButton* MakeMorphButton(const char* name, QWidget* parent, QRect geometry,
                                quint32 interval) {
    auto* button = new TepMorphButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    const qreal ratio = parent->devicePixelRatioF();
    button->setUpGlyph(QImage(MorphGlyphPath(name, "up", ratio)));
    button->setActiveGlyph(QImage(MorphGlyphPath(name, "active", ratio)));
    button->setDownGlyph(QImage(MorphGlyphPath(name, "down", ratio)));
    button->setInterval(interval);
    button->setGeometry(geometry);
    return button;
}

// A 120 x 16 black strip with its 108 x 16 picture centred.
QWidget* MakeStrip(const char* name, const char* picture, QWidget* parent,
                   ClickablePicture** pictureOut) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(QString::fromLatin1(name));
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Qt::black);
    strip->setPalette(palette);
    strip->resize(CatalogueColumns::kColumnWidth, kStripHeight);
    auto* image = new ClickablePicture(QString::fromLatin1(picture) + ".png", strip);
    image->setObjectName(QString::fromLatin1(picture));
    // The 108-pixel picture sits 6 pixels from the strip's left edge.
    image->setGeometry((CatalogueColumns::kColumnWidth - 108) / 2, 0, 108, kStripHeight);
    if (pictureOut != nullptr) {
        *pictureOut = image;
    }
    // Strips start hidden; the first timer tick shows them.
    strip->hide();
    return strip;
}

}  // namespace

SchemeCatalogue::SchemeCatalogue(Platform& platform, QWidget* mainWindow)
    : QObject(mainWindow), m_platform(platform), m_win9x(GetOSName(platform) == kWin9xName) {
    // InitPictures runs before createControls builds the controls that carry pictures.
    InitPictures();
    createControls(mainWindow);
}

SchemeCatalogue::~SchemeCatalogue() = default;

void SchemeCatalogue::createControls(QWidget* mainWindow) {
    // The grid, the buttons, the panel and the strips are children of the main window, so the
    // positions below are in its coordinates.
    m_grid = new CatalogueGrid(m_columns, mainWindow);
    m_grid->setGeometry(kGridLeft, kGridTop, kGridWidth, kGridHeight);
    // unfold swaps this handler out and fold puts it back.
    m_grid->onMouseMove = [this](int x) { KQSFilesgridMouseMove(x); };
    // The grid takes the focus first, so the arrows and Enter reach the catalogue, not a button;
    // it leaves them to the window.
    m_grid->setFocusPolicy(Qt::StrongFocus);
    m_grid->setAccessibleName(QStringLiteral("清理方案"));

    m_nextPage = MakeMorphButton("NextPageMorphButton", mainWindow,
                                 QRect(kNextPageLeft, kPageButtonTop, 15, 14), 50);
    m_nextPage->setToolTip(QStringLiteral("下一页"));
    m_previousPage = MakeMorphButton("PreviousPageMorphButton", mainWindow,
                                     QRect(kNextPageLeft - 15 - 15, kPageButtonTop, 15, 14), 50);
    m_newScheme = MakeMorphButton("NewKqsFileButton", mainWindow, QRect(618, 336, 55, 21), 70);
    // Tab order: grid, previous page, next page, new.
    QWidget::setTabOrder(m_grid, m_previousPage);
    QWidget::setTabOrder(m_previousPage, m_nextPage);
    QWidget::setTabOrder(m_nextPage, m_newScheme);
    connect(m_nextPage, &TepMorphButton::clicked, this, &SchemeCatalogue::NextPageMorphButtonClick);
    connect(m_previousPage, &TepMorphButton::clicked, this,
            &SchemeCatalogue::PreviousPageMorphButtonClick);
    connect(m_newScheme, &TepMorphButton::clicked, this, &SchemeCatalogue::NewKqsFileButtonClick);

    // The selection panel, folded: only the selected icon lies within its 50 pixels.
    m_panel = new QWidget(mainWindow);
    m_panel->setObjectName("StringGridSelPanel");
    m_panel->setAutoFillBackground(true);
    QPalette black = m_panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_panel->setPalette(black);
    // Click focus gives focus somewhere to go when the name box turns read-only.
    m_panel->setFocusPolicy(Qt::ClickFocus);
    m_panel->setGeometry(kGridLeft, kGridTop, CatalogueColumns::kColumnWidth, kFoldedPanelHeight);
    m_selectedIcon = new ClickablePicture("StringGrid1SelBmp.png", m_panel);
    m_selectedIcon->setObjectName("StringGrid1SelBmp");
    // The 48-pixel icon is centred at x 36, one pixel above the panel's top, in line with the
    // grid's unselected icon.
    m_selectedIcon->setGeometry((CatalogueColumns::kColumnWidth - 48) / 2, -1, 48, 48);
    m_selectedIcon->setCursor(Qt::PointingHandCursor);
    // The buttons at y 47 lie mostly below the folded 50-pixel height; they come into view once
    // fitNameBox makes the panel taller.
    m_deleteButton = MakeMorphButton("ladel", m_panel, QRect(24, 47, 24, 16), 50);
    m_renameButton = MakeMorphButton("Rename", m_panel, QRect(51, 47, 26, 16), 50);
    m_foldButton = MakeMorphButton("Closebutton", m_panel, QRect(80, 47, 16, 16), 50);
    // Names for a screen reader and hints; the arrow keys and Enter do what the icons do.
    const std::pair<QWidget*, QString> buttonNames[] = {
        {m_nextPage, QStringLiteral("下一页")},     {m_previousPage, QStringLiteral("上一页")},
        {m_newScheme, QStringLiteral("新建")},      {m_deleteButton, QStringLiteral("删除")},
        {m_renameButton, QStringLiteral("重命名")}, {m_foldButton, QStringLiteral("收起")},
    };
    for (const auto& [button, name] : buttonNames) {
        button->setAccessibleName(name);
        button->setToolTip(name);
    }
    connect(m_deleteButton, &TepMorphButton::clicked, this, &SchemeCatalogue::ladelClick);
    connect(m_renameButton, &TepMorphButton::clicked, this, &SchemeCatalogue::RenameClick);
    connect(m_foldButton, &TepMorphButton::clicked, this, &SchemeCatalogue::ClosebuttonClick);

    m_nameBox = new QPlainTextEdit(m_panel);
    m_nameBox->setObjectName("Memo1");
    // The box is 90 pixels wide at x 15 and y 66, just below the buttons. Wrapping at any
    // character lets fitNameBox count lines the way the box shows them.
    m_nameBox->setGeometry((CatalogueColumns::kColumnWidth - 90) / 2, 47 + 16 + 3, 90, 24);
    m_nameBox->setFrameShape(QFrame::NoFrame);
    m_nameBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_nameBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_nameBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_nameBox->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_nameBox->document()->setDocumentMargin(0);
    m_nameBox->setFont(SongFont());
    // While renaming, the filter handles Escape, Enter and forbidden characters.
    m_nameBox->installEventFilter(this);
    setNameBoxEditable(false);
    m_nameBox->hide();
    // Each change of text resizes the box and the panel and moves the lower strip.
    connect(m_nameBox, &QPlainTextEdit::textChanged, this, &SchemeCatalogue::fitNameBox);

    m_upperStrip = MakeStrip("backgroundUP", "backgroundUPImage", mainWindow, nullptr);
    m_lowerStrip =
        MakeStrip("BackgroundDown", "BackgroundDownImage", mainWindow, &m_lowerStripPicture);
    m_upperStrip->move(kGridLeft, kUpperStripRestTop);
    m_lowerStrip->move(kGridLeft, kLowerStripRestTop);
    // Clicks are ignored while the highlight slides; Timer1Timer attaches them only on arrival.
    connect(m_lowerStripPicture, &ClickablePicture::clicked, this, [this] {
        if (m_highlightClicksAttached) {
            BackgroundDownImageClick();
        }
    });
    connect(m_selectedIcon, &ClickablePicture::clicked, this, [this] {
        if (m_highlightClicksAttached) {
            StringGrid1SelBmpClick();
        }
    });
    m_panel->hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName("Timer1");
    // Each tick moves both strips by one SlideTowards step.
    m_timer->setInterval(1);
    connect(m_timer, &QTimer::timeout, this, &SchemeCatalogue::Timer1Timer);
}

void SchemeCatalogue::ListSchemes() {
    m_columns.setSchemes(ListSchemeFiles(m_platform));
    // Only the placeholder column remains, so there is no scheme to highlight.
    if (m_columns.columnCount() == 1 && m_columns.empty()) {
        m_timer->stop();
        hideHighlight();
    }
    m_grid->update();
}

void SchemeCatalogue::setCoveredByOptions(bool covered) {
    // An unchanged state returns early, so the saved visibility is not overwritten with the hidden
    // state.
    if (covered == m_covered) {
        return;
    }
    m_covered = covered;
    // Under the panel the grid is out of sight: Tab passes it by.
    m_grid->setFocusPolicy(covered ? Qt::NoFocus : Qt::StrongFocus);
    if (covered) {
        m_timer->stop();
        // Visibility is saved before hiding so that uncovering can restore the highlight as it
        // was.
        m_stripsVisibleBeforeCover = m_upperStrip->isVisible();
        m_panelVisibleBeforeCover = m_panel->isVisible();
        hideHighlight();
    } else {
        m_upperStrip->setVisible(m_stripsVisibleBeforeCover);
        m_lowerStrip->setVisible(m_stripsVisibleBeforeCover);
        m_panel->setVisible(m_panelVisibleBeforeCover);
        if (m_stripsVisibleBeforeCover && !m_panelVisibleBeforeCover) {
            startSlide();  // the slide was under way when the panel opened
        }
    }
    // The page buttons stay hidden while unfolded, even after uncovering.
    const bool pageButtonsShown = !covered && !unfolded();
    m_nextPage->setVisible(pageButtonsShown);
    m_previousPage->setVisible(pageButtonsShown);
    m_newScheme->setVisible(!covered);
}

bool SchemeCatalogue::unfolded() const {
    // Any lower-strip position other than its rest row counts as unfolded; fold and the end of a
    // slide put the strip back.
    return m_lowerStrip->y() != kLowerStripRestTop;
}

bool SchemeCatalogue::renaming() const {
    // Renaming means the box is shown and writable; unfolded but read-only does not count.
    return m_nameBox->isVisible() && !m_nameBox->isReadOnly();
}

void SchemeCatalogue::KQSFilesgridMouseMove(int x) {
    // columnAt gives -1 when there is no scheme, which leaves the highlight where it is.
    m_columns.setCurrentColumn(m_columns.columnAt(x));
    if (m_columns.currentColumn() >= 0) {
        startSlide();
    }
}

void SchemeCatalogue::startSlide() {
    // A screen reader names the scheme the highlight goes to, as the grid's description.
    m_grid->setAccessibleDescription(
        m_columns.hasCurrent() ? ToQString(m_columns.name(m_columns.currentColumn())) : QString());
    // While covered, the timer stays stopped; setCoveredByOptions restarts it.
    if (!m_covered) {
        m_timer->start();
    }
}

void SchemeCatalogue::setHighlightClicksAttached(bool attached) {
    m_highlightClicksAttached = attached;
}

void SchemeCatalogue::Timer1Timer() {
    // Pending window messages get their turn between two ticks of the timer itself.
    m_upperStrip->show();
    m_lowerStrip->show();
    m_upperStrip->raise();
    m_lowerStrip->raise();
    setHighlightClicksAttached(false);

    // The target is the current column's grid x moved into main-window coordinates. Example:
    // current 3 with left 0 gives 360 + 75 = 435. From 75, the first step is 360 / 24 * 3 + 4 = 49
    // pixels.
    const int target = m_columns.currentColumnX() + m_grid->x();
    const int left = m_upperStrip->x();
    // On arrival, both strips return to their rest rows and the panel appears over the current
    // column.
    if (target == left) {
        m_timer->stop();
        m_panel->move(left, m_panel->y());
        m_lowerStrip->move(left, kLowerStripRestTop);
        m_upperStrip->move(left, kUpperStripRestTop);
        setHighlightClicksAttached(true);
        m_panel->show();
        // The lower strip overlaps the panel's bottom edge, so it is raised above the panel once
        // the panel is shown.
        m_lowerStrip->raise();
        return;
    }
    // The panel stays hidden while the strips are between columns.
    m_panel->hide();
    const int next = SlideTowards(left, target, m_win9x);
    m_upperStrip->move(next, m_upperStrip->y());
    m_lowerStrip->move(next, m_lowerStrip->y());
}

void SchemeCatalogue::hideHighlight() {
    m_upperStrip->hide();
    m_lowerStrip->hide();
    m_panel->hide();
}

void SchemeCatalogue::moveHighlight(int step) {
    if (m_columns.empty() || unfolded() || m_covered) {
        return;
    }
    const int count = m_columns.columnCount();
    // Without a current column, the first key picks the page's left column; otherwise the step is
    // clamped to the first and last columns.
    const int target = m_columns.hasCurrent()
                           ? std::clamp(m_columns.currentColumn() + step, 0, count - 1)
                           : m_columns.leftColumn();
    const int pageSize = CatalogueColumns::kPageColumns;
    int left = m_columns.leftColumn();
    // The page moves just far enough to show the target. Example: left 0, current 4 and a step of
    // +1 give target 5, so left becomes 1.
    if (target < left) {
        left = target;
    } else if (target >= left + pageSize) {
        left = target - pageSize + 1;
    }
    if (left != m_columns.leftColumn()) {
        // The strips are hidden before the grid redraws the new page; the next tick shows them
        // again.
        m_timer->stop();
        hideHighlight();
        m_columns.setLeftColumn(left);
        m_grid->update();
    }
    m_columns.setCurrentColumn(target);
    startSlide();
}

void SchemeCatalogue::openHighlighted() {
    if (m_columns.hasCurrent() && !unfolded() && !m_covered) {
        StringGrid1SelBmpClick();
    }
}

void SchemeCatalogue::NextPageMorphButtonClick() {
    // Only a page that actually changed hides the highlight; nextPage also clears the current
    // column.
    if (m_columns.nextPage()) {
        m_timer->stop();
        hideHighlight();
        m_grid->update();
    }
}

void SchemeCatalogue::PreviousPageMorphButtonClick() {
    if (m_columns.previousPage()) {
        m_timer->stop();
        hideHighlight();
        m_grid->update();
    }
}

void SchemeCatalogue::BackgroundDownImageClick() {
    // A visible name box means the catalogue is unfolded, so a click on the lower strip toggles
    // between the two states.
    if (m_nameBox->isVisible()) {
        fold();
    } else {
        unfold();
    }
}

void SchemeCatalogue::ClosebuttonClick() {
    fold();
}

void SchemeCatalogue::unfold() {
    // Without a current column there is nothing to unfold.
    if (!m_columns.hasCurrent()) {
        return;
    }
    // The upper strip moves up 4 pixels and the lower strip drops below the open panel; fitNameBox
    // then sets the lower strip's exact position.
    m_upperStrip->move(m_upperStrip->x(), kUpperStripUnfoldedTop);
    m_grid->onMouseMove = nullptr;  // the highlight stays put while the box is open
    m_nextPage->hide();
    m_previousPage->hide();
    m_lowerStrip->move(m_lowerStrip->x(), kLowerStripUnfoldedTop);
    setNameBoxEditable(false);
    m_nameBox->setPlainText(ToQString(m_columns.name(m_columns.currentColumn())));
    m_nameBox->show();
    fitNameBox();
}

void SchemeCatalogue::fold() {
    // Clearing the box before hiding it drops any typed name that was not committed.
    m_nameBox->clear();
    m_nameBox->hide();
    setNameBoxEditable(false);
    m_upperStrip->move(m_upperStrip->x(), kUpperStripRestTop);
    m_grid->onMouseMove = [this](int x) { KQSFilesgridMouseMove(x); };
    if (!m_covered) {
        m_nextPage->show();
        m_previousPage->show();
    }
    m_lowerStrip->move(m_lowerStrip->x(), kLowerStripRestTop);
    // Back to 50 pixels, so only the icon shows.
    m_panel->resize(m_panel->width(), kFoldedPanelHeight);
}

void SchemeCatalogue::fitNameBox() {
    if (m_nameBox->isHidden()) {
        return;
    }
    // Lines as the box wraps them, at most four, each as high as the font needs: a box lower
    // than its lines would scroll the first one out of sight while the user types.
    const QFontMetrics metrics(m_nameBox->font());
    const QRect wrapped = metrics.boundingRect(
        QRect(0, 0, m_nameBox->width(), 10000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
        m_nameBox->toPlainText().isEmpty() ? QStringLiteral(" ") : m_nameBox->toPlainText());
    const int lines = std::max(1, wrapped.height() / std::max(1, metrics.lineSpacing()));
    const int shown = std::min(lines, 4);
    const QTextBlock block = m_nameBox->document()->firstBlock();
    const QTextLayout* layout = block.layout();
    const int lineHeight = layout && layout->lineCount() > 0
                               ? static_cast<int>(std::ceil(layout->lineAt(0).height()))
                               : metrics.lineSpacing();
    // Example: three lines with a 14-pixel line height give max(18, 41, 43) = 43 pixels; a single
    // line never goes below 18.
    const int height = std::max({18, shown * 12 + 5, shown * lineHeight + 1});
    m_nameBox->resize(m_nameBox->width(), height);
    // With more than four lines, the box stays four lines high and scrolls.
    if (lines <= 4) {
        m_nameBox->verticalScrollBar()->setValue(0);  // all of it fits: from its first line
    }
    // The panel grows to the box's bottom, and the lower strip follows 3 pixels below it.
    m_panel->resize(m_panel->width(), m_nameBox->y() + height);
    m_lowerStrip->move(m_lowerStrip->x(), m_panel->y() + m_panel->height() + 3);
}

QWidget* SchemeCatalogue::grid() const {
    return m_grid;
}

void SchemeCatalogue::setNameBoxEditable(bool editable) {
    m_nameBox->setReadOnly(!editable);
    // The read-only box takes no focus: the panel keeps it.
    m_nameBox->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = m_nameBox->palette();
    // White on black marks the box as read-only, black on white as editable.
    palette.setColor(QPalette::Base, editable ? Qt::white : Qt::black);
    palette.setColor(QPalette::Text, editable ? Qt::black : Qt::white);
    m_nameBox->setPalette(palette);
    // Focus moves from the box to the panel, which accepts click focus.
    if (!editable && m_nameBox->hasFocus()) {
        m_panel->setFocus();
    }
}

void SchemeCatalogue::NewKqsFileButtonClick() {
    if (unfolded()) {
        fold();
    }
    // The folder may have gained files since the last listing: the free name is checked
    // against what is there now, so a new scheme never replaces a file.
    std::vector<std::string> taken = m_columns.names();
    for (SchemeFile& file : ListSchemeFiles(m_platform)) {
        taken.push_back(std::move(file.name));
    }
    // taken may hold the same name twice, which does no harm to the search for a free name.
    SchemeFile scheme = NewSchemeFile(NextFreeName(taken, kNewSchemeBase));
    // A failed create leaves the columns untouched.
    if (!CreateEmptyScheme(m_platform, scheme)) {
        return;
    }
    // addScheme moves the page and the current column to the new last column, and startSlide then
    // slides the highlight there.
    m_columns.addScheme(std::move(scheme));
    m_grid->update();
    startSlide();
}

void SchemeCatalogue::ladelClick() {
    fold();
    // The panel is folded first, so it closes even when nothing is deleted.
    if (!m_columns.hasCurrent()) {
        return;
    }
    // The current and left columns are recorded before relisting, which may shift every column.
    const int rememberedCurrent = m_columns.currentColumn();
    const int rememberedLeft = m_columns.leftColumn();
    // A failed recycle changes nothing.
    if (!RecycleScheme(m_platform, m_columns.column(rememberedCurrent))) {
        return;
    }
    ListSchemes();
    m_columns.placeAfterDeletion(rememberedCurrent, rememberedLeft);
    m_grid->update();
    // Once the last scheme is gone, ListSchemes has already hidden the highlight and no slide
    // starts.
    if (!m_columns.empty()) {
        startSlide();
    }
}

void SchemeCatalogue::RenameClick() {
    // Renaming only starts from the unfolded panel.
    if (!m_nameBox->isVisible()) {
        return;
    }
    setNameBoxEditable(true);
    m_nameBox->setFocus();
    m_nameBox->selectAll();
}

void SchemeCatalogue::renameFromNameBox() {
    if (!m_columns.hasCurrent()) {
        return;
    }
    // The typed name must convert to CP936; if it cannot, the box stays open with a message.
    const auto typed = Utf16ToCp936(m_nameBox->toPlainText().toStdU16String());
    if (!typed) {
        showNameBoxMessage(QStringLiteral("文件名含有无法保存的字符"));
        return;
    }
    // A copy is renamed, so the column keeps its old entry unless the rename succeeds.
    SchemeFile scheme = m_columns.column(m_columns.currentColumn());
    switch (RenameScheme(m_platform, scheme, *typed)) {
        case RenameOutcome::Renamed:
            m_columns.setColumn(m_columns.currentColumn(), std::move(scheme));
            m_grid->update();
            fold();
            break;
        case RenameOutcome::Unchanged:
            fold();
            break;
        case RenameOutcome::NameTaken:
            showNameBoxMessage(QStringLiteral("已有同名的清理方案"));
            break;
        case RenameOutcome::Failed:
            showNameBoxMessage(QStringLiteral("无法重命名这个清理方案"));
            break;
        case RenameOutcome::EmptyName:
            showNameBoxMessage(QStringLiteral("名称不能为空"));
            break;  // the box stays open for another try
        case RenameOutcome::MissingFile:
            // MissingFile leaves the box as it is and shows no message.
            break;
    }
}

void SchemeCatalogue::showNameBoxMessage(const QString& text) {
    // The message is placed in main-window coordinates, 20 pixels into the box and at its vertical
    // middle.
    const int left = m_nameBox->x() + m_panel->x() + 20;
    const int top = m_nameBox->y() + m_panel->y() + m_nameBox->height() / 2;
    emit transientMessage(text, 160, left, top, 28);
}

bool SchemeCatalogue::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the writable box are handled here; everything else follows the normal
    // path.
    if (watched != m_nameBox || event->type() != QEvent::KeyPress || m_nameBox->isReadOnly()) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        // Escape folds the panel, which discards the typed name.
        fold();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        renameFromNameBox();
        return true;
    }
    const QString text = key->text();
    // A key whose text holds a forbidden character is swallowed and a message shown; any other key
    // reaches the box.
    if (std::any_of(text.begin(), text.end(),
                    [](QChar c) { return IsForbiddenNameCharacter(c.unicode()); })) {
        showNameBoxMessage(QString::fromStdU16String(ForbiddenCharactersMessage()));
        return true;
    }
    return false;
}

void SchemeCatalogue::StringGrid1SelBmpClick() {
    if (unfolded()) {
        fold();
    }
    if (!m_columns.hasCurrent()) {
        return;
    }
    const SchemeFile& scheme = m_columns.column(m_columns.currentColumn());
    const std::string path = SchemeFileFullPath(m_platform, scheme);
    // The file is checked again here: a scheme removed since the listing opens nothing.
    if (m_platform.entryKind(path) != EntryKind::File) {
        return;  // gone since the listing: nothing opens
    }
    // The signal carries the full path and the scheme's display name.
    emit openScheme(path, ToQString(scheme.name));
}

}  // namespace tidora
