// The camera moves that voice commands leave pending: each frame repeats the set ones through the engine's camera
// command, and a nonzero answer ends the move that got it.
#include "Game/Voice/PendingCameraMoves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Call {
    char Letter;
    float Amount;
};
std::vector<Call> Calls;
int32_t Answer = 0;

int32_t RecordMove(uint16_t direction, float amount) {
    Calls.push_back({char(direction), amount});
    return Answer;
}

TEST(PendingCameraMoves, EachFrameRepeatsTheSetMoveUntilTheEngineEndsIt) {
    const struct {
        const char* Name;
        void (*Start)(PendingCameraMoves&);
        char Letter;
        float Amount;
    } cases[] = {
        {"pan", [](PendingCameraMoves& m) { m.StartPan('d'); }, 'd', 17.0f},
        {"zoom", [](PendingCameraMoves& m) { m.StartZoom('t'); }, 't', 0.17f},
        {"rotation", [](PendingCameraMoves& m) { m.StartRotation(-0.17f); }, 'f', -0.17f},
    };
    for (const auto& c : cases) {
        PendingCameraMoves moves;
        moves.Repeat(17.0f, RecordMove);
        EXPECT_TRUE(Calls.empty()) << c.Name << ": nothing pending, nothing moves";
        c.Start(moves);
        Answer = 0;
        moves.Repeat(17.0f, RecordMove);
        moves.Repeat(17.0f, RecordMove);
        ASSERT_EQ(Calls.size(), 2u) << c.Name;
        EXPECT_EQ(Calls[1].Letter, c.Letter) << c.Name;
        EXPECT_FLOAT_EQ(Calls[1].Amount, c.Amount) << c.Name;
        Answer = 1;
        moves.Repeat(17.0f, RecordMove);
        moves.Repeat(17.0f, RecordMove);
        EXPECT_EQ(Calls.size(), 3u) << c.Name << ": a nonzero answer ends the move";
        Calls.clear();
    }
}

} // namespace
