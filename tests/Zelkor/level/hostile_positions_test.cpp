// Positions that no map holds (far outside it, infinite or no number) in a savegame and in a ".dyn" file: each
// file is refused whole with a log line naming the file and the section, and nothing of it stays in the scene.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <functional>
#include <limits>

namespace {

// The size of the savegame's part before its environment part. It is passed as the camera offset,
// so the camera position lies right at that part's start, where a ".dyn" file has it at offset 0.
constexpr size_t SaveGameHeadSize = 1564;
// Each entity record opens with two 32-byte name fields; the script name is the second one (see
// RecordOf).
constexpr size_t NameSize = 32;
// The position follows the two names and 4 more bytes: 2 × 32 + 4 = 68. x is at +0, height at +4
// and z at +8.
constexpr size_t PositionInRecord = 2 * NameSize + 4;
// An objective's title holds 64 two-byte characters (128 bytes) and its description 256 (512
// bytes).
constexpr size_t TitleBytes = 64 * 2, DescriptionBytes = 256 * 2;
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// Writes the float's 4 bytes in host order. When the write would pass the end, only the assertion
// fails and nothing is written.
void PutF32(std::string& bytes, size_t at, float value) {
    ASSERT_LE(at + 4, bytes.size());
    std::memcpy(&bytes[at], &value, 4);
}

// When the text is missing, the failure is recorded and bytes.size() is returned. A later PutF32
// at or past that point then fails its assertion instead of writing out of range.
size_t Find(const std::string& bytes, const std::string& what) {
    const size_t at = bytes.find(what);
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? bytes.size() : at;
}

// The entity record whose script name is `name`.
size_t RecordOf(const std::string& bytes, const char* name) {
    // The NUL ensures the whole script name matches and not just its start. Stepping back one name
    // field moves from the script name to the record's start.
    return Find(bytes, std::string(name) + '\0') - NameSize;
}

struct HostileCase {
    const char* What;
    std::function<void(std::string&)> Damage;
    const char16_t* Section;
};

// The cases that both kinds of file share; `camera` is the offset of the environment part's camera position.
std::vector<HostileCase> SharedCases(size_t camera) {
    return {
        {"unit far east", [](std::string& b) { PutF32(b, RecordOf(b, "enemy") + PositionInRecord, 1e28f); }, u"sides"},
        {"unit far north", [](std::string& b) { PutF32(b, RecordOf(b, "enemy") + PositionInRecord + 8, -1e24f); },
         u"sides"},
        {"unit height no number", [](std::string& b) { PutF32(b, RecordOf(b, "enemy") + PositionInRecord + 4, NaN); },
         u"sides"},
        {"unit three map sides out", [](std::string& b) { PutF32(b, RecordOf(b, "enemy") + PositionInRecord, 400.0f); },
         u"sides"},
        {"scenery at infinity", [](std::string& b) { PutF32(b, RecordOf(b, "rock_a") + PositionInRecord, Inf); },
         u"scenery"},
        {"camera far away", [camera](std::string& b) { PutF32(b, camera, 1e28f); }, u"camera and weather"},
        {"camera looks at no number", [camera](std::string& b) { PutF32(b, camera + 20, NaN); }, u"camera and weather"},
        {"waypoint far away", [](std::string& b) { PutF32(b, Find(b, "start") + NameSize, 1e24f); }, u"waypoints"},
        {"area corner no number", [](std::string& b) { PutF32(b, Find(b, "village") + NameSize + 20, NaN); }, u"areas"},
        {"objective far away",
         [](std::string& b) {
             // The objective is found by its title text. Skipping the title and description fields
             // (128 + 512 bytes) and 8 more bytes reaches the position that is damaged.
             PutF32(b, Find(b, std::string("T\0a\0k\0e", 7)) + TitleBytes + DescriptionBytes + 8, -1e28f);
         },
         u"objectives"},
    };
}

} // namespace

