// The menus' dialogs as tools/content writes them, run through a menu manager without a device: a registry store
// and a per-user data folder of the test's own, the built string table, and clicks put in the topmost dialog's
// mailbox as the GUI library does, each handled by the next frame.
#pragma once

#include "Game/Menus/Dialogs/ZMenuDialogs.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Dialogs/ZDxListControls.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/files/ZStringTable.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include "Platform/Win/Registry.h"
#include "tests/support/CaseRegistry.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline ZStringTable& BuiltStringTable() {
    static ZStringTable table([] {
        std::ifstream in(std::filesystem::path(MENUS_BIN_DIR) / "Data" / "GUI" / "dxGUI" / "stringtable.txt",
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }());
    return table;
}

// The profiles of a registry store of the running test's own: the single "Default" profile.
inline ZPlayerProfileManager& UseTestProfileStore() {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // In the process's registry folder, which outlives the profiles' last save at unload.
    Win::SetRegistryFolderForTests(ProcessRegistryFolder().Path("registry-" + test));
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    profiles.Load();
    return profiles;
}

class MenuDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestProfileStore();
        Folder.Write("User/.keep", "");
        const char* old = std::getenv("XDG_DATA_HOME");
        OldDataHome = old ? old : "";
        setenv("XDG_DATA_HOME", Folder.Path("User").c_str(), 1);
        Glimra::GetSingleton().RemoveAllDialogs();
        Menus.SetRootDir(std::filesystem::path(MENUS_BIN_DIR).u16string() + u"/");
        Menus.GetDialogs().GetQuestion().SetStringTable(&BuiltStringTable());
        ZelkorSetGameState(ZGS_MENU);
    }
    void TearDown() override {
        Glimra::GetSingleton().RemoveAllDialogs();
        if (OldDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", OldDataHome.c_str(), 1);
    }

    static ZPlayerProfileManager& Profiles() { return *ZelkorGetPlayerProfileManager(); }
    ZGUIDialog& Top() {
        ZGUIDialog* top = Menus.GetTopMenu();
        EXPECT_NE(top, nullptr);
        return *top;
    }
    std::u16string TopName() { return Menus.GetTopMenu() ? Menus.GetGUIName() : u"(none)"; }
    ZDxControl& Control(const char16_t* id) {
        ZDxControl* control = Top().GetControlByID(id);
        EXPECT_NE(control, nullptr) << "no control of that id on top";
        return *control;
    }
    // A click on the topmost dialog's control, handled by one frame.
    void Click(const char16_t* id) { ClickOn(Top(), id); }
    // A click on a control of that shown dialog, handled by one frame.
    void Click(const char16_t* dialog, const char16_t* id) {
        ZGUIDialog* shown = Menus.IsVisible(dialog);
        ASSERT_NE(shown, nullptr) << "no such dialog shown";
        ClickOn(*shown, id);
    }
    void ClickOn(ZGUIDialog& dialog, const char16_t* id) {
        const std::u16string text(id);
        text.copy(dialog.m_EventID, kZGUIEventIDUnits - 1);
        dialog.m_EventID[text.size()] = 0;
        dialog.m_EventFlag = 1;
        Menus.ProcessEvent(0.0f);
    }
    void Type(const char16_t* text) { Control(u"EditID").SetText(text); }
    ZDxListBox& List() {
        auto* list = dynamic_cast<ZDxListBox*>(&Control(u"listBoxID"));
        EXPECT_NE(list, nullptr);
        return *list;
    }

    ScratchFolder Folder;
    std::string OldDataHome;
    ZMenuManager Menus;
};
