// The information overlay of an entity: its health bar, a vehicle's ammunition bar, the side mark of a unit that
// is not selected, a carrier's places and the digit of its selection group, written as screen quads into the
// scene's info-bar batch, which the scene draws once for every unit.
#include "Zelkor/units/ZEntityInfoBars.h"

#include "Zelkor/units/ZEntity.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/units/ZInfoBarCells.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace ZInfoBarCells;

// DirectInput codes of the left and right Alt keys, which show every unit's bars while held.
constexpr int32_t LeftAlt = 0x38;
constexpr int32_t RightAlt = 0xB8;
constexpr uint32_t White = 0xFFFFFFu;
constexpr uint32_t AmmunitionColour = 0xFF7F00u;
constexpr uint32_t HoverAlpha = 0x7F;
constexpr uint32_t FullAlpha = 0xFF;
// The bars' frame takes the health colour darkened to 0.3.
constexpr float FrameShade = 76.5f;
constexpr float FullShade = 255.0f;
// The overlay sits this many box heights above the entity's position.
constexpr float AnchorRaise = 1.3f;

float Nearest(float v) {
    return std::floor(v + 0.5f);
}

// The central object's playing status, which the game state keeps.
bool InGame() {
    return ZGameState::IsPlaying();
}

bool IsCarrierKind(int32_t typeCode) {
    return typeCode == ENTID_CAR || typeCode == ENTID_TANK || typeCode == ENTID_BUNKER;
}

// The health colour: red at 0, yellow at 50, green at 100, each channel times the shade.
uint32_t HealthColour(float health, uint32_t alpha, float shade) {
    const float h = std::clamp(health, 0.0f, 100.0f);
    const float red = h <= 50.0f ? 1.0f : (100.0f - h) / 50.0f;
    const float green = h >= 50.0f ? 1.0f : h / 50.0f;
    return alpha << 24 | uint32_t(red * shade) << 16 | uint32_t(green * shade) << 8;
}

// The screen point of a world point through the device's viewport, view and projection; false without a device or
// for a point outside the depth range.
bool ScreenPoint(const ZVector3& world, float& x, float& y) {
    IDirect3DDevice9* device = ZRenderDevice::Device;
    if (!device)
        return false;
    D3DVIEWPORT9 viewport{};
    D3DXMATRIX view, projection;
    if (FAILED(device->GetViewport(&viewport)) || FAILED(device->GetTransform(D3DTS_VIEW, &view)) ||
        FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)))
        return false;
    const D3DXVECTOR3 point(world.x, world.y, world.z);
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &point, &viewport, &projection, &view, nullptr);
    if (!(screen.z >= viewport.MinZ && screen.z <= viewport.MaxZ))
        return false;
    x = Nearest(screen.x);
    y = Nearest(screen.y);
    return true;
}

// Quads placed around the anchor: x offsets to its right, heights in pixels above it; texels become texture
// coordinates through the loaded overlay texture's size.
class OverlayWriter {
public:
    OverlayWriter(ZBatchManager& batches, float x, float y) : Batches(batches), X(x), Y(y) {
        const ZTexture* texture = batches.GetBatch(ZBatchManager::InfoBars).Texture0;
        Width = texture && texture->GetWidth() ? float(texture->GetWidth()) : float(TextureWidth);
        Height = texture && texture->GetHeight() ? float(texture->GetHeight()) : float(TextureHeight);
    }

    // A plain rectangle in the colour.
    void Solid(float left, float right, float top, float bottom, uint32_t colour) {
        const float u = SolidCentre / Width, v = SolidCentre / Height;
        Add(left, right, top, bottom, colour, u, v, u, v);
    }
    // A texel cell of the overlay texture; false when the batch is full.
    bool Cell(float left, float right, float top, float bottom, uint32_t colour, uint32_t column, uint32_t row,
              uint32_t columns, uint32_t rows) {
        return Add(left, right, top, bottom, colour, float(column) / Width, float(row) / Height,
                   float(column + columns) / Width, float(row + rows) / Height);
    }

private:
    // A rectangle without width (a bar of too few hit points) takes no room; a full batch drops the quad, and the
    // rest of this frame's overlay with it.
    bool Add(float left, float right, float top, float bottom, uint32_t colour, float u0, float v0, float u1,
             float v1) {
        if (right <= left)
            return true;
        return Batches.AddInfoQuad({X + left, Y - top, X + right, Y - bottom, colour, u0, v0, u1, v1});
    }

    ZBatchManager& Batches;
    float X, Y;
    float Width, Height;
};

} // namespace

