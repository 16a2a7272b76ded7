// The first missions' units against their weapons: every unit description they place gives a health bar some pixels
// wide, and the game server's damage rules, fed impacts from the first mission's own loaded weapons, keep a rifle's hit
// on a soldier at a tenth of its health, leave the tank unhurt by rifles and standing after a cannon's shell.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/ZEntityInfoBars.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "tools/content/levels/DemoMissions.h"

#include <string>
#include <vector>

namespace {

class DemoUnitDamageTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        WriteDemoMissions();
        ZelkorGameUpdate(-1.0f);
    }
    void TearDown() override {
        ZGameServer::DeleteInstance();
        LevelTest::TearDown();
    }
    // A unit of any side by its script name, or null.
    static ZActiveEntity* Unit(const char16_t* scriptName) {
        for (uint32_t side : {LocalSide, EnemySide})
            if (ZEntity* unit = UnitNamed(Player(side), scriptName))
                return dynamic_cast<ZActiveEntity*>(unit);
        return nullptr;
    }
    // The shooter's first weapon strikes the target's position, as a shot's impact reaches the game server.
    static void Strike(ZActiveEntity& shooter, const ZEntity& target) {
        const ZVector3 at = target.GetPosition();
        const _ZEUnitCommandData payload{0, at.x, at.y, at.z, {}};
        ZMessageServer& messages = ZMessageServer::GetInstance();
        messages.PostGlobalMessage(ZMessage{ZEM_WEAPON_IMPACT, shooter.GetWeapon(0)->GetObjID(), 0}, &shooter, 0.0f,
                                   ZMP_LOW, reinterpret_cast<const uint8_t*>(&payload), sizeof payload);
        messages.Update(0.0f);
    }

    // The descriptions of the units, buildings and scenery the first two missions place.
    static constexpr const char16_t* Placed[] = {u"Rifleman",   u"Grenadier", u"Marine_Medic", u"Tank",
                                                 u"Helicopter", u"House",     u"PineTree",     u"Rock"};
};

bool IsUnitKind(int32_t typeCode) {
    return (typeCode >= ENTID_HUMAN && typeCode <= ENTID_BUNKER) || typeCode == ENTID_GENERAL;
}

} // namespace

TEST_F(DemoUnitDamageTest, EveryUnitDescriptionHasAHealthBarOfSomePixels) {
    int32_t units = 0;
    for (const char16_t* name : Placed) {
        const std::string file = Win::Utf16ToUtf8(name);
        ZObject* loaded = ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, name);
        auto* entity = dynamic_cast<ZEntity*>(loaded);
        ASSERT_NE(entity, nullptr) << file;
        if (IsUnitKind(entity->GetEntityID())) {
            ++units;
            EXPECT_GE(InfoBarHalfWidth(entity->GetHitPoints(), entity->GetArmor()), 4.0f) << file;
        }
        loaded->Release();
    }
    EXPECT_GE(units, 4) << "the soldier, the tank, the helicopter and the house";
}

TEST_F(DemoUnitDamageTest, WeaponsHurtTheUnitsByTheirKinds) {
    struct Case {
        const char16_t *Shooter, *Target;
        bool Aims;
        int32_t Hits;
        float LeastHealth, MostHealth;
    } cases[] = {
        // A rifle's direct hit takes a tenth of a soldier's health, a cannon's shell four tenths.
        {u"squad_1", u"squad_2", true, 1, 90.0f, 90.0f},
        {u"squad_tank", u"squad_3", true, 1, 60.0f, 60.0f},
        // Rifles do not get through the tank's armour, and do not aim at it; its own cannon stands in for an enemy's,
        // whose shell takes less than a quarter of its health.
        {u"squad_1", u"squad_tank", false, 5, 100.0f, 100.0f},
        {u"squad_tank", u"squad_tank", true, 1, 75.0f, 95.0f},
        // The cannon does not aim at aircraft, but its shell hurts one it strikes.
        {u"squad_tank", u"enemy_helicopter", false, 1, 1.0f, 95.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Win::Utf16ToUtf8(std::u16string(c.Shooter) + u" on " + c.Target));
        ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Vardane - Border Watch - Alpha.map"), false), 0)
            << Win::Utf16ToUtf8(Level.LastError);
        ZActiveEntity* shooter = Unit(c.Shooter);
        ZActiveEntity* target = Unit(c.Target);
        ASSERT_NE(shooter, nullptr);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(shooter->GetWeaponsCount(), 1);
        EXPECT_EQ(shooter->GetWeapon(0)->CanAttack(target), c.Aims);
        for (int32_t hit = 0; hit < c.Hits; ++hit)
            Strike(*shooter, *target);
        EXPECT_GE(target->GetHealth(), c.LeastHealth);
        EXPECT_LE(target->GetHealth(), c.MostHealth);
        TearDown();
        SetUp();
    }
}
