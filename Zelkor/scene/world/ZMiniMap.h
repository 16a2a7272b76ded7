// The map overview in the bottom-left corner of the screen: a picture of the terrain rendered from above, under an
// overlay of 16-bit A4R4G4B4 texels that carries the minimap's own fog (dark where never seen, lighter where
// explored, clear where the player's units see now), the units of every side, land mines, the pending objectives,
// the mission goals' regions and the camera's view area. The base
// picture remembers what was ever seen and is what savegames keep; the display picture is rebuilt from it one frame
// in eight and uploaded to the overlay texture. A left click on the minimap moves the camera there.
//
// The map rectangle is centred in the square picture: texel (x, z) of a picture lies at z * size + x.
#pragma once

#include "Platform/Win/Handle.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class ZCamera;
class ZEntity;
class ZRenderDevice;
class ZTerrain;
class ZTexture;

class ZMiniMap {
public:
    // Texel values (A4R4G4B4).
    static constexpr uint16_t NeverSeen = 0xB000;
    static constexpr uint16_t Explored = 0x7000;
    static constexpr uint16_t SeenNow = 0x0000;
    static constexpr uint16_t White = 0xFFFF;
    static constexpr uint16_t OwnSide = 0xA0C0;
    static constexpr uint16_t NeutralSide = 0x777A;
    static constexpr uint16_t OtherSide = 0xFF00;
    static constexpr uint16_t DisabledUnit = 0xAAAA;
    static constexpr uint16_t SelectedUnit = 0xF0F0;
    static constexpr uint16_t Mine = 0xFFF0;
    static constexpr uint16_t AttackWarning = 0x7BB0;
    // The colour a goal region's texels are tinted toward.
    static constexpr uint16_t GoalRegionTint = 0xF0AF;
    static constexpr uint32_t OutlineColour = 0xFF00FF00;
    static constexpr uint32_t TerrainPictureSize = 256;
    // The update step (frame number modulo 8) that rebuilds the picture.
    static constexpr uint32_t FullUpdateStep = 7;

    // The columns and rows that discs are clipped to (from the first up to, not including, the last), shared by
    // every minimap.
    struct ClipRect {
        int32_t XMin, XMax, ZMin, ZMax;
    };

    // The base picture starts never seen. The overlay texture and the terrain picture are made on the device when
    // there is one; the screen rectangle follows the device's viewport, the mapping the map rectangle, and units
    // count as on the map inside the terrain's width and depth (512 x 512 without a terrain).
    ZMiniMap(uint32_t size, ZRenderDevice* device, ZTerrain* terrain);
    ~ZMiniMap();
    ZMiniMap(const ZMiniMap&) = delete;
    ZMiniMap& operator=(const ZMiniMap&) = delete;

    // Asks for the terrain picture to be drawn again at the next Render.
    void UpdateTerrainTexture() { TerrainRequested = true; }
    void Enable(bool enable) { Enabled = enable; }
    bool IsEnabled() const { return Enabled; }

    // One of the eight update steps (frame number modulo 8): white while a menu is active, units marked visible in
    // the editor, else the full rebuild at step 7.
    void UpdateMiniMap(uint32_t frame);
    // Draws the terrain picture (drawn first when it was asked for), the overlay and the camera outline.
    void Render();
    // Enabled, and the point (window pixels in x and y) lies on the screen rectangle, edges included.
    bool IsCursorOverMiniMap(const ZVector3& point) const;
    // Takes a click on the screen rectangle: a left click moves the camera's view centre there, a right click gives
    // the selection the right-click order at the ground point there. False when disabled or off the rectangle.
    bool CatchClick(const ZVector3& point, bool right, bool append);
    // The right-click order that a click on the minimap gives the selection: a ray from `origin` along `direction`
    // onto the ground, appended to the units' orders with `append`. The layer of the orders installs it (the scene
    // manager, above the units, at its start); without one a right click is only taken.
    using GroundOrder = void (*)(const ZVector3& origin, const ZVector3& direction, bool append);
    static void SetGroundOrder(GroundOrder order) { RightClickOrder = order; }
    // The ground point (x, 0, z) under a window point of the screen rectangle.
    ZVector3 GroundPoint(const ZVector3& point) const;
    // The window point where a point of the picture (in texels) shows. The picture's rows grow with z and its
    // columns with x, while the game's view, right-handed and looking along +z, shows +z up and +x to the left: on
    // the screen the picture is turned half a turn, so that the minimap's north and east are the view's.
    ZVector2 ScreenPointOfTexel(const ZVector2& texel) const;

