/*
 * Loads a level into the scene from a ".map" file, from a ".map" with its ".dyn" file, or from a
 * savegame together with the ".map" it names. It also saves ".map" and ".dyn" files. Every load
 * opens its files through OpenLevelFile and reads the head, then the static part, and last the
 * environment and dynamic sections, passing one progress value along. A refusal ends in Refused,
 * which keeps the reader's log line and removes the mission objects. A success ends in Finish. The
 * save functions write the same parts in the same order through ReplaceLevelFile.
 */
#include "Zelkor/level/ZLevelFiles.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/level/ZDynamicLevelPart.h"
#include "Zelkor/level/ZEnvironmentPart.h"
#include "Zelkor/level/ZLevelFileIO.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/level/ZLoadingProgress.h"
#include "Zelkor/level/ZOlderLevel.h"
#include "Zelkor/level/ZSaveGameHead.h"
#include "Zelkor/level/ZStaticLevelPart.h"
#include "Zelkor/scene/ZSceneManager.h"

#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideString.h"

#include <algorithm>

namespace {

constexpr int32_t Failure = int32_t(0x80004005);

// Whether `path` begins with `folder`, matching names without case and either separator.
bool IsInFolder(const std::u16string& path, const std::u16string& folder) {
    if (folder.empty() || path.size() < folder.size())
        return false;
    const auto same = [](char16_t a, char16_t b) {
        const auto separator = [](char16_t c) { return c == u'/' || c == u'\\'; };
        return (separator(a) && separator(b)) || Win::FoldCase(a) == Win::FoldCase(b);
    };
    // std::equal walks only the folder's length. With folder "C:\Levels\", the path
    // "c:/levels/Moon.map" matches, and LoadFromLevel keeps "Moon.map" as the level name.
    return std::equal(folder.begin(), folder.end(), path.begin(), same);
}

int32_t CannotOpen(ZLevel& level, const std::u16string& path) {
    level.LastError = LevelFileKind(path) + u" \"" + Win::ShownPath(path) + u"\" cannot be opened";
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"%s", level.LastError.c_str());
    return Failure;
}

// A refused file: its log line is kept and what it put into the scene is taken out again.
int32_t Refused(ZLevel& level, const ZLevelReader& in) {
    level.LastError = in.GetError();
    level.SaveGameVersion = -1;
    // A refusal can come after earlier sections have put entities into the scene, so the mission
    // objects are removed to leave nothing of the file.
    ZSceneManager::GetInstance().RemoveMissionObjects();
    return Failure;
}

bool LoadSections(ZLevel& level, ZLevelReader& in, int32_t version, float& progress, bool savegame) {
    return LoadEnvironmentPart(in, version, progress) && LoadDynamicLevelPart(level, in, progress, savegame);
}

int32_t Finish(ZLevel& level) {
    UpdateLoadingProgress(100);
    // ReadHead sets SaveGameVersion for the section reads of a savegame; it is reset here and in
    // Refused once loading ends.
    level.SaveGameVersion = -1;
    return 0;
}

bool ReadHead(ZLevel& level, ZLevelReader& in, ZSaveGameHead& head) {
    if (!ReadSaveGameHead(in, head))
        return false;
    level.LevelName = head.LevelName;
    level.SaveGameVersion = head.Version;
    return true;
}

int32_t LoadFromSavegame(ZLevel& level, const std::u16string& path) {
    ZLevelFilePtr save = OpenLevelFile(path);
    if (!save)
        return CannotOpen(level, path);
    ZLevelReader saveIn(save.get(), path);
    ZSaveGameHead head;
    if (!ReadHead(level, saveIn, head))
        return Refused(level, saveIn);
    // The savegame holds only the sections; the terrain comes from the ".map" it names in the
    // level folder.
    const std::u16string mapPath = LevelFolder() + level.LevelName;
    ZLevelFilePtr map = OpenLevelFile(mapPath);
    if (!map)
        return CannotOpen(level, mapPath);
    ZLevelReader mapIn(map.get(), mapPath);
    ZLevelHead mapHead;
    float progress = 0.0f;
    if (!ReadLevelHead(mapIn, mapHead))
        return Refused(level, mapIn);
    // A level of the older layout holds its units in the same file as its terrain, so no savegame is made of it.
    if (mapHead.Version <= ZLEVEL_LAST_OLDER_VERSION) {
        mapIn.Fail(u"savegames are not read over a level of the older layout");
        return Refused(level, mapIn);
    }
    level.OlderLayout = false;
    if (!LoadStaticLevelPart(mapIn, mapHead, progress))
        return Refused(level, mapIn);
    // The map is closed before the sections are read, since they come from the savegame.
    map.reset();
    // Only the low 16 bits of the savegame's version are passed on as the section version:
    // 0x0002000B is read as 11.
    if (!LoadSections(level, saveIn, head.Version & 0xFFFF, progress, true))
        return Refused(level, saveIn);
    return Finish(level);
}

