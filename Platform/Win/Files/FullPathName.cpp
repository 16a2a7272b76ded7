#include "Platform/Win/Files/FullPathName.h"

#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideString.h"

#include <string>
#include <vector>

DWORD GetFullPathNameW(LPCWSTR name, DWORD bufferUnits, LPWSTR buffer, LPWSTR* filePart) {
    if (!name || !*name)
        return 0;
    std::u16string path = name;
    for (char16_t& unit : path)
        if (unit == u'\\')
            unit = u'/';
    if (path.front() != u'/')
        path = Win::Utf8ToUtf16(Win::CurrentFolder()) + u'/' + path;

    std::vector<std::u16string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'/', start);
        if (end == std::u16string::npos)
            end = path.size();
        const std::u16string part = path.substr(start, end - start);
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::u16string full;
    for (const std::u16string& part : parts)
        full += u'/' + part;
    if (full.empty())
        full.push_back(u'/');

    const auto needed = static_cast<DWORD>(full.size() + 1);
    if (!buffer || bufferUnits < needed)
        return needed;
    full.copy(buffer, full.size());
    buffer[full.size()] = 0;
    if (filePart)
        *filePart = buffer + full.rfind(u'/') + 1;
    return needed - 1;
}
