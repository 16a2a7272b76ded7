#include "Platform/Direct3D9/OpenGL/GlBackend.h"

#include "Platform/Direct3D9/Device/FrameHold.h"
#include "Platform/Direct3D9/Pipeline/FixedUniforms.h"
#include "Platform/Direct3D9/Resources/Formats.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Direct3D9/D3D9Programmable.h"
#include "Platform/Direct3D9/Resources/Resources.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Gl;

namespace D3D9 {
namespace {

// A held frame's drawing is left out (Device/FrameHold.h): everything else of the call is done as ever.
bool Drawing() {
    return CurrentFrameHold() != FrameHold::Held;
}

constexpr GLsizeiptr kStreamCapacity = 8 * 1024 * 1024;
constexpr GLenum kMaxAnisotropy = 0x84FE;
GlBackend* gCurrent = nullptr;

// A software OpenGL renderer allocates its binning memory for every frame and frees it once the frame is drawn.
// With the C library's default thresholds the freed heap top is handed back to the system and the next frame
// faults every page of it in again, a cost paid inside the draw calls. Keeping up to this much free heap (and
// taking only larger blocks straight from the system) lets frames reuse the same memory.
constexpr int kKeptFreeHeapBytes = 64 * 1024 * 1024;
constexpr int kDirectMappingBytes = 32 * 1024 * 1024;

void KeepFrameMemory() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer's own allocator serves the heap of such a build: it has no trim thresholds to set.
#else
    if (mallopt(M_MMAP_THRESHOLD, kDirectMappingBytes) != 1 || mallopt(M_TRIM_THRESHOLD, kKeptFreeHeapBytes) != 1)
        LogError("the heap's trim thresholds could not be set");
#endif
}

// Steps of a depth buffer of that format in the depth range 0..1 (24-bit buffers and those without depth alike).
float DepthBiasSteps(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D16:
        return 65536.0f;
    case D3DFMT_D32:
        return 4294967296.0f;
    default:
        return 16777216.0f;
    }
}

GLenum CompareFunction(DWORD func) {
    static constexpr GLenum kFunctions[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return func <= D3DCMP_ALWAYS ? kFunctions[func] : GL_ALWAYS;
}

GLenum BlendFactor(DWORD blend, bool alphaSlot) {
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return alphaSlot ? GL_ZERO : GL_ONE;
    }
}

