// Pausing, the frame statistics, error reporting and the names and lines the framework builds.
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkTimer.h"
#include "Components/Glimra/Framework/FrameworkUtilities.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using F = FrameworkFields;

// Nested pauses are counted per kind. Two time pauses and one render pause, then one resume, leave
// time stopped and rendering running. The extra resumes later bring time back, and the next single
// pause is undone by one resume, so the counts did not go below zero.
TEST(FrameworkPauseTest, PausesNestAndExtraResumesAreHarmless) {
    // Begins from a reset timer so IsStopped reflects only the pauses made here.
    GetFrameworkTimer().Reset();
    FrameworkPause(true, true);
    FrameworkPause(true, false);
    FrameworkPause(false, false);
    EXPECT_TRUE(FrameworkIsTimePaused());
    EXPECT_FALSE(FrameworkIsRenderingPaused());
    EXPECT_TRUE(GetFrameworkTimer().IsStopped());
    // A stopped timer returns the same time on every read.
    const double stoppedAt = GetFrameworkTimer().GetTime();
    EXPECT_EQ(GetFrameworkTimer().GetTime(), stoppedAt);

    FrameworkPause(false, false);
    FrameworkPause(false, false);
    EXPECT_FALSE(FrameworkIsTimePaused());
    EXPECT_FALSE(GetFrameworkTimer().IsStopped());
    FrameworkPause(true, true);
    EXPECT_TRUE(FrameworkIsTimePaused());
    EXPECT_TRUE(FrameworkIsRenderingPaused());
    FrameworkPause(false, false);
    EXPECT_FALSE(FrameworkIsRenderingPaused());
}

// Statistics are rebuilt only when more than one second has passed since lastStatsUpdateTime. The
// stats pattern is a printf format that takes the frame rate as its one value.
TEST(FrameworkStatsTest, FrameRateUpdatesOnlyAfterMoreThanASecond) {
    FrameworkState& state = GetFrameworkState();
    state.Set(&F::staticFrameStats, std::u16string(u"%.02f fps (800x600), X8R8G8B8"));
    state.Set(&F::lastStatsUpdateTime, 100.0);
    state.Set(&F::framesSinceStats, DWORD{0});
    state.Set(&F::frameStats, std::u16string());

    FrameworkUpdateFrameStats(100.5);
    FrameworkUpdateFrameStats(101.0); // exactly one second: not yet
    EXPECT_EQ(state.Get(&F::framesSinceStats), 2u);
    EXPECT_EQ(state.Get(&F::frameStats), u"");
    // The elapsed time is 102.0 - 100.0 = 2 seconds and this is the third counted frame, so the
    // rate is 3 / 2 = 1.5, which "%.02f" prints as "1.50". The counter restarts at 0 and the
    // update time moves to 102.0.
    FrameworkUpdateFrameStats(102.0);
    EXPECT_FLOAT_EQ(state.Get(&F::frameRate), 1.5f);
    EXPECT_EQ(state.Get(&F::framesSinceStats), 0u);
    EXPECT_EQ(state.Get(&F::lastStatsUpdateTime), 102.0);
    EXPECT_EQ(state.Get(&F::frameStats), u"1.50 fps (800x600), X8R8G8B8");
}

// With no device a render step counts nothing, so neither the frame number nor the stats counter
// moves.
TEST(FrameworkStatsTest, RenderStepWithoutDeviceDoesNothing) {
    FrameworkState& state = GetFrameworkState();
    ASSERT_EQ(FrameworkGetDevice(), nullptr);
    const int32_t frames = state.Get(&F::frameNumber);
    const DWORD counted = state.Get(&F::framesSinceStats);
    FrameworkRenderStep();
    EXPECT_EQ(state.Get(&F::frameNumber), frames);
    EXPECT_EQ(state.Get(&F::framesSinceStats), counted);
}

TEST(FrameworkErrorTest, ExitCodesAreRecordedWithoutAMessageBox) {
    FrameworkState& state = GetFrameworkState();
    // Turning off the message box lets FrameworkReportError run without any window.
    state.Set(&F::showMessageBoxOnError, false);
    // Each framework code maps to its own exit code. Switching to the reference device gives 0,
    // and a code outside the table, E_FAIL here, gives 1.
    const std::pair<HRESULT, int32_t> cases[] = {
        {FRAMEWORK_ERR_NODIRECT3D, 2},
        {FRAMEWORK_ERR_NOCOMPATIBLEDEVICES, 3},
        {FRAMEWORK_ERR_MEDIANOTFOUND, 4},
        {FRAMEWORK_ERR_NONZEROREFCOUNT, 5},
        {FRAMEWORK_ERR_CREATINGDEVICE, 6},
        {FRAMEWORK_ERR_RESETTINGDEVICE, 7},
        {FRAMEWORK_ERR_CREATINGDEVICEOBJECTS, 8},
        {FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS, 9},
        {FRAMEWORK_ERR_INCORRECTVERSION, 10},
        {FRAMEWORK_ERR_SWITCHEDTOREF, 0},
        {E_FAIL, 1},
    };
    for (const auto& [result, exitCode] : cases) {
        // The call hands back the code it was given, and the hex output names the case that
        // failed.
        EXPECT_EQ(FrameworkReportError(result), result);
        EXPECT_EQ(state.Get(&F::exitCode), exitCode) << std::hex << result;
    }
}

