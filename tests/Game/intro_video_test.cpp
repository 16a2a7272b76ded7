// The intro videos against a device over the recording backend: whether a video plays to its end, is skipped by
// a key or ended by a quit is read from the last frame the streaming thread left in the texture.
#include "Game/IntroVideo.h"

#include "Game/GameWindow.h"
#include "tests/Platform/DirectShow/VideoFixture.h"
#include "Platform/Win/WideString.h"

#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/render/ZRenderDevice.h"

#include "Zelkor/api/ZVideoExports.h"

#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "tests/support/GlLeakCheck.h"
#include "tests/support/TestDevice.h"
#include "tests/Platform/Win/window_test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Kind = D3D9::RecordedCall::Kind;

class IntroVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d_ = TestSupport::CreateRecordingDirect3D(recorder_);
        ASSERT_NE(d3d_, nullptr);
        device_ = TestSupport::CreateRecordingDevice(d3d_, 64, 64);
        ASSERT_NE(device_, nullptr);
        ZRenderDevice::Device = device_;
        Game::MainWindow = window_.handle();
        ASSERT_TRUE(ZelkorInputInit(nullptr, window_.handle()));
        ZelkorSetGameState(ZGS_MENU);
        path_ = Win::Utf8ToUtf16(TestVideoPath("intro.webm", spec_));
    }
    void TearDown() override {
        ZelkorInputDestroy();
        Game::MainWindow = nullptr;
        ZRenderDevice::Device = nullptr;
        EXPECT_EQ(device_->Release(), 0u);
        d3d_->Release();
        window_.Drain();
    }

    void Key(bool down) {
        Push(KeyEvent(window_.sdlId(), SDL_SCANCODE_SPACE, down));
        ZelkorInputUpdate();
    }

    // The upper colour of the newest frame the device uploaded for the video texture, if any.
    std::optional<uint32_t> LastFrameColour() {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        std::optional<uint32_t> colour;
        for (const D3D9::RecordedCall* call : recorder_->Calls(Kind::WriteTexture)) {
            if (call->target.width != UINT(spec_.width))
                continue;
            const size_t row = size_t(spec_.height - 1 - spec_.height / 4);
            const uint8_t* pixel = &call->data[(row * size_t(spec_.width) + size_t(spec_.width / 2)) * 4];
            colour = uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
        }
        return colour;
    }

    TestWindow window_;
    // Few, long frames: the playback ends by its clock, so the last frame begins a whole second before the end,
    // time enough for a streaming thread that a busy machine keeps waiting.
    const TestVideoSpec spec_ = [] {
        TestVideoSpec spec;
        spec.framesPerSecond = 1;
        spec.frames = 4;
        return spec;
    }();
    std::u16string path_;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    D3D9::RecordingBackend* recorder_ = nullptr;
};

// At most the first frame, shown at the start, reached the texture.
void ExpectAtMostTheFirstFrame(const std::optional<uint32_t>& colour) {
    if (colour) {
        EXPECT_LE(ColourDistance(*colour, FrameColour(0)), 24);
    }
}

TEST_F(IntroVideoTest, AVideoPlaysToItsEnd) {
    EXPECT_EQ(PlayVideoOnTexture(device_, path_.c_str()), S_OK);
    const std::optional<uint32_t> last = LastFrameColour();
    ASSERT_TRUE(last.has_value());
    EXPECT_LE(ColourDistance(*last, FrameColour(spec_.frames - 1)), 24);
}

TEST_F(IntroVideoTest, AKeyDownEndsTheVideoAtOnce) {
    Key(true);
    EXPECT_EQ(PlayVideoOnTexture(device_, path_.c_str()), S_OK);
    ExpectAtMostTheFirstFrame(LastFrameColour());
    Key(false);
}

TEST_F(IntroVideoTest, AKeyStillHeldAfterTheSettlingPauseSkipsTheIntro) {
    Key(true);
    Game::PlayIntroVideo(path_.c_str());
    ExpectAtMostTheFirstFrame(LastFrameColour());
    EXPECT_EQ(ZelkorGetGameState(), ZGS_MENU);
    Key(false);
}

TEST_F(IntroVideoTest, AKeyReleasedBeforeTheIntroDoesNotSkipIt) {
    Key(true);
    Key(false);
    Game::PlayIntroVideo(path_.c_str());
    const std::optional<uint32_t> last = LastFrameColour();
    ASSERT_TRUE(last.has_value());
    EXPECT_LE(ColourDistance(*last, FrameColour(spec_.frames - 1)), 24);
    EXPECT_EQ(ZelkorGetGameState(), ZGS_MENU);
}

TEST_F(IntroVideoTest, AQuitEndsTheVideoAndStaysForTheMainLoop) {
    PostQuitMessage(0);
    EXPECT_EQ(PlayVideoOnTexture(device_, path_.c_str()), S_OK);
    ExpectAtMostTheFirstFrame(LastFrameColour());
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_QUIT));
}

TEST_F(IntroVideoTest, WithoutTheTextureTheEnginePlaysTheVideoToItsEndBeforeTheIntroGoesOn) {
    TestSupport::NoteGlDrawing(); // the engine's playback draws into the window through a device of its own
    ZRenderDevice::Device = nullptr;
    Game::PlayIntroVideo(path_.c_str());
    EXPECT_FALSE(ZelkorVideoIsPlaying()) << "stopped before the next video";
    EXPECT_EQ(ZelkorGetGameState(), ZGS_MENU);
}

TEST_F(IntroVideoTest, AVideoThatCannotBePlayedIsSkippedAndTheStateComesBack) {
    for (const char16_t* name : {u"/no/such/folder/Intro.mpg", u"Tamsel.wmv"}) {
        Game::PlayIntroVideo(name);
        EXPECT_EQ(ZelkorGetGameState(), ZGS_MENU) << Win::Utf16ToUtf8(name);
    }
    EXPECT_FALSE(LastFrameColour().has_value());
}

} // namespace
