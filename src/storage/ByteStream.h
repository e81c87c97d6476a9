#pragma once

// Little-endian byte reading and writing for the tree stream and the records inside it. The
// reader never reads outside its span: every read is checked and a short read moves nothing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tidora {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t position() const { return position_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - position_; }
    bool atEnd() const { return position_ == data_.size(); }

    bool readU8(std::uint8_t& value);
    bool readU16(std::uint16_t& value);
    bool readU32(std::uint32_t& value);
    bool readI32(std::int32_t& value);
    // `count` bytes, or nothing when fewer remain.
    bool readBytes(std::size_t count, std::span<const std::uint8_t>& bytes);
    bool skip(std::size_t count);

    // A little-endian int32 byte count followed by that many bytes. A negative count or one
    // that runs past the end reads nothing.
    bool readLengthPrefixed(std::string& text);

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

class ByteWriter {
public:
    std::size_t position() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

    void writeU8(std::uint8_t value) { bytes_.push_back(value); }
    void writeU16(std::uint16_t value);
    void writeU32(std::uint32_t value);
    void writeI32(std::int32_t value) { writeU32(static_cast<std::uint32_t>(value)); }
    void writeBytes(std::span<const std::uint8_t> bytes);
    void writeLengthPrefixed(std::string_view text);

    // Overwrites four bytes already written (a chunk size known only afterwards).
    void patchI32(std::size_t at, std::int32_t value);
    // Takes back everything from `at` on.
    void truncate(std::size_t at) { bytes_.resize(at); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace tidora
