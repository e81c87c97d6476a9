/*
 * Bytes reads the hex text two digits at a time into bytes, skipping spaces and newlines, and
 * Concat joins several byte vectors in order.
 */
#pragma once

// Byte fixtures written as hex text ("45 20 56 00"), the way the format is described.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tidora::test {

inline std::vector<std::uint8_t> Bytes(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (char c : hex) {
        if (c != ' ' && c != '\n') {
            digits += c;
        }
        // Every second digit closes a byte, so a trailing unpaired digit is dropped.
        if (digits.size() == 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return bytes;
}

inline std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace tidora::test
