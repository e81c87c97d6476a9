#pragma once

// The command-line companion: the program's core (schemes, protection rules, settings, search,
// cleanup) driven by arguments instead of windows, for scripted cleaning, tests and benchmarks.
// Everything it prints is UTF-8; the program's own texts are converted on the way out.
//
//   list                                   schemes of the Program folder
//   show SCHEME                            items and rules
//   search SCHEME [--item NAME]... [--json]
//   clean SCHEME [--delete|--trash] [--empty-trash] [--item NAME]... [--yes]
//   add-rule SCHEME ITEM PATTERN LOCATION [--no-subfolders]
//   protect NAME FOLDER [--hint] [--no-subfolders]
//   set protection|method|empty-trash VALUE

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tidora::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitIncomplete = 1,  // a cleanup that could not remove everything, or was stopped
    kExitUsage = 2,       // bad arguments, a missing scheme or item
    kExitFileError = 3,   // a damaged or unreadable scheme, Videra.dat or kqs.ini
    kExitInterrupted = 130,
};

// Set by the executable's interrupt handler. A search in progress is abandoned (it has changed
// nothing); a cleanup stops after the row it is working on, as the stop button does.
extern std::atomic<bool> InterruptRequested;

// Runs one command; `args` excludes the program name. Returns the exit status.
int RunCli(const std::vector<std::string>& args, Platform& platform, std::ostream& out,
           std::ostream& err);

// The usage text.
std::string UsageText();

}  // namespace tidora::cli
