#include "Platform/Win/MessageBox.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBox, WritesToStderrAndNeverWaitsHeadless) {
    const ScopedEnvironment videoDriver("SDL_VIDEODRIVER", "offscreen");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, u"Your graphics card does not support Pixel Shaders v1.1+",
                          u"Initialization Error !", MB_OK | MB_ICONERROR),
              IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Initialization Error !: Your graphics card does not support Pixel Shaders v1.1+\n");
}

} // namespace
