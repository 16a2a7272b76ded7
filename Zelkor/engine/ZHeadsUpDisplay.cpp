#include "Zelkor/engine/ZHeadsUpDisplay.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/WideFormat.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/units/ZEntity.h"

#include <cmath>

namespace {

// The timer lines' column and baseline on the 1024 x 768 layout, before the GUI scale.
constexpr int32_t LineLeft = 774;
constexpr int32_t LineRight = 1020;
constexpr float Baseline = 700.0f;

// Static-obstacle bit of a tile word, and the tile colours of the overlay.
constexpr uint32_t StaticObstacle = 1u << 26;
constexpr uint16_t EmptyGround = 0x6000;
constexpr uint16_t ObstacleGround = 0x6F00;
constexpr uint16_t GeneralEntity = 0xFFFF;
constexpr uint16_t OtherEntity = 0x6FF0;
constexpr uint16_t LetsThrough = 0xF0F0;
constexpr uint16_t Blocks = 0xF00F;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
static_assert(sizeof(ScreenVertex) == 20);

int32_t Scaled(int32_t value, float scale) {
    return int32_t(std::trunc(float(value) * scale + 0.5f));
}

std::u16string TimerText(const char16_t* format, float remaining) {
    const int32_t t = int32_t(remaining);
    return Win::FormatWide(format, t / 60, t % 60);
}

} // namespace

std::vector<ZHeadsUpDisplay::TimerLine> ZHeadsUpDisplay::TimerLines(std::optional<float> satellite,
                                                                    std::optional<float> intelligence, float scaleX,
                                                                    float scaleY, int32_t lineHeight) {
    const int32_t b = int32_t(Baseline / scaleY);
    ZRect column(LineLeft, b - lineHeight, LineRight, b);
    column.Scale(scaleX, scaleY);
    std::vector<TimerLine> lines;
    auto add = [&](std::u16string text) {
        const int32_t slot = int32_t(lines.size());
        const RECT rect{column.left, Scaled(b - (slot + 2) * lineHeight, scaleY), column.right,
                        Scaled(b - (slot + 1) * lineHeight, scaleY)};
        lines.push_back({std::move(text), rect});
    };
    if (satellite)
        add(TimerText(u"Satellite: %0.2d:%0.2d", *satellite));
    if (intelligence)
        add(TimerText(u"Intelligence: %0.2d:%0.2d", *intelligence));
    return lines;
}

uint16_t ZHeadsUpDisplay::ObstacleTexel(uint32_t word, const ZEntity* occupant) {
    if (!occupant)
        return word & StaticObstacle ? ObstacleGround : EmptyGround;
    if (word & ZES_BLOCKS)
        return Blocks;
    if (word & ZES_LETS_THROUGH)
        return LetsThrough;
    return occupant->GetEntityID() == ENTID_GENERAL ? GeneralEntity : OtherEntity;
}

void ZHeadsUpDisplay::ObstacleTexels(const ZDynamicMap* grid, std::vector<uint16_t>& texels) {
    texels.assign(size_t(ObstacleSide) * ObstacleSide, EmptyGround);
    if (!grid || !grid->HasStorage())
        return;
    for (int32_t z = 0; z < ObstacleSide; ++z)
        for (int32_t x = 0; x < ObstacleSide; ++x) {
            const ZDynamicMapTile& tile = grid->GetTile(x, z);
            texels[size_t(z) * ObstacleSide + size_t(x)] = ObstacleTexel(tile.Load(), grid->GetOccupant(tile));
        }
}

ZRect ZHeadsUpDisplay::ObstacleSource(int32_t quadrant) {
    switch (quadrant) {
    case 1:
        return {0, 0, 255, 255};
    case 2:
        return {256, 0, 512, 256};
    case 3:
        return {0, 256, 256, 512};
    case 4:
        return {256, 256, 512, 512};
    default:
        return {0, 0, ObstacleSide, ObstacleSide};
    }
}

void ZHeadsUpDisplay::SetFlatStates(IDirect3DDevice9* d3d) {
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d3d->SetTexture(0, nullptr);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    d3d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
}

void ZHeadsUpDisplay::DrawFramedBox(IDirect3DDevice9* d3d, const RECT& box, uint32_t fill, uint32_t frame) {
    const float l = float(box.left), t = float(box.top), r = float(box.right), b = float(box.bottom);
    const ScreenVertex quad[4] = {{l, b, 0, 1, fill}, {l, t, 0, 1, fill}, {r, b, 0, 1, fill}, {r, t, 0, 1, fill}};
    d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    const ScreenVertex edges[8] = {{l, b, 0, 1, frame}, {l, t, 0, 1, frame}, {l, t, 0, 1, frame}, {r, t, 0, 1, frame},
                                   {r, t, 0, 1, frame}, {r, b, 0, 1, frame}, {l, b, 0, 1, frame}, {r, b, 0, 1, frame}};
    d3d->DrawPrimitiveUP(D3DPT_LINELIST, 4, edges, sizeof(ScreenVertex));
}
