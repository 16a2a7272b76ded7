// The shadow map's bias matrix on the hardware depth-texture path, checked in pixels on OpenGL: a square hangs
// over the ground under a light looking straight down, and the ground is drawn with its shadow-map coordinates
// through the driver's bias matrix and through the plain bias (depth scale 1, offset -0.001). The frames are kept
// as BMP files under frames/.
#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/D3DX9/D3DX9Tex.h"
#include "tests/support/RecordingEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr UINT FrameSize = 64;
// The light as the driver's light pass places it: 150 units above the ground, an orthographic box 300 deep.
constexpr float LightHeight = 150.0f;
constexpr float LightDepth = 300.0f;
constexpr float ViewWidth = 40.0f;

struct Vertex {
    float X, Y, Z;
};

struct ProjectedVertex {
    float X, Y, Z;
    float S = 0.0f, T = 0.0f, R = 0.0f, Q = 1.0f;
};

class ShadowBiasPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine.Ready());
        Device = ZRenderDevice::Device;
        ASSERT_NE(Device, nullptr);
        const D3DXVECTOR3 eye(0, LightHeight, 0), at(0, 0, 0), up(0, 0, 1);
        D3DXMatrixLookAtRH(&LightView, &eye, &at, &up);
        D3DXMatrixOrthoRH(&LightProjection, ViewWidth, ViewWidth, 0.0f, LightDepth);
        D3DXMatrixMultiply(&LightViewProjection, &LightView, &LightProjection);
    }

    void SetLightTransforms() {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        Device->SetTransform(D3DTS_WORLD, &identity);
        Device->SetTransform(D3DTS_VIEW, &LightView);
        Device->SetTransform(D3DTS_PROJECTION, &LightProjection);
    }

    // The shadow pass through the driver's own target switch (the shadow viewport's depth range is 0.1 to 1):
    // the ground and a square `height` units above it. The driver hands the map drawn here to the next pass, so a
    // second, empty switch publishes it. Returns the depth texture that the scene samples.
    IDirect3DTexture9* DrawShadowMap(float height) {
        EXPECT_EQ(Engine.Driver->SetShadowMapRenderTarget(), 0);
        SetLightTransforms();
        Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        Device->SetTexture(0, nullptr);
        Device->SetFVF(D3DFVF_XYZ);
        const Vertex ground[4] = {{-30, 0, -30}, {30, 0, -30}, {-30, 0, 30}, {30, 0, 30}};
        const Vertex square[4] = {{-4, height, -4}, {4, height, -4}, {-4, height, 4}, {4, height, 4}};
        Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ground, sizeof(Vertex));
        Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
        EXPECT_EQ(Engine.Driver->RestoreRenderTarget(), 0);
        EXPECT_EQ(Engine.Driver->SetShadowMapRenderTarget(), 0);
        EXPECT_EQ(Engine.Driver->RestoreRenderTarget(), 0);
        return ZRenderDevice::ShadowMap ? static_cast<IDirect3DTexture9*>(ZRenderDevice::ShadowMap->GetCustomData())
                                        : nullptr;
    }

    // The ground seen from the light, each vertex compared against the map at its biased light coordinates: lit
    // ground white, shadowed ground black. Saved as frames/<name>.bmp; returns the frame's pixels.
    std::vector<D3DCOLOR> DrawGround(IDirect3DTexture9* map, const D3DXMATRIX& bias, const std::string& name) {
        IDirect3DTexture9* target = nullptr;
        IDirect3DSurface9 *targetSurface = nullptr, *depth = nullptr, *savedTarget = nullptr, *savedDepth = nullptr;
        EXPECT_EQ(Device->CreateTexture(FrameSize, FrameSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                        D3DPOOL_DEFAULT, &target, nullptr),
                  D3D_OK);
        target->GetSurfaceLevel(0, &targetSurface);
        Device->CreateDepthStencilSurface(FrameSize, FrameSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth,
                                          nullptr);
        Device->GetRenderTarget(0, &savedTarget);
        Device->GetDepthStencilSurface(&savedDepth);
        Device->SetRenderTarget(0, targetSurface);
        Device->SetDepthStencilSurface(depth);
        const D3DVIEWPORT9 viewport{0, 0, FrameSize, FrameSize, 0.0f, 1.0f};
        Device->SetViewport(&viewport);
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        SetLightTransforms();

        D3DXMATRIX toMap;
        D3DXMatrixMultiply(&toMap, &LightViewProjection, &bias);
        ProjectedVertex ground[4] = {{-30, 0, -30}, {30, 0, -30}, {-30, 0, 30}, {30, 0, 30}};
        for (ProjectedVertex& v : ground) {
            const D3DXVECTOR4 world(v.X, v.Y, v.Z, 1.0f);
            D3DXVECTOR4 at;
            D3DXVec4Transform(&at, &world, &toMap);
            v.S = at.x, v.T = at.y, v.R = at.z, v.Q = at.w;
        }
        Device->SetTexture(0, map);
        Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);
        Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        Device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(0));
        Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ground, sizeof(ProjectedVertex));
        Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        Device->SetTexture(0, nullptr);

        std::filesystem::create_directories("frames");
        const std::u16string file = u"frames/" + std::u16string(name.begin(), name.end()) + u".bmp";
        EXPECT_EQ(D3DXSaveSurfaceToFileW(file.c_str(), D3DXIFF_BMP, targetSurface, nullptr, nullptr), D3D_OK);
        std::vector<D3DCOLOR> pixels = Read(targetSurface);

        Device->SetRenderTarget(0, savedTarget);
        Device->SetDepthStencilSurface(savedDepth);
        for (IUnknown* held : std::initializer_list<IUnknown*>{savedTarget, savedDepth, depth, targetSurface, target})
            if (held)
                held->Release();
        return pixels;
    }

    std::vector<D3DCOLOR> Read(IDirect3DSurface9* surface) {
        IDirect3DSurface9* copy = nullptr;
        EXPECT_EQ(Device->CreateOffscreenPlainSurface(FrameSize, FrameSize, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr),
                  D3D_OK);
        EXPECT_EQ(Device->GetRenderTargetData(surface, copy), D3D_OK);
        std::vector<D3DCOLOR> pixels(FrameSize * FrameSize);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < FrameSize; ++y)
            std::memcpy(&pixels[y * FrameSize], static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch,
                        FrameSize * sizeof(D3DCOLOR));
        copy->UnlockRect();
        copy->Release();
        return pixels;
    }

    static bool Dark(D3DCOLOR pixel) { return (pixel & 0xFF) < 0x40 && ((pixel >> 8) & 0xFF) < 0x40; }
    static bool Lit(D3DCOLOR pixel) { return (pixel & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0; }

    TestSupport::RecordingEngine Engine{320, 240, false, TestSupport::RecordingEngine::Backend::OpenGl};
    IDirect3DDevice9* Device = nullptr;
    D3DXMATRIX LightView, LightProjection, LightViewProjection;
};

