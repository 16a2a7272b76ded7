/*
 * Maps each Direct3D 9 pixel format to the OpenGL internal format, transfer format and transfer
 * type that hold it, with swizzles for one- and two-channel formats and flags for compressed and
 * depth formats. The helpers in the anonymous namespace each start from a default GlFormat and
 * fill in only their own fields. FindGlFormat picks one per format and returns false for any
 * format it does not list, leaving out untouched.
 */
#include "Platform/Direct3D9/OpenGL/GlFormats.h"

namespace D3D9 {
namespace {

constexpr GLenum kCompressedDxt1 = 0x83F1;
constexpr GLenum kCompressedDxt3 = 0x83F2;
constexpr GLenum kCompressedDxt5 = 0x83F3;

// Keeps the default identity swizzle and leaves every flag false.
GlFormat Plain(GLenum internal, GLenum format, GLenum type) {
    GlFormat f;
    f.internalFormat = internal;
    f.format = format;
    f.type = type;
    return f;
}

// Each swizzle entry names the source channel, or GL_ZERO or GL_ONE, that red, green, blue and
// alpha read in turn; for D3DFMT_L8, all three colour channels read red and alpha reads one.
GlFormat Swizzled(GLenum internal, GLenum format, GLenum type, GLint r, GLint g, GLint b, GLint a) {
    GlFormat f = Plain(internal, format, type);
    f.swizzle[0] = r;
    f.swizzle[1] = g;
    f.swizzle[2] = b;
    f.swizzle[3] = a;
    return f;
}

// Leaves format and type at 0, as compressed formats have no transfer format or type.
GlFormat Compressed(GLenum internal) {
    GlFormat f;
    f.internalFormat = internal;
    f.compressed = true;
    return f;
}

// Sets stencil only when asked; only the combined depth-stencil case asks.
GlFormat Depth(GLenum internal, GLenum format, GLenum type, bool stencil) {
    GlFormat f = Plain(internal, format, type);
    f.depth = true;
    f.stencil = stencil;
    return f;
}

} // namespace

bool FindGlFormat(D3DFORMAT format, GlFormat& out) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        out = Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
        return true;
    // X formats are stored as GL_RGB8 but transferred as four-byte BGRA rows, so the unused byte
    // is dropped and alpha samples as one.
    case D3DFMT_X8R8G8B8:
        out = Plain(GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE);
        return true;
    case D3DFMT_A8B8G8R8:
        out = Plain(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
        return true;
    case D3DFMT_X8B8G8R8:
        out = Plain(GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE);
        return true;
    // The 16-bit formats are widened to 8 bits per channel in storage; only the transfer type
    // keeps the packed Direct3D layout.
    case D3DFMT_R5G6B5:
        out = Plain(GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        return true;
    case D3DFMT_X1R5G5B5:
        out = Plain(GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        return true;
    case D3DFMT_A1R5G5B5:
        out = Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        return true;
    case D3DFMT_A4R4G4B4:
        out = Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        return true;
    // A8 keeps its byte in red, and the swizzle moves it to alpha with all colour channels zero.
    case D3DFMT_A8:
        out = Swizzled(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
        return true;
    case D3DFMT_L8:
        out = Swizzled(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_ONE);
        return true;
    case D3DFMT_A8L8:
        out = Swizzled(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_GREEN);
        return true;
    // Two-channel formats have no blue or alpha, so the swizzle fills both with one.
    case D3DFMT_G16R16:
        out = Swizzled(GL_RG16, GL_RG, GL_UNSIGNED_SHORT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
        return true;
    case D3DFMT_A16B16G16R16:
        out = Plain(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT);
        return true;
    case D3DFMT_R16F:
        out = Swizzled(GL_R16F, GL_RED, GL_HALF_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
        return true;
    case D3DFMT_G16R16F:
        out = Swizzled(GL_RG16F, GL_RG, GL_HALF_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
        return true;
    case D3DFMT_A16B16G16R16F:
        out = Plain(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
        return true;
    case D3DFMT_R32F:
        out = Swizzled(GL_R32F, GL_RED, GL_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
        return true;
    case D3DFMT_G32R32F:
        out = Swizzled(GL_RG32F, GL_RG, GL_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
        return true;
    case D3DFMT_A32B32G32R32F:
        out = Plain(GL_RGBA32F, GL_RGBA, GL_FLOAT);
        return true;
    case D3DFMT_DXT1:
        out = Compressed(kCompressedDxt1);
        return true;
    // DXT2 gets the same internal format as DXT3, and DXT4 the same as DXT5; nothing in the result
    // tells them apart.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
        out = Compressed(kCompressedDxt3);
        return true;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        out = Compressed(kCompressedDxt5);
        return true;
    case D3DFMT_D16:
        out = Depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false);
        return true;
    case D3DFMT_D24X8:
        out = Depth(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false);
        return true;
    case D3DFMT_D24S8:
        out = Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, true);
        return true;
    case D3DFMT_D32:
        out = Depth(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false);
        return true;
    // Any other format, including D3DFMT_UNKNOWN, is reported as unsupported.
    default:
        return false;
    }
}

} // namespace D3D9
