// The loading dialog's progress bar: the topmost dialog's bar "ProgressBar1ID" filled over its frame
// "ProgressBar0ID" to a percentage while a level or savegame is read.
#pragma once

#include <cstdint>

// The bar's size becomes the frame's width x percent / 100 by the frame's height, its picture the same part of the
// frame's picture from the bar's own left edge, and the bar is shown. Nothing without a dialog, bar or frame.
void SetLoadingBar(int32_t percent);
