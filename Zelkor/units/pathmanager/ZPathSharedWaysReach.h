// A bounded search outward from one cell that ends at the cells of the kept ways instead of passing them. When it
// runs out of cells within its budget, every way from that cell to a cell it did not reach leaves through one of the
// way cells it met (its exits), and it knows the shortest way to each: a unit whose start and goal both sit in such
// pockets off a kept way's trunk takes the trunk between its two exits, and the distances bound how much shorter any
// other way could be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "Zelkor/units/paths/ZPoint.h"

class ZPathSharedWaysReach {
public:
    // Exits at most: a pocket with more is no pocket off one trunk.
    static constexpr size_t MAX_EXITS = 16;

    struct Exit {
        ZPoint Cell;
        // The length of the shortest way from the search's cell to the exit, in cells (a diagonal step counts the
        // square root of 2).
        float Distance = 0.0f;
    };

    // Whether a unit may step between the two neighbouring cells (a diagonal step also needs both cells beside it).
    using Step = std::function<bool(ZPoint from, ZPoint to)>;
    // Whether the cell is a way cell the search ends at.
    using Ends = std::function<bool(ZPoint cell)>;

    // Searches the cells of the width x height map outward from `from`. False when more than `budget` cells lie
    // within reach without passing an exit, when `avoid` lies within that reach, or when it meets more than MAX_EXITS
    // exits. A `from` that is itself a way cell is its own only exit.
    [[nodiscard]] bool Explore(int width, int height, ZPoint from, ZPoint avoid, int budget, const Step& step,
                               const Ends& ends);
    const std::vector<Exit>& GetExits() const { return Exits; }
    // The cells of the shortest way from the exit back to the search's cell, the exit first.
    void WayBack(ZPoint exit, std::vector<ZPoint>& cells) const;

private:
    size_t Index(ZPoint cell) const {
        return static_cast<size_t>(cell.x) * static_cast<size_t>(Height) + static_cast<size_t>(cell.z);
    }

    struct Open {
        uint32_t Cost;
        uint32_t Cell;
        bool operator>(const Open& other) const { return Cost > other.Cost; }
    };

    int Width = 0;
    int Height = 0;
    ZPoint From{0, 0};
    // A cell's cost and parent direction are valid while its stamp is the current search's.
    uint32_t Stamp = 0;
    std::vector<uint32_t> Stamps;
    std::vector<uint32_t> Costs;
    std::vector<uint8_t> Parents;
    std::vector<Open> Heap;
    std::vector<Exit> Exits;
};
