#include "Game/GameFrame.h"
#include "Game/ShortcutKeys.h"

#include "Platform/DirectInput8/DirectInput8.h"
#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/entities/ZUnitCommands.h"

namespace {

constexpr uint32_t kShiftBits = 1 | 2;
constexpr uint32_t kCtrlBits = 4 | 8;

// The right-click action of a key, when the whole selection can take it.
void OfferAction(uint32_t action) {
    if (ZMisc::GetAvailableCommands() & action)
        ZMisc::SetDefaultAction(action);
}

// Ctrl with a letter selects the own units of a kind; with Shift as well they are added to the selection.
void SelectKind(int32_t key, bool add) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    if (key == DIK_A) {
        scene.Select(nullptr, true);
        return;
    }
    const struct {
        int32_t Key;
        const char16_t* SubType; // null: by entity type
        int32_t Type;
    } kinds[] = {
        {DIK_E, u"Marine_Engineer", 0},
        {DIK_M, u"Marine_Medic", 0},
        {DIK_S, nullptr, 1},
        {DIK_V, nullptr, 2},
        {DIK_T, nullptr, 3},
        {DIK_C, nullptr, 4},
    };
    for (const auto& kind : kinds) {
        if (kind.Key != key)
            continue;
        if (!add)
            scene.DeSelect(nullptr);
        if (kind.SubType)
            ZelkorEngineSelectBySubType(kind.SubType, 1);
        else
            scene.SelectByEntID(kind.Type);
        return;
    }
}

} // namespace

void Game::UpdateShortcuts() {
    // The last word of keys held lives as long as the program.
    static ShortcutKeys keys;
    const uint32_t word = ZelkorInputGetKeyPressed();
    if (!keys.Acts(word))
        return;
    const int32_t key = int32_t(word >> 16);
    if (word & kCtrlBits) {
        SelectKind(key, (word & kShiftBits) != 0);
        return;
    }
    if (key == DIK_A)
        OfferAction(ZUC_ATTACK);
    else if (key == DIK_S)
        ZMisc::UnitStopAllActions();
    else if (key == DIK_G)
        OfferAction(ZUC_ATTACK_GROUND);
    else if (key == DIK_C)
        ZelkorEngineCameraShowSelected();
}
