// The abstract renderer that the render-driver plug-in implements: the driver (start-up, frame, render
// targets, lights, capabilities) and the windows it draws into. The driver's static members are the shared
// render state of a frame that the engine, the driver and the importers read and write.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/maths/ZRect.h"

#include "Platform/Win/WinTypes.h"

#include <cstdint>

class IDirect3DTexture9;
class ZLight;
class ZRenderDevice;
class ZRenderWindow;

// What a caller hands Detect: fifteen words, the first of which is the record's size in bytes.
struct ZRENDERDRIVERINFO {
    static constexpr uint32_t RecordSize = 60;
    uint32_t Size = RecordSize;
    uint32_t Words[14] = {};
};
static_assert(sizeof(ZRENDERDRIVERINFO) == ZRENDERDRIVERINFO::RecordSize);

class ZRenderDriver {
public:
    virtual ~ZRenderDriver();
    // Deletes the driver.
    virtual void Release();

    virtual int32_t Detect(ZRENDERDRIVERINFO* info) = 0;
    virtual int32_t Configure() = 0;
    virtual int32_t Init(HWND window, bool fullScreen) = 0;
    virtual int32_t ShutDown() = 0;
    virtual int32_t GetRenderDevice(ZRenderDevice** out) = 0;
    virtual int32_t SetActiveRenderWindow(ZRenderWindow* window) = 0;
    virtual int32_t CreateRenderWindow(ZRenderWindow** out) = 0;
    virtual int32_t CreateRenderWindowHandle(int64_t window, ZRenderWindow** out) = 0;
    virtual int32_t Clear(bool target, ZColorRGB colour) = 0;
    virtual int32_t RenderBegin(ZRect* rect) = 0;
    virtual int32_t RenderEnd() = 0;
    virtual int32_t SetBackgroundColor(float r, float g, float b) = 0;
    virtual int32_t SetLight(uint32_t index, ZLight* light) = 0;
    virtual ZLight* GetLight(uint32_t index) = 0;
    virtual uint32_t LightCount(uint32_t index) = 0;
    virtual int32_t LightSetEnabled(uint32_t index, int32_t enabled) = 0;
    virtual int32_t SupportShadowMap() = 0;
    virtual int32_t Support20Shaders() = 0;
    virtual int32_t Support11Krsh() = 0;
    virtual int32_t MaxVertexIndex() = 0;
    virtual int32_t SetRefractionMapRenderTarget() = 0;
    virtual int32_t SetReflectionMapRenderTarget(float waterHeight) = 0;
    virtual int32_t SetShadowMapRenderTarget() = 0;
    virtual int32_t SetMinimapTerainRenderTarget() = 0;
    virtual int32_t RestoreRenderTarget() = 0;
    virtual ZMatrix4* GetShadowMatrix() = 0;
    virtual void Debug() = 0;
    // The specular look-up texture the driver built at start-up, which lit effects sample through
    // speclookup_map; null before start-up or without one.
    virtual IDirect3DTexture9* GetSpecularLookup() = 0;

    // Background colour, set when a level loads.
    static float R, G, B;
    // Depth bias of the shadow pass, chosen by the driver.
    static float ZBias;
    // Height of the water plane for the refraction clip plane.
    static float WaterHeight;
    // The shader level the driver chose: "11", "14", "20", "11nv" or "20nv"; a suffix of shader file names.
    static const char16_t* ShaderVersion;
    // Sampler address mode chosen by the driver; 1 (wrap) until it chooses.
    static int32_t TextureAddresMode;
    static ZMatrix4 ViewMatrix, ViewMatrixOld, ViewIT;
    static ZMatrix4 ProjectionMatrix, ProjectionMatrixOld, ProjectionView;
    static ZMatrix4 ShadowViewMatrix, ShadowViewMatrixOld, ShadowProjectionMatrix, ShadowProjectionMatrixOld,
        ShadowProjectionView;
    static ZMatrix4 ShadowBiasMat, ShadowBiasProjectionView;
    // The device the driver created.
    static ZRenderDevice* RenderDevice;
};

class ZRenderWindow {
public:
    virtual ~ZRenderWindow();
    // Deletes the window.
    virtual void Release();

    virtual int32_t Create(const char16_t* name, uint32_t width, uint32_t height, int32_t a, uint32_t b, uint32_t c,
                           uint32_t d) = 0;
    virtual int32_t Activate(ZRenderDevice* device) = 0;
    // Presents the drawn frame.
    virtual int32_t Blt(ZRenderDevice* device) = 0;
    virtual int32_t Printf(uint32_t x, uint32_t y, uint32_t colour, const char16_t* format, ...) = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual int64_t GetWindowHandle() = 0;
    virtual int32_t Unproject(float x, float y, ZVector3& origin, ZVector3& direction) = 0;
    virtual ZVector3 Project(ZVector3& point, ZMatrix4& world) = 0;
    virtual int32_t SaveScreenshot() = 0;
};