    // Writes the base picture (size x size little-endian texels, rows of increasing z). E_FAIL, with a line in the
    // error log, when it cannot all be written.
    [[nodiscard]] int32_t SaveFOW(HANDLE file) const;
    // Reads the base picture that SaveFOW wrote. A block that ends early is refused with E_FAIL and a line in the
    // error log, and leaves the whole picture never seen.
    [[nodiscard]] int32_t LoadFOW(FILE* file);

    // The texel of a world point (may lie outside the picture).
    void WorldToTexel(float x, float z, int32_t& tx, int32_t& tz) const;
    uint32_t GetSize() const { return Size; }
    const ZRect& GetScreenRect() const { return ScreenRect; }
    float GetScaleX() const { return ScaleX; }
    float GetOffsetX() const { return OffsetX; }
    float GetOffsetZ() const { return OffsetZ; }
    const std::vector<uint16_t>& GetBase() const { return Base; }
    const std::vector<uint16_t>& GetDisplay() const { return Display; }
    // The camera outline's four corners in texels, in drawing order.
    const ZVector2* GetCameraOutline() const { return CameraOutline; }
    ZTexture* GetOverlayTexture() const { return Overlay; }
    ZTexture* GetTerrainPicture() const { return TerrainPicture; }

    static const ClipRect& GetClipRect() { return Clip; }
    // Shows every other side's unit on the minimap, seen or not.
    static void ShowAllUnits(bool show) { ShowAll = show; }
    // Shows every land mine that has not gone off, discovered or not.
    static void ShowAllMines(bool show) { ShowMines = show; }

    // Fills a disc around texel (x, z) with the display colour and, with alsoBase, the base colour into the base
    // picture, clipped to the clip rectangle and the picture.
    void DrawCircle(int32_t x, int32_t z, int32_t radius, uint16_t displayColour, uint16_t baseColour, bool alsoBase);
    // Marks special options 0, 2 and 7 as white 2 x 2 blocks in the display picture: the air strike's unit where it
    // stands, the laser bomb's and the cruise missile's where their strike is; an option whose unit reports no
    // strike is left out. No step of the update draws them.
    void DrawSpecialOptions();

private:
    static inline GroundOrder RightClickOrder = nullptr;

    void ComputeMapping();
    void ComputeScreenRect();
    void SetClip();
    bool IsOnTerrain(const ZVector3& position, bool edgesIncluded) const;
    uint16_t DisplayAt(int32_t x, int32_t z) const;
    void Block(int32_t x, int32_t z, uint16_t colour);
    void Upload();
    void DrawCamera();
    void RemoveFogAroundUnits();
    void DrawSatelliteRecon();
    void EnableEnemyDrawing();
    // Tints the inside of each region goal's rectangle (kinds 2, 4 and 8) toward the goal colour.
    void DrawGoalRegions();
    // A ring that grows for three seconds around each unit of the player's side under attack.
    void DrawAtackArea();
    void DrawUnits();
    void DrawUnit(const ZEntity& unit, uint16_t sideColour, bool neutral);
    void DrawIntelligence();
    void AdvanceBlink();
    void DrawObjectives();
    void DrawMines();
    void RenderTerrainTexture();
    void RenderDecals();
    void RenderScenography();
    void DrawQuad(ZTexture* texture, bool filtered) const;
    // A screen-space line in the outline colour.
    void DrawLine(const ZVector3& a, const ZVector3& b) const;

    std::vector<uint16_t> Base;
    std::vector<uint16_t> Display;
    ZTexture* Overlay = nullptr;
    ZTexture* TerrainPicture = nullptr;
    uint32_t Size = 0;
    ZRenderDevice* Device = nullptr;
    ZTerrain* Terrain = nullptr;
    int32_t TerrainWidth = 512;
    int32_t TerrainDepth = 512;
    ZVector2 CameraOutline[4];
    bool OutlineValid = false;
    ZVector3 LastLookAt;
    ZVector3 LastPosition;
    ZRect ScreenRect;
    bool TerrainRequested = false;
    bool Enabled = true;
    float ScaleX = 0.0f;
    float ScaleZ = 0.0f;
    float OffsetX = 0.0f;
    float OffsetZ = 0.0f;
    // Seconds into the objectives' pulse (0 ... 1), and the scene time of the last full update.
    float BlinkTimer = 0.0f;
    float LastUpdateTime = 0.0f;

    static ClipRect Clip;
    static bool ShowAll;
    static bool ShowMines;
};
