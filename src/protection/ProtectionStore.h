#pragma once

// The in-memory protection rules that every search consults, and the test of a found path
// against them. The list is a copy of Videra.dat taken at the last load, and stays empty while
// protection is inactive, so an inactive protection never blocks or flags anything.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "protection/ProtectionRule.h"
#include "settings/SettingsList.h"
#include "storage/TreeStream.h"

namespace tidora {

enum class ProtectionVerdict { None, Block, Hint };

class ProtectionStore {
public:
    const std::vector<tWhatFind>& rules() const { return rules_; }

    // Rebuilds the list: emptied, then, when line 0 says protection is active and Videra.dat
    // exists, filled with the file's rules in order. After a damaged file the rules read before
    // the damage stay and the error is returned. Any error - also a file that cannot be opened
    // or a Program folder that cannot be searched for it - means the rules are not known: the
    // caller must not search or clean until a load succeeds.
    TreeStreamStatus LoadProtectionRules(Platform& platform, const SettingsList& settings);

    // Replaces the list directly (the protection test's own tests, tools).
    void setRules(std::vector<tWhatFind> rules);

    // Whether a found file path, or folder path ending in "\", is protected: Block when any
    // matching rule blocks, Hint when only other modes match, otherwise None.
    ProtectionVerdict TestProtection(std::string_view path) const;

    // Appends `rule` to the rules in Videra.dat and saves them, whether or not protection is
    // active, then reloads the list. A file that cannot be read in full is left untouched.
    TreeStreamStatus AddProtectionRule(Platform& platform, const SettingsList& settings,
                                       const tWhatFind& rule);

private:
    // How a rule's folder field decides the match, worked out once per load.
    enum class Scope {
        LocalDisks,      // "本地硬盘": the name pattern alone
        FolderText,      // "文件夹": the name is a text the path must contain
        FolderAndBelow,  // a folder the path must contain, subfolders protected
        FolderOnly,      // a folder that must be the path's own folder
    };

    struct CompiledRule {
        Scope scope;
        bool everyName;  // the name "*.*" matches without a pattern test
        std::string name;
        std::string folder;
    };

    static CompiledRule Compile(const tWhatFind& rule);
    static bool Matches(const CompiledRule& rule, std::string_view path, std::string_view name);
    void compile();

    std::vector<tWhatFind> rules_;
    // Only whether any blocking rule matches and whether any other rule matches decide the
    // answer, so the two kinds are tested apart and the blocking ones first.
    std::vector<CompiledRule> blockRules_;
    std::vector<CompiledRule> hintRules_;
};

}  // namespace tidora
