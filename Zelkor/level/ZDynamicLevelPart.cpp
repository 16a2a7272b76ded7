/*
 * Saves and loads the changing part of a level file or savegame: units of each side, unsided
 * carriers, waypoints, areas and script items. Savegames add special options, fog of war, minimap,
 * level index and saved firings. SaveDynamicLevelPart and LoadDynamicLevelPart handle the sections
 * in one fixed order. Passengers travel as ids: NumberPassengers gives soldiers ids before they
 * are written. The reader collects each holder's id list and enters the passengers only after
 * every unit is placed. The writer's unit list and the reader's placed-id list share one order, so
 * saved firings can name units by position.
 */
#include "Zelkor/level/ZDynamicLevelPart.h"

#include "Zelkor/core/global/ZGameSession.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/game/mission/ZScriptItem.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZRuleRecords.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/level/ZEntityRecord.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/level/ZLoadingProgress.h"
#include "Zelkor/level/ZSavedFirings.h"
#include "Zelkor/level/ZWeaponTargets.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Platform/Win/WideFormat.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// The special options' table: nine 32-bit fields an option.
constexpr uint64_t SpecialOptionsSize = uint64_t(ZSpecialOptions::OptionCount) * 9 * 4;
// Smallest size of one waypoint: a NameSize name followed by one position.
constexpr size_t WaypointSize = 44;
// Smallest size of one area: a NameSize name followed by two positions.
constexpr size_t AreaSize = 56;
constexpr size_t NameSize = 32;
// A side block starts with its side code and unit count, two 32-bit values.
constexpr size_t SideMinimum = 8;
constexpr int32_t SideCodeCount = 3;
// Level, evaluation time, active flag, name and the two counts of an item's record.
constexpr size_t ScriptItemMinimum = 4 + 4 + 4 + ZScriptItem::NameSize + 4 + 4;

// Units are left out only in savegames: dead soldiers and dead air units. Both NumberPassengers
// and WriteSides use this test, so a skipped soldier gets passenger id 0 and any holder lists it
// as 0.
bool IsSkipped(const ZEntity& unit, bool savegame) {
    const int32_t type = unit.GetEntityID();
    return savegame && (type == ENTID_HUMAN || type == ENTID_AIR) && unit.IsDead();
}

uint32_t PassengerIdOf(const ZEntity* entity) {
    const auto* active = dynamic_cast<const ZActiveEntity*>(entity);
    return active ? active->GetPassengerID() : 0;
}

// Gives every soldier in a vehicle or house the next passenger id, in side order; the others get 0.
void NumberPassengers(bool savegame) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    uint32_t next = 1;
    // Numbering starts at 1 because 0 means not aboard. For example, three soldiers aboard across
    // two sides get ids 1, 2 and 3.
    for (int32_t s = 0; s < scene.GetNumPlayers(); ++s)
        for (ZEntity* unit : scene.GetPlayer(s)->GetUnits()) {
            auto* soldier = dynamic_cast<ZActiveEntity*>(unit);
            if (!soldier || unit->GetEntityID() != ENTID_HUMAN)
                continue;
            const bool aboard = !IsSkipped(*unit, savegame) && (soldier->InVehicle() || soldier->IsInsideHouse());
            soldier->SetPassengerID(aboard ? next++ : 0);
        }
}

// The ids come from NumberPassengers, so a passenger that is not a numbered soldier is written as
// 0, which EnterPassengers passes over.
void WritePassengerList(ZLevelWriter& out, const ZEntity& holder) {
    out.I32(holder.GetPassengersCount());
    for (const ZEntity* passenger : holder.GetPassengers())
        out.U32(PassengerIdOf(passenger));
}

