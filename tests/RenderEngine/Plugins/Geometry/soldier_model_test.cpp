// The roster's soldier models through the .x importer: skinned, with every animation the human entity looks up for
// its weapon kind in every stance, and a body of a sane size and triangle count.
#include "tests/RenderEngine/Plugins/Geometry/AnimatedImportHost.h"
#include "tools/content/models/SoldierModels.h"

#include "Zelkor/core/render/ZAnimatedMeshAllocator.h"
#include "Zelkor/core/render/ZAnimatedMeshPose.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/units/entities/ZHumanAnimSet.h"

#include <algorithm>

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

// Every death a soldier plays, standing, crouching or lying, by bullet or by explosion, ends with him lying on the
// ground and stays so however long it runs on: with the offset the animation set draws that death with, his head,
// chest and hips lie low, and no part of him lies under the ground (an explosion's death crouching plays a death by
// bullet's animation, which the explosion's own offset sank into it).
TEST_F(SoldierModelTest, EveryDeathEndsLyingOnTheGround) {
    for (const SoldierKind kind : {SoldierKind::Rifleman, SoldierKind::RocketSoldier}) {
        const std::string file = SoldierModelName(kind);
        SCOPED_TRACE(file);
        const int32_t weaponKind = kind == SoldierKind::RocketSoldier ? ZHU_ROCKET : ZHU_RIFLEMAN;
        Folder.Write("anim/" + file, WriteXFile(SoldierKindModel(kind), XEncoding::CompressedBinary));
        ZMesh* mesh = LoadModel(file);
        auto* animated = dynamic_cast<ZAnimatedMesh*>(mesh);
        ASSERT_NE(animated, nullptr) << Folder.Read("errors.log");
        ZHumanAnimSet animations;
        animations.UnitType() = weaponKind;
        ASSERT_TRUE(animations.AddMesh(mesh));
        ID3DXAnimationController* controller = animated->GetController();
        for (int32_t stance = 0; stance < ZHumanAnimSet::StanceCount; ++stance)
            for (int32_t action = ZHA_DEATH_BULLET1; action <= ZHA_DEATH_EXPLOSION3; ++action) {
                SCOPED_TRACE("stance " + std::to_string(stance) + ", action " + std::to_string(action));
                mesh->TransAnimate(animations.GetAnimation(stance, action, weaponKind, 0), 0.25f);
                // The fade, which starts the death's track; then past the death's end, and long after it.
                controller->AdvanceTime(1.0, nullptr);
                for (const double seconds : {30.0, 600.0}) {
                    controller->AdvanceTime(seconds, nullptr);
                    ZCombineAnimFrames(animated->GetRootFrame(), nullptr);
                    const float drop = animations.OffsetFor(stance, action).m[13];
                    auto height = [&](const char* frame) {
                        const auto* found = static_cast<const ZAnimFrame*>(mesh->FindFrame(frame, nullptr));
                        return found ? found->CombinedTransformationMatrix._42 + drop : 100.0f;
                    };
                    for (const char* frame : {"Head", "Chest", "Hips"})
                        EXPECT_LT(height(frame), 0.6f) << frame << " lies low";
                    for (const char* frame : {"Head", "Hips", "R_Foot", "L_Foot", "R_Hand", "L_Hand"})
                        EXPECT_GT(height(frame), -0.25f) << frame << " above the ground";
                }
            }
        mesh->Release();
    }
}

} // namespace
