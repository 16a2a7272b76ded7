#include "Zelkor/core/sound/ZSoundProbe.h"

#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/Process.h"
#include "Platform/Win/WideString.h"

ZSoundProbeResult RunSoundProbe(const std::u16string& program, uint32_t timeoutMs) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ZSoundProbeResult::NotStarted;
    DWORD waited = WaitForSingleObject(process.hProcess, timeoutMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return waited == WAIT_OBJECT_0 ? ZSoundProbeResult::Finished : ZSoundProbeResult::TimedOut;
}

std::u16string DefaultSoundProbe() {
    std::string path = Win::GetModulePath();
    path.erase(path.find_last_of('/') + 1);
    return Win::Utf8ToUtf16(path + "Sonvar");
}
