#include "Zelkor/scene/quadtree/ZQuadTree.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A scene object with a bounding box of its own.
template <class Base> struct Boxed : Base {
    template <class... Args>
    Boxed(float x0, float z0, float x1, float z1, Args... args)
        : Base(args...), Box(ZVector3(x0, 0.0f, z0), ZVector3(x1, 2.0f, z1)) {
        this->BoundVolume = &Box;
    }
    ZBoundAABB Box;
};

ZMatrix4 Engine(const D3DXMATRIX& m) {
    ZMatrix4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

// A camera above (64, 60, 20) looking north over the first block of a 256 x 256 terrain.
ZCamera LookingNorth() {
    ZCamera camera;
    camera.SetPositionAndLookAt({64, 60, 20}, {64, 0, 80});
    D3DXVECTOR3 eye(64, 60, 20), at(64, 0, 80), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, camera.GetFOV(), camera.GetAspect(), camera.GetClipNear(), 120.0f);
    camera.CalcFrustumPlanes(Engine(view), Engine(projection));
    camera.SetClipFar(120.0f);
    return camera;
}

TEST(TerrainVisibility, CollectsEachObjectOfTheVisibleCellsOnce) {
    ZTerrain terrain(256, 256);
    const ZCamera camera = LookingNorth();
    // Trees of 16-unit cells, like the terrain's height-information cells. The house and the tank stand on the two
    // visible cells (4, 4) and (4, 5); the far house lies behind the camera, the far tank beyond the far plane.
    ZQuadTree statics, dynamics;
    statics.Create(5, 0.0f, 0.0f, 512.0f, 512.0f);
    dynamics.Create(5, 0.0f, 0.0f, 512.0f, 512.0f);
    Boxed<ZNode> house(66, 76, 70, 84), farHouse(66, 2, 70, 6);
    Boxed<ZEntity> tank(66, 78, 68, 82, 2), helicopter(66, 70, 68, 72, int32_t(ENTID_AIR)),
        farTank(242, 242, 246, 246, 2);
    for (ZNode* node : {static_cast<ZNode*>(&house), static_cast<ZNode*>(&farHouse)})
        statics.InsertObject(node);
    for (ZEntity* entity :
         {static_cast<ZEntity*>(&tank), static_cast<ZEntity*>(&helicopter), static_cast<ZEntity*>(&farTank)})
        dynamics.InsertObject(entity);

    ZNode* staticOut[8] = {};
    ZEntity* units[8] = {};
    ZEntity* aircraft[8] = {};
    int32_t staticCount = 8, unitCount = 8, aircraftCount = 8;
    terrain.GetVisibleObjects(camera, &statics, staticOut, staticCount, &dynamics, units, unitCount, aircraft,
                              aircraftCount);
    ASSERT_EQ(staticCount, 1);
    EXPECT_EQ(staticOut[0], &house);
    ASSERT_EQ(unitCount, 1);
    EXPECT_EQ(units[0], &tank);
    ASSERT_EQ(aircraftCount, 1);
    EXPECT_EQ(aircraft[0], &helicopter);
    EXPECT_FALSE(house.GetQTMark()) << "marks are cleared for the next query";

    ASSERT_NE(terrain.GetQuadtree(), nullptr);
    auto seen = [&terrain](int x, int z) {
        return terrain.GetQuadtree()->GetVisibility(x, z) != ZTerrainQuadtree::NotVisible;
    };
    EXPECT_EQ(terrain.GetTileVisbilityArray().size(), terrain.GetQuadtree()->GetVisibleTiles().size());
    EXPECT_TRUE(seen(4, 4));
    EXPECT_FALSE(seen(4, 0)) << "behind the camera";
    EXPECT_FALSE(seen(15, 15)) << "beyond the far plane";
    EXPECT_FALSE(seen(20, 4)) << "off the terrain";

    // No room: nothing written, and nothing left marked.
    int32_t none = 0, noUnits = 0, noAircraft = 0;
    terrain.GetVisibleObjects(camera, &statics, staticOut, none, &dynamics, units, noUnits, aircraft, noAircraft);
    EXPECT_EQ(none, 0);
    EXPECT_FALSE(tank.GetQTMark());
}

} // namespace