int32_t LoadFromLevel(ZLevel& level, const std::u16string& path) {
    ZLevelFilePtr map = OpenLevelFile(path);
    if (!map)
        return CannotOpen(level, path);
    ZLevelReader in(map.get(), path);
    ZLevelHead head;
    float progress = 0.0f;
    if (!ReadLevelHead(in, head))
        return Refused(level, in);
    const std::u16string folder = LevelFolder();
    level.LevelName = IsInFolder(path, folder) ? path.substr(folder.size()) : path;
    level.OlderLayout = head.Version <= ZLEVEL_LAST_OLDER_VERSION;
    if (level.OlderLayout)
        return LoadOlderLevel(in, head, progress) ? Finish(level) : Refused(level, in);
    if (!LoadStaticLevelPart(in, head, progress))
        return Refused(level, in);
    const std::u16string dynPath = DynamicFileOf(level.LevelName);
    // When a ".dyn" file is present, the sections come from it. Without one, they are read from
    // the map right behind its static part.
    if (ZLevelFilePtr dyn = OpenLevelFile(dynPath)) {
        ZLevelReader dynIn(dyn.get(), dynPath);
        if (!LoadSections(level, dynIn, head.Version, progress, false))
            return Refused(level, dynIn);
    } else if (!LoadSections(level, in, head.Version, progress, false)) {
        return Refused(level, in);
    }
    return Finish(level);
}

} // namespace

std::u16string LevelFolder() {
    const ZTPath* folder = ZScript::FileSystem ? ZScript::FileSystem->GetPath(ZFSP_LEVELS) : nullptr;
    return folder ? folder->Path : std::u16string();
}

std::u16string DynamicFileOf(const std::u16string& levelName) {
    const size_t at = levelName.find(u".map");
    // "Moon.map" gives the level folder plus "Moon.dyn". "Moon.map.bak" also gives "Moon.dyn",
    // because everything from the first ".map" on is dropped.
    if (at == std::u16string::npos || levelName.empty())
        return {};
    return LevelFolder() + levelName.substr(0, at) + u".dyn";
}

int32_t LoadLevelFiles(ZLevel& level, const std::u16string& path, bool savegame) {
    level.MovedEntities.clear();
    // shrink_to_fit releases the list's storage as well as its entries before a new load fills it.
    level.MovedEntities.shrink_to_fit();
    level.LastError.clear();
    ResetLoadingProgress();
    return savegame ? LoadFromSavegame(level, path) : LoadFromLevel(level, path);
}

bool CanLoadSaveGameLevel(ZLevel& level, const std::u16string& levelName) {
    const std::u16string mapPath = LevelFolder() + levelName;
    ZLevelFilePtr map = OpenLevelFile(mapPath);
    // CannotOpen never returns 0, so a map that does not open gives false after LastError is set
    // and the line is logged.
    if (!map)
        return CannotOpen(level, mapPath) == 0;
    ZLevelReader in(map.get(), mapPath);
    ZLevelHead head;
    // in.Fail always returns false, so an older-layout version makes the condition false after the
    // refusal is logged into the reader's error.
    if (ReadLevelHead(in, head) && (head.Version > ZLEVEL_LAST_OLDER_VERSION ||
                                    in.Fail(u"savegames are not read over a level of the older layout")))
        return true;
    level.LastError = in.GetError();
    return false;
}

int32_t LoadSaveGameSections(ZLevel& level, const std::u16string& path) {
    level.LastError.clear();
    ResetLoadingProgress();
    ZLevelFilePtr save = OpenLevelFile(path);
    if (!save)
        return CannotOpen(level, path);
    ZLevelReader in(save.get(), path);
    ZSaveGameHead head;
    // Progress starts at 20 rather than 0, since no static part is read here.
    float progress = 20.0f;
    if (!ReadHead(level, in, head) || !LoadSections(level, in, head.Version & 0xFFFF, progress, true))
        return Refused(level, in);
    return Finish(level);
}

int32_t SaveLevelFiles(const std::u16string& path) {
    const bool saved = ReplaceLevelFile(path, [](ZLevelWriter& out) {
        // The order matches what LoadFromLevel reads when no ".dyn" file exists: static part, then
        // environment, then dynamic section. The false argument matches LoadSections' level case,
        // as opposed to its savegame case.
        SaveStaticLevelPart(out);
        SaveEnvironmentPart(out);
        SaveDynamicLevelPart(out, false);
    });
    return saved ? 0 : Failure;
}

int32_t SaveDynamicLevelFile(const std::u16string& path) {
    const bool saved = ReplaceLevelFile(path, [](ZLevelWriter& out) {
        SaveEnvironmentPart(out);
        SaveDynamicLevelPart(out, false);
    });
    return saved ? 0 : Failure;
}
