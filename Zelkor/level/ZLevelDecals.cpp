/*
 * Reads and writes the terrain decals section: a count, then for each decal a 12-byte lead (type,
 * locked flag, specular exponent), followed by either a terrain decal's record or a road's
 * texture, width and points. Loading first empties the decal manager and empties it again if the
 * reader fails part way, so no partial set remains. After a good load, the manager's priorities
 * are set. Which fields a record has depends on the version: the road's horizontal flag from 2,
 * the older alpha names before 4, the mesh orientation from 10 and the stored mesh vertex records
 * from 18.
 */
#include "Zelkor/level/ZLevelDecals.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/level/ZLoadingProgress.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZRoad.h"
#include "Zelkor/scene/decals/ZRoadStrip.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"

#include "Platform/Win/WideString.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr size_t TextureNameSize = 64;
// Type, locked flag and specular exponent.
constexpr size_t DecalLeadSize = 12;
// A road point is three floats.
constexpr size_t RoadPointSize = 12;
constexpr char16_t OlderAlphaName[] = u"terrain/alpha";
// A stored alpha name of 7 units or fewer becomes the prefix alone.
constexpr size_t OlderAlphaSkip = 7;
// Points and corners beyond this distance from the map's origin lie off every map: such a record is damaged.
constexpr float FarthestCoordinate = ZROAD_MAX_COORDINATE;

// A texture of the texture manager by name, with a reference for the caller; null for an empty or unknown name.
ZTexture* FindTexture(const std::u16string& name) {
    if (name.empty())
        return nullptr;
    ZObject* found = ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, name.c_str());
    auto* texture = dynamic_cast<ZTexture*>(found);
    // A found object that is not a texture has its reference released, so only a texture's
    // reference reaches the caller.
    if (found && !texture)
        found->Release();
    return texture;
}

struct TextureRef {
    // The lookup's reference is held for the object's lifetime and released in the destructor;
    // copying is deleted so that the release happens once.
    explicit TextureRef(const std::u16string& name) : Texture(FindTexture(name)) {}
    ~TextureRef() {
        if (Texture)
            Texture->Release();
    }
    TextureRef(const TextureRef&) = delete;
    TextureRef& operator=(const TextureRef&) = delete;
    ZTexture* Texture;
};

bool IsOnSomeMap(const ZVector3& p) {
    // Only x and z are bounded; y need only be finite.
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) <= FarthestCoordinate &&
           std::fabs(p.z) <= FarthestCoordinate;
}

// Reads each value in order through Number under one message, stopping at the first refusal.
bool ReadPlacement(ZLevelReader& in, std::initializer_list<float*> values) {
    for (float* value : values)
        if (!in.Number(*value, u"a terrain decal's texture placement"))
            return false;
    return true;
}

// The terrain decal's record as the file holds it.
struct TerrainDecalRecord {
    // The fields follow the order the file holds them, the same order WriteTerrainDecal writes,
    // padding bytes included.
    std::u16string Texture, Alpha;
    ZVector3 P0, P1;
    uint8_t Tile = 0, HFlip = 0, VFlip = 0, Pad = 0;
    float HOffset = 0, VOffset = 0, Rotation = 0, AlphaRotation = 0, Scaling = 0;
    uint8_t SizeLocked = 0, AlphaSizeLocked = 0, Pad2[2] = {};
    float AlphaScaling = 0;
    int32_t Orientation = ZTDO_ALIGNED;
};

