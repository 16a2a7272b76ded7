// The fog of war: discs and their clipping, the full update over the scene's units, and the explored picture in
// savegames.
#include "Zelkor/scene/world/ZFogOfWar.h"

#include "Platform/Win/Files/FileHandle.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Probe {
    int32_t X, Z;
    bool Seen;
};

// Each case sets the static clip rectangle or resets it to the default range, draws one disc into
// a fresh picture Width texels wide and 512 deep, and checks each probe three ways, which must
// agree: shown picture, explored picture and IsUnderFog.
TEST(FogOfWar, DiscsAreClippedToTheClipRectangleAndThePicture) {
    struct Case {
        const char* Name;
        uint32_t Width;
        std::optional<ZRect> Clip; // left, top, right, bottom; none for the camera's default range
        int32_t X, Z, Radius;
        std::vector<Probe> Probes;
    };
    const std::nullopt_t defaultRange = std::nullopt;
    const ZRect map(0, 0, 512, 512);
    // Per the probes, a radius-10 disc at (256, 256) lights columns 246 to 265 on its row, one
    // short of X + R, and (263, 262) is lit as 7² + 6² = 85 < 100. The default range leaves column
    // and row 49 fogged and lights 50. A disc at column 511 lights nothing at the start of row
    // 101, where the index would run on. The clip rectangle (100, 140, 200, 160) cuts column 99
    // and rows 139 and 161 but keeps row 160.
    const Case cases[] = {
        {"open ground",
         512,
         map,
         256,
         256,
         10,
         {{256, 256, true},
          {246, 256, true},
          {256, 248, true},
          {256, 264, true},
          {263, 262, true},
          {276, 256, false},
          {256, 236, false}}},
        // A span ends before its last column; a zero radius fills nothing.
        {"span ends", 512, map, 256, 256, 10, {{266, 256, false}, {265, 256, true}}},
        {"zero radius", 512, map, 100, 100, 0, {{100, 100, false}}},
        {"corner inside the map", 512, map, 0, 0, 20, {{0, 0, true}, {10, 10, true}, {511, 0, false}, {0, 511, false}}},
        {"corner before the first full update", 512, defaultRange, 0, 0, 20, {{0, 0, false}, {10, 10, false}}},
        {"inside the default range",
         512,
         defaultRange,
         60,
         60,
         20,
         {{50, 60, true}, {49, 60, false}, {60, 49, false}, {60, 50, true}}},
        {"right edge does not wrap", 512, map, 511, 100, 10, {{505, 100, true}, {0, 101, false}, {3, 101, false}}},
        {"narrow terrain does not wrap", 256, map, 250, 10, 20, {{255, 10, true}, {0, 11, false}, {10, 11, false}}},
        {"clip rectangle",
         512,
         ZRect(100, 140, 200, 160),
         100,
         150,
         20,
         {{99, 150, false},
          {100, 150, true},
          {110, 150, true},
          {110, 139, false},
          {110, 160, true},
          {110, 161, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // SetClipRect and ResetClipRect are static, so the choice holds for every ZFogOfWar and is
        // made before the disc is drawn.
        if (c.Clip)
            ZFogOfWar::SetClipRect(*c.Clip);
        else
            ZFogOfWar::ResetClipRect();
        ZFogOfWar fog(c.Width, 512, nullptr);
        fog.DrawCircle(c.X, c.Z, c.Radius, ZFogOfWar::SeenNow, ZFogOfWar::Explored);
        for (const Probe& p : c.Probes) {
            // Both pictures are row-major, so probe (246, 256) at width 512 reads index 256 * 512
            // + 246 = 131318.
            const size_t i = size_t(p.Z) * c.Width + size_t(p.X);
            EXPECT_EQ(fog.GetShown()[i] == ZFogOfWar::SeenNow, p.Seen) << p.X << ", " << p.Z;
            EXPECT_EQ(fog.GetExplored()[i] == ZFogOfWar::Explored, p.Seen) << p.X << ", " << p.Z;
            // The world point is the texel's centre, half a unit in on x and z, so it names the
            // same texel as the index.
            EXPECT_EQ(fog.IsUnderFog(ZVector3(float(p.X) + 0.5f, 0.0f, float(p.Z) + 0.5f)), !p.Seen);
        }
    }
    ZFogOfWar::ResetClipRect();
}

// A radius-100 disc at the centre of a 128 by 128 picture covers every texel, yet points just past
// it on either axis answer fogged; -0.5 is among them although truncating it toward zero would
// give column 0. A fog nothing was drawn into answers fogged.
TEST(FogOfWar, StartsFoggedAndAnswersFoggedOffTheMap) {
    // Without it the default range would leave the corner, below column and row 50, fogged.
    ZFogOfWar::SetClipRect(ZRect(0, 0, 512, 512));
    ZFogOfWar fog(128, 128, nullptr);
    fog.DrawCircle(64, 64, 100, ZFogOfWar::SeenNow, ZFogOfWar::Explored);
    EXPECT_FALSE(fog.IsUnderFog(ZVector3(0.0f, 0.0f, 0.0f)));
    for (const ZVector3& p : {ZVector3(-0.5f, 0, 10), ZVector3(10, 0, -1), ZVector3(128, 0, 10), ZVector3(10, 0, 128)})
        EXPECT_TRUE(fog.IsUnderFog(p)) << p.x << ", " << p.z;
    ZFogOfWar fresh(128, 128, nullptr);
    EXPECT_TRUE(fresh.IsUnderFog(ZVector3(64, 0, 64)));
    ZFogOfWar::ResetClipRect();
}

// A unit whose position, sight and disabled state the test sets.
class SightUnit : public ZEntity {
public:
    // The side goes into the object ID from bit 9, the index from bit 12; the viewing range is
    // text, "20" unless given.
    SightUnit(uint32_t side, uint32_t index, ZVector3 position, const char16_t* range) : ZEntity(ENTID_HUMAN) {
        SetObjID(ZCLSID_ENTITY | (side << 9) | (index << 12));
        FlagEnable(ZEF_UNIT);
        SetProperty(u"ViewingRange", range, false);
        Position = position;
    }
    // Overridden so a test moves the unit by assigning Position between cycles.
    ZVector3 GetPosition() const override { return Position; }
    bool IsDisabled() const override { return Disabled; }

    ZVector3 Position;
    bool Disabled = false;
};

class FogOfWarSightTest : public ::testing::Test {
protected:
    // Players for side 1 (human) and side 2 (AI) join the scene and are kept by side, leaving
    // Players[0] null.
    void SetUp() override {
        ZGlobal::MapRect = ZRect(0, 0, 512, 512);
        for (uint32_t side : {1u, 2u}) {
            auto* player = new ZPlayer(side == 1 ? ZPK_HUMAN : ZPK_AI, side);
            player->SetObjID(ZCLSID_PLAYER | (side << 12));
            ZSceneManager::GetInstance().AddObject(player);
            Players[side] = player;
            // After Release, Players holds raw pointers, used only before TearDown deletes the
            // scene instance.
            player->Release();
        }
    }
    void TearDown() override {
        ZSceneManager::DeleteInstance();
        ZFogOfWar::ResetClipRect();
    }

    SightUnit* Add(uint32_t side, ZVector3 position, const char16_t* range = u"20") {
        // Each unit takes the next Index, so no two units of one test share an object ID.
        auto* unit = new SightUnit(side, ++Index, position, range);
        Players[side]->AddEntity(unit);
        unit->Release();
        return unit;
    }
    // Runs the four steps of one cycle.
    void Cycle(ZFogOfWar& fog) {
        for (uint32_t step = 0; step < 4; ++step)
            fog.UpdateFOW(nullptr, step);
    }

    ZPlayer* Players[3] = {};
    uint32_t Index = 0;
};

// Side 1's scout at (100, 100) with range 20 clears its tile, while its disabled, dead and entered
// units leave theirs fogged. The enemy 10 units from the scout gets bits 0x300; the one at (400,
// 400) gets neither.
TEST_F(FogOfWarSightTest, OnlyActiveUnitsOfThePlayersSideRevealAndOthersAreMarkedSeen) {
    SightUnit* scout = Add(1, ZVector3(100, 0, 100));
    SightUnit* disabled = Add(1, ZVector3(300, 0, 100));
    disabled->Disabled = true;
    SightUnit* dead = Add(1, ZVector3(100, 0, 300));
    dead->SetDead(true);
    SightUnit* passenger = Add(1, ZVector3(300, 0, 300));
    passenger->SetEntered(true, false);
    SightUnit* nearEnemy = Add(2, ZVector3(110, 0, 100));
    SightUnit* farEnemy = Add(2, ZVector3(400, 0, 400));

    ZFogOfWar fog(512, 512, nullptr);
    Cycle(fog);
    EXPECT_FALSE(fog.IsUnderFog(ZVector3(100, 0, 100)));
    for (const SightUnit* silent : {disabled, dead, passenger})
        EXPECT_TRUE(fog.IsUnderFog(silent->Position));
    EXPECT_TRUE(nearEnemy->GetUnitVisibility(1));
    EXPECT_TRUE(nearEnemy->IsFlagSet(0x300));
    EXPECT_FALSE(farEnemy->GetUnitVisibility(1));
    EXPECT_FALSE(farEnemy->IsFlagSet(0x100));
    EXPECT_TRUE(scout->IsFlagSet(0x300));

    // What was seen stays explored once the unit leaves; the shown picture catches up over the next cycle.
    scout->Position = ZVector3(450, 0, 100);
    Cycle(fog);
    EXPECT_EQ(fog.GetExplored()[100 * 512 + 100], ZFogOfWar::Explored);
    EXPECT_TRUE(fog.IsUnderFog(ZVector3(100, 0, 100)));
    EXPECT_TRUE(fog.IsUnderFog(nearEnemy->Position));
    EXPECT_FALSE(nearEnemy->IsFlagSet(0x100));
}

// Range 30 gives a square, not a disc: from (220, 220) the enemy reaches (250, 250), about 42
// units away diagonally, but not (251, 251). The watched unit at (200, 200) is inside, the safe
// one at x 260 is not. The mark comes every other cycle, so two cycles run and 0x400 is collected
// with OR, while the safe unit must stay unmarked after each.
TEST_F(FogOfWarSightTest, APlayersUnitInsideAnOpposingUnitsSquareIsMarkedEveryOtherCycle) {
    SightUnit* watched = Add(1, ZVector3(200, 0, 200), u"5");
    SightUnit* safe = Add(1, ZVector3(260, 0, 200), u"5");
    Add(2, ZVector3(220, 0, 220), u"30");
    ZFogOfWar fog(512, 512, nullptr);
    bool marked = false;
    for (int cycle = 0; cycle < 2; ++cycle) {
        Cycle(fog);
        marked = marked || watched->IsFlagSet(0x400);
        EXPECT_FALSE(safe->IsFlagSet(0x400));
    }
    EXPECT_TRUE(marked);
    EXPECT_EQ(fog.GetOpposingSight()[250 * 512 + 250], ZFogOfWar::SeenNow);
    EXPECT_EQ(fog.GetOpposingSight()[251 * 512 + 251], ZFogOfWar::NeverSeen);
}

// Scenery and the other entities outside the players' lists are seen while the player's side sees their tile, and
// lose the mark at the first full update that no longer does.
TEST_F(FogOfWarSightTest, SceneryIsMarkedSeenWhileThePlayersSideSeesIt) {
    SightUnit* scout = Add(1, ZVector3(100, 0, 100));
    const struct {
        int32_t Type;
        ZVector3 Position;
        bool Seen;
    } placed[] = {
        {ENTID_GENERAL, {110, 0, 100}, true}, // an updated entity in sight
        {ENTID_ENTITY, {95, 0, 105}, true},   // plain scenery in sight
        {ENTID_GENERAL, {400, 0, 400}, false},
        {ENTID_ENTITY, {-5, 0, 100}, false}, // off the map
    };
    std::vector<ZEntity*> scenery;
    for (const auto& p : placed) {
        // Added straight to the scene rather than to a player's list; the ID carries an index but
        // no side bits.
        auto* entity = new ZEntity(p.Type);
        entity->SetObjID(ZCLSID_ENTITY | (++Index << 12));
        entity->SetPosition(p.Position);
        ZSceneManager::GetInstance().AddObject(entity);
        entity->Release();
        scenery.push_back(entity);
    }
    ZFogOfWar fog(512, 512, nullptr);
    Cycle(fog);
    for (size_t i = 0; i < scenery.size(); ++i)
        EXPECT_EQ(scenery[i]->IsSeen(), placed[i].Seen) << i;
    scout->Position = ZVector3(450, 0, 100);
    Cycle(fog);
    for (size_t i = 0; i < scenery.size(); ++i)
        EXPECT_FALSE(scenery[i]->IsSeen()) << i;
}

TEST_F(FogOfWarSightTest, WithTheMenuActiveEverythingIsSeen) {
    // State 3 is the one this test's name ties to the menu; one step then leaves every texel clear
    // and the fog not dirty. The global state is set back to 0 at the end.
    ZelkorSetGameState(3);
    ZFogOfWar fog(256, 256, nullptr);
    fog.UpdateFOW(nullptr, 1);
    EXPECT_FALSE(fog.IsUnderFog(ZVector3(10, 0, 200)));
    EXPECT_FALSE(fog.IsDirty());
    ZelkorSetGameState(0);
}

// The editor starts showing everything; its mode key steps through the player's sight and the opposing side's
// sight, advancing when the key is let go.
TEST_F(FogOfWarSightTest, TheEditorsModeKeyStepsThroughShowAllPlayersSightAndOpposingSight) {
    // ApplicationID and the editor display mode are static, so both are set here and restored at
    // the end.
    ZGlobal::ApplicationID = ZGlobal::APPLICATION_EDITOR;
    ZFogOfWar::ResetEditorDisplayMode();
    SightUnit* scout = Add(1, ZVector3(100, 0, 100));
    SightUnit* enemy = Add(2, ZVector3(400, 0, 400), u"30");
    ZFogOfWar fog(512, 512, nullptr);

    // In ShowAll nothing is fogged, and even the enemy far from the scout gets bits 0x300.
    Cycle(fog);
    EXPECT_FALSE(fog.IsUnderFog(ZVector3(300, 0, 300)));
    EXPECT_FALSE(fog.IsDirty());
    EXPECT_TRUE(enemy->IsFlagSet(0x300));

    const struct {
        bool Down;
        ZFogOfWar::EditorDisplayMode Mode;
    } presses[] = {{true, ZFogOfWar::ShowAll}, {true, ZFogOfWar::ShowAll}, {false, ZFogOfWar::PlayersSight},
                   {false, ZFogOfWar::PlayersSight}, {true, ZFogOfWar::PlayersSight},
                   {false, ZFogOfWar::OpposingSideSight}};
    // The mode moves on only when the key goes from down to up; a held key or a repeated release
    // returns it unchanged.
    for (size_t i = 0; i < std::size(presses); ++i)
        EXPECT_EQ(ZFogOfWar::TrackEditorModeKey(presses[i].Down), presses[i].Mode) << i;
    ZFogOfWar::ResetEditorDisplayMode();
    ZFogOfWar::TrackEditorModeKey(true);
    ZFogOfWar::TrackEditorModeKey(false);

    // In PlayersSight the ground far from the scout is fogged again and the enemy loses its 0x100
    // bit.
    Cycle(fog);
    EXPECT_TRUE(fog.IsUnderFog(ZVector3(300, 0, 300)));
    EXPECT_FALSE(fog.IsUnderFog(scout->Position));
    EXPECT_FALSE(enemy->IsFlagSet(0x100));

    ZFogOfWar::TrackEditorModeKey(true);
    ZFogOfWar::TrackEditorModeKey(false);
    EXPECT_EQ(ZFogOfWar::TrackEditorModeKey(false), ZFogOfWar::OpposingSideSight);
    Cycle(fog);
    EXPECT_FALSE(fog.IsUnderFog(scout->Position));

    ZFogOfWar::ResetEditorDisplayMode();
    ZGlobal::ApplicationID = ZGlobal::APPLICATION_GAME;
}

// A 256 by 128 terrain has a fog of that size; Clear keeps the same fog object, and loading 384 by
// 512 heights resizes it.
TEST(FogOfWar, TheTerrainsFogHasItsSizeAndOutlivesClearing) {
    ZTerrain terrain(256, 128);
    ASSERT_NE(terrain.GetFOW(), nullptr);
    EXPECT_EQ(terrain.GetFOW()->GetWidth(), 256u);
    EXPECT_EQ(terrain.GetFOW()->GetDepth(), 128u);
    const ZFogOfWar* first = terrain.GetFOW();
    terrain.Clear();
    EXPECT_EQ(terrain.GetFOW(), first);
    const std::vector<float> heights(384u * 512u, 1.0f);
    ASSERT_EQ(terrain.LoadFromData(heights.data(), 384, 512), 0);
    EXPECT_EQ(terrain.GetFOW()->GetWidth(), 384u);
    EXPECT_EQ(terrain.GetFOW()->GetDepth(), 512u);
}

class FogOfWarSaveTest : public ::testing::Test {
protected:
    // Widens each char of the path on its own into the UTF-16 string CreateFileW takes.
    std::u16string Path(const char* name) const {
        const std::string path = folder.Path(name);
        return std::u16string(path.begin(), path.end());
    }
    // Share mode 0 bars any other open while the handle lives, so it is closed before the file is
    // read back.
    std::string Save(const ZFogOfWar& fog, const char* name) const {
        HANDLE file = CreateFileW(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(fog.SaveFOW(file), 0);
        CloseHandle(file);
        return folder.Read(name);
    }
    ScratchFolder folder;
};

// The second disc uses a value other than Explored, so texels of three values must survive loading
// and saving again.
TEST_F(FogOfWarSaveTest, ALoadedPictureIsSavedBackByteForByte) {
    ZFogOfWar::SetClipRect(ZRect(0, 0, 512, 512));
    ZFogOfWar fog(256, 128, nullptr);
    fog.DrawCircle(30, 40, 25, ZFogOfWar::SeenNow, ZFogOfWar::Explored);
    fog.DrawCircle(200, 100, 12, ZFogOfWar::SeenNow, 0x12345678u);
    const std::string saved = Save(fog, "first.fow");
    // The file holds the explored picture alone, four bytes per texel: 256 * 128 * 4 = 131072
    // bytes.
    ASSERT_EQ(saved.size(), 256u * 128u * 4u);
    // Offset 40 * 256 * 4 + 30 * 4 is texel (30, 40), the first disc's centre.
    EXPECT_EQ(saved.substr(40 * 256 * 4 + 30 * 4, 4), std::string("\xC0\xC0\xC0\xFF", 4));

    ZFogOfWar loaded(256, 128, nullptr);
    FILE* in = std::fopen(folder.Path("first.fow").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(loaded.LoadFOW(in), 0);
    std::fclose(in);
    EXPECT_EQ(Save(loaded, "second.fow"), saved);
    ZFogOfWar::ResetClipRect();
}

TEST_F(FogOfWarSaveTest, AFailedWriteIsReported) {
    // The file exists only so OPEN_EXISTING succeeds; a GENERIC_READ handle cannot be written, and
    // SaveFOW must report E_FAIL.
    folder.Write("read-only.fow", "x");
    HANDLE file = CreateFileW(Path("read-only.fow").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ZFogOfWar fog(128, 128, nullptr);
    EXPECT_EQ(fog.SaveFOW(file), E_FAIL);
    CloseHandle(file);
}

// The file is one byte short of a full picture; after the refused load the disc drawn before it is
// gone too, so the earlier contents are not kept.
TEST_F(FogOfWarSaveTest, AShortBlockIsRefusedAndLeavesTheMapUnexplored) {
    ZFogOfWar::SetClipRect(ZRect(0, 0, 512, 512));
    ZFogOfWar fog(128, 128, nullptr);
    fog.DrawCircle(64, 64, 30, ZFogOfWar::SeenNow, ZFogOfWar::Explored);
    const std::string saved = Save(fog, "full.fow");
    folder.Write("short.fow", saved.substr(0, saved.size() - 1));
    FILE* in = std::fopen(folder.Path("short.fow").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(fog.LoadFOW(in), E_FAIL);
    std::fclose(in);
    for (uint32_t texel : fog.GetExplored())
        ASSERT_EQ(texel, ZFogOfWar::NeverSeen);
    EXPECT_TRUE(fog.IsUnderFog(ZVector3(64, 0, 64)));
    ZFogOfWar::ResetClipRect();
}

} // namespace
