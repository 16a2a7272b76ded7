// What the player's side sees of the map: one 32-bit colour per terrain tile, uploaded to a dynamic texture that
// the terrain shader darkens the ground with. The explored picture remembers what was ever seen; the shown picture
// is what is seen now, rebuilt from the units' sight every fourth frame; a third picture marks where the opposing
// side sees. Texel (x, z) of every picture lies at z * width + x.
//
// A unit of another side that fires on the player's side is shown where it stands for a few seconds, the ground
// around it seen now (a fault mended: units lost health and died to enemies that the player could not find).
#pragma once

#include "Platform/Win/Handle.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class ZRect;
class ZRenderDevice;
class ZTexture;
class ZVector3;

class ZFogOfWar {
public:
    // Texel colours (0xAARRGGBB).
    static constexpr uint32_t NeverSeen = 0xFF7F7F7Fu;
    static constexpr uint32_t Explored = 0xFFC0C0C0u;
    static constexpr uint32_t SeenNow = 0xFFFFFFFFu;
    // Sight of the intelligence activity's target point.
    static constexpr int32_t IntelligenceRadius = 50;
    // The ground shown around a unit of another side while it is revealed for firing on the player's side.
    static constexpr int32_t FiringRevealRadius = 8;

    // The columns and rows (both inclusive) that discs are clipped to, shared by every fog.
    struct ClipRect {
        int32_t XMin, XMax, ZMin, ZMax;
    };

    // Every picture starts never seen; the texture is made on the device when there is one, showing that.
    ZFogOfWar(uint32_t width, uint32_t depth, ZRenderDevice* device);
    ~ZFogOfWar();
    ZFogOfWar(const ZFogOfWar&) = delete;
    ZFogOfWar& operator=(const ZFogOfWar&) = delete;

    // Fills a disc around tile (x, z): the shown colour into the shown picture, the explored one into the explored
    // picture, clipped to the clip rectangle and the pictures.
    void DrawCircle(int32_t x, int32_t z, int32_t radius, uint32_t shownColour, uint32_t exploredColour);
    // One of the four update steps (0-3) that the terrain runs one a frame; a null device means the fog's own.
    void UpdateFOW(ZRenderDevice* device, uint32_t step);
    // True unless the shown texel under the point is seen now; points off the map are under fog.
    bool IsUnderFog(const ZVector3& point) const;
    // Writes the explored picture (little-endian texels, rows of increasing z) at the file's position. E_FAIL,
    // with a line in the error log, when it cannot all be written.
    [[nodiscard]] int32_t SaveFOW(HANDLE file) const;
    // Reads the explored picture that SaveFOW wrote; the shown picture follows at the next steps. A block that
    // ends early is refused with E_FAIL and a line in the error log, and leaves the whole fog never seen.
    [[nodiscard]] int32_t LoadFOW(FILE* file);
    // Marks the picture as changed.
    void ClearMap() { Dirty = true; }

    uint32_t GetWidth() const { return Width; }
    uint32_t GetDepth() const { return Depth; }
    bool IsDirty() const { return Dirty; }
    ZTexture* GetTexture() const { return Texture; }
    const std::vector<uint32_t>& GetShown() const { return Shown; }
    const std::vector<uint32_t>& GetExplored() const { return ExploredTexels; }
    const std::vector<uint32_t>& GetOpposingSight() const { return OpposingSight; }

    static const ClipRect& GetClipRect() { return Clip; }
    // The map rectangle's columns left..right and rows top..bottom.
    static void SetClipRect(const ZRect& map);
    // The camera's default range, which holds until the first full update.
    static void ResetClipRect();

    // The editor's display modes, shared by every fog: everything shown (the start), the player's sight, and the
    // opposing side's sight.
    enum EditorDisplayMode : uint32_t { ShowAll = 0, PlayersSight = 1, OpposingSideSight = 2 };
    // Follows the editor's mode key: a press advances the mode once it is released. Answers the mode.
    static EditorDisplayMode TrackEditorModeKey(bool down);
    static void ResetEditorDisplayMode();

private:
    void FillSpan(int32_t row, int32_t first, int32_t last, uint32_t shownColour, uint32_t exploredColour);
    // The full update: every unit's sight drawn, units marked seen and inside the opposing side's sight.
    void Rebuild();
    void MarkOpposingSight(int32_t x, int32_t z, int32_t radius);
    bool IsSeen(const std::vector<uint32_t>& picture, const ZVector3& point) const;
    void Upload(ZRenderDevice* device, const std::vector<uint32_t>& picture);
    // Shows the whole map and marks every unit seen.
    void ShowEverything(ZRenderDevice* device);

    ZTexture* Texture = nullptr;
    std::vector<uint32_t> ExploredTexels;
    std::vector<uint32_t> Shown;
    std::vector<uint32_t> OpposingSight;
    bool Dirty = true;
    uint32_t Count = 0;
    uint32_t Width = 0;
    uint32_t Depth = 0;
    ZRenderDevice* Device = nullptr;

    static ClipRect Clip;
    // Flips at every full update; the opposing side's sight is rebuilt when it turns true.
    static bool OpposingToggle;
    static EditorDisplayMode EditorMode;
    static bool EditorModeKeyHeld;
};