class HostilePositionsTest : public LevelTest {
protected:
    // For each case, a copy of the good bytes is damaged, written over the file and loaded. The
    // load must fail with the failure code, log both the file's name and the case's section, and
    // leave no mission object in the scene.
    void ExpectRefused(const std::u16string& path, const std::function<int32_t()>& load,
                       const std::vector<HostileCase>& cases, const std::string& good, const std::string& file) {
        for (const HostileCase& c : cases) {
            SCOPED_TRACE(c.What);
            std::string bytes = good;
            c.Damage(bytes);
            // If Find or PutF32 failed, the bytes would be unchanged; this check stops the case
            // from passing on an undamaged file.
            ASSERT_NE(bytes, good);
            Folder.Write(file, bytes);
            EXPECT_EQ(load(), int32_t(0x80004005));
            // Only the part after the last '/' is searched for, so the log may name the file with
            // or without its folder.
            EXPECT_NE(Level.LastError.find(path.substr(path.rfind(u'/') + 1)), std::u16string::npos)
                << Win::Utf16ToUtf8(Level.LastError);
            EXPECT_NE(Level.LastError.find(c.Section), std::u16string::npos) << Win::Utf16ToUtf8(Level.LastError);
            EXPECT_EQ(MissionObjectCount(), 0u);
        }
        // The good bytes are written back and loaded last, which shows that the refusals came from
        // the damage and not from the file or the fixture.
        Folder.Write(file, good);
        EXPECT_EQ(load(), 0) << "the undamaged file still loads: " << Win::Utf16ToUtf8(Level.LastError);
    }
};

TEST_F(HostilePositionsTest, SavegameWithPositionsOffEveryMapIsRefusedWhole) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    // A weapon aimed at a ground point, so that the savegame holds a target to damage.
    auto* tank = dynamic_cast<ZActiveEntity*>(Player(LocalSide)->GetUnits()[2]);
    ASSERT_NE(tank, nullptr);
    auto* aimed = new ZWeaponEntity;
    // The ground point (90, 2.5, 91) matches the floats in `target` below, so the saved target can
    // be found by its raw bytes.
    const _ZEUnitCommandData ground{0, 90.0f, 2.5f, 91.0f, {}};
    ASSERT_TRUE(aimed->SetTarget(&ground, true));
    tank->AddWeapon(aimed);
    // The test's own reference to the weapon is dropped once the tank has been given it.
    aimed->Release();
    ASSERT_EQ(WriteSaveGame(Level, u"hostile", nullptr, u"Tester"), 0);
    const std::string file = "User/vardane/Savegames/hostile.sav";
    const std::string good = Folder.Read(file);
    std::vector<HostileCase> cases = SharedCases(SaveGameHeadSize);
    const float target[] = {90.0f, 2.5f, 91.0f};
    cases.push_back({"weapon aimed far away",
                     [&](std::string& b) {
                         // Finds the three floats' bytes in the save and overwrites the first of
                         // them, x, with 1e28.
                         PutF32(b, Find(b, std::string(reinterpret_cast<const char*>(target), sizeof target)), 1e28f);
                     },
                     u"sides"});
    const std::u16string path = SaveGameFolder() + u"hostile.sav";
    ExpectRefused(
        path, [&] { return LoadSaveGameState(Level, path); }, cases, good, file);
}

TEST_F(HostilePositionsTest, DynFileWithPositionsOffEveryMapIsRefusedWhole) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    // The ".dyn" file is written beside the map. Mission objects are then removed so that each
    // load starts from an empty scene.
    ASSERT_EQ(SaveDynamicLevelFile(LevelPath("ContentLevel.dyn")), 0);
    ZSceneManager::GetInstance().RemoveMissionObjects();
    const std::string file = "Levels/ContentLevel.dyn";
    const std::string good = Folder.Read(file);
    // Loading the ".map" also reads the ".dyn" beside it (see level_files_test), so damage in the
    // ".dyn" must refuse the whole level. There the camera position is at offset 0.
    ExpectRefused(
        LevelPath("ContentLevel.dyn"), [&] { return LoadLevelFiles(Level, LevelPath(), false); }, SharedCases(0), good,
        file);
}
