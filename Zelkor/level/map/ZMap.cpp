/*
 * Builds a map from a map file and answers ground queries on it. Create reads the file and fills
 * one vertex per tile from the tile heights. It then runs the level script that fills the static
 * texture tables, and only then runs the build steps, because the index and blend buffers are made
 * only for slots the script gave a texture. The texture tables and the script's type and texture
 * cursor are static, so they are shared by every map and reset by each construction and each
 * Create. Height, tile and vertex lookups read Tiles and Vertices at z * Width + x and treat
 * anything outside Width x Height as off the map.
 */
#include "Zelkor/level/map/ZMap.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/level/map/ZMapFile.h"
#include "Zelkor/level/map/ZMapLoadingScreen.h"
#include "Zelkor/level/map/ZMapScript.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZMiniMap.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/Files/ShownPath.h"

#include <algorithm>
#include <string>

std::array<ZTexture*, ZMap::TextureSlots> ZMap::Textures{};
std::array<ZTexture*, ZMap::TerrainTypes> ZMap::AlphaTextures{};
int32_t ZMap::CurrentType = -1;
int32_t ZMap::CurrentTexture = 0;
bool ZMap::RegisteredMethods = false;
ZVector3 ZMap::FrustumMin{0.0f, 0.0f, 0.0f};
ZVector3 ZMap::FrustumMax{0.0f, 0.0f, 0.0f};

namespace {

// Create's result when the file cannot be opened or read, or is not a map; success returns 0.
constexpr int32_t Failed = int32_t(0x80004005);
constexpr uint32_t MiniMapSize = 128;
// How far the clouds' texture moves in a second of the map's time.
constexpr float CloudDrift = 0.02f;

// A line naming a file of the map, shown as this platform writes paths.
void LogError(const char16_t* format, const char16_t* name, const std::string& why) {
    // Without the global object or its error log the line is dropped; a null name prints as an
    // empty path.
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(format, Win::ShownPath(name ? name : u"").c_str(), Win::AnsiToUtf16(why).c_str());
}

} // namespace

// Every per-key table gets one entry per texture slot and patch of the largest map, 128 x 8 x 8 =
// 8192 entries, so any Key() result indexes them directly.
ZMap::ZMap()
    : BlendLists(KeyCount), IndexLists(KeyCount), IndexRanges(KeyCount), BlendRanges(KeyCount),
      IndexBuffers(KeyCount, nullptr) {
    SetClassID(ZCLSID_MAP);
    BoundVolume = new ZBoundAABB();
    Material = ZelkorMaterialFindByName(u"Terrain");
    // The terrain textures are static and shared, so making a map gives back whatever an earlier
    // map's level script loaded.
    ReleaseTerrainTextures();
    CurrentType = -1;
    CurrentTexture = 0;
    if (!RegisteredMethods)
        ZMapRegisterScriptFunctions();
}

ZMap::~ZMap() {
    delete BoundVolume;
    BoundVolume = nullptr;
    CurrentType = 0;
    CurrentTexture = 0;
    // Does nothing when Create never set a device, as no buffers were made then.
    ReleaseDeviceBuffers();
    if (Material)
        Material->Release();
    ReleaseTerrainTextures();
}

void ZMap::ReleaseTerrainTextures() {
    for (ZTexture*& texture : Textures)
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
    for (ZTexture*& texture : AlphaTextures)
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
}

