/*
 * Widget tests for SchemeCatalogue placed on a plain black window, with scheme files written into
 * a sandboxed Program folder before the catalogue lists them. Each test builds its own sandbox and
 * window through makeCatalogue, and cleanup tears them down, so no state carries from one test to
 * the next. Mouse moves are sent straight to the grid as events, and the slide timer's handler is
 * stepped by hand until the highlight arrives. Positions are then compared against the 120-pixel
 * slots of a grid whose left edge is at x 75. Controls are found by object name, scheme names are
 * read back from Cp936, and some tests save screenshots.
 */
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "catalogue/SchemeCatalogue.h"
#include "support/Sandbox.h"
#include "text/Encoding.h"
#include "widgets/epMorph.h"

namespace tidora {

// The catalogue on a bare main window of 750 x 450, over a sandbox Program folder C:\Tidora\.
class SchemeCatalogueTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<QWidget> m_window;
    SchemeCatalogue* m_catalogue = nullptr;

    // Each call replaces the previous sandbox and window. Every scheme file gets a lowercase .kqs
    // extension and the same content, and the catalogue lists them once, at the end.
    void makeCatalogue(std::initializer_list<const char*> schemes) {
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->folder("C:\\Tidora");
        for (const char* name : schemes) {
            m_sandbox->file(std::string("C:\\Tidora\\") + name + ".kqs", "scheme");
        }
        m_window = std::make_unique<QWidget>();
        m_window->resize(750, 450);
        m_window->setAutoFillBackground(true);
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, Qt::black);
        m_window->setPalette(palette);
        // The catalogue is a child of the window, so resetting m_window deletes it too.
        // m_catalogue is only a plain pointer to it.
        m_catalogue = new SchemeCatalogue(m_sandbox->platform(), m_window.get());
        m_window->show();
        m_catalogue->ListSchemes();
    }

    template <class T = QWidget>
    T* control(const char* name) const {
        T* widget = m_window->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control %s", name);
        }
        return widget;
    }

    // Steps the slide timer's handler until the highlight has arrived.
    void finishSlide() {
        // The 200-tick cap keeps a slide that never ends from hanging the run, and the QVERIFY
        // below then reports it.
        for (int tick = 0; tick < 200 && m_catalogue->sliding(); ++tick) {
            m_catalogue->Timer1Timer();
        }
        QVERIFY(!m_catalogue->sliding());
    }

    // A mouse move over the grid at grid x, as the window system delivers it.
    void moveMouseOverGrid(int x) {
        QWidget* grid = control("KQSFilesgrid");
        // y 20 is inside the grid's 90-pixel height; only x chooses the slot.
        const QPointF position(x, 20);
        QMouseEvent move(QEvent::MouseMove, position, grid->mapToGlobal(position), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers synchronously, so the catalogue has already updated its current
        // column when this returns.
        QApplication::sendEvent(grid, &move);
    }

    void select(int x) {
        moveMouseOverGrid(x);
        finishSlide();
    }

    // The listing keeps directory order, so a test finds its scheme's column by name.
    int columnOf(const QString& name) const {
        for (int column = 0; column < m_catalogue->columns().columnCount(); ++column) {
            if (columnName(column) == name) {
                return column;
            }
        }
        // qFatal does not return, so nothing is needed after the loop.
        qFatal("no column %s", qPrintable(name));
    }

    void selectScheme(const QString& name) {
        // The x is the column's offset from the left column times 120, plus 10 pixels into the
        // slot. This works only when the scheme is on the page being shown.
        select((columnOf(name) - m_catalogue->columns().leftColumn()) * 120 + 10);
        QCOMPARE(columnName(m_catalogue->columns().currentColumn()), name);
    }

    bool inProgramFolder(const char* name) const {
        return m_sandbox->exists(std::string("C:\\Tidora\\") + name);
    }

    QString columnName(int column) const {
        // Names are held as Cp936 bytes, so they are converted before being compared with Qt
        // strings.
        return QString::fromStdU16String(Cp936ToUtf16(m_catalogue->columns().name(column)));
    }

    void render(const char* file) {
        // Pending events are processed first, so the grab shows the latest layout and painting.
        QCoreApplication::processEvents();
        const QString path = QStringLiteral(CATALOGUE_RENDER_DIR "/") + file;
        QVERIFY(m_window->grab().save(path));
    }

private slots:
    void cleanup() {
        // The window, and the catalogue it owns, are destroyed before the sandbox whose platform
        // the catalogue was given.
        m_window.reset();
        m_sandbox.reset();
    }

    void controlsSitWhereTheMainWindowPutsThem() {
        makeCatalogue({"a"});
        // These are positions within the 750 x 450 window. Later tests derive highlight positions
        // from the grid's left edge at 75 and its top at 156.
        QCOMPARE(control("KQSFilesgrid")->geometry(), QRect(75, 156, 600, 90));
        QCOMPARE(control("NextPageMorphButton")->geometry(), QRect(680, 265, 15, 14));
        QCOMPARE(control("PreviousPageMorphButton")->geometry(), QRect(650, 265, 15, 14));
        QCOMPARE(control("NewKqsFileButton")->geometry(), QRect(618, 336, 55, 21));
        QCOMPARE(control("StringGrid1SelBmp")->geometry(), QRect(36, -1, 48, 48));
        QCOMPARE(control("Memo1")->geometry().topLeft(), QPoint(15, 66));
        // Nothing is highlighted after listing, so every highlight piece starts hidden.
        QVERIFY(control("backgroundUP")->isHidden());
        QVERIFY(control("BackgroundDown")->isHidden());
        QVERIFY(control("StringGridSelPanel")->isHidden());
    }

    void emptyFolderShowsNoHighlight() {
        makeCatalogue({});
        QVERIFY(m_catalogue->columns().empty());
        // Over an empty catalogue the mouse maps to no column, so no slide starts, and the next
        // page call leaves the left column at 0.
        moveMouseOverGrid(10);
        QVERIFY(!m_catalogue->sliding());
        m_catalogue->NextPageMorphButtonClick();
        QCOMPARE(m_catalogue->columns().leftColumn(), 0);
        QVERIFY(control("backgroundUP")->isHidden());
        render("catalogue-empty.png");
    }

    void highlightSlidesToTheColumnUnderTheMouse() {
        makeCatalogue({"a", "b", "c"});
        // 450 / 120 is slot 3, past the last of three schemes, so the highlight goes to column 2.
        moveMouseOverGrid(450);  // the fourth slot: the third scheme
        QCOMPARE(m_catalogue->columns().currentColumn(), 2);
        QVERIFY(m_catalogue->sliding());
        // After one tick the upper strip shows, while the panel stays hidden until the slide ends.
        m_catalogue->Timer1Timer();
        QVERIFY(control("backgroundUP")->isVisible());
        QVERIFY(control("StringGridSelPanel")->isHidden());

        // Clicks on the lower strip are ignored while the highlight moves.
        QTest::mouseClick(control("BackgroundDownImage"), Qt::LeftButton);
        QVERIFY(!m_catalogue->unfolded());

        finishSlide();
        // Column 2 lies 240 pixels into the grid. The upper strip sits 18 pixels above the grid's
        // top and the lower strip 42 pixels below it.
        QCOMPARE(control("backgroundUP")->pos(), QPoint(75 + 240, 138));
        QCOMPARE(control("BackgroundDown")->pos(), QPoint(75 + 240, 198));
        QCOMPARE(control("StringGridSelPanel")->geometry(), QRect(75 + 240, 156, 120, 50));
        QVERIFY(control("StringGridSelPanel")->isVisible());
    }

    void slideRunsOnItsOwnTimer() {
        makeCatalogue({"a", "b"});
        moveMouseOverGrid(130);
        // QTRY_VERIFY spins the event loop, so here the catalogue's own timer finishes the slide,
        // not Timer1Timer called by hand. x 130 is column 1, 120 pixels in.
        QTRY_VERIFY(!m_catalogue->sliding());
        QCOMPARE(control("StringGridSelPanel")->x(), 75 + 120);
    }

    void pagingHidesTheHighlight() {
        makeCatalogue({"s0", "s1", "s2", "s3", "s4", "s5", "s6"});
        // With seven schemes, the next page moves left to 7 - 5 = 2, the last left that fills a
        // page, and clears the highlight.
        select(10);
        m_catalogue->NextPageMorphButtonClick();
        QCOMPARE(m_catalogue->columns().leftColumn(), 2);
        QCOMPARE(m_catalogue->columns().currentColumn(), -1);
        QVERIFY(control("backgroundUP")->isHidden());
        QVERIFY(control("StringGridSelPanel")->isHidden());

        // x 10 on this page is column 2. This page is already the last one, so the next page call
        // does not act and keeps the highlight.
        select(10);
        QCOMPARE(m_catalogue->columns().currentColumn(), 2);
        m_catalogue->NextPageMorphButtonClick();  // does not act: the highlight stays
        QCOMPARE(m_catalogue->columns().currentColumn(), 2);
        QVERIFY(control("StringGridSelPanel")->isVisible());
    }

    void unfoldingShowsTheNameReadOnly() {
        makeCatalogue({"a", "b"});
        selectScheme(QStringLiteral("b"));
        const int selected = m_catalogue->columns().currentColumn();
        QTest::mouseClick(control("BackgroundDownImage"), Qt::LeftButton);
        QVERIFY(m_catalogue->unfolded());
        auto* memo = control<QPlainTextEdit>("Memo1");
        QVERIFY(memo->isVisible());
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->toPlainText(), QStringLiteral("b"));
        // One line of name is 18 pixels high. Unfolding grows the panel from 66 to 84, puts the
        // lower strip 3 pixels below the panel and puts the upper strip 22 pixels above the grid.
        QCOMPARE(memo->height(), 18);
        QCOMPARE(control("StringGridSelPanel")->height(), 66 + 18);
        QCOMPARE(control("BackgroundDown")->y(), 156 + 84 + 3);
        QCOMPARE(control("backgroundUP")->y(), 156 - 22);
        QVERIFY(control("NextPageMorphButton")->isHidden());

        // The mouse is not followed while unfolded.
        moveMouseOverGrid((1 - selected) * 120 + 10);
        QCOMPARE(m_catalogue->columns().currentColumn(), selected);
        render("catalogue-unfolded.png");

        // Closing restores the 50-pixel panel and shows the page buttons again.
        m_catalogue->ClosebuttonClick();
        QVERIFY(!m_catalogue->unfolded());
        QVERIFY(memo->isHidden());
        QCOMPARE(control("StringGridSelPanel")->height(), 50);
        QVERIFY(control("NextPageMorphButton")->isVisible());
    }

    void newSchemeTakesTheFreeNameAndIsHighlighted() {
        // Numbers 1 and 3 are taken, so the new file gets the first free number, 2. It is written
        // with an uppercase .KQS extension and added as the last column.
        makeCatalogue({"新建清理方案 (1)", "新建清理方案 (3)"});
        m_catalogue->NewKqsFileButtonClick();
        QVERIFY(inProgramFolder("新建清理方案 (2).KQS"));
        QCOMPARE(m_catalogue->columns().columnCount(), 3);
        QCOMPARE(columnName(2), QStringLiteral("新建清理方案 (2)"));
        QVERIFY(m_catalogue->sliding());
        finishSlide();
        QCOMPARE(control("StringGridSelPanel")->x(), 75 + 240);
    }

    void newSchemeNeverReplacesAFileAddedSinceTheListing() {
        makeCatalogue({"a"});
        // The file numbered 1 is written after the listing ran, so the catalogue's list does not
        // have it. The new scheme must still skip to 2 and leave those 1120 bytes as they are.
        const std::string copied(1120, 'x');
        m_sandbox->file("C:\\Tidora\\新建清理方案 (1).KQS", copied);
        m_catalogue->NewKqsFileButtonClick();
        QCOMPARE(m_sandbox->content("C:\\Tidora\\新建清理方案 (1).KQS"), copied);
        QVERIFY(inProgramFolder("新建清理方案 (2).KQS"));
        QCOMPARE(columnName(1), QStringLiteral("新建清理方案 (2)"));
    }

    void newSchemeOnAFullPageShowsTheLastPage() {
        // Five schemes fill the page, so the sixth pulls left to 1. Its highlight sits in the last
        // slot, 4 * 120 = 480 pixels in.
        makeCatalogue({"s0", "s1", "s2", "s3", "s4"});
        select(10);
        m_catalogue->NewKqsFileButtonClick();
        QCOMPARE(m_catalogue->columns().leftColumn(), 1);
        QCOMPARE(m_catalogue->columns().currentColumn(), 5);
        finishSlide();
        QCOMPARE(control("StringGridSelPanel")->x(), 75 + 480);
        QCOMPARE(columnName(5), QStringLiteral("新建清理方案 (1)"));
    }

    void newSchemeFoldsAnUnfoldedPanel() {
        makeCatalogue({"a"});
        select(10);
        m_catalogue->BackgroundDownImageClick();
        QVERIFY(m_catalogue->unfolded());
        // Creating a scheme while the panel is unfolded folds the panel and hides the name box.
        m_catalogue->NewKqsFileButtonClick();
        QVERIFY(!m_catalogue->unfolded());
        QVERIFY(control("Memo1")->isHidden());
        QVERIFY(inProgramFolder("新建清理方案 (1).KQS"));
    }

    void newSchemeInAnEmptyCatalogue() {
        makeCatalogue({});
        // In an empty catalogue the new scheme takes the single empty column 0, at the grid's left
        // edge.
        m_catalogue->NewKqsFileButtonClick();
        QCOMPARE(m_catalogue->columns().columnCount(), 1);
        QCOMPARE(columnName(0), QStringLiteral("新建清理方案 (1)"));
        finishSlide();
        QCOMPARE(control("StringGridSelPanel")->x(), 75);
    }

    void deleteMovesExactlyThatFileToTheRecycleBin() {
        makeCatalogue({"a", "b", "c"});
        // A file that is not a scheme sits beside the schemes, to show that deletion touches only
        // the chosen file.
        m_sandbox->file("C:\\Tidora\\notes.txt", "keep");
        selectScheme(QStringLiteral("b"));
        m_catalogue->BackgroundDownImageClick();
        const int slot = m_catalogue->columns().currentColumn();

        // Deletion starts from the unfolded panel. The file moves into the sandbox trash's files
        // folder, and the list shrinks to two columns.
        m_catalogue->ladelClick();
        QVERIFY(!inProgramFolder("b.kqs"));
        QVERIFY(std::filesystem::exists(m_sandbox->trashFolder() + "/files/b.kqs"));
        QVERIFY(inProgramFolder("a.kqs"));
        QVERIFY(inProgramFolder("c.kqs"));
        QVERIFY(inProgramFolder("notes.txt"));
        QCOMPARE(m_catalogue->columns().columnCount(), 2);
        QVERIFY(!m_catalogue->unfolded());
        // The highlight keeps its slot, or goes to the new last column.
        QCOMPARE(m_catalogue->columns().currentColumn(), std::min(slot, 1));
        // The highlight then slides to its new column.
        QVERIFY(m_catalogue->sliding());
    }

    void deletingASchemeGoneMeanwhileChangesNothing() {
        makeCatalogue({"a", "b"});
        selectScheme(QStringLiteral("a"));
        m_catalogue->BackgroundDownImageClick();
        // The file is removed behind the catalogue's back, so its list still names it.
        std::filesystem::remove(m_sandbox->hostPath("C:\\Tidora\\a.kqs"));
        m_catalogue->ladelClick();
        QCOMPARE(m_catalogue->columns().columnCount(), 2);  // not listed again
        QVERIFY(inProgramFolder("b.kqs"));
        // No files folder appears in the trash, so nothing at all was moved there.
        QVERIFY(!std::filesystem::exists(m_sandbox->trashFolder() + "/files"));
    }

    void renameWithEnter() {
        makeCatalogue({"a", "b"});
        selectScheme(QStringLiteral("a"));
        m_catalogue->BackgroundDownImageClick();
        m_catalogue->RenameClick();
        auto* memo = control<QPlainTextEdit>("Memo1");
        QVERIFY(m_catalogue->renaming());
        // Renaming starts with the whole name selected, so typing replaces it. The spaces around "
        // daily " are trimmed from the file name.
        QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("a"));
        QTest::keyClicks(memo, " daily ");
        QTest::keyClick(memo, Qt::Key_Return);
        QVERIFY(inProgramFolder("daily.kqs"));
        QVERIFY(!inProgramFolder("a.kqs"));
        QCOMPARE(columnName(m_catalogue->columns().currentColumn()), QStringLiteral("daily"));
        // A successful rename folds the panel.
        QVERIFY(!m_catalogue->unfolded());
    }

    void renameRefusesAnExistingNameAndForbiddenCharacters() {
        makeCatalogue({"a", "b"});
        selectScheme(QStringLiteral("a"));
        m_catalogue->BackgroundDownImageClick();
        m_catalogue->RenameClick();
        auto* memo = control<QPlainTextEdit>("Memo1");
        QSignalSpy messages(m_catalogue, &SchemeCatalogue::transientMessage);

        // The colon is dropped as it is typed and reported once, as a text and four numbers. The x
        // and y are derived from the panel and the name box: 15 + panel x + 20, and 66 + 156 +
        // half the box height.
        QTest::keyClicks(memo, "x:y");
        QCOMPARE(memo->toPlainText(), QStringLiteral("xy"));
        render("catalogue-renaming.png");
        QCOMPARE(messages.count(), 1);
        const QList<QVariant> shown = messages.takeFirst();
        QCOMPARE(shown.at(0).toString(),
                 QStringLiteral("文件名不能包含下列字符之一:\n\\ / : * ? \" < > |"));
        QCOMPARE(shown.at(1).toInt(), 160);
        QCOMPARE(shown.at(2).toInt(), 15 + control("StringGridSelPanel")->x() + 20);
        QCOMPARE(shown.at(3).toInt(), 66 + 156 + memo->height() / 2);
        QCOMPARE(shown.at(4).toInt(), 28);

        // b.kqs exists, so B is refused as taken whatever its letter case. takeFirst emptied the
        // spy, so this count of 1 is a new message.
        memo->selectAll();
        QTest::keyClicks(memo, "B");
        QTest::keyClick(memo, Qt::Key_Enter);
        QCOMPARE(messages.count(), 1);  // the name is taken
        QVERIFY(m_catalogue->renaming());
        QVERIFY(inProgramFolder("a.kqs"));
        // The other scheme's file keeps its content, and the highlighted column keeps the old
        // name.
        QCOMPARE(m_sandbox->content("C:\\Tidora\\b.kqs"), std::string("scheme"));
        QCOMPARE(columnName(m_catalogue->columns().currentColumn()), QStringLiteral("a"));

        // Escape cancels the rename and folds the panel without changing the name.
        QTest::keyClick(memo, Qt::Key_Escape);
        QVERIFY(!m_catalogue->unfolded());
        QVERIFY(!m_catalogue->renaming());
        QCOMPARE(columnName(m_catalogue->columns().currentColumn()), QStringLiteral("a"));
    }

    void renameToSpacesSaysWhy() {
        makeCatalogue({"a"});
        selectScheme(QStringLiteral("a"));
        m_catalogue->BackgroundDownImageClick();
        m_catalogue->RenameClick();
        auto* memo = control<QPlainTextEdit>("Memo1");
        QSignalSpy messages(m_catalogue, &SchemeCatalogue::transientMessage);
        // A name of only spaces trims to nothing and is refused with its own message, while the
        // rename stays open.
        QTest::keyClicks(memo, "   ");
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.front().at(0).toString(), QStringLiteral("名称不能为空"));
        QVERIFY(m_catalogue->renaming());
        QVERIFY(inProgramFolder("a.kqs"));
    }

    // A name that wraps over three lines: typing at its end leaves its first line in view.
    void renameBoxKeepsTheFirstLineInView() {
        makeCatalogue({"a"});
        selectScheme(QStringLiteral("a"));
        m_catalogue->BackgroundDownImageClick();
        m_catalogue->RenameClick();
        auto* memo = control<QPlainTextEdit>("Memo1");
        // The text is inserted at the end, then one key is typed so the box reacts as it would to
        // real input.
        memo->moveCursor(QTextCursor::End);
        memo->insertPlainText(QStringLiteral("浏览器缓存和临时文件以及下载记录"));
        QTest::keyClick(memo, Qt::Key_X);
        QTextCursor start(memo->document());
        // Both the first line's top and the cursor's bottom must lie inside the viewport.
        QVERIFY(memo->cursorRect(start).top() >= 0);
        QVERIFY(memo->cursorRect().bottom() <= memo->viewport()->height());
    }

    // The arrows step through the schemes and page when the highlight leaves the page.
    void arrowKeysMoveTheHighlightAcrossPages() {
        makeCatalogue({"s0", "s1", "s2", "s3", "s4", "s5", "s6"});
        m_catalogue->moveHighlight(1);  // nothing highlighted yet: the page's first scheme
        QCOMPARE(m_catalogue->columns().currentColumn(), 0);
        for (int step = 0; step < 5; ++step) {
            m_catalogue->moveHighlight(1);
        }
        // Column 5 is past the first page, so left moves to 1, which puts column 5 in the last
        // slot, 480 pixels in.
        QCOMPARE(m_catalogue->columns().currentColumn(), 5);
        QCOMPARE(m_catalogue->columns().leftColumn(), 1);
        // The grid, which has the keys, tells a screen reader which scheme is highlighted.
        QCOMPARE(QAccessible::queryAccessibleInterface(m_catalogue->grid())
                     ->text(QAccessible::Description),
                 QString::fromStdString(m_catalogue->columns().name(5)));
        finishSlide();
        QCOMPARE(control("StringGridSelPanel")->x(), 75 + 480);
        // Nine steps back from 5 stop at column 0 rather than wrapping, and they page back to left
        // 0.
        for (int step = 0; step < 9; ++step) {
            m_catalogue->moveHighlight(-1);
        }
        QCOMPARE(m_catalogue->columns().currentColumn(), 0);
        QCOMPARE(m_catalogue->columns().leftColumn(), 0);

        // Opening the highlighted scheme must emit openScheme exactly once.
        QSignalSpy opened(m_catalogue, &SchemeCatalogue::openScheme);
        finishSlide();
        m_catalogue->openHighlighted();
        QCOMPARE(opened.count(), 1);
    }

    void openingEmitsThePathAndName() {
        makeCatalogue({"a", "浏览器缓存"});
        QSignalSpy opened(m_catalogue, &SchemeCatalogue::openScheme);
        selectScheme(QStringLiteral("浏览器缓存"));
        m_catalogue->BackgroundDownImageClick();
        // A click on the picture in the unfolded panel opens the scheme, emitting the path as
        // Cp936 bytes under the Program folder and the name as text, and then folds the panel.
        QTest::mouseClick(control("StringGrid1SelBmp"), Qt::LeftButton);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).value<std::string>(),
                 Sandbox::Cp936("C:\\Tidora\\浏览器缓存.kqs"));
        QCOMPARE(opened.at(0).at(1).toString(), QStringLiteral("浏览器缓存"));
        QVERIFY(!m_catalogue->unfolded());

        // Once the file is gone, the same action emits nothing.
        std::filesystem::remove(m_sandbox->hostPath("C:\\Tidora\\浏览器缓存.kqs"));
        m_catalogue->StringGrid1SelBmpClick();
        QCOMPARE(opened.count(), 1);  // gone: nothing opens
    }

    void coveringByTheOptionsHidesTheControls() {
        makeCatalogue({"a", "b"});
        select(10);
        // Covering hides the page buttons, the new-scheme button and both strips. Uncovering shows
        // them again together with the panel, since a scheme is still highlighted.
        m_catalogue->setCoveredByOptions(true);
        for (const char* name : {"NextPageMorphButton", "PreviousPageMorphButton",
                                 "NewKqsFileButton", "backgroundUP", "BackgroundDown"}) {
            QVERIFY2(control(name)->isHidden(), name);
        }
        m_catalogue->setCoveredByOptions(false);
        for (const char* name :
             {"NextPageMorphButton", "PreviousPageMorphButton", "NewKqsFileButton", "backgroundUP",
              "BackgroundDown", "StringGridSelPanel"}) {
            QVERIFY2(control(name)->isVisible(), name);
        }
    }

    void renderWithOneSchemeSelected() {
        // A mix of Chinese names, an ASCII name and one long name, rendered with one of them
        // highlighted.
        makeCatalogue({"日常清理", "浏览器缓存", "系统临时文件", "a very long scheme name here"});
        selectScheme(QStringLiteral("浏览器缓存"));
        render("catalogue-selected.png");
    }
};

}  // namespace tidora

QTEST_MAIN(tidora::SchemeCatalogueTest)
#include "SchemeCatalogueTest.moc"