// Fields go out in the order ReadSideBlocks and ReadUnitSavegameFields read them: record, computer
// flag byte, own passenger id and passenger list. Savegames then add the states, deployment status
// and weapon targets.
void WriteUnit(ZLevelWriter& out, ZEntity& unit, bool savegame) {
    WriteEntityRecord(out, MakeEntityRecord(unit));
    out.U8(unit.IsComputerCotrolled() ? 1 : 0);
    out.U32(PassengerIdOf(&unit));
    WritePassengerList(out, unit);
    if (!savegame)
        return;
    // States are written only for a unit with a state machine, and the reader applies the same
    // test to the unit it clones.
    if (unit.GetStateMachine() && !unit.SaveStates(out.Handle()))
        out.Fail();
    const auto* active = dynamic_cast<const ZActiveEntity*>(&unit);
    out.U32(active ? active->GetDeploymentStatus() : 0);
    WriteWeaponTargets(out, unit);
}

// Each side's block: its units, then the buildings that are its own. The units written, in the file's order.
std::vector<ZEntity*> WriteSides(ZLevelWriter& out, bool savegame) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    std::vector<ZEntity*> written;
    out.I32(scene.GetNumPlayers());
    for (int32_t s = 0; s < scene.GetNumPlayers(); ++s) {
        const ZPlayer* player = scene.GetPlayer(s);
        std::vector<ZEntity*> units;
        for (ZEntity* unit : player->GetUnits())
            if (!IsSkipped(*unit, savegame))
                units.push_back(unit);
        // A side's own buildings are written after its units and counted with them, so the reader
        // treats them as ordinary unit records.
        for (ZEntity* building : SideBuildings(player->GetPlayerNumber()))
            units.push_back(building);
        // The player's kind is the side code that PlayerOfSideCode turns back into a player
        // number.
        out.I32(int32_t(player->GetKind()));
        out.I32(int32_t(units.size()));
        for (ZEntity* unit : units)
            WriteUnit(out, *unit, savegame);
        // This file-order list later indexes the saved firings; ReadSideBlocks rebuilds the same
        // order in its placed list.
        written.insert(written.end(), units.begin(), units.end());
    }
    return written;
}

void WriteCarriers(ZLevelWriter& out) {
    const std::vector<ZEntity*> carriers = UnsidedGeneralEntities(true);
    out.I32(int32_t(carriers.size()));
    // A carrier has only a record and a passenger list: no computer flag, own passenger id or
    // savegame fields.
    for (ZEntity* carrier : carriers) {
        WriteEntityRecord(out, MakeEntityRecord(*carrier));
        WritePassengerList(out, *carrier);
    }
}

void WriteMarks(ZLevelWriter& out) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // Waypoints come before areas, the order ReadWaypointsAndAreas expects.
    out.I32(int32_t(scene.GetWaypoints().size()));
    for (const ZTWAYPOINT& waypoint : scene.GetWaypoints()) {
        out.Name8(NameSize, waypoint.Name);
        out.Position(waypoint.Position);
    }
    out.I32(int32_t(scene.GetAreas().size()));
    for (const ZTAREA& area : scene.GetAreas()) {
        out.Name8(NameSize, area.Name);
        out.Position(area.First);
        out.Position(area.Second);
    }
}

bool ReadPassengerList(ZLevelReader& in, std::vector<int32_t>& ids) {
    int32_t count = 0;
    // 4 bytes is the smallest room one listed id needs. If a read fails, ids may be left partly
    // filled, and the caller then gives up.
    if (!in.Count(count, 4))
        return false;
    ids.resize(size_t(count));
    for (int32_t& id : ids)
        if (!in.I32(id))
            return false;
    return true;
}

// Maps the kinds WriteSides writes back to player numbers: 0 neutral, 1 local, 2 enemy. Any other
// code gives 0.
uint32_t PlayerOfSideCode(int32_t code) {
    const ZSceneManager& scene = ZSceneManager::GetInstance();
    switch (code) {
    case 0:
        return scene.GetNeutralPlayerNumber();
    case 1:
        return scene.GetLocalPlayerNumber();
    case 2:
        return scene.GetEnemyPlayerNumber();
    default:
        return 0;
    }
}

