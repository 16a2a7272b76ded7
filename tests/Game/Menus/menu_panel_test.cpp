// The in-game panel over a tiny level: the selection as small icons with health bars in icon-number order or as one
// unit's picture and bars, the order buttons by the commands the selection offers, the special options' row, the
// texts of the unit under the pointer, and the orders its clicks give.
#include "tests/Game/Menus/RecordingSelection.h"
#include "tests/Game/Menus/menu_fixture.h"

#include "Game/Menus/Pages/InGamePanel.h"
#include "Components/Glimra/Widgets/WidgetControl.h"
#include "Components/Glimra/Widgets/WidgetToolTips.h"
#include "Platform/Win/User/Messages.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <cmath>

namespace {

constexpr uint32_t LocalSide = 2;

class InGamePanelTest : public MenuFlowTest {
protected:
    void SetUp() override {
        MenuFlowTest::SetUp();
        Menus->SetPanelSelection(&Selection);
        ZSpecialOptions::GetInstance().Init();
        PlayFirstMission();
        // The local side's player, which the engine makes only once it has started.
        ZSceneManager& scene = ZSceneManager::GetInstance();
        auto* player = new ZPlayer(ZPK_HUMAN, LocalSide);
        player->SetObjID((LocalSide << 12) | (LocalSide << 9) | ZCLSID_PLAYER);
        scene.AddObject(player);
        player->Release();
        scene.SetPlayerNumber(ZPK_HUMAN, LocalSide);
        Panel = Menus->GetInGameDialog();
        ASSERT_NE(Panel, nullptr);
    }
    void TearDown() override {
        ZSpecialOptions::DeleteInstance();
        MenuFlowTest::TearDown();
    }
    // A unit of the local side in the scene, with its icon number, health, name and type code.
    ZActiveEntity* AddUnit(uint32_t index, int32_t icon, float health, const char16_t* name,
                           int32_t type = ENTID_HUMAN) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        auto* unit = new ZActiveEntity(type);
        unit->SetObjID((index << 12) | (LocalSide << 9) | 22u);
        unit->FlagEnable(0x1);
        unit->SetProperty(u"GUI_ID", Win::Utf8ToUtf16(std::to_string(icon)).c_str(), false);
        unit->SetProperty(u"UnitName", name, false);
        unit->SetHealth(health);
        scene.AddObject(unit);
        unit->Release();
        return unit;
    }
    ZDxControl& Control(const char16_t* id) {
        ZDxControl* control = Panel->GetControlByID(id);
        EXPECT_NE(control, nullptr) << Win::Utf16ToUtf8(id);
        return *control;
    }
    bool Shown(const char16_t* id) { return Control(id).IsVisible(); }
    // The pointer moved twice, as a player's does, onto the middle of the panel's control.
    void PointAt(ZDxControl& control) {
        int dialogX = 0, dialogY = 0, x = 0, y = 0, width = 0, height = 0;
        Panel->GetLocation(dialogX, dialogY);
        control.GetAbsoluteLocation(x, y);
        control.GetSize(width, height);
        int centreX = dialogX + x + width / 2, centreY = dialogY + y + height / 2;
        ZDxDialog::DialogToScreen(centreX, centreY);
        for (int step = 0; step < 2; ++step)
            (void)Panel->MsgProc(nullptr, WM_MOUSEMOVE, 0, LPARAM((centreY - step) << 16 | (centreX - step)));
    }
    RECT Picture(const char16_t* id) { return Control(id).GetElementTextureRect(0); }

    RecordingSelection Selection;
    ZGUIDialog* Panel = nullptr;
};

