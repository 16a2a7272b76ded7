// The move-order marker, an animated decal at the target of the last move order, and the drawn pointer's
// animation frame, both advanced once a frame by ZelkorEngineSetPointerAnimIndex.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZDecal.h"
#include "Zelkor/scene/decals/ZDecalManager.h"

namespace {

// The marker shows for 1 / MarkerRate seconds and steps through its atlas at FrameRate cells a second.
constexpr float MarkerRate = 2.2222223f;
constexpr float FrameRate = 28.888889f;
constexpr int32_t AtlasColumns = 4;
constexpr float CellSize = 0.25f;

} // namespace

void Zelkor::SetMotionDecalTexture(ZTexture* texture) {
    if (texture)
        texture->AddRef();
    if (MotionDecalTexture)
        MotionDecalTexture->Release();
    MotionDecalTexture = texture;
}

void Zelkor::SetMotionDecal(const ZVector2& point) {
    MotionDecalTime = 0.0f;
    MotionDecalPosition = point;
    MotionDecal.reset();
}

int32_t Zelkor::UpdateMotionDecal(float step) {
    if (MotionDecalTime < 0.0f || MotionDecalTime * MarkerRate > 1.0f) {
        MotionDecalTime = -1.0f;
        MotionDecal.reset();
        return 0;
    }
    const int32_t frame = int32_t(MotionDecalTime * FrameRate);
    MotionDecalTime += step;
    const int32_t newFrame = int32_t(MotionDecalTime * FrameRate);
    if (newFrame == frame && MotionDecal)
        return 0;
    MotionDecal.reset();
    // Without its atlas the marker would show as a blank patch: none is made.
    if (!MotionDecalTexture)
        return 0;
    ZDecalCircle circle;
    circle.X = MotionDecalPosition.x;
    circle.Z = MotionDecalPosition.y;
    circle.Radius = 0.5f;
    circle.HeightOffset = 0.01f;
    const float u = float(newFrame % AtlasColumns) * CellSize;
    const float v = float(newFrame / AtlasColumns) * CellSize;
    MotionDecal = ZDecalManager::GetInstance().CreateDecalUV(circle, MotionDecalTexture, ZVector2(u, v),
                                                             ZVector2(u + CellSize, v + CellSize));
    return 0;
}

int32_t Zelkor::SetPointerAnimIndex(float step) {
    UpdateMotionDecal(step);
    PointerAnimClock += step;
    PointerFrame = uint32_t(int32_t(PointerAnimClock * 10.0f + 0.5f) % 8);
    return 0;
}
