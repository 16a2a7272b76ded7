/*
 * Places the minimap on the screen, maps between world points, picture texels and window pixels,
 * takes clicks, draws discs into the display and base pictures, and saves and loads the base
 * picture. The constructor computes the screen rectangle from the viewport and then the scale and
 * centring offsets from the map rectangle. WorldToTexel, GroundPoint and SetClip all read those
 * offsets, so they hold only while the map rectangle matches the one ComputeMapping saw. The clip
 * rectangle is static, so every minimap uses whichever clip SetClip last set.
 */
#include "Zelkor/scene/world/ZMiniMap.h"

#include "Platform/Win/Files/FileHandle.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZFloatToInt.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZDiscSpans.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

// Base is written and read as raw memory, so the file's little-endian texel layout holds only on a
// little-endian host.
static_assert(std::endian::native == std::endian::little, "saved texels are little-endian");

namespace {

// The screen rectangle's place and size as shares of the viewport.
constexpr float LeftShare = 0.013671875f;
constexpr float TopShare = 0.76692706f;
constexpr float WidthShare = 0.15625f;
constexpr float HeightShare = 0.20833333f;
// Discs stay this many texels inside the picture's map area.
constexpr int32_t ClipMargin = 3;
// Where a right click's order ray starts, above every terrain.
constexpr float OrderRayHeight = 1000.0f;

int32_t RoundToPixel(float value) {
    return int32_t(value + 0.5f);
}

void LogMiniMapError(const char16_t* format, uint32_t a, uint32_t b) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(format, a, b);
}

} // namespace

// With all bounds zero, every row fails DrawCircle's row test, so nothing is drawn until SetClip
// runs.
ZMiniMap::ClipRect ZMiniMap::Clip = {0, 0, 0, 0};
bool ZMiniMap::ShowAll = false;
bool ZMiniMap::ShowMines = false;

ZMiniMap::ZMiniMap(uint32_t size, ZRenderDevice* device, ZTerrain* terrain)
    : Base(size_t(size) * size, NeverSeen), Display(size_t(size) * size, NeverSeen), Size(size), Device(device),
      Terrain(terrain) {
    // A terrain with a zero side is treated like no terrain and keeps the 512 x 512 default.
    if (terrain && terrain->GetWidth() && terrain->GetDepth()) {
        TerrainWidth = int32_t(terrain->GetWidth());
        TerrainDepth = int32_t(terrain->GetDepth());
    }
    if (Device) {
        Device->CreateDynamicTexture(Size, Size, &Overlay, true);
        Device->CreateRenderTarget(TerrainPictureSize, TerrainPictureSize, &TerrainPicture);
    }
    if (Global && Global->Camera) {
        LastPosition = Global->Camera->GetPosition();
        LastLookAt = Global->Camera->GetLookAt();
    }
    ComputeScreenRect();
    ComputeMapping();
}

ZMiniMap::~ZMiniMap() {
    if (Overlay)
        Overlay->Release();
    if (TerrainPicture)
        TerrainPicture->Release();
}

void ZMiniMap::ComputeScreenRect() {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    if (Device)
        Device->GetViewport(&x, &y, &width, &height);
    // Without a device the viewport stays 0 x 0 and so does the rectangle; a 1024 x 768 viewport
    // gives left 14, top 589 and a 160 x 160 rectangle.
    const float w = float(width), h = float(height);
    ScreenRect.left = RoundToPixel(w * LeftShare);
    ScreenRect.top = RoundToPixel(h * TopShare);
    ScreenRect.right = ScreenRect.left + RoundToPixel(w * WidthShare);
    ScreenRect.bottom = ScreenRect.top + RoundToPixel(h * HeightShare);
}

// The longer side of the map rectangle fills the picture; the shorter one is centred.
void ZMiniMap::ComputeMapping() {
    const ZRect& map = ZGlobal::MapRect;
    const float mw = float(std::abs(map.right - map.left));
    const float mh = float(std::abs(map.bottom - map.top));
    const float size = float(Size);
    OffsetX = OffsetZ = 0.0f;
    // Example: size 128 and a 256 x 128 map give scale 0.5 and OffsetZ 32, so the map fills texel
    // rows 32 to 96; an empty map rectangle gets scale 0. The else branch runs only when mh
    // exceeds mw, so mh is never zero there.
    if (mw >= mh) {
        ScaleX = ScaleZ = mw > 0.0f ? size / mw : 0.0f;
        OffsetZ = mw > 0.0f ? (1.0f - mh / mw) * size * 0.5f : 0.0f;
    } else {
        ScaleX = ScaleZ = size / mh;
        OffsetX = (1.0f - mw / mh) * size * 0.5f;
    }
}

void ZMiniMap::SetClip() {
    const int32_t size = int32_t(Size);
    const int32_t ox = int32_t(OffsetX), oz = int32_t(OffsetZ);
    // With offsets 0 and 32 and size 128, this gives columns 3 to 125 and rows 35 to 93;
    // DrawCircle excludes the upper bounds.
    Clip = {ox + ClipMargin, size - ox - ClipMargin, oz + ClipMargin, size - oz - ClipMargin};
}

void ZMiniMap::WorldToTexel(float x, float z, int32_t& tx, int32_t& tz) const {
    // A point far off the map (or not a number) is held a map's width beyond its edge, still off the minimap.
    const ZRect& map = ZGlobal::MapRect;
    const int32_t width = std::max(map.right - map.left, 1);
    const int32_t depth = std::max(map.bottom - map.top, 1);
    const int32_t ix = ClampToInt(x, map.left - width, map.right + width);
    const int32_t iz = ClampToInt(z, map.top - depth, map.bottom + depth);
    const int32_t size = int32_t(Size);
    tx = ClampToInt(float(ix - map.left) * ScaleX + OffsetX, -size, 2 * size);
    tz = ClampToInt(float(iz - map.top) * ScaleZ + OffsetZ, -size, 2 * size);
}