bool ReadTerrainDecalRecord(ZLevelReader& in, int32_t version, TerrainDecalRecord& r) {
    if (!in.Name8(TextureNameSize, r.Texture) || !in.Name8(TextureNameSize, r.Alpha) || !in.Vec3(r.P0) ||
        !in.Vec3(r.P1) || !in.U8(r.Tile) || !in.U8(r.HFlip) || !in.U8(r.VFlip) || !in.U8(r.Pad) ||
        !ReadPlacement(in, {&r.HOffset, &r.VOffset, &r.Rotation, &r.AlphaRotation, &r.Scaling}) ||
        !in.U8(r.SizeLocked) || !in.U8(r.AlphaSizeLocked) || !in.Bytes(r.Pad2, sizeof r.Pad2) ||
        !ReadPlacement(in, {&r.AlphaScaling}))
        return false;
    if (version >= 10 && !in.I32(r.Orientation))
        return false;
    // Before version 4 the alpha texture is "terrain/alpha" followed by the stored name from its eighth character on.
    if (version < 4)
        r.Alpha = OlderAlphaName + (r.Alpha.size() > OlderAlphaSkip ? r.Alpha.substr(OlderAlphaSkip) : u"");
    // The check runs after the version default, so a file older than version 10 always passes,
    // with the aligned orientation.
    if (r.Orientation != ZTDO_ALIGNED && r.Orientation != ZTDO_ROTATED)
        return in.Fail(u"a terrain decal's mesh orientation is unknown");
    if (!IsOnSomeMap(r.P0) || !IsOnSomeMap(r.P1))
        return in.Fail(u"a terrain decal's corner lies off the map");
    return true;
}

// The aligned mesh's vertex records behind a terrain decal.
bool ReadAlignedMesh(ZLevelReader& in, ZTerrainDecal& decal) {
    // The length comes from the decal, which was built from the record's corners, not from the
    // file. Require is asked for the whole length before the buffer is allocated.
    const size_t length = decal.GetCacheLength();
    if (!in.Require(length))
        return false;
    std::vector<uint8_t> records(length);
    if (!in.Bytes(records.data(), length))
        return false;
    // Records that the decal does not accept refuse the file.
    if (!decal.UpdateAlignedMeshFromRecords(records.data(), records.size()))
        return in.Fail(u"a terrain decal's mesh records do not fit it");
    return true;
}

std::unique_ptr<ZBaseDecal> ReadTerrainDecal(ZLevelReader& in, int32_t version, bool locked, float specular) {
    TerrainDecalRecord r;
    if (!ReadTerrainDecalRecord(in, version, r))
        return nullptr;
    const auto orientation = ZTDECALORIENTATION(r.Orientation);
    std::unique_ptr<ZTerrainDecal> decal;
    {
        const TextureRef texture(r.Texture);
        const TextureRef alpha(r.Alpha);
        decal = std::make_unique<ZTerrainDecal>(r.P0, r.P1, texture.Texture, alpha.Texture, ZGlobal::EditorMode,
                                                orientation);
    }
    decal->SetHOffset(r.HOffset, false);
    decal->SetVOffset(r.VOffset, false);
    decal->SetTileMode(r.Tile != 0);
    decal->SetHFlip(r.HFlip != 0, false);
    decal->SetVFlip(r.VFlip != 0, false);
    decal->SetRotation(r.Rotation, false);
    decal->SetAlphaRotation(r.AlphaRotation, false);
    decal->SetScaling(r.Scaling, false);
    decal->LockSize(r.SizeLocked != 0, false);
    decal->LockAlphaSize(r.AlphaSizeLocked != 0, false);
    decal->SetAlphaScaling(r.AlphaScaling, false);
    decal->SetMeshOrientation(orientation);
    decal->Lock(locked);
    decal->SetSpecularExponent(specular);
    // Before version 18, no vertex records exist and Update builds the mesh. From 18 on, aligned
    // decals take their mesh from the records and skip Update. Rotated decals have records only in
    // version 18, where they are read and then rebuilt by Update. Later rotated decals store none,
    // matching WriteTerrainDecal.
    if (version < 18) {
        decal->Update();
    } else if (orientation == ZTDO_ROTATED) {
        if (version == 18 && !ReadAlignedMesh(in, *decal))
            return nullptr;
        decal->Update();
    } else if (!ReadAlignedMesh(in, *decal)) {
        return nullptr;
    }
    return decal;
}

