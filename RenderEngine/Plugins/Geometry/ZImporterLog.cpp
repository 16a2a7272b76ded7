#include "RenderEngine/Plugins/Geometry/ZImporterLog.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"

#include "Platform/Win/WideFormat.h"

#include <cstdarg>

void ZImporterLogError(const char16_t* format, ...) {
    ZLog* log = Global ? Global->ErrorLog : nullptr;
    if (!log || !format)
        return;
    va_list args;
    va_start(args, format);
    std::u16string line = Win::FormatWideV(format, args);
    va_end(args);
    log->Print(u"%s", line.c_str());
}
