// The options pages: the profile's values shown, volumes that reach the sound driver only on Apply, Cancel that
// drops the changes, and the in-game pages that keep the last visit's values and lock the difficulty.
#include "tests/Game/Menus/menu_dialog_fixture.h"

#include "Components/Glimra/Widgets/WidgetControl.h"
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/api/ZSoundExports.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/sound/ZSoundDriver.h"

#include "Platform/Win/WideString.h"

namespace {

// Fixture for the option dialogs: it starts the sound system after the menu fixture and stops it
// before the fixture's own teardown, since the tests read volumes from SoundDriver.
class OptionsDialogTest : public MenuDialogTest {
protected:
    void SetUp() override {
        MenuDialogTest::SetUp();
        ASSERT_EQ(ZelkorSoundInit(0), 0);
    }
    void TearDown() override {
        ZelkorSoundDestroy();
        MenuDialogTest::TearDown();
    }
    // Casts the control's widget to a slider; a control of any other kind fails the test here.
    CWidgetSlider& Slider(const char16_t* id) {
        auto* slider = dynamic_cast<CWidgetSlider*>(Control(id).GetWidgetControl());
        EXPECT_NE(slider, nullptr);
        return *slider;
    }
    // Each choice has its own check-mark control, and the choice counts as made when that mark is
    // visible.
    bool MarkShown(const char16_t* id) { return Control(id).IsVisible(); }
    int32_t Player() const { return Profiles().GetDefaultPlayer(); }
};

// Clicking Hard moves the mark from Normal, so the choice is a single one; T2ID picks the time
// scale stored as index 2.
TEST_F(OptionsDialogTest, AppliedVolumesGoToTheProfileAndTheSoundDriver) {
    Profiles().SetPlayerVolumeMusic(Player(), 40);
    Menus.LoadGUI(u"main_menu", true);
    Menus.GetDialogs().OpenOptions(false);
    ASSERT_EQ(TopName(), u"Options_game");
    EXPECT_TRUE(MarkShown(u"NormalCHBox"));
    EXPECT_FALSE(MarkShown(u"HardCHBox"));
    Click(u"HardID");
    EXPECT_TRUE(MarkShown(u"HardCHBox"));
    EXPECT_FALSE(MarkShown(u"NormalCHBox"));
    Click(u"T2ID");
    EXPECT_TRUE(MarkShown(u"T2CHBox"));

    Click(u"SoundOptionsID");
    ASSERT_EQ(TopName(), u"Options_sound");
    // Starts at -1 so that a range that is never written shows as a failure.
    int low = -1, high = -1;
    Slider(u"MasterID").GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 255);
    EXPECT_EQ(Slider(u"MusicID").GetValue(), 40) << "the profile's volume";
    EXPECT_EQ(std::u16string(Control(u"VoiceCHBoxID").GetText()), u"On");
    Click(u"VoiceCHBoxID");
    EXPECT_EQ(std::u16string(Control(u"VoiceCHBoxID").GetText()), u"Off");

    Slider(u"MasterID").SetValue(200);
    Slider(u"MusicID").SetValue(100);
    Slider(u"FXID").SetValue(50);
    Slider(u"OversID").SetValue(25);
    // 255 is the driver's master volume before any Apply, the top of the slider's 0 to 255 range.
    EXPECT_EQ(SoundDriver->GetMasterVolume(), 255u) << "nothing reaches the driver before Apply";
    Click(u"applyID");
    EXPECT_EQ(TopName(), u"main_menu");
    EXPECT_EQ(SoundDriver->GetMasterVolume(), 200u);
    EXPECT_EQ(SoundDriver->GetMusicVolume(), 100u);
    EXPECT_EQ(SoundDriver->Get3DSFXVolume(), 50u);
    EXPECT_EQ(SoundDriver->Get2DSFXVolume(), 25u);
    // The time scale chosen with T2ID on the game page, applied together with the volumes.
    EXPECT_EQ(Menus.GetTimeScaleIdx(), 2);

    // What Apply stored survives a reload of the profiles from the registry.
    Profiles().Load();
    EXPECT_EQ(Profiles().GetPlayerVolumeMaster(Player()), 200);
    EXPECT_EQ(Profiles().GetPlayerVolumeSFX2D(Player()), 25);
    // Hard is stored as difficulty 2; the voice switch clicked Off above is stored as false, while
    // the confirm switch, never clicked, stays true.
    EXPECT_EQ(Profiles().GetPlayerDifficulty(Player()), 2);
    EXPECT_FALSE(Profiles().GetPlayerVoiceEnable(Player()));
    EXPECT_TRUE(Profiles().GetPlayerVoiceConfirmEnable(Player()));
}