std::unique_ptr<ZBaseDecal> ReadRoad(ZLevelReader& in, int32_t version, bool locked, float specular) {
    auto road = std::make_unique<ZRoad>(false);
    std::u16string textureName;
    int32_t width = 0, points = 0;
    if (!in.Name8(TextureNameSize, textureName) || !in.I32(width))
        return nullptr;
    // A negative width is refused before it is cast to unsigned.
    if (width < 0) {
        in.Fail(u"a road's width is negative");
        return nullptr;
    }
    // An empty name leaves the road's texture unset.
    if (!textureName.empty()) {
        const TextureRef texture(textureName);
        road->SetTexture(texture.Texture);
    }
    road->SetWidth(uint32_t(width));
    if (!in.Count(points, RoadPointSize))
        return nullptr;
    for (int32_t i = 0; i < points; ++i) {
        ZVector3 point;
        if (!in.Vec3(point))
            return nullptr;
        if (!IsOnSomeMap(point)) {
            in.Fail(u"a road's point lies off the map");
            return nullptr;
        }
        road->AddInPoint(point);
    }
    int32_t horizontal = 0;
    // Files before version 2 have no horizontal flag, so such roads read as not horizontal.
    if (version >= 2 && !in.I32(horizontal))
        return nullptr;
    road->SetHorizontal(horizontal != 0, false);
    road->SetSpecularExponent(specular);
    // Update runs once every point and the flag are set, and the lock is applied last.
    road->Update();
    road->Lock(locked);
    return road;
}

void DeleteTerrainDecals(ZDecalManager& manager) {
    // Deletes from the end. A deletion that fails ends the loop, which would otherwise keep asking
    // for the same last decal.
    while (manager.GetTDecalsCount() > 0)
        if (!manager.DeleteTDecal(manager.GetTDecalsCount() - 1))
            break;
    manager.ClearDecalTerrainDistribution();
}

// Example: for "road-hi.dds" the dash is at 4 and the size is 11, which is at least 7; units 5 and
// 6 fold to "HI", so the result is true. Only the two units after the dash are compared, so
// anything may follow them.
bool EndsWithDetailLevel(const std::u16string& name, size_t dash) {
    static constexpr const char16_t* Levels[] = {u"LO", u"ME", u"HI", u"UL"};
    if (name.size() < dash + 3)
        return false;
    for (const char16_t* level : Levels)
        if (Win::FoldCase(name[dash + 1]) == Win::FoldCase(level[0]) &&
            Win::FoldCase(name[dash + 2]) == Win::FoldCase(level[1]))
            return true;
    return false;
}

void WriteTerrainDecal(ZLevelWriter& out, ZTerrainDecal& decal) {
    const ZTexture* texture = decal.GetTexture();
    const ZTexture* alpha = decal.GetAlphaTexture();
    out.Name8(TextureNameSize, StoredDecalTextureName(texture ? texture->GetName() : u""));
    out.Name8(TextureNameSize, StoredDecalTextureName(alpha ? alpha->GetName() : u""));
    out.Vec3(decal.GetP0());
    out.Vec3(decal.GetP1());
    out.U8(decal.GetTileMode() ? 1 : 0);
    out.U8(decal.GetHFlip() ? 1 : 0);
    out.U8(decal.GetVFlip() ? 1 : 0);
    out.U8(0);
    out.F32(decal.GetHOffset());
    out.F32(decal.GetVOffset());
    out.F32(decal.GetRotation());
    out.F32(decal.GetAlphaRotation());
    out.F32(decal.GetScaling());
    out.U8(decal.IsSizeLocked() ? 1 : 0);
    out.U8(decal.IsAlphaSizeLocked() ? 1 : 0);
    out.Zeros(2);
    out.F32(decal.GetAlphaScaling());
    out.I32(decal.GetMeshOrientation());
    if (decal.GetMeshOrientation() == ZTDO_ROTATED)
        return;
    // The reader takes as many records as the corners give; a mesh that could not be built is stored as zeros.
    const size_t length = decal.GetCacheLength();
    std::vector<uint8_t> records;
    decal.WriteCacheRecords(records);
    // The resize pads with zeros, or cuts, to exactly the length the reader will expect for these
    // corners.
    records.resize(length, 0);
    out.Bytes(records.data(), records.size());
}

