/*
 * Registers the player manager and keeps track of which player is active. Activation looks a
 * player up by name in the manager registered for the player class id, or has the class farm
 * create one and hands it to that manager, and then stores only its object id. The getters look
 * that id up again through the manager on every call, so they return null or 0 once the manager no
 * longer holds the player. Until a manager is registered, activation fails and the getters return
 * null or 0.
 */
#include "Zelkor/units/players/ZPlayerExports.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/units/players/ZPlayerManager.h"
#include "Zelkor/scene/ZSceneManager.h"

#include "Platform/Win/WinTypes.h"

#include <new>

namespace {

// Kept by id: the player is found again through its manager, so a destroyed manager leaves nothing dangling.
uint32_t ActivePlayerID = 0;

ZObjectManager* PlayerManager() {
    return ZClassFarm::GetInstance().GetManager(ZCLSID_PLAYER);
}

} // namespace

int32_t ZelkorGamePlayerInit() {
    auto* manager = new (std::nothrow) ZPlayerManager;
    // A failed nothrow allocation leaves no manager. If the farm refuses the registration, the
    // manager is deleted here. The function returns 0 in every case.
    if (manager && !ZClassFarm::GetInstance().RegisterManager(manager))
        delete manager;
    return 0;
}

int32_t ZelkorGPActivatePlayer(const char16_t* name, uint32_t kind) {
    ZObjectManager* manager = PlayerManager();
    if (!manager || !name)
        return E_FAIL;
    auto* player = dynamic_cast<ZPlayer*>(manager->Find(name));
    if (!player) {
        // Only reached when the manager holds no player of this name, so each name maps to at most
        // one player.
        player = dynamic_cast<ZPlayer*>(ZClassFarm::GetInstance().ForbidenCreateObject(ZCLSID_PLAYER, kind, false));
        if (!player)
            return E_FAIL;
        player->SetName(name);
        // If the manager refuses the new player, the reference from creation is released and
        // activation fails, so no player is left unowned.
        if (!manager->ForbidenAddObject(player)) {
            player->Release();
            return E_FAIL;
        }
    }
    // An existing player keeps its own kind, yet the scene below records its side number under the
    // kind passed to this call.
    ActivePlayerID = player->GetObjID();
    ZClassFarm::GetInstance().SetActivePlayerNumber(player->GetPlayerNumber());
    ZSceneManager::GetInstance().SetPlayerNumber(kind, player->GetPlayerNumber());
    return 0;
}

ZPlayer* ZelkorGPGetActivePlayer() {
    ZObjectManager* manager = PlayerManager();
    // An id of 0 means no player has been activated yet, so the lookup is skipped.
    return manager && ActivePlayerID ? dynamic_cast<ZPlayer*>(manager->Find(ActivePlayerID)) : nullptr;
}

uint32_t ZelkorGPGetActivePlayerUniqueID() {
    ZPlayer* player = ZelkorGPGetActivePlayer();
    return player ? player->GetObjID() : 0;
}
