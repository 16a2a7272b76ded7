/*
 * Writes Windows cursor files. WriteCursor produces a single-image .cur holding a 32-bit bottom-up
 * bitmap. WriteAnimatedCursor produces an .ani RIFF file that embeds one such .cur per frame.
 * Every number goes through the little-endian helpers Put16 and Put32, and Chunk wraps a body with
 * a four-byte id, its length and a pad byte.
 */
#include "tools/content/art/CursorWriter.h"

namespace {

void Put16(std::string& out, uint32_t value) {
    // The low byte comes first.
    out += char(value & 0xFF);
    out += char(value >> 8 & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A RIFF chunk, padded to an even length.
std::string Chunk(const char* id, const std::string& body) {
    // The id must have four characters. The stored length excludes the pad byte.
    std::string out(id, 4);
    Put32(out, uint32_t(body.size()));
    out += body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

} // namespace

std::string WriteCursor(const CursorFrame& frame) {
    // A 6-byte header plus one 16-byte entry, so the image starts at offset 22.
    constexpr uint32_t kDirectorySize = 6 + 16;
    constexpr uint32_t kInfoHeaderSize = 40;
    // Mask rows are padded to 32 bits: width 32 gives 4 bytes and width 33 gives 8.
    const uint32_t maskPitch = (uint32_t(frame.Width) + 31) / 32 * 4;
    // For 32 × 32 this is 40 + 4096 + 128 = 4264 bytes.
    const uint32_t imageSize =
        kInfoHeaderSize + uint32_t(frame.Width * frame.Height) * 4 + maskPitch * uint32_t(frame.Height);

    std::string out;
    Put16(out, 0);
    Put16(out, 2); // a cursor
    Put16(out, 1);
    // Sizes of 256 or more are stored as 0.
    out += char(frame.Width >= 256 ? 0 : frame.Width);
    out += char(frame.Height >= 256 ? 0 : frame.Height);
    out += '\0';
    out += '\0';
    // In a cursor entry these two fields hold the hotspot.
    Put16(out, uint32_t(frame.HotX));
    Put16(out, uint32_t(frame.HotY));
    Put32(out, imageSize);
    Put32(out, kDirectorySize);

    Put32(out, kInfoHeaderSize);
    Put32(out, uint32_t(frame.Width));
    // The height is doubled because the bitmap and its AND mask are counted together.
    Put32(out, uint32_t(frame.Height) * 2);
    Put16(out, 1);
    Put16(out, 32);
    // Compression, image size, both resolutions and both colour counts are all left at zero.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    // Rows are written bottom-up.
    for (int y = frame.Height - 1; y >= 0; --y)
        for (int x = 0; x < frame.Width; ++x)
            Put32(out, frame.Pixels[size_t(y) * size_t(frame.Width) + size_t(x)]);
    // The mask is all zeros, so the 32-bit texels alone decide what shows.
    out.append(size_t(maskPitch) * size_t(frame.Height), '\0');
    return out;
}

std::string WriteAnimatedCursor(const std::vector<CursorFrame>& frames, uint32_t jiffies) {
    std::string header;
    // The header is 36 bytes, its own size included.
    Put32(header, 36);
    Put32(header, uint32_t(frames.size()));
    Put32(header, uint32_t(frames.size())); // steps: each frame once, in order
    Put32(header, frames.empty() ? 0 : uint32_t(frames[0].Width));
    Put32(header, frames.empty() ? 0 : uint32_t(frames[0].Height));
    Put32(header, 32);
    Put32(header, 1);
    // Display time per frame in jiffies of 1/60 s: 6 gives ten frames a second.
    Put32(header, jiffies);
    Put32(header, 1); // the frames are icon files
    std::string list = "fram";
    for (const CursorFrame& frame : frames)
        list += Chunk("icon", WriteCursor(frame));
    // The "ACON" form, then the header chunk, then the LIST of frames.
    const std::string body = "ACON" + Chunk("anih", header) + Chunk("LIST", list);
    return Chunk("RIFF", body);
}
