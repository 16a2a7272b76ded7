// Culling keeps exactly the nodes whose boxes a brute-force test over every node finds in view, with and without a
// terrain whose tile quadtree it asks.
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/scene/world/ZTerrainQuadtree.h"
#include "Zelkor/units/ZEntity.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "tests/support/EngineMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

template <class Base> struct Boxed : Base {
    template <class... Args>
    Boxed(const ZVector3& min, const ZVector3& max, Args... args) : Base(args...), Box(min, max) {
        this->BoundVolume = &Box;
    }
    ZBoundAABB Box;
};

// A camera with its frustum, reaching as far as its far plane.
std::unique_ptr<ZCamera> Looking(const ZVector3& eye, const ZVector3& at, float reach) {
    auto camera = std::make_unique<ZCamera>();
    camera->SetPositionAndLookAt(eye, at);
    camera->SetClipFar(reach);
    const D3DXVECTOR3 e(eye.x, eye.y, eye.z), a(at.x, at.y, at.z), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtRH(&view, &e, &a, &up);
    D3DXMatrixPerspectiveFovRH(&projection, camera->GetFOV(), 1.7f, camera->GetClipNear(), reach);
    camera->CalcFrustumPlanes(EngineMatrix(view), EngineMatrix(projection));
    return camera;
}

// The reference: a box is out of view when its nearest point lies beyond the reach or all its corners lie behind
// one side plane.
bool InView(const ZCamera& camera, const ZNode& node) {
    const auto& box = static_cast<const ZBoundAABB&>(*node.GetBoundingVolume());
    const ZVector3 lo = box.CornerMin(true), hi = box.CornerMax(true), eye = camera.GetPosition();
    const ZVector3 nearest(std::clamp(eye.x, lo.x, hi.x), std::clamp(eye.y, lo.y, hi.y), std::clamp(eye.z, lo.z, hi.z));
    if ((nearest - eye).LengthSquared() > camera.GetClipFar() * camera.GetClipFar())
        return false;
    for (int p = 0; p < 4; ++p) {
        const ZPlane& plane = camera.GetFrustumPlane(ZCamera::CFP(p));
        bool anyInFront = false;
        for (int c = 0; c < 8; ++c) {
            const ZVector3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
            anyInFront = anyInFront || plane.DistanceFromPoint(corner) >= 0.0f;
        }
        if (!anyInFront)
            return false;
    }
    return true;
}

class CullingTest : public ::testing::Test {
protected:
    void TearDown() override { ZSceneManager::DeleteInstance(); }

    // Scenery of every size (tall towers, walls across many cells, boxes beyond the map's edge), units and aircraft,
    // scattered by a seeded generator.
    void Scatter(int scenery, int units, int aircraft) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-20.0f, 532.0f), size(0.5f, 30.0f), height(1.0f, 60.0f);
        const auto box = [&](float w) {
            const float x = place(random), z = place(random);
            return std::pair(ZVector3(x, 0.0f, z),
                             ZVector3(x + w * size(random) / 30.0f * 40.0f, height(random), z + size(random)));
        };
        ZSceneManager::GetInstance();
        for (int i = 0; i < scenery; ++i) {
            const auto [lo, hi] = box(1.0f);
            Statics.push_back(std::make_unique<Boxed<ZNode>>(lo, hi));
            ZQuadTreeStatic::InsertObject(Statics.back().get());
        }
        for (int i = 0; i < units + aircraft; ++i) {
            const auto [lo, hi] = box(0.1f);
            Entities.push_back(std::make_unique<Boxed<ZEntity>>(lo, hi, i < units ? 2 : int32_t(ENTID_AIR)));
            ZQuadTreeDynamic::Instance().InsertObject(Entities.back().get());
        }
    }

    // Each of five views keeps exactly what the brute-force test finds in view, and the walk leaves no mark.
    void ExpectTheBruteForceResultInEveryView() {
        const struct {
            ZVector3 Eye, At;
            float Reach;
        } views[] = {
            {{256, 60, 40}, {256, 0, 140}, 185.0f},   // the game's view over the map
            {{100, 3, 100}, {400, 3, 400}, 250.0f},   // along the ground to the horizon
            {{256, 120, 256}, {257, 0, 256}, 250.0f}, // straight down
            {{10, 40, 10}, {-90, 0, -90}, 185.0f},    // off the map's corner
            {{500, 20, 250}, {520, 30, 250}, 185.0f}, // beyond the east edge, looking up
        };
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (const auto& v : views) {
            const auto camera = Looking(v.Eye, v.At, v.Reach);
            scene.CollectVisible(*camera);
            std::multiset<const ZNode*> statics, units, aircraft;
            for (int32_t i = 0; i < scene.VisibleNodeCountStatic(); ++i)
                statics.insert(scene.GetQuadNodeStatic(i));
            for (int32_t i = 0; i < scene.VisibleNodeCountDynamic(); ++i)
                units.insert(scene.GetQuadNodeDynamic(i));
            for (int32_t i = 0; i < scene.VisibleSpriteCount(); ++i)
                aircraft.insert(scene.GetQuadNodeSprite(i));
            std::multiset<const ZNode*> expectStatics, expectUnits, expectAircraft;
            for (const auto& node : Statics)
                if (InView(*camera, *node))
                    expectStatics.insert(node.get());
            for (const auto& entity : Entities)
                if (InView(*camera, *entity))
                    (entity->GetEntityID() == ENTID_AIR ? expectAircraft : expectUnits).insert(entity.get());
            EXPECT_EQ(statics, expectStatics) << v.Eye.x << " " << v.Eye.z;
            EXPECT_EQ(units, expectUnits) << v.Eye.x << " " << v.Eye.z;
            EXPECT_EQ(aircraft, expectAircraft) << v.Eye.x << " " << v.Eye.z;
            EXPECT_FALSE(expectStatics.empty() && v.Eye.x == 256.0f) << "the views see something";
            for (const auto& node : Statics)
                ASSERT_FALSE(node->GetQTMark()) << "the walk leaves no mark behind";
        }
    }

    std::vector<std::unique_ptr<Boxed<ZNode>>> Statics;
    std::vector<std::unique_ptr<Boxed<ZEntity>>> Entities;
};

