// The weapon targets of a savegame's unit: written as aim points, read back and given to the weapons as the unit of
// another side standing on each point's cell.
#include "Zelkor/level/ZWeaponTargets.h"

#include "Zelkor/level/ZLevelFileIO.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/units/weapons/ZGunEntity.h"
#include "tests/Zelkor/units/weapons/weapon_fixture.h"

#include "Platform/Win/WideString.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class WeaponTargetsTest : public WeaponSceneTest {
protected:
    // The unit's weapon targets written to a file and read back as pending targets; false when reading fails.
    bool RoundTrip(ZEntity& unit, std::vector<ZPendingWeaponTarget>& pending, size_t cut = 0) {
        const std::string path = Folder.Path("targets.sav");
        if (!ReplaceLevelFile(Win::Utf8ToUtf16(path), [&unit](ZLevelWriter& out) { WriteWeaponTargets(out, unit); }))
            return false;
        std::string bytes = Folder.Read("targets.sav");
        bytes.resize(bytes.size() - cut);
        FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
        if (!stream)
            return false;
        bool read = false;
        {
            ZLevelReader in(stream, u"targets.sav");
            read = ReadWeaponTargets(in, unit, pending);
        }
        std::fclose(stream);
        return read;
    }
    ScratchFolder Folder;
};

TEST_F(WeaponTargetsTest, TargetsComeBackAsTheEnemyOnTheirCell) {
    ZActiveEntity* shooter = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
    ZActiveEntity* enemy = Unit(EnemySide, 2, ENTID_CAR, 130.0f, 100.0f);
    ZActiveEntity* friendly = Unit(LocalSide, 3, ENTID_CAR, 100.0f, 130.0f);
    ZGunEntity* atEnemy = Mount<ZGunEntity>(shooter, ENTID_GUN, {});
    ZGunEntity* idle = Mount<ZGunEntity>(shooter, ENTID_GUN, {});
    ZGunEntity* atFriend = Mount<ZGunEntity>(shooter, ENTID_GUN, {});
    const _ZEUnitCommandData enemyOrder{enemy->GetObjID(), 130.0f, 0.0f, 100.0f, {}};
    const _ZEUnitCommandData friendOrder{friendly->GetObjID(), 100.0f, 0.0f, 130.0f, {}};
    ASSERT_TRUE(atEnemy->SetTarget(&enemyOrder, false));
    ASSERT_TRUE(atFriend->SetTarget(&friendOrder, false));

    std::vector<ZPendingWeaponTarget> pending;
    ASSERT_TRUE(RoundTrip(*shooter, pending));
    ASSERT_EQ(pending.size(), 2u) << "the idle gun wrote zeros";
    EXPECT_FLOAT_EQ(pending[0].Point.y, 1.0f) << "the aim point above the target";
    for (ZGunEntity* gun : {atEnemy, idle, atFriend})
        gun->SetTarget(nullptr, true);
    RestoreWeaponTargets(pending);
    EXPECT_EQ(atEnemy->GetTargetRecord().Target, enemy->GetObjID());
    EXPECT_FALSE(atEnemy->IsTargetOrdered());
    EXPECT_FALSE(idle->HasTargetFlag());
    EXPECT_FALSE(atFriend->HasTargetFlag()) << "a unit of the shooter's own side is not taken";

    std::vector<ZPendingWeaponTarget> cut;
    EXPECT_FALSE(RoundTrip(*shooter, cut, 4)) << "a record cut short is refused";
}

TEST_F(WeaponTargetsTest, AGroundTargetComesBackAsTheSamePointOnTheGround) {
    ZActiveEntity* shooter = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
    ZGunEntity* gun = Mount<ZGunEntity>(shooter, ENTID_GUN, {});
    const _ZEUnitCommandData ground{0, 160.5f, 2.0f, 170.25f, {}};
    ASSERT_TRUE(gun->SetTarget(&ground, false));

    std::vector<ZPendingWeaponTarget> pending;
    ASSERT_TRUE(RoundTrip(*shooter, pending));
    ASSERT_EQ(pending.size(), 1u);
    gun->SetTarget(nullptr, true);
    RestoreWeaponTargets(pending);
    ASSERT_TRUE(gun->HasTargetFlag());
    EXPECT_FALSE(gun->IsTargetEntity());
    const ZVector3* aim = gun->GetTargetPos();
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(*aim, ZVector3(160.5f, 2.0f, 170.25f));
}

} // namespace
