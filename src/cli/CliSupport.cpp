#include "cli/CliSupport.h"

#include <cstdio>

#include "text/Encoding.h"
#include "text/Text.h"

namespace tidora::cli {

Arguments ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& flags,
                         bool allowItem, std::size_t positionalCount) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (allowItem && arg == "--item") {
            if (i + 1 == args.size()) {
                throw CliError(kExitUsage, "--item needs an item name");
            }
            parsed.items.push_back(args[++i]);
        } else if (allowItem && arg.starts_with("--item=")) {
            parsed.items.push_back(arg.substr(7));
        } else if (arg.starts_with("--") && arg.size() > 2) {
            if (!flags.count(arg)) {
                throw CliError(kExitUsage, "unknown option " + arg);
            }
            parsed.flags.insert(arg);
        } else {
            parsed.positional.push_back(arg);
        }
    }
    if (parsed.positional.size() != positionalCount) {
        throw CliError(kExitUsage, "expected " + std::to_string(positionalCount) +
                                       " argument(s), got " +
                                       std::to_string(parsed.positional.size()));
    }
    return parsed;
}

std::string Utf8(std::string_view programText) {
    return Cp936ToUtf8(programText);
}

std::string ProgramText(std::string_view utf8) {
    auto text = Utf8ToCp936(utf8);
    if (!text) {
        throw CliError(kExitUsage, "the argument is not valid UTF-8");
    }
    return *text;
}

std::string JsonString(std::string_view programText) {
    std::string out = "\"";
    for (char c : Utf8(programText)) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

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
        throw CliError(kExitFileError, "the scheme " + Utf8(path) +
                                           " is damaged: " + Utf8(outcome.status.error->message));
    }
    if (!outcome.opened && !mayBeMissing) {
        throw CliError(kExitUsage, "there is no scheme " + std::string(name) + " (" + Utf8(path) +
                                       "); `tidora-cli list` shows the schemes");
    }
}

SettingsList LoadSettings(Platform& platform) {
    SettingsList settings;
    Status status = settings.load(platform);
    if (!status) {
        throw CliError(kExitFileError, "kqs.ini in " + Utf8(platform.programFolder()) +
                                           " cannot be read: " + Utf8(status.error));
    }
    return settings;
}

}  // namespace tidora::cli
