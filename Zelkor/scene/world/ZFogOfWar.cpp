#include "Zelkor/scene/world/ZFogOfWar.h"

#include "Platform/Win/Files/FileHandle.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/world/ZDiscSpans.h"

#include <algorithm>
#include <bit>
#include <cassert>

static_assert(std::endian::native == std::endian::little, "saved texels are little-endian");

namespace {

constexpr int32_t CameraRangeMin = 50;
constexpr int32_t CameraRangeMax = 461;
constexpr uint32_t Steps = 4;

void LogError(const char16_t* format, uint32_t a, uint32_t b) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(format, a, b);
}

} // namespace

ZFogOfWar::ClipRect ZFogOfWar::Clip = {CameraRangeMin, CameraRangeMax, CameraRangeMin, CameraRangeMax};
bool ZFogOfWar::OpposingToggle = false;
ZFogOfWar::EditorDisplayMode ZFogOfWar::EditorMode = ZFogOfWar::ShowAll;
bool ZFogOfWar::EditorModeKeyHeld = false;

ZFogOfWar::ZFogOfWar(uint32_t width, uint32_t depth, ZRenderDevice* device)
    : ExploredTexels(size_t(width) * depth, NeverSeen), Shown(size_t(width) * depth, NeverSeen),
      OpposingSight(size_t(width) * depth, NeverSeen), Count(width * depth), Width(width), Depth(depth),
      Device(device) {
    if (Device)
        Device->CreateDynamicTexture(Width, Depth, &Texture, false);
    Upload(Device, Shown);
}

ZFogOfWar::~ZFogOfWar() {
    if (Texture)
        Texture->Release();
}

void ZFogOfWar::SetClipRect(const ZRect& map) {
    Clip = {map.left, map.right, map.top, map.bottom};
}

void ZFogOfWar::ResetClipRect() {
    Clip = {CameraRangeMin, CameraRangeMax, CameraRangeMin, CameraRangeMax};
}

void ZFogOfWar::FillSpan(int32_t row, int32_t first, int32_t last, uint32_t shownColour, uint32_t exploredColour) {
    if (row < Clip.ZMin || row > Clip.ZMax || row < 0 || row >= int32_t(Depth))
        return;
    const int32_t start = std::max({first, Clip.XMin, 0});
    const int32_t end = std::min({last, Clip.XMax, int32_t(Width)});
    if (end <= start)
        return;
    const uint32_t index = uint32_t(row) * Width + uint32_t(start);
    if (index >= Count)
        return;
    const uint32_t length = std::min(uint32_t(end - start), Count - index);
    std::fill_n(Shown.begin() + index, length, shownColour);
    std::fill_n(ExploredTexels.begin() + index, length, exploredColour);
}

void ZFogOfWar::DrawCircle(int32_t x, int32_t z, int32_t radius, uint32_t shownColour, uint32_t exploredColour) {
    ForEachDiscSpan(x, z, radius, [&](int32_t row, int32_t first, int32_t last) {
        FillSpan(row, first, last, shownColour, exploredColour);
    });
}

void ZFogOfWar::UpdateFOW(ZRenderDevice* device, uint32_t step) {
    assert(step < Steps);
    if (!device)
        device = Device;
    if (ZGameState::IsMenuActive()) {
        std::fill(Shown.begin(), Shown.end(), SeenNow);
        std::fill(OpposingSight.begin(), OpposingSight.end(), SeenNow);
        Upload(device, Shown);
        Dirty = false;
        return;
    }
    const bool editor = ZGlobal::ApplicationID == ZGlobal::APPLICATION_EDITOR;
    if (editor && TrackEditorModeKey(ZelkorInputIsKey(DIK_MULTIPLY)) == ShowAll) {
        ShowEverything(device);
        return;
    }
    Dirty = true;
    const uint32_t quarter = Count / Steps;
    const uint32_t first = std::min(Count, uint32_t(uint64_t(Count) * step / Steps));
    const uint32_t length = std::min(quarter, Count - first);
    std::copy_n(ExploredTexels.begin() + first, length, Shown.begin() + first);
    if (step != Steps - 1)
        return;
    Rebuild();
    Upload(device, editor && EditorMode == OpposingSideSight ? OpposingSight : Shown);
}

ZFogOfWar::EditorDisplayMode ZFogOfWar::TrackEditorModeKey(bool down) {
    if (EditorModeKeyHeld && !down)
        EditorMode = EditorDisplayMode((EditorMode + 1) % 3);
    EditorModeKeyHeld = down;
    return EditorMode;
}

void ZFogOfWar::ResetEditorDisplayMode() {
    EditorMode = ShowAll;
    EditorModeKeyHeld = false;
}

void ZFogOfWar::Upload(ZRenderDevice* device, const std::vector<uint32_t>& picture) {
    if (device && Texture)
        device->UpdateDynamicTexture(picture.data(), Texture, false);
}

bool ZFogOfWar::IsSeen(const std::vector<uint32_t>& picture, const ZVector3& point) const {
    if (!(point.x >= 0.0f && point.z >= 0.0f && point.x < float(Width) && point.z < float(Depth)))
        return false;
    return picture[uint32_t(point.z) * Width + uint32_t(point.x)] == SeenNow;
}

bool ZFogOfWar::IsUnderFog(const ZVector3& point) const {
    return !IsSeen(Shown, point);
}

int32_t ZFogOfWar::SaveFOW(HANDLE file) const {
    const DWORD bytes = Count * sizeof(uint32_t);
    DWORD written = 0;
    if (!WriteFile(file, ExploredTexels.data(), bytes, &written, nullptr) || written != bytes) {
        LogError(u"Fog of war: only %u of %u bytes written to the savegame", written, bytes);
        return E_FAIL;
    }
    return 0;
}

int32_t ZFogOfWar::LoadFOW(FILE* file) {
    const size_t read = file ? std::fread(ExploredTexels.data(), sizeof(uint32_t), Count, file) : 0;
    if (read == Count)
        return 0;
    std::fill(ExploredTexels.begin(), ExploredTexels.end(), NeverSeen);
    std::fill(Shown.begin(), Shown.end(), NeverSeen);
    LogError(u"Fog of war: the savegame holds %u of %u texels; the map stays unexplored", uint32_t(read), Count);
    return E_FAIL;
}
