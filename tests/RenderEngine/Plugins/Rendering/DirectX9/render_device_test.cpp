// The render device against the recording backend of the Direct3D 9 layer: what reaches the device.
#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderDevice_DX9.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZLine3.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/render/ZTexture.h"

#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Platform/Direct3D9/Direct3D.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using Kind = D3D9::RecordedCall::Kind;

// Each test gets a recording Direct3D object, a 64 x 64 device on it and a ZRenderDevice_DX9
// wrapping that device.
class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d_ = TestSupport::CreateRecordingDirect3D(recorder_);
        ASSERT_NE(d3d_, nullptr);
        d3dDevice_ = TestSupport::CreateRecordingDevice(d3d_, 64, 64);
        ASSERT_NE(d3dDevice_, nullptr);
        device_ = std::make_unique<ZRenderDevice_DX9>(d3dDevice_);
    }
    // device_ is reset first so that its hold on the device is gone. Release must then return 0,
    // showing the fixture's reference was the last one.
    void TearDown() override {
        device_.reset();
        EXPECT_EQ(d3dDevice_->Release(), 0u);
        d3d_->Release();
    }

    // The primitive counts of the line-list draws from memory, in order.
    std::vector<uint32_t> LineDraws() const {
        // Keeps only draws of line lists, in recorded order, ignoring any other primitive.
        std::vector<uint32_t> counts;
        for (const D3D9::RecordedCall* call : recorder_->Calls(Kind::Draw))
            if (call->draw.type == D3DPT_LINELIST)
                counts.push_back(call->draw.primitiveCount);
        return counts;
    }

    // Reads the state back from the device; the value is 0 if the getter writes nothing.
    DWORD RenderState(D3DRENDERSTATETYPE state) const {
        DWORD value = 0;
        d3dDevice_->GetRenderState(state, &value);
        return value;
    }

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* d3dDevice_ = nullptr;
    D3D9::RecordingBackend* recorder_ = nullptr;
    std::unique_ptr<ZRenderDevice_DX9> device_;
};

TEST(RenderDeviceFormatTest, EngineVertexFormatsBecomeDirect3DFormats) {
    const struct {
        uint32_t Engine;
        DWORD Direct3D;
    } cases[] = {
        {0x45, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1},
        {0x4A, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1},
        {0x13, D3DFVF_XYZB1 | D3DFVF_SPECULAR},
        {0x81, D3DFVF_XYZ | D3DFVF_TEX2},
        {0x1021, D3DFVF_XYZ | (7u << D3DFVF_TEXCOUNT_SHIFT)},
    };
    // A mismatch prints the engine format in hex.
    for (const auto& c : cases)
        EXPECT_EQ(ZRenderDevice_DX9::ToFVF(c.Engine), c.Direct3D) << std::hex << c.Engine;
}

// A full group is drawn before the line that would overflow it goes in; the rest waits for DrawLines.
TEST_F(RenderDeviceTest, LinesAreBatchedAndAFullGroupIsDrawnFirst) {
    // Lines with the same flags and colour are grouped. The 4999th line would overflow the group,
    // so the first 4998 are drawn at once. The remaining 2 wait, and the 3 lines with other flags
    // form a separate group.
    ZLine3 line(ZVector3(0, 0, 0), ZVector3(1, 1, 1));
    for (int i = 0; i < 5000; ++i)
        device_->DrawLine(&line, false, 0xFFFFFFFF, false);
    for (int i = 0; i < 3; ++i)
        device_->DrawLine(&line, true, 0xFF00FF00, true);
    EXPECT_EQ(LineDraws(), (std::vector<uint32_t>{4998}));
    device_->DrawLines();
    EXPECT_EQ(LineDraws(), (std::vector<uint32_t>{4998, 2, 3}));
    // The last group drawn had the depth flag set, so depth testing is left on.
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), DWORD(TRUE));
    // A second DrawLines finds nothing queued and draws nothing.
    device_->DrawLines();
    EXPECT_EQ(LineDraws().size(), 3u);
}

TEST_F(RenderDeviceTest, EveryEnableSetsLessOrEqualDepthButOtherStatesChangeNothingElse) {
    d3dDevice_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    // Even an unknown state value sets the depth test to less-or-equal on enable.
    device_->RenderStateEnable(static_cast<ZRENDERSTATE>(99));
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));
    device_->RenderStateEnable(ZRS_ALPHABLENDING);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    // Disabling an unknown state leaves blending as it was.
    device_->RenderStateDisable(static_cast<ZRENDERSTATE>(99));
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    device_->RenderStateDisable(ZRS_ALPHABLENDING);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
    EXPECT_EQ(device_->RenderStateEnabled(ZRS_ALPHABLENDING), 0);
}

