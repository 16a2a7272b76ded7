// The engine's own loading screen, drawn in place of the GUI's loading dialog when the engine does not run inside
// the game: the picture "Vardane_loading.dds" (328 x 64 texels) centred in the render window, and over its lower
// half the bar from the texture's second band, filled to the progress. At most one frame a second is drawn.
#pragma once

#include <cstdint>

// Draws and presents the screen for the percentage (0 to 100), unless less than a second has passed since its last
// frame. The picture is fetched on first use and released at 100 (the next load fetches it again).
void DrawLoadingScreen(int32_t percent);
// The bar's width in texels: 17 + 2.91 x percent, the fraction dropped (17 at 0, 308 at 100).
int32_t LoadingScreenBarWidth(int32_t percent);
// Forgets when the screen was last drawn, so that the next call draws at once.
void ResetLoadingScreen();
