// The scene's culling: which scenery, units and aircraft the camera sees this frame.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/level/map/ZMap.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/render/ZViewCulling.h"
#include "Zelkor/scene/render/ZVisibleNodes.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

#include "Platform/Direct3D9/D3D9.h"

#include <cmath>
#include <vector>

namespace {

// The game's 3-D view ends above the interface panel, at this share of the window's height.
constexpr float ViewShare = 0.7708333f;
constexpr float GameDrawDistanceSq = 34225.0f;
constexpr float OtherDrawDistanceSq = 62500.0f;
constexpr float MapSize = 512.0f;

// Walks the cells of a tree under a rectangle and hands each node filed there to `visit` once: a node filed in
// several cells carries its tree mark from the first, and the marks are cleared when the walk ends.
template <class Visit> void VisitOnce(const ZQuadTree& tree, const ZRect& rect, Visit visit) {
    static std::vector<ZNode*> found(ZVisibleNodes::StaticRoom);
    static std::vector<ZNode*> marked;
    marked.clear();
    const int32_t cells = tree.CellsPerSide();
    if (cells <= 0)
        return;
    const float size = MapSize / float(cells);
    const auto cellOf = [cells, size](int32_t v) { return std::min(int32_t(float(v) / size), cells - 1); };
    for (int32_t iz = cellOf(rect.top); iz <= cellOf(rect.bottom); ++iz)
        for (int32_t ix = cellOf(rect.left); ix <= cellOf(rect.right); ++ix) {
            if (tree.CellCount(ix, iz) == 0)
                continue;
            const int32_t x = int32_t(float(ix) * size), z = int32_t(float(iz) * size);
            const int32_t n = tree.GetObjectsInTiles(ZRect(x, z, x, z), found.data(), int32_t(found.size()));
            for (int32_t i = 0; i < n; ++i) {
                ZNode* node = found[size_t(i)];
                if (node->GetQTMark())
                    continue;
                node->SetQTMark();
                marked.push_back(node);
                visit(node);
            }
        }
    for (ZNode* node : marked)
        node->ClearQTMark();
}

// Moves the nodes whose box is in view to the front, in their order; their count.
template <class T> int32_t KeepInView(const ZViewCulling& view, T** nodes, int32_t count) {
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        if (view.Sees(*nodes[i]))
            nodes[kept++] = nodes[i];
    return kept;
}

} // namespace

float ZSceneManager::GetDrawDistanceSq() const {
    return ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME ? GameDrawDistanceSq : OtherDrawDistanceSq;
}

// In the game the camera's view is made here with the draw distance as its far plane and the aspect of the view
// above the panel, for the frustum only: the device's projection is put back afterwards.
void ZSceneManager::CullGeometry(ZCamera* camera) {
    ZProfileManager::StartProfile(u"CullGeometry");
    ZVisibleNodes& visible = *VisibleLists;
    visible.StaticCount = visible.DynamicCount = visible.SpriteCount = 0;
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    const bool game = ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME;
    D3DMATRIX projection{};
    if (camera && device) {
        if (game) {
            if (d3d)
                d3d->GetTransform(D3DTS_PROJECTION, &projection);
            const float aspect = ZGlobal::CurrentAspectC;
            if (ZRenderWindow* window = Global->RenderWindow) {
                const int32_t height = int32_t(float(window->GetHeight()) * ViewShare + 0.5f);
                if (height > 0)
                    ZGlobal::CurrentAspectC = float(window->GetWidth()) / float(height);
            }
            camera->SetClipFar(std::sqrt(GetDrawDistanceSq()));
            device->SetViewTransform(camera);
            ZGlobal::CurrentAspectC = aspect;
        }
        ZProfileManager::StartProfile(u"GetVisibleObjects");
        camera->UpdateFrustumPlanes(device);
        camera->CalcFrustumPlanes(device);
        if (game && d3d)
            d3d->SetTransform(D3DTS_PROJECTION, &projection);
        ZProfileManager::StopProfile();
    }
    if (camera) {
        ZMap::SetVisibleBox(*camera);
        CollectVisible(*camera);
    }
    ZProfileManager::StopProfile();
}

// The terrain's quadtree picks the tiles in view and hands back what the scene trees file under them; of those only
// the nodes whose own box is in view are kept. A scene whose ground is not a terrain with a quadtree walks the
// trees' cells under the view's ground rectangle instead.
void ZSceneManager::CollectVisible(const ZCamera& camera) {
    ZVisibleNodes& visible = *VisibleLists;
    visible.StaticCount = visible.DynamicCount = visible.SpriteCount = 0;
    const ZViewCulling view(camera);
    ZTerrain* terrain = GetMap();
    if (terrain && terrain->GetQuadtree()) {
        int32_t statics = ZVisibleNodes::StaticRoom, units = ZVisibleNodes::DynamicRoom;
        int32_t aircraft = ZVisibleNodes::SpriteRoom;
        terrain->GetVisibleObjects(camera, &ZQuadTreeStatic::Instance(), visible.Statics.data(), statics,
                                   &ZQuadTreeDynamic::Instance(), visible.Dynamics.data(), units,
                                   visible.Sprites.data(), aircraft);
        visible.StaticCount = KeepInView(view, visible.Statics.data(), statics);
        visible.DynamicCount = KeepInView(view, visible.Dynamics.data(), units);
        visible.SpriteCount = KeepInView(view, visible.Sprites.data(), aircraft);
        return;
    }
    const ZRect rect = view.GroundRect();
    VisitOnce(ZQuadTreeStatic::Instance(), rect, [&visible, &view](ZNode* node) {
        if (visible.StaticCount < ZVisibleNodes::StaticRoom && view.Sees(*node))
            visible.Statics[size_t(visible.StaticCount++)] = node;
    });
    VisitOnce(ZQuadTreeDynamic::Instance(), rect, [&visible, &view](ZNode* node) {
        auto* entity = dynamic_cast<ZEntity*>(node);
        if (!entity || !view.Sees(*entity))
            return;
        if (entity->GetEntityID() == ENTID_AIR) {
            if (visible.SpriteCount < ZVisibleNodes::SpriteRoom)
                visible.Sprites[size_t(visible.SpriteCount++)] = entity;
        } else if (visible.DynamicCount < ZVisibleNodes::DynamicRoom) {
            visible.Dynamics[size_t(visible.DynamicCount++)] = entity;
        }
    });
}

int32_t ZSceneManager::VisibleNodeCountStatic() const {
    return VisibleLists->StaticCount;
}

int32_t ZSceneManager::VisibleNodeCountDynamic() const {
    return VisibleLists->DynamicCount;
}

int32_t ZSceneManager::VisibleSpriteCount() const {
    return VisibleLists->SpriteCount;
}

ZNode* ZSceneManager::GetQuadNodeStatic(int32_t i) const {
    return VisibleLists->Statics[size_t(i)];
}

ZEntity* ZSceneManager::GetQuadNodeDynamic(int32_t i) const {
    return VisibleLists->Dynamics[size_t(i)];
}

ZEntity* ZSceneManager::GetQuadNodeSprite(int32_t i) const {
    return VisibleLists->Sprites[size_t(i)];
}
