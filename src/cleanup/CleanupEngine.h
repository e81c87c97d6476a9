#pragma once

// The cleanup engine: deletes the checked result rows of a search, directly or by moving each
// one to the recycle bin, optionally empties the recycle bin afterwards, and writes every step
// and every failure into the log.
//
// Only result rows whose check box is exactly checked are acted on; group rows and the whole
// blocked group never are, whatever their state. The disk may have changed since the search,
// so each row acts only on what stands at its own path, never through a link:
//   - a folder on the way to the path that is no longer a real folder (a link put in its place)
//     leaves the row alone (the platform refuses such a path);
//   - a file row whose path now holds a folder leaves that folder alone;
//   - a link at the path goes as a link (deleted, or moved to the recycle bin);
//   - a folder row is removed only when empty in "Del"; in "Recy" it goes to the recycle bin
//     only when empty as well (where the platform can make it so), never with a row below it
//     that is unchecked or blocked, so it takes nothing unchosen or unlisted along.
// Every row that could not be cleaned while something still stands at its path gets a failure
// line; a row whose object has certainly gone (the path does not exist) gets none.

#include <string_view>

#include "cleanup/CleanupLog.h"
#include "platform/Platform.h"
#include "search/SearchResults.h"

namespace tidora {

// The mode keys the two delete buttons pass. Any other key deletes nothing but still runs the
// rest of the cleanup (log lines, progress, recycle-bin emptying).
inline constexpr std::string_view kDeleteMode = "Del";
inline constexpr std::string_view kRecycleMode = "Recy";

// The start of a cleanup record: the window's cleaning state, StopRequested cleared, the
// progress panel at 0 with the number of rows below the top level as its maximum, the log
// emptied and headed by T + "  开始清理  进度".
void BeginCleanupLog(Platform& platform, const SearchResults& results, CleanupSink& sink);

// Cleans the checked result rows. `emptyRecycleBin` is the state of the empty-recycle-bin box,
// read once after all rows, in either mode. A stop request ends the run after the current row,
// without the closing lines. The results themselves are left as they are. In "Del" the files of
// consecutive rows are removed together once their rows' turns have come, so a row's failure
// line follows the progress of the rows after it in the same batch (and a stop line that came
// during them).
void CleanupResults(Platform& platform, const SearchResults& results, std::string_view mode,
                    bool emptyRecycleBin, CleanupSink& sink);

// Moves one file or folder to the recycle bin, one path per call (a folder only while it is
// empty, where the platform can make it so). True when it is there.
bool MoveToRecycleBin(Platform& platform, std::string_view path);

// Empties the recycle bins of all drives without asking. The cleanup ignores the outcome; the
// status is there for a front end that wants to mention it.
Status EmptyRecycleBin(Platform& platform);

}  // namespace tidora
