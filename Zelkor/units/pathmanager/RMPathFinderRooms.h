// The blocked cells that the search jobs see, shared by the jobs of one pass of the path manager: per grid, width
// class, room and strength one layer of bits over the level's square (index x * stride + z), measured a region-graph
// block at a time when a job first needs the block (a cell is blocked when a static obstacle of the width class covers
// it or a blocker lies within the room), and forgotten at the next pass, so that units that moved since are seen again.
// The layers are measured for no mover in particular: a job lays its own mover's cells over them while it uses them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Zelkor/core/maths/ZBitArray.h"

class ZPathGridView;

class RMPathFinderRooms {
public:
    class Layer {
    public:
        // `stride`: the side of the level's square, a whole number of region-graph blocks.
        Layer(ZPathGridView& view, const ZBitArray& statics, int room, int strength, int width, int height, int stride);

        bool Matches(const ZPathGridView& view, const ZBitArray& statics, int room, int strength) const {
            return &view == View && &statics == Statics && room == Room && strength == Strength;
        }
        // Every cell of the blocks not measured yet reads blocked: a search over the bits enters only measured ones.
        const ZBitArray& GetBits() const { return Bits; }
        ZBitArray& GetBits() { return Bits; }
        int GetRoom() const { return Room; }
        void Ensure(int block) {
            if (!Measured[static_cast<size_t>(block)])
                MeasureBlock(block);
        }
        // Whether the cell is blocked; measures its block first. Outside the map: blocked.
        bool Blocked(int x, int z);
        // Measures the cells of the rectangle (x0, z0, inclusive, to x1, z1, exclusive) into `out` (index
        // (x - x0) * (z1 - z0) + z - z0) with the blockers of the mover of that id; its own cells never block.
        void MeasureRect(uint32_t moverId, int x0, int z0, int x1, int z1, std::vector<uint8_t>& out);
        // Marks every measured block blocked again.
        void Forget();

    private:
        void MeasureBlock(int block);
        int BlockX(int block) const;
        int BlockZ(int block) const;

        ZPathGridView* View;
        const ZBitArray* Statics;
        int Room;
        int Strength;
        int Width;
        int Height;
        int Stride;
        int BlocksPerSide;
        ZBitArray Bits;
        std::vector<uint8_t> Measured; // per block
        std::vector<int> MeasuredBlocks;
        std::vector<uint8_t> Scratch;
        std::vector<uint8_t> Cells;
    };

    // The layer of that grid, static obstacles, room and strength; made on first use. Null when memory runs out.
    Layer* Get(ZPathGridView& view, const ZBitArray& statics, int room, int strength, int width, int height,
               int stride);
    // The next pass: every layer measures anew.
    void Forget();
    // A new level: every layer goes.
    void Clear() { Layers.clear(); }

private:
    std::vector<std::unique_ptr<Layer>> Layers;
};
