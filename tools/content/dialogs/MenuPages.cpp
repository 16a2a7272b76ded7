#include "tools/content/dialogs/MenuPages.h"

#include "tools/content/art/MenuBackground.h"
#include "tools/content/art/PanelArt.h"
#include "tools/content/dialogs/MenuDialogs.h"
#include "tools/content/levels/CampaignLevels.h"

#include <cassert>
#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr uint8_t Hidden = 2;
// Lines broken between words, and a word wider than its box where it reaches the box's edge, so that all of it shows.
constexpr uint32_t WordBreak = 0x10 | 0x2000;
// The colour of the panel's labels of one unit's rows.
constexpr uint32_t kPanelLabel = 0xFF7896AA;
// A text in the bottom right corner of its control.
constexpr uint32_t kCornerText = 0x2 | 0x8 | 0x20;
// The panel's colour, a little of what lies below showing through, behind a report over the playfield.
constexpr uint32_t kReportPlate = 0xD0FFFFFF;
// The briefing's loading bar, across the foot of the page.
constexpr int32_t kLoadingBarTop = 660, kLoadingBarHeight = 24;
constexpr const char16_t* LevelCodes[] = {u"a01", u"a02", u"a03", u"a04", u"a05", u"a06", u"a07",
                                          u"a08", u"a09", u"a10", u"g01", u"g02", u"g03", u"g04",
                                          u"g05", u"g06", u"g07", u"g08", u"g09", u"g10", u"ttt"};

DialogControl HiddenControl(DialogControl control) {
    control.flags = Hidden;
    return control;
}

struct SkinRect {
    int32_t left, top, right, bottom;
};

// A picture of a rectangle of the skin, drawn as a button's face.
DialogControl SkinPicture(const char16_t* id, const SkinRect& part, int32_t x, int32_t y, int32_t width,
                          int32_t height) {
    return {
        u"ZDX_BUTTON",
        x,
        y,
        width,
        height,
        kCentre,
        0,
        id,
        u"",
        {Element(part.left, part.top, part.right, part.bottom, kWhite, kCentre), Element(0, 0, 0, 0, kNone, kCentre)}};
}

// A picture of one quarter of the skin (0 panel, 1 button, 2 pressed, 3 field).
DialogControl Picture(const char16_t* id, int32_t quarter, int32_t x, int32_t y, int32_t width, int32_t height) {
    DialogControl picture = SkinPicture(id, {}, x, y, width, height);
    picture.elements[0] = SkinQuarter(quarter, kCentre);
    return picture;
}

DialogControl TextBlock(const char16_t* id, const char16_t* text, int32_t x, int32_t y, int32_t width, int32_t height) {
    return {u"ZDX_STATIC", x, y, width, height, WordBreak, 0, id, text, {Element(0, 0, 0, 0, kNone, WordBreak)}};
}

// The box is the dark field's colour; checked, a tick in the light pressed colour shows on it.
DialogControl CheckBox(const char16_t* id, const char16_t* text, int32_t x, int32_t y) {
    return {u"ZDX_CHECKBOX", x, y,  240,  28,
            kLeftMiddle,     0, id, text, {SkinQuarter(3, kLeftMiddle), CheckMark(kLeftMiddle)}};
}

// A centred panel of a title and a column of buttons on the panel's colour, one button every `gap` units down, with
// `bottom` units below the last button's place.
DialogFile ButtonColumn(const char16_t* title, std::vector<std::pair<const char16_t*, const char16_t*>> buttons,
                        int32_t gap = 56, int32_t bottom = 16) {
    constexpr int32_t width = 320, top = 56;
    const int32_t height = top + gap * int32_t(buttons.size()) + bottom;
    std::vector<DialogControl> controls{Backdrop(width, height), Label(u"TitleID", title, 40, 16, 240)};
    for (size_t i = 0; i < buttons.size(); ++i)
        controls.push_back(Button(buttons[i].first, buttons[i].second, 40, top + gap * int32_t(i)));
    return Panel((1024 - width) / 2, (768 - height) / 2, width, height, std::move(controls));
}