bool ReadUnitSavegameFields(ZLevelReader& in, ZEntity& unit, std::vector<ZPendingWeaponTarget>& targets) {
    // Reads the savegame tail of WriteUnit in the same order: states, deployment status, weapon
    // targets.
    if (unit.GetStateMachine() && !unit.LoadStates(in.GetFile()))
        return in.Fail(u"a unit's states are cut short, damaged or lead far outside the map");
    uint32_t deployment = 0;
    if (!in.U32(deployment))
        return false;
    // Only statuses up to ZDS_UNDEPLOYING reach the entity.
    if (deployment > ZDS_UNDEPLOYING)
        return in.Fail(u"a unit's deployment status is out of range");
    if (auto* active = dynamic_cast<ZActiveEntity*>(&unit))
        active->RestoreDeploymentStatus(deployment);
    return ReadWeaponTargets(in, unit, targets);
}

// A unit that the scene does not file (its side code names no player) is left out of the level, with a log line.
void LeftOut(const ZEntity& unit, int32_t sideCode) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"The unit \"%s\" of side code %d has no player and is left out of the level",
                                unit.GetScriptName(), sideCode);
}

} // namespace

bool ReadSideBlocks(ZLevelReader& in, int32_t version, bool savegame, float* progress,
                    std::vector<ZHeldPassengers>& held, std::vector<ZPendingWeaponTarget>& targets,
                    std::vector<uint32_t>* placed) {
    // Reads every side block into the scene. held gets the passenger lists of placed units, and
    // targets gets their weapon targets. placed, when given, gets one entry per record read: the
    // object id of a placed unit, or 0 for one not made or not filed. Its indexes therefore match
    // the writer's unit list.
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZTerrain* terrain = scene.GetMap();
    in.SetSection(u"sides");
    int32_t sides = 0;
    if (!in.Count(sides, SideMinimum))
        return false;
    // Record length plus 8 for the passenger id and the passenger list's count. The computer flag
    // byte is not counted because versions before 13 lack it.
    const size_t unitMinimum = size_t(EntityRecordLength(version)) + 8;
    for (int32_t s = 0; s < sides; ++s) {
        int32_t code = 0, count = 0;
        if (!in.I32(code) || !in.Count(count, unitMinimum))
            return false;
        const uint32_t side = PlayerOfSideCode(code);
        for (int32_t j = 0; j < count; ++j) {
            ZEntityRecord record;
            if (!ReadEntityRecord(in, version, record))
                return false;
            ZEntity* unit = CloneFromRecord(record, 0x301, side);
            // A level file skips an unknown description. A savegame cannot, because its fields
            // that follow can only be read through the unit.
            if (!unit && savegame)
                return in.Fail(u"a unit's description is not known");
            uint8_t computer = 0;
            int32_t passengerId = 0;
            std::vector<int32_t> ids;
            // The remaining fields are read even when no unit was made, which keeps the file
            // position in step with the next record.
            if ((version >= 13 && !in.U8(computer)) || !in.I32(passengerId) || !ReadPassengerList(in, ids)) {
                if (unit)
                    unit->Release();
                return false;
            }
            // The slot is pushed before the skip, so an unmade unit still takes its place in the
            // order.
            if (placed)
                placed->push_back(0);
            if (!unit)
                continue;
            // Air units keep their recorded height; every other unit is set onto the ground at its
            // x and z.
            if (unit->GetEntityID() != ENTID_AIR && terrain)
                record.Position.y = terrain->GetHeight(record.Position.x, record.Position.z);
            PlaceFromRecord(*unit, record);
            unit->SetComputerControlled(computer != 0);
            if (auto* active = dynamic_cast<ZActiveEntity*>(unit))
                active->SetPassengerID(uint32_t(passengerId));
            if (savegame && !ReadUnitSavegameFields(in, *unit, targets)) {
                DropPlacedEntity(*unit);
                return false;
            }
            unit->CheckIsDead();
            // A passenger list is kept only for a unit the scene took. The scene's reference keeps
            // the pointer in held alive after the Release below.
            if (AddPlacedEntity(*unit)) {
                if (placed)
                    placed->back() = unit->GetObjID();
                if (!ids.empty())
                    held.push_back({unit, std::move(ids)});
            } else {
                LeftOut(*unit, code);
            }
            unit->Release();
            if (!progress)
                continue;
            // With 2 sides of 4 units, side 0 spans 60 to 70, and j = 2 gives (2*60 + 2*70) / 4 =
            // 65. The divisions run only inside the loops, so zero sides or units never divide by
            // zero.
            const float a = 60.0f + 20.0f * float(s) / float(sides);
            const float b = 60.0f + 20.0f * float(s + 1) / float(sides);
            *progress = (float(count - j) * a + float(j) * b) / float(count);
            UpdateLoadingProgress(int32_t(*progress));
        }
    }
    return true;
}

