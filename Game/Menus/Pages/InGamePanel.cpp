#include "Game/Menus/Pages/InGamePanel.h"

#include "Game/Menus/MenuControls.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/Pages/SpecialOptionOverlay.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Widgets/WidgetControl.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Platform/DirectInput8/DirectInput8.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int32_t SheetColumns = 10, SheetRows = 12;
constexpr int32_t HealthRows = 69;
constexpr int32_t BarWidth = 160, WeaponBarWidth = 100;
constexpr uint32_t Shown = 0xFF7896AA, Greyed = 0xFF787896;
// The type code of an entity that does not move; the panel shows no speed for it.
constexpr int32_t UnmovingType = 5;
// The type codes that leave a building and that do not deploy.
constexpr int32_t HumanType = 1, BuildingType = 141;
constexpr uint32_t ExitCommand = 0x20, UnloadCommand = 0x1000, DeployCommand = 0x20000, UndeployCommand = 0x40000;

// The order buttons with the command bit that shows each.
constexpr std::pair<const char16_t*, uint32_t> OrderButtons[] = {
    {u"MoveID", 0x1},        {u"StopID", 0x2},      {u"AttackID", 0x4},     {u"AttackGroundID", 0x80000},
    {u"ExitObjectID", 0x20}, {u"UnloadID", 0x1000}, {u"DeployID", 0x20000}, {u"UnDeployID", 0x40000},
    {u"HealID", 0x40},       {u"DeMineID", 0x800},  {u"TimeBombID", 0x100}, {u"RepairID", 0x80},
};

// The controls shown only while exactly one unit is selected.
constexpr const char16_t* SingleUnitControls[] = {
    u"BigIconID",          u"UnitNameID",        u"BigPictureID",       u"SpeedID",        u"SpeedBarID",
    u"SpeedBarIDB",        u"ArmourID",          u"ArmourBarID",        u"ArmourBarIDB",   u"HitPointsID",
    u"HitPointsBarID",     u"HitPointsBarIDB",   u"FirePowerID",        u"FirePowerBarID", u"FirePowerBarIDB",
    u"ViewRangeID",        u"ViewRangeBarID",    u"ViewRangeBarIDB",    u"CapacityID",     u"CapacityTextID",
    u"HealtStatusID",      u"HealthStatusBarID", u"HealthStatusBarIDB", u"WeaponStatusID", u"WeaponStatusBarID",
    u"WeaponStatusBarIDB", u"WeaponStatusTextID"};

constexpr const char16_t* FilledBars[] = {u"SpeedBarID",        u"ArmourBarID",    u"HitPointsBarID",
                                          u"HealthStatusBarID", u"ViewRangeBarID", u"FirePowerBarID",
                                          u"WeaponStatusBarID"};

// Actions of the order buttons that set the next right click: action bits and pointer kind.
struct PointerOrder {
    const char16_t* Id;
    uint32_t Action;
    int32_t Pointer;
};
// Move, shown by its command bit, waits for its ground as the others do (the design's panel gave it no action).
constexpr PointerOrder PointerOrders[] = {
    {u"attackid", 0x4, 1},           {u"TimeBombID", 0x100, 6}, {u"HealID", 0x40, 4},    {u"RepairID", 0x80, 5},
    {u"AttackGroundId", 0x80000, 1}, {u"guardid", 0x8, 2},      {u"DeMineID", 0x800, 8}, {u"MoveID", 0x1, 0},
};

// The panel whose small icons carry the hover handlers.
ZInGamePanel* HoverPanel = nullptr;

std::u16string TwoDigits(const char16_t* prefix, int32_t n) {
    return std::u16string(prefix) + char16_t(u'0' + n / 10) + char16_t(u'0' + n % 10);
}

// Cell i of a sheet cut into equal cells, counted along the rows.
RECT SheetCell(const RECT& sheet, int32_t columns, int32_t rows, int32_t i) {
    const int32_t width = (sheet.right - sheet.left) / columns, height = (sheet.bottom - sheet.top) / rows;
    const int32_t left = sheet.left + i % columns * width, top = sheet.top + i / columns * height;
    return RECT{left, top, left + width, top + height};
}

RECT PictureOf(const ZDxControl* control) {
    return control ? const_cast<ZDxControl*>(control)->GetElementTextureRect(0) : RECT{};
}

// The cell of an entity's icon number (its "GUI_ID", counted from 1).
int32_t IconCell(const ZEntity& unit) {
    return std::max<int32_t>(int32_t(unit.GetGUI_ID()) - 1, 0);
}

