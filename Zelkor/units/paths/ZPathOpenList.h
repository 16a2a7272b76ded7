// The path finder's open list: a four-way heap of sort keys whose low 18 bits name the cell, with the heap
// position of every cell so that a cell's key can be lowered in place. Keys are unique per cell, so the
// order in which cells leave the list does not depend on how the heap is laid out.
#pragma once

#include <cstdint>
#include <memory>

class ZPathOpenList {
public:
    static constexpr uint64_t CELL_BITS = 18;
    static constexpr uint64_t CELL_MASK = (1u << CELL_BITS) - 1;

    // Allocates and touches room for every cell of a grid of `cells` cells (at most 2^18); false when memory
    // runs out.
    bool Create(int cells);
    bool IsCreated() const { return Heap != nullptr; }

    void Clear() { Count = 0; }
    bool IsEmpty() const { return Count == 0; }
    int GetCount() const { return Count; }

    void Insert(uint64_t key) { SiftUp<true>(Count++, key); }
    // Gives an open cell a smaller key.
    void Decrease(uint64_t key) { SiftUp<true>(Position[key & CELL_MASK], key); }
    // Removes and returns the cell of the smallest key.
    uint32_t PopMin() { return static_cast<uint32_t>(PopMinKey<true>() & CELL_MASK); }

    // The same list without the cells' heap positions, for a search that gives a cell a smaller key by pushing it
    // again and passes over the cells it has closed when their older keys come out. A pass uses one kind or the other.
    void Push(uint64_t key) { SiftUp<false>(Count++, key); }
    uint32_t Pop() { return static_cast<uint32_t>(PopMinKey<false>() & CELL_MASK); }

private:
    template <bool Track> uint64_t PopMinKey() {
        const uint64_t key = Heap[0];
        --Count;
        if (Count > 0)
            SiftDown<Track>(0, Heap[Count]);
        return key;
    }

    template <bool Track> void SiftUp(int i, uint64_t key) {
        while (i > 0) {
            const int parent = (i - 1) >> 2;
            const uint64_t above = Heap[parent];
            if (above <= key)
                break;
            Heap[i] = above;
            if constexpr (Track)
                Position[above & CELL_MASK] = i;
            i = parent;
        }
        Heap[i] = key;
        if constexpr (Track)
            Position[key & CELL_MASK] = i;
    }

    template <bool Track> void SiftDown(int i, uint64_t key) {
        for (;;) {
            const int first = 4 * i + 1;
            if (first >= Count)
                break;
            const int last = first + 4 < Count ? first + 4 : Count;
            int child = first;
            uint64_t below = Heap[first];
            for (int c = first + 1; c < last; ++c)
                if (Heap[c] < below) {
                    below = Heap[c];
                    child = c;
                }
            if (key <= below)
                break;
            Heap[i] = below;
            if constexpr (Track)
                Position[below & CELL_MASK] = i;
            i = child;
        }
        Heap[i] = key;
        if constexpr (Track)
            Position[key & CELL_MASK] = i;
    }

    std::unique_ptr<uint64_t[]> Heap;
    std::unique_ptr<int32_t[]> Position;
    int Count = 0;
};