bool ReadCarrierBlocks(ZLevelReader& in, const char16_t* section, int32_t version, float* progress,
                       std::vector<ZHeldPassengers>& held) {
    // Reads the unsided carriers, placing each for the neutral player on the ground and keeping
    // its passenger list when the scene takes it.
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZTerrain* terrain = scene.GetMap();
    in.SetSection(section);
    int32_t count = 0;
    // Record length plus 4 for the passenger list's count.
    if (!in.Count(count, size_t(EntityRecordLength(version)) + 4))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        ZEntityRecord record;
        std::vector<int32_t> ids;
        if (!ReadEntityRecord(in, version, record) || !ReadPassengerList(in, ids))
            return false;
        ZEntity* carrier = CloneFromRecord(record, 0x300, scene.GetNeutralPlayerNumber());
        // An unknown carrier is skipped; its passenger list was already read, so the file stays in
        // step.
        if (!carrier)
            continue;
        if (terrain)
            record.Position.y = terrain->GetHeight(record.Position.x, record.Position.z);
        PlaceFromRecord(*carrier, record);
        if (AddPlacedEntity(*carrier) && !ids.empty())
            held.push_back({carrier, std::move(ids)});
        carrier->Release();
        if (!progress)
            continue;
        *progress = float(i + 4 * count) * 20.0f / float(count);
        UpdateLoadingProgress(int32_t(*progress));
    }
    return true;
}

// Puts every listed soldier into the unit or carrier that listed it; infantry get in as they do themselves, at
// once. The holders are in the scene, which keeps them alive. Id 0 is what the writer lists for a soldier it left
// out; any other id that names no soldier, a soldier listed a second time and a holder listing itself are passed
// over with a line in the log each.
void EnterPassengers(ZLevelReader& in, const std::vector<ZHeldPassengers>& held) {
    in.SetSection(u"passengers");
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // Soldiers by passenger id; emplace keeps the first soldier if two share an id.
    std::map<int32_t, ZActiveEntity*> soldiers;
    for (int32_t s = 0; s < scene.GetNumPlayers(); ++s)
        for (ZEntity* unit : scene.GetPlayer(s)->GetUnits())
            if (auto* soldier = dynamic_cast<ZActiveEntity*>(unit);
                soldier && unit->GetEntityID() == ENTID_HUMAN && soldier->GetPassengerID() != 0)
                soldiers.emplace(int32_t(soldier->GetPassengerID()), soldier);
    std::set<int32_t> listed;
    for (const ZHeldPassengers& entry : held)
        for (int32_t id : entry.Ids) {
            if (id == 0)
                continue;
            const auto found = soldiers.find(id);
            // The checks run in this order, so an id is recorded as listed only when it names a
            // soldier other than the holder.
            const char16_t* why = found == soldiers.end()         ? u"names no soldier"
                                  : found->second == entry.Holder ? u"names the holder itself"
                                  : !listed.insert(id).second     ? u"names a soldier listed before"
                                                                  : nullptr;
            if (why) {
                in.Note(Win::FormatWide(u"passenger id %d of \"%s\" %s and is passed over", id,
                                        entry.Holder->GetScriptName(), why));
                continue;
            }
            if (auto* human = dynamic_cast<ZHumanEntity*>(found->second)) {
                (void)human->InstantEnterObject(entry.Holder);
                continue;
            }
            // A holder that is a ZGeneralEntity counts as a building. Any other holder makes the
            // soldier count as in a vehicle.
            const bool building = dynamic_cast<ZGeneralEntity*>(entry.Holder) != nullptr;
            entry.Holder->ShipMe(found->second);
            found->second->SetEntered(!building, building);
        }
}

