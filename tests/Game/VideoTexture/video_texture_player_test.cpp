// The video texture player on a device that draws: the generated video's frames reach the texture at their times
// and, drawn with the rows turned, show the right way up. Each checked frame is saved as a BMP.
#include "Game/VideoTexture/VideoTexturePlayer.h"

#include "Platform/D3DX9/D3DX9Tex.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/Platform/DirectShow/VideoFixture.h"
#include "tests/support/ScratchFolder.h"
#include "Platform/Win/WideString.h"

#include <filesystem>

namespace {

class VideoTexturePixelTest : public PixelTest {
protected:
    // Draws the texture over the whole target as the intro's frame does: the texture's first row (the bottom of
    // the picture) at the bottom.
    void DrawTurned(IDirect3DTexture9* texture) {
        struct Vertex {
            float x, y, z, rhw, u, v;
        };
        const float w = float(width_) - 0.5f, h = float(height_) - 0.5f;
        const Vertex quad[4] = {
            {-0.5f, -0.5f, 0, 1, 0, 1}, {w, -0.5f, 0, 1, 1, 1}, {-0.5f, h, 0, 1, 0, 0}, {w, h, 0, 1, 1, 0}};
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        PlainStates();
        device_->SetTexture(0, texture);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        device_->EndScene();
        device_->SetTexture(0, nullptr);
    }

    void SaveFrame(const std::string& name) {
        IDirect3DSurface9* target = nullptr;
        ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
        std::filesystem::create_directories("frames");
        const std::filesystem::path file = std::filesystem::current_path() / "frames" / (name + ".bmp");
        EXPECT_EQ(
            D3DXSaveSurfaceToFileW(Win::Utf8ToUtf16(file.string()).c_str(), D3DXIFF_BMP, target, nullptr, nullptr),
            D3D_OK);
        target->Release();
    }

    TestVideoSpec spec_;
};

TEST_F(VideoTexturePixelTest, EachTimeShowsItsFrameTheRightWayUp) {
    const std::string path = TestVideoPath("texture.webm", spec_);
    VideoTexturePlayer player;
    ASSERT_EQ(player.Open(device_, Win::Utf8ToUtf16(path).c_str(), true), S_OK);
    ASSERT_NE(player.GetTexture(), nullptr);
    EXPECT_EQ(player.GetVideoWidth(), 66);
    EXPECT_EQ(player.GetVideoHeight(), 50);
    EXPECT_EQ(player.GetVideoPitch(), 200);
    EXPECT_EQ(player.GetUScale(), 1.0f);
    EXPECT_EQ(player.GetVScale(), 1.0f);
    EXPECT_NEAR(player.GetDuration(), 1.0, 0.05);

    ASSERT_EQ(player.GetControl()->Pause(), S_OK);
    for (double seconds : {0.05, 0.45, 0.85, 0.25}) {
        player.SetCurrentPosition(seconds);
        ASSERT_TRUE(player.WaitUntilReady(5000)) << seconds;
        DrawTurned(player.GetTexture());
        const std::vector<D3DCOLOR> pixels = ReadTarget();
        const int frame = FrameAt(spec_, seconds);
        SaveFrame("video_texture_frame_" + std::to_string(frame));
        const D3DCOLOR upper = 0xFF000000u | FrameColour(frame);
        EXPECT_COLOR_NEAR(Pixel(pixels, width_ / 2, height_ / 4), upper, 24) << seconds;
        EXPECT_COLOR_NEAR(Pixel(pixels, width_ - 2, height_ / 4), upper, 24) << "the last pixels of a row, " << seconds;
        EXPECT_COLOR_NEAR(Pixel(pixels, width_ / 2, height_ * 3 / 4), 0xFF000000u | LowerColour, 24) << seconds;
    }
    player.Close();
    EXPECT_EQ(player.GetControl(), nullptr);
    EXPECT_NE(player.GetTexture(), nullptr) << "the texture stays until the player goes";
}

TEST_F(VideoTexturePixelTest, TheGuiPlayerSeeksAndSetsItsRateWhileStopped) {
    VideoTexturePlayer player(VideoTextureVariant::Gui);
    ASSERT_EQ(player.Open(device_, Win::Utf8ToUtf16(TestVideoPath("texture.webm", spec_)).c_str(), true), S_OK);
    player.Stop();
    player.SetRate(2.0);
    player.SetCurrentPosition(0.65);
    EXPECT_DOUBLE_EQ(player.GetCurrentPosition(), 0.65) << "a stopped clock stands still";
    double rate = 0;
    player.GetPosition()->get_Rate(&rate);
    EXPECT_EQ(rate, 2.0);
    ASSERT_EQ(player.GetControl()->Pause(), S_OK);
    ASSERT_TRUE(player.WaitUntilReady(5000));
    DrawTurned(player.GetTexture());
    EXPECT_COLOR_NEAR(Pixel(ReadTarget(), width_ / 2, height_ / 4), 0xFF000000u | FrameColour(6), 24);
    player.Run();
    EXPECT_GE(player.GetCurrentPosition(), 0.65);
}

TEST_F(VideoTexturePixelTest, FilesThatCannotBeOpenedReturnTheFailure) {
    const ScratchFolder folder;
    folder.Write("not_a_video.webm", "plain text, not a video");
    const std::string garbage = folder.Path("not_a_video.webm");
    const struct {
        std::string path;
        HRESULT expected;
    } cases[] = {{garbage + ".missing", VFW_E_NOT_FOUND}, {garbage, VFW_E_UNKNOWN_FILE_TYPE}};
    for (const auto& c : cases) {
        VideoTexturePlayer player;
        EXPECT_EQ(player.Open(device_, Win::Utf8ToUtf16(c.path).c_str(), true), c.expected) << c.path;
        EXPECT_EQ(player.GetTexture(), nullptr);
    }
}

} // namespace
