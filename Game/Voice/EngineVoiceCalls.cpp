#include "Game/Voice/EngineVoiceCalls.h"

#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

namespace {

ZSceneManager& Scene() {
    return ZSceneManager::GetInstance();
}

} // namespace

int32_t EngineVoiceCalls::SelectionCount() {
    return ZelkorEngineSelectionCount();
}

bool EngineVoiceCalls::GroupExists(int32_t team) {
    return ZelkorEngineGroupExists(team);
}

void EngineVoiceCalls::CreateGroup(int32_t team) {
    ZelkorEngineCreateGroup(team);
}

void EngineVoiceCalls::DisbandGroup(int32_t team) {
    ZelkorEngineDisbandGroup(team);
}

void EngineVoiceCalls::SelectGroup(int32_t team) {
    ZelkorEngineSelectGroup(team);
}

bool EngineVoiceCalls::IsSelectableBySubType(const char16_t* kind) {
    return ZelkorEngineIsSelectableBySubType(kind);
}

void EngineVoiceCalls::SelectBySubType(const char16_t* kind, int32_t first) {
    ZelkorEngineSelectBySubType(kind, first);
}

int32_t EngineVoiceCalls::CountSelectByEntID(int32_t typeCode) {
    return Scene().CountSelectByEntID(typeCode);
}

void EngineVoiceCalls::SelectByEntID(int32_t typeCode) {
    Scene().SelectByEntID(typeCode);
    Zelkor::UpdateSelectionActions();
}

void EngineVoiceCalls::SelectAll() {
    Scene().Select(nullptr, true);
    Zelkor::UpdateSelectionActions();
}

void EngineVoiceCalls::DeSelectAll() {
    Scene().DeSelect(nullptr);
    Zelkor::UpdateSelectionActions();
}

int32_t EngineVoiceCalls::SelectedObjectCount() {
    return Scene().SelectedObjectCount();
}

ZEntity* EngineVoiceCalls::GetSelectedObject(int32_t index) {
    return index < 0 ? nullptr : Scene().GetSelectedObject(uint32_t(index));
}

void EngineVoiceCalls::ProcessCommand(ZEntity* entity, uint32_t command) {
    if (auto* active = dynamic_cast<ZActiveEntity*>(entity))
        active->ProcessCommand(command);
}

void EngineVoiceCalls::EjectPassengers(ZEntity* entity) {
    if (entity)
        entity->EjectPassengers(true);
}

uint32_t EngineVoiceCalls::AvailableCommands() {
    return ZelkorEngineAvailableCommands();
}

void EngineVoiceCalls::SetDefaultAction(uint32_t action) {
    ZelkorEngineSetDefaultAction(action);
}

void EngineVoiceCalls::UnitStopAllActions() {
    ZelkorEngineUnitStopAllActions();
}

void EngineVoiceCalls::CameraShowSelected() {
    ZelkorEngineCameraShowSelected();
}

bool EngineVoiceCalls::IsVoiceConfirmEnabled() {
    const ZPlayerProfileManager* profiles = ZelkorGetPlayerProfileManager();
    return profiles && profiles->GetPlayerVoiceConfirmEnable(profiles->GetDefaultPlayer());
}
