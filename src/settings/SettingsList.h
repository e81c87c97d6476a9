#pragma once

// The settings list: the lines of kqs.ini in memory. Each setting lives on a fixed line number;
// the list always holds at least five lines, and lines after the fifth are kept as read.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace tidora {

class SettingsList {
public:
    // Five empty lines: every setting at its default.
    SettingsList();

    std::size_t count() const { return lines_.size(); }
    const std::vector<std::string>& lines() const { return lines_; }

    // Read line N. A line beyond the list reads as empty.
    const std::string& line(std::size_t index) const;

    // Write line N, in memory only.
    void setLine(std::size_t index, std::string text);

    // Replaces the list by the lines of a file's bytes: CR, LF and CR LF each end a line, a
    // missing final break is accepted, a zero byte ends the text. Padded to five lines.
    void assignFileText(std::span<const std::uint8_t> bytes);

    // The file's bytes: every line ended by CR LF.
    std::vector<std::uint8_t> fileText() const;

    // Loads kqs.ini from the Program folder. A missing file is no error. A file that exists but
    // cannot be read leaves five empty lines and returns the reason; such a list is then never
    // saved over the file, so the user's settings survive for the next run.
    Status load(Platform& platform);

    // Writes the whole list to kqs.ini in the Program folder, replacing the file atomically
    // under the spelling it already has, or as "kqs.ini" when there is none.
    Status save(Platform& platform) const;

private:
    void padToMinimum();

    std::vector<std::string> lines_;
    std::string unreadable_;  // why the file on disk could not be loaded; empty when it was
};

// The Program folder's file name that answers to `wanted` without regard to ASCII case: the
// exact spelling when present, otherwise the first other spelling in byte order. Empty when the
// folder holds no such file.
std::string FindFileNameIgnoringCase(Platform& platform, std::string_view folder,
                                     std::string_view wanted);

// One of the program's own files in the Program folder (kqs.ini, Videra.dat), read the way that
// cannot mistake a file it fails to read for one that is not there.
struct ProgramFile {
    enum class State {
        Absent,   // no such file under any spelling
        Read,     // `bytes` holds it
        Failed,   // it may exist but cannot be read: `error` says why
        Unknown,  // not under its own name, and the folder cannot be listed for another spelling
    };
    State state = State::Absent;
    std::string path;  // the path read or tried (Program folder + name)
    std::vector<std::uint8_t> bytes;
    std::string error;
};

// Opens the exact name first; only when that does not exist is the folder listed for another
// letter case. Any failure other than "does not exist" is Failed (a folder without read
// permission, a folder or a FIFO in the file's place, no rights on the file).
ProgramFile ReadProgramFile(Platform& platform, std::string_view folder, std::string_view name);

// The start-up moment of the current boot, in seconds from the start of the day before the 1st
// of this month: day × 86400 + time of day − uptime. The same number at every moment of one
// uptime, give or take a second, while the month stays the same.
std::int64_t BootStampSeconds(Platform& platform);

// BootStampSeconds as signed decimal text, the value stored on line 4.
std::string BootStamp(Platform& platform);

}  // namespace tidora
