// Failures of the framework: exit codes, the engine's error log, an optional message box, and shut-down.
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkEnumeration.h"
#include "Components/Glimra/Framework/FrameworkUtilities.h"

#include "Platform/Win/MessageBox.h"
#include "Platform/Win/User/WinUser.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"

#include <string>

namespace {

using F = FrameworkFields;

// Message box text is cut to this many UTF-16 units.
constexpr size_t kMessageUnits = 511;

struct ErrorText {
    HRESULT result;
    int32_t exitCode;
    const char16_t* message;
};

// Each known result maps to an exit code and a message. SWITCHEDTOREF maps to exit code 0.
constexpr ErrorText kErrors[] = {
    {FRAMEWORK_ERR_NODIRECT3D, 2,
     u"Could not initialize Direct3D. You may want to check that the latest version of DirectX is correctly "
     u"installed on your system.  Also make sure that this program was compiled with header files that match the "
     u"installed DirectX DLLs."},
    {FRAMEWORK_ERR_NOCOMPATIBLEDEVICES, 3, u"Could not find any compatible Direct3D devices."},
    {FRAMEWORK_ERR_MEDIANOTFOUND, 4,
     u"Could not find required media. Ensure that the DirectX SDK is correctly installed."},
    {FRAMEWORK_ERR_NONZEROREFCOUNT, 5,
     u"The D3D device has a non-zero reference count, meaning some objects were not released."},
    {FRAMEWORK_ERR_CREATINGDEVICE, 6, u"Failed creating the Direct3D device."},
    {FRAMEWORK_ERR_RESETTINGDEVICE, 7, u"Failed resetting the Direct3D device."},
    {FRAMEWORK_ERR_CREATINGDEVICEOBJECTS, 8, u"Failed creating Direct3D device objects."},
    {FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS, 9, u"Failed resetting Direct3D device objects."},
    {FRAMEWORK_ERR_INCORRECTVERSION, 10, u"Incorrect version of Direct3D and/or D3DX."},
    {FRAMEWORK_ERR_SWITCHEDTOREF, 0,
     u"Switching to the reference rasterizer,\na software device that implements the entire\nDirect3D feature set, "
     u"but runs very slowly."},
};

constexpr int32_t kOtherExitCode = 1;

} // namespace

// The exit code is set on every call: the table's code, or 1 for an unknown result. A box can
// appear only for known errors and only when showMessageBoxOnError is set. The same result is
// always returned.
HRESULT FrameworkReportError(HRESULT result) {
    const ErrorText* error = nullptr;
    for (const ErrorText& entry : kErrors)
        if (entry.result == result)
            error = &entry;
    GetFrameworkState().Set(&F::exitCode, error ? error->exitCode : kOtherExitCode);
    // Logging is skipped when the engine global or its error log is absent. Unknown results are
    // logged with the hex value alone.
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"Glimra: framework error 0x%08x%s%s", static_cast<uint32_t>(result),
                                error ? u": " : u"", error ? error->message : u"");
    if (!error || !GetFrameworkState().Get(&F::showMessageBoxOnError))
        return result;

    std::u16string text = error->message;
    if (text.size() > kMessageUnits)
        text.resize(kMessageUnits);
    std::u16string caption = GetFrameworkState().Get(&F::windowTitle);
    if (caption.empty())
        caption = u"DirectX Application";
    // The message box is owned by the window of the current mode.
    const HWND owner =
        FrameworkIsWindowed() ? GetFrameworkState().Get(&F::deviceWindowedWindow) : GetFrameworkState().Get(&F::deviceFullScreenWindow);
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
    return result;
}

// The close request goes to the current mode's window first. The remaining teardown runs whether
// or not a window exists.
void FrameworkShutdown() {
    const HWND window =
        FrameworkIsWindowed() ? GetFrameworkState().Get(&F::deviceWindowedWindow) : GetFrameworkState().Get(&F::deviceFullScreenWindow);
    if (window)
        SendMessageW(window, WM_CLOSE, 0, 0);
    FrameworkCleanupEnvironment(true);
    AllowShortcutKeys(true);
    // Assigning a fresh object empties the adapter list and clears direct3D_, so HasEnumerated is
    // false until the next Enumerate.
    GetFrameworkEnumeration() = FrameworkEnumeration();
    FrameworkSetDirect3D(nullptr);
}
