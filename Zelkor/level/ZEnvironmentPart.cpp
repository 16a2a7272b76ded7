/*
 * Saves and loads the environment section in a fixed order: camera, weather, fog colour and start,
 * sun keys, objectives, then the scenery records, with each water body's fields following its
 * record. The writer always stores every field. The loader reads the fog colour only from version
 * 16, the fog start from 20 and the objectives from 22. Camera, weather and sun keys go straight
 * to the engine, the camera and the sun, and each scenery record becomes either a water body or a
 * neutral-side entity placed in the scene.
 */
#include "Zelkor/level/ZEnvironmentPart.h"

#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/rules/ZRuleRecords.h"
#include "Zelkor/level/ZEntityRecord.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/level/ZLevelWater.h"
#include "Zelkor/level/ZLoadingProgress.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/scene/water/ZWater.h"
#include "Zelkor/scene/world/ZCamera.h"

#include "Platform/Win/WideFormat.h"

#include <algorithm>
#include <vector>

namespace {

// A key takes 48 bytes: time 4, direction 12, two colours of 12 each, and 8 zero bytes.
constexpr size_t SunKeySize = 48;

void WriteSunKeys(ZLevelWriter& out) {
    // Without a sun, a count of 0 is written and no keys follow.
    ZSunMorpher* sun = ZSunMorpher::GetExistingInstance();
    const int32_t count = sun ? sun->GetKeyCount() : 0;
    out.I32(count);
    for (int32_t i = 0; i < count; ++i) {
        float time = 0.0f;
        ZVector3 direction;
        ZColorRGB ambient, diffuse;
        if (!sun->GetValue(i, time, direction, ambient, diffuse))
            out.Fail();
        out.Number(time, u"a sun key's time");
        out.Direction(direction, u"a sun key's direction");
        // The file holds diffuse before ambient, although GetValue and AddValue both take ambient
        // first.
        out.Numbers(ZVector3(diffuse.r, diffuse.g, diffuse.b), u"a sun key's diffuse colour");
        out.Numbers(ZVector3(ambient.r, ambient.g, ambient.b), u"a sun key's ambient colour");
        out.Zeros(8);
    }
}

} // namespace

bool ReadCamera(ZLevelReader& in) {
    ZVector3 position, lookAt;
    if (!in.Position(position) || !in.Position(lookAt))
        return false;
    // The camera fields are read even when there is no camera to receive them, so the stream stays
    // in step; ReadWeather does the same without an engine.
    if (Global && Global->Camera)
        Global->Camera->SetPositionAndLookAt(position, lookAt);
    return true;
}

bool ReadWeather(ZLevelReader& in) {
    uint32_t weather = 0;
    if (!in.U32(weather))
        return false;
    if (Zelkor* engine = Zelkor::GetExistingInstance())
        engine->SetWeather(weather);
    return true;
}

// Keys whose numbers are no numbers are refused; a key at the time of an earlier one replaces it, as the sun's
// course takes it, with a line in the log.
bool ReadSunKeys(ZLevelReader& in) {
    in.SetSection(u"sun keys");
    int32_t count = 0;
    if (!in.Count(count, SunKeySize))
        return false;
    std::vector<float> times;
    for (int32_t i = 0; i < count; ++i) {
        float time = 0.0f;
        ZVector3 direction, diffuse, ambient;
        uint8_t unused[8];
        if (!in.Number(time, u"a sun key's time") || !in.Direction(direction, u"a sun key's direction") ||
            !in.Numbers(diffuse, u"a sun key's diffuse colour") ||
            !in.Numbers(ambient, u"a sun key's ambient colour") || !in.Bytes(unused, sizeof unused))
            return false;
        // Times are compared exactly, so two keys that differ by any amount are both kept without
        // a note.
        if (std::find(times.begin(), times.end(), time) != times.end())
            in.Note(
                Win::FormatWide(u"sun key %d has the time of an earlier one (%g s) and replaces it", i, double(time)));
        times.push_back(time);
        ZSunMorpher::GetInstance().AddValue(time, direction, ZColorRGB(ambient.x, ambient.y, ambient.z),
                                            ZColorRGB(diffuse.x, diffuse.y, diffuse.z));
    }
    return true;
}

void SaveEnvironmentPart(ZLevelWriter& out) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const ZCamera* camera = Global ? Global->Camera : nullptr;
    out.Position(camera ? camera->GetPosition() : ZVector3());
    out.Position(camera ? camera->GetLookAt() : ZVector3());
    const Zelkor* engine = Zelkor::GetExistingInstance();
    out.U32(engine ? engine->GetWeather() : 0);
    out.U32(scene.GetFogColor());
    out.F32(scene.GetFogStart());
    WriteSunKeys(out);
    // The objectives manager writes through the raw file handle, and its failure marks the writer
    // as failed.
    if (!scene.GetObjectivesManager().Save(out.Handle()))
        out.Fail();

    // Only general entities that have no passenger places and are not side buildings are written
    // here; carriers and side buildings go to other lists.
    const std::vector<ZEntity*> scenery = UnsidedGeneralEntities(false);
    out.I32(int32_t(scenery.size()));
    for (ZEntity* entity : scenery) {
        WriteEntityRecord(out, MakeEntityRecord(*entity));
        if (entity->GetEntityID() == ENTID_WATER)
            if (const auto* water = dynamic_cast<const ZWater*>(entity))
                WriteWaterFields(out, *water);
    }
}

bool LoadEnvironmentPart(ZLevelReader& in, int32_t version, float& progress) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    in.SetSection(u"camera and weather");
    if (!ReadCamera(in) || !ReadWeather(in))
        return false;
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
        // CountAhead with the objective record size runs before the manager reads straight from
        // the raw file.
        if (!in.CountAhead(objectives, ZObjectiveRecordSize))
            return false;
        if (!scene.GetObjectivesManager().Load(in.GetFile()))
            return in.Fail(u"an objective is cut short or lies far outside the map");
    }

    in.SetSection(u"scenery");
    int32_t count = 0;
    if (!in.Count(count, size_t(EntityRecordLength(version))))
        return false;
    ZLevelWaterBudget water;
    for (int32_t i = 0; i < count; ++i) {
        ZEntityRecord record;
        if (!ReadEntityRecord(in, version, record))
            return false;
        // A water record reuses the position and orientation fields as the body's two points, and
        // the body's own fields follow the record.
        if (record.Description == ZLEVEL_WATER_NAME) {
            ZWaterRecord body;
            body.First = record.Position;
            body.Second = record.Orientation;
            // Each body must pass the budget's Take before it is added; a refusal there refuses
            // the file.
            if (!ReadWaterFields(in, version, body) || !water.Take(in, body))
                return false;
            AddWaterBody(body);
        } else if (ZEntity* entity = CloneFromRecord(record, 0x300, scene.GetNeutralPlayerNumber())) {
            PlaceFromRecord(*entity, record);
            (void)AddPlacedEntity(*entity);
            entity->Release();
        }
        // Progress maps i onto 20 to 40; with 4 records it reports 20, 25, 30 and 35. A count of 0
        // never enters the loop, so there is no division by zero.
        progress = float(i + count) * 20.0f / float(count);
        UpdateLoadingProgress(int32_t(progress));
    }
    return true;
}
