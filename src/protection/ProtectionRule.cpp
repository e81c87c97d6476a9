/*
 * Builds, writes and reads one protection rule. The read takes the four texts in the order the
 * write puts them, so ReadProtectionRecord undoes WriteProtectionRecord.
 */
#include "protection/ProtectionRule.h"

namespace tidora {

tWhatFind MakeProtectionRule(std::string name, std::string folder) {
    tWhatFind rule;
    rule.pattern = std::move(name);
    rule.location = std::move(folder);
    rule.subfolders = 1;
    rule.mode = std::string(ProtectionText::Block);
    return rule;
}

void WriteProtectionRecord(ByteWriter& out, const tWhatFind& rule) {
    out.writeLengthPrefixed(rule.pattern);
    out.writeLengthPrefixed(rule.location);
    // Any nonzero subfolders value is stored as Yes.
    out.writeLengthPrefixed(rule.subfolders != 0 ? SchemeText::Yes : SchemeText::No);
    out.writeLengthPrefixed(rule.mode);
}

bool ReadProtectionRecord(ByteReader& in, tWhatFind& rule) {
    rule.pattern.clear();
    rule.location.clear();
    rule.subfolders = 0;
    rule.mode.clear();
    std::string flag;
    const bool complete = in.readLengthPrefixed(rule.pattern) &&
                          in.readLengthPrefixed(rule.location) && in.readLengthPrefixed(flag) &&
                          in.readLengthPrefixed(rule.mode);
    rule.subfolders = flag == SchemeText::Yes ? 1 : 0;
    return complete;
}

}  // namespace tidora
