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

int ListCommand(CommandContext& context, const Arguments&) {
    Platform& platform = context.platform;
    std::vector<std::string> names;
    platform.listDirectory(platform.programFolder(), [&](const DirectoryEntry& entry) {
        std::string name(entry.name());
        if (!entry.isDirectory() && UpperCaseText(ExtractFileExt(name)) == ".KQS") {
            names.push_back(name.substr(0, name.size() - 4));
        }
    });
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        context.out << Shown(name) << "\n";
    }
    return kExitOk;
}

namespace {

// A rule as the scheme tree shows it: pattern, location and the subfolders flag, with the
// paths among them in the host's form.
std::string RuleLine(Platform& platform, const SchemeTree& scheme, NodeId rule) {
    return ShownPath(platform, scheme.Tree1GetText(rule, 0)) + "\t" +
           ShownPath(platform, scheme.Tree1GetText(rule, 1)) + "\t" +
           Shown(scheme.Tree1GetText(rule, 2));
}

}  // namespace

int ShowCommand(CommandContext& context, const Arguments& args) {
    SchemeTree scheme;
    OpenNamedScheme(context.platform, scheme, args.operands[0]);
    const auto& tree = scheme.tree();
    for (NodeId item : tree.children(kNoNode)) {
        context.out << Shown(scheme.Tree1GetText(item, 0)) << "\n";
        for (NodeId rule : tree.children(item)) {
            if (scheme.isCaptionRow(rule)) {
                continue;
            }
            const bool ticked = tree.attributes(rule).checkState == csCheckedNormal;
            context.out << "    [" << (ticked ? 'x' : ' ') << "] "
                        << RuleLine(context.platform, scheme, rule) << "\n";
        }
    }
    return kExitOk;
}

int AddRuleCommand(CommandContext& context, const Arguments& args) {
    Platform& platform = context.platform;
    SchemeTree scheme;
    OpenNamedScheme(platform, scheme, args.operands[0], true);
    const std::string itemName = ProgramText(args.operands[1]);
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
    // pattern typed afterwards would take the rule out of folder mode again. Its folder is a
    // path a person typed; any other pattern keeps its switches ("/s") as they are.
    const std::string location = TypedPath(platform, args.operands[3]);
    std::string pattern = location == kFolderLocation ? TypedPath(platform, args.operands[2])
                                                      : ProgramText(args.operands[2]);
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
        Require(editor.CommitEdit(rule, 2, {"", !args.has("no-subfolders")}), "the scheme");
    }
    context.out << Shown(scheme.Tree1GetText(item, 0)) << ": " << RuleLine(platform, scheme, rule)
                << "\n";
    context.err << "tidora-cli: the rule is not ticked; search it with --item "
                << Escaped(args.operands[1]) << " or --all-rules, or tick it in the scheme "
                << "window\n";
    return kExitOk;
}

int ProtectCommand(CommandContext& context, const Arguments& args) {
    Platform& platform = context.platform;
    SettingsList settings = LoadSettings(platform);
    tWhatFind rule =
        MakeProtectionRule(ProgramText(args.operands[0]), TypedPath(platform, args.operands[1]));
    // As the protection list's editor does: "C:\Temp" becomes "C:\Temp\", which no longer
    // covers "C:\TempOld\".
    NormalizeEntry(platform, rule);
    if (args.has("hint")) {
        rule.mode = std::string(ProtectionText::Hint);
    }
    if (args.has("no-subfolders")) {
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
    context.out << "protection rule added: " << ShownPath(platform, rule.pattern) << "\t"
                << ShownPath(platform, rule.location) << "\t" << Shown(rule.mode) << "\n";
    if (!ProtectionActiveSetting(settings)) {
        context.out << "protection is off; `tidora-cli set protection on` turns it on\n";
    }
    return kExitOk;
}

int SetCommand(CommandContext& context, const Arguments& args) {
    const std::string& name = args.operands[0];
    const std::string& value = args.operands[1];
    SettingsList settings = LoadSettings(context.platform);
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
    Status saved = settings.save(context.platform);
    if (!saved) {
        throw CliError(kExitFileError, "kqs.ini cannot be written: " + Utf8(saved.error));
    }
    for (const std::string& line : settings.lines()) {
        if (!line.empty()) {
            context.out << Shown(line) << "\n";
        }
    }
    return kExitOk;
}

}  // namespace tidora::cli
