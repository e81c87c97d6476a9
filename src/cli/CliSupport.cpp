/*
 * Holds what the commands share. A getopt_long parser is driven by each command's option table.
 * Texts move between code page 936 and UTF-8: incoming arguments through ProgramText, which
 * rejects bad UTF-8, and outgoing texts and paths through Utf8, then either shell-style terminal
 * quoting or JSON escaping. Schemes and settings are opened with their failures turned into
 * CliError statuses.
 */
#include "cli/CliSupport.h"

#include <getopt.h>

#include <cstdio>

#include "text/Encoding.h"
#include "text/Text.h"

namespace tidora::cli {

namespace {

// getopt_long's answer for an option without a short name: its index past the byte range.
constexpr int kLongOnly = 0x100;

// The byte of a C1 control character (U+0080..U+009F) after its UTF-8 lead byte 0xC2.
bool IsC1Control(std::string_view text, std::size_t at) {
    // The size check keeps a 0xC2 at the very end from reading past the text. For example, 0xC2
    // 0x85 counts as C1, while 0xC2 0xA0 does not.
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// Gives the backslash form used inside $'...': the seven C escapes by letter, and every other byte
// as three octal digits, e.g. 0x1B gives \033 and 0x7F gives \177.
std::string OctalEscape(unsigned char byte) {
    switch (byte) {
        case '\a':
            return "\\a";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\v':
            return "\\v";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default:
            break;
    }
    char text[8];
    std::snprintf(text, sizeof text, "\\%03o", byte);
    return text;
}

}  // namespace

Arguments ParseArguments(const CommandSpec& command, const std::vector<std::string>& args,
                         bool& helpAsked) {
    // getopt_long works on a C argument vector; it permutes nothing here, because the leading
    // "-" of the option string hands every operand back in order (code 1).
    std::vector<std::string> storage;
    // storage owns the strings and argv points into them, so storage must not grow after this. Its
    // first entry only fills argv[0], since scanning starts at index 1.
    storage.push_back(std::string("tidora-cli ") + command.name);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    std::vector<OptionSpec> options = command.options;
    options.push_back({"help", 'h', nullptr, ""});
    // The '-' hands operands back in place as code 1. The ':' makes a missing value return ':'
    // rather than '?', so the two errors get different messages. Help is appended to the copied
    // table, so every command accepts -h/--help.
    std::string shortOptions = "-:";
    std::vector<option> longOptions;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const OptionSpec& spec = options[i];
        // A short letter is its own code. A long-only option gets 0x100 plus its index, which no
        // byte can equal; the lookup below maps codes back with the same rule.
        const int code = spec.shortName ? spec.shortName : kLongOnly + static_cast<int>(i);
        if (spec.shortName) {
            shortOptions += spec.shortName;
            if (spec.valueName) {
                shortOptions += ':';
            }
        }
        longOptions.push_back(
            {spec.name, spec.valueName ? required_argument : no_argument, nullptr, code});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    Arguments parsed;
    std::string problem;
    const int argc = static_cast<int>(argv.size() - 1);
    optind = 0;  // a fresh scan (glibc), also after an earlier command in the same process
    opterr = 0;
    for (;;) {
        const int code =
            getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (code == -1) {
            break;
        }
        if (code == 1) {
            parsed.operands.push_back(optarg);
            continue;
        }
        // Only the first problem is kept, and scanning goes on so that a later --help still
        // counts. An unknown short option is named by its letter from optopt; otherwise the whole
        // argument is named.
        if (code == '?' || code == ':') {
            const std::string given = argv[optind - 1];
            if (problem.empty()) {
                problem = code == ':' ? "option " + given + " needs a value"
                          : optopt && optopt < kLongOnly && !given.starts_with("--")
                              ? std::string("unknown option -") + static_cast<char>(optopt)
                              : "unknown or ambiguous option " + given;
            }
            continue;
        }
        const OptionSpec* spec = nullptr;
        for (std::size_t i = 0; i < options.size(); ++i) {
            const int expected =
                options[i].shortName ? options[i].shortName : kLongOnly + static_cast<int>(i);
            if (expected == code) {
                spec = &options[i];
            }
        }
        if (!spec) {
            continue;
        }
        // Items pile up in order. Any other option with a value keeps only the last one given,
        // since the map entry is overwritten. Plain options become flags under their long name.
        if (std::string_view(spec->name) == "help") {
            helpAsked = true;
        } else if (std::string_view(spec->name) == "item") {
            parsed.items.push_back(optarg);
        } else if (spec->valueName) {
            parsed.values[spec->name] = optarg;
        } else {
            parsed.flags.insert(spec->name);
        }
    }
    for (int i = optind; i < argc; ++i) {  // after "--"
        parsed.operands.push_back(argv[i]);
    }
    if (helpAsked) {
        return parsed;
    }
    if (!problem.empty()) {
        throw CliError(kExitUsage,
                       problem + "; `tidora-cli " + command.name + " --help` lists the options");
    }
    // The count must match exactly; for example, "search" with no scheme gives "search takes 1
    // argument(s) (SCHEME), got 0".
    if (parsed.operands.size() != command.operandCount) {
        throw CliError(kExitUsage, std::string(command.name) + " takes " +
                                       std::to_string(command.operandCount) + " argument(s) (" +
                                       command.operands + "), got " +
                                       std::to_string(parsed.operands.size()));
    }
    return parsed;
}

std::string Utf8(std::string_view programText) {
    return Cp936ToUtf8(programText);
}

std::string ProgramText(std::string_view utf8) {
    auto text = Utf8ToCp936(utf8);
    // An empty result from Utf8ToCp936 becomes a usage error, since such text comes from an
    // argument.
    if (!text) {
        throw CliError(kExitUsage, "the argument is not valid UTF-8");
    }
    return *text;
}

// The first pass returns the text unchanged when it holds no C0, DEL or C1 control. Otherwise
// printable runs go inside single quotes, with each ' written as '\'' and each control as its own
// $'...' piece; for example, "a\nb" becomes 'a'$'\n''b'.
std::string Escaped(std::string_view utf8) {
    bool plain = true;
    for (std::size_t i = 0; i < utf8.size() && plain; ++i) {
        plain = !IsControl(static_cast<unsigned char>(utf8[i])) && !IsC1Control(utf8, i);
    }
    if (plain) {
        return std::string(utf8);
    }
    // Printable runs go inside '...', control characters between them as $'...'.
    std::string out;
    bool inQuotes = false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const bool c1 = IsC1Control(utf8, i);
        if (IsControl(byte) || c1) {
            if (inQuotes) {
                out += '\'';
                inQuotes = false;
            }
            out += "$'" + OctalEscape(byte);
            // A C1 character's two bytes share one $'...' and the loop skips the second; for
            // example, U+0085 gives $'\302\205'.
            if (c1) {
                out += OctalEscape(static_cast<unsigned char>(utf8[++i]));
            }
            out += '\'';
            continue;
        }
        if (!inQuotes) {
            out += '\'';
            inQuotes = true;
        }
        if (byte == '\'') {
            out += "'\\''";
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (inQuotes) {
        out += '\'';
    }
    return out;
}

std::string Shown(std::string_view programText) {
    return Escaped(Utf8(programText));
}

std::string ShownPath(Platform& platform, std::string_view path) {
    return Shown(platform.displayPath(path));
}

std::string TypedPath(Platform& platform, std::string_view utf8) {
    return platform.pathFromUser(ProgramText(utf8));
}

std::string JsonString(std::string_view programText) {
    std::string out = "\"";
    for (char c : Utf8(programText)) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonPath(Platform& platform, std::string_view path) {
    return JsonString(platform.displayPath(path));
}

// A ".kqs" extension is stripped in any letter case, so "Temp.KQS" opens the scheme "Temp". An
// error status from OpenScheme is reported as a damaged scheme with status 3. A scheme that was
// not opened is a usage error unless mayBeMissing is set.
void OpenNamedScheme(Platform& platform, SchemeTree& scheme, std::string_view name,
                     bool mayBeMissing) {
    std::string schemeName = ProgramText(name);
    if (UpperCaseText(ExtractFileExt(schemeName)) == ".KQS") {
        schemeName.resize(schemeName.size() - 4);
    }
    if (IsBlank(schemeName)) {
        throw CliError(kExitUsage, "a scheme needs a name");
    }
    const std::string path = SchemeFilePath(platform.programFolder(), schemeName);
    SchemeOpenOutcome outcome = scheme.OpenScheme(platform, path);
    if (!outcome.status.ok()) {
        throw CliError(kExitFileError, "the scheme " + ShownPath(platform, path) +
                                           " is damaged: " + Utf8(outcome.status.error->message));
    }
    if (!outcome.opened && !mayBeMissing) {
        throw CliError(kExitUsage, "there is no scheme " + Escaped(name) + " (" +
                                       ShownPath(platform, path) +
                                       "); `tidora-cli list` shows the schemes");
    }
}

// A failing load status becomes a file error that names the Program folder; on success the list is
// returned by value.
SettingsList LoadSettings(Platform& platform) {
    SettingsList settings;
    Status status = settings.load(platform);
    if (!status) {
        throw CliError(kExitFileError, "kqs.ini in " +
                                           ShownPath(platform, platform.programFolder()) +
                                           " cannot be read: " + Utf8(status.error));
    }
    return settings;
}

}  // namespace tidora::cli
