// Bounds-checked little-endian reads from a byte buffer.
#pragma once

#include <cstdint>
#include <span>

namespace Win::Detail {

inline bool ReadU16(std::span<const uint8_t> data, size_t offset, uint32_t& value) {
    if (offset > data.size() || data.size() - offset < 2)
        return false;
    value = static_cast<uint32_t>(data[offset] | (data[offset + 1] << 8));
    return true;
}

inline bool ReadU32(std::span<const uint8_t> data, size_t offset, uint32_t& value) {
    if (offset > data.size() || data.size() - offset < 4)
        return false;
    value = static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
            (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
    return true;
}

} // namespace Win::Detail