TEST_F(InGamePanelTest, SeveralUnitsShowAsSmallIconsInIconOrderWithTheirHealth) {
    ZActiveEntity* third = AddUnit(1, 12, 100.0f, u"Tank");
    ZActiveEntity* first = AddUnit(2, 3, 50.0f, u"Rifleman");
    ZActiveEntity* second = AddUnit(3, 3, 0.0f, u"Medic");
    Selection.Units = {third, first, second};
    Selection.Commands = 0x1 | 0x4 | 0x1000;
    // A health sheet of 69 rows ten texels high.
    Control(u"HealthID").SetElementTextureRect(0, RECT{0, 0, 8, 690});
    Menus->ProcessEvent(0.0f);

    const RECT sheet = Picture(u"smallIconID");
    const LONG cellWidth = (sheet.right - sheet.left) / 10, cellHeight = (sheet.bottom - sheet.top) / 12;
    const struct {
        const char16_t* Icon;
        const char16_t* Health;
        int32_t Cell;
        int32_t HealthRow;
    } icons[] = {{u"s01", u"h01", 2, 34}, {u"s02", u"h02", 2, 68}, {u"s03", u"h03", 11, 0}};
    const LONG rowHeight = 10;
    for (const auto& icon : icons) {
        EXPECT_TRUE(Shown(icon.Icon)) << Win::Utf16ToUtf8(icon.Icon);
        EXPECT_TRUE(Shown(icon.Health));
        EXPECT_EQ(Picture(icon.Icon).left, sheet.left + icon.Cell % 10 * cellWidth) << Win::Utf16ToUtf8(icon.Icon);
        EXPECT_EQ(Picture(icon.Icon).top, sheet.top + icon.Cell / 10 * cellHeight);
        EXPECT_EQ(Picture(icon.Health).top, icon.HealthRow * rowHeight) << "health row " << icon.HealthRow;
    }
    EXPECT_FALSE(Shown(u"s04"));
    EXPECT_FALSE(Shown(u"h04"));
    EXPECT_FALSE(Shown(u"BigPictureID")) << "the single unit's controls wait for one unit";
    for (const auto& [id, shown] :
         {std::pair{u"MoveID", true}, std::pair{u"AttackID", true}, std::pair{u"UnloadID", true},
          std::pair{u"StopID", false}, std::pair{u"HealID", false}, std::pair{u"DeployID", false}})
        EXPECT_EQ(Shown(id), shown) << Win::Utf16ToUtf8(id);

    Control(u"s02").DispatchEvent(ZDX_EVENT_MOUSE_ENTER, 1);
    EXPECT_EQ(TextOf(*Panel, u"Title_ID"), u"Medic");
    Control(u"s02").DispatchEvent(ZDX_EVENT_MOUSE_LEAVE, 1);
    EXPECT_EQ(TextOf(*Panel, u"Title_ID"), u"");

    Press(u"ingame8", u"s03");
    EXPECT_EQ(Selection.Units, std::vector<ZEntity*>{third}) << "a small icon's click selects its unit alone";
    for (const char16_t* outside : {u"s00", u"s29"}) {
        Mailbox(*Panel, outside);
        EXPECT_EQ(Selection.Units.size(), 1u) << Win::Utf16ToUtf8(outside);
    }
}