// A box that opens over the main menu, centred on the menu's column of buttons, which it is tall and wide enough to
// hide whole: no button of the menu shows beside it.
DialogFile OverMainMenu(DialogFile dialog) {
    dialog.y = (kMainMenuTop + kMainMenuBottom - dialog.height) / 2;
    assert(dialog.y <= kMainMenuTop && dialog.y + dialog.height >= kMainMenuBottom);
    assert(dialog.x <= kMainMenuLeft && dialog.x + dialog.width >= kMainMenuLeft + kMenuButtonWidth);
    return dialog;
}

DialogFile Campaign() {
    return OverMainMenu(ButtonColumn(u"Campaign", {{u"NewCampaignID", u"New campaign"},
                                                   {u"ContinueID", u"Continue"},
                                                   {u"SingleID", u"Missions"},
                                                   {u"LoadID", u"Load"},
                                                   {u"cancelID", u"Back"}}));
}

DialogFile ChooseSide() {
    DialogFile dialog =
        ButtonColumn(u"Choose a side", {{u"USAID", u"Vardane"}, {u"VevedID", u"Veved"}, {u"CancelID", u"Back"}});
    dialog.height += 40;
    dialog.controls.front().height = dialog.height;
    dialog.controls.push_back(CheckBox(u"SkipTutorialID", u"Skip the tutorial", 40, dialog.height - 48));
    return OverMainMenu(std::move(dialog));
}

std::u16string Widened(const std::string& text) {
    return {text.begin(), text.end()};
}

// The briefing of a level code; an empty one for a code without a briefing.
CampaignBriefing BriefingOf(const char16_t* code) {
    for (const CampaignBriefing& briefing : CampaignBriefings())
        if (Widened(briefing.Code) == code)
            return briefing;
    return {};
}

// Each mission's button keeps its level code as its id and shows the mission's title.
DialogFile MissionList() {
    std::vector<DialogControl> controls{Label(u"TitleID", u"Missions", 152, 60, 400)};
    for (int32_t i = 0; i < 20; ++i)
        controls.push_back(Button(LevelCodes[i], Widened(BriefingOf(LevelCodes[i]).Title).c_str(), i < 10 ? 152 : 632,
                                  120 + 48 * (i % 10)));
    controls.push_back(Button(u"ttt", u"Tutorial", 392, 600));
    controls.push_back(Button(u"cancelID", u"Back", 392, 660));
    return Page(std::move(controls), kMenuBackground);
}

// The title of the level of that index as a player knows it: a mission by its campaign, its number in it and its
// title, the tutorial as the tutorial.
std::u16string BriefingTitle(int32_t index) {
    const std::u16string title = Widened(BriefingOf(LevelCodes[index]).Title);
    if (index >= 20)
        return u"Tutorial: " + title;
    const std::u16string number = Widened(std::to_string(index % 10 + 1));
    return (index < 10 ? u"Vardane, mission " : u"Veved, mission ") + number + u": " + title;
}

// The level's briefing: its title, the story and orders, the loading bar. The level code stays in the hidden
// "LevelID", apart from what a player reads.
DialogFile Briefing(int32_t index) {
    const char16_t* code = LevelCodes[index];
    const CampaignBriefing briefing = BriefingOf(code);
    const std::u16string title = BriefingTitle(index);
    const std::u16string orders = Widened(briefing.Orders);
    return Page({Label(u"TitleID", title.c_str(), 112, 80, 600),
                 TextBlock(u"TextID", orders.c_str(), 112, 140, 800, 200), Label(u"LevelID", code, 112, 620, 200),
                 Picture(u"ProgressBar0ID", 3, 112, kLoadingBarTop, 800, kLoadingBarHeight),
                 Picture(u"ProgressBar1ID", 1, 112, kLoadingBarTop, 800, kLoadingBarHeight),
                 HiddenControl(TextBlock(u"MusicID", u"level_music", 0, 0, 8, 8))},
                kMenuBackground);
}

// The button that enters the loaded level, below the briefing's loading bar with a gap between them: the full bar and
// the button, both in the button's colour, read as two things, not as one shape.
DialogFile Continue() {
    constexpr int32_t top = kLoadingBarTop + kLoadingBarHeight + 24;
    return Panel((1024 - kMenuButtonWidth) / 2, top, kMenuButtonWidth, kMenuButtonHeight,
                 {Button(u"cancelID", u"Continue", 0, 0)});
}

