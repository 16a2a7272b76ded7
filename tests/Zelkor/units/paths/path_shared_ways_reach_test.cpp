// The bounded search outward to the kept ways: its exits, their distances and the way back, and where it gives up.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/units/pathmanager/ZPathSharedWaysReach.h"

namespace {

// A small map drawn in text: '#' blocked, 'W' a kept way's cell, anything else free. Row r is z, column c is x.
struct Sketch {
    std::vector<std::string> Rows;

    int Width() const { return static_cast<int>(Rows[0].size()); }
    int Height() const { return static_cast<int>(Rows.size()); }
    char At(ZPoint p) const { return Rows[static_cast<size_t>(p.z)][static_cast<size_t>(p.x)]; }
    bool Explore(ZPathSharedWaysReach& reach, ZPoint from, ZPoint avoid, int budget) const {
        const auto step = [&](ZPoint a, ZPoint b) {
            // No corner cutting: a diagonal step needs both cells beside it.
            return At(b) != '#' &&
                   (a.x == b.x || a.z == b.z || (At(ZPoint{a.x, b.z}) != '#' && At(ZPoint{b.x, a.z}) != '#'));
        };
        return reach.Explore(Width(), Height(), from, avoid, budget, step, [&](ZPoint p) { return At(p) == 'W'; });
    }
};

TEST(PathSharedWaysReachTest, APocketHasItsExitsAtTheirShortestDistancesAndItsWayBackEndsAtItsCell) {
    struct Case {
        const char* Name;
        Sketch Map;
        ZPoint From;
        int Budget;
        bool Pocket;
        std::vector<ZPathSharedWaysReach::Exit> Exits;
    };
    const Case cases[] = {
        {"a dead end off the trunk",
         {{"#######", "#...W.#", "###.###", "###.###", "#######"}},
         {3, 3},
         100,
         true,
         {{{4, 1}, 3.0f}}},
        {"two ways out", {{"#######", "#W...W#", "#######"}}, {2, 1}, 100, true, {{{1, 1}, 1.0f}, {{5, 1}, 3.0f}}},
        {"a diagonal step", {{"#####", "#..W#", "#..##", "#####"}}, {1, 2}, 100, true, {{{3, 1}, 2.414f}}},
        {"a start on the way", {{"####", "#W.#", "####"}}, {1, 1}, 0, true, {{{1, 1}, 0.0f}}},
        {"more open cells than the budget",
         {{"#######", "#.....#", "#.....#", "#W....#", "#######"}},
         {5, 1},
         5,
         false,
         {}},
        {"no way at all", {{"#####", "#...#", "#####"}}, {1, 1}, 100, true, {}},
    };
    for (const Case& c : cases) {
        ZPathSharedWaysReach reach;
        ASSERT_EQ(c.Map.Explore(reach, c.From, ZPoint{-1, -1}, c.Budget), c.Pocket) << c.Name;
        if (!c.Pocket)
            continue;
        ASSERT_EQ(reach.GetExits().size(), c.Exits.size()) << c.Name;
        for (size_t i = 0; i < c.Exits.size(); ++i) {
            EXPECT_EQ(reach.GetExits()[i].Cell, c.Exits[i].Cell) << c.Name;
            EXPECT_NEAR(reach.GetExits()[i].Distance, c.Exits[i].Distance, 0.01f) << c.Name;
            std::vector<ZPoint> back;
            reach.WayBack(c.Exits[i].Cell, back);
            ASSERT_FALSE(back.empty()) << c.Name;
            EXPECT_EQ(back.front(), c.Exits[i].Cell) << c.Name;
            EXPECT_EQ(back.back(), c.From) << c.Name;
            for (size_t k = 1; k < back.size(); ++k)
                EXPECT_NE(c.Map.At(back[k]), '#') << c.Name;
        }
    }
}

TEST(PathSharedWaysReachTest, ACellToAvoidWithinReachMeansNoPocket) {
    const Sketch map{{"#######", "#W....#", "#######"}};
    ZPathSharedWaysReach reach;
    EXPECT_FALSE(map.Explore(reach, ZPoint{5, 1}, ZPoint{3, 1}, 100));
    // Beyond the exit it is out of reach.
    EXPECT_TRUE(map.Explore(reach, ZPoint{3, 1}, ZPoint{0, 1}, 100));
}

} // namespace
