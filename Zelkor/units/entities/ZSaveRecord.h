// Fixed-width little-endian fields of the records in a savegame: written through a platform file handle, read
// from a C stdio stream. Every read reports a stream that ends inside the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ZSaveRecord {

[[nodiscard]] bool WriteU32(void* file, uint32_t value);
[[nodiscard]] bool WriteI32(void* file, int32_t value);
[[nodiscard]] bool WriteF32(void* file, float value);
[[nodiscard]] bool WriteU8(void* file, uint8_t value);
// A field of raw bytes, written as it stands.
[[nodiscard]] bool WriteField(void* file, const void* bytes, size_t size);
// A text field of `units` UTF-16 units: the text up to its terminator, cut to units - 1, then zeros.
[[nodiscard]] bool WriteText(void* file, const char16_t* text, size_t units);

[[nodiscard]] bool ReadU32(FILE* file, uint32_t& value);
[[nodiscard]] bool ReadI32(FILE* file, int32_t& value);
[[nodiscard]] bool ReadF32(FILE* file, float& value);
[[nodiscard]] bool ReadU8(FILE* file, uint8_t& value);
[[nodiscard]] bool ReadField(FILE* file, void* bytes, size_t size);
// Reads a field of `units` UTF-16 units into text[units]; the text ends at the first zero unit, and at
// units - 1 when the field holds none.
[[nodiscard]] bool ReadText(FILE* file, char16_t* text, size_t units);

} // namespace ZSaveRecord