GLenum BlendEquation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum StencilOperation(DWORD op) {
    static constexpr GLenum kOps[] = {GL_KEEP, GL_KEEP,   GL_ZERO,      GL_REPLACE,  GL_INCR,
                                      GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op <= D3DSTENCILOP_DECR ? kOps[op] : GL_KEEP;
}

GLint Wrap(DWORD address) {
    switch (address) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// How GL reads a vertex attribute of a declaration type. Colours are BGRA bytes; the integer and half types keep
// their element type; everything else is float.
struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

AttributeFormat AttributeFormatOf(D3DDECLTYPE declType) {
    struct NonFloat {
        D3DDECLTYPE declType;
        GLenum type;
        GLboolean normalized;
    };
    static constexpr NonFloat kNonFloat[] = {
        {D3DDECLTYPE_D3DCOLOR, GL_UNSIGNED_BYTE, GL_TRUE},  {D3DDECLTYPE_UBYTE4, GL_UNSIGNED_BYTE, GL_FALSE},
        {D3DDECLTYPE_UBYTE4N, GL_UNSIGNED_BYTE, GL_TRUE},   {D3DDECLTYPE_SHORT2, GL_SHORT, GL_FALSE},
        {D3DDECLTYPE_SHORT4, GL_SHORT, GL_FALSE},           {D3DDECLTYPE_SHORT2N, GL_SHORT, GL_TRUE},
        {D3DDECLTYPE_SHORT4N, GL_SHORT, GL_TRUE},           {D3DDECLTYPE_USHORT2N, GL_UNSIGNED_SHORT, GL_TRUE},
        {D3DDECLTYPE_USHORT4N, GL_UNSIGNED_SHORT, GL_TRUE}, {D3DDECLTYPE_FLOAT16_2, GL_HALF_FLOAT, GL_FALSE},
        {D3DDECLTYPE_FLOAT16_4, GL_HALF_FLOAT, GL_FALSE},
    };
    const GLint size = declType == D3DDECLTYPE_D3DCOLOR ? GL_BGRA : GLint(DeclTypeComponents(declType));
    for (const NonFloat& entry : kNonFloat)
        if (entry.declType == declType)
            return {size, entry.type, entry.normalized};
    return {size, GL_FLOAT, GL_FALSE};
}

GLuint CompileShader(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        LogError("generated shader does not compile: %s\n%s", log, text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlBackend::~GlBackend() {
    if (!context_)
        return;
    if (!MakeCurrent()) {
        // Without its window the context goes with everything it holds.
        if (gCurrent == this)
            gCurrent = nullptr;
        SDL_GL_DeleteContext(context_);
        return;
    }
    for (auto& [handle, texture] : textures_)
        glDeleteTextures(1, &texture.name);
    for (auto& [handle, buffer] : buffers_)
        glDeleteBuffers(1, &buffer.name);
    for (auto& [key, framebuffer] : framebuffers_)
        glDeleteFramebuffers(1, &framebuffer);
    for (auto& [key, program] : fixedPrograms_)
        glDeleteProgram(program->name);
    glDeleteFramebuffers(2, copyFramebuffers_);
    glDeleteSamplers(kSamplerCount, samplers_);
    glDeleteBuffers(1, &streamVertices_);
    glDeleteBuffers(1, &streamIndices_);
    glDeleteVertexArrays(1, &vertexArray_);
    if (gCurrent == this)
        gCurrent = nullptr;
    SDL_GL_DeleteContext(context_);
}

bool GlBackend::MakeCurrent() {
    // The window is looked up by its id: once it is destroyed there is nothing left to draw on.
    SDL_Window* window = SDL_GetWindowFromID(windowId_);
    if (!window || !context_)
        return false;
    // Other code on this thread may have made a context of its own current since (a second renderer, a video
    // player): SDL tells which one is, so the device never draws into another's context.
    if (gCurrent == this && currentWindow_ == window && SDL_GL_GetCurrentContext() == context_)
        return true;
    if (SDL_GL_MakeCurrent(window, context_) != 0)
        return false;
    currentWindow_ = window;
    gCurrent = this;
    return true;
}

bool GlBackend::Open(SDL_Window* window) {
    if (!window) {
        LogError("the OpenGL device needs a window");
        return false;
    }
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        LogError("the device window was not made for OpenGL");
        return false;
    }
    KeepFrameMemory();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    context_ = SDL_GL_CreateContext(window);
    if (!context_) {
        LogError("no OpenGL 3.3 core context: %s", SDL_GetError());
        return false;
    }
    windowId_ = SDL_GetWindowID(window);
    gCurrent = nullptr;
    if (!MakeCurrent() || !LoadFunctions())
        return false;
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &streamVertices_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVertices_);
    glBufferData(GL_ARRAY_BUFFER, kStreamCapacity, nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &streamIndices_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, streamIndices_);
    glBufferData(GL_COPY_WRITE_BUFFER, kStreamCapacity, nullptr, GL_STREAM_DRAW);
    glGenSamplers(kSamplerCount, samplers_);
    for (UINT unit = 0; unit < kSamplerCount; ++unit)
        glBindSampler(unit, samplers_[unit]);
    glGenFramebuffers(2, copyFramebuffers_);
    glFrontFace(GL_CCW);
    // Point sizes come from the programs; sprite coordinates start at the image's first row.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

GlBackend::Texture* GlBackend::Find(BackendHandle handle) {
    auto found = textures_.find(handle);
    return found == textures_.end() ? nullptr : &found->second;
}

GLenum GlBackend::ImageTarget(const Texture& texture, UINT face) const {
    return texture.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

BackendHandle GlBackend::CreateTexture(const TextureDesc& desc) {
    if (!MakeCurrent())
        return 0;
    Texture texture;
    if (!FindGlFormat(desc.format, texture.format))
        return 0;
    const FormatInfo* info = FindFormat(desc.format);
    texture.target = desc.type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    texture.d3dFormat = desc.format;
    texture.levels = desc.levels;
    glGenTextures(1, &texture.name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(texture.target, texture.name);
    ForgetTextureUnitZero();
    glTexParameteri(texture.target, GL_TEXTURE_MAX_LEVEL, GLint(desc.levels - 1));
    glTexParameteri(texture.target, GL_TEXTURE_SWIZZLE_R, texture.format.swizzle[0]);
    glTexParameteri(texture.target, GL_TEXTURE_SWIZZLE_G, texture.format.swizzle[1]);
    glTexParameteri(texture.target, GL_TEXTURE_SWIZZLE_B, texture.format.swizzle[2]);
    glTexParameteri(texture.target, GL_TEXTURE_SWIZZLE_A, texture.format.swizzle[3]);
    UINT faces = desc.type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
    for (UINT face = 0; face < faces; ++face) {
        for (UINT level = 0; level < desc.levels; ++level) {
            GLsizei width = GLsizei(std::max(1u, desc.width >> level));
            GLsizei height = GLsizei(std::max(1u, desc.height >> level));
            GLenum target = ImageTarget(texture, face);
            if (texture.format.compressed) {
                std::vector<uint8_t> zeros(LevelBytes(*info, UINT(width), UINT(height)), 0);
                glCompressedTexImage2D(target, GLint(level), texture.format.internalFormat, width, height, 0,
                                       GLsizei(zeros.size()), zeros.data());
            } else {
                glTexImage2D(target, GLint(level), GLint(texture.format.internalFormat), width, height, 0,
                             texture.format.format, texture.format.type, nullptr);
            }
        }
    }
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture.name);
        return 0;
    }
    BackendHandle handle = nextHandle_++;
    textures_[handle] = texture;
    return handle;
}

void GlBackend::DestroyTexture(BackendHandle handle) {
    Texture* texture = Find(handle);
    if (!texture)
        return;
    if (!MakeCurrent())
        return;
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        if (it->first.color == texture->name || it->first.depth == texture->name) {
            if (boundFramebuffer_ == it->second)
                ForgetFramebufferBinding();
            glDeleteFramebuffers(1, &it->second);
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
    for (UINT unit = 0; unit < kSamplerCount; ++unit)
        if (boundTextures_[unit] == texture->name)
            boundTextures_[unit] = GLuint(-1);
    texturesVersion_ = 0;
    glDeleteTextures(1, &texture->name);
    textures_.erase(handle);
}

void GlBackend::ForgetTextureUnitZero() {
    boundTextures_[0] = GLuint(-1);
    texturesVersion_ = 0;
}

void GlBackend::WriteTexture(const SurfaceTarget& target, const RECT& rect, const void* data, UINT pitch) {
    Texture* texture = Find(target.texture);
    if (!texture)
        return;
    if (!MakeCurrent())
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(texture->target, texture->name);
    ForgetTextureUnitZero();
    GLenum image = ImageTarget(*texture, target.face);
    GLsizei width = GLsizei(rect.right - rect.left);
    GLsizei height = GLsizei(rect.bottom - rect.top);
    if (texture->format.compressed) {
        const FormatInfo* info = FindFormat(texture->d3dFormat);
        glCompressedTexSubImage2D(image, GLint(target.level), rect.left, rect.top, width, height,
                                  texture->format.internalFormat, GLsizei(LevelBytes(*info, UINT(width), UINT(height))),
                                  data);
        return;
    }
    UINT bytes = FindFormat(texture->d3dFormat)->blockBytes;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / bytes));
    glTexSubImage2D(image, GLint(target.level), rect.left, rect.top, width, height, texture->format.format,
                    texture->format.type, data);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

GLuint GlBackend::ImageFramebuffer(const SurfaceTarget& target, GLenum binding) {
    Texture* texture = Find(target.texture);
    GLuint framebuffer = copyFramebuffers_[binding == GL_READ_FRAMEBUFFER ? 0 : 1];
    glBindFramebuffer(binding, framebuffer);
    ForgetFramebufferBinding();
    GLenum image = ImageTarget(*texture, target.face);
    GLenum attachment = !texture->format.depth    ? GL_COLOR_ATTACHMENT0
                        : texture->format.stencil ? GL_DEPTH_STENCIL_ATTACHMENT
                                                  : GL_DEPTH_ATTACHMENT;
    glFramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(binding, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(binding, attachment, image, texture->name, GLint(target.level));
    return framebuffer;
}

bool GlBackend::ReadTexture(const SurfaceTarget& target, void* data, UINT pitch) {
    Texture* texture = Find(target.texture);
    GlFormat out;
    if (!texture || texture->format.compressed || !FindGlFormat(target.format, out) || out.compressed)
        return false;
    if (!MakeCurrent())
        return false;
    ImageFramebuffer(target, GL_READ_FRAMEBUFFER);
    if (!texture->format.depth)
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    UINT bytes = FindFormat(target.format)->blockBytes;
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(pitch / bytes));
    glReadPixels(0, 0, GLsizei(target.width), GLsizei(target.height), out.format, out.type, data);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (target.format == D3DFMT_X8R8G8B8 || target.format == D3DFMT_A8R8G8B8) {
        // An image without alpha reads back opaque.
        if (!texture->format.depth && texture->format.internalFormat != GL_RGBA8 &&
            texture->format.internalFormat != GL_RGBA16F && texture->format.internalFormat != GL_RGBA32F &&
            texture->format.internalFormat != GL_RGBA16) {
            auto* bytesOut = static_cast<uint8_t*>(data);
            for (UINT y = 0; y < target.height; ++y)
                for (UINT x = 0; x < target.width; ++x)
                    bytesOut[y * pitch + x * 4 + 3] = 0xFF;
        }
    }
    return glGetError() == GL_NO_ERROR;
}

void GlBackend::GenerateMipmaps(BackendHandle handle) {
    Texture* texture = Find(handle);
    if (!texture)
        return;
    if (!MakeCurrent())
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(texture->target, texture->name);
    ForgetTextureUnitZero();
    glGenerateMipmap(texture->target);
}

BackendHandle GlBackend::CreateBuffer(UINT size, bool dynamic) {
    if (!MakeCurrent())
        return 0;
    Buffer buffer{0, GLsizeiptr(size), GLenum(dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW)};
    glGenBuffers(1, &buffer.name);
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.name);
    glBufferData(GL_COPY_WRITE_BUFFER, buffer.size, nullptr, buffer.usage);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &buffer.name);
        return 0;
    }
    BackendHandle handle = nextHandle_++;
    buffers_[handle] = buffer;
    return handle;
}

