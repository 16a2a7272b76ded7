// Passengers of an entity, and its capture by another side.
#include "Zelkor/units/ZEntity.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include <algorithm>

namespace {

// Command of a passenger that leaves its carrier.
constexpr uint32_t LeaveCarrierCommand = 32;

ZPlayer* PlayerOfSide(uint32_t side) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t i = 0; i < scene.GetNumPlayers(); ++i)
        if (ZPlayer* player = scene.GetPlayer(i); player && player->GetPlayerNumber() == side)
            return player;
    return nullptr;
}

} // namespace

ZEntity* ZEntity::GetPassenger(int32_t index) const {
    if (index < 0 || index >= GetPassengersCount())
        return nullptr;
    return Passengers[static_cast<size_t>(index)];
}

// A carrier that is full (or has no places) still takes a passenger its owner puts in: the free places then stay
// at 0 instead of running round to the largest count.
void ZEntity::ShipMe(ZEntity* passenger) {
    if (!passenger || passenger == this ||
        std::find(Passengers.begin(), Passengers.end(), passenger) != Passengers.end())
        return;
    if (passenger->Carrier)
        passenger->Carrier->UnShipMe(passenger);
    Passengers.push_back(passenger);
    passenger->Carrier = this;
    passenger->SetPO(GetPosition(), passenger->GetOrientation());
    if (FreePlaces > 0)
        --FreePlaces;
    if (TypeCode == ENTID_GENERAL)
        FlagEnable(ZEF_UNIT);
}

// Only a listed passenger frees a place, so that letting out an entity twice never makes room that is not there.
void ZEntity::UnShipMe(ZEntity* passenger) {
    auto found = std::find(Passengers.begin(), Passengers.end(), passenger);
    if (found == Passengers.end())
        return;
    Passengers.erase(found);
    passenger->Carrier = nullptr;
    ++FreePlaces;
    if (TypeCode == ENTID_GENERAL) {
        if (Passengers.empty())
            FlagDisable(ZEF_UNIT);
        return;
    }
    const int64_t manned = static_cast<int64_t>(Capacity) - (TypeCode == ENTID_BUNKER ? 0 : 1) - FreePlaces;
    ClearUnmannedWeapons(static_cast<int32_t>(std::max<int64_t>(manned, 0)));
    if (Passengers.empty())
        Captured(static_cast<int32_t>(ZSceneManager::GetInstance().GetNeutralPlayerNumber()));
}

void ZEntity::ClearUnmannedWeapons(int32_t) {}

// Every passenger is asked to leave; one that stays aboard without refusing (its kind has no way out yet) is let
// out here, while one that refuses (no free ground around the carrier) stays aboard. The passengers that left a
// selected carrier join the selection, and the carrier leaves it.
bool ZEntity::EjectPassengers(bool really) {
    if (!really)
        return true;
    const bool selected = IsFlagSet(ZEF_SELECTED);
    bool anyLeft = false;
    const std::vector<ZEntity*> aboard = Passengers;
    for (ZEntity* passenger : aboard) {
        if (std::find(Passengers.begin(), Passengers.end(), passenger) == Passengers.end())
            continue;
        auto* active = dynamic_cast<ZActiveEntity*>(passenger);
        if (active && !active->ProcessCommand(LeaveCarrierCommand))
            continue;
        UnShipMe(passenger);
        anyLeft = true;
        if (selected)
            passenger->SelectInScene();
    }
    if (selected && anyLeft)
        DeSelectInScene();
    return true;
}

// The footprint is stamped again only while the scene still holds the entity: one that joins no list goes with the
// held reference, and no tile may name it then.
void ZEntity::Captured(int32_t side) {
    LeaveSelection();
    ClearFootprint();
    const uint32_t oldSide = SideOfObjID(GetObjID());
    ZPlayer* oldPlayer = PlayerOfSide(oldSide);
    ZPlayer* newPlayer = PlayerOfSide(static_cast<uint32_t>(side));
    PreviousSide = oldSide;
    AddRef();
    if (oldPlayer)
        oldPlayer->RemoveEntity(this);
    else
        ZSceneManager::ObjectLeft(this);
    const uint32_t oldId = GetObjID();
    const uint32_t fresh = ZClassFarm::GetInstance().CreateObjID(ZCLSID_ENTITY);
    SetObjID((fresh & ~(7u << 9)) | ((static_cast<uint32_t>(side) & 7u) << 9));
    ZSceneManager::GetInstance().RenameInScriptGroups(oldId, GetObjID());
    if (TypeCode != ENTID_GENERAL && newPlayer)
        newPlayer->AddEntity(this);
    else if (TypeCode != ENTID_GENERAL && oldPlayer)
        ZSceneManager::GetInstance().QTreeRemove(this);
    if (IsInScene())
        StampFootprint();
    Release();
}