// The pause menu. The quit question it opens is a box of 300 x 200 in the screen's middle (from 284 to 484 down):
// its buttons stand 64 apart from 172 down, so that the box hides Save, Load and Options whole and leaves Restart
// above it and Main menu below it whole, cutting none.
DialogFile Escape() {
    return ButtonColumn(u"Paused",
                        {{u"resumeID", u"Resume"},
                         {u"restartID", u"Restart"},
                         {u"saveID", u"Save"},
                         {u"loadID", u"Load"},
                         {u"optionsID", u"Options"},
                         {u"mainMenuID", u"Main menu"},
                         {u"exitID", u"Exit"}},
                        64, 32);
}

// The objectives' rows between the frame's top and bottom lines, on a panel that holds the Close button below them.
DialogFile Objectives() {
    return Panel(
        212, 154, 600, 460,
        {Backdrop(600, 460), Label(u"CaptionID", u"Objectives", 24, 12, 400), Picture(u"TopID", 3, 16, 48, 568, 8),
         Picture(u"MiddleID", 0, 16, 56, 568, 40), Picture(u"BottomID", 3, 16, 96, 568, 8),
         HiddenControl(Picture(u"EmptyID", 3, 0, 0, 24, 24)), HiddenControl(Picture(u"CompletedID", 1, 0, 0, 24, 24)),
         HiddenControl(Picture(u"FailedID", 2, 0, 0, 24, 24)), HiddenControl(Picture(u"CheckID", 3, 24, 60, 24, 24)),
         HiddenControl(Label(u"TitleID", u"", 60, 58, 500)), HiddenControl(TextBlock(u"TextID", u"", 60, 88, 500, 40)),
         Button(u"CloseID", u"Close", 180, 400)});
}

// A button of the given size.
DialogControl SizedButton(const char16_t* id, const char16_t* text, int32_t x, int32_t y, int32_t width,
                          int32_t height) {
    DialogControl button = Button(id, text, x, y, width);
    button.height = height;
    return button;
}

// A text two digits long after a letter: "s01" ... "s28".
std::u16string Numbered(char16_t letter, int32_t n) {
    return {letter, char16_t(u'0' + n / 10), char16_t(u'0' + n % 10)};
}

