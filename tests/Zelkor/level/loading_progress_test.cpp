// The loading progress: reports closer together than a second show once, except the end of the load, which always
// shows (the bar is full however quick the load); a new load shows at once.
#include "Zelkor/level/ZLoadingProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> Shown;

void RecordBar(int32_t percent) {
    Shown.push_back(percent);
}

TEST(LoadingProgress, ReportsWithinASecondShowOnceButTheEndAndANewLoadShowAtOnce) {
    Shown.clear();
    SetLoadingBarSetter(RecordBar);
    ResetLoadingProgress();
    UpdateLoadingProgress(0);
    UpdateLoadingProgress(20);
    UpdateLoadingProgress(40);
    EXPECT_EQ(Shown, std::vector<int32_t>{0});
    UpdateLoadingProgress(100);
    EXPECT_EQ(Shown, (std::vector<int32_t>{0, 100}));
    ResetLoadingProgress();
    UpdateLoadingProgress(60);
    EXPECT_EQ(Shown, (std::vector<int32_t>{0, 100, 60}));
    SetLoadingBarSetter(nullptr);
}

} // namespace
