#include "Zelkor/engine/ZSaveGame.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/sound/ZLevelMusic.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/engine/ZelkorLevelExports.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/level/ZDynamicLevelPart.h"
#include "Zelkor/level/ZEnvironmentPart.h"
#include "Zelkor/level/ZLevelFileIO.h"
#include "Zelkor/level/ZLevelDifficulty.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/level/ZSaveGameHead.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/game/profiles/ZCampaignLevels.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileReplacement.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/Time.h"
#include "Platform/Win/Files/UserDataFolder.h"
#include "Platform/Win/WideFormat.h"
#include "Platform/Win/WideString.h"

#include <filesystem>

namespace {

constexpr int32_t SaveFailure = int32_t(0x80004005);

int32_t RefuseName(ZLevel& level, const char16_t* name) {
    level.LastError = u"its name is no plain file name";
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"Savegame name \"%s\" refused: it must be a plain file name", name ? name : u"");
    return SaveFailure;
}

int32_t RefuseOlderLevel(const ZLevel& level, const char16_t* name) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"Savegame \"%s\" not written: the level \"%s\" has the older layout, over which no "
                                u"savegame loads",
                                name ? name : u"", level.LevelName.c_str());
    return ZSAVEGAME_OLDER_LEVEL;
}

// Writes the running mission's state with its head into the file at path; false, with a line in the error log
// and why in `refusal` when one is given, when it could not be written.
bool WriteSaveGameFile(ZLevel& level, const std::u16string& path, const char16_t* briefing, const char16_t* player,
                       DiskFile::Links links, std::u16string* refusal = nullptr) {
    ZSaveGameHead head;
    head.PlayerName = player ? player : u"";
    head.BriefingName = briefing ? briefing : u"briefing_a01";
    head.LevelName = level.LevelName;
    head.Version = ZLEVEL_VERSION;
    return ReplaceLevelFile(
        path,
        [&](ZLevelWriter& out) {
            WriteSaveGameHead(out, head);
            SaveEnvironmentPart(out);
            SaveDynamicLevelPart(out, true);
        },
        links, refusal);
}

// The head of the savegame at path; false, with the reason in level.LastError, when it does not open or is refused.
bool ReadSaveGameFileHead(ZLevel& level, const std::u16string& path, ZSaveGameHead& head) {
    ZLevelFilePtr file = OpenLevelFile(path);
    if (!file) {
        level.LastError = LevelFileKind(path) + u" \"" + Win::ShownPath(path) + u"\" cannot be opened";
        return false;
    }
    ZLevelReader in(file.get(), path);
    if (!ReadSaveGameHead(in, head)) {
        level.LastError = in.GetError();
        return false;
    }
    return true;
}

// Reads the savegame at path: into the loaded level when it names that level, else through a level load.
int32_t ReadSaveGameFile(ZLevel& level, const std::u16string& path) {
    level.LastError.clear();
    ZSaveGameHead head;
    if (!ReadSaveGameFileHead(level, path, head))
        return SaveFailure;
    if (head.LevelName == level.LevelName)
        return LoadSaveGameState(level, path);
    return ZelkorEngineLoadLevel(path.c_str(), true);
}

} // namespace

std::u16string SaveGameFolder() {
    const std::filesystem::path folder = std::filesystem::path(Win::GetUserDataFolder()) / "Savegames";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return {};
    // Saves killed between writing and renaming left their temporaries; a quick save's name never comes again.
    DiskFile::RemoveStaleTemporariesIn(folder.string(), ".sav");
    return Win::Utf8ToUtf16(folder.string() + "/");
}

std::u16string SaveGameFileOf(const char16_t* name) {
    if (!name || !name[0])
        return {};
    const std::u16string text(name);
    if (text.find_first_of(u"/\\") != std::u16string::npos || !Win::IsSafeDataName(std::u16string_view(text)))
        return {};
    const std::u16string folder = SaveGameFolder();
    return folder.empty() ? folder : folder + text + u".sav";
}

int32_t WriteSaveGame(ZLevel& level, const char16_t* name, const char16_t* briefing, const char16_t* player) {
    if (level.OlderLayout)
        return RefuseOlderLevel(level, name);
    const std::u16string path = SaveGameFileOf(name);
    if (path.empty())
        return RefuseName(level, name);
    return WriteSaveGameFile(level, path, briefing, player, DiskFile::Links::Follow) ? 0 : SaveFailure;
}

int32_t ReadSaveGame(ZLevel& level, const char16_t* name) {
    const std::u16string path = SaveGameFileOf(name);
    if (path.empty())
        return RefuseName(level, name);
    return ReadSaveGameFile(level, path);
}