// The panel under the playfield, on its own skin with the units' icon and health sheets, leaving the minimap at its
// left (160 x 160 from 14 across, 3 above the panel's top) free: the menu buttons and the last voice command beside
// the minimap, the orders, modes and special options in the middle above the strip that names the unit under the
// pointer, the selection on the right (28 small icons with health bars, or one unit).
DialogFile InGamePanel() {
    constexpr int32_t left = 186, orders = 270;
    std::vector<DialogControl> controls{SizedButton(u"MenuID", u"Menu", left, 8, 80, 30),
                                        SizedButton(u"ObjectivesID", u"Objectives", left, 42, 80, 30),
                                        Label(u"MicID", u"", left, 78, 80), Label(u"Title_ID", u"", orders, 146, 120),
                                        TextBlock(u"Text_ID", u"", orders + 124, 146, 240, 28)};
    const std::pair<const char16_t*, const char16_t*> commands[] = {
        {u"MoveID", u"Move"},         {u"StopID", u"Stop"},       {u"AttackID", u"Attack"},
        {u"AttackGroundId", u"Fire"}, {u"ExitObjectID", u"Exit"}, {u"UnloadID", u"Unload"},
        {u"DeployID", u"Deploy"},     {u"UnDeployID", u"Pack"},   {u"HealID", u"Heal"},
        {u"DeMineID", u"Demine"},     {u"TimeBombID", u"Bomb"},   {u"RepairID", u"Repair"},
        {u"guardid", u"Guard"},       {u"strictid", u"Strict"},   {u"looseid", u"Loose"},
        {u"fireretid", u"Return"},    {u"fireholdid", u"Hold"},   {u"fireatwillid", u"At will"}};
    for (int32_t i = 0; i < 18; ++i)
        controls.push_back(
            SizedButton(commands[i].first, commands[i].second, orders + i % 6 * 62, 8 + i / 6 * 34, 58, 30));
    // The selection: the sheets of icons and health bars, hidden; 7 x 4 small icons with their health bars.
    const SkinRect icons{PanelArt::IconSheet[0], PanelArt::IconSheet[1], PanelArt::IconSheet[2],
                         PanelArt::IconSheet[3]};

    // The special options' buttons, each showing its option's picture with the uses left in its corner.
    controls.push_back(HiddenControl(Picture(u"Special_ID", 3, orders, 112, 8, 8)));
    for (int32_t n = 0; n < 10; ++n) {
        const std::u16string id = u"Special_" + std::u16string(1, char16_t(u'0' + n)) + u"_ID";
        const int32_t cell = PanelArt::SpecialOptionPictures[n] - 1;
        const int32_t left = icons.left + cell % PanelArt::IconColumns * PanelArt::IconWidth;
        const int32_t top = icons.top + cell / PanelArt::IconColumns * PanelArt::IconHeight;
        DialogControl button = SizedButton(id.c_str(), u"", orders, 112, 40, 30);
        button.elements[0] =
            Element(left, top, left + PanelArt::IconWidth, top + PanelArt::IconHeight, kWhite, kCentre);
        button.elements[1].textFormat = kCornerText;
        controls.push_back(HiddenControl(button));
    }
    const SkinRect health{PanelArt::HealthSheet[0], PanelArt::HealthSheet[1], PanelArt::HealthSheet[2],
                          PanelArt::HealthSheet[3]};
    controls.push_back(HiddenControl(SkinPicture(u"smallIconID", icons, 0, 0, 8, 8)));
    controls.push_back(HiddenControl(SkinPicture(u"HealthID", health, 0, 0, 8, 8)));

    for (int32_t i = 0; i < 28; ++i) {
        const int32_t x = 640 + i % 7 * 52, y = 8 + i / 7 * 42;
        controls.push_back(HiddenControl(SkinPicture(Numbered(u's', i + 1).c_str(), icons, x, y, 48, 32)));
        controls.push_back(HiddenControl(SkinPicture(Numbered(u'h', i + 1).c_str(), health, x, y + 34, 48, 6)));
    }
    // One unit: its picture, name and passengers, and a row per bar (a label, the bar's ground, the bar). The labels
    // are in the colour the menus give a label whose row applies to the unit (they grey one that does not).
    // The big icons' sheet, the same pictures as the small ones, lies under the unit's picture, which shows one cell.
    controls.push_back(HiddenControl(SkinPicture(u"BigIconID", icons, 640, 8, 96, 96)));
    controls.push_back(HiddenControl(SkinPicture(u"BigPictureID", icons, 640, 8, 96, 96)));
    controls.push_back(HiddenControl(Label(u"UnitNameID", u"", 744, 4, 270)));
    const auto rowLabel = [](const char16_t* id, const char16_t* text, int32_t x, int32_t y) {
        DialogControl label = HiddenControl(Label(id, text, x, y, 96));
        label.elements.front().fontColor = kPanelLabel;
        return label;
    };
    controls.push_back(rowLabel(u"CapacityID", u"Passengers", 640, 110));
    controls.push_back(HiddenControl(Label(u"CapacityTextID", u"", 640, 138, 96)));
    // Each row's control ids and the words a player reads.
    const struct {
        const char16_t* Name;
        const char16_t* Text;
        int32_t Width;
    } rows[] = {{u"Speed", u"Speed", 160},          {u"Armour", u"Armour", 160},
                {u"HitPoints", u"Hit points", 160}, {u"FirePower", u"Fire power", 160},
                {u"ViewRange", u"View range", 160}, {u"Health", u"Health", 160},
                {u"WeaponStatus", u"Weapon", 100}};
    for (int32_t i = 0; i < 7; ++i) {
        const std::u16string name = rows[i].Name;
        const int32_t y = 34 + i * 20;
        const std::u16string label = name == u"Health" ? u"HealtStatusID" : name + u"ID";
        const std::u16string bar = name == u"Health" ? u"HealthStatusBarID" : name + u"BarID";
        controls.push_back(rowLabel(label.c_str(), rows[i].Text, 744, y - 6));
        controls.push_back(HiddenControl(Picture((bar + u"B").c_str(), 3, 848, y, rows[i].Width, 12)));
        controls.push_back(HiddenControl(Picture(bar.c_str(), 1, 848, y, rows[i].Width, 12)));
    }
    controls.push_back(HiddenControl(Label(u"WeaponStatusTextID", u"", 952, 148, 64)));
    DialogFile panel = Panel(0, 592, 1024, 176, std::move(controls));
    panel.skin = PanelArt::SkinName;
    panel.background = PanelArt::BackgroundName;
    panel.fonts = {{u"Arial", 14, 700}};
    return panel;
}

