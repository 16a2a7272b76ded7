// The menus on the dialogs that tools/content writes, without a device: a registry store and a levels folder of
// their own in a scratch folder (tiny generated levels under campaign file names), clicks pressed through the
// dialogs' widget layer as the GUI library reports them, and the engine's central object released afterwards.
#pragma once

#include "Game/Menus/ZMenuManager.h"
#include "tools/content/levels/LevelWriter.h"

#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Platform/Win/Registry.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "tests/support/CaseRegistry.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class MenuFlowTest : public ::testing::Test {
protected:
    static constexpr const char* kObjective = "Hold the crossing";

    void SetUp() override {
        ZelkorGetPlayerProfileManager()->Load();
        for (const char* level : {"Vardane - Border Watch - Alpha", "Vardane - River Crossing - Alpha", "Tutorial"})
            Folder.Write(std::string("Levels/") + level + ".map", WriteTinyLevel(kObjective, "Keep the bridge open."));
        ZFileSystem& files = ZSingleton<ZFileSystem>::GetInstance();
        ZScript::FileSystem = &files;
        files.RemovePaths();
        files.AddPath(Win::Utf8ToUtf16(Folder.Path("Levels/")).c_str(), ZFSP_LEVELS);
        files.AddPath(Win::Utf8ToUtf16((std::filesystem::path(MENUS_BIN_DIR) / "Data" / "GUI" / "").string()).c_str(),
                      ZFSP_GUI);
        Glimra::GetSingleton().RemoveAllDialogs();
        Menus = std::make_unique<ZMenuManager>();
        Menus->SetRootDir(std::filesystem::path(MENUS_BIN_DIR).u16string() + u"/");
    }
    void TearDown() override {
        Glimra::GetSingleton().RemoveAllDialogs();
        Menus.reset();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZGameState::Reset();
        ZSingleton<ZFileSystem>::GetInstance().RemovePaths();
        ZScript::FileSystem = nullptr;
    }

    // The button of an active dialog pressed, as the GUI library reports a click; then the frame's menu step.
    void Press(const char16_t* dialogName, const char16_t* id) {
        ZGUIDialog* dialog = Menus->IsVisible(dialogName);
        ASSERT_NE(dialog, nullptr) << Win::Utf16ToUtf8(dialogName) << " is shown";
        ZDxControl* control = dialog->GetControlByID(id);
        ASSERT_NE(control, nullptr) << Win::Utf16ToUtf8(id) << " is in " << Win::Utf16ToUtf8(dialogName);
        dialog->GetWidgetDialog()->SendEvent(9, true, control->GetWidgetControl());
        Menus->ProcessEvent(0.0f);
    }
    // A click on an id the dialog need not have, as the GUI library files it; then the frame's menu step.
    void Mailbox(ZGUIDialog& dialog, const std::u16string& id) {
        id.copy(dialog.m_EventID, kZGUIEventIDUnits - 1);
        dialog.m_EventID[id.size()] = 0;
        dialog.m_EventFlag = 1;
        Menus->ProcessEvent(0.0f);
    }
    // The topmost dialog's name in lower case.
    std::u16string Top() const {
        const char16_t* name = Menus->GetGUIName();
        return name ? Win::FoldCase(std::u16string_view(name)) : u"";
    }
    static std::u16string TextOf(ZGUIDialog& dialog, const char16_t* id) {
        ZDxControl* control = dialog.GetControlByID(id);
        return control ? control->GetText() : u"<missing>";
    }
    // Plays the first mission of the first campaign from the main menu.
    void PlayFirstMission() {
        Menus->OpenMainMenu();
        Press(u"main_menu", u"CampaignID");
        Press(u"campaign", u"NewCampaignID");
        ZDxControl* skip = Menus->IsVisible(u"Choose_side")->GetControlByID(u"SkipTutorialID");
        ASSERT_NE(skip, nullptr);
        dynamic_cast<CWidgetCheckBox&>(*skip->GetWidgetControl()).SetChecked(true);
        Press(u"Choose_side", u"USAID");
        Press(u"Continue", u"cancelID");
        ASSERT_EQ(Top(), u"ingame8");
    }

    ScratchFolder Folder;
    CaseRegistry Registry{Folder.Path("registry")};
    std::unique_ptr<ZMenuManager> Menus;
};
