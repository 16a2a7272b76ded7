// The interface sounds: every button of a shown dialog but the in-game panel's stops and plays "click_over" when the
// pointer enters it and "click" when it is clicked.
#include "Game/Menus/Dialogs/ZMenuDialogs.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Widgets/WidgetElement.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/api/ZSoundExports.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZTCLSID.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the menus ask of the driver.
class RecordingSoundDriver : public ZSoundDriver {
public:
    // Each entry is "play" or "stop" with the sound passed, in call order, so a test can check
    // sequence as well as content.
    std::vector<std::pair<std::string, ZSound*>> Calls;

    void Init(uint32_t) override {}
    void SetMasterVolume(uint32_t) override {}
    uint32_t GetMasterVolume() override { return 0; }
    void Set3DSFXVolume(uint32_t) override {}
    uint32_t Get3DSFXVolume() override { return 0; }
    void Set2DSFXVolume(uint32_t) override {}
    uint32_t Get2DSFXVolume() override { return 0; }
    void SetMusicVolume(uint32_t) override {}
    uint32_t GetMusicVolume() override { return 0; }
    bool IsDopplerEnabled() override { return false; }
    void DopplerEnable(bool) override {}
    ZSample* CreateSample(const char16_t*, ZFMS_TYPE) override { return nullptr; }
    void DeleteSample(void*, ZFMS_TYPE) override {}
    int32_t ReloadMusic(const char16_t*) override { return 0; }
    // This and StopPlayingSound are the only calls recorded; every other override is an inert
    // stub.
    int32_t PlaySoundW(ZSound* sound, bool) override {
        Calls.emplace_back("play", sound);
        return 0;
    }
    void StopPlayingSound(ZSound* sound) override { Calls.emplace_back("stop", sound); }
    void StopPlayingAll() override {}
    void PauseAll() override {}
    void ContinueAll() override {}
    void Update() override {}
    void SetListenerAbsolutePosition(const ZVector3&, float) override {}
    ZVector3 GetListenerAbsolutePosition() override { return {}; }
    void SetObjectPosition(ZSound*, float) override {}
    void SetObjectFrequency(ZSound*) override {}
    void SetObjectVolume(ZSound*) override {}
    void SetSampleRange(ZSound*) override {}
    bool IsObjectPlaying(ZSound*) override { return false; }
    void UpdateVolumes() override {}
    ZSOUNDCHANNELINFO* GetFirstFreeChannel(float, ZFMS_TYPE) override { return nullptr; }
};

class MenuSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Glimra::GetSingleton().RemoveAllDialogs();
        Menus.SetRootDir(u"/nonexistent-menus-root/");
        // This is the global driver the menus play through. TearDown clears it before removing
        // dialogs.
        SoundDriver = &Driver;
    }
    void TearDown() override {
        SoundDriver = nullptr;
        Glimra::GetSingleton().RemoveAllDialogs();
    }
    // This names the dialog, gives it one 100 × 40 button, registers it and loads it shown,
    // returning the button so the test can fire events at it directly.
    ZDxControl* ShowWithButton(ZGUIDialog& dialog, const char16_t* name) {
        dialog.SetName(name);
        ZDxControl* button = dialog.AddButton(u"OkID", nullptr, 0, 0, 100, 40, u"OK");
        Menus.RegisterTemplate(&dialog);
        Menus.LoadGUI(name, true);
        return button;
    }

    RecordingSoundDriver Driver;
    // These are compared by pointer only. The test releases its own references right after handing
    // them to SetSounds.
    ZSound* Hover = new ZSound;
    ZSound* Clicked = new ZSound;
    ZGUIDialog Menu, Panel;
    ZMenuManager Menus;
};

TEST_F(MenuSoundsTest, ButtonsPlayTheHoverAndClickSoundsExceptOnTheInGamePanel) {
    Menus.GetDialogs().GetSounds().SetSounds(Hover, Clicked);
    Hover->Release();
    Clicked->Release();
    ZDxControl* button = ShowWithButton(Menu, u"main_menu");
    // Entering plays the hover sound and a click plays the click sound, each stopped just before
    // it plays, giving the four calls below.
    button->DispatchEvent(ZDX_EVENT_MOUSE_ENTER, 0);
    button->DispatchEvent(WIDGET_EVENT_BUTTON_CLICKED, 0);
    const std::vector<std::pair<std::string, ZSound*>> expected{
        {"stop", Hover}, {"play", Hover}, {"stop", Clicked}, {"play", Clicked}};
    EXPECT_EQ(Driver.Calls, expected);

    Driver.Calls.clear();
    // "ingame8" is the in-game panel; its button's click must reach the driver with nothing.
    ZDxControl* panelButton = ShowWithButton(Panel, u"ingame8");
    panelButton->DispatchEvent(WIDGET_EVENT_BUTTON_CLICKED, 0);
    EXPECT_TRUE(Driver.Calls.empty());

    // Without a sound manager a reload leaves no sounds: the buttons stay silent.
    Menus.GetDialogs().GetSounds().ReloadResources();
    // This clears the log so only the click after the reload is checked.
    Driver.Calls.clear();
    button->DispatchEvent(WIDGET_EVENT_BUTTON_CLICKED, 0);
    EXPECT_TRUE(Driver.Calls.empty());
}

