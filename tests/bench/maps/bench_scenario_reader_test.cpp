#include <gtest/gtest.h>

#include <sstream>

#include "bench/maps/BenchMap.h"

namespace {

// 4 x 3 cells with (1, 1) blocked.
BenchMap SmallMap() {
    BenchMap map;
    map.Width = 4;
    map.Height = 3;
    map.Blocked.assign(12, 0);
    map.Blocked[1 * 3 + 1] = 1;
    return map;
}

struct ScenarioRead {
    std::vector<BenchScenario> Scenarios;
    std::vector<std::string> Problems;
};

ScenarioRead ReadScenarioText(const std::string& text) {
    std::istringstream in(text);
    ScenarioRead r;
    r.Scenarios = ReadBenchScenarios(in, "m.scen", SmallMap(), r.Problems);
    return r;
}

TEST(BenchScenarioReader, ReadsEveryField) {
    const ScenarioRead r = ReadScenarioText("version 1\n3\tmaps/a.map\t4\t3\t0\t0\t3\t2\t3.82843\n\n0 a.map 4 3 2 1 2 1 0\n");
    EXPECT_TRUE(r.Problems.empty());
    ASSERT_EQ(r.Scenarios.size(), 2u);
    const BenchScenario& s = r.Scenarios[0];
    EXPECT_EQ(s.Bucket, 3);
    EXPECT_EQ(s.StartX, 0);
    EXPECT_EQ(s.StartZ, 0);
    EXPECT_EQ(s.GoalX, 3);
    EXPECT_EQ(s.GoalZ, 2);
    EXPECT_DOUBLE_EQ(s.Optimal, 3.82843);
    // A start that is the goal is a problem like any other.
    EXPECT_EQ(r.Scenarios[1].StartX, r.Scenarios[1].GoalX);
    EXPECT_EQ(r.Scenarios[1].Optimal, 0);
}

TEST(BenchScenarioReader, AFileWithoutScenariosSaysWhy) {
    EXPECT_EQ(ReadScenarioText("").Problems,
              std::vector<std::string>{"m.scen line 1: the file is empty; expected \"version 1\""});
    // A missing version line costs that line only.
    const ScenarioRead r = ReadScenarioText("1 a.map 4 3 0 0 1 0 1\n1 a.map 4 3 0 0 2 0 2\n");
    EXPECT_EQ(r.Problems, std::vector<std::string>{
                              "m.scen line 1: expected \"version 1\", found \"1 a.map 4 3 0 0 1 0 1\"; skipped"});
    ASSERT_EQ(r.Scenarios.size(), 1u);
    EXPECT_EQ(r.Scenarios[0].GoalX, 2);
}

struct BadLine {
    const char* Name;
    const char* Line;
    const char* Problem;
};

void PrintTo(const BadLine& c, std::ostream* os) {
    *os << c.Name;
}

class BenchScenarioReaderSkips : public testing::TestWithParam<BadLine> {};

TEST_P(BenchScenarioReaderSkips, TheBadLineOnly) {
    const ScenarioRead r =
        ReadScenarioText(std::string("version 1\n1 a.map 4 3 0 0 1 0 1\n") + GetParam().Line + "\n1 a.map 4 3 0 0 2 0 2\n");
    EXPECT_EQ(r.Problems, std::vector<std::string>{std::string("m.scen line 3: ") + GetParam().Problem + "; skipped"});
    ASSERT_EQ(r.Scenarios.size(), 2u);
    EXPECT_EQ(r.Scenarios[0].GoalX, 1);
    EXPECT_EQ(r.Scenarios[1].GoalX, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BenchScenarioReaderSkips,
    testing::Values(
        BadLine{"TooFewFields", "1 a.map 4 3 0 0 1 0",
                "8 fields, expected 9: bucket, map, width, height, start x, start y, goal x, goal y, optimal length"},
        BadLine{"TooManyFields", "1 a.map 4 3 0 0 1 0 1 7",
                "10 fields, expected 9: bucket, map, width, height, start x, start y, goal x, goal y, optimal length"},
        BadLine{"BucketNotANumber", "one a.map 4 3 0 0 1 0 1", "bucket \"one\" is not a whole number"},
        BadLine{"StartNotANumber", "1 a.map 4 3 0.5 0 1 0 1", "start x \"0.5\" is not a whole number"},
        BadLine{"HugeGoal", "1 a.map 4 3 0 0 1 99999999999 1", "goal y \"99999999999\" is not a whole number"},
        BadLine{"NegativeOptimal", "1 a.map 4 3 0 0 1 0 -1", "optimal length \"-1\" is not a number of 0 or more"},
        BadLine{"InfiniteOptimal", "1 a.map 4 3 0 0 1 0 inf", "optimal length \"inf\" is not a number of 0 or more"},
        BadLine{"OtherMapSize", "1 a.map 512 512 0 0 1 0 1", "map size 512 x 512 differs from the map's 4 x 3"},
        BadLine{"StartOutside", "1 a.map 4 3 4 0 1 0 3", "start (4, 0) lies outside the map"},
        BadLine{"GoalBlocked", "1 a.map 4 3 0 0 1 1 1.41421", "goal (1, 1) is a blocked cell"},
        BadLine{"StartIsGoalWithALength", "1 a.map 4 3 2 2 2 2 1",
                "the start is the goal, yet the optimal length is not 0"},
        BadLine{"NoLengthBetweenTwoCells", "1 a.map 4 3 0 0 2 0 0",
                "the optimal length is 0, yet the start is not the goal"}),
    [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.Name); });

} // namespace
