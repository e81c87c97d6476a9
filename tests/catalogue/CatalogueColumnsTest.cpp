/*
 * Unit tests for the catalogue's column model and the highlight slide, run on in-memory scheme
 * lists with no files or widgets. CatalogueColumns is driven through setSchemes, setLeftColumn,
 * setCurrentColumn, the page calls, addScheme and placeAfterDeletion, and its left column, current
 * column and column count are read back. The tables use a page of five 120-pixel columns; after
 * paging or adding, that page is pulled back so it ends at the last scheme rather than past it.
 * SlideStep and SlideTowards are checked for the step size and for always reaching their target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/CatalogueColumns.h"

namespace tidora {
namespace {

// Builds count schemes named s0, s1 and so on, so every name differs.
std::vector<SchemeFile> Schemes(int count) {
    std::vector<SchemeFile> schemes;
    for (int i = 0; i < count; ++i) {
        schemes.push_back(NewSchemeFile("s" + std::to_string(i)));
    }
    return schemes;
}

// Each test starts from a fresh model holding count schemes, with the left column still at 0.
CatalogueColumns WithSchemes(int count) {
    CatalogueColumns columns;
    columns.setSchemes(Schemes(count));
    return columns;
}

// With no schemes the model still reports one column, the empty slot, yet maps no x to a scheme
// and pages nowhere.
TEST(CatalogueColumns, NoSchemeIsOneEmptyColumn) {
    CatalogueColumns columns = WithSchemes(0);
    EXPECT_EQ(columns.columnCount(), 1);
    EXPECT_TRUE(columns.empty());
    EXPECT_TRUE(columns.showsEmptyMarker());
    EXPECT_EQ(columns.columnAt(300), -1);
    EXPECT_FALSE(columns.nextPage());
    EXPECT_FALSE(columns.previousPage());
}

// Slots are 120 pixels wide and counted from the left column, and an x past the last scheme maps
// to that last scheme. For example, 3 schemes at x 360 give slot 3, held back to column 2; left 6
// at x 599 gives 6 + 4 = 10.
TEST(CatalogueColumns, MouseColumnStopsAtTheLastScheme) {
    struct Case {
        int count;
        int left;
        int x;
        int column;
    };
    // clang-format off
    const Case cases[] = {
        {3,  0,   0, 0},
        {3,  0, 119, 0},
        {3,  0, 120, 1},
        {3,  0, 360, 2},  // the fourth slot is empty: the third scheme
        {3,  0, 599, 2},
        {11, 5,   0, 5},
        {11, 6, 599, 10},
    };
    // clang-format on
    for (const Case& c : cases) {
        CatalogueColumns columns = WithSchemes(c.count);
        columns.setLeftColumn(c.left);
        EXPECT_EQ(columns.columnAt(c.x), c.column) << c.count << " schemes, x " << c.x;
    }
}

// Eleven schemes page by five from left 0 to 5, then only to 6, the last left that still fills a
// page (11 - 5). Going back, 6 goes to 1 and then to 0.
TEST(CatalogueColumns, PagesOfElevenSchemes) {
    CatalogueColumns columns = WithSchemes(11);
    struct Step {
        bool next;
        bool acts;
        int left;
    };
    // clang-format off
    const Step steps[] = {
        {true,  true,  5},
        {true,  true,  6},   // the last page is pulled back to show five schemes
        {true,  false, 6},
        {false, true,  1},
        {false, true,  0},
        {false, false, 0},
    };
    // clang-format on
    for (const Step& step : steps) {
        // A highlight is set two slots into the page before every press, so the test can see
        // whether the press cleared it.
        columns.setCurrentColumn(columns.leftColumn() + 2);
        const int current = columns.currentColumn();
        EXPECT_EQ(step.next ? columns.nextPage() : columns.previousPage(), step.acts);
        EXPECT_EQ(columns.leftColumn(), step.left);
        // A page button that acts clears the highlight; one that does not changes nothing.
        EXPECT_EQ(columns.currentColumn(), step.acts ? -1 : current);
    }
}

// Up to five schemes fit one page, so the next page never acts. Ten schemes give exactly two
// pages, with left 0 and left 5.
TEST(CatalogueColumns, ShortCatalogueHasOnePage) {
    for (int count : {1, 3, 5}) {
        CatalogueColumns columns = WithSchemes(count);
        EXPECT_FALSE(columns.nextPage()) << count;
        EXPECT_EQ(columns.leftColumn(), 0);
    }
    CatalogueColumns ten = WithSchemes(10);
    EXPECT_TRUE(ten.nextPage());
    EXPECT_EQ(ten.leftColumn(), 5);
    EXPECT_FALSE(ten.nextPage());
}

// The new scheme is appended and highlighted, and the page moves only when the new last column
// would fall past it. For example, 5 schemes become 6 columns and left goes to 6 - 5 = 1; 11
// schemes become 12 columns and left goes to 7.
TEST(CatalogueColumns, NewSchemeGoesLastAndItsPageShows) {
    struct Case {
        int count;
        int left;
        int newLeft;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 0},  // takes the empty first column
        {3, 0, 0},
        {4, 0, 0},
        {5, 0, 1},  // six columns: the page ends with the new scheme
        {11, 0, 7},
    };
    // clang-format on
    for (const Case& c : cases) {
        CatalogueColumns columns = WithSchemes(c.count);
        columns.setLeftColumn(c.left);
        columns.addScheme(NewSchemeFile("new"));
        EXPECT_EQ(columns.columnCount(), std::max(1, c.count + 1));
        EXPECT_EQ(columns.name(columns.columnCount() - 1), "new");
        EXPECT_EQ(columns.currentColumn(), columns.columnCount() - 1);
        EXPECT_EQ(columns.leftColumn(), c.newLeft) << c.count;
    }
}

// The highlight keeps its offset within the page. Deleting column 8 with left 6 is slot 2; eleven
// schemes become ten, left is pulled back to 5 so the page stays full, and 5 + 2 gives 7. A slot
// past the new last column falls back to that last column.
TEST(CatalogueColumns, DeletionKeepsTheSlotOfThePage) {
    struct Case {
        int countAfter;
        int current;  // before the deletion
        int left;
        int newLeft;
        int newCurrent;
    };
    // clang-format off
    const Case cases[] = {
        {10, 10, 6, 5, 9},  // the last scheme of the last page: the page shifts by one
        {10,  8, 6, 5, 7},
        {10,  2, 0, 0, 2},  // the next scheme takes the deleted one's place
        { 2,  2, 0, 0, 1},  // the last of three: the new last column
        { 4,  6, 5, 0, 1},
        { 0,  0, 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The model first holds one more scheme, then is listed again with the smaller set. The
        // old left is passed in explicitly because setSchemes may already have moved leftColumn,
        // as the listing test shows.
        CatalogueColumns columns = WithSchemes(c.countAfter + 1);
        columns.setLeftColumn(c.left);
        columns.setSchemes(Schemes(c.countAfter));
        columns.placeAfterDeletion(c.current, c.left);
        EXPECT_EQ(columns.leftColumn(), c.newLeft)
            << c.countAfter << " left, deleted " << c.current;
        EXPECT_EQ(columns.currentColumn(), c.newCurrent) << c.countAfter << " left";
    }
}

// Listing the same count again leaves the page and the highlight alone. Listing fewer schemes only
// pulls the left column back to the last column, 2 for three schemes, not back to a full page.
TEST(CatalogueColumns, ListingKeepsThePageWithinTheGrid) {
    CatalogueColumns columns = WithSchemes(11);
    columns.setLeftColumn(6);
    columns.setCurrentColumn(8);
    columns.setSchemes(Schemes(11));
    EXPECT_EQ(columns.leftColumn(), 6);
    EXPECT_EQ(columns.currentColumn(), 8);
    columns.setSchemes(Schemes(3));
    EXPECT_EQ(columns.leftColumn(), 2);
}

// A name made only of spaces counts as a scheme, so the model is not empty, but the empty marker
// still shows.
TEST(CatalogueColumns, BlankFirstNameShowsTheEmptyMarker) {
    CatalogueColumns columns;
    columns.setSchemes({NewSchemeFile("  ")});
    EXPECT_FALSE(columns.empty());
    EXPECT_TRUE(columns.showsEmptyMarker());
}

// The step depends on the size of the distance, not its sign, and grows at a smaller distance in
// win9x mode. It goes from 4 to 7 between 23 and 24 pixels normally, and between 9 and 10 pixels
// with win9x.
TEST(HighlightSlide, StepGrowsWithTheDistance) {
    struct Case {
        int delta;
        bool win9x;
        int step;
    };
    // clang-format off
    const Case cases[] = {
        {  23, false,  4},
        {  24, false,  7},
        { 240, false, 34},
        {-240, false, 34},
        { 240, true,  76},
        {   9, true,   4},
        {  10, true,   7},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(SlideStep(c.delta, c.win9x), c.step) << c.delta << " " << c.win9x;
    }
    EXPECT_EQ(SlideTowards(100, 102, false), 102);  // under three pixels: snaps
    EXPECT_EQ(SlideTowards(100, 98, true), 98);
    // Worked example: 240 pixels away gives a step of 34, so 100 moves to 134 going right and 340
    // moves to 306 going left.
    EXPECT_EQ(SlideTowards(100, 340, false), 134);
    EXPECT_EQ(SlideTowards(340, 100, false), 306);
}

// Starts are taken every 7 pixels across the grid, and targets are each slot's left edge from 0 to
// 480. The 100-tick cap turns a slide that never lands into a failure instead of an endless loop.
TEST(HighlightSlide, AlwaysArrives) {
    for (bool win9x : {false, true}) {
        for (int start = 0; start <= 600; start += 7) {
            for (int target = 0; target <= 480; target += 120) {
                int left = start;
                int ticks = 0;
                while (left != target && ticks < 100) {
                    left = SlideTowards(left, target, win9x);
                    ++ticks;
                }
                EXPECT_EQ(left, target) << start << " to " << target << " win9x " << win9x;
            }
        }
    }
}

}  // namespace
}  // namespace tidora
