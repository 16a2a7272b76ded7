// Smoothing of a found path: straight shortcuts between points that see each other, optionally joined
// by turning arcs of the turning radius.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Zelkor/units/paths/ZPathFinder.h"
#include "Zelkor/units/paths/ZPathSegment.h"

namespace {

constexpr float TWO_PI = 6.28f;
constexpr float HEADING_TO_RADIANS = 0.02453125f;
constexpr int HEADINGS = 256;

int WrapHeading(int h) {
    return ((h % HEADINGS) + HEADINGS) % HEADINGS;
}
// Signed shortest turn from heading a to heading b, in -128..127.
int TurnBetween(int a, int b) {
    return WrapHeading(b - a + 128) - 128;
}

} // namespace

// Line of sight between two cells: both inside the grid, and every cell that the walk between their centres meets
// free (where it runs through a corner point, both cells beside it, as for a diagonal step of the search) and, with
// turning arcs, every cell after the first of no cost.
bool ZPathFinder::Walkable(const ZTerrainPoint& a, const ZTerrainPoint& b) const {
    auto inside = [&](int x, int z) { return x >= 0 && z >= 0 && x < Width && z < Height; };
    if (!inside(a.x, a.z) || !inside(b.x, b.z))
        return false;
    const auto blocked = [&](int x, int z) {
        return IsOccupied(x, z, Obstacles) || (TurningRadius >= 2 && CostMap && !(x == a.x && z == a.z) &&
                                               (CostMap[x * Height + z] >> CostShift) != 0);
    };
    return ZPathSegmentClear(ZPoint{a.x, a.z}, ZPoint{b.x, b.z}, blocked);
}

bool ZPathFinder::WritePoint(int x, int z) {
    ZTerrainPoint* points = Path->Points;
    if (Written > 0 && points[Written - 1].x == x && points[Written - 1].z == z)
        return true;
    if (Written >= Path->Capacity)
        return false;
    ZTerrainPoint& p = points[Written++];
    p = ZTerrainPoint{};
    p.x = x;
    p.z = z;
    return true;
}

int ZPathFinder::SegmentHeading(const ZTerrainPoint& a, const ZTerrainPoint& b) {
    const float angle = std::atan2(static_cast<float>(b.x - a.x), static_cast<float>(b.z - a.z));
    return WrapHeading(static_cast<int>(angle / TWO_PI * HEADINGS));
}

ePathFindRV ZPathFinder::Smooth() {
    const int count = Path->Count;
    if (count < 2)
        return PF_FOUND;
    SmoothCopy.assign(Path->Points, Path->Points + count);
    Written = 0;
    PendingArc.Pending = false;
    const bool arcs = TurningRadius >= 2;
    int heading = StartDirection >= 0 ? StartDirection : 0;
    int i = 0;
    while (i < count - 1) {
        int j = count - 1;
        while (j > i + 1 && !Walkable(SmoothCopy[i], SmoothCopy[j]))
            --j;
        if (arcs) {
            const int segment = SegmentHeading(SmoothCopy[i], SmoothCopy[j]);
            if (!TurnAt(SmoothCopy[i], heading, segment, &SmoothCopy[j]))
                return PF_PATH_FULL;
            heading = segment;
        } else if (!WritePoint(SmoothCopy[i].x, SmoothCopy[i].z)) {
            return PF_PATH_FULL;
        }
        i = j;
    }
    const ZTerrainPoint& last = SmoothCopy[count - 1];
    bool ok;
    if (arcs && GoalDirection >= 0)
        ok = TurnAt(last, heading, GoalDirection, nullptr) && FlushArc();
    else
        ok = FlushArc() && WritePoint(last.x, last.z);
    if (!ok)
        return PF_PATH_FULL;
    Path->Count = Written;
    return PF_FOUND;
}

// Joins the arrival at p (fromHeading) with the departure toward `next` (toHeading) by an arc of the
// turning radius through p. The arc stays pending until the next turn; it is dropped (and p written
// instead) when it leaves the grid, meets an occupied cell, or its end does not see `next`.
bool ZPathFinder::TurnAt(const ZTerrainPoint& p, int fromHeading, int toHeading, const ZTerrainPoint* next) {
    if (!FlushArc())
        return false;
    const int turn = TurnBetween(fromHeading, toHeading);
    if (std::abs(turn) <= ArcTolerance)
        return WritePoint(p.x, p.z);
    const int side = turn > 0 ? 1 : -1;
    const float radius = TurningRadius;
    // The centre lies a radius to the turning side; p is the arc's point at heading from - side x 64.
    Arc arc;
    arc.Side = side;
    arc.Heading = WrapHeading(fromHeading - side * 64);
    arc.EndHeading = WrapHeading(toHeading - side * 64);
    const float toCentre = (64 - (fromHeading + side * 64)) * HEADING_TO_RADIANS;
    arc.CentreX = p.x + radius * std::cos(toCentre);
    arc.CentreZ = p.z + radius * std::sin(toCentre);
    arc.Pending = true;

    // Check the arc before keeping it.
    ZTerrainPoint end = p;
    for (int h = arc.Heading;; h = WrapHeading(h + side)) {
        const float angle = (64 - h) * HEADING_TO_RADIANS;
        const int x = static_cast<int>(std::lround(arc.CentreX + radius * std::cos(angle)));
        const int z = static_cast<int>(std::lround(arc.CentreZ + radius * std::sin(angle)));
        if (x < 0 || z < 0 || x >= Width || z >= Height || IsOccupied(x, z, Obstacles))
            return WritePoint(p.x, p.z);
        end.x = x;
        end.z = z;
        if (h == arc.EndHeading)
            break;
    }
    if (next && !Walkable(end, *next))
        return WritePoint(p.x, p.z);
    PendingArc = arc;
    return true;
}

bool ZPathFinder::FlushArc() {
    if (!PendingArc.Pending)
        return true;
    const Arc arc = PendingArc;
    PendingArc.Pending = false;
    const float radius = TurningRadius;
    const int restore = Written;
    for (int h = arc.Heading;; h = WrapHeading(h + arc.Side)) {
        const float angle = (64 - h) * HEADING_TO_RADIANS;
        const int x = static_cast<int>(std::lround(arc.CentreX + radius * std::cos(angle)));
        const int z = static_cast<int>(std::lround(arc.CentreZ + radius * std::sin(angle)));
        if (!WritePoint(x, z)) {
            Written = restore;
            return false;
        }
        if (h == arc.EndHeading)
            break;
    }
    return true;
}
