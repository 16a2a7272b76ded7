/*
 * Helpers the savegame dialogs share. Typed names pass through SaveGameFileName before any lookup,
 * so checks, listing and deletion see one file name. SaveGamesOf scans the savegame folder for
 * ".sav" files, reads each head, keeps the given player's and sorts them newest first, and
 * FillSaveGameList puts them into a dialog's list. EngineSaveGameActions binds save, load and
 * refusal to the engine instance found at call time, so without one they return the failure code
 * or an empty text.
 */
#include "Game/Menus/Dialogs/ZSaveGameList.h"

#include "Game/Menus/Dialogs/ListSelection.h"

#include "Components/Glimra/Dialogs/ZDxListControls.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetElement.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/profiles/ZCampaignLevels.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/level/ZLevelFileIO.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/level/ZSaveGameHead.h"

#include "Platform/Win/WideString.h"

#include <algorithm>
#include <filesystem>

namespace {

// Returned by the actions when no engine instance exists.
constexpr int32_t Failure = int32_t(0x80004005);
constexpr std::u16string_view Unsafe = u"%\\/:;*?<>|#\"'";
constexpr std::u16string_view BriefingPrefix = u"briefing_";
// Units after the prefix, each of which IsBriefingName requires to be a plain letter or digit.
constexpr size_t BriefingCodeUnits = 3;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// ASCII only: accented letters and other scripts fail.
bool IsPlainAlnum(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

struct ListedSaveGame {
    std::u16string Name;
    std::filesystem::file_time_type Written;
};

} // namespace

std::u16string SaveGameFileName(const std::u16string& typed) {
    std::u16string name = typed;
    for (char16_t& unit : name)
        if (Unsafe.find(unit) != std::u16string_view::npos || unit < 0x20 || unit == 0x7F)
            unit = u'_';
    // Of 81 units whose unit at index 79 is a high surrogate, 79 are kept, so the pair is not
    // split.
    if (name.size() > ZSAVEGAME_NAME_UNITS)
        name.resize(IsHighSurrogate(name[ZSAVEGAME_NAME_UNITS - 1]) ? ZSAVEGAME_NAME_UNITS - 1 : ZSAVEGAME_NAME_UNITS);
    return name;
}

bool ReadHeadOf(const std::u16string& path, ZSaveGameHead& head) {
    // An empty path opens nothing and reads as no head.
    ZLevelFilePtr file = path.empty() ? ZLevelFilePtr(nullptr, fclose) : OpenLevelFile(path);
    if (!file)
        return false;
    ZLevelReader in(file.get(), path);
    return ReadSaveGameHead(in, head);
}

bool SaveGameExists(const std::u16string& name) {
    const std::u16string path = SaveGameFileOf(name.c_str());
    // An empty path counts as no savegame.
    return !path.empty() && OpenLevelFile(path) != nullptr;
}

std::vector<std::u16string> SaveGamesOf(const std::u16string& player) {
    std::vector<ListedSaveGame> found;
    const std::u16string folder = SaveGameFolder();
    std::error_code error;
    if (folder.empty())
        return {};
    // With the error_code overload an unreadable folder yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(Win::Utf16ToUtf8(folder), error)) {
        const std::u16string fileName = Win::Utf8ToUtf16(entry.path().filename().string());
        // The extension compares case-folded, so ".SAV" counts; a file named only ".sav" is
        // skipped.
        if (fileName.size() <= 4 ||
            Win::FoldCase(std::u16string_view(fileName).substr(fileName.size() - 4)) != Win::FoldCase(u".sav"))
            continue;
        ZSaveGameHead head;
        // Unreadable heads and other players' savegames are skipped; the player name compares with
        // regard to case.
        if (!ReadHeadOf(folder + fileName, head) || head.PlayerName != player)
            continue;
        // A failed time lookup gives file_time_type::min(), so that savegame sorts last.
        found.push_back({fileName.substr(0, fileName.size() - 4), entry.last_write_time(error)});
    }
    // Stable, so equal times keep the directory's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const ListedSaveGame& a, const ListedSaveGame& b) { return a.Written > b.Written; });
    std::vector<std::u16string> names;
    for (ListedSaveGame& saved : found)
        names.push_back(std::move(saved.Name));
    return names;
}

void FillSaveGameList(ZGUIDialog& dialog) {
    if (ZDxControl* edit = dialog.GetControlByID(u"EditID"))
        edit->SetText(u"");
    auto* list = dynamic_cast<ZDxListBox*>(dialog.GetControlByID(u"listBoxID"));
    if (!list)
        return;
    list->ClearItems();
    list->SetEventHandler(WIDGET_EVENT_LISTBOX_SELECTION, ListBoxItemChanged);
    const ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    for (const std::u16string& name : SaveGamesOf(profiles.GetPlayerName(profiles.GetDefaultPlayer())))
        (void)list->AddItem(name.c_str(), nullptr);
}

bool IsBriefingName(const std::u16string& name) {
    // "Briefing_a01" passes, as the prefix compares case-folded; "briefing_a-1" fails on '-', and
    // any other length fails.
    return name.size() == BriefingPrefix.size() + BriefingCodeUnits &&
           Win::FoldCase(std::u16string_view(name).substr(0, BriefingPrefix.size())) == BriefingPrefix &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(BriefingPrefix.size()), name.end(), IsPlainAlnum);
}

std::u16string BriefingOfSaveGame(const ZSaveGameHead& head) {
    if (!IsBriefingName(head.BriefingName))
        return {};
    // Any case of "briefing_xxx" is resolved through the level; other names are returned as
    // stored.
    if (Win::FoldCase(head.BriefingName) != u"briefing_xxx")
        return head.BriefingName;
    const ZCampaignLevel* campaign = ZGetCampaignLevel(ZFindCampaignLevel(head.LevelName));
    // The level is found by the head's level name; no campaign level gives an empty briefing.
    return campaign ? std::u16string(BriefingPrefix) + campaign->Code : std::u16string();
}

ZSaveGameActions EngineSaveGameActions() {
    ZSaveGameActions actions;
    actions.Save = [](const char16_t* name, const char16_t* briefing) {
        Zelkor* engine = Zelkor::GetExistingInstance();
        if (!engine)
            return Failure;
        (void)engine->Render(true, nullptr, nullptr);
        const ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
        const int32_t result =
            WriteSaveGame(engine->GetLevel(), name, briefing, profiles.GetPlayerName(profiles.GetDefaultPlayer()));
        (void)engine->Render(true, nullptr, nullptr);
        return result;
    };
    actions.Load = [](const char16_t* name, ZLoadOver over) {
        Zelkor* engine = Zelkor::GetExistingInstance();
        if (!engine)
            return Failure;
        // Nothing and UnkeptMission return directly; KeptMission falls through to the load that
        // takes the player name.
        switch (over) {
        case ZLoadOver::Nothing:
            return ReadSaveGame(engine->GetLevel(), name);
        case ZLoadOver::UnkeptMission:
            return ReadSaveGameOverUnkeptMission(engine->GetLevel(), name);
        case ZLoadOver::KeptMission:
            break;
        }
        const ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
        return ReadSaveGameOverMission(engine->GetLevel(), name, profiles.GetPlayerName(profiles.GetDefaultPlayer()));
    };
    actions.Refusal = [] {
        Zelkor* engine = Zelkor::GetExistingInstance();
        // Without an engine there is no reason to give, so the text is empty.
        return engine ? engine->GetLevel().LastError : std::u16string();
    };
    return actions;
}