bool ReadWaypointsAndAreas(ZLevelReader& in) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    in.SetSection(u"waypoints");
    // The same count variable is reused for the areas after the waypoints.
    int32_t count = 0;
    if (!in.Count(count, WaypointSize))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        ZTWAYPOINT waypoint;
        if (!in.Name8(NameSize, waypoint.Name) || !in.Position(waypoint.Position))
            return false;
        scene.GetWaypoints().push_back(std::move(waypoint));
    }
    in.SetSection(u"areas");
    if (!in.Count(count, AreaSize))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        ZTAREA area;
        if (!in.Name8(NameSize, area.Name) || !in.Position(area.First) || !in.Position(area.Second))
            return false;
        scene.GetAreas().push_back(std::move(area));
    }
    return true;
}

namespace {

void WriteScriptItems(ZLevelWriter& out) {
    const auto& items = ZSceneManager::GetInstance().GetScriptItems();
    out.I32(int32_t(items.size()));
    for (const auto& item : items)
        if (!item->Save(out.Handle()))
            out.Fail();
}

} // namespace

bool ReadScriptItems(ZLevelReader& in, int32_t version) {
    in.SetSection(u"script items");
    int32_t count = 0;
    if (!in.Count(count, ScriptItemMinimum))
        return false;
    auto& items = ZSceneManager::GetInstance().GetScriptItems();
    // Items appended before a failed read stay in the scene's list.
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<ZScriptItem>();
        // The file version is narrowed to 16 bits for ZScriptItem::Load.
        if (!in.GetFile() || !item->Load(in.GetFile(), uint16_t(version)))
            return in.Fail(u"a mission-script item is cut short or damaged");
        items.push_back(std::move(item));
    }
    return true;
}

void SaveDynamicLevelPart(ZLevelWriter& out, bool savegame) {
    // Writes the sections in the order LoadDynamicLevelPart reads them. A failed part only marks
    // the writer as failed, and writing goes on.
    out.I32(ZLEVEL_VERSION);
    if (savegame) {
        if (!ZSpecialOptions::GetInstance().Save(out.Handle()))
            out.Fail();
        ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
        ZFogOfWar* fog = terrain ? terrain->GetFOW() : nullptr;
        ZMiniMap* minimap = terrain ? terrain->GetMiniMap() : nullptr;
        // SaveFOW returns 0 on success for both fog and minimap. A missing fog or minimap also
        // marks the writer as failed.
        if (!fog || fog->SaveFOW(out.Handle()) != 0 || !minimap || minimap->SaveFOW(out.Handle()) != 0)
            out.Fail();
    }
    if (!ZLandMineManager::GetInstance().SaveMines(out.Handle()))
        out.Fail();
    // Must run before WriteSides, which writes these ids.
    NumberPassengers(savegame);
    // Kept so WriteSavedFirings can name units by their place in the file.
    const std::vector<ZEntity*> units = WriteSides(out, savegame);
    WriteCarriers(out);
    WriteMarks(out);
    WriteScriptItems(out);
    if (savegame) {
        out.I32(ZelkorGameGetLevelIndex());
        WriteSavedFirings(out, units);
    }
}

