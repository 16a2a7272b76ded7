// The in-game panel over a tiny level: the selection as small icons with health bars in icon-number order or as one
// unit's picture and bars, the order buttons by the commands the selection offers, the special options' row, the
// texts of the unit under the pointer, and the orders its clicks give.
#include "tests/Game/Menus/RecordingSelection.h"
#include "tests/Game/Menus/menu_fixture.h"

#include "Game/Menus/Pages/InGamePanel.h"
#include "Components/Glimra/Widgets/WidgetToolTips.h"
#include "Platform/Win/User/Messages.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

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
    // A unit of the local side in the scene, with its icon number, health and name.
    ZActiveEntity* AddUnit(uint32_t index, int32_t icon, float health, const char16_t* name) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        auto* unit = new ZActiveEntity(1);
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

TEST_F(InGamePanelTest, OneUnitShowsItsPictureNameLoadAndBarsCutToTheirValues) {
    ZActiveEntity* unit = AddUnit(1, 14, 25.0f, u"Truck");
    unit->GetArmor() = 500;
    unit->GetCapacity() = 4;
    unit->SetProperty(u"ViewingRange", u"30", false);
    Selection.Units = {unit};
    Menus->ProcessEvent(0.0f);

    EXPECT_TRUE(Shown(u"BigPictureID"));
    EXPECT_FALSE(Shown(u"s01"));
    EXPECT_EQ(TextOf(*Panel, u"UnitNameID"), u"Truck");
    EXPECT_EQ(TextOf(*Panel, u"CapacityTextID"), u"0/4");
    EXPECT_EQ(Control(u"CapacityID").GetTextColor(), 0xFF7896AAu);
    const struct {
        const char16_t* Bar;
        float Fraction;
    } bars[] = {{u"ArmourBarID", 500 * 0.001f}, {u"HealthStatusBarID", 25 * 0.01f}, {u"ViewRangeBarID", 30 * 0.01f}};
    for (const auto& bar : bars) {
        int width = 0, height = 0;
        Control(bar.Bar).GetSize(width, height);
        EXPECT_EQ(width, int(160 * bar.Fraction)) << Win::Utf16ToUtf8(bar.Bar);
        const RECT ground = Picture((std::u16string(bar.Bar) + u"B").c_str());
        const RECT picture = Picture(bar.Bar);
        EXPECT_EQ(picture.right - picture.left, LONG(bar.Fraction * float(ground.right - ground.left)))
            << "the picture is cut, not stretched";
    }
    EXPECT_EQ(Control(u"WeaponStatusID").GetTextColor(), 0xFF787896u) << "a unit without weapons";
    EXPECT_EQ(TextOf(*Panel, u"WeaponStatusTextID"), u"");

    Menus->ProcessEvent(0.0f);
    int width = 0, height = 0;
    Control(u"ArmourBarID").GetSize(width, height);
    EXPECT_EQ(width, 80) << "a second refresh fills from the full bar again";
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
    Press(u"ingame8", u"Special_9_ID");
    EXPECT_EQ(ZSpecialOptions::GetSpecOptionData()[ZSpecialOptions::SPECOPT_EMP].UsesLeft, 0) << "fired at once";
    EXPECT_EQ(options.GetSelectedSpecOption(), ZSpecialOptions::SPECOPT_NONE);

    Press(u"ingame8", u"MenuID");
    EXPECT_EQ(Top(), u"escape");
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
    int dialogX = 0, dialogY = 0;
    Panel->GetLocation(dialogX, dialogY);
    for (const auto& [id, text] : tips) {
        SCOPED_TRACE(Win::Utf16ToUtf8(id));
        ZDxControl& control = Control(id);
        // The special options' buttons show only while their options have uses left, in a row the panel lays out.
        if (std::u16string_view(id).starts_with(u"Special_"))
            control.SetLocation(270 + 44 * (id[8] - u'0'), 112);
        control.SetVisible(true);
        int x = 0, y = 0, width = 0, height = 0;
        control.GetAbsoluteLocation(x, y);
        control.GetSize(width, height);
        int centreX = dialogX + x + width / 2, centreY = dialogY + y + height / 2;
        ZDxDialog::DialogToScreen(centreX, centreY);
        // The pointer moves twice, as a player's does, onto the button.
        for (int step = 0; step < 2; ++step)
            (void)Panel->MsgProc(nullptr, WM_MOUSEMOVE, 0, LPARAM((centreY - step) << 16 | (centreX - step)));
        EXPECT_EQ(Panel->GetCurrentMouseOverCtrl(), &control);
        const char16_t* found = WidgetToolTipText(control.GetID());
        EXPECT_EQ(found ? std::u16string(found) : u"(none)", text);
    }
}

} // namespace