void WriteRoad(ZLevelWriter& out, ZRoad& road) {
    const ZTexture* texture = road.GetTexture();
    // Road texture names are stored as they are, without passing through StoredDecalTextureName.
    out.Name8(TextureNameSize, texture ? texture->GetName() : u"");
    out.I32(int32_t(road.GetWidth()));
    out.I32(road.GetInCount());
    for (int32_t i = 0; i < road.GetInCount(); ++i)
        out.Vec3(*road.GetInPoint(i));
    out.I32(road.GetHorizontal() ? 1 : 0);
}

} // namespace

std::u16string StoredDecalTextureName(const std::u16string& name) {
    // The last dash is used, so "road-hi.dds" becomes "road.dds". Names without a dash, or without
    // a detail level after it, stay unchanged.
    const size_t dash = name.rfind(u'-');
    if (dash == std::u16string::npos || !EndsWithDetailLevel(name, dash))
        return name;
    return name.substr(0, dash) + u".dds";
}

bool ReadLevelDecals(ZLevelReader& in, int32_t version, float& progress) {
    ZDecalManager& manager = ZDecalManager::GetInstance();
    // Existing decals are deleted before reading, so a load replaces the set rather than adding to
    // it.
    DeleteTerrainDecals(manager);
    in.SetSection(u"terrain decals");
    int32_t count = 0;
    if (!in.Count(count, DecalLeadSize))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // Progress is reported before each decal: with 5 decals it runs 0, 4, 8, 12, 16, and it is
        // set to 20 after the loop. A count of 0 never divides.
        progress = float(i) * 20.0f / float(count);
        UpdateLoadingProgress(int32_t(progress));
        int32_t type = 0, locked = 0;
        float specular = 0.0f;
        // A read failure leaves the loop, and the reader's failure state below decides whether the
        // load is refused.
        if (!in.I32(type) || !in.I32(locked) || !in.Number(specular, u"a decal's specular exponent"))
            break;
        std::unique_ptr<ZBaseDecal> decal;
        if (type == ZTDT_TERRAIN)
            decal = ReadTerrainDecal(in, version, locked != 0, specular);
        else if (type == ZTDT_ROAD)
            decal = ReadRoad(in, version, locked != 0, specular);
        else
            continue;
        if (!decal)
            break;
        // The manager takes ownership of the decal.
        manager.AddTDecal(std::move(decal));
    }
    if (in.Failed()) {
        DeleteTerrainDecals(manager);
        return false;
    }
    manager.SetPriorities();
    progress = 20.0f;
    UpdateLoadingProgress(int32_t(progress));
    return true;
}

void WriteLevelDecals(ZLevelWriter& out) {
    const ZDecalManager* manager = ZDecalManager::GetExistingInstance();
    // Without a decal manager, a count of 0 is written.
    const uint32_t count = manager ? manager->GetTDecalsCount() : 0;
    out.I32(int32_t(count));
    for (uint32_t i = 0; i < count; ++i) {
        ZBaseDecal* decal = manager->GetTDecal(i);
        // This lead mirrors the three fields ReadLevelDecals reads before it chooses a body by
        // type.
        out.I32(decal->GetType());
        out.I32(decal->IsLocked() ? 1 : 0);
        out.F32(decal->GetSpecularExponent());
        if (auto* terrainDecal = dynamic_cast<ZTerrainDecal*>(decal))
            WriteTerrainDecal(out, *terrainDecal);
        else if (auto* road = dynamic_cast<ZRoad*>(decal))
            WriteRoad(out, *road);
    }
}