int32_t ZMap::Create(ZSceneManager* scene, ZFile* file, ZRenderDevice* device) {
    if (!file)
        return Failed;
    ZMapLoadingScreen screens;
    // Cleared before the level script loads this map's textures into the same static slots.
    ReleaseTerrainTextures();
    // Kept so the destructor can give the buffers back to the device that made them.
    Device = device;
    MiniMap = std::make_unique<ZMiniMap>(MiniMapSize, device, nullptr);

    if (!file->Open(ZFM_READ)) {
        LogError(u"Map file %s refused: %s", file->GetName(), "it cannot be read");
        return Failed;
    }
    ZMapFileData data;
    std::string why;
    ZMapFileResult read = ReadMapFile(*file, data, &why);
    if (read != ZMapFileResult::Ok) {
        if (read == ZMapFileResult::NotAMap)
            why = "no chunk ZK23 marks it as a map";
        LogError(u"Map file %s refused: %s", file->GetName(), why);
        file->Close();
        return Failed;
    }
    Width = data.Width;
    Height = data.Height;
    // Patches per side are rounded up: a width of 200 gives (200 + 63) / 64 = 4 columns, the last
    // one partly filled.
    PatchColumns = (Width + PatchTiles - 1) / PatchTiles;
    PatchRows = (Height + PatchTiles - 1) / PatchTiles;
    Tiles = std::move(data.Tiles);
    FileNormals = std::move(data.Normals);
    FillVertices();
    // Three points at the same height span the horizontal plane at the map's average height.
    const ZVector3 a{0.0f, AverageHeight, 0.0f}, b{0.0f, AverageHeight, 1.0f}, c{1.0f, AverageHeight, 0.0f};
    MediumHeightPlane = std::make_unique<ZPlane>(a, b, c);
    if (scene)
        scene->AddObject(this);
    GroundMap = std::make_unique<ZDynamicMap>(Width, Height);
    AirMap = std::make_unique<ZDynamicMap>(Width, Height);

    // Must run before the index and blend buffers are built, since those skip every slot whose
    // texture the script did not load.
    RunLevelScript(*file);
    // The file's normals are three floats per vertex in vertex order and are stored negated;
    // assigning an empty vector afterwards frees their storage.
    for (size_t i = 0; i < Vertices.size(); ++i) {
        Vertices[i].nx = -FileNormals[3 * i];
        Vertices[i].ny = -FileNormals[3 * i + 1];
        Vertices[i].nz = -FileNormals[3 * i + 2];
    }
    FileNormals = std::vector<float>();

    BuildIndexLists();
    BuildPatchBuffers(device);
    BuildIndexBuffers(device);
    // Needs GroundMap and Tiles: each blocked tile becomes a static obstacle.
    BuildObstacles();
    BuildBlendGeometry();
    BuildBlendBuffers(device);
    // An optional second height file replaces the tiles and vertex positions; when it is absent
    // the first heights stay.
    ReadSecondHeights(*file);
    DrawBuildProgress(100);
    file->Close();
    return 0;
}

void ZMap::DrawBuildProgress(int32_t build) {
    DrawMapLoadingProgress(100, build);
}

void ZMap::RunLevelScript(ZFile& mapFile) {
    const std::u16string name = std::u16string(mapFile.GetName()) + u"en";
    CurrentType = -1;
    CurrentTexture = 0;
    ZFile script(mapFile);
    script.HDReset(name.c_str());
    script.SetPathFilter(ZFSP_CURRENT);
    int32_t lines = 0;
    if (script.Open(ZFM_READ)) {
        const uint8_t* text = script.GetDataPtr();
        // The script's line count for ZMapScriptBegin; 0 when the script file cannot be opened.
        lines = int32_t(std::count(text, text + script.Length(), uint8_t('\n')));
        script.Close();
    }
    ZMapScriptBegin(lines);
    // DoFile's result is not checked; without a script host only a log line is written and no
    // textures are loaded.
    if (ZScript::Script)
        (void)ZScript::Script->DoFile(name.c_str(), ZFSP_CURRENT);
    else
        LogError(u"Level script %s not run: %s", name.c_str(), "there is no script host");
    DrawMapLoadingProgress(100, 0);
}

void ZMap::PlaceVertex(int32_t x, int32_t z) {
    ZVERTEXMAP& vertex = Vertices[TileIndex(x, z)];
    vertex.x = float(x);
    // Height steps are scaled by ZMAP_HEIGHT_STEP; u and v are x and z times 1/16, so the texture
    // repeats every 16 tiles.
    vertex.y = float(ZMapTileHeight(Tiles[TileIndex(x, z)])) * ZMAP_HEIGHT_STEP;
    vertex.z = float(z);
    vertex.u = float(x) * 0.0625f;
    vertex.v = float(z) * 0.0625f;
}

