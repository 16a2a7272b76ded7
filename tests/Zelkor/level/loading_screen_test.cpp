// The engine's own loading screen, drawn when the engine runs outside the game: the picture centred in the window
// with its bar filled to the progress, at most a frame a second, the picture released at the end of the load.
#include "Zelkor/level/ZLoadingScreen.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/level/ZLoadingProgress.h"
#include "tests/Zelkor/level/map/MapTestDevice.h"

#include "Platform/Win/WideString.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StubRenderDriver.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A render driver that counts its frames and presents nothing.
class FrameDriver : public StubRenderDriver {
public:
    int32_t RenderBegin(ZRect*) override { return ++Frames, 0; }
    int Frames = 0;
};

class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files.AddPath(Win::Utf8ToUtf16(Folder.Path("Textures/")).c_str(), ZFSP_TEXTURES);
        ZScript::FileSystem = &Files;
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(new ZTextureManager));
        Engine.RenderDriver = &Driver;
        Global = &Engine;
        ZRenderDriver::RenderDevice = &Device;
        ZGlobal::ApplicationID = ZGlobal::eApplicationID(1);
        ResetLoadingScreen();
    }
    void TearDown() override {
        DrawLoadingScreen(100);
        ZGlobal::ApplicationID = ZGlobal::APPLICATION_GAME;
        ZRenderDriver::RenderDevice = nullptr;
        Engine.RenderDriver = nullptr;
        Global = nullptr;
        ZClassFarm::DeleteInstance();
        ZScript::FileSystem = nullptr;
    }
    static std::array<int32_t, 8> Rects(const MapTestDevice::Sprite& s) {
        return {s.Left, s.Top, s.Right, s.Bottom, s.SourceLeft, s.SourceTop, s.SourceRight, s.SourceBottom};
    }

    ScratchFolder Folder;
    ZFileSystem Files;
    ZGlobal Engine;
    FrameDriver Driver;
    MapTestDevice Device;
};

} // namespace

TEST(LoadingScreenBar, GrowsFrom17To308Texels) {
    EXPECT_EQ(LoadingScreenBarWidth(0), 17);
    EXPECT_EQ(LoadingScreenBarWidth(50), 162);
    EXPECT_EQ(LoadingScreenBarWidth(100), 308);
}

// Outside the game the progress reports draw the engine's screen, centred in the 1024 x 768 window: the picture,
// then the bar from the picture's second band one texel lower. Reports within a second draw nothing more.
TEST_F(LoadingScreenTest, ProgressOutsideTheGameDrawsTheCentredPictureAndItsBar) {
    ResetLoadingProgress();
    UpdateLoadingProgress(0);
    UpdateLoadingProgress(30);
    EXPECT_EQ(Driver.Frames, 1);
    ASSERT_EQ(Device.Sprites.size(), 2u);
    EXPECT_EQ(Win::Utf16ToUtf8(Device.Sprites[0].Texture->GetName()), "Vardane_loading.dds");
    EXPECT_EQ(Rects(Device.Sprites[0]), (std::array<int32_t, 8>{348, 352, 676, 416, 0, 0, 328, 64}));
    EXPECT_EQ(Rects(Device.Sprites[1]), (std::array<int32_t, 8>{348, 353, 365, 416, 0, 65, 17, 128}));

    ResetLoadingScreen();
    DrawLoadingScreen(100);
    EXPECT_EQ(Driver.Frames, 2);
    ASSERT_EQ(Device.Sprites.size(), 4u);
    EXPECT_EQ(Device.Sprites[3].SourceRight, 308);
}
