/*
 * Reads and writes little-endian integers and length-prefixed texts. Each ByteReader read first
 * checks remaining() against the bytes it needs and returns false without moving position_. Each
 * ByteWriter write appends to its vector, least significant byte first.
 */
#include "storage/ByteStream.h"

namespace tidora {

bool ByteReader::readU8(std::uint8_t& value) {
    if (remaining() < 1) {
        return false;
    }
    value = data_[position_++];
    return true;
}

bool ByteReader::readU16(std::uint16_t& value) {
    if (remaining() < 2) {
        return false;
    }
    // The first byte is the low half. For example, bytes 0x34 0x12 read as 0x1234.
    value = static_cast<std::uint16_t>(data_[position_] | data_[position_ + 1] << 8);
    position_ += 2;
    return true;
}

bool ByteReader::readU32(std::uint32_t& value) {
    if (remaining() < 4) {
        return false;
    }
    value = 0;
    // Builds the value from the highest byte down, so bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | data_[position_ + i];
    }
    position_ += 4;
    return true;
}

bool ByteReader::readI32(std::int32_t& value) {
    std::uint32_t raw = 0;
    if (!readU32(raw)) {
        return false;
    }
    // Raw values of 0x80000000 and above wrap to negatives, so FF FF FF FF reads as -1.
    value = static_cast<std::int32_t>(raw);
    return true;
}

bool ByteReader::readBytes(std::size_t count, std::span<const std::uint8_t>& bytes) {
    if (remaining() < count) {
        return false;
    }
    bytes = data_.subspan(position_, count);
    position_ += count;
    return true;
}

bool ByteReader::skip(std::size_t count) {
    if (remaining() < count) {
        return false;
    }
    position_ += count;
    return true;
}

bool ByteReader::readLengthPrefixed(std::string& text) {
    // The start position is remembered because readI32 may already have moved four bytes when the
    // length check fails.
    const std::size_t start = position_;
    std::int32_t length = 0;
    std::span<const std::uint8_t> bytes;
    // A negative count is rejected before it is converted to size_t. A count of 10 with 6 bytes
    // left fails in readBytes, and the reader returns to `start`.
    if (!readI32(length) || length < 0 || !readBytes(static_cast<std::size_t>(length), bytes)) {
        position_ = start;
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

void ByteWriter::writeU16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::writeU32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void ByteWriter::writeBytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::writeLengthPrefixed(std::string_view text) {
    // Writes the same int32 count that readLengthPrefixed expects, followed by the raw bytes with
    // no terminator.
    writeI32(static_cast<std::int32_t>(text.size()));
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    writeBytes({data, text.size()});
}

// Uses the same byte order as writeI32. `at` + 3 must lie below position().
void ByteWriter::patchI32(std::size_t at, std::int32_t value) {
    const auto raw = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes_[at + i] = static_cast<std::uint8_t>(raw >> (8 * i));
    }
}

}  // namespace tidora