// A column of buttons with a line on the mission's outcome above them, wrapped in a box that holds `lines` lines of
// the panel's type (20 high each, and a little room for the last line's descenders) with a gap of 8 below it.
DialogFile OutcomeColumn(const char16_t* title, std::vector<std::pair<const char16_t*, const char16_t*>> buttons,
                         const char16_t* outcome, int32_t lines = 3) {
    DialogFile dialog = ButtonColumn(title, std::move(buttons));
    const int32_t text = lines * 20 + 4, line = text + 8;
    dialog.height += line;
    dialog.y -= line / 2;
    dialog.controls.front().height = dialog.height;
    for (size_t i = 2; i < dialog.controls.size(); ++i)
        dialog.controls[i].y += line;
    dialog.controls.push_back(TextBlock(u"OutcomeID", outcome, 40, 52, dialog.width - 80, text));
    return dialog;
}

// The mission is won: a line on the outcome above the way on; in its place, for a campaign's last mission won while
// its campaign is not, a line that says no mission follows (hidden: the menus show it and hide the next mission),
// which takes four lines of the box.
DialogFile Victory() {
    DialogFile dialog = OutcomeColumn(u"Victory", {{u"NextLevelID", u"Next mission"}, {u"MainMenuID", u"Main menu"}},
                                      u"Every objective is met. The campaign goes on.", 4);
    DialogControl last = dialog.controls.back();
    last.id = u"LastID";
    last.text = u"Every objective is met. This is the campaign's last mission: no mission follows it.";
    dialog.controls.push_back(HiddenControl(last));
    return dialog;
}

// The mission is lost: a line on the outcome above the ways to try again or to leave.
DialogFile Defeat() {
    return OutcomeColumn(u"Defeat", {{u"RestartID", u"Restart"}, {u"MainMenuID", u"Main menu"}},
                         u"The mission is lost. Try it again, or go back to the main menu.");
}

// The end of a campaign: what came of the war, one text for each campaign (both hidden: the menus show the one of the
// campaign just won), then the way to the credits. It opens over the main menu, whose buttons it hides.
DialogFile Epilogue() {
    constexpr int32_t width = 640, height = 320;
    constexpr const char16_t* vardane =
        u"Brevmark's gate held. Veved's last wave broke in the rain below the village, and by morning their columns "
        u"were falling back across the river. The border is Vardane's again. But across the river, Veved's generals "
        u"are already drawing new plans: the war is not over, it has only turned.";
    constexpr const char16_t* veved =
        u"The citadel has fallen and Veved's flag flies over Brevmark. The long war is over; the army that crossed "
        u"the frozen border in winter has reached the capital's heart. Now the harder work begins: to keep the peace "
        u"that was won.";
    return OverMainMenu(Panel((1024 - width) / 2, (768 - height) / 2, width, height,
                              {Backdrop(width, height), Label(u"TitleID", u"Epilogue", 40, 16, 560),
                               HiddenControl(TextBlock(u"Epilog1ID", vardane, 40, 64, 560, 170)),
                               HiddenControl(TextBlock(u"Epilog2ID", veved, 40, 64, 560, 170)),
                               Button(u"cancelID", u"Credits", 200, 252)}));
}

