#include "Game/Voice/VoiceCommandAvailability.h"

#include "Game/Voice/VoiceCommandNames.h"
#include "Game/Voice/VoiceCommandTargets.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/api/ZelkorExports.h"

namespace {

// The order bits of the selection that make an order command available (any of them).
struct OrderBits {
    int32_t Command;
    uint32_t Bits;
};

constexpr OrderBits OrderCommands[] = {
    {VC_MOVE, ORDER_MOVE},     {VC_STOP, ORDER_STOP},
    {VC_ATTACK, ORDER_ATTACK}, {VC_EXIT, ORDER_UNLOAD | ORDER_EJECT},
    {VC_DEPLOY, ORDER_DEPLOY}, {VC_HEAL, ORDER_HEAL},
    {VC_REPAIR, ORDER_REPAIR}, {VC_PLANT_TIME_EXPLOSIVE, ORDER_PLANT_TIME_EXPLOSIVE},
    {VC_DEMINE, ORDER_DEMINE},
};

bool AnySelectable(std::span<const char16_t* const> kinds, VoiceCommandEngine& engine) {
    for (const char16_t* kind : kinds)
        if (engine.IsSelectableBySubType(kind))
            return true;
    return false;
}

} // namespace

bool IsVoiceCommandAvailable(int32_t command, VoiceCommandEngine& engine) {
    if (!IsCommandBetween(command, 1, VC_COUNT - 1))
        return false;
    for (const OrderBits& order : OrderCommands)
        if (order.Command == command)
            return (engine.AvailableCommands() & order.Bits) != 0;
    if (const std::span<const char16_t* const> kinds = KindsOfCommand(command); !kinds.empty())
        return AnySelectable(kinds, engine);
    if (const std::optional<int32_t> typeCode = EntityTypeOfCommand(command))
        return engine.CountSelectByEntID(*typeCode) != 0;
    // Reinforcement and special forces (54, 55) are never shown as available.
    if (const std::optional<int32_t> option = SpecialOptionOfCommand(command); option && command <= 53)
        return ZelkorSpecialOptionsIsEnabled(*option);
    if (IsCommandBetween(command, 28, 37))
        return engine.GroupExists(command - VC_DISBAND_TEAM_ALPHA);
    if (IsCommandBetween(command, 38, 47))
        return engine.GroupExists(command - VC_TEAM_1);
    if (command == VC_CAMERA_CENTER_UNIT || IsCommandBetween(command, 18, 27) || IsCommandBetween(command, 56, 60) ||
        command == VC_DESELECT)
        return engine.SelectionCount() > 0;
    if (IsCommandBetween(command, 61, 65))
        return engine.SelectionCount() > 1;
    if (command == VC_GAME_PAUSE)
        return ZelkorGetGameState() == ZGS_PLAYING;
    if (command == VC_GAME_RESUME)
        return ZelkorGetGameState() == ZGS_MENU_IN_GAME;
    // Camera, minimap, tactical, menu show, game exit and select all are always available; menu hide and the
    // commands the game does not carry out never are.
    return IsCommandBetween(command, 1, 13) || command == VC_GAME_EXIT || command == VC_SELECT_ALL;
}