void GlBackend::DestroyBuffer(BackendHandle handle) {
    auto found = buffers_.find(handle);
    if (found == buffers_.end())
        return;
    if (!MakeCurrent())
        return;
    if (elementBuffer_ == found->second.name)
        elementBuffer_ = 0;
    vertexInputVersion_ = 0;
    glDeleteBuffers(1, &found->second.name);
    buffers_.erase(found);
}

void GlBackend::WriteBuffer(BackendHandle handle, UINT offset, UINT size, const void* data, bool discard) {
    auto found = buffers_.find(handle);
    if (found == buffers_.end())
        return;
    if (!MakeCurrent())
        return;
    const Buffer& buffer = found->second;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.name);
    // A discard gives the buffer fresh storage (draws still queued keep the old one), so the write waits for
    // nothing; only the range written is sent either way.
    if (discard)
        glBufferData(GL_COPY_WRITE_BUFFER, buffer.size, nullptr, buffer.usage);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(size), data);
}

GLuint GlBackend::Framebuffer(const FramebufferKey& key) {
    auto found = framebuffers_.find(key);
    if (found != framebuffers_.end())
        return found->second;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (key.color)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, key.colorTarget, key.color, GLint(key.colorLevel));
    if (key.depth)
        glFramebufferTexture2D(GL_FRAMEBUFFER, key.depthStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                               GL_TEXTURE_2D, key.depth, 0);
    glDrawBuffer(key.color ? GL_COLOR_ATTACHMENT0 : GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LogError("render target combination is incomplete");
    framebuffers_[key] = framebuffer;
    boundFramebuffer_ = framebuffer;
    return framebuffer;
}

void GlBackend::BindRenderTargets(const DeviceState& state) {
    if (renderTargetsVersion_ == state.versions.renderTargets && boundFramebuffer_ != GLuint(-1))
        return;
    renderTargetsVersion_ = state.versions.renderTargets;
    // The depth bias is counted in steps of the bound depth buffer: a new buffer asks for the states again.
    const float biasSteps = DepthBiasSteps(state.depthStencil ? state.depthStencil->Desc().Format : D3DFMT_UNKNOWN);
    if (biasSteps != depthBiasSteps_) {
        depthBiasSteps_ = biasSteps;
        renderStatesVersion_ = 0;
    }
    FramebufferKey key{0, GL_TEXTURE_2D, 0, 0, false};
    if (const Surface* color = state.renderTargets[0]) {
        SurfaceTarget target = color->Target();
        if (Texture* texture = Find(target.texture)) {
            key.color = texture->name;
            key.colorTarget = ImageTarget(*texture, target.face);
            key.colorLevel = target.level;
        }
    }
    if (const Surface* depth = state.depthStencil) {
        if (Texture* texture = Find(depth->Target().texture)) {
            key.depth = texture->name;
            key.depthStencil = texture->format.stencil;
        }
    }
    GLuint framebuffer = Framebuffer(key);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    boundFramebuffer_ = framebuffer;
}

void GlBackend::ApplyViewport(const DeviceState& state) {
    if (viewportVersion_ == state.versions.viewport)
        return;
    viewportVersion_ = state.versions.viewport;
    const D3DVIEWPORT9& v = state.viewport;
    glViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
    glDepthRange(v.MinZ, v.MaxZ);
}