void SmallIconMouseEnter(int64_t slot) {
    if (!HoverPanel)
        return;
    ZEntity* unit = HoverPanel->SlotEntity(int32_t(slot));
    HoverPanel->ShowUnitInfo(unit);
    if (unit)
        unit->Release();
}

void SmallIconMouseLeave(int64_t) {
    if (HoverPanel)
        HoverPanel->ShowUnitInfo(nullptr);
}

bool ShiftHeld() {
    return ZelkorInputIsKey(DIK_LSHIFT) || ZelkorInputIsKey(DIK_RSHIFT);
}

// The active entities of the selection, for the orders that go to each of them.
std::vector<ZActiveEntity*> ActiveUnits(const std::vector<ZEntity*>& selected) {
    std::vector<ZActiveEntity*> units;
    for (ZEntity* entity : selected)
        if (auto* unit = dynamic_cast<ZActiveEntity*>(entity); unit && unit->IsFlagSet(0x1))
            units.push_back(unit);
    return units;
}

} // namespace

ZInGamePanel::~ZInGamePanel() {
    if (HoverPanel == this)
        HoverPanel = nullptr;
}

ZDxControl* ZInGamePanel::Control(const char16_t* id) const {
    return Dialog ? Dialog->GetControlByID(id) : nullptr;
}

void ZInGamePanel::SetBarFill(float fraction, int32_t fullWidth, ZDxControl& bar, const RECT& fullPicture) {
    const float part = std::clamp(fraction, 0.0f, 1.0f);
    int width = 0, height = 0;
    bar.GetSize(width, height);
    bar.SetSize(int(part * float(fullWidth)), height);
    // Any part above none keeps at least one texel of the picture: a picture cut to nothing is not drawn at all.
    RECT picture = fullPicture;
    picture.right = picture.left + LONG(std::ceil(part * float(fullPicture.right - fullPicture.left)));
    bar.SetElementTextureRect(0, picture);
}

void ZInGamePanel::FillBar(const char16_t* id, float fraction, int32_t fullWidth) {
    for (auto& [name, bar] : Bars)
        if (bar.Control && SameId(name, id))
            SetBarFill(fraction, fullWidth, *bar.Control, bar.FullPicture);
}

void ZInGamePanel::LookUp(ZGUIDialog& panel) {
    Dialog = &panel;
    HoverPanel = this;
    for (int32_t i = 0; i < SmallIcons; ++i) {
        Icons[size_t(i)] = panel.GetControlByID(TwoDigits(u"s", i + 1).c_str());
        HealthBars[size_t(i)] = panel.GetControlByID(TwoDigits(u"h", i + 1).c_str());
        if (ZDxControl* icon = Icons[size_t(i)]) {
            icon->SetEventHandler(ZDX_EVENT_MOUSE_ENTER, SmallIconMouseEnter);
            icon->SetEventHandler(ZDX_EVENT_MOUSE_LEAVE, SmallIconMouseLeave);
        }
    }
    // The bars' full pictures are kept before the first fill cuts them. The panel's dialog lives as long as the
    // program, so a later look-up (a level entered or loaded again, a special option granted) finds its bars cut by
    // the last fill: those keep the full pictures seen first.
    std::vector<std::pair<const char16_t*, Bar>> bars;
    for (const char16_t* id : FilledBars)
        if (ZDxControl* control = panel.GetControlByID(id)) {
            const auto seen = std::find_if(Bars.begin(), Bars.end(),
                                           [control](const auto& known) { return known.second.Control == control; });
            bars.emplace_back(id, seen != Bars.end() ? seen->second : Bar{control, control->GetElementTextureRect(0)});
        }
    Bars = std::move(bars);
    for (int32_t n = 0; n < SpecialButtons; ++n) {
        const std::u16string id = u"Special_" + std::u16string(1, char16_t(u'0' + n)) + u"_ID";
        Specials[size_t(n)] = panel.GetControlByID(id.c_str());
        if (Specials[size_t(n)])
            Specials[size_t(n)]->SetVisible(false);
    }
    LayOutSpecialOptions();
}