// The depth texture holds depths in the shadow viewport's range 0.1 to 1, so the compared depth must be mapped the
// same way: with the plain bias only objects far above the ground (here 40 units) cast a shadow, a unit's height
// (2 units) none; the driver's bias shadows both.
TEST_F(ShadowBiasPixelTest, TheDriversBiasShadowsLowObjectsThatThePlainBiasLoses) {
    ASSERT_EQ(std::u16string(ZRenderDriver::ShaderVersion).substr(2), u"nv") << "the depth-texture path";
    const float offset = 0.5f / 256.0f + 0.5f;
    const D3DXMATRIX plain(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, offset, offset, -0.001f, 1);
    D3DXMATRIX driver;
    std::memcpy(&driver, ZRenderDriver::ShadowBiasMat.m, sizeof driver);
    const struct {
        float Height;
        const char* Bias;
        bool Shadowed;
    } cases[] = {{2.0f, "driver", true}, {2.0f, "plain", false}, {40.0f, "driver", true}, {40.0f, "plain", true}};
    for (const auto& c : cases) {
        IDirect3DTexture9* map = DrawShadowMap(c.Height);
        ASSERT_NE(map, nullptr);
        const std::string name = std::string("shadow_bias_") + c.Bias + "_" + std::to_string(int(c.Height));
        const std::vector<D3DCOLOR> pixels = DrawGround(map, std::string(c.Bias) == "driver" ? driver : plain, name);
        const D3DCOLOR under = pixels[(FrameSize / 2) * FrameSize + FrameSize / 2];
        const D3DCOLOR open = pixels[4 * FrameSize + 4];
        EXPECT_TRUE(Lit(open)) << name << std::hex << " 0x" << open;
        EXPECT_EQ(Dark(under), c.Shadowed) << name << std::hex << " 0x" << under;
        EXPECT_EQ(Lit(under), !c.Shadowed) << name << std::hex << " 0x" << under;
    }
}

} // namespace
