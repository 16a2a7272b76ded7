/*
 * Defines one null function pointer per entry of VARDANE_GL_FUNCTIONS and fills them all through
 * SDL's OpenGL loader.
 */
#include "Platform/Direct3D9/OpenGL/GlFunctions.h"

#include "Platform/Direct3D9/Log.h"

#include <SDL2/SDL.h>

namespace Gl {

#define VARDANE_GL_DEFINE(type, name) type name = nullptr;
VARDANE_GL_FUNCTIONS(VARDANE_GL_DEFINE)
#undef VARDANE_GL_DEFINE

bool LoadFunctions() {
    // Loading goes on after a miss so every missing function is logged; the result is false if any
    // one is missing.
    bool complete = true;
#define VARDANE_GL_LOAD(type, name)                                                                                    \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                                       \
    if (!name) {                                                                                                       \
        D3D9::LogError("OpenGL function %s is missing", #name);                                                        \
        complete = false;                                                                                              \
    }
    VARDANE_GL_FUNCTIONS(VARDANE_GL_LOAD)
#undef VARDANE_GL_LOAD
    return complete;
}

} // namespace Gl
