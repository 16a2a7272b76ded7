// The selection handler of the profile and savegame dialogs' lists: the selected text of the topmost dialog's
// "listBoxID" goes into its "EditID" (nothing when no item is selected).
#pragma once

#include <cstdint>

void ListBoxItemChanged(int64_t value);