int32_t ReadSaveGameOverMission(ZLevel& level, const char16_t* name, const char16_t* player) {
    const std::u16string path = SaveGameFileOf(name);
    if (path.empty())
        return RefuseName(level, name);
    const std::u16string aside = SaveGameFolder() + u".mission before load";
    std::u16string refusal;
    if (level.OlderLayout)
        refusal = u"a level of the older layout cannot be saved";
    else if (!WriteSaveGameFile(level, aside, u"briefing_xxx", player, DiskFile::Links::Refuse, &refusal))
        refusal = u"it could not be written to \"" + Win::ShownPath(aside) + u"\": " + refusal;
    if (!refusal.empty()) {
        level.LastError = refusal;
        if (Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"Savegame \"%s\" not loaded: the mission in play could not be kept while it "
                                    u"loads: %s",
                                    name, refusal.c_str());
        return ZSAVEGAME_MISSION_NOT_KEPT;
    }
    const int32_t state = ZGameState::Get();
    int32_t result = ReadSaveGameFile(level, path);
    if (result != 0) {
        const std::u16string refused = level.LastError;
        if (ReadSaveGameFile(level, aside) != 0)
            result = ZSAVEGAME_MISSION_LOST;
        level.LastError = refused;
        ZGameState::Set(state);
    }
    std::error_code error;
    std::filesystem::remove(Win::Utf16ToUtf8(aside), error);
    return result;
}

int32_t ReadSaveGameOverUnkeptMission(ZLevel& level, const char16_t* name) {
    const std::u16string path = SaveGameFileOf(name);
    if (path.empty())
        return RefuseName(level, name);
    // What the load needs is checked before the mission in play is given up: the savegame's head and the level it
    // names, which a savegame of another level loads afresh.
    ZSaveGameHead head;
    if (!ReadSaveGameFileHead(level, path, head) ||
        (head.LevelName != level.LevelName && !CanLoadSaveGameLevel(level, head.LevelName)))
        return SaveFailure;
    return ReadSaveGameFile(level, path) == 0 ? 0 : ZSAVEGAME_MISSION_LOST;
}

int32_t LoadSaveGameState(ZLevel& level, const std::u16string& path) {
    if (!OpenLevelFile(path))
        return SaveFailure;
    const int32_t state = ZGameState::Get();
    ZGameState::Set(ZGS_LOADING);
    if (SoundDriver)
        SoundDriver->StopPlayingAll();
    Zelkor* engine = Zelkor::GetExistingInstance();
    if (engine)
        engine->DrawCursor(false);
    ZMessageServer::GetInstance().Kill();
    if (ZMissionMenus* menus = ZMissionMenus::Get())
        menus->RemoveAllReports();
    ZSunMorpher::GetInstance().Reset();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.RemoveMissionObjects();
    scene.GetBatchManager().Init();
    ZSpecialOptions::GetInstance().Init();
    ZDecalManager::GetInstance().RemoveDynamicDecals();
    ZEffectManager::GetInstance().StopAll();
    ZBlastDecalObject::ClearBlastDecals();

    const int32_t result = LoadSaveGameSections(level, path);
    ZSpecialOptions::GetInstance().PreloadResources();
    if (engine)
        engine->DrawCursor(true);
    if (result == 0) {
        ApplyDifficulty(ZelkorGameGetSkillLevel());
        scene.Update(0.01f, false);
        if (ZTerrain* terrain = scene.GetMap())
            terrain->UpdateFogAndMiniMap();
        if (ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME)
            ReplayLevelMusic();
    }
    ZGameState::Set(state);
    level.SaveGameVersion = -1;
    return result;
}

std::u16string QuickSaveName(int32_t levelIndex, const SYSTEMTIME& time) {
    const bool afternoon = time.wHour > 12;
    const uint32_t hour = afternoon ? time.wHour - 12u : time.wHour;
    const std::u16string when =
        Win::FormatWide(u"%u-%u-%u %u-%u-%u %s", uint32_t(time.wYear), uint32_t(time.wMonth), uint32_t(time.wDay), hour,
                        uint32_t(time.wMinute), uint32_t(time.wSecond), afternoon ? u"PM" : u"AM");
    // The tutorial is no mission of either campaign.
    if (levelIndex == ZTUTORIAL_LEVEL)
        return u"Tutorial - " + when;
    const bool first = levelIndex < 10;
    const int32_t mission = first ? levelIndex + 1 : levelIndex - 10 + 1;
    return Win::FormatWide(u"%s%d - ", first ? u"DUZAV Mission " : u"DOV Mission ", mission) + when;
}

const char16_t* SaveGameFailureText(int32_t result) {
    return result == ZSAVEGAME_OLDER_LEVEL ? u" A level of the older layout cannot be saved"
                                           : u" The game could not be saved";
}

int32_t MakeQuickSaveName(ZLevel& level, const char16_t* player) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::u16string name = QuickSaveName(ZelkorGameGetLevelIndex(), now);
    return WriteSaveGame(level, name.c_str(), u"briefing_xxx", player);
}
