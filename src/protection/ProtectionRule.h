#pragma once

// A protection rule against mistaken deletion, its texts, and its record in Videra.dat: four
// length-prefixed code page 936 texts (name, folder, "是"/"否" for protect subfolders, mode).
// A rule is the node record the scheme tree uses too; its pattern field is the rule's name and
// its location field the rule's folder.

#include <string>
#include <string_view>

#include "storage/ByteStream.h"
#include "storage/SchemeTree.h"

namespace tidora {

namespace ProtectionText {
inline constexpr std::string_view Block = "\xD7\xE8\xD6\xB9\xC9\xBE\xB3\xFD";  // 阻止删除
inline constexpr std::string_view Hint = "\xCA\xD3\xBE\xF5\xCC\xE1\xCA\xBE";   // 视觉提示
inline constexpr std::string_view NewRuleBase =
    "\xD0\xC2\xBD\xA8\xCE\xF3\xC9\xBE\xB9\xE6\xD4\xF2";  // 新建误删规则
inline constexpr std::string_view AnyName = "*.*";
inline constexpr std::string_view FileName = "Videra.dat";
}  // namespace ProtectionText

// A rule as the program makes it: protect subfolders set, mode "阻止删除".
tWhatFind MakeProtectionRule(std::string name, std::string folder);

// Writes the rule's record; the node name is not stored.
void WriteProtectionRecord(ByteWriter& out, const tWhatFind& rule);

// Reads a record into `rule`. Texts that the record does not hold in full stay empty; any flag
// text other than "是" reads as not set. False when the record was cut short.
bool ReadProtectionRecord(ByteReader& in, tWhatFind& rule);

}  // namespace tidora
