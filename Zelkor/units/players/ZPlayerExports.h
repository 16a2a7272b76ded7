// The flat player functions: the player manager's registration and the active player.
#pragma once

#include <cstdint>

class ZPlayer;

extern "C" {
// Registers the player manager with the class farm; 0.
int32_t ZelkorGamePlayerInit();
// Makes the named player the active one: the player manager's player of that name, or a new one of that kind
// that the manager then holds. Its side number is recorded with the scene for the kind (0 neutral, 1 local,
// 2 enemy) and enters the ids of objects made from now on. 0, or 0x80004005 when no player could be made.
int32_t ZelkorGPActivatePlayer(const char16_t* name, uint32_t kind);
// The active player while the player manager holds it, else null; no reference is added.
ZPlayer* ZelkorGPGetActivePlayer();
// The active player's object id, or 0.
uint32_t ZelkorGPGetActivePlayerUniqueID();
}
