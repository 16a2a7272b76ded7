/*
 * Keeps a growable array of terrain points, each holding its distance from the point before, with
 * their sum as the path's length. AddPoint and Merge extend the array through Reallocate, and
 * Clear empties it while keeping the allocation.
 */
#include "Zelkor/units/paths/ZPath.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

float SegmentLength(const ZTerrainPoint& a, const ZTerrainPoint& b) {
    // 64-bit differences keep the squares from overflowing when the coordinates lie far apart.
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dz = static_cast<int64_t>(b.z) - a.z;
    return std::sqrt(static_cast<float>(dx * dx + dz * dz));
}

} // namespace

ZPath::ZPath() = default;

ZPath::ZPath(int n) {
    if (n > 0)
        Reallocate(n, 0);
}

// The members start at their defaults, so the delete[] in the assignment acts on a null array.
ZPath::ZPath(const ZPath& other) {
    *this = other;
}

ZPath& ZPath::operator=(const ZPath& other) {
    if (this == &other)
        return *this;
    delete[] Points;
    Points = nullptr;
    Capacity = 0;
    Count = 0;
    // The copy takes the other path's full capacity, not just its count. If that allocation fails,
    // the copy ends up empty but still takes the other fields.
    if (other.Capacity > 0 && Reallocate(other.Capacity, 0)) {
        std::copy(other.Points, other.Points + other.Count, Points);
        Count = other.Count;
    }
    Reserved[0] = other.Reserved[0];
    Reserved[1] = other.Reserved[1];
    Entity = other.Entity;
    InUse = other.InUse;
    Owner = other.Owner;
    Corridor = other.Corridor;
    ManagerWord = other.ManagerWord;
    Length = other.Length;
    return *this;
}

ZPath::~ZPath() {
    delete[] Points;
}

bool ZPath::Reallocate(int capacity, int keep) {
    auto* grown = new (std::nothrow) ZTerrainPoint[capacity]();
    // On failure the old array and its points stay untouched.
    if (!grown)
        return false;
    std::copy(Points, Points + keep, grown);
    delete[] Points;
    Points = grown;
    Capacity = capacity;
    return true;
}

void ZPath::AddPoint(uint32_t x, uint32_t z) {
    // A full path of capacity 100 grows to 200. The first point keeps the zero segment length it
    // gets below.
    if (Count >= Capacity && !Reallocate(Capacity + GROW_STEP, Count))
        return;
    ZTerrainPoint& p = Points[Count];
    p = ZTerrainPoint{};
    p.x = static_cast<int32_t>(x);
    p.z = static_cast<int32_t>(z);
    if (Count > 0) {
        p.SegmentLength = SegmentLength(Points[Count - 1], p);
        Length += p.SegmentLength;
    }
    ++Count;
}

bool ZPath::Merge(ZPath& other, uint32_t from) {
    if (other.Count == 0 || from >= static_cast<uint32_t>(other.Count))
        return true;
    int first = static_cast<int>(from);
    if (Count > 0 && other.Points[first] == Points[Count - 1])
        ++first;
    const int added = other.Count - first;
    const int needed = Count + added;
    // The array grows to the needed size plus the old capacity: 90 of 100 points plus 30 added
    // asks for 220.
    if (needed > Capacity && !Reallocate(needed + Capacity, Count))
        return false;
    std::copy(other.Points + first, other.Points + other.Count, Points + Count);
    Count = needed;
    // Every segment length is rebuilt, because the copied points carry lengths measured inside the
    // other path.
    RecomputeLengths();
    // An owner that is already set is kept.
    if (!Owner)
        Owner = other.Owner;
    return true;
}

void ZPath::RecomputeLengths() {
    Length = 0.0f;
    if (Count > 0)
        Points[0].SegmentLength = 0.0f;
    for (int i = 1; i < Count; ++i) {
        Points[i].SegmentLength = SegmentLength(Points[i - 1], Points[i]);
        Length += Points[i].SegmentLength;
    }
}

void ZPath::Clear() {
    // Count goes back to 0, while Points, Capacity and Owner stay.
    Count = 0;
    Reserved[0] = Reserved[1] = 0;
    Entity = nullptr;
    InUse = 0;
    Corridor.clear();
    ManagerWord = 0;
    Length = 0.0f;
}
