// Dialog names and control ids compare without regard to case.
#pragma once

#include "Platform/Win/WideString.h"

#include <string_view>

inline bool SameId(std::u16string_view a, std::u16string_view b) {
    return Win::FoldCase(a) == Win::FoldCase(b);
}