bool ZMiniMap::IsCursorOverMiniMap(const ZVector3& point) const {
    return Enabled && ScreenRect.IsInside(int32_t(point.x), int32_t(point.y));
}

ZVector3 ZMiniMap::GroundPoint(const ZVector3& point) const {
    const ZRect& map = ZGlobal::MapRect;
    const float width = float(std::max(ScreenRect.right - ScreenRect.left, 1));
    const float height = float(std::max(ScreenRect.bottom - ScreenRect.top, 1));
    const float size = float(Size);
    // The picture is turned half a turn on the screen: the rectangle's right and bottom show its first column and row.
    const float acrossX = 1.0f - (point.x - float(ScreenRect.left)) / width;
    const float acrossZ = 1.0f - (point.y - float(ScreenRect.top)) / height;
    // Removes the centring offset and stretches the rest over the whole map: with OffsetZ 32 of
    // 128, acrossZ 0.25 gives map.top and 0.75 gives map.bottom.
    const float fx = (acrossX - OffsetX / size) / (1.0f - 2.0f * OffsetX / size);
    const float fz = (acrossZ - OffsetZ / size) / (1.0f - 2.0f * OffsetZ / size);
    return {fx * float(std::abs(map.right - map.left)) + float(map.left), 0.0f,
            fz * float(std::abs(map.bottom - map.top)) + float(map.top)};
}

ZVector2 ZMiniMap::ScreenPointOfTexel(const ZVector2& texel) const {
    const float width = float(ScreenRect.right - ScreenRect.left) / float(Size);
    const float height = float(ScreenRect.bottom - ScreenRect.top) / float(Size);
    // Texel 0 lands on the rectangle's right or bottom edge, and texel Size on its left or top.
    return {float(ScreenRect.right) - texel.x * width, float(ScreenRect.bottom) - texel.y * height};
}

// The right click's order to the selected units at the ground point goes through the installed order; the click is
// taken all the same, so that it does not reach the ground behind the minimap.
bool ZMiniMap::CatchClick(const ZVector3& point, bool right, bool append) {
    if (!IsCursorOverMiniMap(point))
        return false;
    ZCamera* camera = Global ? Global->Camera : nullptr;
    if (right) {
        // The order goes along a ray straight down onto the ground point.
        const ZVector3 ground = GroundPoint(point);
        if (RightClickOrder)
            RightClickOrder(ZVector3(ground.x, OrderRayHeight, ground.z), ZVector3(0.0f, -1.0f, 0.0f), append);
    } else if (camera) {
        const ZVector3 ground = GroundPoint(point);
        const ZVector3 lookAt = camera->GetLookAt();
        // Shifts the camera by the look-at's offset in x and z only, so that the look-at ends over
        // the ground point.
        camera->Translate(ZVector3(ground.x - lookAt.x, 0.0f, ground.z - lookAt.z), true, true);
    }
    return true;
}

void ZMiniMap::DrawCircle(int32_t x, int32_t z, int32_t radius, uint16_t displayColour, uint16_t baseColour,
                          bool alsoBase) {
    const int32_t size = int32_t(Size);
    ForEachDiscSpan(x, z, radius, [&](int32_t row, int32_t first, int32_t last) {
        // Rows outside the clip rows (ZMax excluded) or outside the picture are skipped whole.
        if (row < Clip.ZMin || row >= Clip.ZMax || row < 0 || row >= size)
            return;
        const int32_t start = std::max({first, Clip.XMin, 0});
        // The span runs from start up to, but not including, end, and both are clipped to the clip
        // columns and the picture.
        const int32_t end = std::min({last, Clip.XMax, size});
        if (end <= start)
            return;
        const size_t index = size_t(row) * Size + size_t(start);
        std::fill_n(Display.begin() + ptrdiff_t(index), end - start, displayColour);
        if (alsoBase)
            std::fill_n(Base.begin() + ptrdiff_t(index), end - start, baseColour);
    });
}

void ZMiniMap::Upload() {
    if (Device && Overlay)
        Device->UpdateDynamicTexture(Display.data(), Overlay, true);
}

int32_t ZMiniMap::SaveFOW(HANDLE file) const {
    // For size 128 this is 128 x 128 texels of two bytes each, 32768 bytes.
    const DWORD bytes = DWORD(Base.size() * sizeof(uint16_t));
    DWORD written = 0;
    // A short write leaves the file holding part of the picture; only the log line and E_FAIL
    // report it.
    if (!WriteFile(file, Base.data(), bytes, &written, nullptr) || written != bytes) {
        LogMiniMapError(u"Minimap: only %u of %u bytes written to the savegame", written, bytes);
        return E_FAIL;
    }
    return 0;
}

int32_t ZMiniMap::LoadFOW(FILE* file) {
    // A null file reads nothing and so takes the failure path; fread counts whole texels, so a
    // block cut off mid-texel also falls short.
    const size_t read = file ? std::fread(Base.data(), sizeof(uint16_t), Base.size(), file) : 0;
    if (read == Base.size())
        return 0;
    // Resetting the whole base picture means a short block never leaves texels of an earlier map
    // mixed with part of the saved one; the display picture is not touched here.
    std::fill(Base.begin(), Base.end(), NeverSeen);
    LogMiniMapError(u"Minimap: the savegame holds %u of %u texels; the map stays unexplored", uint32_t(read),
             uint32_t(Base.size()));
    return E_FAIL;
}
