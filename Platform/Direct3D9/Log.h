// Log lines of the Direct3D 9 layer (standard error).
#pragma once

namespace D3D9 {

void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace D3D9