void ZInGamePanel::LayOutSpecialOptions() {
    int x = 0, y = 0;
    if (ZDxControl* start = Control(u"Special_ID"))
        start->GetLocation(x, y);
    const ZSpecialOptions::Table& options = ZSpecialOptions::GetSpecOptionData();
    for (int32_t n = 0; n < SpecialButtons; ++n) {
        ZDxControl* button = Specials[size_t(n)];
        const ZSpecialOptions::SpecOptionData& option = options[size_t(n)];
        // Only options with uses left stand in the row.
        if (!button || option.UsesLeft <= 0)
            continue;
        int width = 0, height = 0;
        button->GetSize(width, height);
        button->SetLocation(x, y);
        button->SetVisible(true);
        // A drop or strike can be fired again while an earlier one is still on its way.
        if (CWidgetControl* widget = button->GetWidgetControl())
            widget->SetEnabled(ZSpecialOptions::CanFire(option));
        x += width;
    }
}

void ZInGamePanel::Update(ZGUIDialog& panel, bool rebuild) {
    if (rebuild || Dialog != &panel)
        LookUp(panel);
    for (int32_t i = 0; i < SmallIcons; ++i) {
        if (Icons[size_t(i)])
            Icons[size_t(i)]->SetVisible(false);
        if (HealthBars[size_t(i)])
            HealthBars[size_t(i)]->SetVisible(false);
    }
    SlotIds.fill(0);
    const std::vector<ZEntity*> selected = Selection ? Selection->Selected() : std::vector<ZEntity*>{};
    for (const char16_t* id : SingleUnitControls)
        ShowControl(panel, id, selected.size() == 1);
    const uint32_t commands = Selection ? Selection->AvailableCommands() : 0;
    for (const auto& [id, bit] : OrderButtons)
        ShowControl(panel, id, (commands & bit) != 0);
    if (selected.size() > 1)
        ShowSeveral(selected);
    else if (selected.size() == 1)
        ShowOne(*selected.front());
    SetControlText(panel, u"MicID", VoiceText ? VoiceText : u"");
    SetControlTextColor(panel, u"MicID", VoiceColour);
    ShowUsesLeft();
    FollowHover();
}

// The engine's hover keeps the own unit under the pointer; the panel shows its texts whenever it changes, so a
// small icon's texts stay while the pointer is over the panel.
void ZInGamePanel::FollowHover() {
    const Zelkor* engine = Zelkor::GetExistingInstance();
    const uint32_t shown = engine ? engine->GetShownUnit() : 0;
    if (shown == HoveredUnit)
        return;
    HoveredUnit = shown;
    ZEntity* unit = ZActiveEntity::ResolveEntity(shown);
    ShowUnitInfo(unit);
    if (unit)
        unit->Release();
}

// An option without a running time shows how many uses it has left; one with a running time shows its clock.
void ZInGamePanel::ShowUsesLeft() {
    const ZSpecialOptions::Table& options = ZSpecialOptions::GetSpecOptionData();
    for (int32_t n = 0; n < SpecialButtons; ++n) {
        const ZSpecialOptions::SpecOptionData& option = options[size_t(n)];
        if (!Specials[size_t(n)])
            continue;
        const bool counted = option.Duration == 0 && option.UsesLeft > 0;
        std::u16string uses;
        if (counted)
            uses.append(1, u' ').append(Win::Utf8ToUtf16(std::to_string(option.UsesLeft % 100)));
        Specials[size_t(n)]->SetText(uses.c_str());
    }
}

void ZInGamePanel::RenderReloadClocks(IDirect3DDevice9* device) {
    float scaleX = 1.0f, scaleY = 1.0f;
    ZDxDialog::GetScreenScale(scaleX, scaleY);
    const ZSpecialOptions::Table& options = ZSpecialOptions::GetSpecOptionData();
    for (int32_t n = 0; n < SpecialButtons; ++n) {
        ZDxControl* button = Specials[size_t(n)];
        const ZSpecialOptions::SpecOptionData& option = options[size_t(n)];
        const int32_t wedges = ZSpecialOptionOverlay::WedgesLeft(option.Elapsed, option.Duration, option.State);
        if (!button || !button->IsVisible() || wedges == 0)
            continue;
        // A control's place is within its dialog: the clock is drawn on the screen, where the panel's own place
        // comes first, so that it lies over its button.
        int left = 0, top = 0;
        if (const ZDxDialog* dialog = button->GetDialog()) {
            dialog->GetLocation(left, top);
            ZDxDialog::DialogToScreen(left, top);
        }
        int x = 0, y = 0, width = 0, height = 0;
        button->GetAbsoluteScreenLocation(x, y);
        button->GetScreenSize(width, height);
        ZSpecialOptionOverlay::Draw(device,
                                    ZSpecialOptionOverlay::Fan(float(left + x) + float(width) / 2,
                                                               float(top + y) + float(height) / 2, scaleX, scaleY),
                                    wedges);
    }
}

