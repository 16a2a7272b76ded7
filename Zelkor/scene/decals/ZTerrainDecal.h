// A textured area of the level laid on the terrain between two corners, optionally cut out by an alpha texture:
// its mesh follows the terrain's samples, as a grid aligned with the map's axes between the corners or as a
// rectangle turned by 45 degrees whose opposite corners are the two points. The level file keeps the aligned
// mesh's texture coordinates and normals as 20-byte records per vertex, so that loading need not compute them.
#pragma once

#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/debug/ZDebugTool.h"
#include "Zelkor/scene/decals/ZBaseDecal.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZFile;
class ZTerrain;

enum ZTDECALORIENTATION : int32_t { ZTDO_ALIGNED = 0, ZTDO_ROTATED = 1 };
enum ZTERRAINDECALTYPE : int32_t { ZTDT_NONE = 0, ZTDT_ROAD = 1, ZTDT_TERRAIN = 2 };

class ZTerrainDecal : public ZBaseDecal {
public:
    // Corners as given; without a texture "Terrain/grass_01.dds". The mesh is not built yet.
    ZTerrainDecal(const ZVector3& p0, const ZVector3& p1, ZTexture* texture, ZTexture* alphaTexture, bool editMode,
                  ZTDECALORIENTATION orientation);
    ~ZTerrainDecal() override;

    int32_t Render(ZRenderDevice* device) override;
    int32_t RenderForMinimap(ZRenderDevice* device) override;
    // Rebuilds the mesh of the decal's orientation.
    int32_t Update(float dt = 0.0f) override;
    void UpdateAlignedMesh();
    void UpdateRotMesh();

    // 2 x (columns - 1) x (rows - 1) of the aligned grid between the corners.
    int32_t GetNumOfTriangles() const;

    // The bytes of the aligned mesh's records in a level file: 20 per vertex, none without triangles.
    size_t GetCacheLength() const;
    // Builds the aligned mesh (installed when the decal is aligned) and appends its records to `out`.
    void WriteCacheRecords(std::vector<uint8_t>& out);
    // The same records written at the file's position. False when the file did not take them all.
    [[nodiscard]] bool WriteBuffersToFile(ZFile& file);
    // Builds the aligned mesh with the normals of the records at `data`; false, and no mesh, when fewer than
    // GetCacheLength() bytes are there. Reads exactly GetCacheLength() bytes.
    [[nodiscard]] bool UpdateAlignedMeshFromRecords(const uint8_t* data, size_t size);
    // The same from the file's position, which then lies behind the records; false (the position unchanged) when
    // the file ends first.
    [[nodiscard]] bool UpdateAlignedMeshFromFile(ZFile& file);

    // The four corners of the decal's area on the ground (x, z), shared by all terrain decals until the next call.
    const ZVector2* GetPolygon() const;
    // The area's outline as dashes one unit long on the ground, through the render device's lines.
    void DrawOutline() const;
    // In edit mode, a selected decal's outline and its corner handles: an aligned decal with its mesh built
    // outlines the mesh's border vertices, a rotated one (or one without a mesh) its diamond's four sides.
    void RenderSelection(ZRenderDevice* device);
    // The 16-bit vertex pairs of the lines along the border of a grid of columns x rows vertices (row by row):
    // the first and the last row, then the first and the last column. Empty for fewer than 2 x 2 vertices or
    // more than 16-bit numbers reach.
    static std::vector<uint16_t> BorderLines(int32_t columns, int32_t rows);
    // The decal through the debug tool in that colour: its integer rectangle on the ground, and for a rotated
    // decal its diamond around the rectangle's middle. Rotated decals draw nothing while the debug menu's flag
    // "RD_HRTD" is set, aligned ones while "RD_HATD" is.
    void DebugRender(ZDebugTool::ZColorEnum colour) const;

    ZTexture* GetAlphaTexture() const { return Alpha; }
    void SetAlphaTexture(ZTexture* alpha);
    void SetTexture(ZTexture* texture);
    bool GetTileMode() const { return TileMode; }
    void SetTileMode(bool tile) { TileMode = tile; }
    bool IsSizeLocked() const { return SizeLocked; }
    void LockSize(bool locked, bool update);
    bool IsAlphaSizeLocked() const { return AlphaSizeLocked; }
    void LockAlphaSize(bool locked, bool update);
    bool GetHFlip() const { return HFlip; }
    void SetHFlip(bool flip, bool update);
    bool GetVFlip() const { return VFlip; }
    void SetVFlip(bool flip, bool update);
    float GetHOffset() const { return HOffset; }
    void SetHOffset(float offset, bool update);
    float GetVOffset() const { return VOffset; }
    void SetVOffset(float offset, bool update);
    float GetRotation() const { return Rotation; }
    void SetRotation(float degrees, bool update);
    float GetAlphaRotation() const { return AlphaRotation; }
    void SetAlphaRotation(float degrees, bool update);
    float GetScaling() const { return Scaling; }
    void SetScaling(float scaling, bool update);
    float GetAlphaScaling() const { return AlphaScaling; }
    void SetAlphaScaling(float scaling, bool update);
    void SetSelected(bool selected) { Selected = selected; }
    void GetPosition(ZVector3** p0, ZVector3** p1) {
        *p0 = &P0;
        *p1 = &P1;
    }
    const ZVector3& GetP0() const { return P0; }
    const ZVector3& GetP1() const { return P1; }
    void SetPosition(const ZVector3& p0, const ZVector3& p1);
    ZTDECALORIENTATION GetMeshOrientation() const { return Orientation; }
    void SetMeshOrientation(ZTDECALORIENTATION orientation) { Orientation = orientation; }
    // The "Decal" technique this decal draws with.
    uint32_t GetTechnique() const;

    // What a build makes: the mesh with 32-bit vertex numbers and the records of its vertices.
    struct Mesh {
        std::vector<ZVERTEXDECAL> Vertices;
        std::vector<uint32_t> Indices;
        std::vector<uint8_t> Records;
        int32_t X1 = 0, Z1 = 0, X2 = 0, Z2 = 0;
    };

private:
    // A setter's common part: false while locked; else the value is taken and, when asked, the mesh rebuilt.
    template <class T> void Set(T& field, T value, bool update);
    Mesh BuildAligned(const uint8_t* records) const;
    Mesh BuildRotated() const;
    void Install(Mesh mesh);
    const ZTerrain* Ground() const;
    // The aligned mesh's border lines from its vertex buffer, in black over everything; false when there is no
    // mesh to draw them from.
    bool DrawMeshBorder() const;

    ZTexture* Handle = nullptr;
    ZTexture* Alpha = nullptr;
    bool TileMode = true;
    bool SizeLocked = true;
    bool AlphaSizeLocked = true;
    bool HFlip = false;
    bool VFlip = false;
    float HOffset = 0.0f;
    float VOffset = 0.0f;
    float Rotation = 0.0f;
    float AlphaRotation = 0.0f;
    float Scaling = 1.0f;
    float AlphaScaling = 1.0f;
    bool Selected = false;
    ZVector3 P0;
    ZVector3 P1;
    ZTDECALORIENTATION Orientation;
    // The records of the mesh last built, in the layout of the alpha texture it was built with.
    std::vector<uint8_t> Cache;
};
