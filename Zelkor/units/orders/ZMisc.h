// The player's orders to the selection: the right-click action and its pointer kind, the pointer that what lies
// under the cursor suggests, the commands the selection can take, and the orders and modes given to every selected
// unit (as local messages, or appended to the units' command queues). Static members only; main thread.
#pragma once

#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/units/entities/ZUnitCommands.h"

#include <cstdint>
#include <string>

class ZEntity;

// What lies under the cursor, as the hover handling reports it.
enum POINTEROVERRIDE : int32_t {
    PO_GROUND = 0x101,
    PO_OWN_ENTITY = 0x102,
    PO_OTHER_ENTITY = 0x103,
    PO_BLOCKED = 0x104,
    PO_NOTHING = 0x105,
    PO_NO_ACTION = 0x106,
};

// The action value that stands for none, and the override action of a point where nothing can go.
constexpr uint32_t ZUC_NONE = 0x800000;
constexpr uint32_t ZUC_BLOCKED = 0x100000;
// The second bomb action (the same order as planting a bomb, with the attack pointer).
constexpr uint32_t ZUC_BOMB_OTHER = 0x400;

// Pointer kinds.
enum ZPOINTERKIND : int32_t {
    ZPK_MOVE = 0,
    ZPK_ATTACK = 1,
    ZPK_GUARD = 2,
    ZPK_ENTER = 3,
    ZPK_HEAL = 4,
    ZPK_REPAIR = 5,
    ZPK_BOMB = 6,
    ZPK_RADIO_BOMB = 7,
    ZPK_DEMINE = 8,
    ZPK_NORMAL = 9,
    ZPK_SELECTION = 10,
    ZPK_NO_ACTION = 11,
    ZPK_NO_OVERRIDE = 256,
};

class ZMisc {
public:
    static uint32_t DefaultAction;
    static uint32_t OverrideAction;
    static int32_t Pointer;
    static int32_t PointerOverride;
    // The commands the whole selection can take; the scene manager writes it whenever the selection changes.
    static uint32_t AvailableCommands;
    static bool bIsMouseOverGUI;
    // The move is the action chosen in the panel, not only the selection's default.
    static bool MoveChosen;

    // A right click at a window point of the active viewport, and along a ray: the right-click action carried out
    // against what the ray meets (an entity, else the ground point); then the action goes back to its default. A
    // ground order whose ray meets no ground, or ground beyond the playable rectangle, is given to nobody and its
    // refusal is told.
    static void RClick(const ZVector2& point, bool append);
    static void RClick(const ZVector3& origin, const ZVector3& direction, bool append);
    // Tells the player why an order was not given; the layer that owns the menus installs it.
    using RefusalTeller = void (*)(const std::u16string& why);
    static void SetRefusalTeller(RefusalTeller teller) { TellRefusal = teller; }
    // The action the next right click carries out (it also becomes the override), with its pointer; a selected
    // special option is cancelled. Always true.
    static bool SetDefaultAction(uint32_t action);
    // Move with something selected, else none; the pointer to match. Always true.
    static bool ResetDefaultAction();
    // None while a special option is selected; else the override when it names an action, else the default.
    static uint32_t GetAction();
    // An order chosen in the panel (its buttons set the action and pointer, the move included) waits for its
    // target, as the right click's default action does. Always true.
    static bool ChooseOrder(uint32_t action, int32_t pointer);
    // An order chosen in the panel or by its key (attack, guard, heal, demine ... and the panel's Move) waits for its
    // target: the next click on the world, left or right, gives it. False for the move that a selection has by
    // default and while a special option is aimed.
    static bool IsOrderChosen();
    static void SetPointer(int32_t pointer) { Pointer = pointer; }
    // The pointer kind to draw: the arrow over the interface or outside play, the attack pointer while a special
    // option is aimed, else the override when it names another kind.
    static int32_t GetPointer();
    // The pointer and override action that what lies under the cursor suggests for the current pointer kind.
    static void SetActionOverride(POINTEROVERRIDE what, ZEntity* entity);
    static uint32_t GetAvailableCommands() { return AvailableCommands; }
    static void MouseOverGUI(bool over) { bIsMouseOverGUI = over; }
    static bool IsMouseOverGUI() { return bIsMouseOverGUI; }

    // Orders to every selected unit, in selection order. Each returns true; an empty selection does nothing.
    static bool UnitStopAllActions();
    // Moves the selection in formation around the target: columns and rows about square, vehicles first, each
    // slot moved to free ground; with append the moves are queued.
    static bool UnitMoveSelected(const ZVector3& target, bool append);
    static bool UnitAttackSelected(const ZVector3& point, bool ground, bool append);
    static bool UnitAttackSelected(ZEntity* target, bool append);
    static bool UnitGuardSelected(const ZVector3& point);
    static bool UnitGuardSelected(ZEntity* target);
    // Boarding: every selected unit is sent into the carrier or building.
    static bool UnitEnterSelected(ZEntity* carrier);
    static bool UnitDeploySelected(const ZVector3& point);
    static bool UnitUndeploySelected(const ZVector3& point);
    static bool ExitSelected();
    static bool UnitHealSelected(ZEntity* target);
    static bool UnitRepairSelected(ZEntity* target);
    static bool RadioBombSelected();
    static bool UnitRadioBombSelected(const ZVector3& point);
    static bool UnitBombSelected(ZEntity* target);
    static bool UnitBombSelected(const ZVector3& point);
    static bool UnitDemineSelected(const ZVector3& point);

    // Modes written into every selected unit.
    static bool MovingModeLoose();
    static bool MovingModeStrict();
    static bool FireModeHold();
    static bool FireModeReturn();
    static bool FireModeAtWill();

private:
    static inline RefusalTeller TellRefusal = nullptr;
    // The right-click action against the ground point, and against an entity the ray met.
    static void OrderAtGround(uint32_t action, const ZVector3& point, bool append);
    static void OrderAtEntity(uint32_t action, ZEntity& entity, const ZVector3& point, bool append);
    // A move onto a unit of a hostile side: the selected units whose weapons reach it from where they stand fire on
    // it, the others move to it in formation.
    static void MoveOntoEnemy(ZEntity& enemy);
};
