// Whether the game runs windowed or full screen: the DWORD value "windowed" of the registry key
// HKEY_CURRENT_USER\Software\Tamsel Interactive\Vardane - Brevmark, 1 for a window with a caption; without the
// value, or with 0, the game runs full screen.
#pragma once

namespace Game {

bool IsWindowedFromConfiguration();

} // namespace Game