// Several units in order of their icon numbers, as many as there are small icons.
void ZInGamePanel::ShowSeveral(std::vector<ZEntity*> units) {
    std::stable_sort(units.begin(), units.end(),
                     [](const ZEntity* a, const ZEntity* b) { return a->GetGUI_ID() < b->GetGUI_ID(); });
    const RECT iconSheet = PictureOf(Control(u"smallIconID"));
    const RECT healthSheet = PictureOf(Control(u"HealthID"));
    for (size_t i = 0; i < units.size() && i < size_t(SmallIcons); ++i) {
        ZEntity& unit = *units[i];
        if (ZDxControl* icon = Icons[i]) {
            const RECT cell = SheetCell(iconSheet, SheetColumns, SheetRows, IconCell(unit));
            icon->SetElementTextureRect(0, cell);
            icon->SetElementTextureRect(1, cell);
            icon->SetData(int32_t(i));
            icon->SetVisible(true);
        }
        if (ZDxControl* bar = HealthBars[i]) {
            const int32_t row = std::clamp(int32_t((100.0f - unit.GetHealth()) * 0.69f), 0, HealthRows - 1);
            bar->SetElementTextureRect(0, SheetCell(healthSheet, 1, HealthRows, row));
            bar->SetVisible(true);
        }
        SlotIds[i] = unit.GetObjID();
    }
}

void ZInGamePanel::ShowOne(ZEntity& unit) {
    if (ZDxControl* picture = Control(u"BigPictureID"))
        picture->SetElementTextureRect(
            0, SheetCell(PictureOf(Control(u"BigIconID")), SheetColumns, SheetRows, IconCell(unit)));
    SetControlText(*Dialog, u"UnitNameID", unit.GetDescription());
    // The row counts the passengers and their places: the crew's places and the crew in them are not theirs.
    const auto* active = dynamic_cast<const ZActiveEntity*>(&unit);
    const int32_t crew = std::clamp(active ? active->CrewPlaces() : 0, 0, int32_t(unit.GetCapacity()));
    const int32_t capacity = int32_t(unit.GetCapacity()) - crew;
    const int32_t passengers = std::max(unit.GetPassengersCount() - crew, 0);
    const std::u16string load =
        capacity == 0 ? u""
                      : std::u16string(Win::Utf8ToUtf16(std::to_string(passengers) + "/" + std::to_string(capacity)));
    SetControlText(*Dialog, u"CapacityTextID", load.c_str());
    SetControlTextColor(*Dialog, u"CapacityID", capacity == 0 ? Greyed : Shown);
    // A unit that carries nobody has no load to show: its row goes, rather than a label with no value.
    if (capacity == 0) {
        ShowControl(*Dialog, u"CapacityID", false);
        ShowControl(*Dialog, u"CapacityTextID", false);
    }

    const auto* mover = dynamic_cast<const ZMovableEntity*>(&unit);
    const bool moves = unit.GetEntityID() != UnmovingType;
    FillBar(u"SpeedBarID", moves && mover ? mover->GetSpeed() * 0.04f : 0.0f, BarWidth);
    if (!moves) {
        ShowControl(*Dialog, u"SpeedID", false);
        ShowControl(*Dialog, u"SpeedBarID", false);
    }
    FillBar(u"ArmourBarID", float(unit.GetArmor()) * 0.001f, BarWidth);
    FillBar(u"HitPointsBarID", float(unit.GetHitPoints()) * 0.00005f, BarWidth);
    FillBar(u"HealthStatusBarID", unit.GetHealth() * 0.01f, BarWidth);
    FillBar(u"ViewRangeBarID", unit.GetViewingRange() * 0.01f, BarWidth);

    ZWeaponEntity* weapon = active && active->GetWeaponsCount() > 0 ? active->GetWeapon(0) : nullptr;
    if (!weapon) {
        FillBar(u"FirePowerBarID", 0.0f, BarWidth);
        FillBar(u"WeaponStatusBarID", 0.0f, WeaponBarWidth);
        SetControlTextColor(*Dialog, u"FirePowerID", Greyed);
        SetControlTextColor(*Dialog, u"WeaponStatusID", Greyed);
        SetControlText(*Dialog, u"WeaponStatusTextID", u"");
        return;
    }
    // A weapon refills its rounds evenly while it reloads, so its rounds tell the reload's progress too.
    const int32_t most = weapon->GetMaxAmmunition();
    FillBar(u"FirePowerBarID", weapon->GetDamage() * 0.0002f, BarWidth);
    FillBar(u"WeaponStatusBarID", most > 0 ? float(weapon->GetAmmunition()) / float(most) : 0.0f, WeaponBarWidth);
    SetControlTextColor(*Dialog, u"FirePowerID", Shown);
    SetControlTextColor(*Dialog, u"WeaponStatusID", Shown);
    SetControlText(*Dialog, u"WeaponStatusTextID", weapon->IsReloading() ? u"Reloading" : u"Ready");
}

