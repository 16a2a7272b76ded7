#include "tests/Zelkor/units/paths/grid_map.h"

GridMap::GridMap(const std::vector<std::string>& rows)
    : Width(static_cast<int>(rows.size())), Height(static_cast<int>(rows[0].size())), Bits(Width * Height),
      Cost(Width * Height, 0) {
    for (int x = 0; x < Width; ++x)
        for (int z = 0; z < Height; ++z)
            if (rows[x][z] == '#')
                Block(x, z);
}

GridMap::GridMap(int width, int height) : Width(width), Height(height), Bits(width * height), Cost(width * height) {}

GridMap GridMap::Random(int width, int height, double density, std::mt19937& rng) {
    GridMap map(width, height);
    std::bernoulli_distribution blocked(density);
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < height; ++z)
            if (blocked(rng))
                map.Block(x, z);
    return map;
}

ZPoint GridMap::RandomFreeCell(std::mt19937& rng) const {
    std::uniform_int_distribution<int> xs(0, Width - 1), zs(0, Height - 1);
    for (;;) {
        const ZPoint p{xs(rng), zs(rng)};
        if (!Blocked(p.x, p.z))
            return p;
    }
}

std::vector<ZPoint> PathPoints(const ZPath& path) {
    std::vector<ZPoint> points;
    for (int i = 0; i < path.GetCount(); ++i)
        points.push_back(ZPoint{path.GetPoint(i).x, path.GetPoint(i).z});
    return points;
}