void GlBackend::SetCapability(GLenum capability, bool enabled, bool& cached) {
    if (cached == enabled)
        return;
    cached = enabled;
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

void GlBackend::ApplyScissor(const DeviceState& state) {
    bool enabled = state.renderStates[D3DRS_SCISSORTESTENABLE] != 0;
    SetCapability(GL_SCISSOR_TEST, enabled, gl_.scissor);
    if (!enabled)
        return;
    const RECT& r = state.scissor;
    if (memcmp(&r, &gl_.scissorRect, sizeof(RECT)) != 0) {
        gl_.scissorRect = r;
        glScissor(r.left, r.top, std::max(0, int(r.right - r.left)), std::max(0, int(r.bottom - r.top)));
    }
}

void GlBackend::ApplyRenderStates(const DeviceState& state) {
    if (renderStatesVersion_ == state.versions.renderStates && scissorVersion_ == state.versions.scissor)
        return;
    renderStatesVersion_ = state.versions.renderStates;
    scissorVersion_ = state.versions.scissor;
    const DWORD* rs = state.renderStates;
    bool hasDepth = state.depthStencil != nullptr;
    SetCapability(GL_DEPTH_TEST, hasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE, gl_.depthTest);
    GLenum depthFunc = CompareFunction(rs[D3DRS_ZFUNC]);
    if (depthFunc != gl_.depthFunc)
        glDepthFunc(gl_.depthFunc = depthFunc);
    bool depthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
    if (depthWrite != gl_.depthWrite)
        glDepthMask((gl_.depthWrite = depthWrite) ? GL_TRUE : GL_FALSE);

    SetCapability(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0, gl_.blend);
    if (gl_.blend) {
        bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        GLenum src = BlendFactor(rs[D3DRS_SRCBLEND], false), dst = BlendFactor(rs[D3DRS_DESTBLEND], true);
        GLenum srcAlpha = separate ? BlendFactor(rs[D3DRS_SRCBLENDALPHA], false) : src;
        GLenum dstAlpha = separate ? BlendFactor(rs[D3DRS_DESTBLENDALPHA], true) : dst;
        if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA) {
            src = srcAlpha = GL_SRC_ALPHA;
            dst = dstAlpha = GL_ONE_MINUS_SRC_ALPHA;
        } else if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA) {
            src = srcAlpha = GL_ONE_MINUS_SRC_ALPHA;
            dst = dstAlpha = GL_SRC_ALPHA;
        }
        if (src != gl_.blendSrc || dst != gl_.blendDst || srcAlpha != gl_.blendSrcAlpha ||
            dstAlpha != gl_.blendDstAlpha) {
            glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
            gl_.blendSrc = src, gl_.blendDst = dst, gl_.blendSrcAlpha = srcAlpha, gl_.blendDstAlpha = dstAlpha;
        }
        GLenum equation = BlendEquation(rs[D3DRS_BLENDOP]);
        GLenum equationAlpha = separate ? BlendEquation(rs[D3DRS_BLENDOPALPHA]) : equation;
        if (equation != gl_.blendEquation || equationAlpha != gl_.blendEquationAlpha) {
            glBlendEquationSeparate(equation, equationAlpha);
            gl_.blendEquation = equation, gl_.blendEquationAlpha = equationAlpha;
        }
        if (rs[D3DRS_BLENDFACTOR] != gl_.blendColor) {
            float c[4];
            ColorOf(gl_.blendColor = rs[D3DRS_BLENDFACTOR], c);
            glBlendColor(c[0], c[1], c[2], c[3]);
        }
    }

    // The image is stored top row first, which mirrors the winding OpenGL sees: clockwise on screen is
    // counter-clockwise to OpenGL.
    DWORD cull = rs[D3DRS_CULLMODE];
    SetCapability(GL_CULL_FACE, cull != D3DCULL_NONE, gl_.cull);
    GLenum face = cull == D3DCULL_CW ? GL_FRONT : GL_BACK;
    if (gl_.cull && face != gl_.cullFace)
        glCullFace(gl_.cullFace = face);

    GLenum polygonMode = rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                         : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                 : GL_FILL;
    if (polygonMode != gl_.polygonMode)
        glPolygonMode(GL_FRONT_AND_BACK, gl_.polygonMode = polygonMode);

    float slope = AsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    float units = AsFloat(rs[D3DRS_DEPTHBIAS]) * depthBiasSteps_;
    SetCapability(GL_POLYGON_OFFSET_FILL, slope != 0.0f || units != 0.0f, gl_.offset);
    if (gl_.offset && (slope != gl_.offsetFactor || units != gl_.offsetUnits))
        glPolygonOffset(gl_.offsetFactor = slope, gl_.offsetUnits = units);

    bool stencil = rs[D3DRS_STENCILENABLE] != 0 && state.depthStencil && state.depthStencil->Format().stencil;
    SetCapability(GL_STENCIL_TEST, stencil, gl_.stencil);
    if (stencil) {
        bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        // Clockwise faces are the front faces of the stencil state; to OpenGL they are the back faces.
        GLenum funcs[2] = {CompareFunction(rs[D3DRS_STENCILFUNC]),
                           CompareFunction(twoSided ? rs[D3DRS_CCW_STENCILFUNC] : rs[D3DRS_STENCILFUNC])};
        GLenum fails[2] = {StencilOperation(rs[D3DRS_STENCILFAIL]),
                           StencilOperation(twoSided ? rs[D3DRS_CCW_STENCILFAIL] : rs[D3DRS_STENCILFAIL])};
        GLenum depthFails[2] = {StencilOperation(rs[D3DRS_STENCILZFAIL]),
                                StencilOperation(twoSided ? rs[D3DRS_CCW_STENCILZFAIL] : rs[D3DRS_STENCILZFAIL])};
        GLenum passes[2] = {StencilOperation(rs[D3DRS_STENCILPASS]),
                            StencilOperation(twoSided ? rs[D3DRS_CCW_STENCILPASS] : rs[D3DRS_STENCILPASS])};
        GLenum faces[2] = {GL_BACK, GL_FRONT};
        for (int i = 0; i < 2; ++i) {
            if (funcs[i] != gl_.stencilFunc[i] || rs[D3DRS_STENCILREF] != gl_.stencilRef ||
                rs[D3DRS_STENCILMASK] != gl_.stencilMask) {
                glStencilFuncSeparate(faces[i], funcs[i], GLint(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
                gl_.stencilFunc[i] = funcs[i];
            }
            if (fails[i] != gl_.stencilFail[i] || depthFails[i] != gl_.stencilDepthFail[i] ||
                passes[i] != gl_.stencilPass[i]) {
                glStencilOpSeparate(faces[i], fails[i], depthFails[i], passes[i]);
                gl_.stencilFail[i] = fails[i], gl_.stencilDepthFail[i] = depthFails[i], gl_.stencilPass[i] = passes[i];
            }
        }
        gl_.stencilRef = rs[D3DRS_STENCILREF];
        gl_.stencilMask = rs[D3DRS_STENCILMASK];
        if (rs[D3DRS_STENCILWRITEMASK] != gl_.stencilWriteMask)
            glStencilMask(gl_.stencilWriteMask = rs[D3DRS_STENCILWRITEMASK]);
    }

    DWORD mask = rs[D3DRS_COLORWRITEENABLE] & 0xF;
    if (mask != gl_.colorMask) {
        gl_.colorMask = mask;
        glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    }
    SetCapability(GL_CLIP_DISTANCE0, (rs[D3DRS_CLIPPLANEENABLE] & D3DCLIPPLANE0) != 0, gl_.clip0);
    ApplyScissor(state);
}

void GlBackend::ResetMasksForClear() {
    if (gl_.colorMask != 0xF)
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!gl_.depthWrite)
        glDepthMask(GL_TRUE);
    if (gl_.stencilWriteMask != 0xFFFFFFFF)
        glStencilMask(0xFFFFFFFF);
    gl_.colorMask = 0xF;
    gl_.depthWrite = true;
    gl_.stencilWriteMask = 0xFFFFFFFF;
    renderStatesVersion_ = 0;
}

