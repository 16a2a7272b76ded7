// A gun on a bunker fires at a target ahead of it: the frame shows its tracer between muzzle and target.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZTracerManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/weapons/ZGunEntity.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"

#include <cmath>
#include <vector>

namespace {

// Clear colour of the frame; the two corner pixels are compared with it exactly.
constexpr D3DCOLOR Background = 0xFF203040u;

// White, opaque along the middle row and fading to the edges.
uint32_t Streak(UINT, UINT y) {
    // Alpha falls off with the distance from row 7.5: rows 7 and 8 get 1 - 0.5 / 8 = 0.9375, and
    // rows 0 and 15 get 0.0625.
    const float alpha = std::max(0.0f, 1.0f - std::fabs(float(y) - 7.5f) / 8.0f);
    // The alpha byte goes on top of white colour bits.
    return uint32_t(alpha * 255.0f) << 24 | 0xFFFFFFu;
}

class GunPixelTest : public ScenePixelTest {
protected:
    // Installs the engine global and camera, seeds the random table, registers the texture manager
    // with the tracer texture, then adds the level's players.
    void SetUp() override {
        ScenePixelTest::SetUp();
        Global = &Engine;
        Engine.Camera = &Camera;
        FillRandomTable(3u);
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZTextureManager::GetInstancePtr()));
        auto* texture = new ZTexture;
        texture->SetName(u"tracerbullet.DDS");
        texture->SetCustomData(MakeTexture(16, Streak));
        texture->SetWidth(16);
        texture->SetHeight(16);
        // The texture is registered under the name tracerbullet.DDS.
        ASSERT_TRUE(ZTextureManager::GetInstance().ForbidenAddObject(texture));
        TestSupport::AddLevelPlayers(ZSceneManager::GetInstance());
    }
    // Deletes the singletons, then clears the global pointers that SetUp installed, and lets the
    // base fixture finish last.
    void TearDown() override {
        ZGameServer::DeleteInstance();
        ZMessageServer::DeleteInstance();
        ZSceneManager::DeleteInstance();
        ZClassFarm::DeleteInstance();
        ZTextureManager::DeleteInstance();
        Engine.Camera = nullptr;
        Global = nullptr;
        ScenePixelTest::TearDown();
    }
    static ZActiveEntity* Unit(uint32_t side, uint32_t index, float x, float z) {
        auto* unit = new ZActiveEntity(ENTID_BUNKER);
        // The object ID holds the index from bit 12 and the side from bit 9.
        unit->SetObjID((index << 12) | (side << 9) | 22u);
        unit->FlagEnable(0x1);
        ZSceneManager::GetInstance().AddObject(unit);
        // The unit is released after the scene has taken it, and the pointer is still returned.
        unit->Release();
        unit->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return unit;
    }

    ZGlobal Engine;
    ZCamera Camera;
};

TEST_F(GunPixelTest, AGunFiringDrawsItsTracerFromTheMuzzleTowardTheTarget) {
    ZActiveEntity* shooter = Unit(LocalSide, 1, 100.0f, 100.0f);
    ZActiveEntity* target = Unit(EnemySide, 2, 100.0f, 160.0f);
    auto* gun = dynamic_cast<ZGunEntity*>(ZEntityManager::CreateByType(ENTID_GUN));
    ASSERT_NE(gun, nullptr);
    // The gun's ID is the shooter's ID with 1 added at bit 24.
    gun->SetObjID(shooter->GetObjID() + (1u << 24));
    for (const auto& [name, value] : {std::pair{u"Range", u"0 100 0"},
                                      {u"Accuracy", u"1"},
                                      {u"FireRate", u"0.1"},
                                      {u"Ammunition", u"10"},
                                      {u"AmmoRecycleTime", u"3"}})
        gun->SetProperty(name, value, true);
    gun->SetPosition(ZVector3(0.0f, 3.0f, 1.0f));
    shooter->AddChildren(gun);
    gun->Release();
    bool noWeapons = true;
    ASSERT_TRUE(shooter->AttackEnemy(target, noWeapons, true));
    gun->SetTargetLocked(true);
    // Steps of 0.05 until the first round leaves, with at most 10 steps.
    for (int step = 0; step < 10 && gun->GetAmmunition() == 10; ++step)
        shooter->Update(0.05f, static_cast<ZMatrix4*>(nullptr));
    ASSERT_EQ(gun->GetAmmunition(), 9);
    // The round flies 60 units in 0.6 s; a quarter of the way out it is drawn.
    ZTracerManager& tracers = ZSceneManager::GetInstance().GetTracerManager();
    tracers.Update(0.15f);

    // The camera at x 40 looks along +x, so the line of fire, along z from 100 to 160, runs across
    // the frame from left to right.
    LookAt({40.0f, 8.0f, 130.0f}, {100.0f, 2.0f, 130.0f}, &Camera);
    BeginFrame(Background);
    ZSceneManager::GetInstance().RenderTracers();
    const std::vector<D3DCOLOR> pixels = EndFrame("gun_tracer");
    EXPECT_EQ(tracers.GetDrawnCount(), 1);

    // The local side's tracer is yellow (red 0xFF, green 0xE0, blue 0x30); the round has left the muzzle, on the
    // left of the frame, and not yet reached the target on the right.
    int streak = 0;
    UINT left = Width, right = 0;
    for (UINT y = 0; y < Height; ++y)
        for (UINT x = 0; x < Width; ++x) {
            const D3DCOLOR c = Pixel(pixels, x, y);
            // A pixel counts as tracer when red > 180, green > 150 and blue < 110.
            if (((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 110) {
                ++streak;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    EXPECT_GT(streak, 4) << "no tracer on the frame";
    // The streak must stay clear of the outer eighth of the frame on both sides.
    EXPECT_GT(left, Width / 8) << "the tracer has left the muzzle";
    EXPECT_LT(right, Width - Width / 8) << "and has not reached the target";
    // Opposite corners must still show the untouched clear colour.
    EXPECT_EQ(Pixel(pixels, 2, 2), Background);
    EXPECT_EQ(Pixel(pixels, Width - 3, Height - 3), Background);
}

} // namespace