// A mission of a campaign whose ten missions are won: a line on what it means above the way to the epilogue, one for
// the campaign's last mission just won while the other side's is not, one for it won when the other side's was won
// before, and one for an earlier mission won again (all hidden: the menus show the one that holds).
DialogFile FinalVictory() {
    DialogFile dialog = OutcomeColumn(u"Victory", {{u"NextLevelID", u"Epilogue"}},
                                      u"The campaign is won. The other side's campaign is open.");
    DialogControl both = dialog.controls.back();
    both.id = u"BothID";
    both.text = u"The campaign is won. Both sides' campaigns are won.";
    DialogControl again = dialog.controls.back();
    again.id = u"AgainID";
    again.text = u"The mission is won again. Its campaign was won before.";
    dialog.controls.back() = HiddenControl(dialog.controls.back());
    dialog.controls.push_back(HiddenControl(both));
    dialog.controls.push_back(HiddenControl(again));
    return dialog;
}

// A report over the playfield, on the panel's skin: the picture of who speaks (a cell of the reports' sheet), the
// radio noise flickering under it, the text beside it, all on a dark plate that lets a little of the ground through,
// so that the white text reads over snow as over mud.
DialogFile Report() {
    const SkinRect sheet{PanelArt::ReportSheet[0], PanelArt::ReportSheet[1], PanelArt::ReportSheet[2],
                         PanelArt::ReportSheet[3]};
    const SkinRect noise{PanelArt::NoiseStrip[0], PanelArt::NoiseStrip[1], PanelArt::NoiseStrip[2],
                         PanelArt::NoiseStrip[3]};
    const SkinRect firstPicture{sheet.left, sheet.top, sheet.left + PanelArt::ReportPictureSize,
                                sheet.top + PanelArt::ReportPictureSize};
    constexpr int32_t width = 420, height = 180;
    DialogControl plate = Backdrop(width, height);
    plate.elements.front().textureColor = plate.elements.front().textureCurrent = kReportPlate;
    DialogFile report =
        Panel(0, 400, width, height,
              {plate, SkinPicture(u"pictureID", firstPicture, 12, 12, 96, 96),
               HiddenControl(SkinPicture(u"imgListID", sheet, 0, 0, 8, 8)),
               SkinPicture(u"noiseImgID", {noise.left, noise.top, noise.right, noise.top + 16}, 12, 116, 96, 16),
               HiddenControl(SkinPicture(u"noiseImgListID", noise, 0, 0, 8, 8)),
               TextBlock(u"textID", u"", 120, 12, 288, 156)});
    report.skin = PanelArt::SkinName;
    return report;
}

DialogFile Credits() {
    std::vector<DialogControl> controls{Button(u"cancelID", u"Back", 392, 680)};
    const std::pair<const char16_t*, int32_t> styles[] = {{u"H1", 48}, {u"H2", 40}, {u"H3", 32}, {u"H4", 28}};
    for (const auto& [id, height] : styles) {
        DialogControl style = Label(id, u"", 5, 0, 1010);
        style.height = height;
        style.textFormat = kCentre;
        style.elements = {Element(0, 0, 0, 0, kNone, kCentre)};
        controls.push_back(HiddenControl(style));
    }
    return Page(std::move(controls), kMenuBackground);
}

} // namespace

std::vector<std::pair<std::u16string, DialogFile>> MenuPageDialogs() {
    std::vector<std::pair<std::u16string, DialogFile>> pages{
        {u"campaign", Campaign()},         {u"Choose_side", ChooseSide()}, {u"single_mission", MissionList()},
        {u"Continue", Continue()},         {u"escape", Escape()},          {u"objectives", Objectives()},
        {u"ingame8", InGamePanel()},       {u"Report", Report()},          {u"Victory", Victory()},
        {u"VictoryFinal", FinalVictory()}, {u"Defeat", Defeat()},          {u"Epilog", Epilogue()},
        {u"credits", Credits()},
    };
    for (int32_t index = 0; index < int32_t(std::size(LevelCodes)); ++index)
        pages.emplace_back(std::u16string(u"briefing_") + LevelCodes[index], Briefing(index));
    return pages;
}

std::string CreditsText() {
    const std::u16string text = u"\uFEFFh1#Vardane\r\n\r\nh2#Design and code\r\nh4#The Vardane team\r\n\r\n"
                                u"h2#Thanks\r\nh4#Everyone who played\r\n";
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    return bytes;
}