// The sound driver and the sound manager over the game's built sounds, as the object scripts reach them.
class GameSoundsTest : public ::testing::Test {
protected:
    // The file system must point samples at the built data and be given to ZScript before the host
    // is made. The class farm is initialised before the sound manager registers with it.
    void SetUp() override {
        Files.RemovePaths();
        const std::u16string sounds = std::filesystem::path(MENUS_BIN_DIR).u16string() + u"/Data/Sounds/";
        Files.AddPath(sounds.c_str(), ZFSP_SAMPLES);
        ZScript::FileSystem = &Files;
        Host = std::make_unique<ZScript>(true);
        ASSERT_EQ(ZelkorSoundInit(0), 0);
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZSoundManager::GetInstancePtr()));
    }
    // This tears down in roughly reverse order: farm, manager and driver, then the script host and
    // its file system.
    void TearDown() override {
        ZClassFarm::DeleteInstance();
        ZSoundManager::DeleteInstance();
        ZelkorSoundDestroy();
        Host.reset();
        ZScript::FileSystem = nullptr;
    }

    ZFileSystem Files;
    std::unique_ptr<ZScript> Host;
};

// The sounds of the game's data, loaded through the sound manager's object scripts and played by the driver.
TEST_F(GameSoundsTest, TheGamesDataHoldsBothSoundsAndAClickPlaysOne) {
    Glimra::GetSingleton().RemoveAllDialogs();
    {
        ZMenuManager menus;
        menus.SetRootDir(u"/nonexistent-menus-root/");
        ZGUIDialog dialog;
        dialog.SetName(u"main_menu");
        ZDxControl* button = dialog.AddButton(u"OkID", nullptr, 0, 0, 100, 40, u"OK");
        menus.RegisterTemplate(&dialog);
        menus.LoadGUI(u"main_menu", true);

        // Loading the menu is what fetches both sounds through the manager, so Find succeeds only
        // after LoadGUI.
        for (const char16_t* name : {u"click", u"click_over"}) {
            auto* sound = static_cast<ZSound*>(ZSoundManager::GetInstance().Find(name));
            ASSERT_NE(sound, nullptr) << "the menus fetched it";
            EXPECT_NE(sound->GetSample(), nullptr) << "its sample was read";
            EXPECT_EQ(sound->GetKind(), ZFMS_2DSFX);
        }
        button->DispatchEvent(WIDGET_EVENT_BUTTON_CLICKED, 0);
        // SoundDriver here is the real driver that ZelkorSoundInit set up, not the recorder.
        EXPECT_TRUE(SoundDriver->IsObjectPlaying(static_cast<ZSound*>(ZSoundManager::GetInstance().Find(u"click"))));
        // This removes the dialogs while the dialog object still lives at the end of the scope.
        Glimra::GetSingleton().RemoveAllDialogs();
    }
}

// The game's music and jingles as the data writes them: streams, the music looping and the jingles played once.
TEST_F(GameSoundsTest, TheGamesMusicLoopsAndItsJinglesPlayOnce) {
    // Each entry pairs a sound's name with whether it should loop.
    const std::pair<const char16_t*, bool> cases[] = {
        {u"main_menu_music", true}, {u"level_music", true}, {u"Victory", false}, {u"Defeat", false}};
    for (const auto& [name, loops] : cases) {
        // The farm hands back a reference, released at the loop's end.
        auto* sound = static_cast<ZSound*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_SOUND, name));
        ASSERT_NE(sound, nullptr) << Win::Utf16ToUtf8(name);
        EXPECT_EQ(sound->GetKind(), ZFMS_MUSIC) << Win::Utf16ToUtf8(name);
        // Any nonzero loop count counts as looping; jingles must have zero.
        EXPECT_EQ(sound->GetLoopCount() != 0, loops) << Win::Utf16ToUtf8(name);
        sound->Release();
    }
}

} // namespace
