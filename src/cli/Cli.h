#pragma once

// The command-line companion: the program's core (schemes, protection rules, settings, search,
// cleanup) driven by arguments instead of windows, for scripted cleaning, tests and benchmarks.
// Everything it prints is UTF-8; the program's own texts are converted on the way out, paths
// take the form a person on this host knows, and names are escaped so that no control
// character reaches the terminal. `tidora-cli --help` lists the commands.

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tidora::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitIncomplete = 1,  // nothing ticked to search, or a cleanup that could not remove all
    kExitUsage = 2,       // bad arguments, a missing scheme or item
    kExitFileError = 3,   // a damaged or unreadable scheme, Videra.dat or kqs.ini
    kExitInterrupted = 130,
};

// Set by the executable's interrupt handler. A search in progress is abandoned (it has changed
// nothing); a cleanup stops after the row it is working on, as the stop button does.
extern std::atomic<bool> InterruptRequested;

// Where the output goes. Progress is drawn on the error stream only when it is a terminal.
struct CliStreams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};

// Runs one command; `args` excludes the program name. Returns the exit status.
int RunCli(const std::vector<std::string>& args, Platform& platform, const CliStreams& streams);
int RunCli(const std::vector<std::string>& args, Platform& platform, std::ostream& out,
           std::ostream& err);

// The usage text, and the help of one command (empty for an unknown one).
std::string UsageText();
std::string CommandHelpText(const std::string& command);

// "tidora-cli VERSION".
std::string VersionText();

}  // namespace tidora::cli
