// The map's loading screen: two pictures of 1024 x 768 design pixels ("GUI/loading.DDS" with its bar below the
// picture, "GUI/loading2.DDS" while the game menu is active) drawn whole screen, the bar filled by the level script
// (first half) and the build (second half).
#pragma once

#include <cstdint>

class ZTexture;

// Holds the three loading-screen textures while a map is made: loaded through the class farm's texture manager
// on construction, released on destruction. DrawMapLoadingProgress draws with the screens of the live holder.
class ZMapLoadingScreen {
public:
    ZMapLoadingScreen();
    ~ZMapLoadingScreen();
    ZMapLoadingScreen(const ZMapLoadingScreen&) = delete;
    ZMapLoadingScreen& operator=(const ZMapLoadingScreen&) = delete;

    ZTexture* Crno = nullptr;
    ZTexture* Loading = nullptr;
    ZTexture* LoadingMenu = nullptr;

private:
    ZMapLoadingScreen* Previous = nullptr;
};

// Draws the loading screen for the script's and the build's percentages (0 to 100 each) through the engine's
// render driver and presents it; a pair equal to the last drawn one draws nothing.
void DrawMapLoadingProgress(int32_t scriptPercent, int32_t buildPercent);
// The last pair drawn (or skipped as drawn).
void GetMapLoadingProgress(int32_t& scriptPercent, int32_t& buildPercent);
// The width of the bar in design pixels for the pair: (a + b) x 688 / 200.
int32_t MapLoadingBarWidth(int32_t scriptPercent, int32_t buildPercent);
