// The in-game panel's skin "panel_skin.dds" (512 x 512): the menus' four plain quarters in its top left 64 x 64, so
// that the panel's buttons and bars look as on the menus; the units' picture sheet of 10 x 12 cells of 32 x 24 texels
// (cell n - 1 for the picture number n that a unit description's "GUI_ID" gives: each kind of unit of the roster its
// own picture, seen from the side; the cells no unit names a plain unit mark); and the health sheet of 69 rows of 2
// texels, row r a bar whose green part is (69 - r) / 69 of its width with dark red after it; below them the mission
// reports' picture sheet of 9 x 2 cells of 48 x 48 texels, and beside it the reports' strip of radio noise.
#pragma once

#include <cstdint>
#include <string>

namespace PanelArt {

constexpr uint32_t Size = 512;
constexpr const char16_t* SkinName = u"panel_skin.dds";
// Where the sheets lie in the skin, as texel rectangles left, top, right, bottom.
constexpr int32_t IconSheet[4] = {64, 0, 384, 288};
constexpr int32_t HealthSheet[4] = {0, 64, 48, 202};
constexpr int32_t IconWidth = 32, IconHeight = 24, IconColumns = 10;
constexpr int32_t ReportSheet[4] = {0, 288, 432, 384};
constexpr int32_t ReportPictureSize = 48, ReportColumns = 9, ReportRows = 2;
constexpr int32_t NoiseStrip[4] = {432, 288, 496, 384};
// The picture numbers of the roster's kinds of unit (the panel also orders a selection by them).
enum UnitPicture : int32_t {
    RiflemanPicture = 1,
    TankPicture,
    HelicopterPicture,
    BunkerPicture,
    GrenadierPicture,
    RocketSoldierPicture,
    SniperPicture,
    MedicPicture,
    EngineerPicture,
    JeepPicture,
    RocketLauncherPicture,
    RepairTruckPicture,
    HeliCarrierTruckPicture,
    UplinkTruckPicture,
    AntiAircraftTruckPicture,
    PowerTruckPicture,
    SentryTruckPicture,
    MiniHelicopterPicture,
    UnmannedAircraftPicture,
    RocketSentryPicture,
    MortarSentryPicture,
    CannonSentryPicture,
    LastUnitPicture = CannonSentryPicture
};
// The picture on the in-game panel's button of each special option, by the option's number: the sentries' own, the
// strike aircraft for the air strikes, the mortar for the mortar attack, the uplink truck for the satellite-linked
// options and the power truck for the pulse.
constexpr UnitPicture SpecialOptionPictures[10] = {
    RocketSentryPicture, MortarSentryPicture, CannonSentryPicture, UnmannedAircraftPicture, UnmannedAircraftPicture,
    MortarSentryPicture, UplinkTruckPicture,  UplinkTruckPicture,  UplinkTruckPicture,      PowerTruckPicture};
// A picture's ground and frame, its shapes, the marks in colour (the medic's red cross, the engineer's yellow
// tools, the power truck's bolt); a health bar's healthy and hurt parts.
constexpr uint32_t IconGround = 0xFF22303Cu, IconFrame = 0xFF8FB4D4u, IconShape = 0xFFC8D8E4u, IconDark = 0xFF5A6E7Eu,
                   IconRed = 0xFFD82828u, IconYellow = 0xFFE8C838u, HealthyPart = 0xFF3CC850u, HurtPart = 0xFF601818u;

std::string PanelSkin();

// The panel's background "panel_back.dds", as large as the panel (1024 x 176 on the 1024 x 768 base screen): a dark
// plate that covers the playfield's clear colour under the panel, clear where the minimap is drawn before the panel
// (160 x 160 from 14 across, down from the panel's top).
constexpr const char16_t* BackgroundName = u"panel_back.dds";
constexpr int32_t BackgroundWidth = 1024, BackgroundHeight = 176;
constexpr int32_t MinimapHole[4] = {14, 0, 174, 158};
std::string PanelBackground();

} // namespace PanelArt