ZEntity* ZInGamePanel::SlotEntity(int32_t slot) const {
    if (slot < 0 || slot >= SmallIcons || SlotIds[size_t(slot)] == 0)
        return nullptr;
    return ZActiveEntity::ResolveEntity(SlotIds[size_t(slot)]);
}

void ZInGamePanel::ShowUnitInfo(ZEntity* entity) {
    if (!Dialog)
        return;
    SetControlText(*Dialog, u"Title_ID", entity ? entity->GetDescription() : u"");
    SetControlText(*Dialog, u"Text_ID", entity ? entity->GetDetails() : u"");
}

void ZInGamePanel::Click(ZMenuManager& menus, const char16_t* id) {
    // Control ids arrive lower-cased.
    const std::u16string folded = Win::FoldCase(std::u16string_view(id));
    const std::u16string_view name(folded);
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    for (const PointerOrder& order : PointerOrders)
        if (SameId(name, order.Id)) {
            if (Selection)
                Selection->SetAction(order.Action, order.Pointer);
            options.SelectSpecOption(ZSpecialOptions::SPECOPT_NONE);
            return;
        }
    if (SameId(name, u"MenuID")) {
        menus.ProcessEscape();
        return;
    }
    if (SameId(name, u"ObjectivesID")) {
        menus.ShowObjectivesMenu();
        return;
    }
    if (name.size() == 12 && name.starts_with(u"special_") && name.ends_with(u"_id") && name[8] >= u'0' &&
        name[8] <= u'9') {
        const int32_t option = name[8] - u'0';
        options.SelectSpecOption(option);
        if (option == ZSpecialOptions::SPECOPT_EMP)
            options.ActivateSpecialOption(ZVector3(0.0f, 0.0f, 0.0f));
        return;
    }
    if (!Selection)
        return;
    const std::vector<ZEntity*> selected = Selection->Selected();
    if (SameId(name, u"stopid")) {
        Selection->StopAllActions();
    } else if (SameId(name, u"strictid") || SameId(name, u"looseid")) {
        Selection->SetMovingMode(SameId(name, u"strictid"));
    } else if (SameId(name, u"fireretid")) {
        Selection->SetFireMode(0);
    } else if (SameId(name, u"fireholdid")) {
        Selection->SetFireMode(1);
    } else if (SameId(name, u"fireatwillid")) {
        Selection->SetFireMode(2);
    } else if (SameId(name, u"UnloadID")) {
        // A vehicle with nobody aboard beyond its crew offers no Unload, and its crew stays.
        for (ZEntity* unit : selected)
            if (const auto* active = dynamic_cast<const ZActiveEntity*>(unit);
                !active || (active->GetCommands() & UnloadCommand))
                unit->EjectPassengers(true);
    } else if (SameId(name, u"ExitObjectID")) {
        for (ZActiveEntity* unit : ActiveUnits(selected))
            if (unit->GetEntityID() == HumanType)
                unit->ProcessCommand(ExitCommand);
    } else if (SameId(name, u"DeployID") || SameId(name, u"UnDeployID")) {
        // Undeploy, shown by its command bit, packs up as Deploy sets up (the design's panel gave it no action).
        const uint32_t command = SameId(name, u"DeployID") ? DeployCommand : UndeployCommand;
        for (ZActiveEntity* unit : ActiveUnits(selected))
            if (unit->GetEntityID() != BuildingType)
                unit->ProcessCommand(command);
    } else if (name.size() == 3 && name[0] == u's') {
        const int32_t slot = 10 * (name[1] - u'0') + (name[2] - u'0') - 1;
        ZEntity* unit = slot >= 0 && slot < SmallIcons ? SlotEntity(slot) : nullptr;
        if (!unit)
            return;
        if (ShiftHeld()) {
            Selection->Deselect(unit);
        } else {
            Selection->Deselect(nullptr);
            Selection->Select(unit);
        }
        unit->Release();
    }
}
