#pragma once

// The arithmetic of the catalogue grid: one column per scheme, five visible at a time, the left
// column of the page, the current (highlighted) column, paging, and where a new or deleted
// scheme leaves the highlight. Plain C++, so the rules can be checked without a window.

#include <string>
#include <vector>

#include "catalogue/SchemeFiles.h"

namespace tidora {

class CatalogueColumns {
public:
    static constexpr int kColumnWidth = 120;
    static constexpr int kPageColumns = 5;

    CatalogueColumns() { setSchemes({}); }

    // Puts the listed schemes into the columns (no scheme gives one empty column). The left
    // column and the current column stay as they were, the left column only pulled back onto
    // the grid.
    void setSchemes(std::vector<SchemeFile> schemes);

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const SchemeFile& column(int index) const { return m_columns.at(index); }
    const std::string& name(int index) const { return m_columns.at(index).name; }
    void setColumn(int index, SchemeFile scheme) { m_columns.at(index) = std::move(scheme); }
    std::vector<std::string> names() const;

    // No scheme at all: the first column's name is empty.
    bool empty() const { return m_columns.front().name.empty(); }
    // The painting shows "空" when the first name is blank (spaces and control characters).
    bool showsEmptyMarker() const;

    int leftColumn() const { return m_leftColumn; }
    void setLeftColumn(int column);
    int currentColumn() const { return m_currentColumn; }
    void setCurrentColumn(int column) { m_currentColumn = column; }
    bool hasCurrent() const { return m_currentColumn >= 0 && m_currentColumn < columnCount(); }
    int visibleColumns() const;

    // The column under grid x while the mouse moves: -1 when there is no scheme.
    int columnAt(int x) const;

    // Paging: false when the button does not act (nothing changes then). When it acts the
    // current column becomes -1.
    bool nextPage();
    bool previousPage();

    // Puts a new scheme into the last column (the first, when there was none) and moves the
    // page so that the highlight can travel to it.
    void addScheme(SchemeFile scheme);

    // After a deletion and a new listing: the page keeps five columns visible where it can,
    // and the highlight keeps its slot of the page.
    void placeAfterDeletion(int rememberedCurrent, int rememberedLeft);

    // Grid x of the current column's left edge.
    int currentColumnX() const { return (m_currentColumn - m_leftColumn) * kColumnWidth; }

private:
    std::vector<SchemeFile> m_columns;
    int m_leftColumn = 0;
    int m_currentColumn = -1;
};

// One step of the highlight slide: the distance the upper strip moves towards a target
// `delta` pixels away. Windows 9x machines moved in bigger steps.
int SlideStep(int delta, bool win9x);

// The highlight's next left edge from `left` towards `target`.
int SlideTowards(int left, int target, bool win9x);

}  // namespace tidora