TEST_F(RenderDeviceTest, ViewAndProjectionAreNotSetThroughTransformKinds) {
    ZMatrix4 scaled;
    scaled.SetScale(2.0f);
    // View and projection given here are not stored: reading the view back gives a default
    // ZMatrix4, while the world matrix is kept. A texture-stage get leaves its output untouched.
    device_->SetTransform(ZTS_VIEW, scaled);
    device_->SetTransform(ZTS_PROJECTION, scaled);
    device_->SetTransform(ZTS_WORLD, scaled);
    ZMatrix4 view, world;
    device_->GetTransform(ZTS_VIEW, view);
    device_->GetTransform(ZTS_WORLD, world);
    EXPECT_EQ(view, ZMatrix4());
    EXPECT_EQ(world, scaled);
    ZMatrix4 untouched = scaled;
    device_->GetTransform(ZTS_TEXTURE0, untouched);
    EXPECT_EQ(untouched, scaled);
}

TEST_F(RenderDeviceTest, DynamicTexturesTakeTheNextHandleAndTheirTexelsRowByRow) {
    ZTexture* first = nullptr;
    ZTexture* second = nullptr;
    // A texture created with false for the last argument carries the compressed flag. Handles come
    // out consecutively.
    ASSERT_EQ(device_->CreateDynamicTexture(4, 2, &first, false), 0);
    ASSERT_EQ(device_->CreateDynamicTexture(8, 8, &second, true), 0);
    EXPECT_EQ(first->GetWidth(), 4u);
    EXPECT_EQ(first->GetHeight(), 2u);
    EXPECT_TRUE(first->CheckFlag(ZTF_COMPRESSED));
    EXPECT_EQ(second->GetHandle(), first->GetHandle() + 1);

    const uint32_t texels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(device_->UpdateDynamicTexture(texels, first, false), 0);
    auto* texture = static_cast<IDirect3DTexture9*>(first->GetCustomData());
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are addressed by Pitch, which may exceed width times 4, so texel (x, y) comes from
    // texels[y * 4 + x].
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x],
                texels[y * 4 + x]);
    texture->UnlockRect(0);

    for (ZTexture* t : {first, second}) {
        // ReleaseTexture frees only the Direct3D texture and nulls the custom data. The ZTexture
        // itself is deleted by the test.
        device_->ReleaseTexture(t);
        EXPECT_EQ(t->GetCustomData(), nullptr);
        delete t;
    }
}

TEST_F(RenderDeviceTest, RenderTargetsDrawIntoTheirTextureAndGiveTheTargetBack) {
    ZTexture* target = nullptr;
    ASSERT_EQ(device_->CreateRenderTarget(32, 16, &target), 0);
    EXPECT_EQ(target->GetWidth(), 32u);
    IDirect3DSurface9* before = nullptr;
    // GetRenderTarget adds a reference, released at the end of the test.
    d3dDevice_->GetRenderTarget(0, &before);

    ASSERT_EQ(device_->BeginRenderToTexture(nullptr, target), 0);
    // A second begin while one is open fails. While open, the viewport is the target's 32 x 16.
    EXPECT_EQ(device_->BeginRenderToTexture(nullptr, target), E_FAIL);
    uint32_t x, y, width, height;
    device_->GetViewport(&x, &y, &width, &height);
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 16u);
    ASSERT_EQ(device_->EndRenderToTexture(target), 0);
    // A second end with none open fails. The earlier end put back the previous target.
    EXPECT_EQ(device_->EndRenderToTexture(target), E_FAIL);

    IDirect3DSurface9* after = nullptr;
    d3dDevice_->GetRenderTarget(0, &after);
    EXPECT_EQ(after, before);
    after->Release();
    before->Release();
    device_->ReleaseTexture(target);
    delete target;
}

// The root source is a plain function pointer with no context, so the path lives in this global.
std::u16string logRoot;
const char16_t* LogRoot() {
    return logRoot.c_str();
}

TEST_F(RenderDeviceTest, AnEffectThatDoesNotCompileIsLoggedWithTheCompilersText) {
    const ScratchFolder folder;
    const std::string root = folder.Path();
    logRoot.assign(root.begin(), root.end());
    ZLog::SetRootSource(LogRoot);
    ZGlobal engine;
    engine.ErrorLog = new ZLog(u"errors.log", u"test\n");
    // Global points at a stack object only until the reset below, before that object goes out of
    // scope.
    Global = &engine;

    const char source[] = "this is not an effect";
    // Starts non-null to show that a failed CreateEffect writes null.
    void* effect = reinterpret_cast<void*>(1);
    // sizeof minus 1 leaves out the terminating NUL.
    EXPECT_LT(device_->CreateEffect(source, sizeof source - 1, &effect), 0);
    EXPECT_EQ(effect, nullptr);
    // BeginEffect with no effect returns 0.
    EXPECT_EQ(device_->BeginEffect(nullptr), 0u);

    // The log is deleted before the file is read, so the read sees what the log wrote.
    delete engine.ErrorLog;
    engine.ErrorLog = nullptr;
    Global = nullptr;
    ZLog::SetRootSource(nullptr);
    const std::string log = folder.Read("errors.log");
    // The compiler's text is logged after a "SHADER ERROR: memory(" prefix.
    EXPECT_NE(log.find("SHADER ERROR: memory("), std::string::npos) << log;
}

} // namespace
