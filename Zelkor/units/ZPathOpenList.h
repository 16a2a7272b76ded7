// The path finder's open list: a binary heap of the grid's cells keyed by a 64-bit sort key, with the
// heap position of every cell so that a cell's key can be lowered in place. Keys are unique per cell,
// so the order in which cells leave the list does not depend on how the heap is laid out.
#pragma once

#include <cstdint>
#include <memory>

class ZPathOpenList {
public:
    // Allocates room for every cell of a grid of `cells` cells; false when memory runs out.
    bool Create(int cells);
    bool IsCreated() const { return Heap != nullptr; }

    void Clear() { Count = 0; }
    bool IsEmpty() const { return Count == 0; }
    int GetCount() const { return Count; }

    void Insert(uint32_t cell, uint64_t key);
    // Gives an open cell a smaller key.
    void Decrease(uint32_t cell, uint64_t key);
    // Removes and returns the cell of the smallest key.
    uint32_t PopMin();

private:
    struct Entry {
        uint64_t Key;
        uint32_t Cell;
    };

    void SiftUp(int i, Entry e);
    void SiftDown(int i, Entry e);

    std::unique_ptr<Entry[]> Heap;
    std::unique_ptr<int32_t[]> Position;
    int Count = 0;
};