// One unit: its picture, name, passengers and bars, each row under the words a player reads. The panel's dialog lives
// as long as the program, so the bars look the same after the level is entered again (a loaded savegame, a restart,
// the next mission) as at its first start: a soldier's bars, some cut to nothing (no armour) or to a sliver, leave the
// truck's shown next whole.
TEST_F(InGamePanelTest, OneUnitsRowsReadAndFillAlikeAfterAStartAndAfterALoadOfTheSameState) {
    const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"SpeedID", u"Speed"},          {u"ArmourID", u"Armour"},        {u"HitPointsID", u"Hit points"},
        {u"FirePowerID", u"Fire power"}, {u"ViewRangeID", u"View range"}, {u"HealtStatusID", u"Health"},
        {u"WeaponStatusID", u"Weapon"},  {u"CapacityID", u"Passengers"}};
    for (const auto& [id, text] : labels)
        EXPECT_EQ(TextOf(*Panel, id), text);

    ZActiveEntity* soldier = AddUnit(1, 1, 4.0f, u"Rifleman");
    soldier->SetProperty(u"ViewingRange", u"30", false);
    ZActiveEntity* truck = AddUnit(2, 14, 25.0f, u"Truck");
    truck->GetArmor() = 500;
    truck->GetHitPoints() = 10000;
    truck->GetCapacity() = 4;
    truck->SetProperty(u"ViewingRange", u"30", false);
    const struct {
        const char16_t* Bar;
        float Soldier, Truck;
    } bars[] = {{u"ArmourBarID", 0.0f, 500 * 0.001f},
                {u"HitPointsBarID", 0.0f, 10000 * 0.00005f},
                {u"HealthStatusBarID", 4 * 0.01f, 25 * 0.01f},
                {u"ViewRangeBarID", 30 * 0.01f, 30 * 0.01f}};
    const auto show = [&](ZActiveEntity* unit) {
        Selection.Units = {unit};
        Menus->ProcessEvent(0.0f);
    };
    for (const char* entered : {"at the start", "after a load"}) {
        SCOPED_TRACE(entered);
        show(soldier);
        EXPECT_FALSE(Shown(u"CapacityID")) << "no passengers row for a unit that carries nobody";
        EXPECT_FALSE(Shown(u"CapacityTextID"));
        EXPECT_EQ(Control(u"WeaponStatusID").GetTextColor(), 0xFF787896u) << "a unit without weapons";
        EXPECT_EQ(TextOf(*Panel, u"WeaponStatusTextID"), u"");
        show(truck);
        EXPECT_TRUE(Shown(u"BigPictureID"));
        EXPECT_EQ(TextOf(*Panel, u"UnitNameID"), u"Truck");
        EXPECT_TRUE(Shown(u"CapacityID"));
        EXPECT_EQ(TextOf(*Panel, u"CapacityTextID"), u"0/3") << "its driver's place is not a passenger's";
        EXPECT_EQ(Control(u"CapacityID").GetTextColor(), 0xFF7896AAu);
        for (const auto& bar : bars) {
            SCOPED_TRACE(Win::Utf16ToUtf8(bar.Bar));
            const RECT ground = Picture((std::u16string(bar.Bar) + u"B").c_str());
            for (const auto& [unit, fraction] : {std::pair{soldier, bar.Soldier}, std::pair{truck, bar.Truck}}) {
                show(unit);
                int width = 0, height = 0;
                Control(bar.Bar).GetSize(width, height);
                EXPECT_EQ(width, std::max(int(160 * fraction), 1)) << "a control keeps a width of 1 at least";
                const RECT picture = Picture(bar.Bar);
                EXPECT_EQ(picture.right - picture.left, LONG(std::ceil(fraction * float(ground.right - ground.left))))
                    << "the picture is cut, not stretched, and a part above none keeps a texel";
            }
        }
        // A load ends, as a start does, in the Continue screen that enters the level.
        Menus->LoadGUI(u"Continue", true);
        Press(u"Continue", u"cancelID");
        ASSERT_EQ(Top(), u"ingame8");
    }
}

// A carrier's passengers row counts those aboard beyond its crew against the places beyond the crew's: a jeep's
// driver and gunner, a bunker's gunner alone. Those who board come after the crew.
TEST_F(InGamePanelTest, ACarriersPassengersRowCountsThoseAboardBeyondItsCrew) {
    const struct {
        const char16_t* Name;
        int32_t Type;
        uint32_t Capacity;
        int32_t Aboard;
        const char16_t* Row;
    } cases[] = {{u"Jeep", ENTID_CAR, 6, 0, u"0/4"}, {u"Jeep", ENTID_CAR, 6, 1, u"0/4"},
                 {u"Jeep", ENTID_CAR, 6, 2, u"0/4"}, {u"Jeep", ENTID_CAR, 6, 5, u"3/4"},
                 {u"Jeep", ENTID_CAR, 6, 6, u"4/4"}, {u"Bunker", ENTID_BUNKER, 3, 3, u"2/2"}};
    uint32_t index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(Win::Utf16ToUtf8(c.Name) + " with " + std::to_string(c.Aboard) + " aboard");
        ZActiveEntity* carrier = AddUnit(index++, 14, 100.0f, c.Name, c.Type);
        carrier->GetCapacity() = c.Capacity;
        auto* gun = new ZWeaponEntity();
        carrier->AddWeapon(gun);
        gun->Release();
        for (int32_t i = 0; i < c.Aboard; ++i)
            carrier->ShipMe(AddUnit(index++, 1, 100.0f, u"Rifleman"));
        Selection.Units = {carrier};
        Menus->ProcessEvent(0.0f);
        EXPECT_TRUE(Shown(u"CapacityTextID"));
        EXPECT_EQ(TextOf(*Panel, u"CapacityTextID"), c.Row);
    }
}