void GlBackend::Clear(const ClearCall& call, const DeviceState& state) {
    if (!MakeCurrent())
        return;
    BindRenderTargets(state);
    ResetMasksForClear();
    GLbitfield mask = 0;
    if (call.flags & D3DCLEAR_TARGET) {
        float c[4];
        ColorOf(call.color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (call.flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(call.z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (call.flags & D3DCLEAR_STENCIL) {
        glClearStencil(GLint(call.stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // A clear covers the viewport, cut by the scissor rectangle when that test is on, and by each rectangle.
    const D3DVIEWPORT9& v = state.viewport;
    RECT area{LONG(v.X), LONG(v.Y), LONG(v.X + v.Width), LONG(v.Y + v.Height)};
    if (state.renderStates[D3DRS_SCISSORTESTENABLE]) {
        area.left = std::max(area.left, state.scissor.left);
        area.top = std::max(area.top, state.scissor.top);
        area.right = std::min(area.right, state.scissor.right);
        area.bottom = std::min(area.bottom, state.scissor.bottom);
    }
    gl_.scissor = true;
    glEnable(GL_SCISSOR_TEST);
    auto clearRect = [&](RECT r) {
        r.left = std::max(r.left, area.left);
        r.top = std::max(r.top, area.top);
        r.right = std::min(r.right, area.right);
        r.bottom = std::min(r.bottom, area.bottom);
        if (r.left >= r.right || r.top >= r.bottom)
            return;
        glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (Drawing())
            glClear(mask);
    };
    if (call.rects.empty())
        clearRect(area);
    for (const D3DRECT& r : call.rects)
        clearRect({r.x1, r.y1, r.x2, r.y2});
    gl_.scissorRect = {-1, -1, -1, -1};
}

void GlBackend::Fill(const SurfaceTarget& target, const RECT& rect, D3DCOLOR color) {
    if (!MakeCurrent())
        return;
    ImageFramebuffer(target, GL_DRAW_FRAMEBUFFER);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    ResetMasksForClear();
    float c[4];
    ColorOf(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    gl_.scissor = true;
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    gl_.scissorRect = {-1, -1, -1, -1};
    if (Drawing())
        glClear(GL_COLOR_BUFFER_BIT);
}

void GlBackend::Copy(const SurfaceTarget& source, const RECT& sourceRect, const SurfaceTarget& dest,
                     const RECT& destRect, D3DTEXTUREFILTERTYPE filter) {
    Texture* from = Find(source.texture);
    if (!from)
        return;
    if (!MakeCurrent())
        return;
    ImageFramebuffer(source, GL_READ_FRAMEBUFFER);
    ImageFramebuffer(dest, GL_DRAW_FRAMEBUFFER);
    SetCapability(GL_SCISSOR_TEST, false, gl_.scissor);
    renderStatesVersion_ = 0;
    GLbitfield mask = from->format.depth ? (GL_DEPTH_BUFFER_BIT | (from->format.stencil ? GL_STENCIL_BUFFER_BIT : 0))
                                         : GL_COLOR_BUFFER_BIT;
    if (!from->format.depth) {
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
    }
    bool sameSize = sourceRect.right - sourceRect.left == destRect.right - destRect.left &&
                    sourceRect.bottom - sourceRect.top == destRect.bottom - destRect.top;
    GLenum glFilter = (filter == D3DTEXF_LINEAR && !sameSize && !from->format.depth) ? GL_LINEAR : GL_NEAREST;
    if (Drawing())
        glBlitFramebuffer(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, destRect.left,
                          destRect.top, destRect.right, destRect.bottom, mask, glFilter);
}

void GlBackend::Present(const SurfaceTarget& image, const RECT& sourceRect, SDL_Window* window, const RECT* destRect,
                        UINT presentationInterval) {
    if (!Drawing() || !Find(image.texture))
        return;
    if (!MakeCurrent())
        return;
    SDL_Window* own = currentWindow_;
    if (!window)
        window = own;
    ImageFramebuffer(image, GL_READ_FRAMEBUFFER);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    if (window != own) {
        SDL_GL_MakeCurrent(window, context_);
        currentWindow_ = window;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    SetCapability(GL_SCISSOR_TEST, false, gl_.scissor);
    renderStatesVersion_ = 0;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    RECT dest = destRect ? *destRect : RECT{0, 0, width, height};
    bool sameSize = sourceRect.right - sourceRect.left == dest.right - dest.left &&
                    sourceRect.bottom - sourceRect.top == dest.bottom - dest.top;
    // The default framebuffer counts rows from the bottom: the image is turned upright here.
    glBlitFramebuffer(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, dest.left,
                      height - dest.top, dest.right, height - dest.bottom, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    int interval = 1;
    switch (presentationInterval) {
    case D3DPRESENT_INTERVAL_IMMEDIATE:
        interval = 0;
        break;
    case D3DPRESENT_INTERVAL_TWO:
        interval = 2;
        break;
    case D3DPRESENT_INTERVAL_THREE:
        interval = 3;
        break;
    case D3DPRESENT_INTERVAL_FOUR:
        interval = 4;
        break;
    default:
        interval = 1;
        break;
    }
    if (interval != swapInterval_) {
        swapInterval_ = interval;
        if (SDL_GL_SetSwapInterval(interval) != 0 && interval > 1)
            SDL_GL_SetSwapInterval(1);
    }
    SDL_GL_SwapWindow(window);
    // A hidden window has no display to wait for: tests and tools that draw offscreen run at full speed.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        pacer_.AfterPresent(interval,
                            display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
    }
    if (window != own)
        MakeCurrent();
}

void GlBackend::BindTexturesAndSamplers(const DeviceState& state, UINT units) {
    bool texturesChanged = texturesVersion_ != state.versions.textures;
    bool samplersChanged = samplersVersion_ != state.versions.samplers;
    if (!texturesChanged && !samplersChanged)
        return;
    texturesVersion_ = state.versions.textures;
    samplersVersion_ = state.versions.samplers;
    for (UINT unit = 0; unit < units; ++unit) {
        const TextureBase* base = state.textures[unit];
        const Texture* texture = base ? Find(base->Handle()) : nullptr;
        GLuint name = texture ? texture->name : 0;
        if (boundTextures_[unit] != name) {
            glActiveTexture(GL_TEXTURE0 + unit);
            if (texture) {
                glBindTexture(texture->target, name);
            } else if (boundTargets_[unit]) {
                glBindTexture(boundTargets_[unit], 0);
            }
            boundTextures_[unit] = name;
            boundTargets_[unit] = texture ? texture->target : 0;
        }
        if (!texture)
            continue;
        const DWORD* ss = state.samplerStates[unit];
        SamplerParameters p;
        p.wrapS = Wrap(ss[D3DSAMP_ADDRESSU]);
        p.wrapT = Wrap(ss[D3DSAMP_ADDRESSV]);
        p.wrapR = Wrap(ss[D3DSAMP_ADDRESSW]);
        bool linearMin = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        DWORD mip = texture->levels > 1 ? ss[D3DSAMP_MIPFILTER] : D3DTEXF_NONE;
        p.minFilter = mip == D3DTEXF_NONE    ? (linearMin ? GL_LINEAR : GL_NEAREST)
                      : mip == D3DTEXF_POINT ? (linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                             : (linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
        p.magFilter = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
        bool anisotropic = ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        p.anisotropy = anisotropic ? float(std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, 16)) : 1.0f;
        p.lodBias = AsFloat(ss[D3DSAMP_MIPMAPLODBIAS]);
        p.minLod = float(ss[D3DSAMP_MAXMIPLEVEL]);
        p.border = ss[D3DSAMP_BORDERCOLOR];
        p.compare = texture->format.depth ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE;
        if (texture->format.depth) {
            p.minFilter = p.minFilter == GL_NEAREST ? GL_NEAREST : GL_LINEAR;
            p.magFilter = p.minFilter;
        }
        SamplerParameters& c = samplerParameters_[unit];
        GLuint sampler = samplers_[unit];
        if (p.wrapS != c.wrapS)
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, c.wrapS = p.wrapS);
        if (p.wrapT != c.wrapT)
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, c.wrapT = p.wrapT);
        if (p.wrapR != c.wrapR)
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, c.wrapR = p.wrapR);
        if (p.minFilter != c.minFilter)
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, c.minFilter = p.minFilter);
        if (p.magFilter != c.magFilter)
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, c.magFilter = p.magFilter);
        if (p.anisotropy != c.anisotropy)
            glSamplerParameterf(sampler, kMaxAnisotropy, c.anisotropy = p.anisotropy);
        if (p.lodBias != c.lodBias)
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, c.lodBias = p.lodBias);
        if (p.minLod != c.minLod)
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, c.minLod = p.minLod);
        if (p.border != c.border) {
            float color[4];
            ColorOf(c.border = p.border, color);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, color);
        }
        if (p.compare != c.compare) {
            glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, c.compare = p.compare);
            glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
}

GlBackend::FixedProgram* GlBackend::BuildFixedProgram(const FixedFunctionKey& key) {
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, FixedVertexShader(key));
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FixedFragmentShader(key));
    auto program = std::make_unique<FixedProgram>();
    if (vertex && fragment) {
        program->name = glCreateProgram();
        glAttachShader(program->name, vertex);
        glAttachShader(program->name, fragment);
        glLinkProgram(program->name);
        GLint ok = 0;
        glGetProgramiv(program->name, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(program->name, sizeof(log), nullptr, log);
            LogError("generated program does not link: %s", log);
            glDeleteProgram(program->name);
            program->name = 0;
        }
    }
    if (vertex)
        glDeleteShader(vertex);
    if (fragment)
        glDeleteShader(fragment);
    FixedProgram& p = *program;
    if (p.name) {
        GLuint n = p.name;
        glUseProgram(n);
        currentProgram_ = n;
        p.materialFolded = MaterialFolded(key);
        p.objectSpaceLights = LightsInObjectSpace(key);
        p.clipFromObject = glGetUniformLocation(n, "u_clipFromObject");
        p.worldView = glGetUniformLocation(n, "u_worldView");
        p.world = glGetUniformLocation(n, "u_world");
        p.normalMatrix = glGetUniformLocation(n, "u_normalMatrix");
        p.texMatrix = glGetUniformLocation(n, "u_texMatrix");
        p.viewportRect = glGetUniformLocation(n, "u_viewportRect");
        p.depthRange = glGetUniformLocation(n, "u_depthRange");
        p.clipPlane = glGetUniformLocation(n, "u_clipPlane");
        p.fog = glGetUniformLocation(n, "u_fog");
        p.fogColor = glGetUniformLocation(n, "u_fogColor");
        p.materialDiffuse = glGetUniformLocation(n, "u_materialDiffuse");
        p.materialAmbient = glGetUniformLocation(n, "u_materialAmbient");
        p.materialSpecular = glGetUniformLocation(n, "u_materialSpecular");
        p.materialEmissive = glGetUniformLocation(n, "u_materialEmissive");
        p.materialPower = glGetUniformLocation(n, "u_materialPower");
        p.globalAmbient = glGetUniformLocation(n, "u_globalAmbient");
        p.baseColor = glGetUniformLocation(n, "u_baseColor");
        p.point = glGetUniformLocation(n, "u_point");
        p.pointScale = glGetUniformLocation(n, "u_pointScale");
        p.lightDirection = glGetUniformLocation(n, "u_lightDirection");
        p.lightDiffuse = glGetUniformLocation(n, "u_lightDiffuse");
        p.lightSpecular = glGetUniformLocation(n, "u_lightSpecular");
        p.lightAmbient = glGetUniformLocation(n, "u_lightAmbient");
        p.lightPosition = glGetUniformLocation(n, "u_lightPosition");
        p.lightAttenuation = glGetUniformLocation(n, "u_lightAttenuation");
        p.lightSpot = glGetUniformLocation(n, "u_lightSpot");
        p.lightCone = glGetUniformLocation(n, "u_lightCone");
        p.textureFactor = glGetUniformLocation(n, "u_textureFactor");
        p.alphaRef = glGetUniformLocation(n, "u_alphaRef");
        glUniform1i(glGetUniformLocation(n, "u_texture0"), 0);
        glUniform1i(glGetUniformLocation(n, "u_texture1"), 1);
    }
    FixedProgram* result = program.get();
    fixedPrograms_[key] = std::move(program);
    return result;
}

void GlBackend::UploadFixedUniforms(FixedProgram& p, const DeviceState& state) {
    const StateVersions& v = state.versions;
    if (matricesVersion_ != v.transforms) {
        matricesVersion_ = v.transforms;
        clipViewport_ = 0;
        worldView_ = Multiply(state.world, state.view);
        worldViewProj_ = Multiply(worldView_, state.projection);
        normalMatrix_ = NormalMatrix(worldView_);
    }
    if (clipViewport_ != v.viewport) {
        clipViewport_ = v.viewport;
        clipFromObject_ = ClipFromObject(worldViewProj_, state.viewport);
    }
    const bool transformsChanged = p.transforms != v.transforms;
    if (transformsChanged || p.viewport != v.viewport)
        glUniformMatrix4fv(p.clipFromObject, 1, GL_FALSE, &clipFromObject_.m[0][0]);
    if (transformsChanged) {
        p.transforms = v.transforms;
        if (p.worldView >= 0)
            glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &worldView_.m[0][0]);
        if (p.world >= 0)
            glUniformMatrix4fv(p.world, 1, GL_FALSE, &state.world.m[0][0]);
        if (p.normalMatrix >= 0)
            glUniformMatrix4fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix_.m[0][0]);
        if (p.texMatrix >= 0)
            glUniformMatrix4fv(p.texMatrix, 2, GL_FALSE, &state.textureMatrices[0].m[0][0]);
    }
    if (p.viewport != v.viewport) {
        p.viewport = v.viewport;
        const D3DVIEWPORT9& vp = state.viewport;
        glUniform4f(p.viewportRect, float(vp.X), float(vp.Y), float(vp.Width), float(vp.Height));
        glUniform4f(p.depthRange, vp.MinZ, vp.MaxZ, 0.0f, 0.0f);
    }
    if (p.clipPlanes != v.clipPlanes) {
        p.clipPlanes = v.clipPlanes;
        if (p.clipPlane >= 0)
            glUniform4fv(p.clipPlane, 1, state.clipPlanes[0]);
    }
    // Light colours with the material folded in follow the material and the global ambient level as well.
    const DWORD ambient = state.renderStates[D3DRS_AMBIENT];
    const bool lightsChanged = p.lights != v.lights || p.lightsView != v.view ||
                               (p.materialFolded && (p.material != v.material || p.foldedAmbient != ambient));
    if (p.material != v.material) {
        p.material = v.material;
        const D3DMATERIAL9& m = state.material;
        glUniform4fv(p.materialDiffuse, 1, &m.Diffuse.r);
        glUniform4fv(p.materialAmbient, 1, &m.Ambient.r);
        glUniform4fv(p.materialSpecular, 1, &m.Specular.r);
        glUniform4fv(p.materialEmissive, 1, &m.Emissive.r);
        glUniform1f(p.materialPower, m.Power);
    }
    // Every light of a program adds its diffuse colour, whatever its type; a lit program reads its base colour.
    const bool uploadLights = lightsChanged && (p.lightDiffuse >= 0 || p.baseColor >= 0);
    if (uploadLights) {
        p.lights = v.lights;
        p.lightsView = v.view;
        p.foldedAmbient = ambient;
        const FixedLightUniforms lights = MakeFixedLightUniforms(state, p.materialFolded);
        const GLsizei count = GLsizei(lights.count);
        glUniform4fv(p.lightDirection, count, &lights.direction[0][0]);
        glUniform4fv(p.lightDiffuse, count, &lights.diffuse[0][0]);
        glUniform4fv(p.lightSpecular, count, &lights.specular[0][0]);
        glUniform4fv(p.lightAmbient, count, &lights.ambient[0][0]);
        glUniform4fv(p.lightPosition, count, &lights.position[0][0]);
        glUniform4fv(p.lightAttenuation, count, &lights.attenuation[0][0]);
        glUniform4fv(p.lightSpot, count, &lights.spot[0][0]);
        glUniform4fv(p.lightCone, count, &lights.cone[0][0]);
        glUniform4fv(p.baseColor, 1, lights.baseColor);
        p.lightCount = lights.count;
        std::copy(&lights.direction[0][0], &lights.direction[0][0] + lights.count * 4, &p.viewDirections[0][0]);
    }
    if (p.objectSpaceLights && (uploadLights || transformsChanged)) {
        float directions[kMaxFixedLights][4];
        ObjectSpaceDirections(normalMatrix_, p.viewDirections, p.lightCount, directions);
        glUniform4fv(p.lightDirection, GLsizei(p.lightCount), &directions[0][0]);
    }
    if (p.renderStates != v.renderStates) {
        p.renderStates = v.renderStates;
        const DWORD* rs = state.renderStates;
        float color[4];
        ColorOf(rs[D3DRS_TEXTUREFACTOR], color);
        glUniform4fv(p.textureFactor, 1, color);
        ColorOf(rs[D3DRS_FOGCOLOR], color);
        glUniform4fv(p.fogColor, 1, color);
        glUniform4f(p.fog, AsFloat(rs[D3DRS_FOGSTART]), AsFloat(rs[D3DRS_FOGEND]), AsFloat(rs[D3DRS_FOGDENSITY]), 0.0f);
        glUniform1f(p.alphaRef, float(rs[D3DRS_ALPHAREF] & 0xFF));
        ColorOf(rs[D3DRS_AMBIENT], color);
        glUniform4fv(p.globalAmbient, 1, color);
        glUniform4f(p.point, AsFloat(rs[D3DRS_POINTSIZE]), AsFloat(rs[D3DRS_POINTSIZE_MIN]),
                    AsFloat(rs[D3DRS_POINTSIZE_MAX]), 0.0f);
        glUniform4f(p.pointScale, AsFloat(rs[D3DRS_POINTSCALE_A]), AsFloat(rs[D3DRS_POINTSCALE_B]),
                    AsFloat(rs[D3DRS_POINTSCALE_C]), 0.0f);
    }
}

