#pragma once

// What the commands share: argument parsing, errors that end a command with a status, text
// conversion for output, and opening a scheme by name.

#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Cli.h"
#include "settings/SettingsList.h"
#include "storage/SchemeTree.h"

namespace tidora::cli {

// Ends a command: the message (UTF-8) goes to the error stream, the status is the exit status.
class CliError : public std::runtime_error {
public:
    CliError(ExitStatus status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    ExitStatus status() const { return status_; }

private:
    ExitStatus status_;
};

// A command's arguments after its name: positional words, the flags given, and the values of
// the repeatable --item option.
struct Arguments {
    std::vector<std::string> positional;
    std::set<std::string> flags;
    std::vector<std::string> items;

    bool has(std::string_view flag) const { return flags.count(std::string(flag)) > 0; }
};

// Splits `args` (without the command name). Any option not in `allowedFlags`, or --item when
// `allowItem` is false, or a positional count other than `positionalCount`, is a usage error.
Arguments ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& flags,
                         bool allowItem, std::size_t positionalCount);

// Program text (code page 936) to UTF-8 and back; input that is not UTF-8 is a usage error.
std::string Utf8(std::string_view programText);
std::string ProgramText(std::string_view utf8);

// A JSON string literal of a program text.
std::string JsonString(std::string_view programText);

// The scheme named `name` (UTF-8, with or without ".kqs") in the Program folder. A missing scheme
// is a usage error; a damaged one a file error. `mayBeMissing` allows a scheme that does not
// exist yet, to be created by the first save.
void OpenNamedScheme(Platform& platform, SchemeTree& scheme, std::string_view name,
                     bool mayBeMissing = false);

// kqs.ini of the Program folder; a file that exists but cannot be read is a file error.
SettingsList LoadSettings(Platform& platform);

// Commands.
int ListCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out);
int ShowCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out);
int AddRuleCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out);
int ProtectCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out);
int SetCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out);
int SearchCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);
int CleanCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err);

}  // namespace tidora::cli