// Holds the log folder as UTF-16 for ZLog's root source, so it must stay alive as long as ZLog may
// call LogRoot.
std::u16string logRoot;
const char16_t* LogRoot() {
    return logRoot.c_str();
}

TEST(FrameworkErrorTest, FailuresGoToTheEnginesErrorLog) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glimra-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string root = folder.string() + "/";
    // Each char is widened to one char16_t.
    logRoot.assign(root.begin(), root.end());
    ZLog::SetRootSource(LogRoot);
    // The error log is reached through Global, so Global must point at an engine whose ErrorLog is
    // set before an error is reported.
    ZGlobal engine;
    engine.ErrorLog = new ZLog(u"errors.log", u"test\n");
    Global = &engine;
    GetFrameworkState().Set(&F::showMessageBoxOnError, false);

    FrameworkReportError(FRAMEWORK_ERR_RESETTINGDEVICE);
    FrameworkReportError(E_FAIL);

    // Deleting the log and clearing Global and the root source before reading leaves later tests
    // no pointer to this stack engine or to logRoot.
    delete engine.ErrorLog;
    engine.ErrorLog = nullptr;
    Global = nullptr;
    ZLog::SetRootSource(nullptr);
    std::ifstream in(folder / "errors.log");
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A code with a known text gets that text after the code, while E_FAIL gets only the code and
    // the line ends there.
    EXPECT_NE(log.find("Glimra: framework error 0x80040906: Failed resetting the Direct3D device."), std::string::npos)
        << log;
    EXPECT_NE(log.find("Glimra: framework error 0x80004005\n"), std::string::npos) << log;
    std::filesystem::remove_all(folder);
}

TEST(FrameworkNamesTest, FormatNames) {
    // The second argument chooses whether the "D3DFMT_" prefix is kept. A value outside the table
    // gives "Unknown format" either way.
    EXPECT_EQ(std::u16string(FormatToText(D3DFMT_X8R8G8B8, true)), u"D3DFMT_X8R8G8B8");
    EXPECT_EQ(std::u16string(FormatToText(D3DFMT_X8R8G8B8, false)), u"X8R8G8B8");
    EXPECT_EQ(std::u16string(FormatToText(D3DFMT_DXT5, false)), u"DXT5");
    EXPECT_EQ(std::u16string(FormatToText(D3DFMT_MULTI2_ARGB8, true)), u"D3DFMT_MULTI2_ARGB8");
    EXPECT_EQ(std::u16string(FormatToText(static_cast<D3DFORMAT>(12345), true)), u"Unknown format");
    EXPECT_EQ(std::u16string(FormatToText(static_cast<D3DFORMAT>(12345), false)), u"Unknown format");
}

TEST(FrameworkNamesTest, DeviceStatisticsLine) {
    FrameworkAdapterInfo adapter;
    // Description is a fixed char array, so snprintf bounds the copy by its size.
    std::snprintf(adapter.identifier.Description, sizeof(adapter.identifier.Description), "llvmpipe");
    struct Case {
        D3DDEVTYPE type;
        DWORD flags;
        const char16_t* line;
    };
    // HAL lines end with the adapter description, while REF and SW lines say "simulated" and leave
    // it out. A pure device with hardware vertex processing shows as "pure hw vp".
    const Case cases[] = {
        {D3DDEVTYPE_HAL, D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING, u"HAL (pure hw vp): llvmpipe"},
        {D3DDEVTYPE_REF, D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING, u"REF (simulated pure hw vp)"},
        {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING, u"HAL (hw vp): llvmpipe"},
        {D3DDEVTYPE_SW, D3DCREATE_MIXED_VERTEXPROCESSING, u"SW (simulated mixed vp)"},
        {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, u"HAL (sw vp): llvmpipe"},
    };
    for (const Case& c : cases) {
        FrameworkDeviceSettings settings;
        settings.DeviceType = c.type;
        settings.BehaviorFlags = c.flags;
        EXPECT_EQ(FrameworkDeviceStatsText(settings, &adapter), c.line);
    }
}

} // namespace
