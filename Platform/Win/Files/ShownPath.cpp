#include "Platform/Win/Files/ShownPath.h"

namespace Win {

std::u16string ShownPath(std::u16string_view path) {
    std::u16string shown;
    shown.reserve(path.size());
    for (const char16_t unit : path) {
        const bool separator = unit == u'/' || unit == u'\\';
        if (separator && !shown.empty() && shown.back() == u'/')
            continue;
        shown.push_back(separator ? u'/' : unit);
    }
    return shown;
}

} // namespace Win
