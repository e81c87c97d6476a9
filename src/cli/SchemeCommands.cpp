// The commands that read and write the Program folder's files: schemes, protection rules and
// settings. Changes go through the same models the windows use, so a scheme, Videra.dat or
// kqs.ini written here is exactly what the windows would write.

#include <algorithm>

#include "cli/CliSupport.h"
#include "locations/LocationKinds.h"
#include "protection/ProtectionStore.h"
#include "scheme/EntryNormalization.h"
#include "scheme/SchemeEditor.h"
#include "settings/OptionsModel.h"
#include "text/Text.h"

namespace tidora::cli {

namespace {

void Require(const TreeStreamStatus& status, std::string_view what) {
    if (!status.ok()) {
        throw CliError(kExitFileError,
                       std::string(what) + " cannot be saved: " + Utf8(status.error->message));
    }
}

bool ParseOnOff(const std::string& value, std::string_view setting) {
    if (value == "on" || value == "true") {
        return true;
    }
    if (value == "off" || value == "false") {
        return false;
    }
    throw CliError(kExitUsage, std::string(setting) + " is on or off, not " + value);
}

}  // namespace

int ListCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out) {
    ParseArguments(args, {}, false, 0);
    std::vector<std::string> names;
    platform.listDirectory(platform.programFolder(), [&](const DirectoryEntry& entry) {
        std::string name(entry.name());
        if (!entry.isDirectory() && UpperCaseText(ExtractFileExt(name)) == ".KQS") {
            names.push_back(name.substr(0, name.size() - 4));
        }
    });
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        out << Utf8(name) << "\n";
    }
    return kExitOk;
}

int ShowCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out) {
    Arguments parsed = ParseArguments(args, {}, false, 1);
    SchemeTree scheme;
    OpenNamedScheme(platform, scheme, parsed.positional[0]);
    const auto& tree = scheme.tree();
    for (NodeId item : tree.children(kNoNode)) {
        out << Utf8(scheme.Tree1GetText(item, 0)) << "\n";
        for (NodeId rule : tree.children(item)) {
            if (scheme.isCaptionRow(rule)) {
                continue;
            }
            out << "    " << Utf8(scheme.Tree1GetText(rule, 0)) << "\t"
                << Utf8(scheme.Tree1GetText(rule, 1)) << "\t" << Utf8(scheme.Tree1GetText(rule, 2))
                << "\n";
        }
    }
    return kExitOk;
}

int AddRuleCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out) {
    Arguments parsed = ParseArguments(args, {"--no-subfolders"}, false, 4);
    SchemeTree scheme;
    OpenNamedScheme(platform, scheme, parsed.positional[0], true);
    const std::string itemName = ProgramText(parsed.positional[1]);
    if (IsBlank(itemName)) {
        throw CliError(kExitUsage, "an item needs a name");
    }
    SchemeEditor editor(scheme, platform);
    NodeId item = kNoNode;
    for (NodeId node : scheme.tree().children(kNoNode)) {
        if (scheme.record(node).nodeName == itemName) {
            item = node;
            break;
        }
    }
    if (item == kNoNode) {
        item = editor.AddCleanupItem();
        Require(editor.CommitEdit(item, 0, {itemName}), "the scheme");
    }
    // The rule is typed in the way the editor takes it, cell by cell, with the same checks.
    // A folder-mode rule is typed as its folder followed by the editor's "/f" switch, since a
    // pattern typed afterwards would take the rule out of folder mode again.
    std::string pattern = ProgramText(parsed.positional[2]);
    const std::string location = ProgramText(parsed.positional[3]);
    if (location == kFolderLocation) {
        pattern += " /f";
    }
    NodeId rule = editor.AddCleanupRule(item);
    Require(editor.CommitEdit(rule, 0, {pattern}), "the scheme");
    Require(editor.CommitEdit(rule, 1, {location}), "the scheme");
    if (auto flagged = editor.Tree1Edited(rule, 1)) {
        Require(*flagged, "the scheme");
    }
    if (editor.Tree1Editing(rule, 2)) {
        Require(editor.CommitEdit(rule, 2, {"", !parsed.has("--no-subfolders")}), "the scheme");
    }
    out << Utf8(scheme.Tree1GetText(item, 0)) << ": " << Utf8(scheme.Tree1GetText(rule, 0)) << "\t"
        << Utf8(scheme.Tree1GetText(rule, 1)) << "\t" << Utf8(scheme.Tree1GetText(rule, 2)) << "\n";
    return kExitOk;
}

int ProtectCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out) {
    Arguments parsed = ParseArguments(args, {"--hint", "--no-subfolders"}, false, 2);
    SettingsList settings = LoadSettings(platform);
    tWhatFind rule =
        MakeProtectionRule(ProgramText(parsed.positional[0]), ProgramText(parsed.positional[1]));
    // As the protection list's editor does: "C:\Temp" becomes "C:\Temp\", which no longer
    // covers "C:\TempOld\".
    NormalizeEntry(platform, rule);
    if (parsed.has("--hint")) {
        rule.mode = std::string(ProtectionText::Hint);
    }
    if (parsed.has("--no-subfolders")) {
        rule.subfolders = 0;
    }
    ProtectionStore store;
    TreeStreamStatus status = store.AddProtectionRule(platform, settings, rule);
    if (!status.ok()) {
        throw CliError(kExitFileError,
                       "Videra.dat is damaged or cannot be written, so it was "
                       "left as it is: " +
                           Utf8(status.error->message));
    }
    out << "protection rule added: " << Utf8(rule.pattern) << "\t" << Utf8(rule.location) << "\t"
        << Utf8(rule.mode) << "\n";
    if (!ProtectionActiveSetting(settings)) {
        out << "protection is off; `tidora-cli set protection on` turns it on\n";
    }
    return kExitOk;
}

int SetCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out) {
    Arguments parsed = ParseArguments(args, {}, false, 2);
    const std::string& name = parsed.positional[0];
    const std::string& value = parsed.positional[1];
    SettingsList settings = LoadSettings(platform);
    OptionsModel options(settings);
    options.applyLoadedLines();
    if (name == "protection") {
        options.setProtectionActive(ParseOnOff(value, name));
    } else if (name == "method") {
        if (value != "delete" && value != "trash") {
            throw CliError(kExitUsage, "the method is delete or trash, not " + value);
        }
        options.selectDeletionMethod(value == "delete" ? DeletionMethod::Direct
                                                       : DeletionMethod::RecycleBin);
    } else if (name == "empty-trash") {
        // As in the options panel, ticking the box selects direct deletion.
        options.setEmptyRecycleBin(ParseOnOff(value, name));
    } else {
        throw CliError(kExitUsage,
                       "unknown setting " + name + " (protection, method or empty-trash)");
    }
    Status saved = settings.save(platform);
    if (!saved) {
        throw CliError(kExitFileError, "kqs.ini cannot be written: " + Utf8(saved.error));
    }
    for (const std::string& line : settings.lines()) {
        if (!line.empty()) {
            out << Utf8(line) << "\n";
        }
    }
    return kExitOk;
}

}  // namespace tidora::cli
