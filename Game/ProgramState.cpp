/*
 * Defines the shell's globals and derives the GUI scale and the playfield's height from the screen
 * size.
 */
#include "Game/ProgramState.h"

HINSTANCE Game::Instance = nullptr;
bool Game::Active = true;
bool Game::Running = true;
int32_t Game::ScreenWidth = 0;
int32_t Game::ScreenHeight = 0;
float Game::GuiScaleX = 0.0f;
float Game::GuiScaleY = 0.0f;
int32_t Game::PlayfieldBottom = 1000;

void Game::SetScreenScale(int32_t width, int32_t height) {
    ScreenWidth = width;
    ScreenHeight = height;
    GuiScaleX = float(width) * 0.0009765625f;
    GuiScaleY = float(height) * 0.0013020833f;
}

int32_t Game::PlayfieldBottomOf(uint32_t renderWindowHeight) {
    // Example: a window 768 rows high gives 591.99997 + 0.5, truncated to 592.
    return int32_t(double(renderWindowHeight) * 0.7708333 + 0.5);
}
