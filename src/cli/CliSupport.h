#pragma once

// What the commands share: the option tables and their parser, errors that end a command with
// a status, the forms texts and paths take on the way out, and opening a scheme by name.

#include <map>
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

// A command's arguments after its name: the operands, the options given (long names without
// "--") and the values of the repeatable --item option.
struct Arguments {
    std::vector<std::string> operands;
    std::set<std::string> flags;
    std::vector<std::string> items;
    std::map<std::string, std::string> values;  // the other options that take a value

    bool has(std::string_view flag) const { return flags.count(std::string(flag)) > 0; }
};

// One option of a command: "--name" and, where it has one, "-x".
struct OptionSpec {
    const char* name;
    char shortName;         // 0: none
    const char* valueName;  // nullptr: the option takes no value
    const char* help;
};

// What a command needs to run: the platform and the streams.
struct CommandContext {
    Platform& platform;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal;
};

struct CommandSpec {
    const char* name;
    const char* operands;  // as the usage shows them
    std::size_t operandCount;
    const char* brief;    // one line for the list of commands
    const char* summary;  // the command's own help
    std::vector<OptionSpec> options;
    int (*run)(CommandContext&, const Arguments&);
};

// The commands in the order the usage lists them.
const std::vector<CommandSpec>& Commands();

// Parses a command's arguments with getopt_long: options anywhere, "--" ends them, long names
// may be shortened while unambiguous. Sets `helpAsked` for -h/--help (the rest is then not
// checked); anything else wrong is a usage error.
Arguments ParseArguments(const CommandSpec& command, const std::vector<std::string>& args,
                         bool& helpAsked);

// Program text (code page 936) to UTF-8 and back; input that is not UTF-8 is a usage error.
std::string Utf8(std::string_view programText);
std::string ProgramText(std::string_view utf8);

// A UTF-8 text made safe for a terminal, as GNU ls quotes names: unchanged when it holds no
// control character, otherwise quoted for a shell, each control character as $'\ooo'.
std::string Escaped(std::string_view utf8);

// A program text for text output: UTF-8, escaped.
std::string Shown(std::string_view programText);

// A path for text output: in the host's form, UTF-8, escaped.
std::string ShownPath(Platform& platform, std::string_view path);

// A path as a person typed it, in the program's drive form.
std::string TypedPath(Platform& platform, std::string_view utf8);

// A JSON string literal of a program text, and of a path in the host's form.
std::string JsonString(std::string_view programText);
std::string JsonPath(Platform& platform, std::string_view path);

// Sizes are printed through this one helper, whatever integer type holds them.
template <class Number>
std::string SizeNumber(Number size) {
    return std::to_string(size);
}

// The scheme named `name` (UTF-8, with or without ".kqs") in the Program folder. A missing scheme
// is a usage error; a damaged one a file error. `mayBeMissing` allows a scheme that does not
// exist yet, to be created by the first save.
void OpenNamedScheme(Platform& platform, SchemeTree& scheme, std::string_view name,
                     bool mayBeMissing = false);

// kqs.ini of the Program folder; a file that exists but cannot be read is a file error.
SettingsList LoadSettings(Platform& platform);

// Commands.
int ListCommand(CommandContext& context, const Arguments& args);
int ShowCommand(CommandContext& context, const Arguments& args);
int AddRuleCommand(CommandContext& context, const Arguments& args);
int ProtectCommand(CommandContext& context, const Arguments& args);
int SetCommand(CommandContext& context, const Arguments& args);
int SearchCommand(CommandContext& context, const Arguments& args);
int CleanCommand(CommandContext& context, const Arguments& args);

}  // namespace tidora::cli
