/*
 * Shared helpers for the protection tests: the location, mode and setting texts as std::string, a
 * Rule builder that fills a tWhatFind with subfolders on and the blocking mode by default, and
 * SameRule, which compares the four fields a protection record stores.
 */
#pragma once

// Short spellings for the protection tests. Texts are code page 936.

#include <string>

#include "locations/LocationKinds.h"
#include "protection/ProtectionRule.h"

namespace tidora::testing {

// Copies of the location texts as std::string, so tests can concatenate them and compare against
// them.
inline const std::string kLocalDisks{kLocalHardDisksLocation};
inline const std::string kFolder{kFolderLocation};
inline const std::string kUndefined{kUndefinedLocation};
inline const std::string kBlock = "\xD7\xE8\xD6\xB9\xC9\xBE\xB3\xFD";  // 阻止删除
inline const std::string kHint = "\xCA\xD3\xBE\xF5\xCC\xE1\xCA\xBE";   // 视觉提示
inline const std::string kNewRule =
    "\xD0\xC2\xBD\xA8\xCE\xF3\xC9\xBE\xB9\xE6\xD4\xF2";  // 新建误删规则
inline const std::string kActiveLine =
    "\xBC\xA4\xBB\xEE\xCE\xF3\xC9\xBE\xBB\xFA\xD6\xC6 = True";  // 激活误删机制 = True

inline tWhatFind Rule(std::string name, std::string folder, bool subfolders = true,
                      std::string mode = kBlock) {
    tWhatFind rule;
    rule.pattern = std::move(name);
    rule.location = std::move(folder);
    // Stored as exactly 1 or 0 so that it compares equal to the flags read back.
    rule.subfolders = subfolders ? 1 : 0;
    rule.mode = std::move(mode);
    return rule;
}

// nodeName is left out of the comparison, since a protection record does not store it.
inline bool SameRule(const tWhatFind& a, const tWhatFind& b) {
    return a.pattern == b.pattern && a.location == b.location && a.subfolders == b.subfolders &&
           a.mode == b.mode;
}

}  // namespace tidora::testing
