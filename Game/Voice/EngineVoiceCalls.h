// The voice commands' engine calls carried out by the engine: its selection, group, order and camera exports, the
// scene manager's selection by type code and the default player's profile.
#pragma once

#include "Game/Voice/VoiceCommandEngine.h"

class EngineVoiceCalls : public VoiceCommandEngine {
public:
    int32_t SelectionCount() override;
    bool GroupExists(int32_t team) override;
    void CreateGroup(int32_t team) override;
    void DisbandGroup(int32_t team) override;
    void SelectGroup(int32_t team) override;
    bool IsSelectableBySubType(const char16_t* kind) override;
    void SelectBySubType(const char16_t* kind, int32_t first) override;
    int32_t CountSelectByEntID(int32_t typeCode) override;
    // The selection changes below set the right-click action and pointer to match, as the engine's selection
    // exports do.
    void SelectByEntID(int32_t typeCode) override;
    void SelectAll() override;
    void DeSelectAll() override;
    int32_t SelectedObjectCount() override;
    ZEntity* GetSelectedObject(int32_t index) override;
    // Only units that take commands (active entities) are given one.
    void ProcessCommand(ZEntity* entity, uint32_t command) override;
    void EjectPassengers(ZEntity* entity) override;
    uint32_t AvailableCommands() override;
    void SetDefaultAction(uint32_t action) override;
    void UnitStopAllActions() override;
    void CameraShowSelected() override;
    bool IsVoiceConfirmEnabled() override;
};
