// The AI state machine of an active entity: described states with compatibility masks, the states active now (in
// activation order) and those waiting for incompatible ones to end. Each frame every active state goes to the
// owner's state update; states the owner has finished are dropped and waiting states that became compatible are
// promoted. Orders start and stop states by priority; the savegame keeps the active state ids.
#pragma once

#include "Zelkor/units/entities/ZFSMState.h"

#include <cstdio>
#include <vector>

class ZEntity;

class ZFStateMachine {
public:
    // Room for 32 records in each list; the default state starts whenever nothing is active.
    ZFStateMachine(ZEntity* owner, uint32_t defaultState);

    // Describes a state with priority and event 4; a described id takes the new mask and priority.
    void AddStateDescription(uint32_t id, uint32_t mask, _ZFSMPRIORITY priority);
    // Starts a state: activated at once when every active state is in its mask, else it waits while the states
    // it displaces (those not above the priority) are asked to end. An active record of the same id starts again
    // at the priority. False when it is not described, a modifier or an active record of the same id that is not
    // ending outranks the priority, or it would displace nothing.
    bool SetState(uint32_t id, _ZFSMPRIORITY priority);
    // Asks the active state to end; false when it is not described, not active, or above the priority.
    bool KillState(uint32_t id, _ZFSMPRIORITY priority);
    // The first active record of that id, or null.
    ZFSMState* IsStateActive(uint32_t id);
    bool ActivateModifier(uint32_t id);
    bool IsModifierActive(uint32_t id) const;
    void ClearWaitEvents() { Waiting.clear(); }
    // Runs every active state through the owner's state update (the default state first when none is active).
    void Update(float dt);

    // The active state ids: a little-endian 32-bit count, then each id. False when the write fails.
    [[nodiscard]] bool SaveStates(void* file) const;
    // Reads the record and starts each id at priority 2. False, after starting the ids read so far, when the
    // stream ends inside the record.
    [[nodiscard]] bool LoadStates(FILE* file);

    const std::vector<ZFSMState>& GetActiveStates() const { return Active; }
    const std::vector<ZFSMState>& GetWaitingStates() const { return Waiting; }
    const std::vector<ZFSMState>& GetKnownStates() const { return Known; }
    uint32_t GetDefaultState() const { return DefaultState; }
    // A machine belongs to its owner: it is never copied.
    ZFStateMachine(const ZFStateMachine&) = delete;
    ZFStateMachine& operator=(const ZFStateMachine&) = delete;

private:
    ZFSMState* FindKnownState(uint32_t id);
    void ActivateWaitingStates();
    // Appends a record; false when the list cannot grow.
    static bool Append(std::vector<ZFSMState>& list, const ZFSMState& record);

    std::vector<ZFSMState> Known;
    ZEntity* Owner;
    std::vector<ZFSMState> Modifiers;
    std::vector<ZFSMState> Active;
    std::vector<ZFSMState> Waiting;
    uint32_t DefaultState;
};
