// Small obstacle maps for the path tests: row strings are x, characters are z, '#' is blocked.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/paths/ZPoint.h"

struct GridMap {
    int Width = 0;
    int Height = 0;
    ZBitArray Bits;
    std::vector<uint8_t> Cost;

    explicit GridMap(const std::vector<std::string>& rows);
    GridMap(int width, int height);

    bool Blocked(int x, int z) const { return Bits.IsEnabled(x * Height + z) != 0; }
    void Block(int x, int z) { Bits.Enable(x * Height + z); }
    // A map of the given size with each cell blocked with the given chance.
    static GridMap Random(int width, int height, double density, std::mt19937& rng);
    ZPoint RandomFreeCell(std::mt19937& rng) const;
};

std::vector<ZPoint> PathPoints(const ZPath& path);

inline void PrintTo(const ZPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.z << ")";
}