void GlBackend::UseFixedProgram(const DrawCall& call, const DeviceState& state) {
    const StateVersions& v = state.versions;
    uint64_t versions[6] = {v.renderStates, v.stages, v.lights, v.textures, v.vertexInput, v.program};
    bool points = call.type == D3DPT_POINTLIST;
    if (!currentFixed_ || keyLayout_ != call.layout || keyPoints_ != points ||
        !std::equal(versions, versions + 6, keyVersion_)) {
        TextureKind kinds[kFixedFunctionStages];
        for (UINT i = 0; i < kFixedFunctionStages; ++i) {
            const TextureBase* texture = state.textures[i];
            kinds[i] = !texture                                  ? TextureKind::None
                       : texture->Type() == D3DRTYPE_CUBETEXTURE ? TextureKind::Cube
                       : texture->Info().depth                   ? TextureKind::Shadow
                                                                 : TextureKind::Flat;
        }
        FixedFunctionKey key = MakeFixedFunctionKey(state, *call.layout, kinds, points);
        auto found = fixedPrograms_.find(key);
        currentFixed_ = found != fixedPrograms_.end() ? found->second.get() : BuildFixedProgram(key);
        std::copy(versions, versions + 6, keyVersion_);
        keyLayout_ = call.layout;
        keyPoints_ = points;
    }
    if (currentProgram_ != currentFixed_->name) {
        currentProgram_ = currentFixed_->name;
        glUseProgram(currentProgram_);
    }
    if (currentFixed_->name)
        UploadFixedUniforms(*currentFixed_, state);
}

