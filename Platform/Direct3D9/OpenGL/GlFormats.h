// How each pixel format is stored and transferred in OpenGL.
#pragma once

#include "Platform/Direct3D9/D3D9Types.h"
#include "Platform/Direct3D9/OpenGL/GlFunctions.h"

namespace D3D9 {

struct GlFormat {
    GLenum internalFormat = 0;
    GLenum format = 0; // transfer format of the Direct3D memory layout
    GLenum type = 0;   // transfer type; 0 for compressed formats
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool compressed = false;
    bool depth = false;
    bool stencil = false;
};

// False for a format the OpenGL backend cannot hold.
bool FindGlFormat(D3DFORMAT format, GlFormat& out);

} // namespace D3D9
