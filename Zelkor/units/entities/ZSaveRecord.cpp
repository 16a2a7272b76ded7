#include "Zelkor/units/entities/ZSaveRecord.h"

#include "Platform/Win/Files/FileHandle.h"

#include <bit>
#include <vector>

namespace ZSaveRecord {

namespace {

bool WriteBytes(void* file, const uint8_t* bytes, size_t count) {
    DWORD written = 0;
    return file && WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr) && written == count;
}

bool ReadBytes(FILE* file, uint8_t* bytes, size_t count) {
    return file && std::fread(bytes, 1, count, file) == count;
}

} // namespace

bool WriteField(void* file, const void* bytes, size_t size) {
    return WriteBytes(file, static_cast<const uint8_t*>(bytes), size);
}

bool ReadField(FILE* file, void* bytes, size_t size) {
    return ReadBytes(file, static_cast<uint8_t*>(bytes), size);
}

bool WriteU32(void* file, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteBytes(file, bytes, sizeof bytes);
}

bool WriteI32(void* file, int32_t value) {
    return WriteU32(file, static_cast<uint32_t>(value));
}

bool WriteF32(void* file, float value) {
    return WriteU32(file, std::bit_cast<uint32_t>(value));
}

bool WriteU8(void* file, uint8_t value) {
    return WriteBytes(file, &value, 1);
}

bool WriteText(void* file, const char16_t* text, size_t units) {
    std::vector<uint8_t> bytes(units * 2, 0);
    for (size_t i = 0; text && i + 1 < units && text[i]; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return WriteBytes(file, bytes.data(), bytes.size());
}

bool ReadU32(FILE* file, uint32_t& value) {
    uint8_t bytes[4];
    if (!ReadBytes(file, bytes, sizeof bytes))
        return false;
    value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
            (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool ReadI32(FILE* file, int32_t& value) {
    uint32_t raw = 0;
    if (!ReadU32(file, raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool ReadF32(FILE* file, float& value) {
    uint32_t raw = 0;
    if (!ReadU32(file, raw))
        return false;
    value = std::bit_cast<float>(raw);
    return true;
}

bool ReadU8(FILE* file, uint8_t& value) {
    return ReadBytes(file, &value, 1);
}

bool ReadText(FILE* file, char16_t* text, size_t units) {
    std::vector<uint8_t> bytes(units * 2);
    if (!ReadBytes(file, bytes.data(), bytes.size()))
        return false;
    bool ended = false;
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        ended = ended || unit == 0 || i + 1 == units;
        text[i] = ended ? u'\0' : unit;
    }
    return true;
}

} // namespace ZSaveRecord
