#include "Zelkor/core/render/ZFontTable.h"

#include "Zelkor/core/render/ZRenderDevice.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Platform/Direct3D9/Direct3D.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = D3D9::RecordedCall::Kind;

class FontTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Direct3D = TestSupport::CreateRecordingDirect3D(Recorder);
        ASSERT_NE(Direct3D, nullptr);
        D3DPRESENT_PARAMETERS parameters = TestSupport::WindowedParameters(320, 200, nullptr);
        ASSERT_EQ(Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                         &ZRenderDevice::Device),
                  D3D_OK);
    }
    void TearDown() override {
        ZelkorFontReleaseAll();
        if (ZRenderDevice::Device)
            ZRenderDevice::Device->Release();
        ZRenderDevice::Device = nullptr;
        Direct3D->Release();
    }

    IDirect3D9* Direct3D = nullptr;
    D3D9::RecordingBackend* Recorder = nullptr;
};

TEST_F(FontTableTest, IdsCountFromOneAndAreNeverReused) {
    int32_t first = ZelkorFontCreate(16, 0, FW_NORMAL, 0, u"Arial");
    int32_t second = ZelkorFontCreate(20, 0, FW_BOLD, 1, u"Arial");
    ASSERT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_NE(ZelkorFontGetFontPtr(first), nullptr);
    ZelkorFontRelease(second);
    EXPECT_EQ(ZelkorFontGetFontPtr(second), nullptr);
    EXPECT_EQ(ZelkorFontCreate(16, 0, FW_NORMAL, 0, u"Arial"), second + 1);
}

TEST_F(FontTableTest, ExtentsCountTrailingBlanks) {
    int32_t id = ZelkorFontCreate(16, 0, FW_NORMAL, 0, u"Arial");
    ASSERT_GT(id, 0);
    RECT bare{10, 10, 10, 10};
    RECT blanks{10, 10, 10, 10};
    RECT oneBlank{10, 10, 10, 10};
    ASSERT_EQ(ZelkorFontGetTextExtents(id, &bare, u"Abc"), 0);
    ASSERT_EQ(ZelkorFontGetTextExtents(id, &oneBlank, u"Abc "), 0);
    ASSERT_EQ(ZelkorFontGetTextExtentsF(ZelkorFontGetFontPtr(id), &blanks, u"Abc   "), 0);
    const int32_t blank = oneBlank.right - bare.right;
    EXPECT_GT(bare.right, 10);
    EXPECT_GT(blank, 0);
    EXPECT_EQ(blanks.right - bare.right, 3 * blank);

    RECT empty{5, 5, 50, 50};
    EXPECT_EQ(ZelkorFontGetTextExtents(id, &empty, u""), 0);
    EXPECT_EQ(empty.right, empty.left);
    EXPECT_EQ(ZelkorFontGetTextExtents(id + 100, &empty, u"x"), 1);
    EXPECT_EQ(ZelkorFontGetTextExtents(id, nullptr, u"x"), 1);
}

TEST_F(FontTableTest, DrawingSwitchesDepthTestingOffOnlyForTheCall) {
    int32_t id = ZelkorFontCreate(16, 0, FW_NORMAL, 0, u"Arial");
    ASSERT_GT(id, 0);
    IDirect3DDevice9* device = ZRenderDevice::Device;
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->BeginScene();
    RECT rect{0, 0, 200, 40};
    ZelkorFontDrawText(id, u"Hello", DT_LEFT, 0xFFFFFFFF, &rect, -1);
    device->EndScene();
    auto draws = Recorder->Calls(Kind::Draw);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back()->state->renderStates[D3DRS_ZENABLE], static_cast<DWORD>(FALSE));
    DWORD depth = 0;
    device->GetRenderState(D3DRS_ZENABLE, &depth);
    EXPECT_EQ(depth, static_cast<DWORD>(TRUE));
}

} // namespace