TEST_F(InGamePanelTest, ClicksGiveTheOrdersAndChooseTheSpecialOptions) {
    const struct {
        const char16_t* Id;
        const char* Order;
    } orders[] = {{u"attackid", "action 4 pointer 1"},
                  {u"TimeBombID", "action 256 pointer 6"},
                  {u"HealID", "action 64 pointer 4"},
                  {u"RepairID", "action 128 pointer 5"},
                  {u"AttackGroundID", "action 524288 pointer 1"},
                  {u"guardid", "action 8 pointer 2"},
                  {u"DeMineID", "action 2048 pointer 8"},
                  {u"MoveID", "action 1 pointer 0"},
                  {u"stopid", "stop"},
                  {u"strictid", "strict"},
                  {u"looseid", "loose"},
                  {u"fireretid", "fire mode 0"},
                  {u"fireholdid", "fire mode 1"},
                  {u"fireatwillid", "fire mode 2"}};
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    for (const auto& order : orders) {
        options.SelectSpecOption(3);
        Press(u"ingame8", order.Id);
        ASSERT_FALSE(Selection.Orders.empty()) << Win::Utf16ToUtf8(order.Id);
        EXPECT_EQ(Selection.Orders.back(), order.Order) << Win::Utf16ToUtf8(order.Id);
        if (std::string(order.Order).starts_with("action")) {
            EXPECT_EQ(options.GetSelectedSpecOption(), ZSpecialOptions::SPECOPT_NONE);
        }
    }

    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_ARTILLERY, 2);
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_EMP, 1);
    Menus->UpdateSelectionList(true);
    EXPECT_TRUE(Shown(u"Special_5_ID"));
    EXPECT_TRUE(Shown(u"Special_9_ID"));
    EXPECT_FALSE(Shown(u"Special_0_ID")) << "an option without uses is not shown";
    EXPECT_FALSE(Shown(u"Special_6_ID")) << "an option whose count is below 0 is not shown";
    EXPECT_EQ(std::u16string(Control(u"Special_5_ID").GetText()), u" 2") << "its uses left";
    EXPECT_EQ(std::u16string(Control(u"Special_6_ID").GetText()), u"") << "an option with a running time";
    int x5 = 0, x9 = 0, y = 0, width = 0, height = 0;
    Control(u"Special_5_ID").GetLocation(x5, y);
    Control(u"Special_9_ID").GetLocation(x9, y);
    Control(u"Special_5_ID").GetSize(width, height);
    EXPECT_EQ(x9 - x5, width) << "the shown options stand in a row";
    Press(u"ingame8", u"Special_5_ID");
    EXPECT_EQ(options.GetSelectedSpecOption(), ZSpecialOptions::SPECOPT_ARTILLERY) << "fired by the next ground click";
    options.ActivateSpecialOption(ZVector3(100.0f, 0.0f, 100.0f));
    ASSERT_NE(ZSpecialOptions::GetSpecOptionData()[ZSpecialOptions::SPECOPT_ARTILLERY].State, ZSpecialOptions::Ready);
    CWidgetControl* strike = Control(u"Special_5_ID").GetWidgetControl();
    ASSERT_NE(strike, nullptr);
    EXPECT_TRUE(strike->GetEnabled()) << "a strike with a use left is called again while the first is on its way";
    Press(u"ingame8", u"Special_5_ID");
    EXPECT_EQ(options.GetSelectedSpecOption(), ZSpecialOptions::SPECOPT_ARTILLERY);
    options.SelectSpecOption(ZSpecialOptions::SPECOPT_NONE);
    Press(u"ingame8", u"Special_9_ID");
    EXPECT_EQ(ZSpecialOptions::GetSpecOptionData()[ZSpecialOptions::SPECOPT_EMP].UsesLeft, 0) << "fired at once";
    EXPECT_EQ(options.GetSelectedSpecOption(), ZSpecialOptions::SPECOPT_NONE);

    Press(u"ingame8", u"MenuID");
    EXPECT_EQ(Top(), u"escape");
}

// A unit that keeps the commands its panel gives it.
class CommandedUnit : public ZActiveEntity {
public:
    CommandedUnit() : ZActiveEntity(ENTID_HUMAN) {}
    bool ProcessCommand(uint32_t command) override {
        Commands.push_back(command);
        return true;
    }
    std::vector<uint32_t> Commands;
};

