#include "Zelkor/level/ZEnvironmentPart.h"

#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/rules/ZRuleRecords.h"
#include "Zelkor/level/ZEntityRecord.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/level/ZLoadingProgress.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/scene/water/ZWater.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <vector>

namespace {

constexpr size_t SunKeySize = 48;
constexpr size_t EntityRecordMinimum = ZENTITY_RECORD_LENGTH - 4;
constexpr size_t BumpNameUnits = 260;

// The general entities that are listed in the environment section (no passenger places) or as carriers.
std::vector<ZEntity*> GeneralEntities(bool carriers) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    std::vector<ZEntity*> found;
    const auto consider = [&](ZObject* object) {
        auto* entity = dynamic_cast<ZEntity*>(object);
        if (entity && (entity->GetCapacity() != 0) == carriers)
            found.push_back(entity);
    };
    for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i)
        consider(scene.GetUpdEnt(i));
    for (ZObject* object : scene.GetScenery())
        consider(object);
    return found;
}

void WriteWater(ZLevelWriter& out, const ZWater& water) {
    out.F32(water.GetWaterWidth());
    out.F32(water.GetWaterLength());
    out.I32(water.GetTesX());
    out.I32(water.GetTesZ());
    out.F32(water.GetTile());
    out.F32(water.GetSpecExponent());
    out.F32(water.GetTransparency());
    const ZColorRGB& colour = water.GetColor();
    out.F32(colour.r);
    out.F32(colour.g);
    out.F32(colour.b);
    out.Name16(BumpNameUnits, water.GetBumpMapName());
    out.I32(water.IsLocked() ? 1 : 0);
}

bool ReadWater(ZLevelReader& in, int32_t version, const ZEntityRecord& record) {
    float width = 0, length = 0, tile = 0, specular = 0, transparency = 0;
    int32_t tesX = 0, tesZ = 0, locked = 0;
    ZColorRGB colour;
    std::u16string bump;
    if (!in.F32(width) || !in.F32(length) || !in.I32(tesX) || !in.I32(tesZ) || !in.F32(tile) || !in.F32(specular) ||
        !in.F32(transparency) || !in.F32(colour.r) || !in.F32(colour.g) || !in.F32(colour.b) ||
        !in.Name16(BumpNameUnits, bump))
        return false;
    if (version >= 17 && !in.I32(locked))
        return false;
    auto* water = new ZWater;
    water->SetObjID(ZClassFarm::GetInstance().CreateObjID(ZCLSID_ENTITY));
    water->SetClassID(ZCLSID_ENTITY);
    if (water->Create(record.Position, record.Orientation, width, length, tesX, tesZ, bump.c_str(), tile, specular,
                      transparency, colour) == 0) {
        water->SetLock(locked != 0);
        (void)AddPlacedEntity(*water);
    }
    water->Release();
    return true;
}

void WriteSunKeys(ZLevelWriter& out) {
    ZSunMorpher* sun = ZSunMorpher::GetExistingInstance();
    const int32_t count = sun ? sun->GetKeyCount() : 0;
    out.I32(count);
    for (int32_t i = 0; i < count; ++i) {
        float time = 0.0f;
        ZVector3 direction;
        ZColorRGB ambient, diffuse;
        if (!sun->GetValue(i, time, direction, ambient, diffuse))
            out.Fail();
        out.F32(time);
        out.Vec3(direction);
        out.Vec3(ZVector3(diffuse.r, diffuse.g, diffuse.b));
        out.Vec3(ZVector3(ambient.r, ambient.g, ambient.b));
        out.Zeros(8);
    }
}

bool ReadSunKeys(ZLevelReader& in) {
    in.SetSection(u"sun keys");
    int32_t count = 0;
    if (!in.Count(count, SunKeySize))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        float time = 0.0f;
        ZVector3 direction, diffuse, ambient;
        uint8_t unused[8];
        if (!in.F32(time) || !in.Vec3(direction) || !in.Vec3(diffuse) || !in.Vec3(ambient) ||
            !in.Bytes(unused, sizeof unused))
            return false;
        ZSunMorpher::GetInstance().AddValue(time, direction, ZColorRGB(ambient.x, ambient.y, ambient.z),
                                            ZColorRGB(diffuse.x, diffuse.y, diffuse.z));
    }
    return true;
}

} // namespace

void SaveEnvironmentPart(ZLevelWriter& out) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const ZCamera* camera = Global ? Global->Camera : nullptr;
    out.Vec3(camera ? camera->GetPosition() : ZVector3());
    out.Vec3(camera ? camera->GetLookAt() : ZVector3());
    const Zelkor* engine = Zelkor::GetExistingInstance();
    out.U32(engine ? engine->GetWeather() : 0);
    out.U32(scene.GetFogColor());
    out.F32(scene.GetFogStart());
    WriteSunKeys(out);
    if (!scene.GetObjectivesManager().Save(out.Handle()))
        out.Fail();

    const std::vector<ZEntity*> scenery = GeneralEntities(false);
    out.I32(int32_t(scenery.size()));
    for (ZEntity* entity : scenery) {
        WriteEntityRecord(out, MakeEntityRecord(*entity));
        if (entity->GetEntityID() == ENTID_WATER)
            if (const auto* water = dynamic_cast<const ZWater*>(entity))
                WriteWater(out, *water);
    }
}

bool LoadEnvironmentPart(ZLevelReader& in, int32_t version, float& progress) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    in.SetSection(u"camera and weather");
    ZVector3 position, lookAt;
    uint32_t weather = 0;
    if (!in.Position(position) || !in.Position(lookAt) || !in.U32(weather))
        return false;
    if (Global && Global->Camera)
        Global->Camera->SetPositionAndLookAt(position, lookAt);
    if (Zelkor* engine = Zelkor::GetExistingInstance())
        engine->SetWeather(weather);
    if (version >= 16) {
        uint32_t colour = 0;
        if (!in.U32(colour))
            return false;
        scene.SetFogColor(colour);
    }
    if (version >= 20) {
        float start = 0.0f;
        if (!in.F32(start))
            return false;
        scene.SetFogStart(start);
    }
    if (!ReadSunKeys(in))
        return false;
    if (version >= 22) {
        in.SetSection(u"objectives");
        int32_t objectives = 0;
        if (!in.CountAhead(objectives, ZObjectiveRecordSize))
            return false;
        if (!scene.GetObjectivesManager().Load(in.GetFile()))
            return in.Fail(u"an objective is cut short or lies far outside the map");
    }

    in.SetSection(u"scenery");
    int32_t count = 0;
    if (!in.Count(count, EntityRecordMinimum))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        ZEntityRecord record;
        if (!ReadEntityRecord(in, version, record))
            return false;
        if (record.Description == ZLEVEL_WATER_NAME) {
            if (!ReadWater(in, version, record))
                return false;
        } else if (ZEntity* entity = CloneFromRecord(record, 0x300, scene.GetNeutralPlayerNumber())) {
            PlaceFromRecord(*entity, record);
            (void)AddPlacedEntity(*entity);
            entity->Release();
        }
        progress = float(i + count) * 20.0f / float(count);
        UpdateLoadingProgress(int32_t(progress));
    }
    return true;
}
