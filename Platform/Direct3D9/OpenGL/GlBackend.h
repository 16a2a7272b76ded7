// The OpenGL 3.3 core backend: one context on the device window, images as textures drawn through
// framebuffers, the fixed-function pipeline as generated programs.
#pragma once

#include "Platform/Direct3D9/Device/Backend.h"
#include "Platform/Direct3D9/OpenGL/GlFormats.h"
#include "Platform/Direct3D9/OpenGL/PresentPacer.h"
#include "Platform/Direct3D9/Pipeline/FixedFunction.h"

#include <map>
#include <tuple>
#include <memory>
#include <unordered_map>

namespace D3D9 {

class GlBackend final : public Backend {
public:
    GlBackend() = default;
    ~GlBackend() override;

    bool Open(SDL_Window* window) override;
    BackendHandle CreateTexture(const TextureDesc& desc) override;
    void DestroyTexture(BackendHandle texture) override;
    void WriteTexture(const SurfaceTarget& target, const RECT& rect, const void* data, UINT pitch) override;
    bool ReadTexture(const SurfaceTarget& target, void* data, UINT pitch) override;
    void GenerateMipmaps(BackendHandle texture) override;
    BackendHandle CreateBuffer(UINT size, bool dynamic) override;
    void DestroyBuffer(BackendHandle buffer) override;
    void WriteBuffer(BackendHandle buffer, UINT offset, UINT size, const void* data, bool discard) override;
    void Clear(const ClearCall& call, const DeviceState& state) override;
    void Draw(const DrawCall& call, const DeviceState& state) override;
    void Copy(const SurfaceTarget& source, const RECT& sourceRect, const SurfaceTarget& dest, const RECT& destRect,
              D3DTEXTUREFILTERTYPE filter) override;
    void Fill(const SurfaceTarget& target, const RECT& rect, D3DCOLOR color) override;
    void Present(const SurfaceTarget& image, const RECT& sourceRect, SDL_Window* window, const RECT* destRect,
                 UINT presentationInterval) override;

private:
    struct Texture {
        GLuint name = 0;
        GLenum target = GL_TEXTURE_2D;
        GlFormat format;
        D3DFORMAT d3dFormat = D3DFMT_UNKNOWN;
        UINT levels = 1;
    };
    struct FramebufferKey {
        GLuint color;
        GLenum colorTarget;
        UINT colorLevel;
        GLuint depth;
        bool depthStencil;
        bool operator<(const FramebufferKey& o) const {
            return std::tie(color, colorTarget, colorLevel, depth, depthStencil) <
                   std::tie(o.color, o.colorTarget, o.colorLevel, o.depth, o.depthStencil);
        }
    };
    struct FixedProgram {
        GLuint name = 0;
        GLint clipFromObject, worldView, world, normalMatrix, texMatrix, viewportRect, depthRange, clipPlane, fog,
            fogColor, materialDiffuse, materialAmbient, materialSpecular, materialEmissive, materialPower, point,
            pointScale, globalAmbient, baseColor, lightDirection, lightDiffuse, lightSpecular, lightAmbient,
            lightPosition, lightAttenuation, lightSpot, lightCone, textureFactor, alphaRef;
        // The light colours hold the material's (see MaterialFolded), the base colour this global ambient level.
        bool materialFolded = false;
        DWORD foldedAmbient = 0;
        // The lights' directions go in object space (see LightsInObjectSpace): their view-space directions are
        // kept to follow each change of the world matrix.
        bool objectSpaceLights = false;
        UINT lightCount = 0;
        float viewDirections[kMaxFixedLights][4] = {};
        // The state versions last uploaded; the lights are kept in view space, so they follow the view as well.
        uint64_t transforms = 0, viewport = 0, material = 0, lights = 0, lightsView = 0, renderStates = 0,
                 clipPlanes = 0;
    };
    struct UserProgram {
        GLint positionFixup = -1;
        GLint clipPlane = -1;
        GLint fog = -1;
    };
    // What was last set on the context, so unchanged states cost no calls.
    struct GlState {
        bool depthTest = false, depthWrite = true, blend = false, cull = false, stencil = false, scissor = false,
             clip0 = false, offset = false;
        GLenum depthFunc = GL_LESS, cullFace = GL_BACK, polygonMode = GL_FILL;
        GLenum blendSrc = GL_ONE, blendDst = GL_ZERO, blendSrcAlpha = GL_ONE, blendDstAlpha = GL_ZERO;
        GLenum blendEquation = GL_FUNC_ADD, blendEquationAlpha = GL_FUNC_ADD;
        DWORD blendColor = 0xFFFFFFFF;
        DWORD colorMask = 0xF;
        GLenum stencilFunc[2] = {GL_ALWAYS, GL_ALWAYS};
        GLenum stencilFail[2] = {GL_KEEP, GL_KEEP}, stencilDepthFail[2] = {GL_KEEP, GL_KEEP},
               stencilPass[2] = {GL_KEEP, GL_KEEP};
        DWORD stencilRef = 0, stencilMask = 0xFFFFFFFF, stencilWriteMask = 0xFFFFFFFF;
        float offsetFactor = 0.0f, offsetUnits = 0.0f;
        RECT scissorRect{};
        float pointSize = 1.0f;
    };
    struct SamplerParameters {
        GLint wrapS = 0, wrapT = 0, wrapR = 0, minFilter = 0, magFilter = 0, compare = -1;
        float anisotropy = -1.0f, lodBias = 1e9f, minLod = -1.0f;
        DWORD border = 1;
    };

