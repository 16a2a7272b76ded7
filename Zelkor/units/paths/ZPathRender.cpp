// The debug drawing of a path: its segments as world-space lines just above the ground.
#include "Zelkor/units/paths/ZPath.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/maths/ZLine3.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"

namespace {

constexpr uint32_t PathColour = 0xFF00FF00;
// Lines sit this far above the terrain's height so they show above the ground surface.
constexpr float AboveGround = 0.2f;

} // namespace

void ZPath::Render(ZRenderDevice* device) const {
    // Skipped during a shadow-mapping pass, so the path lines are not drawn into shadow maps.
    if (!device || ZRenderDevice::ShadowMappingInProgress != 0)
        return;
    if (IDirect3DDevice9* d3d = ZRenderDevice::Device) {
        // The points are already in world space, so the world transform is reset to identity
        // before drawing.
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        d3d->SetTransform(D3DTS_WORLD, &identity);
    }
    const auto* terrain = dynamic_cast<const ZTerrain*>(ZSceneManager::GetInstance().GetTerrain());
    // A cell's world position: x and z as they stand, y the terrain's height there (0 without
    // terrain) plus the lift.
    auto lifted = [terrain](const ZTerrainPoint& p) {
        const float x = float(p.x), z = float(p.z);
        return ZVector3(x, (terrain ? terrain->GetHeight(x, z) : 0.0f) + AboveGround, z);
    };
    // One line per pair of neighbouring points: n points give n-1 segments, and none when fewer
    // than two.
    for (int32_t i = 0; i + 1 < Count; ++i) {
        ZLine3 segment(lifted(Points[i]), lifted(Points[i + 1]));
        device->DrawLine(&segment, false, PathColour, false);
    }
}
