// The in-game panel's skin "panel_skin.dds" (256 x 256): the menus' four plain quarters in its top left 64 x 64, so
// that the panel's buttons and bars look as on the menus; the units' icon sheet of 10 x 12 cells of 16 x 12 texels
// (cell n - 1 for the icon number n that a unit description's "GUI_ID" gives: 1 a soldier, 2 a tank, 3 a
// helicopter, the others a plain unit mark); and the health sheet of 69 rows of 2 texels, row r a bar whose green
// part is (69 - r) / 69 of its width with dark red after it.
#pragma once

#include <cstdint>
#include <string>

namespace PanelArt {

constexpr uint32_t Size = 256;
constexpr const char16_t* SkinName = u"panel_skin.dds";
// Where the sheets lie in the skin, as texel rectangles left, top, right, bottom.
constexpr int32_t IconSheet[4] = {64, 0, 224, 144};
constexpr int32_t HealthSheet[4] = {0, 64, 48, 202};
// The icon numbers drawn.
constexpr int32_t SoldierIcon = 1, TankIcon = 2, HelicopterIcon = 3;
// An icon's ground, frame and shape; a health bar's healthy and hurt parts.
constexpr uint32_t IconGround = 0xFF22303Cu, IconFrame = 0xFF8FB4D4u, IconShape = 0xFFC8D8E4u,
                   HealthyPart = 0xFF3CC850u, HurtPart = 0xFF601818u;

std::string PanelSkin();

// The panel's background "panel_back.dds", as large as the panel (1024 x 176 on the 1024 x 768 base screen): a dark
// plate that covers the playfield's clear colour under the panel, clear where the minimap is drawn before the panel
// (160 x 160 from 14 across, down from the panel's top).
constexpr const char16_t* BackgroundName = u"panel_back.dds";
constexpr int32_t BackgroundWidth = 1024, BackgroundHeight = 176;
constexpr int32_t MinimapHole[4] = {14, 0, 174, 158};
std::string PanelBackground();

} // namespace PanelArt
