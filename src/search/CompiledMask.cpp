/*
 * Folds the mask once and splits it at its stars into a head, a tail and the non-empty runs
 * between them, all kept as offsets into the folded copy. The head is then checked at the name's
 * start, each middle run at its leftmost place after the previous one, and the tail against the
 * name's end.
 */
#include "search/CompiledMask.h"

#include "text/Text.h"

namespace tidora {

CompiledMask::CompiledMask(std::string_view mask) : folded_(mask.size(), '\0') {
    for (std::size_t i = 0; i < mask.size(); ++i) {
        folded_[i] = static_cast<char>(FoldByte(static_cast<unsigned char>(mask[i])));
    }
    const std::size_t firstStar = mask.find('*');
    hasStar_ = firstStar != std::string_view::npos;
    if (!hasStar_) {
        // Without a star the whole mask is the head, and it must cover the whole name.
        head_ = {0, static_cast<std::uint32_t>(mask.size())};
        return;
    }
    const std::size_t lastStar = mask.rfind('*');
    head_ = {0, static_cast<std::uint32_t>(firstStar)};
    tail_ = {static_cast<std::uint32_t>(lastStar + 1),
             static_cast<std::uint32_t>(mask.size() - lastStar - 1)};
    std::size_t begin = firstStar + 1;
    while (begin < lastStar) {
        const std::size_t star = mask.find('*', begin);
        // Consecutive stars leave an empty run here, which is skipped.
        if (star > begin) {
            middle_.push_back(
                {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(star - begin)});
        }
        begin = star + 1;
    }
}

bool CompiledMask::partMatchesAt(std::string_view name, std::size_t at, Part part) const {
    const char* mask = folded_.data() + part.offset;
    for (std::size_t i = 0; i < part.length; ++i) {
        // The mask is folded already; a byte matches its own folded form, so folding the name's
        // byte is the whole test.
        if (mask[i] != '?' && FoldByte(static_cast<unsigned char>(name[at + i])) !=
                                  static_cast<unsigned char>(mask[i])) {
            return false;
        }
    }
    return true;
}

bool CompiledMask::matches(std::string_view name) const {
    if (!hasStar_) {
        // An empty mask with no star matches no name.
        return head_.length != 0 && name.size() == head_.length && partMatchesAt(name, 0, head_);
    }
    if (head_.length > name.size() || !partMatchesAt(name, 0, head_)) {
        return false;
    }
    std::size_t consumed = head_.length;
    for (const Part& segment : middle_) {
        std::size_t at = consumed;
        // For mask "a*b*c" and name "axbyc": the head "a" matches at 0, "b" is found at 2, so
        // consumed becomes 3.
        while (at + segment.length <= name.size() && !partMatchesAt(name, at, segment)) {
            ++at;
        }
        if (at + segment.length > name.size()) {
            return false;
        }
        consumed = at + segment.length;
    }
    // The tail must fit after the consumed part, so it never overlaps a middle match. For mask
    // "a*a" and name "a", nothing is left after the head, so the result is false.
    if (tail_.length > name.size() - consumed) {
        return false;
    }
    return partMatchesAt(name, name.size() - tail_.length, tail_);
}

}  // namespace tidora
