#include "bench/maps/BenchPathScore.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double SCORE_SQRT2 = 1.4142135623730951;

} // namespace

double OctileLength(const std::vector<BenchCell>& corners) {
    double length = 0;
    for (size_t i = 1; i < corners.size(); ++i) {
        const int dx = std::abs(corners[i].x - corners[i - 1].x);
        const int dz = std::abs(corners[i].z - corners[i - 1].z);
        length += std::max(dx, dz) - std::min(dx, dz) + std::min(dx, dz) * SCORE_SQRT2;
    }
    return length;
}

BenchPathScore ScoreBenchPath(const BenchScenario& scenario, const std::vector<BenchCell>& corners) {
    BenchPathScore score;
    if (corners.empty()) {
        score.ReachedGoal = scenario.StartX == scenario.GoalX && scenario.StartZ == scenario.GoalZ;
    } else {
        const BenchCell first = corners.front(), last = corners.back();
        score.ReachedGoal = first.x == scenario.StartX && first.z == scenario.StartZ && last.x == scenario.GoalX &&
                            last.z == scenario.GoalZ;
    }
    score.Length = OctileLength(corners);
    score.OverOptimal = scenario.Optimal > 0 ? score.Length / scenario.Optimal : 1.0;
    return score;
}
