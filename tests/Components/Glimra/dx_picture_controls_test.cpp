// The video and picture controls on a device over the recording backend: a video starts when its control is added
// and loops near its end, a picture's surface follows the control's size, and names that could leave the data
// folder open nothing.
#include "tests/support/TestDevice.h"

#include "Components/Glimra/Dialogs/ZDxDialog.h"
#include "Components/Glimra/Dialogs/ZDxPictureControls.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Widgets/WidgetResourceManager.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "tests/support/ScratchFolder.h"

#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// State shared between the test and the fake players. Players are made by the factory with no link
// to the test, so they write here, and SetUp resets it before each test.
struct PlayerLog {
    std::vector<std::u16string> opened;
    int runs = 0;
    int stops = 0;
    double position = 0.0;
};

PlayerLog& Log() {
    static PlayerLog log;
    return log;
}

// Records each open, run and stop, reports a fixed duration of 2 s, and reads and writes its
// position through the log so a test can move it.
class FakePlayer final : public ZDxVideoPlayer {
public:
    HRESULT Open(IDirect3DDevice9*, const char16_t* path, bool) override {
        Log().opened.emplace_back(path);
        return S_OK;
    }
    void Run() override { ++Log().runs; }
    void Stop() override { ++Log().stops; }
    double GetDuration() const override { return 2.0; }
    double GetCurrentPosition() const override { return Log().position; }
    void SetCurrentPosition(double seconds) override { Log().position = seconds; }
    void SetRate(double) override {}
    IDirect3DTexture9* GetTexture() const override { return nullptr; }
};

class PictureControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log() = PlayerLog{};
        // Every video control made from here on gets a FakePlayer. TearDown clears the factory.
        GlimraSetVideoPlayerFactory([]() -> std::unique_ptr<ZDxVideoPlayer> { return std::make_unique<FakePlayer>(); });
        direct3D_ = TestSupport::CreateRecordingDirect3D(recorder_);
        ASSERT_NE(direct3D_, nullptr);
        device_ = TestSupport::CreateRecordingDevice(direct3D_, 320, 240);
        ASSERT_NE(device_, nullptr);
        // With this root, a video name resolves to root\data\animations\<name>.
        dialog_.SetRootDir(u"root");
    }
    void TearDown() override {
        GlimraSetVideoPlayerFactory(nullptr);
        // The device's resources are released before the controls are cleared and before the
        // device itself is released.
        dialog_.OnLostDevice();
        dialog_.OnDestroyDevice();
        dialog_.Clear();
        device_->Release();
        direct3D_->Release();
    }

    D3D9::RecordingBackend* recorder_ = nullptr;
    IDirect3D9* direct3D_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    ZGUIDialog dialog_;
};

TEST_F(PictureControlsTest, AddedVideoStartsAndLoopsNearItsEnd) {
    (void)dialog_.OnCreateDevice(device_, nullptr);
    auto* video = static_cast<ZDxAnimationCtrl*>(
        dialog_.AddByType(u"zdx_animationctrl", u"IntroID", nullptr, 0, 0, 64, 48, u"intro.webm"));
    ASSERT_NE(video, nullptr);
    // The device already exists, so adding the control opens its video at once and starts it.
    EXPECT_EQ(Log().opened, std::vector<std::u16string>{u"root\\data\\animations\\intro.webm"});
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_EQ(Log().runs, 1);
    EXPECT_EQ(video->GetDuration(), 2.0f);

    // 2.0 - 1.995 = 0.005, which is less than 0.01, so a render while looping sets the position
    // back to 0.
    Log().position = 1.995;
    video->Render(device_, 0.0f);
    EXPECT_EQ(Log().position, 0.0) << "a looping video restarts within 0.01 s of its end";
    video->SetLoop(false);
    Log().position = 1.995;
    video->Render(device_, 0.0f);
    EXPECT_EQ(Log().position, 1.995) << "without looping it stays at its end";

    // Losing the device drops the player, so the duration reads 0. A reset opens the video again
    // and runs it a second time.
    video->OnLostDevice();
    EXPECT_EQ(video->GetDuration(), 0.0f) << "the player goes with the device";
    EXPECT_EQ(video->OnResetDevice(device_, nullptr), S_OK);
    EXPECT_EQ(Log().opened.size(), 2u) << "and comes back with the reset, from the start";
    EXPECT_EQ(Log().runs, 2);
}

TEST_F(PictureControlsTest, VideoWaitsForADeviceAndUnsafeNamesOpenNothing) {
    // With no device yet, the control keeps its name but opens nothing.
    auto* early = static_cast<ZDxAnimationCtrl*>(
        dialog_.AddByType(u"ZDX_ANIMATIONCTRL", u"EarlyID", nullptr, 0, 0, 64, 48, u"early.webm"));
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(Log().opened.empty()) << "no device yet";
    EXPECT_TRUE(early->HasAnimation());
    // A name that climbs out with "..", an absolute path, and an empty name each still add a
    // control. After the device is created and reset, only early.webm has been opened.
    for (const char16_t* name : {u"../../secret.webm", u"/etc/passwd", u""})
        ASSERT_NE(dialog_.AddByType(u"ZDX_ANIMATIONCTRL", name, nullptr, 0, 0, 8, 8, name), nullptr);
    (void)dialog_.OnCreateDevice(device_, nullptr);
    (void)dialog_.OnResetDevice(device_, nullptr);
    EXPECT_EQ(Log().opened, std::vector<std::u16string>{u"root\\data\\animations\\early.webm"});
}

