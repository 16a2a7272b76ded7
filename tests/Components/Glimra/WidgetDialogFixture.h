// A toolkit dialog on the adopted hidden window, with a callback that records every event, and helpers that feed
// it synthetic window messages.
#pragma once

#include "tests/Components/Glimra/AdoptedDevice.h"

#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include <utility>
#include <vector>

namespace GlimraTest {

using WidgetEventRecord = std::pair<UINT, int64_t>;

class WidgetDialogTest : public AdoptedDeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Window coordinates.
    bool Send(UINT message, int x, int y);
    bool Click(int x, int y);
    bool KeyDown(int virtualKey);
    bool KeyUp(int virtualKey);
    bool PressKey(int virtualKey);

    std::vector<WidgetEventRecord> events_;
    CWidgetDialog dialog_{nullptr};
};

} // namespace GlimraTest