void GlBackend::UseUserProgram(const DeviceState& state) {
    currentFixed_ = nullptr;
    GLuint name = state.program;
    if (currentProgram_ != name) {
        currentProgram_ = name;
        glUseProgram(name);
    }
    auto found = userPrograms_.find(name);
    if (found == userPrograms_.end()) {
        UserProgram entry;
        entry.positionFixup = glGetUniformLocation(name, "d3d_PositionFixup");
        entry.clipPlane = glGetUniformLocation(name, "d3d_ClipPlane0");
        entry.fog = glGetUniformLocation(name, "d3d_Fog");
        found = userPrograms_.emplace(name, entry).first;
    }
    const D3DVIEWPORT9& vp = state.viewport;
    if (found->second.positionFixup >= 0)
        glUniform4f(found->second.positionFixup, 1.0f / float(vp.Width), 1.0f / float(vp.Height), 0.0f, 0.0f);
    if (found->second.clipPlane >= 0)
        glUniform4fv(found->second.clipPlane, 1, state.clipPlanes[0]);
    if (found->second.fog >= 0) {
        float colour[4];
        ColorOf(state.renderStates[D3DRS_FOGCOLOR], colour);
        colour[3] = state.renderStates[D3DRS_FOGENABLE] ? 1.0f : 0.0f;
        glUniform4fv(found->second.fog, 1, colour);
    }
    if (state.programUniforms)
        state.programUniforms->Apply(name);
}

