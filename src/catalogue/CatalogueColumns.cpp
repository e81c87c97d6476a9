/*
 * Keeps the scheme list as grid columns along with two cursors over it: the page's left column and
 * the highlighted column. Clamping and paging rules keep a page full of five columns where they
 * can. Two free functions compute each step of the highlight's slide.
 */
#include "catalogue/CatalogueColumns.h"

#include <algorithm>
#include <cstdlib>

#include "text/Text.h"

namespace tidora {

void CatalogueColumns::setSchemes(std::vector<SchemeFile> schemes) {
    m_columns = std::move(schemes);
    if (m_columns.empty()) {
        // An empty listing still leaves one column with an empty name, so front() and
        // columnCount() - 1 stay valid.
        m_columns.push_back({});
    }
    setLeftColumn(m_leftColumn);
}

std::vector<std::string> CatalogueColumns::names() const {
    std::vector<std::string> result;
    result.reserve(m_columns.size());
    for (const auto& column : m_columns) {
        result.push_back(column.name);
    }
    return result;
}

bool CatalogueColumns::showsEmptyMarker() const {
    return IsBlank(m_columns.front().name);
}

void CatalogueColumns::setLeftColumn(int column) {
    // Example: with 3 columns, a request for column 7 becomes 2, and -4 becomes 0.
    m_leftColumn = std::clamp(column, 0, columnCount() - 1);
}

int CatalogueColumns::visibleColumns() const {
    return std::min(kPageColumns, columnCount() - m_leftColumn);
}

int CatalogueColumns::columnAt(int x) const {
    if (empty()) {
        return -1;
    }
    // Example: x 250 with left column 3 gives 250 / 120 + 3 = 5, capped at the last column.
    return std::min(x / kColumnWidth + m_leftColumn, columnCount() - 1);
}

bool CatalogueColumns::nextPage() {
    if (visibleColumns() != kPageColumns || m_leftColumn + kPageColumns >= columnCount()) {
        return false;
    }
    // Example with 12 columns: left 0 moves to 5. From 5, a jump to 10 would leave two columns
    // visible, so left becomes 7 and columns 7 to 11 show. From 7, nothing more happens.
    m_leftColumn += kPageColumns;
    if (visibleColumns() < kPageColumns) {
        // The last page shows five schemes, overlapping the page before it.
        m_leftColumn = m_leftColumn + visibleColumns() - kPageColumns;
    }
    m_currentColumn = -1;
    return true;
}

bool CatalogueColumns::previousPage() {
    if (m_leftColumn <= 0) {
        return false;
    }
    m_leftColumn = std::max(0, m_leftColumn - kPageColumns);
    m_currentColumn = -1;
    return true;
}

void CatalogueColumns::addScheme(SchemeFile scheme) {
    if (empty()) {
        m_columns.front() = std::move(scheme);
    } else {
        m_columns.push_back(std::move(scheme));
    }
    if (columnCount() >= kPageColumns + 1) {
        // Example: adding the eighth scheme puts the left column at 3, so columns 3 to 7 show with
        // the new one last.
        m_leftColumn = columnCount() - kPageColumns;
    }
    m_currentColumn = columnCount() - 1;
}

void CatalogueColumns::placeAfterDeletion(int rememberedCurrent, int rememberedLeft) {
    setLeftColumn(rememberedLeft);
    // Example: 7 columns, left 2 and current 4. After the deletion 6 columns remain and left 2
    // shows only 4 of them, so left steps back to 1 and current becomes 1 + 2 = 3.
    while (visibleColumns() < kPageColumns && m_leftColumn > 0) {
        --m_leftColumn;
    }
    m_currentColumn =
        std::min(m_leftColumn + (rememberedCurrent - rememberedLeft), columnCount() - 1);
}

int SlideStep(int delta, bool win9x) {
    const int distance = std::abs(delta);
    // Example: a delta of 100 gives 100 / 24 * 3 + 4 = 16 pixels, or 100 / 10 * 3 + 4 = 34 for
    // win9x; a step is never below 4 pixels.
    return (win9x ? distance / 10 : distance / 24) * 3 + 4;
}

int SlideTowards(int left, int target, bool win9x) {
    const int delta = target - left;
    if (delta == 0) {
        return left;
    }
    // Within 2 pixels, the highlight lands on the target at once.
    if (std::abs(delta) < 3) {
        return target;
    }
    const int step = SlideStep(delta, win9x);
    return delta > 0 ? left + step : left - step;
}

}  // namespace tidora
