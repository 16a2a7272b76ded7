// Which tiles of the terrain the camera sees, and the scene objects filed under them.
#include "Zelkor/scene/world/ZTerrain.h"

#include "Zelkor/scene/quadtree/ZQuadTree.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/ZEntity.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

// Most objects one tile record answers from each tree.
constexpr int32_t StaticRoom = 4000;
constexpr int32_t DynamicRoom = 1000;

// Appends the nodes not met before this query and marks them.
template <class T> void AppendUnmarked(T* const* found, int32_t count, T** out, int32_t& written, int32_t room) {
    for (int32_t i = 0; i < count && written < room; ++i)
        if (!found[i]->GetQTMark()) {
            found[i]->SetQTMark();
            out[written++] = found[i];
        }
}

// Calls `visit` with the ground rectangle of each visible tile, in row order. Each tile is asked for on its own,
// edges excluded (the trees take both edges), so that every tile has the full room of a query and a wholly visible
// terrain does not share one query's room among all its objects.
template <class Visit> void ForEachVisibleTile(const ZTerrainQuadtree& tree, Visit visit) {
    const int32_t n = tree.TilesPerSide();
    const ZTerrainQuadtree::Node* root = tree.GetRoot();
    if (!root || n <= 0)
        return;
    const float width = (root->Max.x - root->Min.x) / float(n), depth = (root->Max.z - root->Min.z) / float(n);
    for (int32_t iz = 0; iz < n; ++iz)
        for (int32_t ix = 0; ix < n; ++ix) {
            if (tree.GetVisibility(ix, iz) == ZTerrainQuadtree::NotVisible)
                continue;
            const int32_t x0 = int32_t(root->Min.x + float(ix) * width), z0 = int32_t(root->Min.z + float(iz) * depth);
            const int32_t x1 = int32_t(root->Min.x + float(ix + 1) * width),
                          z1 = int32_t(root->Min.z + float(iz + 1) * depth);
            visit(ZRect(x0, z0, x1 - 1, z1 - 1));
        }
}

} // namespace

void ZTerrain::CollectVisibleTiles(const ZCamera& camera, const ZTerrainQuadtree::Overhang* overhang) {
    if (Quadtree)
        Quadtree->CollectVisible(camera, overhang);
    LastCameraPosition = camera.GetPosition();
    LastLookAt = camera.GetLookAt();
}

std::vector<ZTerrainQuadtree::TILE_DATA> ZTerrain::GetTileVisbilityArray() const {
    return Quadtree ? Quadtree->GetVisibleTiles() : std::vector<ZTerrainQuadtree::TILE_DATA>{};
}

void ZTerrain::GetVisibleObjects(const ZCamera& camera, const ZQuadTree* statics, ZNode** staticOut,
                                 int32_t& staticCount, const ZQuadTree* dynamics, ZEntity** units, int32_t& unitCount,
                                 ZEntity** aircraft, int32_t& aircraftCount) {
    // Scenery and units stand above the ground and beyond the map's edges: the tiles under them count as seen when
    // what the trees file could be.
    ZTerrainQuadtree::Overhang overhang{ZVector3(FLT_MAX, FLT_MAX, FLT_MAX), ZVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX)};
    for (const ZQuadTree* tree : {statics, dynamics})
        if (tree) {
            const ZVector3 &low = tree->FiledMin(), &high = tree->FiledMax();
            overhang.Min = ZVector3(std::min(overhang.Min.x, low.x), std::min(overhang.Min.y, low.y),
                                    std::min(overhang.Min.z, low.z));
            overhang.Max = ZVector3(std::max(overhang.Max.x, high.x), std::max(overhang.Max.y, high.y),
                                    std::max(overhang.Max.z, high.z));
        }
    CollectVisibleTiles(camera, &overhang);
    if (statics)
        GetVisibleStaticObjects(*statics, staticOut, staticCount);
    else
        staticCount = 0;
    if (dynamics)
        GetVisibleDynamicsObjects(*dynamics, units, unitCount, aircraft, aircraftCount);
    else
        unitCount = aircraftCount = 0;
}

void ZTerrain::GetVisibleStaticObjects(const ZQuadTree& statics, ZNode** out, int32_t& count) {
    const int32_t room = count;
    count = 0;
    if (!Quadtree)
        return;
    static std::vector<ZNode*> found(StaticRoom);
    ForEachVisibleTile(*Quadtree, [&](const ZRect& rect) {
        const int32_t n = statics.GetObjectsInTiles(rect, found.data(), StaticRoom);
        AppendUnmarked(found.data(), n, out, count, room);
    });
    for (int32_t i = 0; i < count; ++i)
        out[i]->ClearQTMark();
}

void ZTerrain::GetVisibleDynamicsObjects(const ZQuadTree& dynamics, ZEntity** units, int32_t& unitCount,
                                         ZEntity** aircraft, int32_t& aircraftCount) {
    const int32_t unitRoom = unitCount, aircraftRoom = aircraftCount;
    unitCount = aircraftCount = 0;
    if (!Quadtree)
        return;
    static std::vector<ZNode*> found(DynamicRoom);
    ForEachVisibleTile(*Quadtree, [&](const ZRect& rect) {
        const int32_t n = dynamics.GetObjectsInTiles(rect, found.data(), DynamicRoom);
        for (int32_t i = 0; i < n; ++i) {
            auto* entity = dynamic_cast<ZEntity*>(found[size_t(i)]);
            if (!entity)
                continue;
            if (entity->GetEntityID() == ENTID_AIR)
                AppendUnmarked(&entity, 1, aircraft, aircraftCount, aircraftRoom);
            else
                AppendUnmarked(&entity, 1, units, unitCount, unitRoom);
        }
    });
    for (int32_t i = 0; i < unitCount; ++i)
        units[i]->ClearQTMark();
    for (int32_t i = 0; i < aircraftCount; ++i)
        aircraft[i]->ClearQTMark();
}