    // Makes the context current on the device window; false once that window is gone.
    bool MakeCurrent();
    Texture* Find(BackendHandle handle);
    GLenum ImageTarget(const Texture& texture, UINT face) const;
    // Binds a framebuffer whose colour (or, for depth images, depth) attachment is the image.
    GLuint ImageFramebuffer(const SurfaceTarget& target, GLenum binding);
    GLuint Framebuffer(const FramebufferKey& key);
    void BindRenderTargets(const DeviceState& state);
    void ApplyViewport(const DeviceState& state);
    void ApplyRenderStates(const DeviceState& state);
    void SetCapability(GLenum capability, bool enabled, bool& cached);
    void ApplyScissor(const DeviceState& state);
    void BindTexturesAndSamplers(const DeviceState& state, UINT units);
    void UseFixedProgram(const DrawCall& call, const DeviceState& state);
    FixedProgram* BuildFixedProgram(const FixedFunctionKey& key);
    void UploadFixedUniforms(FixedProgram& program, const DeviceState& state);
    void UseUserProgram(const DeviceState& state);
    void SetupVertexInput(const DrawCall& call, const DeviceState& state);
    // Copies bytes into the streaming buffer; returns the offset they landed at.
    GLintptr Stream(GLuint buffer, GLsizeiptr& used, GLsizeiptr capacity, const void* data, GLsizeiptr size);
    // Unit 0 was bound for texture work: the next draw binds its textures again, even with unchanged states.
    void ForgetTextureUnitZero();
    void ForgetFramebufferBinding() {
        boundFramebuffer_ = GLuint(-1);
        renderTargetsVersion_ = 0;
    }
    void ResetMasksForClear();

    uint32_t windowId_ = 0;
    SDL_Window* currentWindow_ = nullptr;
    void* context_ = nullptr;
    std::unordered_map<BackendHandle, Texture> textures_;
    // A buffer's name with the size and usage it was made with, which an orphaning discard gives it again.
    struct Buffer {
        GLuint name = 0;
        GLsizeiptr size = 0;
        GLenum usage = GL_STATIC_DRAW;
    };
    std::unordered_map<BackendHandle, Buffer> buffers_;
    BackendHandle nextHandle_ = 1;
    std::map<FramebufferKey, GLuint> framebuffers_;
    GLuint boundFramebuffer_ = GLuint(-1);
    GLuint copyFramebuffers_[2] = {0, 0};
    GLuint vertexArray_ = 0;
    GLuint streamVertices_ = 0, streamIndices_ = 0;
    GLsizeiptr streamVerticesUsed_ = 0, streamIndicesUsed_ = 0;
    GLuint samplers_[kSamplerCount] = {};
    SamplerParameters samplerParameters_[kSamplerCount];
    GLuint boundTextures_[kSamplerCount] = {};
    GLenum boundTargets_[kSamplerCount] = {};
    std::unordered_map<FixedFunctionKey, std::unique_ptr<FixedProgram>, FixedFunctionKeyHash> fixedPrograms_;
    std::unordered_map<GLuint, UserProgram> userPrograms_;
    FixedProgram* currentFixed_ = nullptr;
    GLuint currentProgram_ = 0;
    GlState gl_;
    int swapInterval_ = -1;
    PresentPacer pacer_;
    // Versions of the device state last applied.
    uint64_t renderTargetsVersion_ = 0, viewportVersion_ = 0, renderStatesVersion_ = 0, scissorVersion_ = 0,
             texturesVersion_ = 0, samplersVersion_ = 0, vertexInputVersion_ = 0, keyVersion_[6] = {};
    const VertexLayout* keyLayout_ = nullptr;
    bool keyPoints_ = false;
    const VertexLayout* inputLayout_ = nullptr;
    bool lastDrawFromMemory_ = false;
    GLuint elementBuffer_ = 0;
    UINT enabledAttributes_ = 0;
    // Products of the current transforms, computed once per change.
    uint64_t matricesVersion_ = 0, clipViewport_ = 0;
    D3DMATRIX worldView_{}, worldViewProj_{}, normalMatrix_{}, clipFromObject_{};
    bool noMipLevels_[kSamplerCount] = {};
    // Steps of the bound depth buffer in the depth range 0..1: Direct3D's depth bias is a depth, OpenGL's polygon
    // offset a number of such steps.
    float depthBiasSteps_ = 16777216.0f;
};

} // namespace D3D9