float InfoBarHalfWidth(uint32_t hitPoints, uint32_t armour) {
    return Nearest(0.002f * (float(hitPoints) * 0.5f + float(armour) * 5.0f));
}

void ZEntity::RenderInfo(ZRenderDevice*) {
    if (!InGame() || ZGlobal::EditorMode || !IsFlagSet(ZEF_UNIT | ZEF_VISIBLE) || Health == 0.0f)
        return;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t side = SideOfObjID(GetObjID());
    const bool local = side == scene.GetLocalPlayerNumber();
    if (TypeCode == ENTID_GENERAL && !local && !OtherSideOverlay) {
        OverlayShown = false;
        return;
    }
    const auto* box = dynamic_cast<const ZBoundAABB*>(GetBoundingVolume());
    float height = box ? box->CornerMax(false).y - box->CornerMin(false).y : 0.0f;
    if (TypeCode == ENTID_AIR)
        height *= 0.5f;
    float x = 0.0f, y = 0.0f;
    if (!ScreenPoint(GetPosition() + ZVector3(0.0f, AnchorRaise * height, 0.0f), x, y))
        return;
    OverlayShown = true;
    OverlayWriter overlay(scene.GetBatchManager(), x, y);

    const bool selected = IsFlagSet(ZEF_SELECTED);
    const bool hovered = scene.GetEntityUnderMouse() == this;
    const uint32_t alpha = hovered && !selected ? HoverAlpha : FullAlpha;
    const float half = InfoBarHalfWidth(HitPoints, Armor);
    const auto* active = dynamic_cast<const ZActiveEntity*>(this);
    const int32_t weapons = active ? active->GetWeaponsCount() : 0;
    // A building shows its bars while it is being hit, as well.
    const bool hit = TypeCode == ENTID_GENERAL && UnderFire;
    if (selected || ShowInfo != 0 || hovered || hit || ZelkorInputIsKey(LeftAlt) || ZelkorInputIsKey(RightAlt)) {
        overlay.Solid(-half, half, 16.0f, 12.0f, HealthColour(Health, alpha, FrameShade));
        const float inner = half - 1.0f;
        overlay.Solid(-inner, Nearest((2.0f * Health * 0.01f - 1.0f) * inner), 15.0f, 13.0f,
                      HealthColour(Health, alpha, FullShade));
        if (IsCarrierKind(TypeCode) && weapons > 0) {
            ZWeaponEntity* weapon = active->GetWeapon(0);
            const int32_t full = weapon->GetMaxAmmunition();
            const float fraction =
                full > 0 ? std::clamp(float(weapon->GetAmmunition()) / float(full), 0.0f, 1.0f) : 0.0f;
            overlay.Solid(-inner, -inner + Nearest(fraction * 2.0f * inner), 12.0f, 10.0f,
                          alpha << 24 | AmmunitionColour);
        }
    }
    ShowInfo = 0;

    if (!selected && TypeCode != ENTID_GENERAL) {
        if (side != scene.GetNeutralPlayerNumber()) {
            const uint32_t column = !local               ? EnemyMarkColumn
                                    : ComputerControlled ? ComputerMarkColumn
                                                         : LocalMarkColumn;
            overlay.Cell(-3.0f, 3.0f, 22.0f, 17.0f, FullAlpha << 24 | White, column, 0, MarkWidth, MarkHeight);
        }
    } else if (local && (IsCarrierKind(TypeCode) || TypeCode == ENTID_GENERAL) && Capacity > 0) {
        const uint32_t crew = TypeCode == ENTID_GENERAL ? 0u : uint32_t(weapons) + 1u;
        const uint32_t taken = Capacity - std::min(FreePlaces, Capacity);
        for (uint32_t place = 0; place < Capacity; ++place) {
            const bool isTaken = place < taken;
            const uint32_t column = place < crew ? (isTaken ? TakenCrewColumn : FreeCrewColumn)
                                                 : (isTaken ? TakenPassengerColumn : FreePassengerColumn);
            const float left = -half + 3.0f * float(place);
            if (!overlay.Cell(left, left + 2.0f, 6.0f, 1.0f, alpha << 24 | White, column, 0, TickWidth, TickHeight))
                break;
        }
    }
    // A team shows the digit of the key that selects it: teams 0 to 8 are the keys 1 to 9, team 9 the key 0.
    if (SelectionGroup >= 0 && SelectionGroup <= 9)
        overlay.Cell(-14.0f, -6.0f, 29.0f, 21.0f, FullAlpha << 24 | White,
                     DigitSize * uint32_t((SelectionGroup + 1) % 10), DigitRow, DigitSize, DigitSize);
}