void ZMap::FillVertices() {
    Vertices.assign(size_t(Width) * size_t(Height), ZVERTEXMAP{});
    // Summed in double so up to 512 x 512 heights add without float rounding; an empty map
    // averages 0.
    double sum = 0.0;
    for (int32_t z = 0; z < Height; ++z)
        for (int32_t x = 0; x < Width; ++x) {
            PlaceVertex(x, z);
            sum += Vertices[TileIndex(x, z)].y;
        }
    AverageHeight = Vertices.empty() ? 0.0f : float(sum / double(Vertices.size()));
}

void ZMap::ReadSecondHeights(ZFile& mapFile) {
    const std::u16string name = std::u16string(mapFile.GetName()) + u"b";
    ZFile second(mapFile);
    second.HDReset(name.c_str());
    if (!second.Open(ZFM_READ))
        return;
    std::string why;
    std::vector<uint16_t> tiles;
    ZMapFileResult read = ReadMapTiles(second, Width, Height, tiles, &why);
    second.Close();
    // Only a damaged file is logged; any other result but Ok, like a missing file, is skipped
    // silently.
    if (read == ZMapFileResult::Damaged)
        LogError(u"Second height file %s refused: %s", name.c_str(), why);
    if (read != ZMapFileResult::Ok)
        return;
    // Whole tile values are taken, so slots and blocked bits come from the second file too;
    // positions and texture pairs are placed again, normals stay.
    Tiles = std::move(tiles);
    for (int32_t z = 0; z < Height; ++z)
        for (int32_t x = 0; x < Width; ++x)
            PlaceVertex(x, z);
}

// The sun's clouds drift with the map's time.
int32_t ZMap::Update(float dt, ZMatrix4*) {
    // ShiftClouds gets dt x 0.02, so one second of map time moves the clouds' texture by 0.02.
    if (ZSun* sun = Global ? Global->Sun : nullptr)
        sun->ShiftClouds(dt * CloudDrift);
    return 0;
}

float ZMap::GetHeight(float x, float z) const {
    const int32_t ix = int32_t(x), iz = int32_t(z);
    const float fx = x - float(ix), fz = z - float(iz);
    auto h = [this](int32_t tx, int32_t tz) { return float(GetTileHeight(tx, tz)); };
    // The diagonal from (0,0) to (1,1) splits the tile: fx <= fz uses the triangle with corner
    // (0,1), else the one with (1,0). For x 2.25, z 3.75: a = h(2,3) + 0.75 x (h(2,4) - h(2,3)),
    // then a + 0.25 x (h(3,4) - a).
    if (fx <= fz) {
        const float a = h(ix, iz) + (h(ix, iz + 1) - h(ix, iz)) * fz;
        return (a + fx * (h(ix + 1, iz + 1) - a)) * ZMAP_HEIGHT_STEP;
    }
    const float a = h(ix, iz) + fx * (h(ix + 1, iz) - h(ix, iz));
    return (a + (h(ix + 1, iz + 1) - a) * fz) * ZMAP_HEIGHT_STEP;
}

bool ZMap::GetTile(int32_t x, int32_t z, bool& blocked) const {
    if (!OnMap(x, z))
        return false;
    blocked = ZMapTileBlocked(Tiles[TileIndex(x, z)]);
    return true;
}

uint8_t ZMap::GetTileHeight(int32_t x, int32_t z) const {
    // 255 off the map, so GetHeight near the far border blends toward step 255.
    return OnMap(x, z) ? ZMapTileHeight(Tiles[TileIndex(x, z)]) : uint8_t(255);
}

const ZVERTEXMAP* ZMap::GetTileVertex(int32_t x, int32_t z) const {
    return OnMap(x, z) ? &Vertices[TileIndex(x, z)] : nullptr;
}

bool ZMap::IsOnTheMap(float x, float z, float& dx, float& dz) const {
    dx = 0.0f;
    dz = 0.0f;
    // A point exactly on Width or Height still counts as on the map. For x = -3, dx = 3; for x =
    // Width + 2, dx = -2.
    if (x > float(Width))
        dx = float(Width) - x;
    if (x < 0.0f)
        dx = -x;
    if (z > float(Height))
        dz = float(Height) - z;
    if (z < 0.0f)
        dz = -z;
    return dx == 0.0f && dz == 0.0f;
}