// The switch goes through the engine's export, so the engine's flag that shows the last voice command follows it.
TEST_F(OptionsDialogTest, TheVoiceSwitchReachesTheEnginesVoiceFlag) {
    Zelkor& engine = Zelkor::GetInstance();
    engine.DisplayVoice(true);
    // Each pass flips the switch once: from the engine's true to false, then back to true, so the
    // three flags are checked in both states.
    for (const bool voice : {false, true}) {
        Menus.GetDialogs().OpenOptions(false);
        // The dialog reopens on the page last shown, so only the first pass has to switch to the
        // sound page.
        if (TopName() != u"Options_sound")
            Click(u"SoundOptionsID");
        ASSERT_EQ(TopName(), u"Options_sound");
        Click(u"VoiceCHBoxID");
        Click(u"applyID");
        EXPECT_EQ(engine.GetDisplayVoice(), voice);
        EXPECT_EQ(ZelkorGameIsVoiceEnabled(), voice);
        EXPECT_EQ(Profiles().GetPlayerVoiceEnable(Player()), voice);
    }
    // Puts the engine's flag back to true for the tests that follow.
    engine.DisplayVoice(true);
}

// Without a microphone no voice command is heard: the sound page says voice commands are off and its two voice
// switches take no clicks, while the profile keeps its choice for a start with a microphone.
TEST_F(OptionsDialogTest, WithoutAMicrophoneVoiceCommandsReadOffAndTheirSwitchesAreLocked) {
    Profiles().SetPlayerVoiceEnable(Player(), true);
    Menus.GetDialogs().SetVoiceAvailable(false);
    Menus.GetDialogs().OpenOptions(false);
    if (TopName() != u"Options_sound")
        Click(u"SoundOptionsID");
    ASSERT_EQ(TopName(), u"Options_sound");
    // The profile says true, yet the switch reads Off because no voice capture is available.
    EXPECT_EQ(std::u16string(Control(u"VoiceCHBoxID").GetText()), u"Off");
    for (const char16_t* id : {u"VoiceCHBoxID", u"ConfirmCHBoxID"})
        EXPECT_FALSE(Control(id).GetWidgetControl()->GetEnabled()) << Win::Utf16ToUtf8(id);
    Click(u"applyID");
    // Apply with locked switches writes nothing over the profile's voice choice.
    EXPECT_TRUE(Profiles().GetPlayerVoiceEnable(Player()));
}

TEST_F(OptionsDialogTest, CancelDropsTheChangesAndThePagesOpenWhereTheyWereLeft) {
    Menus.GetDialogs().OpenOptions(false);
    Click(u"SoundOptionsID");
    Slider(u"MasterID").SetValue(10);
    Click(u"GameOptionsID");
    Click(u"EasyID");
    Click(u"cancelID");
    // Cancel closes the whole options dialog, leaving no menu on top.
    EXPECT_EQ(Menus.GetTopMenu(), nullptr);
    EXPECT_EQ(SoundDriver->GetMasterVolume(), 255u);
    // Difficulty 1 is Normal, the value before Easy was clicked.
    EXPECT_EQ(Profiles().GetPlayerDifficulty(Player()), 1);

    Menus.GetDialogs().OpenOptions(false);
    EXPECT_TRUE(MarkShown(u"NormalCHBox")) << "the profile's difficulty again";
    Click(u"SoundOptionsID");
    EXPECT_EQ(Slider(u"MasterID").GetValue(), 255);
    Click(u"cancelID");
    Menus.GetDialogs().OpenOptions(false);
    EXPECT_EQ(TopName(), u"Options_sound") << "the page last shown";
}

// OpenOptions(true) opens the in-game pages, whose names end in C.
TEST_F(OptionsDialogTest, InGamePagesKeepTheLastVisitsValuesAndLockTheDifficulty) {
    Profiles().SetPlayerVolumeMusic(Player(), 70);
    Menus.GetDialogs().OpenOptions(true);
    Click(u"SoundOptionsID");
    EXPECT_EQ(Slider(u"MusicID").GetValue(), 70) << "a first visit from the escape menu shows the profile's values";
    Click(u"cancelID");

    Menus.GetDialogs().OpenOptions(false);
    Click(u"GameOptionsID");
    Click(u"HardID");
    // Closing without Apply or Cancel leaves Hard as the working value that the next in-game visit
    // shows.
    Menus.CloseDlg();
    // Setting the profile to Easy shows that the in-game page reads the working values, not the
    // profile.
    Profiles().SetPlayerDifficulty(Player(), 0);

    Menus.GetDialogs().OpenOptions(true);
    ASSERT_EQ(TopName(), u"Options_gameC");
    EXPECT_TRUE(MarkShown(u"HardCHBox")) << "the working values of the last visit, not the profile's";
    // In game the difficulty choices take no clicks.
    EXPECT_FALSE(Control(u"EasyID").GetWidgetControl()->GetEnabled());
    Click(u"SoundOptionsID");
    EXPECT_EQ(TopName(), u"Options_soundC");
    Click(u"GameOptionsID");
    EXPECT_EQ(TopName(), u"Options_gameC");
    Click(u"cancelID");

    // After Cancel, the main menu's visit reads the profile again, now 0, so Easy is marked and
    // unlocked.
    Menus.GetDialogs().OpenOptions(false);
    EXPECT_TRUE(Control(u"EasyID").GetWidgetControl()->GetEnabled());
    EXPECT_TRUE(MarkShown(u"EasyCHBox")) << "from the main menu after Cancel: the profile's values";
}

} // namespace
