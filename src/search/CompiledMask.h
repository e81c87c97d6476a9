#pragma once

// A file-name pattern prepared once for testing millions of names: the same answers as
// MaskMatch(name, mask), without splitting the mask and allocating for every name. The walk
// tests every entry of every disk against the targets' patterns, so this is its inner loop.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tidora {

class CompiledMask {
public:
    CompiledMask() = default;
    explicit CompiledMask(std::string_view mask);

    // MaskMatch(name, mask): "?" one byte, "*" any run of bytes, letters compared through the
    // folding table, each middle segment at its leftmost place with no backtracking.
    bool matches(std::string_view name) const;

private:
    // A run of mask bytes between stars: its offset and length in folded_.
    struct Part {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    bool partMatchesAt(std::string_view name, std::size_t at, Part part) const;

    std::string folded_;  // the mask through the folding table ("?" stays "?")
    bool hasStar_ = false;
    Part head_;
    std::vector<Part> middle_;  // never empty parts: consecutive stars count as one
    Part tail_;
};

}  // namespace tidora
