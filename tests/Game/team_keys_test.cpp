#include "Game/TeamKeys.h"

#include "Platform/DirectInput8/DirectInput8.h"

#include <gtest/gtest.h>

namespace {

using Game::TeamKeyAction;
using Game::TeamKeys;

TEST(TeamKeysTest, TheDigitKeysOneToZeroAreTeamsZeroToNine) {
    const struct {
        int32_t Key, Team;
    } cases[] = {{DIK_1, 0}, {DIK_3, 2}, {DIK_9, 8}, {DIK_0, 9}, {DIK_ESCAPE, -1}, {DIK_MINUS, -1}, {DIK_Q, -1}};
    for (const auto& test : cases)
        EXPECT_EQ(TeamKeys::TeamOfKey(test.Key), test.Team) << test.Key;
}

// One key's frames in order: a key acts once when it goes down; alone it selects its team, and again within 300 ms
// of that selecting press it centres instead (the centring keeps the time of the selecting press); with Ctrl it
// makes the team, which starts no repeat.
TEST(TeamKeysTest, APressSelectsAndASecondWithinTheIntervalCentres) {
    const struct {
        const char* What;
        bool Down, Ctrl;
        uint32_t Now;
        TeamKeyAction Action;
    } frames[] = {
        {"first press", true, false, 1000, TeamKeyAction::Select},
        {"held", true, false, 1100, TeamKeyAction::None},
        {"released", false, false, 1150, TeamKeyAction::None},
        {"299 ms after the selecting press", true, false, 1299, TeamKeyAction::Centre},
        {"released", false, false, 1299, TeamKeyAction::None},
        {"300 ms after it", true, false, 1300, TeamKeyAction::Centre},
        {"released", false, false, 1300, TeamKeyAction::None},
        {"301 ms after it", true, false, 1301, TeamKeyAction::Select},
        {"released", false, false, 1350, TeamKeyAction::None},
        {"with Ctrl", true, true, 1400, TeamKeyAction::Create},
        {"Ctrl held on", true, true, 1410, TeamKeyAction::None},
        {"released", false, true, 1420, TeamKeyAction::None},
        {"again, timed from the last selecting press", true, false, 1601, TeamKeyAction::Centre},
        {"released", false, false, 5000, TeamKeyAction::None},
        {"long after", true, false, 5000, TeamKeyAction::Select},
    };
    TeamKeys keys;
    constexpr size_t team = 2;
    for (const auto& frame : frames) {
        std::array<bool, TeamKeys::Count> down{};
        down[team] = frame.Down;
        const auto actions = keys.Update(down, frame.Ctrl, frame.Now);
        EXPECT_EQ(actions[team], frame.Action) << frame.What << " at " << frame.Now;
        for (size_t other = 0; other < actions.size(); ++other) {
            if (other != team) {
                EXPECT_EQ(actions[other], TeamKeyAction::None) << frame.What;
            }
        }
    }
}

// Keys going down in the same frame each act; each key keeps its own time, and a clock that wrapped around still
// measures the interval.
TEST(TeamKeysTest, EachKeyKeepsItsOwnStateAndTime) {
    TeamKeys keys;
    const std::array<bool, TeamKeys::Count> none{};
    std::array<bool, TeamKeys::Count> both{};
    both[0] = both[9] = true;
    const uint32_t start = 0xFFFFFF00u;
    auto actions = keys.Update(both, false, start);
    EXPECT_EQ(actions[0], TeamKeyAction::Select);
    EXPECT_EQ(actions[9], TeamKeyAction::Select);
    (void)keys.Update(none, false, start + 10);
    std::array<bool, TeamKeys::Count> first{};
    first[0] = true;
    actions = keys.Update(first, false, start + 1000);
    EXPECT_EQ(actions[0], TeamKeyAction::Select) << "a second too late";
    (void)keys.Update(none, false, start + 1010);
    actions = keys.Update(both, false, start + 1200);
    EXPECT_EQ(actions[0], TeamKeyAction::Centre) << "200 ms after its own last press, across the wrap";
    EXPECT_EQ(actions[9], TeamKeyAction::Select) << "1.2 s after its own";
}

} // namespace
