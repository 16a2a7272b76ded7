// The menus' interface sounds as WAVE files (16-bit mono PCM at 22050 Hz): a short falling tick for a click and a
// shorter, softer, higher one for the pointer entering a button.
#pragma once

#include <string>

std::string ClickSound();
std::string HoverSound();
