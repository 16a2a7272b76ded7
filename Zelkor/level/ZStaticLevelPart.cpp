/*
 * Reads and writes the static part of a level: the head, the map rectangle, the terrain heights,
 * the cell height table, the path flags, the texture names and the decals, in that order.
 * LoadStaticLevelPart and LoadOlderStaticPart both read into the scene's one ZTerrain through
 * ReadHeights and ReadTextures, and differ in which sections their versions hold.
 * SaveStaticLevelPart writes the newest layout in the same order the newer reader expects. The
 * quadtree is built once the heights and cell heights are in place, before the path flags and
 * textures are applied.
 */
#include "Zelkor/level/ZStaticLevelPart.h"

#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/level/ZLevelDecals.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZMapReach.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <cmath>
#include <vector>

namespace {

// Path-flag bits of a level file and the tile-word bits they stand for.
constexpr uint32_t PathFlagObstacle = ZTILE_FIXED_OBSTACLE;
// In a path-flag byte, bit 0 stands for the fixed obstacle and bit 1 for the marked obstacle.
constexpr uint32_t PathFlagMarked = ZTILE_MARKED_OBSTACLE;
// A texture name per 128 x 128 block of samples, the blocks numbered column by column (x-block times four plus
// z-block).
constexpr uint32_t TextureBlockSide = 128;
// Texture names are stored as 8-bit names of 64 bytes.
constexpr size_t StaticTextureNameSize = 64;

bool ReadHeights(ZLevelReader& in, const ZLevelHead& head, ZTerrain& terrain) {
    in.SetSection(u"terrain heights");
    // ReadLevelHead has already checked the size, so both factors are positive before the product
    // is formed.
    const size_t count = size_t(head.Width) * size_t(head.Depth);
    // The whole block is checked for presence before the vector is allocated.
    if (!in.Require(uint64_t(count) * 4))
        return false;
    std::vector<float> heights(count);
    for (float& h : heights) {
        if (!in.F32(h))
            return false;
        // One sample that is no number or towers off every map would carry the camera over it and everything
        // standing there with it.
        if (!(std::fabs(h) <= ZMAP_FARTHEST_GROUND))
            return in.Fail(u"a height is no number or lies far above or below any ground");
    }
    // A non-zero result from LoadFromData means the terrain refused the heights.
    if (terrain.LoadFromData(heights.data(), uint32_t(head.Width), uint32_t(head.Depth)) != 0)
        return in.Fail(u"the terrain refused its heights");
    return true;
}

bool ReadTileHeights(ZLevelReader& in, ZTerrain& terrain) {
    in.SetSection(u"height information");
    int32_t cells = 0;
    // The table must have exactly ZTERRAIN_INFO_CELLS a side. The Failed test keeps Count's own
    // reason rather than replacing it with a second one.
    if (!in.Count(cells, 0) || cells != ZTERRAIN_INFO_CELLS)
        return in.Failed() ? false : in.Fail(u"the table is not 32 x 32 cells");
    // The size is checked before FillTilesHeight, so a short table leaves the terrain's cells
    // untouched.
    if (!in.Require(uint64_t(cells) * uint64_t(cells) * sizeof(TILE_INFO)))
        return false;
    terrain.FillTilesHeight(0);
    TILE_INFO* table = terrain.GetTileHeightsInfoPtr();
    for (int32_t i = 0; i < cells * cells; ++i) {
        if (!in.F32(table[i].Highest) || !in.F32(table[i].Lowest))
            return false;
        if (!(std::fabs(table[i].Highest) <= ZMAP_FARTHEST_GROUND &&
              std::fabs(table[i].Lowest) <= ZMAP_FARTHEST_GROUND))
            return in.Fail(u"a cell's height is no number or lies far above or below any ground");
    }
    return true;
}

// Flags are laid out row by row at z x Width + x. Both loops also stop at the grid's own size.
void ReadPathFlags(const std::vector<uint8_t>& flags, const ZLevelHead& head, ZTerrain& terrain) {
    ZDynamicMap* grid = terrain.GetDynamicMap();
    if (!grid || !grid->HasStorage())
        return;
    for (int32_t z = 0; z < head.Depth && z < grid->GetHeight(); ++z)
        for (int32_t x = 0; x < head.Width && x < grid->GetWidth(); ++x) {
            const uint8_t flag = flags[size_t(z) * size_t(head.Width) + size_t(x)];
            // A byte with neither bit set leaves its tile as it is. Higher bits are ignored.
            if (!(flag & 3))
                continue;
            ZDynamicMapTile& tile = grid->TileAt(x, z);
            uint32_t word = tile.Load();
            if (flag & 1)
                word |= PathFlagObstacle;
            if (flag & 2)
                word |= PathFlagMarked;
            // Bits are only ever added, so a tile's other bits and any flags it already had
            // survive.
            tile.Store(word);
        }
}

bool ReadTextures(ZLevelReader& in, ZTerrain& terrain) {
    in.SetSection(u"terrain textures");
    int32_t count = 0;
    // The count is capped at BlockCount, so every later named[i] stays in range.
    if (!in.Count(count, StaticTextureNameSize, int32_t(ZTerrain::BlockCount)))
        return false;
    bool named[ZTerrain::BlockCount] = {};
    for (int32_t i = 0; i < count; ++i) {
        std::u16string name;
        if (!in.Name8(StaticTextureNameSize, name))
            return false;
        // An empty name leaves its block unnamed and its texture unchanged.
        if (name.empty())
            continue;
        named[i] = true;
        ZObject* found = ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, name.c_str());
        // A found object that is not a texture casts to null. Release then returns the reference
        // that GetObjectW handed over.
        terrain.SetTexture(uint32_t(i), dynamic_cast<ZTexture*>(found));
        if (found)
            found->Release();
    }
    // A block of the terrain that the level paints with nothing shows the default ground: said in the error log.
    for (uint32_t b = 0; b < ZTerrain::BlockCount; ++b) {
        // With four blocks a side, block 5 starts at x = 1 x 128 and z = 1 x 128.
        const uint32_t x = b / ZTerrain::BlocksPerSide * TextureBlockSide;
        const uint32_t z = b % ZTerrain::BlocksPerSide * TextureBlockSide;
        // Blocks beyond the terrain are not logged. On a 256-sample terrain, block 8 starts at x
        // 256 and is skipped.
        if (!named[b] && x < terrain.GetWidth() && z < terrain.GetDepth() && Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"Level terrain block %u (x %u, z %u) names no texture", b, x, z);
    }
    return true;
}

} // namespace

