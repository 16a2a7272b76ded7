// The menus' full-screen background pictures, drawn from code: a dark blue-grey gradient under fine diagonal lines
// and grain, darker towards the corners; the main menu's also carries the game's title in the title cards' block
// font. A page drawn over one covers every pixel of the screen.
#pragma once

#include <cstdint>
#include <string>

// The names the pages give their background, beside their skin in "GUI/dxGUI".
inline constexpr const char16_t* kMenuBackground = u"menu_back.dds";
inline constexpr const char16_t* kMainMenuBackground = u"main_menu_back.dds";
constexpr int32_t kMenuBackgroundWidth = 512, kMenuBackgroundHeight = 384;

// Each picture as an opaque DDS of kMenuBackgroundWidth x kMenuBackgroundHeight.
std::string MenuBackground();
std::string MainMenuBackground();