TEST_F(CullingTest, KeepsExactlyWhatABruteForceTestKeeps) {
    Scatter(3000, 300, 40);
    ExpectTheBruteForceResultInEveryView();
}

// With a terrain that has its tile quadtree (hills up to 30 high), culling asks it which tiles the camera sees: the
// same nodes are kept, tall scenery and boxes beyond the map's edge among them.
TEST_F(CullingTest, ThroughTheTerrainsTileQuadtreeKeepsExactlyWhatABruteForceTestKeeps) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    ASSERT_NE(terrain, nullptr);
    std::vector<float> heights(512 * 512);
    for (int32_t z = 0; z < 512; ++z)
        for (int32_t x = 0; x < 512; ++x)
            heights[size_t(z) * 512 + size_t(x)] =
                15.0f + 15.0f * std::sin(float(x) / 40.0f) * std::cos(float(z) / 55.0f);
    ASSERT_EQ(terrain->LoadFromData(heights.data(), 512, 512), 0);
    terrain->CreateQuadtree();
    ASSERT_NE(terrain->GetQuadtree(), nullptr);
    Scatter(3000, 300, 40);
    ExpectTheBruteForceResultInEveryView();
    EXPECT_FALSE(terrain->GetQuadtree()->GetVisibleTiles().empty()) << "the tiles in view were asked for";
}

// A wall across many cells of both trees is kept once; the arrays take no more than they hold.
TEST_F(CullingTest, ANodeInManyCellsIsKeptOnceAndTheArraysDoNotOverflow) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    Boxed<ZNode> wall(ZVector3(200, 0, 100), ZVector3(320, 8, 104));
    ZQuadTreeStatic::InsertObject(&wall);
    std::vector<std::unique_ptr<Boxed<ZEntity>>> aircraft;
    for (int i = 0; i < 250; ++i) {
        const float x = 230.0f + float(i % 25) * 2.0f, z = 110.0f + float(i / 25) * 2.0f;
        aircraft.push_back(
            std::make_unique<Boxed<ZEntity>>(ZVector3(x, 10, z), ZVector3(x + 1, 12, z + 1), int32_t(ENTID_AIR)));
        ZQuadTreeDynamic::Instance().InsertObject(aircraft.back().get());
    }
    const auto camera = Looking({256, 60, 40}, {256, 0, 140}, 185.0f);
    scene.CollectVisible(*camera);
    ASSERT_EQ(scene.VisibleNodeCountStatic(), 1);
    EXPECT_EQ(scene.GetQuadNodeStatic(0), &wall);
    EXPECT_EQ(scene.VisibleSpriteCount(), 200);
    ZQuadTreeStatic::Instance().RemoveAllObjects();
    ZQuadTreeDynamic::Instance().RemoveAllObjects();
}

} // namespace