GLintptr GlBackend::Stream(GLuint buffer, GLsizeiptr& used, GLsizeiptr capacity, const void* data, GLsizeiptr size) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    if (used + size > capacity) {
        glBufferData(GL_COPY_WRITE_BUFFER, std::max(capacity, size), nullptr, GL_STREAM_DRAW);
        used = 0;
    }
    GLintptr offset = used;
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, data);
    used += (size + 15) & ~GLsizeiptr(15);
    return offset;
}

void GlBackend::SetupVertexInput(const DrawCall& call, const DeviceState& state) {
    bool fromMemory = call.userVertices != nullptr;
    if (!fromMemory && !lastDrawFromMemory_ && vertexInputVersion_ == state.versions.vertexInput &&
        inputLayout_ == call.layout)
        return;
    vertexInputVersion_ = state.versions.vertexInput;
    inputLayout_ = call.layout;
    lastDrawFromMemory_ = fromMemory;
    GLintptr memoryOffset = 0;
    if (fromMemory)
        memoryOffset =
            Stream(streamVertices_, streamVerticesUsed_, kStreamCapacity, call.userVertices, call.userVertexBytes);
    UINT enabled = 0;
    for (const VertexInput& input : call.layout->inputs) {
        GLuint buffer;
        GLintptr offset;
        GLsizei stride;
        if (fromMemory) {
            buffer = streamVertices_;
            offset = memoryOffset + input.offset;
            stride = GLsizei(call.userStride);
        } else {
            const StreamSource& stream = state.streams[input.stream];
            buffer = stream.buffer ? buffers_[stream.buffer->Handle()].name : 0;
            offset = GLintptr(stream.offset) + input.offset;
            stride = GLsizei(stream.stride);
        }
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        GLuint location = GLuint(input.location);
        const void* pointer = reinterpret_cast<const void*>(offset);
        const AttributeFormat format = AttributeFormatOf(input.type);
        glVertexAttribPointer(location, format.size, format.type, format.normalized, stride, pointer);
        enabled |= 1u << location;
    }
    for (UINT location = 0; location < 16; ++location) {
        bool want = (enabled >> location) & 1, had = (enabledAttributes_ >> location) & 1;
        if (want && !had)
            glEnableVertexAttribArray(location);
        else if (!want && had)
            glDisableVertexAttribArray(location);
    }
    enabledAttributes_ = enabled;
    if (!fromMemory) {
        GLuint elements = state.indices ? buffers_[state.indices->Handle()].name : 0;
        if (elements != elementBuffer_) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
            elementBuffer_ = elements;
        }
    }
}

void GlBackend::Draw(const DrawCall& call, const DeviceState& state) {
    if (!MakeCurrent())
        return;
    BindRenderTargets(state);
    ApplyViewport(state);
    ApplyRenderStates(state);
    if (state.program) {
        UseUserProgram(state);
        BindTexturesAndSamplers(state, kSamplerCount);
    } else {
        UseFixedProgram(call, state);
        BindTexturesAndSamplers(state, kFixedFunctionStages);
        if (!currentFixed_->name)
            return;
    }
    SetupVertexInput(call, state);
    GLenum mode = PrimitiveMode(call.type);
    GLsizei count = GLsizei(call.vertexCount);
    if (!Drawing())
        return;
    if (!call.indexed) {
        glDrawArrays(mode, GLint(call.userVertices ? 0 : call.startVertex), count);
        return;
    }
    if (call.userIndices) {
        GLsizeiptr bytes = GLsizeiptr(count) * (call.userIndexFormat == D3DFMT_INDEX32 ? 4 : 2);
        GLintptr offset = Stream(streamIndices_, streamIndicesUsed_, kStreamCapacity, call.userIndices, bytes);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndices_);
        elementBuffer_ = streamIndices_;
        glDrawElementsBaseVertex(mode, count,
                                 call.userIndexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(offset), 0);
        vertexInputVersion_ = 0;
        return;
    }
    bool wide = state.indices->IndexFormat() == D3DFMT_INDEX32;
    glDrawElementsBaseVertex(mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(uintptr_t(call.startIndex) * (wide ? 4 : 2)),
                             call.baseVertex);
}

} // namespace D3D9
