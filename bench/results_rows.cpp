// Fills the results store with a million rows, as a search of a large disk does, and reports the
// time and the memory each row costs, then walks them as the cleanup does.
//
//   build/bench/results_rows [ROWS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "search/SearchResults.h"

namespace {

// Resident memory of this process in bytes.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// The most resident memory this process has had, in bytes.
long PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    tidora::SearchResults results;
    const long before = ResidentBytes();
    const long peakBefore = PeakResidentBytes();
    auto start = std::chrono::steady_clock::now();

    // Paths of a typical length, spread over three items, a few percent blocked.
    std::string path;
    std::size_t pathBytes = 0;
    for (long i = 0; i < rows; ++i) {
        path = "C:\\Users\\me\\AppData\\Local\\Temp\\folder" + std::to_string(i / 100) + "\\file" +
               std::to_string(i) + ".tmp";
        pathBytes += path.size();
        if (i % 50 == 0) {
            results.addBlocked(path, false, i);
        } else {
            static const char* const kItems[] = {"temp", "logs", "cache"};
            results.addResult(kItems[i % 3], path, i % 7 == 0, i % 100000, false);
        }
    }
    results.shrinkToFit();
    const double fillSeconds = SecondsSince(start);
    const long after = ResidentBytes();
    const long peakAfter = PeakResidentBytes();

    start = std::chrono::steady_clock::now();
    long checked = 0;
    for (std::optional<tidora::ResultRef> row = results.first(); row; row = results.next(*row)) {
        checked += results.checkState(*row) == tidora::csCheckedNormal;
    }
    const double walkSeconds = SecondsSince(start);

    std::printf("rows                 %ld (%ld checked)\n", rows, checked);
    std::printf("fill                 %.3f s\n", fillSeconds);
    std::printf("walk in tree order   %.3f s\n", walkSeconds);
    std::printf("memory               %.1f MB, %.1f bytes per row (of which %.1f path bytes)\n",
                (after - before) / 1e6, double(after - before) / rows, double(pathBytes) / rows);
    std::printf("peak while filling   %.1f bytes per row\n",
                double(peakAfter - std::max(peakBefore, before)) / rows);
    return 0;
}