bool ReadLevelHead(ZLevelReader& in, ZLevelHead& head) {
    in.SetSection(u"head");
    // Two u16 fields and three int32 fields make the 16-byte head.
    if (!in.U16(head.Magic) || !in.U16(head.Version) || !in.I32(head.Length) || !in.I32(head.Width) ||
        !in.I32(head.Depth))
        return false;
    if (head.Magic != ZLEVEL_MAGIC)
        return in.Fail(u"it is no level file");
    if (head.Version < ZLEVEL_FIRST_OLDER_VERSION || head.Version > ZLEVEL_VERSION)
        return in.Fail(u"its version is not read by this system");
    if (head.Length != 16)
        return in.Fail(u"the head's length is not 16");
    // A negative size becomes very large when cast to unsigned. The sign is tested separately as
    // well.
    if (!ZTerrain::IsValidSize(uint32_t(head.Width), uint32_t(head.Depth)) || head.Width <= 0 || head.Depth <= 0)
        return in.Fail(u"the terrain's size is not 128, 256, 384 or 512 samples a side");
    return true;
}

bool LoadStaticLevelPart(ZLevelReader& in, const ZLevelHead& head, float& progress) {
    // Older versions have no static part of their own and are read by LoadOlderStaticPart.
    if (head.Version < ZLEVEL_FIRST_VERSION)
        return in.Fail(u"the level has the older layout, which holds no static part");
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    if (!terrain)
        return in.Fail(u"there is no terrain");
    // Before version 15 the rectangle is not stored, and the current MapRect is kept.
    if (head.Version >= 15) {
        in.SetSection(u"map rectangle");
        int32_t rect[4];
        for (int32_t& v : rect)
            if (!in.I32(v))
                return false;
        // The camera's constraints are recomputed only after the new rectangle is in place.
        ZGlobal::MapRect = ZRect(rect[0], rect[1], rect[2], rect[3]);
        if (Global && Global->Camera)
            Global->Camera->InitilizeConstraints();
    }
    if (!ReadHeights(in, head, *terrain))
        return false;
    // From version 21 on, the cell table is stored. Earlier files get FillTilesHeight(8) in its
    // place.
    if (head.Version >= 21) {
        if (!ReadTileHeights(in, *terrain))
            return false;
    } else {
        terrain->FillTilesHeight(8);
    }
    // The quadtree is built from the heights and the cell table, so it must follow both.
    terrain->CreateQuadtree();

    in.SetSection(u"path flags");
    std::vector<uint8_t> flags(size_t(head.Width) * size_t(head.Depth));
    // One byte per sample is read in full before any flag is applied, so a short block changes no
    // tile.
    if (!in.Bytes(flags.data(), flags.size()))
        return false;
    ReadPathFlags(flags, head, *terrain);
    if (!ReadTextures(in, *terrain))
        return false;

    // Decals come last and move the progress value on.
    return ReadLevelDecals(in, head.Version, progress);
}

