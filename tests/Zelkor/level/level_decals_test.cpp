// The terrain decals of the game's own levels: the mesh records that the levels carry give each vertex the normal
// of the terrain under it, pointing down as the decal shader takes it, so that the decals are lit like the ground.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <cmath>

using LevelDecalsTest = DemoLevelTest;

TEST_F(LevelDecalsTest, TerrainDecalsCarryTheDownwardNormalsOfTheTerrain) {
    for (const char* name :
         {"ContentLevel.map", "Vardane - Border Watch - Alpha.map", "Vardane - River Crossing - Alpha.map"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(LoadLevelFiles(Level, LevelPath(name), false), 0) << Win::Utf16ToUtf8(Level.LastError);
        const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
        ASSERT_NE(terrain, nullptr);
        ZDecalManager& decals = ZDecalManager::GetInstance();
        uint32_t checked = 0;
        for (uint32_t i = 0; i < decals.GetTDecalsCount(); ++i) {
            const auto* decal = dynamic_cast<const ZTerrainDecal*>(decals.GetTDecal(i));
            if (!decal)
                continue;
            for (const ZVERTEXDECAL& v : decal->GetMeshVertices()) {
                const auto x = int32_t(v.x), z = int32_t(v.z);
                const float h = terrain->GetHeight(x, z);
                ZVector3 n(terrain->GetHeight(x + 1, z) - h, -1.0f, terrain->GetHeight(x, z + 1) - h);
                n.Normalize();
                ASSERT_NEAR(v.nx, n.x, 1.0f / 127.0f) << x << ", " << z;
                ASSERT_NEAR(v.ny, n.y, 1.0f / 127.0f) << x << ", " << z;
                ASSERT_NEAR(v.nz, n.z, 1.0f / 127.0f) << x << ", " << z;
            }
            ++checked;
        }
        EXPECT_GT(checked, 0u) << "the level has terrain decals";
    }
}
