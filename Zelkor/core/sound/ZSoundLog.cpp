#include "Zelkor/core/sound/ZSoundLog.h"

#include "Platform/Win/WideFormat.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"

#include <cstdarg>
#include <cstdio>

void ZSoundError(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text = Win::FormatWideV(format, args);
    va_end(args);
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"%s", text.c_str());
    else
        std::fprintf(stderr, "%s\n", Win::Utf16ToUtf8(text).c_str());
}
