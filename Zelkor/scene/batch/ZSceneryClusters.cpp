/*
 * Implements the clustering with a taken flag per record and a member list that grows while it is
 * walked, so each record joins at most one cluster. SplitIntoRuns walks one cluster's members once
 * and opens a new run whenever the next member would push the current run past the limit.
 */
#include "Zelkor/scene/batch/ZSceneryClusters.h"

namespace {

bool SameKind(const ZSceneryRecord& a, const ZSceneryRecord& b) {
    return a.Texture == b.Texture && a.Shader == b.Shader && a.Foliage == b.Foliage;
}

// Distance on the ground plane uses X and Z only, compared as squares to avoid a square root; a
// record exactly at the radius counts as near.
bool Near(const ZSceneryRecord& a, const ZSceneryRecord& b, float radiusSquared) {
    const float dx = a.X - b.X, dz = a.Z - b.Z;
    return dx * dx + dz * dz <= radiusSquared;
}

} // namespace

std::vector<std::vector<size_t>> ClusterScenery(const std::vector<ZSceneryRecord>& records, float radius,
                                                size_t maxClusters) {
    std::vector<std::vector<size_t>> clusters;
    std::vector<bool> taken(records.size(), false);
    const float radiusSquared = radius * radius;
    for (size_t seed = 0; seed < records.size() && clusters.size() < maxClusters; ++seed) {
        if (taken[seed])
            continue;
        std::vector<size_t> members{seed};
        taken[seed] = true;
        // Members appended inside this loop are expanded in turn, so the cluster grows through
        // chains of neighbours; the cost is quadratic in the number of records.
        for (size_t grown = 0; grown < members.size(); ++grown) {
            const ZSceneryRecord& from = records[members[grown]];
            for (size_t other = 0; other < records.size(); ++other)
                if (!taken[other] && SameKind(from, records[other]) && Near(from, records[other], radiusSquared)) {
                    taken[other] = true;
                    members.push_back(other);
                }
        }
        // A lone seed is released so a later seed can still take it, and it does not count toward
        // maxClusters.
        if (members.size() == 1)
            taken[seed] = false;
        else
            clusters.push_back(std::move(members));
    }
    return clusters;
}

std::vector<ZSceneryRun> SplitIntoRuns(const std::vector<ZSceneryRecord>& records, const std::vector<size_t>& members,
                                       uint32_t vertexLimit) {
    std::vector<ZSceneryRun> runs;
    for (size_t i = 0; i < members.size(); ++i) {
        const ZSceneryRecord& record = records[members[i]];
        // The sum is done in 64 bits so it cannot wrap. For example, with a limit of 100, a run at
        // 90 and a member of 20 starts a new run at that member. First is a position in members,
        // not a record index.
        if (runs.empty() || uint64_t(runs.back().Vertices) + record.Vertices > vertexLimit)
            runs.push_back(ZSceneryRun{i, 0, 0, 0});
        ZSceneryRun& run = runs.back();
        ++run.Count;
        run.Vertices += record.Vertices;
        run.Indices += record.Indices;
    }
    return runs;
}