bool LoadDynamicLevelPart(ZLevel& level, ZLevelReader& in, float& progress, bool savegame) {
    // Reads the sections in the writer's order and stops at the first failure. Anything already
    // placed stays in the scene.
    in.SetSection(u"dynamic objects");
    int32_t version = 0;
    if (!in.I32(version))
        return false;
    // Any version from ZLEVEL_FIRST_VERSION to ZLEVEL_VERSION is accepted. The version is passed
    // on because older layouts differ, for example version 12 units have no computer flag.
    if (version < ZLEVEL_FIRST_VERSION || version > ZLEVEL_VERSION)
        return in.Fail(u"its version is not read by this system");
    if (savegame) {
        in.SetSection(u"special options");
        // Require is checked for the full table before the options are loaded.
        if (!in.Require(SpecialOptionsSize) || !ZSpecialOptions::GetInstance().Load(in.GetFile()))
            return in.Fail(u"the special options are cut short or aim far outside the map");
    }
    // Fog and minimap are read only from savegames whose SaveGameVersion is 23 or more.
    if (savegame && level.SaveGameVersion >= 23) {
        in.SetSection(u"fog of war");
        ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
        ZFogOfWar* fog = terrain ? terrain->GetFOW() : nullptr;
        if (!fog)
            return in.Fail(u"there is no fog of war");
        // Four bytes a fog cell: a 256 by 256 fog needs 262,144 bytes.
        if (!in.Require(uint64_t(fog->GetWidth()) * fog->GetDepth() * 4) || fog->LoadFOW(in.GetFile()) != 0)
            return in.Fail(u"the fog of war is cut short");
        in.SetSection(u"minimap");
        ZMiniMap* minimap = terrain->GetMiniMap();
        if (!minimap)
            return in.Fail(u"there is no minimap");
        // Two bytes a minimap cell, over a square GetSize cells on a side.
        if (!in.Require(uint64_t(minimap->GetSize()) * minimap->GetSize() * 2) || minimap->LoadFOW(in.GetFile()) != 0)
            return in.Fail(u"the minimap is cut short");
    }
    in.SetSection(u"land mines");
    int32_t mines = 0;
    // The mine count is checked against ZLandMineRecordSize bytes a mine before LoadMines reads
    // the section.
    if (!in.CountAhead(mines, ZLandMineRecordSize))
        return false;
    if (!ZLandMineManager::GetInstance().LoadMines(in.GetFile()))
        return in.Fail(u"a land mine is cut short or lies off the map");
    // Sides then carry progress from 60 to 80, and carriers from 80 toward 100.
    progress = 60.0f;
    UpdateLoadingProgress(int32_t(progress));

    std::vector<ZHeldPassengers> held;
    std::vector<ZPendingWeaponTarget> targets;
    std::vector<uint32_t> units;
    if (!ReadSideBlocks(in, version, savegame, &progress, held, targets, &units) ||
        !ReadCarrierBlocks(in, u"carriers", version, &progress, held))
        return false;
    // Passengers enter only after every side and carrier is placed, since a soldier's holder may
    // come later in the file.
    EnterPassengers(in, held);
    // Weapon targets are resolved only once every unit they may name has been placed.
    RestoreWeaponTargets(targets);
    if (!ReadWaypointsAndAreas(in))
        return false;
    if (!ReadScriptItems(in, version))
        return false;
    if (savegame) {
        in.SetSection(u"level index");
        int32_t index = 0;
        if (!in.I32(index))
            return false;
        ZelkorGameSetLevelIndex(index);
        // units holds placed ids in the writer's order, letting ReadSavedFirings match each firing
        // to its unit.
        return ReadSavedFirings(in, units);
    }
    return true;
}