TEST_F(PictureControlsTest, PictureSurfaceFollowsTheControlsSize) {
    // The fill callback captures nothing, so it counts into a static.
    static int fills = 0;
    fills = 0;
    (void)dialog_.OnCreateDevice(device_, nullptr);
    auto* picture = static_cast<ZDxOwnerDrawCtrl*>(
        dialog_.AddByType(u"ZDX_OWNERDRAWCTRL", u"MapID", nullptr, 0, 0, 64, 64, u"missing.dds"));
    ASSERT_NE(picture, nullptr);
    // The first render makes a surface of the control's size, 64 x 64.
    picture->Render(device_, 0.0f);
    ASSERT_NE(*picture->GetSurface(), nullptr);
    int width = 0, height = 0, pitch = 0;
    const auto* pixels = static_cast<const D3DCOLOR*>(picture->LockSurface(width, height, pitch));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ((std::array{width, height}), (std::array{64, 64}));
    EXPECT_EQ(pixels[0], 0x80FFFFFFu) << "a missing picture shows half-transparent white";
    // Locking a surface that is already locked gives nullptr.
    EXPECT_EQ(picture->LockSurface(width, height, pitch), nullptr) << "locked already";
    picture->UnlockSurface();

    // The callback runs only when a surface is made, so a render at the same size does not call
    // it.
    picture->SetCallback([](ZDxOwnerDrawCtrl*, void*) { ++fills; }, nullptr);
    picture->Render(device_, 0.0f);
    EXPECT_EQ(fills, 0) << "same size, same surface";
    // A new size makes a new surface of 128 x 32 and fills it once.
    picture->SetSize(128, 32);
    picture->Render(device_, 0.0f);
    EXPECT_EQ(fills, 1);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ((*picture->GetSurface())->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ((std::array{desc.Width, desc.Height}), (std::array{128u, 32u}));
    // A lost device releases the surface, and the next render makes it again and fills it again.
    picture->OnLostDevice();
    EXPECT_EQ(*picture->GetSurface(), nullptr);
    picture->Render(device_, 0.0f);
    EXPECT_EQ(fills, 2) << "remade after a lost device";
}

// A skin texture that is there but damaged, or not there at all, is named in one log line with the reason,
// whether the device was there before the texture was asked for or came after it.
TEST_F(PictureControlsTest, TexturesThatCannotBeMadeAreNamedInTheLog) {
    ScratchFolder folder;
    // A file that begins with the DDS signature but is not a whole texture.
    folder.Write("skins/damaged.dds", std::string("DDS ") + std::string(20, '\x7f'));
    ZGlobal engine;
    engine.ErrorLog = new ZLog(Win::Utf8ToUtf16(folder.Path("errors.log")).c_str(), u"test");
    Global = &engine;
    // GlimraInit changes the media path, and the screen scale is saved with it. Both are put back
    // before the checks.
    const std::u16string oldMediaPath = GlimraGetMediaPath();
    float scaleX = 1.0f, scaleY = 1.0f;
    ZDxDialog::GetScreenScale(scaleX, scaleY);
    GlimraInit(Win::Utf8ToUtf16(folder.Path("skins/")).c_str(), 1024, 768);
    // early asks for its textures before it has a device, so they are made in OnCreateDevice. late
    // has its device first, so its texture is made in AddTexture.
    CWidgetResourceManager early;
    (void)early.AddTexture(u"gone.dds");
    (void)early.AddTexture(u"damaged.dds");
    // The log's size before each phase lets each phase's lines be sliced out on their own.
    const size_t before = folder.Read("errors.log").size();
    EXPECT_EQ(early.OnCreateDevice(device_), S_OK);
    const std::string atCreate = folder.Read("errors.log").substr(before);
    CWidgetResourceManager late;
    EXPECT_EQ(late.OnCreateDevice(device_), S_OK);
    (void)late.AddTexture(u"damaged.dds");
    const std::string atAdd = folder.Read("errors.log").substr(before + atCreate.size());
    early.OnLostDevice();
    early.OnDestroyDevice();
    late.OnLostDevice();
    late.OnDestroyDevice();
    GlimraInit(oldMediaPath.c_str(), 1024, 768);
    ZDxDialog::SetScreenScale(scaleX, scaleY);
    Global = nullptr;
    delete engine.ErrorLog;
    engine.ErrorLog = nullptr;

    const std::string damagedLine = folder.Path("skins/damaged.dds") + "\" not made: the file is damaged";
    // Exactly one line for each texture that could not be made: two at creation, and one when the
    // texture is added.
    EXPECT_EQ(std::count(atCreate.begin(), atCreate.end(), '\n'), 2) << atCreate;
    EXPECT_NE(atCreate.find(damagedLine), std::string::npos) << atCreate;
    EXPECT_NE(atCreate.find("gone.dds\" not made: no such file"), std::string::npos) << atCreate;
    EXPECT_EQ(std::count(atAdd.begin(), atAdd.end(), '\n'), 1) << atAdd;
    EXPECT_NE(atAdd.find(damagedLine), std::string::npos) << atAdd;
}

} // namespace
