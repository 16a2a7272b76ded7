// The roster's soldier models through the .x importer: skinned, with every animation the human entity looks up for
// its weapon kind in every stance, and a body of a sane size and triangle count.
#include "tests/RenderEngine/Plugins/Geometry/AnimatedImportHost.h"
#include "tools/content/models/SoldierModels.h"

#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/units/entities/ZHumanAnimSet.h"

namespace {

using SoldierModelTest = AnimatedImportHost;

TEST_F(SoldierModelTest, EveryKindOffersTheWholeAnimationSetOfItsWeaponKind) {
    const struct {
        SoldierKind Kind;
        int32_t WeaponKind;
    } cases[] = {{SoldierKind::Rifleman, ZHU_RIFLEMAN},    {SoldierKind::Grenadier, ZHU_RIFLEMAN},
                 {SoldierKind::RocketSoldier, ZHU_ROCKET}, {SoldierKind::Sniper, ZHU_RIFLEMAN},
                 {SoldierKind::Medic, ZHU_RIFLEMAN},       {SoldierKind::Deminer, ZHU_RIFLEMAN}};
    for (const auto& c : cases) {
        const std::string file = SoldierModelName(c.Kind);
        SCOPED_TRACE(file);
        Folder.Write("anim/" + file, WriteXFile(SoldierKindModel(c.Kind), XEncoding::CompressedBinary));
        ZMesh* mesh = LoadModel(file);
        ASSERT_NE(mesh, nullptr) << Folder.Read("errors.log");
        EXPECT_TRUE(mesh->IsAnimMesh());
        ZHumanAnimSet animations;
        animations.UnitType() = c.WeaponKind;
        ASSERT_TRUE(animations.AddMesh(mesh));
        for (int32_t stance = 0; stance < ZHumanAnimSet::StanceCount; ++stance)
            for (int32_t action = 0; action < ZHumanAnimSet::ActionCount; ++action)
                EXPECT_NE(animations.GetAnimation(stance, action, c.WeaponKind, 0), -1)
                    << "stance " << stance << ", action " << action;
        EXPECT_NE(animations.GetOperateAnimation(0), -1) << "healing, clearing mines and entering";
        const Geometry geometry = GeometryOf(*mesh);
        EXPECT_GT(geometry.Triangles, 300u) << "limbs, head gear and weapon";
        EXPECT_LT(geometry.Triangles, 3000u) << "cheap enough for a squad on screen";
        EXPECT_EQ(geometry.SkinnedMeshes, 1u) << "the body";
        mesh->Release();
    }
    EXPECT_FALSE(Logged("Refused"));
}

} // namespace
