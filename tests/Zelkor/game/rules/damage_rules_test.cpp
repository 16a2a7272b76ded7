// The game server's damage rules: falloff with distance against armour and hit points, kills, hits on dead
// entities, warnings to neutral units, battle mode, the target-hit report and the shooter shown for firing on the
// player's side, driven through the message server.
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/scene/world/ZFogOfWar.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "tests/Zelkor/game/rules/rules_fixture.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The ID given to every test weapon; Impact must post this ID for the server to find the shooter's
// weapon.
constexpr uint32_t WeaponID = 0x7000u | 22u;

// Runs each case in a fresh entity scene with the game server singleton deleted afterwards, so no
// server state carries over between cases.
class DamageRulesTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        ZelkorGameUpdate(-1.0f);
    }
    // The server is deleted before the base teardown, while the scene it refers to still exists.
    void TearDown() override {
        ZGameServer::DeleteInstance();
        EntitySceneTest::TearDown();
    }
    // A fresh scene for the next case of a table.
    void Restart() {
        // TearDown comes before SetUp so that one test can loop through a table of cases, each on
        // a clean scene.
        TearDown();
        SetUp();
    }
    // A unit of the side at (x, 0, z) with the given armour and hit points.
    RecordingEntity* Unit(uint32_t side, uint32_t index, int32_t typeCode, float x, float z, uint32_t armour = 0,
                          uint32_t hitPoints = 100) {
        auto* unit = AddUnit(new RecordingEntity(typeCode), side, index);
        unit->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        unit->GetArmor() = armour;
        unit->GetHitPoints() = hitPoints;
        return unit;
    }
    // A shooter of the side at (x, 0, z) carrying the weapon.
    RecordingEntity* Shooter(uint32_t side, RuleWeapon* weapon, float x = 400.0f, float z = 400.0f) {
        // Index 90 keeps the shooter apart from targets, which use index 1.
        RecordingEntity* shooter = Unit(side, 90, ENTID_BUNKER, x, z);
        weapon->SetObjID(WeaponID);
        shooter->AddChildren(weapon);
        // Release is called only after AddChildren, so the weapon is never released before the
        // shooter holds it.
        weapon->Release();
        return shooter;
    }
    // The weapon ID rides in the message and the impact point in the payload; Update(0) delivers
    // the message at once, so results can be checked right after the call.
    static void Impact(ZObject* sender, uint32_t weaponId, const ZVector3& at) {
        const _ZEUnitCommandData payload{0, at.x, at.y, at.z, {}};
        ZMessageServer::GetInstance().PostGlobalMessage(ZMessage{ZEM_WEAPON_IMPACT, weaponId, 1}, sender, 0.0f, ZMP_LOW,
                                                        reinterpret_cast<const uint8_t*>(&payload), sizeof payload);
        ZMessageServer::GetInstance().Update(0.0f);
    }
};

// Health is the value expected after one impact, and Codes lists the message codes the target
// should receive, in order.
struct DamageCase {
    const char* Name;
    int32_t TypeCode;
    float Distance;
    float Width, Length;
    uint32_t Armour, HitPoints;
    float Damage, Radius;
    int32_t Multiplier;
    float Health;
    std::vector<uint32_t> Codes;
};

