// The dialogs of the options, the profiles, the savegames and the question, on the menus' skin: the game and sound
// options pages (each also as the in-game variant whose name ends in "C"), "profile", "save", "load", "load_c" and
// "general", the question's nine-piece frame.
#pragma once

#include "tools/content/dialogs/DialogWriter.h"

#include <string>
#include <utility>
#include <vector>

// Where the sound page lies and where its sliders run, in base-screen units, for the tests that draw it.
constexpr int32_t kOptionsLeft = 212, kOptionsTop = 134, kOptionsWidth = 600, kOptionsHeight = 500;
constexpr int32_t kSliderLeft = 240, kSliderWidth = 320, kSliderHeight = 28, kFirstSliderTop = 70, kSliderGap = 45;

// Each dialog with the file name it is written to (without ".zgui").
std::vector<std::pair<std::u16string, DialogFile>> OptionDialogs();
