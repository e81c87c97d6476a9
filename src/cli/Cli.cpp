/*
 * Dispatches the command-line companion. RunCli wraps Run and turns any CliError into a message
 * and an exit status. Run answers the global help and version requests itself, then finds the
 * command by exact name, parses the remaining arguments and calls the command's run function. The
 * usage text, each command's help and the dispatch all read the one table that Commands returns,
 * so a new entry there shows up in all three.
 */
#include "cli/Cli.h"

#include <algorithm>
#include <sstream>

#include "cli/CliSupport.h"
#include "scheme/StarterSchemes.h"
#include "text/Encoding.h"

namespace tidora::cli {

std::atomic<bool> InterruptRequested{false};

namespace {

// Options shared by search and clean, so both list them the same way. kItem and kThreads take a
// value; kAllRules, kNull and kQuiet are plain flags.
const OptionSpec kItem = {"item", 'i', "NAME",
                          "only the rules of this item, ticked or not (repeatable)"};
const OptionSpec kAllRules = {"all-rules", 'a', nullptr, "every rule of the scheme, ticked or not"};
const OptionSpec kNull = {"null", '0', nullptr,
                          "print only the paths, each ended by a NUL byte (for xargs -0)"};
const OptionSpec kQuiet = {"quiet", 'q', nullptr, "no progress on the terminal"};
const OptionSpec kThreads = {
    "threads", 'j', "N", "threads listing folders (default: one per core, more for a cold disk)"};

constexpr const char* kUsageHead =
    "usage: tidora-cli COMMAND [OPTION]... [ARGUMENT]...\n"
    "       tidora-cli help COMMAND | COMMAND --help | --help | --version\n";

// Appended both to the general usage and to every command's help, so the path notes and exit
// statuses appear in each.
constexpr const char* kUsageTail =
    "\n"
    "Paths are shown and typed as this computer writes them (/tmp/, ~/.cache/); schemes and\n"
    "Videra.dat keep the drive form (C:\\tmp\\), so they move between machines unchanged.\n"
    "TIDORA_SANDBOX=FOLDER runs on a made-up Windows world instead of this computer.\n"
    "\n"
    "Exit status:\n"
    "  0    done\n"
    "  1    no rule was ticked, so nothing was searched; or not everything could be cleaned\n"
    "  2    bad arguments, or a missing scheme or item\n"
    "  3    a damaged or unreadable scheme, Videra.dat or kqs.ini\n"
    "  130  interrupted (Ctrl-C); 143 when stopped by SIGTERM. A search is abandoned, a\n"
    "       cleanup stops after the objects it is working on (files are deleted up to\n"
    "       1,024 at a time)\n";

// Puts the option names in a 26-column field, with four spaces in place of a missing "-x, " so
// that long names line up. For example, kThreads gives "  -j, --threads N" (17 bytes) plus 9
// spaces, then its help. A left part of 26 bytes or more pushes the help onto the next line,
// indented 26.
std::string OptionLine(const OptionSpec& option) {
    std::string line = "  ";
    line += option.shortName ? std::string("-") + option.shortName + ", " : "    ";
    line += std::string("--") + option.name;
    if (option.valueName) {
        line += std::string(" ") + option.valueName;
    }
    if (line.size() < 26) {
        line.resize(26, ' ');
    } else {
        line += "\n" + std::string(26, ' ');
    }
    return line + option.help + "\n";
}

// `text` broken into lines of at most 78 columns at spaces (counting bytes, which only makes
// lines with Chinese words a little shorter).
std::string Wrapped(const std::string& text) {
    std::string out;
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string::npos;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == ' ') {
            lastSpace = out.size() - 1;
        }
        // A break happens only once the current line passes 78 bytes, and it goes back to the last
        // space seen after the line's start, so each line ends up at most 78 bytes. Swapping that
        // space for a newline keeps every offset unchanged. A run with no such space stays as one
        // long line.
        if (out.size() - lineStart > 78 && lastSpace != std::string::npos &&
            lastSpace > lineStart) {
            out[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    return out;
}

// Exact, case-sensitive match. The returned pointer points into the static table, so it stays
// valid; nullptr means no such command.
const CommandSpec* FindCommand(const std::string& name) {
    for (const CommandSpec& command : Commands()) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

// Only the first argument is checked for the global forms. No arguments prints the usage on the
// error stream and exits with 2, while --help, -h and --version print on the output stream and
// exit with 0.
int Run(const std::vector<std::string>& args, Platform& platform, const CliStreams& streams) {
    std::ostream& out = streams.out;
    std::ostream& err = streams.err;
    if (args.empty()) {
        err << UsageText();
        return kExitUsage;
    }
    const std::string& first = args[0];
    if (first == "--help" || first == "-h") {
        out << UsageText();
        return kExitOk;
    }
    if (first == "--version") {
        out << VersionText() << "\n";
        return kExitOk;
    }
    if (first == "help") {
        if (args.size() == 1) {
            out << UsageText();
            return kExitOk;
        }
        std::string help = CommandHelpText(args[1]);
        // An unknown name (empty help) or extra words throw, and RunCli reports that with status
        // 2.
        if (help.empty() || args.size() > 2) {
            throw CliError(kExitUsage,
                           "help takes one command name; `tidora-cli --help` lists "
                           "them");
        }
        out << help;
        return kExitOk;
    }
    const CommandSpec* command = FindCommand(first);
    if (!command) {
        // A first argument that starts with '-' is called an option, anything else a command; "-x"
        // gives "unknown option -x; ...".
        throw CliError(kExitUsage,
                       (first.starts_with('-') ? "unknown option " : "unknown command ") + first +
                           "; `tidora-cli --help` lists the commands");
    }
    bool helpAsked = false;
    // When -h/--help appears anywhere, ParseArguments returns without checking the other
    // arguments, so help is printed even beside bad operands.
    const Arguments parsed =
        ParseArguments(*command, std::vector<std::string>(args.begin() + 1, args.end()), helpAsked);
    if (helpAsked) {
        out << CommandHelpText(command->name);
        return kExitOk;
    }
    // Runs for every command, though not for help requests. A failure only prints a warning,
    // converted from program text to UTF-8, and the command still runs.
    if (TreeStreamStatus seeded = SeedStarterSchemes(platform); !seeded) {
        err << "tidora-cli: the starter schemes could not be written: "
            << Cp936ToUtf8(seeded.error->message) << "\n";
    }
    CommandContext context{platform, out, err, streams.errIsTerminal};
    return command->run(context, parsed);
}

}  // namespace

// Built once, on the first call. Each operandCount must match the number of words in its operands
// text: ParseArguments checks the count, and the usage and error messages show the words. A
// shortName of 0 marks a long-only option.
const std::vector<CommandSpec>& Commands() {
    static const std::vector<CommandSpec> commands = {
        {"list", "", 0, "the schemes", "list the schemes of the Program folder", {}, ListCommand},
        {"show",
         "SCHEME",
         1,
         "a scheme's items and rules",
         "show a scheme's items and rules, [x] for a ticked rule",
         {},
         ShowCommand},
        {"search",
         "SCHEME",
         1,
         "search with the ticked rules and print the results",
         "search with the scheme's ticked rules and print the results; [x] marks what a "
         "cleanup would take, [-] what protection blocks",
         {kAllRules,
          kItem,
          {"json", 0, nullptr, "JSON lines (see docs/cli-json.md)"},
          kNull,
          kQuiet,
          kThreads},
         SearchCommand},
        {"clean",
         "SCHEME",
         1,
         "search, then delete the checked results (--yes)",
         "search as above, then delete the checked results; without --yes only print what "
         "would go. Without --delete or --trash the deletion method of kqs.ini applies",
         {{"delete", 0, nullptr, "delete for good"},
          {"trash", 0, nullptr, "move to the recycle bin (the desktop's trash)"},
          {"empty-trash", 0, nullptr, "empty the recycle bin afterwards (with --delete)"},
          kAllRules,
          kItem,
          {"yes", 'y', nullptr, "really clean"},
          {"verbose", 'v', nullptr, "list every object removed or moved"},
          kNull,
          kQuiet,
          kThreads},
         CleanCommand},
        {"add-rule",
         "SCHEME ITEM PATTERN LOCATION",
         4,
         "add a cleanup rule",
         "add a cleanup rule, not ticked, as the editor adds it. LOCATION is a folder (/tmp/, "
         "~/.cache/, %TempDir%/), 本地硬盘 (every local disk) or 文件夹 (PATTERN is a text "
         "the path contains)",
         {{"no-subfolders", 0, nullptr, "only the folder's own entries"}},
         AddRuleCommand},
        {"protect",
         "NAME FOLDER",
         2,
         "add a protection rule",
         "add a protection rule to Videra.dat (NAME may hold wildcards)",
         {{"hint", 0, nullptr, "only warn: the result is found but left unchecked"},
          {"no-subfolders", 0, nullptr, "only the folder's own entries"}},
         ProtectCommand},
        {"set",
         "SETTING VALUE",
         2,
         "change a setting",
         "change a setting: protection on|off, method delete|trash, empty-trash on|off",
         {},
         SetCommand},
    };
    return commands;
}

std::string UsageText() {
    std::string text = kUsageHead;
    text += "\nCommands:\n";
    for (const CommandSpec& command : Commands()) {
        std::string line = std::string("  ") + command.name + " " + command.operands;
        // Pads each line to 41 columns, or adds two spaces when it is longer, so the briefs start
        // in one column. For example, "  search SCHEME" (15 bytes) gets 26 spaces.
        line.resize(std::max<std::size_t>(line.size() + 2, 41), ' ');
        text += line + command.brief + "\n";
    }
    // Help is not in the table, because Run handles it before looking up a command; this line is
    // written by hand in the same layout.
    text += "  help COMMAND                           a command's options\n";
    return text + kUsageTail;
}

// Returns empty for an unknown name, which Run treats as a usage error. The summary gets a full
// stop and is wrapped. The -h/--help line is added after the command's own options, just as
// ParseArguments adds that option to every command.
std::string CommandHelpText(const std::string& name) {
    const CommandSpec* command = FindCommand(name);
    if (!command) {
        return {};
    }
    std::ostringstream text;
    text << "usage: tidora-cli " << command->name << " [OPTION]... " << command->operands << "\n\n"
         << Wrapped(std::string(command->summary) + ".") << "\n\nOptions:\n";
    for (const OptionSpec& option : command->options) {
        text << OptionLine(option);
    }
    text << OptionLine({"help", 'h', nullptr, "this help"}) << kUsageTail;
    return text.str();
}

std::string VersionText() {
    return std::string("tidora-cli ") + TIDORA_VERSION;
}

// Only CliError is caught here. The output stream is flushed first so that the message follows
// anything the command already printed, and the error's status becomes the exit status.
int RunCli(const std::vector<std::string>& args, Platform& platform, const CliStreams& streams) {
    try {
        return Run(args, platform, streams);
    } catch (const CliError& error) {
        streams.out.flush();
        streams.err << "tidora-cli: " << error.what() << "\n";
        return error.status();
    }
}

int RunCli(const std::vector<std::string>& args, Platform& platform, std::ostream& out,
           std::ostream& err) {
    // errIsTerminal stays false, so no progress is drawn on the error stream.
    return RunCli(args, platform, CliStreams{out, err, false});
}

}  // namespace tidora::cli
