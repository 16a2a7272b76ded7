// The render driver on the Direct3D-9-shaped device: device creation and formats, the shader level, the shadow,
// water and minimap render targets, the look-up textures, lights, clears and the frame's begin and end.
#pragma once

#include "Zelkor/core/render/ZRenderDriver.h"

#include "Platform/Direct3D9/D3D9.h"

class ZRenderDevice_DX9;
class ZTexture;

class ZVexel : public ZRenderDriver {
public:
    // Registers the driver's window class.
    ZVexel();
    // A driver on a Direct3D object of the caller's, whose reference it takes (tests and benchmarks run the driver
    // on the recording backend this way).
    explicit ZVexel(IDirect3D9* direct3D);
    ~ZVexel() override;

    int32_t Detect(ZRENDERDRIVERINFO* info) override;
    int32_t Configure() override;
    int32_t Init(HWND window, bool fullScreen) override;
    int32_t ShutDown() override;
    int32_t GetRenderDevice(ZRenderDevice** out) override;
    int32_t SetActiveRenderWindow(ZRenderWindow* window) override;
    int32_t CreateRenderWindow(ZRenderWindow** out) override;
    int32_t CreateRenderWindowHandle(int64_t window, ZRenderWindow** out) override;
    int32_t Clear(bool target, ZColorRGB colour) override;
    int32_t RenderBegin(ZRect* rect) override;
    int32_t RenderEnd() override;
    int32_t SetBackgroundColor(float r, float g, float b) override;
    int32_t SetLight(uint32_t index, ZLight* light) override;
    ZLight* GetLight(uint32_t index) override;
    uint32_t LightCount(uint32_t index) override;
    int32_t LightSetEnabled(uint32_t index, int32_t enabled) override;
    int32_t SupportShadowMap() override { return SupportsShadowMap; }
    int32_t Support20Shaders() override { return Supports20; }
    int32_t Support11Krsh() override { return Supports11; }
    int32_t MaxVertexIndex() override { return static_cast<int32_t>(MaxVertexIndexValue); }
    int32_t SetRefractionMapRenderTarget() override;
    int32_t SetReflectionMapRenderTarget(float waterHeight) override;
    int32_t SetShadowMapRenderTarget() override;
    int32_t SetMinimapTerainRenderTarget() override;
    int32_t RestoreRenderTarget() override;
    ZMatrix4* GetShadowMatrix() override { return &ZRenderDriver::ShadowBiasMat; }
    void Debug() override {}
    // Exponent 45.
    IDirect3DTexture9* GetSpecularLookup() override { return Specular45; }

    IDirect3DCubeTexture9* GetNormalizationCube() const { return NormalizationCube; }
    IDirect3DTexture9* GetWhiteTexture() const { return White; }

    // The depth-stencil format chosen at start-up, which the windows' own depth surfaces also use.
    static D3DFORMAT DepthStencilFormat;

private:
    bool ChooseFormats(bool fullScreen, const D3DDISPLAYMODE& mode, D3DFORMAT& adapterFormat,
                       D3DFORMAT& backBufferFormat);
    void ChooseDepthStencilFormat(D3DFORMAT adapterFormat);
    bool ChooseShaderLevel();
    bool CreateDevice(HWND window, bool fullScreen, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat);
    void SetInitialState(UINT width, UINT height);
    // Full screen: the "Game" viewport on a render window of the device's own back buffer, made active.
    void CreateFullScreenViewport(HWND window);
    void CreateShadowMaps(D3DFORMAT adapterFormat);
    void CreateWaterAndMinimapTargets();
    IDirect3DTexture9* BuildSpecularMap(UINT size, float exponent);
    IDirect3DCubeTexture9* BuildNormalizationCubeMap(UINT size);
    IDirect3DTexture9* BuildWhiteTexture();
    void SaveRenderTarget();
    // Clears the current target with a colour and the depth buffer with 1.0.
    void ClearTarget(D3DCOLOR colour);

    uint32_t MaxVertexIndexValue = 0;
    IDirect3D9* Direct3D = nullptr;
    IDirect3DDevice9* Device = nullptr;
    HWND Window = nullptr;
    ZRenderDevice_DX9* RenderDeviceDX9 = nullptr;
    D3DCAPS9 Caps{};
    int32_t SupportsShadowMap = 0;
    int32_t Supports20 = 0;
    int32_t Supports14 = 0;
    int32_t Supports11 = 0;
    bool DepthTextures = false;
    uint32_t ShadowPassCount = 0;
    // The shadow-map pair: A and B.
    IDirect3DTexture9* ShadowColour[2] = {};
    IDirect3DTexture9* ShadowDepth[2] = {};
    IDirect3DSurface9* ShadowColourSurface[2] = {};
    IDirect3DSurface9* ShadowDepthSurface[2] = {};
    ZTexture* ShadowTexture[2] = {};
    IDirect3DTexture9* ReflectionTexture = nullptr;
    IDirect3DSurface9* ReflectionSurface = nullptr;
    IDirect3DSurface9* WaterDepthSurface = nullptr;
    IDirect3DTexture9* RefractionTexture = nullptr;
    IDirect3DSurface9* RefractionSurface = nullptr;
    D3DVIEWPORT9 SavedViewport{};
    IDirect3DSurface9* SavedTarget = nullptr;
    IDirect3DSurface9* SavedDepth = nullptr;
    IDirect3DTexture9* MinimapTexture = nullptr;
    IDirect3DSurface9* MinimapSurface = nullptr;
    IDirect3DSurface9* MinimapDepthSurface = nullptr;
    IDirect3DTexture9* Specular85 = nullptr;
    IDirect3DTexture9* Specular45 = nullptr;
    IDirect3DCubeTexture9* NormalizationCube = nullptr;
    IDirect3DTexture9* White = nullptr;
};