TEST_F(DamageRulesTest, DamageFallsOffWithDistanceAndStopsAtTheArmour) {
    const DamageCase cases[] = {
        // A land mine's blast under a vehicle whose edge reaches the point: full damage, killed.
        {"vehicle at the centre", ENTID_CAR, 0.0f, 4.0f, 6.0f, 200, 1000, 3000.0f, 20.0f, 1, 0.0f, {27, 20}},
        // d = 5^2 - 1 = 24 of r^2 = 100: 76 of 100 damage, against no armour and 100 hit points.
        {"falloff at 5 units", ENTID_CAR, 5.0f, 1.0f, 1.0f, 0, 100, 100.0f, 10.0f, 1, 24.0f, {26}},
        {"edge clamps to full damage", ENTID_CAR, 2.0f, 4.0f, 4.0f, 0, 100, 50.0f, 10.0f, 1, 50.0f, {26}},
        {"outside the radius", ENTID_CAR, 12.0f, 1.0f, 1.0f, 0, 100, 100.0f, 10.0f, 1, 100.0f, {}},
        {"damage equal to the armour", ENTID_CAR, 0.0f, 1.0f, 1.0f, 100, 1000, 100.0f, 10.0f, 1, 100.0f, {}},
        {"one above the armour takes 0.3", ENTID_CAR, 0.0f, 1.0f, 1.0f, 100, 1000, 101.0f, 10.0f, 1, 99.7f, {26}},
        {"infantry multiplier", ENTID_HUMAN, 0.0f, 1.0f, 1.0f, 0, 100, 20.0f, 10.0f, 3, 40.0f, {26}},
        {"health at most 1 reports 27", ENTID_CAR, 0.0f, 1.0f, 1.0f, 0, 100, 99.5f, 10.0f, 1, 0.5f, {27}},
        {"no hit points: all health", ENTID_CAR, 0.0f, 1.0f, 1.0f, 0, 0, 5.0f, 10.0f, 1, 0.0f, {27, 20}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* weapon = new RuleWeapon(ENTID_GUN, c.Damage, c.Radius, c.Multiplier);
        RecordingEntity* shooter = Shooter(LocalSide, weapon);
        // The impact lands at (100, 0, 100), so Distance is the target's offset along x; for
        // example, 12 lies beyond the radius of 10 and leaves the target untouched.
        RecordingEntity* target = Unit(EnemySide, 1, c.TypeCode, 100.0f + c.Distance, 100.0f, c.Armour, c.HitPoints);
        target->SetFootprint(c.Width, c.Length);
        Impact(shooter, WeaponID, ZVector3(100.0f, 0.0f, 100.0f));
        EXPECT_NEAR(target->GetHealth(), c.Health, 1e-3f);
        EXPECT_EQ(target->Codes(), c.Codes);
        // Every damage message except ZEM_DESTROYED must carry a payload from the game server that
        // names the shooter and the impact's x of 100.
        for (const ReceivedMessage& message : target->Received)
            if (message.Code != ZEM_DESTROYED) {
                ASSERT_TRUE(message.HasData);
                EXPECT_EQ(message.Sender, ZGameServerObjectID);
                EXPECT_EQ(message.Data.Target, shooter->GetObjID());
                EXPECT_EQ(message.Data.X, 100.0f);
            }
        // The shooter gets ZEM_TARGET_HIT only when health reaches exactly 0; the 0.5 case, which
        // reports 27, does not count as a kill.
        const bool killed = c.Health == 0.0f;
        EXPECT_EQ(shooter->Codes(), killed ? std::vector<uint32_t>{ZEM_TARGET_HIT} : std::vector<uint32_t>{});
        Restart();
    }
}

TEST_F(DamageRulesTest, AnEntityAlreadyDeadInRangeIsToldAndNotDamaged) {
    RecordingEntity* shooter = Shooter(LocalSide, new RuleWeapon(ENTID_GUN, 500.0f, 10.0f));
    // The wreck stands one unit from the impact, well inside the radius.
    RecordingEntity* wreck = Unit(EnemySide, 1, ENTID_CAR, 101.0f, 100.0f);
    wreck->SetHealth(40.0f);
    wreck->SetDead(true);
    Impact(shooter, WeaponID, ZVector3(100.0f, 0.0f, 100.0f));
    // A dead entity gets only the wreck-removal message, keeps its 40 health, and the shooter is
    // told nothing.
    EXPECT_EQ(wreck->Codes(), std::vector<uint32_t>{ZEM_REMOVE_WRECK});
    EXPECT_EQ(wreck->GetHealth(), 40.0f);
    EXPECT_TRUE(shooter->Codes().empty());
}

TEST_F(DamageRulesTest, AircraftAreDamagedByTheirSizeInThePlayersSweep) {
    RecordingEntity* shooter = Shooter(LocalSide, new RuleWeapon(ENTID_GUN, 50.0f, 10.0f));
    // The aircraft stands 3 units from the impact along z.
    RecordingEntity* aircraft = Unit(EnemySide, 1, ENTID_AIR, 100.0f, 103.0f);
    Impact(shooter, WeaponID, ZVector3(100.0f, 0.0f, 100.0f));
    // Found by the quadtree and again by the players' sweep: d = 9 - 1 = 8, 46 damage each time.
    EXPECT_NEAR(aircraft->GetHealth(), 100.0f - 2.0f * 46.0f, 1e-3f);
    EXPECT_EQ(aircraft->Codes(), (std::vector<uint32_t>{26, 26}));
}

// Exempt sets the unit's warning exemption, and Warned says whether it should receive
// ZEM_HELP_REPORT.
struct WarningCase {
    const char* Name;
    int32_t WeaponType;
    float UnitX;
    bool Exempt;
    bool Warned;
};

TEST_F(DamageRulesTest, NeutralUnitsNearTheFireOrTheShooterAreWarned) {
    // The impact lands at x = 100 with a radius too small to damage anyone; the shooter stands at x = 130.
    const WarningCase cases[] = {
        {"15 units from the impact", ENTID_GUN, 115.0f, false, true},
        {"25 from the impact, 5 from the shooter", ENTID_GUN, 125.0f, false, true},
        {"far from both", ENTID_GUN, 160.0f, false, false},
        {"exempt unit", ENTID_GUN, 115.0f, true, false},
        {"rocket blast", ENTID_ROCKET, 115.0f, false, false},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A damage of 1 with a radius of 0.5 reaches no unit, so only the warning rule can act.
        RecordingEntity* shooter = Shooter(LocalSide, new RuleWeapon(c.WeaponType, 1.0f, 0.5f), 130.0f, 100.0f);
        RecordingEntity* civilian = Unit(NeutralSide, 1, ENTID_HUMAN, c.UnitX, 100.0f);
        civilian->SetWarningExempt(c.Exempt);
        Impact(shooter, WeaponID, ZVector3(100.0f, 0.0f, 100.0f));
        // The warning names the shooter and its x of 130, so the unit is told where the fire came
        // from.
        if (c.Warned) {
            ASSERT_EQ(civilian->Codes(), std::vector<uint32_t>{ZEM_HELP_REPORT});
            EXPECT_EQ(civilian->Received[0].Data.Target, shooter->GetObjID());
            EXPECT_EQ(civilian->Received[0].Data.X, 130.0f);
        } else {
            EXPECT_TRUE(civilian->Codes().empty());
        }
        Restart();
    }
}

TEST_F(DamageRulesTest, OnlyFireFromAnotherSideStartsBattleMode) {
    // The same impact from the player's own side must leave the start at 0, while enemy fire
    // followed by a one-second update is expected to give 1.0.
    for (const uint32_t side : {LocalSide, EnemySide}) {
        RecordingEntity* shooter = Shooter(side, new RuleWeapon(ENTID_GUN, 1.0f, 1.0f));
        Impact(shooter, WeaponID, ZVector3(100.0f, 0.0f, 100.0f));
        ZelkorGameUpdate(1.0f);
        EXPECT_EQ(ZelkorGameGetBattleModeStart(), side == LocalSide ? 0.0f : 1.0f) << "side " << side;
        Restart();
    }
}

// KilledSoon marks the case in which the shooter dies one second after firing.
struct RevealCase {
    const char* Name;
    uint32_t TargetSide;
    float TargetX;
    uint32_t Armour;
    bool Revealed;
    bool KilledSoon = false;
};

// A unit of another side whose fire reaches the player's side shows where it stands, on the fog of war and on the
// minimap, for five seconds of game time, however far it stands from the player's sight; then the fog covers it again.
// Killed within its five seconds, it is covered at once.
TEST_F(DamageRulesTest, FireOnThePlayersSideShowsTheShooterForFiveSeconds) {
    const RevealCase cases[] = {
        {"a hit on the player's unit", LocalSide, 100.0f, 0, true},
        {"a hit that the armour stops", LocalSide, 100.0f, 1000, true},
        {"a miss beside the player's unit", LocalSide, 130.0f, 0, false},
        {"a hit on a neutral unit", NeutralSide, 100.0f, 0, false},
        {"a shooter killed within its five seconds", LocalSide, 100.0f, 0, true, true},
    };
    // The 512 by 512 map matches the fog; the 128-cell minimap then covers 4 units per cell, so
    // the shooter at (400, 400) falls in row 100, column 100, cell 12900.
    ZGlobal::MapRect = ZRect(0, 0, 512, 512);
    const ZVector3 far(400.0f, 0.0f, 400.0f);
    for (const RevealCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingEntity* shooter = Shooter(EnemySide, new RuleWeapon(ENTID_GUN, 50.0f, 10.0f), far.x, far.z);
        Unit(c.TargetSide, 1, ENTID_CAR, c.TargetX, 100.0f, c.Armour);
        // Built anew for each case, so no reveal carries over.
        ZFogOfWar fog(512, 512, nullptr);
        ZMiniMap minimap(128, nullptr, nullptr);
        const auto shown = [&] {
            // Runs fog steps 0 to 3 and a full minimap update before each look.
            for (uint32_t step = 0; step < 4; ++step)
                fog.UpdateFOW(nullptr, step);
            minimap.UpdateMiniMap(ZMiniMap::FullUpdateStep);
            // The fog must be open at the shooter's place and its flag bits set; the minimap cell
            // must show another side.
            const bool onFog = !fog.IsUnderFog(far) && shooter->IsFlagSet(0x300);
            const bool onMinimap =
                minimap.GetDisplay()[size_t(far.z / 4) * 128 + size_t(far.x / 4)] == ZMiniMap::OtherSide;
            // The two views must agree in every look.
            EXPECT_EQ(onFog, onMinimap);
            return onFog && onMinimap;
        };
        EXPECT_FALSE(shown()) << "out of the player's sight";
        Impact(shooter, WeaponID, ZVector3(100.0f, 0.0f, 100.0f));
        EXPECT_EQ(shown(), c.Revealed);
        // One second after firing, the shooter is marked dead; the fog and the minimap are
        // expected to close at once, without waiting out the five seconds.
        if (c.KilledSoon) {
            ZelkorGameUpdate(1.0f);
            shooter->SetDead(true);
            EXPECT_FALSE(shown());
            EXPECT_TRUE(fog.IsUnderFog(far)) << "the fog closes over its place once it is dead";
            EXPECT_EQ(minimap.GetDisplay()[size_t(far.z / 4) * 128 + size_t(far.x / 4)], ZMiniMap::Explored)
                << "and on the minimap";
            Restart();
            continue;
        }
        // Four one-second updates plus 0.9 add up to 4.9 s, and the next 0.2 takes it to 5.1 s.
        for (int second = 0; second < 4; ++second)
            ZelkorGameUpdate(1.0f);
        ZelkorGameUpdate(0.9f);
        EXPECT_EQ(shown(), c.Revealed) << "still shown after 4.9 s";
        ZelkorGameUpdate(0.2f);
        EXPECT_FALSE(shown()) << "hidden after 5 s";
        Restart();
    }
    // The clip rectangle is shared by the fog, so it is reset once all cases are done.
    ZFogOfWar::ResetClipRect();
}

TEST_F(DamageRulesTest, ImpactsWithoutASenderWeaponOrPayloadChangeNothing) {
    RecordingEntity* shooter = Shooter(LocalSide, new RuleWeapon(ENTID_GUN, 500.0f, 10.0f));
    RecordingEntity* target = Unit(EnemySide, 1, ENTID_CAR, 100.0f, 100.0f);
    // The shooter carries no weapon with ID 0x9999, so this impact must do nothing.
    Impact(shooter, 0x9999u, ZVector3(100.0f, 0.0f, 100.0f));
    ZMessagePacket noPayload{};
    noPayload.Code = ZEM_WEAPON_IMPACT;
    noPayload.Sender = shooter->GetObjID();
    // A packet with no payload is still expected to be handled, and a null packet to be refused;
    // neither may change the target.
    EXPECT_TRUE(ZGameServer::GetInstance().HandleMessage(&noPayload));
    EXPECT_FALSE(ZGameServer::GetInstance().HandleMessage(nullptr));
    EXPECT_EQ(target->GetHealth(), 100.0f);
    EXPECT_TRUE(target->Codes().empty());
}

} // namespace