// Deploy and Undeploy, each shown by its command bit, go to every selected unit as its command.
TEST_F(InGamePanelTest, DeployAndUndeployGoToTheSelectedUnits) {
    auto* truck = new CommandedUnit;
    truck->FlagEnable(0x1);
    Selection.Units = {truck};
    Press(u"ingame8", u"DeployID");
    Press(u"ingame8", u"UnDeployID");
    EXPECT_EQ(truck->Commands, (std::vector<uint32_t>{0x20000, 0x40000}));
    Selection.Units.clear();
    truck->Release();
}

// During play a timed message stays above the panel, enabled, and its OK closes it; the panel then is the top again.
TEST_F(InGamePanelTest, DuringPlayAMessageStaysAboveThePanelUntilItsOk) {
    Menus->ShowMessage(u"Reinforcements are on their way");
    EXPECT_EQ(Top(), u"message");
    Menus->ProcessEvent(0.0f);
    EXPECT_EQ(Top(), u"message");
    EXPECT_TRUE(Menus->IsVisible(u"message")->IsEnabled());
    Press(u"Message", u"CancelID");
    EXPECT_EQ(Menus->IsVisible(u"message"), nullptr);
    EXPECT_EQ(Top(), u"ingame8");
    EXPECT_TRUE(Menus->IsVisible(u"ingame8")->IsEnabled());
}

TEST_F(InGamePanelTest, ByDefaultThePanelShowsAndOrdersTheEnginesSelection) {
    ZActiveEntity* unit = AddUnit(1, 7, 100.0f, u"Scout");
    Menus->SetPanelSelection(nullptr);
    ZSceneManager::GetInstance().Select(unit, false);
    ASSERT_EQ(ZSceneManager::GetInstance().SelectedObjectCount(), 1);
    Menus->ProcessEvent(0.0f);
    EXPECT_TRUE(Shown(u"BigPictureID"));
    EXPECT_EQ(TextOf(*Panel, u"UnitNameID"), u"Scout");

    Press(u"ingame8", u"guardid");
    EXPECT_EQ(ZMisc::DefaultAction, 0x8u);
    EXPECT_EQ(ZMisc::OverrideAction, 0x8u);
    EXPECT_EQ(ZMisc::Pointer, 2);
    ZSceneManager::GetInstance().DeSelect(nullptr);
}

// Every button of the panel has its tool tip: the pointer moved over a button makes it the control under the
// pointer, and its string id finds its row (the command buttons' texts as the widget toolkit gives them, the modes'
// and the menu buttons' saying what they do).
TEST_F(InGamePanelTest, ThePointerOverEveryButtonFindsItsToolTip) {
    const std::pair<const char16_t*, const char16_t*> tips[] = {
        {u"MoveID", u"Move"},
        {u"StopID", u"Stop"},
        {u"AttackID", u"Attack"},
        {u"AttackGroundId", u"Attack ground"},
        {u"ExitObjectID", u"Exit object"},
        {u"UnloadID", u"Unload"},
        {u"DeployID", u"Deploy"},
        {u"UnDeployID", u"Undeploy"},
        {u"HealID", u"Heal"},
        {u"DeMineID", u"Demine"},
        {u"TimeBombID", u"Set explosive"},
        {u"RepairID", u"Repair"},
        {u"guardid", u"Guard"},
        {u"strictid", u"Follow orders strictly"},
        {u"looseid", u"Act on own initiative"},
        {u"fireretid", u"Return fire"},
        {u"fireholdid", u"Hold fire"},
        {u"fireatwillid", u"Fire at will"},
        {u"MenuID", u"Game menu"},
        {u"ObjectivesID", u"Objectives"},
        {u"Special_0_ID", u"Sentry rocket"},
        {u"Special_5_ID", u"Mortar attack"},
        {u"Special_9_ID", u"EMP wave"},
    };
    Selection.Units = {AddUnit(1, 1, 100.0f, u"Rifleman")};
    Selection.Commands = 0xFFFFFFFFu;
    Menus->ProcessEvent(0.0f);

    for (int i = 0; i < Panel->GetControlCount(); ++i) {
        ZDxControl* control = Panel->GetControlByIndex(i);
        // The buttons that name what they do; the pictures of the selection are buttons without a text.
        if (std::u16string_view(control->GetType()) == u"ZDX_BUTTON" && *control->GetText()) {
            EXPECT_NE(WidgetToolTipText(control->GetID()), nullptr)
                << Win::Utf16ToUtf8(control->GetID()) << " has no tool tip";
        }
    }
    for (const auto& [id, text] : tips) {
        SCOPED_TRACE(Win::Utf16ToUtf8(id));
        ZDxControl& control = Control(id);
        // The special options' buttons show only while their options have uses left, in a row the panel lays out.
        if (std::u16string_view(id).starts_with(u"Special_"))
            control.SetLocation(270 + 44 * (id[8] - u'0'), 112);
        control.SetVisible(true);
        PointAt(control);
        EXPECT_EQ(Panel->GetCurrentMouseOverCtrl(), &control);
        const char16_t* found = WidgetToolTipText(control.GetID());
        EXPECT_EQ(found ? std::u16string(found) : u"(none)", text);
    }
}

