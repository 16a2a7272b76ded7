// A render driver that does nothing and answers success (no shadow maps, no 2.0 shaders, 16-bit indices); tests
// derive from it and override the calls they count or answer differently.
#pragma once

#include "Zelkor/core/render/ZRenderDriver.h"

class StubRenderDriver : public ZRenderDriver {
public:
    int32_t Detect(ZRENDERDRIVERINFO*) override { return 0; }
    int32_t Configure() override { return 0; }
    int32_t Init(HWND, bool) override { return 0; }
    int32_t ShutDown() override { return 0; }
    int32_t GetRenderDevice(ZRenderDevice**) override { return 0; }
    int32_t SetActiveRenderWindow(ZRenderWindow*) override { return 0; }
    int32_t CreateRenderWindow(ZRenderWindow**) override { return 0; }
    int32_t CreateRenderWindowHandle(int64_t, ZRenderWindow**) override { return 0; }
    int32_t Clear(bool, ZColorRGB) override { return 0; }
    int32_t RenderBegin(ZRect*) override { return 0; }
    int32_t RenderEnd() override { return 0; }
    int32_t SetBackgroundColor(float, float, float) override { return 0; }
    int32_t SetLight(uint32_t, ZLight*) override { return 0; }
    ZLight* GetLight(uint32_t) override { return nullptr; }
    uint32_t LightCount(uint32_t) override { return 0; }
    int32_t LightSetEnabled(uint32_t, int32_t) override { return 0; }
    int32_t SupportShadowMap() override { return 0; }
    int32_t Support20Shaders() override { return 0; }
    int32_t Support11Krsh() override { return 0; }
    int32_t MaxVertexIndex() override { return 0xFFFF; }
    int32_t SetRefractionMapRenderTarget() override { return 0; }
    int32_t SetReflectionMapRenderTarget(float) override { return 0; }
    int32_t SetShadowMapRenderTarget() override { return 0; }
    int32_t SetMinimapTerainRenderTarget() override { return 0; }
    int32_t RestoreRenderTarget() override { return 0; }
    ZMatrix4* GetShadowMatrix() override { return nullptr; }
    void Debug() override {}
    IDirect3DTexture9* GetSpecularLookup() override { return nullptr; }
};
