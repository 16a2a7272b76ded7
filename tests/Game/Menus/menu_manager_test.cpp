/*
 * Tests ZMenuManager: it finds and caches dialogs by name regardless of case, and keeps a stack of
 * shown dialogs in which only the top one takes input. It handles one click per frame, starting
 * from the top, and shows a message dialog on a timer. The fixture owns the template dialogs it
 * registers and records clicks through handlers. It clears the GUI library's dialog list before
 * and after each test, so counts start from zero.
 */
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MenuManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Glimra::GetSingleton().RemoveAllDialogs();
        // No menus exist under this root, so a name without a registered template still yields a
        // dialog bearing that name.
        Menus.SetRootDir(u"/nonexistent-menus-root/");
    }
    void TearDown() override { Glimra::GetSingleton().RemoveAllDialogs(); }

    ZGUIDialog& Make(const char16_t* name) {
        // The unique_ptr keeps each dialog's address fixed while the vector grows, so the pointer
        // given to RegisterTemplate stays valid.
        auto& dialog = Dialogs.emplace_back(std::make_unique<ZGUIDialog>());
        dialog->SetName(name);
        Menus.RegisterTemplate(dialog.get());
        return *dialog;
    }
    // What the GUI library does when a button of the dialog is clicked.
    static void Click(ZGUIDialog& dialog, const char16_t* id) {
        std::u16string(id).copy(dialog.m_EventID, kZGUIEventIDUnits - 1);
        dialog.m_EventID[std::u16string(id).size()] = 0;
        dialog.m_EventFlag = 1;
    }
    void Record(const char16_t* name) {
        // Each click becomes "name:id", so the order of handling can be compared across dialogs.
        Menus.SetHandler(name, [this](ZGUIDialog& dialog, const char16_t* id) {
            Clicks.push_back(std::u16string(dialog.GetName()) + u":" + id);
            return 0;
        });
    }

    std::vector<std::unique_ptr<ZGUIDialog>> Dialogs;
    // Declared after Dialogs, so the manager is destroyed before the templates it points to.
    ZMenuManager Menus;
    std::vector<std::u16string> Clicks;
};

TEST_F(MenuManagerTest, DialogsAreCachedByNameAndShownOnTop) {
    ZGUIDialog* missing = Menus.GetMenu(u"main_menu");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(std::u16string(missing->GetName()), u"main_menu");
    EXPECT_EQ(Menus.GetMenu(u"MAIN_MENU"), missing);
    EXPECT_EQ(Menus.IsVisible(u"main_menu"), nullptr);

    ZGUIDialog& campaign = Make(u"Campaign");
    EXPECT_EQ(Menus.LoadGUI(u"main_menu", false), missing);
    EXPECT_EQ(Menus.LoadGUI(u"campaign", true), &campaign);
    EXPECT_FALSE(missing->IsEnabled());
    EXPECT_TRUE(campaign.IsEnabled());
    EXPECT_EQ(Menus.GetTopMenu(), &campaign);
    EXPECT_EQ(std::u16string(Menus.GetGUIName()), u"Campaign");

    Menus.LoadGUI(u"campaign", true);
    // The three entries are main_menu, campaign and campaign again.
    EXPECT_EQ(Glimra::GetSingleton().GetDlgItemCount(), 3) << "a dialog shown twice is listed twice";
    Menus.CloseDlg();
    Menus.CloseDlg();
    EXPECT_EQ(Menus.GetTopMenu(), missing);
    EXPECT_TRUE(missing->IsEnabled()) << "the dialog now on top takes input again";
    Menus.CloseVisibleDlg(u"Main_Menu");
    EXPECT_EQ(Menus.GetTopMenu(), nullptr);
    EXPECT_EQ(Menus.GetGUIName(), nullptr);
    // Nothing is shown here; the test only needs CloseDlg to return.
    Menus.CloseDlg();
}

TEST_F(MenuManagerTest, OneClickIsHandledPerFrameFromTheTop) {
    ZGUIDialog& lower = Make(u"main_menu");
    ZGUIDialog& unhandled = Make(u"objectives");
    ZGUIDialog& upper = Make(u"campaign");
    Record(u"main_menu");
    Record(u"campaign");
    Menus.LoadGUI(u"main_menu", false);
    Menus.LoadGUI(u"campaign", false);
    // Objectives is now on top, but it has no handler.
    Menus.LoadGUI(u"objectives", false);

    Click(lower, u"ProfileID");
    Click(upper, u"BackID");
    Click(unhandled, u"OtherID");
    // Objectives' click is dropped unhandled, and campaign's click is then handled. That ends the
    // frame, so main_menu's click stays pending.
    Menus.ProcessEvent(0.1f);
    EXPECT_EQ(Clicks, std::vector<std::u16string>{u"campaign:BackID"});
    EXPECT_FALSE(unhandled.IsEvent()) << "a click nobody handles is dropped";
    EXPECT_TRUE(lower.IsEvent()) << "the lower click waits for the next frame";
    Menus.ProcessEvent(0.1f);
    EXPECT_EQ(Clicks.back(), u"main_menu:ProfileID");
    Menus.ProcessEvent(0.1f);
    EXPECT_EQ(Clicks.size(), 2u);
}

TEST_F(MenuManagerTest, AMessageStaysByItsLengthAndCloses) {
    ZGUIDialog& message = Make(u"Message");
    ZDxControl* text = message.AddStatic(u"MessageID", nullptr, 0, 0, 100, 20, u"");
    ASSERT_NE(text, nullptr);
    Menus.LoadGUI(u"main_menu", false);

    const std::u16string eighty(80, u'm');
    Menus.ShowMessage(eighty.c_str());
    // The timer is 5 seconds plus length/16: 80 units gives 5 + 80/16 = 10.
    EXPECT_FLOAT_EQ(Menus.GetMessageTimer(), 10.0f);
    EXPECT_EQ(std::u16string(text->GetText()), eighty);
    Menus.ShowMessage(u"again");
    EXPECT_EQ(std::u16string(text->GetText()), u"again");
    EXPECT_FLOAT_EQ(Menus.GetMessageTimer(), 5.0f + 5.0f / 16.0f);
    // The list holds main_menu and the message.
    EXPECT_EQ(Glimra::GetSingleton().GetDlgItemCount(), 2) << "a message shown again is listed once";

    Menus.ProcessEvent(5.0f);
    EXPECT_EQ(Menus.IsVisible(u"message"), &message);
    // The total is now 5.5 seconds, past the 5.3125 set for "again", so the message closes and the
    // timer resets to -1.
    Menus.ProcessEvent(0.5f);
    EXPECT_EQ(Menus.IsVisible(u"message"), nullptr);
    EXPECT_EQ(Menus.GetMessageTimer(), -1.0f);
    EXPECT_EQ(std::u16string(Menus.GetGUIName()), u"main_menu");

    Menus.ShowMessage(u"close me");
    // CancelID closes the message at once, without waiting for its timer.
    Click(message, u"CancelID");
    Menus.ProcessEvent(0.0f);
    EXPECT_EQ(Menus.IsVisible(u"message"), nullptr);
    EXPECT_EQ(Menus.GetMessageTimer(), -1.0f);
}

} // namespace