// The pointer rests on an order button while the button goes: hidden when the new selection no longer offers its
// order, or removed from the panel. Its tool tip goes with it though the pointer has not moved, and comes back when
// the button shows again under the pointer.
TEST_F(InGamePanelTest, AToolTipGoesWithItsButton) {
    const struct {
        const char16_t* Id;
        uint32_t Order;
    } buttons[] = {{u"UnloadID", 0x1000}, {u"DeployID", 0x20000}, {u"StopID", 0x2}};
    Selection.Units = {AddUnit(1, 13, 100.0f, u"Truck")};
    CWidgetDialog& widgets = *Panel->GetWidgetDialog();
    // The toolkit's controls lie where a frame lays them out (without a device it draws nothing).
    (void)Panel->OnRender(0.0f);
    for (const auto& button : buttons) {
        SCOPED_TRACE(Win::Utf16ToUtf8(button.Id));
        CWidgetControl* widget = Control(button.Id).GetWidgetControl();
        Selection.Commands = 0x1 | button.Order;
        Menus->ProcessEvent(0.0f);
        PointAt(Control(button.Id));
        ASSERT_EQ(widgets.GetToolTipControl(), widget);
        Selection.Commands = 0x1;
        Menus->ProcessEvent(0.0f);
        ASSERT_FALSE(Shown(button.Id));
        EXPECT_EQ(widgets.GetToolTipControl(), nullptr) << "the tip stays where the button was";
        Selection.Commands = 0x1 | button.Order;
        Menus->ProcessEvent(0.0f);
        EXPECT_EQ(widgets.GetToolTipControl(), widget);
    }
    PointAt(Control(u"StopID"));
    ASSERT_TRUE(Panel->RemoveControl(&Control(u"StopID")));
    EXPECT_EQ(widgets.GetToolTipControl(), nullptr) << "the tip of a button removed";
}

// The menu and objectives buttons open dialogs that take the input from the panel: the button the pointer rested on
// is no longer the control under the pointer, so its tool tip goes with the pointer that left it, and comes back
// only when the pointer moves onto it again.
TEST_F(InGamePanelTest, TheToolTipOfAButtonThatOpensADialogGoesWhileTheDialogIsOpen) {
    const std::pair<const char16_t*, const char16_t*> buttons[] = {{u"MenuID", u"escape"},
                                                                   {u"ObjectivesID", u"objectives"}};
    // The toolkit's controls lie where a frame lays them out (without a device it draws nothing).
    (void)Panel->OnRender(0.0f);
    for (const auto& [id, opened] : buttons) {
        SCOPED_TRACE(Win::Utf16ToUtf8(id));
        ZDxControl& button = Control(id);
        PointAt(button);
        ASSERT_EQ(Panel->GetWidgetDialog()->GetControlMouseOver(), button.GetWidgetControl());
        Press(u"ingame8", id);
        ASSERT_EQ(Top(), opened);
        EXPECT_EQ(Panel->GetWidgetDialog()->GetControlMouseOver(), nullptr) << "its tool tip would stay on screen";
        EXPECT_EQ(Panel->GetCurrentMouseOverCtrl(), nullptr);
        EXPECT_FALSE(button.GetWidgetControl()->m_bMouseOver);
        Menus->ProcessEscape();
        if (Top() != u"ingame8")
            Menus->ShowObjectivesMenu();
        ASSERT_EQ(Top(), u"ingame8");
        PointAt(button);
        EXPECT_EQ(Panel->GetWidgetDialog()->GetControlMouseOver(), button.GetWidgetControl());
    }
}

} // namespace
