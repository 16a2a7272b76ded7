// Paths as messages show them. The engine's search paths and the data's names are written with '\', and joined
// names can mix both separators; on this platform '/' separates, and a '\' reads as part of a name.
#pragma once

#include <string>
#include <string_view>

namespace Win {

// The path with every '\' turned into '/' and each run of separators made one.
std::u16string ShownPath(std::u16string_view path);

} // namespace Win