bool LoadOlderStaticPart(ZLevelReader& in, const ZLevelHead& head, float& progress) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    if (!terrain)
        return in.Fail(u"there is no terrain");
    if (!ReadHeights(in, head, *terrain))
        return false;
    // The older layout has no rectangle, cell table or path flags. Only the heights, the textures
    // and the decals are read.
    terrain->FillTilesHeight(8);
    terrain->CreateQuadtree();
    return ReadTextures(in, *terrain) && ReadLevelDecals(in, head.Version, progress);
}

void SaveStaticLevelPart(ZLevelWriter& out) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    // Without a terrain, the width and depth are 0, and the height and flag loops write nothing.
    const uint32_t width = terrain ? terrain->GetWidth() : 0;
    const uint32_t depth = terrain ? terrain->GetDepth() : 0;
    // The head always carries the current version and a length of 16.
    out.U16(ZLEVEL_MAGIC);
    out.U16(ZLEVEL_VERSION);
    out.I32(16);
    out.I32(int32_t(width));
    out.I32(int32_t(depth));
    const ZRect& rect = ZGlobal::MapRect;
    out.I32(rect.left);
    out.I32(rect.top);
    out.I32(rect.right);
    out.I32(rect.bottom);

    std::vector<float> heights(size_t(width) * depth, 0.0f);
    if (terrain)
        terrain->SaveToData(heights.data());
    for (float h : heights)
        out.F32(h);

    out.I32(ZTERRAIN_INFO_CELLS);
    for (int32_t z = 0; z < ZTERRAIN_INFO_CELLS; ++z)
        for (int32_t x = 0; x < ZTERRAIN_INFO_CELLS; ++x) {
            // Each cell is sampled at its first corner, x times ZTERRAIN_INFO_CELL_SIZE and z
            // times the same, with z in the outer loop.
            const TILE_INFO& cell =
                terrain->GetTileHeightsInfo(x * ZTERRAIN_INFO_CELL_SIZE, z * ZTERRAIN_INFO_CELL_SIZE);
            out.F32(cell.Highest);
            out.F32(cell.Lowest);
        }

    const ZDynamicMap* grid = terrain ? terrain->GetDynamicMap() : nullptr;
    for (uint32_t z = 0; z < depth; ++z)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t word = grid ? grid->GetTile(int32_t(x), int32_t(z)).Load() : 0;
            // This inverts ReadPathFlags: the marked bit becomes 2 and the obstacle bit becomes 1.
            out.U8(uint8_t(((word & PathFlagMarked) ? 2 : 0) | ((word & PathFlagObstacle) ? 1 : 0)));
        }

    // Every block up to the terrain's last one in the blocks' order: the last column of blocks and its rows.
    const uint32_t columns = width / TextureBlockSide, rows = depth / TextureBlockSide;
    // On a 512 x 256 terrain there are 4 columns and 2 rows, giving 3 x BlocksPerSide + 2 blocks.
    // With four a side that is 14: blocks 0 to 13, ending at the last column's second row.
    const int32_t textures = columns && rows ? int32_t((columns - 1) * ZTerrain::BlocksPerSide + rows) : 0;
    out.I32(textures);
    for (int32_t i = 0; i < textures; ++i) {
        const ZTexture* texture = terrain->GetTexture(uint32_t(i));
        // A block without a texture gets an empty name, which the reader takes as unnamed.
        out.Name8(StaticTextureNameSize, texture ? texture->GetName() : u"");
    }

    // Decals are written last, as LoadStaticLevelPart reads them.
    WriteLevelDecals(out);
}
