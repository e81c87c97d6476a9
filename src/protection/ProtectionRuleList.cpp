/*
 * Keeps the protection rules as top-level nodes of a scheme tree, loads them from the rule file in
 * the program folder and saves them back. load clears the tree and records whether reading failed;
 * while that flag is set, SaveProtectionRules refuses to write, so a half-read file is not
 * overwritten with fewer rules. saveNode and loadNode turn each node's record into bytes and back;
 * getText and newText show and edit only column 0, the rule's name.
 */
#include "protection/ProtectionRuleList.h"

#include "locations/LocationKinds.h"
#include "settings/SettingsList.h"
#include "text/Encoding.h"
#include "text/Text.h"

namespace tidora {

// Reuses the file's existing spelling when a match ignoring case is found in the program folder,
// else the default name.
std::string ProtectionFilePath(Platform& platform) {
    const std::string folder = platform.programFolder();
    const std::string name = FindFileNameIgnoringCase(platform, folder, ProtectionText::FileName);
    return folder + (name.empty() ? std::string(ProtectionText::FileName) : name);
}

ProtectionRuleList::ProtectionRuleList() {
    tree_.setOwner(this);
    tree_.setDefaultNodeHeight(kNodeHeight);
}

std::vector<tWhatFind> ProtectionRuleList::rules() const {
    std::vector<tWhatFind> result;
    for (NodeId node : tree_.children(kNoNode)) {
        result.push_back(tree_.record(node));
    }
    return result;
}

// A missing file is no failure and loads no rules; the failed and unknown states fall through to
// one OpenFailed error that names the path.
TreeStreamStatus ReadProtectionFile(Platform& platform, NodeTreeBase& tree) {
    ProgramFile file =
        ReadProgramFile(platform, platform.programFolder(), ProtectionText::FileName);
    switch (file.state) {
        case ProgramFile::State::Absent:
            return TreeStreamStatus::Success();
        case ProgramFile::State::Read:
            return DecodeTree(tree, file.bytes);
        case ProgramFile::State::Failed:
        case ProgramFile::State::Unknown:
            break;
    }
    return TreeStreamStatus::Failure(
        TreeStreamCode::OpenFailed,
        "Cannot open file \"" + platform.displayPath(file.path) + "\". " + file.error);
}

TreeStreamStatus ProtectionRuleList::load(Platform& platform) {
    tree_.clear();
    TreeStreamStatus status = ReadProtectionFile(platform, tree_);
    // A failure here blocks every later save, deleteRule's included, until a load succeeds.
    loadFailed_ = !status.ok();
    return status;
}

TreeStreamStatus ProtectionRuleList::SaveProtectionRules(Platform& platform) {
    if (loadFailed_) {
        return TreeStreamStatus::Failure(
            TreeStreamCode::HalfLoaded,
            "The protection rules were not saved, because Videra.dat could not be read in full.");
    }
    return SaveTreeToFile(platform, ProtectionFilePath(platform), tree_);
}

NodeId ProtectionRuleList::addRule(const tWhatFind& rule) {
    const NodeId node = tree_.addChild(kNoNode);
    tree_.record(node) = rule;
    return node;
}

NodeId ProtectionRuleList::newRule() {
    std::vector<std::string> names;
    for (NodeId node : tree_.children(kNoNode)) {
        names.push_back(tree_.record(node).pattern);
    }
    // The new rule's name is built from the base text and the names already in use; its folder
    // starts as the undefined location.
    return addRule(MakeProtectionRule(NextFreeName(names, ProtectionText::NewRuleBase),
                                      std::string(kUndefinedLocation)));
}

TreeStreamStatus ProtectionRuleList::deleteRule(Platform& platform, NodeId node) {
    // The node is removed before the save, so a refused or failed save leaves it removed in memory
    // only.
    tree_.remove(node);
    return SaveProtectionRules(platform);
}

void ProtectionRuleList::saveNode(NodeId node, ByteWriter& out) {
    WriteProtectionRecord(out, tree_.record(node));
}

void ProtectionRuleList::loadNode(NodeId node, ByteReader& in) {
    ReadProtectionRecord(in, tree_.record(node));
}

std::u16string ProtectionRuleList::getText(NodeId node, int column) {
    return column == 0 ? Cp936ToUtf16(tree_.record(node).pattern) : std::u16string();
}

// The caption is the name once more and comes after the record. When it reads the same as the
// record's name the record's bytes are kept, so a name with bytes that do not convert cleanly
// is not altered by its own caption.
void ProtectionRuleList::newText(NodeId node, int column, std::u16string_view text) {
    std::string& name = tree_.record(node).pattern;
    if (column != 0 || Cp936ToUtf16(name) == text) {
        return;
    }
    if (auto converted = Utf16ToCp936(text)) {
        name = std::move(*converted);
    }
}

}  // namespace tidora
