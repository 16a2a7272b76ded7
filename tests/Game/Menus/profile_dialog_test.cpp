// The profile dialog: new profiles of a checked name, a second one of an existing name after asking, choosing the
// current player with its volumes on the sound driver, and deleting after asking.
#include "Game/Menus/Dialogs/ListSelection.h"
#include "tests/Game/Menus/menu_dialog_fixture.h"

#include "Zelkor/api/ZSoundExports.h"
#include "Zelkor/core/sound/ZSoundDriver.h"

#include <vector>

namespace {

class ProfileDialogTest : public MenuDialogTest {
protected:
    // Reads the store by index from 0 up to the player count, so the vector keeps the store's
    // order, and the tests compare whole vectors, which makes the position of each new profile
    // part of what they check.
    std::vector<std::u16string> ProfileNames() {
        std::vector<std::u16string> names;
        for (int32_t i = 0; i < Profiles().GetPlayersCount(); ++i)
            names.emplace_back(Profiles().GetPlayerName(i));
        return names;
    }
    // The ASSERT_EQ in this void helper ends only the helper on failure, not the calling test, so
    // a test goes on after a failed Open.
    void Open() {
        Menus.LoadGUI(u"main_menu", true);
        Menus.GetDialogs().OpenProfiles();
        ASSERT_EQ(TopName(), u"Profile");
    }
};

TEST_F(ProfileDialogTest, NewProfilesTakeACheckedNameAndAnExistingNameIsAskedFor) {
    Open();
    // The store starts with a single profile, Default, and the list shows it selected.
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(std::u16string(List().GetSelectedText()), u"Default");

    Type(u"Anna");
    Click(u"NewID");
    EXPECT_EQ(ProfileNames(), (std::vector<std::u16string>{u"Default", u"Anna"}));
    // Index 1 is Anna's place, because the new profile is appended after Default.
    EXPECT_EQ(Profiles().GetDefaultPlayer(), 1) << "a new profile is the current one";
    EXPECT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(std::u16string(List().GetSelectedText()), u"Anna") << "the list shows the new profile chosen";

    struct Refused {
        std::u16string name;
    };
    // Four names are refused: empty, spaces only, one holding a tab, and 300 characters long. Each
    // one opens the one-button notice on the "general" dialog, and the profile count stays at two.
    for (const Refused& refused :
         {Refused{u""}, Refused{u"   "}, Refused{u"tab\there"}, Refused{std::u16string(300, u'x')}}) {
        Type(refused.name.c_str());
        Click(u"NewID");
        EXPECT_EQ(TopName(), u"general");
        EXPECT_EQ(Menus.GetDialogs().GetQuestion().GetKind(), ZQK_PROFILE_NAME_ILLEGAL);
        EXPECT_FALSE(Control(u"ctrl2ID").IsVisible()) << "a notice has one button";
        // Closes the notice, so the next pass types into the profile dialog again.
        Click(u"ctrl1ID");
        EXPECT_EQ(ProfileNames().size(), 2u);
    }

    Type(u"Anna");
    Click(u"NewID");
    // Typing Anna a second time raises a question instead of adding a profile. ctrl2ID declines it
    // and nothing is added.
    EXPECT_EQ(Menus.GetDialogs().GetQuestion().GetKind(), ZQK_PROFILE_EXISTS);
    Click(u"ctrl2ID");
    EXPECT_EQ(ProfileNames().size(), 2u);
    // Type is not called again, so the edit still holds Anna. This time ctrl1ID accepts, and a
    // second profile named Anna is appended.
    Click(u"NewID");
    Click(u"ctrl1ID");
    EXPECT_EQ(ProfileNames(), (std::vector<std::u16string>{u"Default", u"Anna", u"Anna"}));
    // No question is answered here, yet the lower-case name is appended, so the comparison with
    // the existing names is case-sensitive.
    Type(u"anna");
    Click(u"NewID");
    EXPECT_EQ(ProfileNames().back(), u"anna") << "names differ by case";

    // Reloading the store from its saved form still gives four names: Default, Anna, Anna and
    // anna.
    Profiles().Load();
    EXPECT_EQ(ProfileNames().size(), 4u) << "every new profile is saved";
}

TEST_F(ProfileDialogTest, AFullListOfProfilesTakesNoMoreAndSaysSo) {
    Open();
    // P0 to P6 are built as "P" plus the digit u'0' + i. With Default they make eight profiles,
    // the most the store is expected to hold.
    for (int i = 0; i < 7; ++i) {
        Type((u"P" + std::u16string(1, char16_t(u'0' + i))).c_str());
        Click(u"NewID");
    }
    ASSERT_EQ(Profiles().GetPlayersCount(), 8);
    Type(u"Ninth");
    Click(u"NewID");
    // The ninth name adds nothing, and a Message dialog is shown instead.
    EXPECT_EQ(Profiles().GetPlayersCount(), 8);
    EXPECT_NE(Menus.IsVisible(u"Message"), nullptr);
}

TEST_F(ProfileDialogTest, ChoosingAProfileMakesItCurrentWithItsVolumesAndACappedDifficulty) {
    // The sound driver is set up first, because choosing a profile pushes its volumes to the
    // driver. It is torn down at the end of the test.
    ASSERT_EQ(ZelkorSoundInit(0), 0);
    const int32_t chosen = Profiles().AddPlayer();
    Profiles().SetPlayerName(chosen, u"Brno");
    // The stored difficulty is 7, and the check after loading expects 3.
    Profiles().SetPlayerDifficulty(chosen, 7);
    Profiles().SetPlayerVolumes(chosen, 30, 40, 50, 60, true);
    // Default stays the current player, so the profile to choose is list item 1.
    Profiles().SetDefaultPlayer(0);
    Open();
    List().SelectItem(1);
    // Runs the dialog's list-change handling for the new selection, which copies the selected name
    // into EditID.
    ListBoxItemChanged(0);
    EXPECT_EQ(std::u16string(Control(u"EditID").GetText()), u"Brno") << "the selection is copied into the name";
    Click(u"LoadID");
    EXPECT_EQ(TopName(), u"main_menu");
    EXPECT_EQ(Profiles().GetDefaultPlayer(), chosen);
    EXPECT_EQ(Profiles().GetPlayerDifficulty(chosen), 3);
    // The four volumes come back from the driver in the order they were set: master 30, music 40,
    // 2D effects 50, 3D effects 60.
    EXPECT_EQ(SoundDriver->GetMasterVolume(), 30u);
    EXPECT_EQ(SoundDriver->GetMusicVolume(), 40u);
    EXPECT_EQ(SoundDriver->Get2DSFXVolume(), 50u);
    EXPECT_EQ(SoundDriver->Get3DSFXVolume(), 60u);
    EXPECT_EQ(std::u16string(Control(u"CurrentProfileID").GetText()), u"Current Profile: Brno");
    ZelkorSoundDestroy();
}

// Cleo is added before the dialog opens, so the list shows Default at 0 and Cleo at 1.
TEST_F(ProfileDialogTest, DeletingAsksFirstAndRemovesTheSelectedProfile) {
    const int32_t added = Profiles().AddPlayer();
    Profiles().SetPlayerName(added, u"Cleo");
    Open();
    List().SelectItem(1);
    Click(u"DeleteID");
    EXPECT_EQ(Menus.GetDialogs().GetQuestion().GetKind(), ZQK_DELETE_PROFILE);
    // Declining the question deletes nothing; both profiles remain.
    Click(u"ctrl2ID");
    EXPECT_EQ(ProfileNames().size(), 2u);
    List().SelectItem(1);
    Click(u"DeleteID");
    Click(u"ctrl1ID");
    EXPECT_EQ(ProfileNames(), std::vector<std::u16string>{u"Default"});
    EXPECT_EQ(List().GetItemCount(), 1);
    // Deleting while only Default is left still asks, but even the yes answer leaves the profile
    // in place.
    Click(u"DeleteID");
    Click(u"ctrl1ID");
    EXPECT_EQ(ProfileNames(), std::vector<std::u16string>{u"Default"}) << "the last profile stays";
}

// A message shown over the main menu (the store's notice at start) stays above the profile dialog and readable, its
// OK closes only the message, and the profile dialog's buttons act on the profile dialog while the message lies over
// it (the full list's notice among them): New takes the name typed there and Back closes the profile dialog.
TEST_F(ProfileDialogTest, AMessageStaysAboveTheProfileDialogAndEachDialogsButtonsActOnItsOwn) {
    Menus.LoadGUI(u"main_menu", true);
    // The message is shown before the profile dialog opens, yet it stays the top dialog.
    Menus.ShowMessage(u" The player profiles' store keeps no file locks.");
    Menus.GetDialogs().OpenProfiles();
    ZGUIDialog* message = Menus.IsVisible(u"Message");
    ZGUIDialog* profile = Menus.IsVisible(u"Profile");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(TopName(), u"Message") << "the message stays above a dialog opened after it";
    EXPECT_TRUE(message->IsEnabled());
    EXPECT_TRUE(profile->IsEnabled());
    // Both open dialogs take input, while the main menu under them is disabled.
    EXPECT_FALSE(Menus.IsVisible(u"main_menu")->IsEnabled());

    // Sets the text on the profile dialog's own EditID, so the name lands there while the message
    // is on top.
    const auto typeInProfile = [profile](const char16_t* name) { profile->GetControlByID(u"EditID")->SetText(name); };
    for (int i = 0; i < 7; ++i) {
        typeInProfile((u"P" + std::u16string(1, char16_t(u'0' + i))).c_str());
        Click(u"Profile", u"NewID");
    }
    EXPECT_EQ(ProfileNames().back(), u"P6") << "New reads the profile dialog, not the message over it";
    typeInProfile(u"Ninth");
    Click(u"Profile", u"NewID");
    EXPECT_EQ(Profiles().GetPlayersCount(), 8);
    // The full-list notice reuses the message dialog that is already open, since its text is read
    // through the same pointer.
    EXPECT_NE(std::u16string(message->GetControlByID(u"MessageID")->GetText()).find(u"eight profiles"),
              std::u16string::npos);

    Click(u"Profile", u"DeleteID");
    EXPECT_EQ(TopName(), u"Message");
    ASSERT_NE(Menus.IsVisible(u"general"), nullptr);
    // The delete question opens below the message, not above it.
    EXPECT_EQ(Menus.GetTopMenuUnderMessage(), Menus.IsVisible(u"general"));
    Click(u"general", u"ctrl2ID");
    EXPECT_EQ(Menus.IsVisible(u"general"), nullptr);
    EXPECT_EQ(Menus.IsVisible(u"Message"), message) << "the answer closes the question, not the message";
    EXPECT_TRUE(profile->IsEnabled());

    Click(u"Profile", u"cancelID");
    EXPECT_EQ(Menus.IsVisible(u"Profile"), nullptr) << "Back closes the profile dialog under the message";
    EXPECT_EQ(Menus.IsVisible(u"Message"), message);
    ZGUIDialog* mainMenu = Menus.IsVisible(u"main_menu");
    ASSERT_NE(mainMenu, nullptr);
    EXPECT_TRUE(mainMenu->IsEnabled());
    // The label names P6 because the newest profile is the current one.
    EXPECT_EQ(std::u16string(mainMenu->GetControlByID(u"CurrentProfileID")->GetText()), u"Current Profile: P6");

    Click(u"Message", u"CancelID");
    EXPECT_EQ(Menus.IsVisible(u"Message"), nullptr);
    // Closing the message by hand sets its timer to -1.
    EXPECT_EQ(Menus.GetMessageTimer(), -1.0f);
    EXPECT_EQ(TopName(), u"main_menu");
    EXPECT_TRUE(mainMenu->IsEnabled());

    // Its OK closes the message, not the dialog under it.
    Menus.ShowMessage(u" Again.");
    Menus.GetDialogs().OpenProfiles();
    Click(u"Message", u"CancelID");
    EXPECT_EQ(Menus.IsVisible(u"Message"), nullptr);
    EXPECT_EQ(TopName(), u"Profile");
}

} // namespace
