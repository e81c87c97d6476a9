/*
 * Keeps the protection rules that searches test paths against. LoadProtectionRules reads
 * Videra.dat through a RuleCollector straight into rules_, and compile() splits those rules into a
 * blocking and a hinting CompiledRule list, working out each rule's scope once. TestProtection
 * runs the blocking list before the hinting list and stops at the first match. AddProtectionRule
 * edits the file through a separate ProtectionRuleList and then reloads, so rules_ is always
 * rebuilt from the file, never appended to.
 */
#include "protection/ProtectionStore.h"

#include <unordered_map>

#include "locations/LocationKinds.h"
#include "protection/ProtectionRuleList.h"
#include "settings/OptionsModel.h"
#include "text/Encoding.h"
#include "text/Text.h"

namespace tidora {

namespace {

// Reads Videra.dat straight into a list of rules: each rule is appended as its record is read,
// so a damaged file leaves exactly the rules before the damage.
class RuleCollector final : public NodeTreeOwner {
public:
    explicit RuleCollector(std::vector<tWhatFind>& rules) : rules_(rules) {}

    void loadNode(NodeId node, ByteReader& in) override {
        tWhatFind rule;
        ReadProtectionRecord(in, rule);
        // Node ids map to list positions so that the caption for a node, arriving later in
        // newText, finds the rule its record produced; a caption for a node with no record is
        // ignored.
        indexOf_[node] = rules_.size();
        rules_.push_back(std::move(rule));
    }

    // The caption repeats the name and, coming last, has the last word.
    void newText(NodeId node, int column, std::u16string_view text) override {
        const auto found = indexOf_.find(node);
        if (column != 0 || found == indexOf_.end()) {
            return;
        }
        std::string& name = rules_[found->second].pattern;
        // Only a caption that differs from the record's name replaces it, and a caption that
        // cannot be converted to code page 936 keeps the record's name.
        if (Cp936ToUtf16(name) != text) {
            name = Utf16ToCp936(text).value_or(name);
        }
    }

private:
    std::vector<tWhatFind>& rules_;
    std::unordered_map<NodeId, std::size_t> indexOf_;
};

bool ContainsText(std::string_view path, std::string_view text) {
    // FindSubText gives a 1-based position and 0 when the text is absent, so any nonzero result is
    // a match.
    return FindSubText(path, text, 1) != 0;
}

}  // namespace

TreeStreamStatus ProtectionStore::LoadProtectionRules(Platform& platform,
                                                      const SettingsList& settings) {
    rules_.clear();
    TreeStreamStatus status = TreeStreamStatus::Success();
    // While protection is inactive the file is not read at all: rules_ stays empty and
    // TestProtection answers None for every path.
    if (ProtectionActiveSetting(settings)) {
        RuleCollector collector(rules_);
        // Tree and collector are locals that only drive the read; each record is already moved
        // into rules_ when they go out of scope.
        NodeTree<tWhatFind> tree;
        tree.setOwner(&collector);
        status = ReadProtectionFile(platform, tree);
    }
    // Compiled even after a failed read, so the compiled lists always match the partial rules_
    // that are kept.
    compile();
    return status;
}

void ProtectionStore::setRules(std::vector<tWhatFind> rules) {
    rules_ = std::move(rules);
    compile();
}

ProtectionVerdict ProtectionStore::TestProtection(std::string_view path) const {
    // No rules means both compiled lists are empty; returning here also skips extracting the name.
    if (rules_.empty()) {
        return ProtectionVerdict::None;
    }
    const std::string name = ExtractFileName(path);
    for (const CompiledRule& rule : blockRules_) {
        if (Matches(rule, path, name)) {
            return ProtectionVerdict::Block;
        }
    }
    for (const CompiledRule& rule : hintRules_) {
        if (Matches(rule, path, name)) {
            return ProtectionVerdict::Hint;
        }
    }
    return ProtectionVerdict::None;
}

TreeStreamStatus ProtectionStore::AddProtectionRule(Platform& platform,
                                                    const SettingsList& settings,
                                                    const tWhatFind& rule) {
    ProtectionRuleList file;
    // A file that fails to load is neither saved over nor reloaded, so both its content and the
    // current rules_ stay as they are.
    if (TreeStreamStatus loaded = file.load(platform); !loaded) {
        return loaded;
    }
    file.addRule(rule);
    if (TreeStreamStatus saved = file.SaveProtectionRules(platform); !saved) {
        return saved;
    }
    // The reload, not the append, brings the new rule into rules_, and only while protection is
    // active.
    return LoadProtectionRules(platform, settings);
}

ProtectionStore::CompiledRule ProtectionStore::Compile(const tWhatFind& rule) {
    // Example: location "C:\a\", subfolders 1 and pattern "*.txt" compile to FolderAndBelow with
    // folder "C:\a\" and name "*.txt".
    CompiledRule compiled{Scope::FolderOnly, false, rule.pattern, rule.location};
    if (rule.location == kLocalHardDisksLocation) {
        compiled.scope = Scope::LocalDisks;
        compiled.everyName = StrCompareText(rule.pattern, ProtectionText::AnyName) == 0;
    } else if (rule.location == kFolderLocation) {
        compiled.scope = Scope::FolderText;
    } else {
        compiled.scope = rule.subfolders != 0 ? Scope::FolderAndBelow : Scope::FolderOnly;
        compiled.everyName = StrCompare(rule.pattern, ProtectionText::AnyName) == 0;
    }
    return compiled;
}

bool ProtectionStore::Matches(const CompiledRule& rule, std::string_view path,
                              std::string_view name) {
    switch (rule.scope) {
        case Scope::LocalDisks:
            return rule.everyName || MaskMatch(name, rule.name);
        case Scope::FolderText:
            return ContainsText(path, rule.name);
        case Scope::FolderAndBelow:
            return !rule.name.empty() && ContainsText(path, rule.folder) &&
                   (rule.everyName || MaskMatch(name, rule.name));
        // Example: path "C:\a\b.txt" (10 characters) with name "b.txt" (5) leaves 5 characters of
        // folder, equal to the 5 of folder "C:\a\", so the rule applies; the same file under
        // "C:\a\x\" is 2 characters longer and fails.
        case Scope::FolderOnly:
            // The path's own folder is everything before its name.
            return path.size() - name.size() == rule.folder.size() &&
                   ContainsText(path, rule.folder) &&
                   (rule.everyName || MaskMatch(name, rule.name));
    }
    return false;
}

void ProtectionStore::compile() {
    blockRules_.clear();
    hintRules_.clear();
    // Every mode other than Block lands in the hint list, so a rule with any other mode can only
    // hint.
    for (const tWhatFind& rule : rules_) {
        (rule.mode == ProtectionText::Block ? blockRules_ : hintRules_).push_back(Compile(rule));
    }
}

}  // namespace tidora
