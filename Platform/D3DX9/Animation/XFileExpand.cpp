// Compressed .x bodies: the expanded size (counting the 16-byte header), then blocks of a 16-bit expanded size,
// a 16-bit packed size, the signature "CK" and raw deflate data, each block inflated with the output before it
// as its dictionary.
#include "Platform/D3DX9/Animation/XFileObjects.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t HeaderBytes = 16;
constexpr size_t BlockBytes = 0x8000;
constexpr size_t DictionaryBytes = 0x8000;
// What a model's body may expand to; the game's largest models hold a few MiB.
constexpr size_t MaxExpandedBytes = size_t{64} << 20;

// Inflates one block of `packed` bytes into out at `at`; `expanded` bytes are expected.
bool InflateBlock(const uint8_t* packed, size_t packedSize, std::vector<uint8_t>& out, size_t expanded) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    const size_t at = out.size();
    const size_t dictionary = std::min(at, DictionaryBytes);
    bool ok = dictionary == 0 || inflateSetDictionary(&stream, out.data() + at - dictionary, uInt(dictionary)) == Z_OK;
    out.resize(at + expanded);
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = uInt(packedSize);
    stream.next_out = out.data() + at;
    stream.avail_out = uInt(expanded);
    if (ok) {
        const int result = inflate(&stream, Z_FINISH);
        ok = (result == Z_STREAM_END || result == Z_BUF_ERROR || result == Z_OK) && stream.avail_out == 0;
    }
    inflateEnd(&stream);
    return ok;
}

} // namespace

bool ExpandXFileBody(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& fault) {
    uint32_t total = 0;
    if (size < 4) {
        fault = "compressed body has no size";
        return false;
    }
    std::memcpy(&total, data, 4);
    if (total < HeaderBytes) {
        fault = "compressed body states a size below its header";
        return false;
    }
    const size_t expected = total - HeaderBytes;
    if (expected > MaxExpandedBytes) {
        fault = "compressed body would expand to " + std::to_string(expected) + " bytes, more than the " +
                std::to_string(MaxExpandedBytes >> 20) + " MiB a model may hold";
        return false;
    }
    out.clear();
    // The stated size is not trusted for the reservation: no block expands beyond 32 KiB.
    size_t at = 4;
    while (out.size() < expected) {
        if (size - at < 6) {
            fault = "compressed block header truncated at byte " + std::to_string(at + HeaderBytes);
            return false;
        }
        uint16_t expanded, packed;
        std::memcpy(&expanded, data + at, 2);
        std::memcpy(&packed, data + at + 2, 2);
        if (data[at + 4] != 'C' || data[at + 5] != 'K' || packed < 2 || expanded == 0 || expanded > BlockBytes) {
            fault = "bad compressed block at byte " + std::to_string(at + HeaderBytes);
            return false;
        }
        at += 4;
        if (size - at < packed) {
            fault = "compressed block truncated at byte " + std::to_string(at + HeaderBytes);
            return false;
        }
        if (!InflateBlock(data + at + 2, packed - 2, out, expanded)) {
            fault = "compressed block does not inflate at byte " + std::to_string(at + HeaderBytes);
            return false;
        }
        at += packed;
    }
    if (out.size() != expected) {
        fault = "compressed body expands to " + std::to_string(out.size()) + " bytes, not the stated " +
                std::to_string(expected);
        return false;
    }
    return true;
}
