#include "units/ZPathOpenList.h"

#include <new>

bool ZPathOpenList::Create(int cells) {
    Heap.reset(new (std::nothrow) Entry[cells]);
    Position.reset(new (std::nothrow) int32_t[cells]);
    if (!Heap || !Position) {
        Heap.reset();
        Position.reset();
        return false;
    }
    Count = 0;
    return true;
}

void ZPathOpenList::Insert(uint32_t cell, uint64_t key) {
    SiftUp(Count++, Entry{key, cell});
}

void ZPathOpenList::Decrease(uint32_t cell, uint64_t key) {
    SiftUp(Position[cell], Entry{key, cell});
}

uint32_t ZPathOpenList::PopMin() {
    const uint32_t cell = Heap[0].Cell;
    --Count;
    if (Count > 0)
        SiftDown(0, Heap[Count]);
    return cell;
}

void ZPathOpenList::SiftUp(int i, Entry e) {
    while (i > 0) {
        const int parent = (i - 1) >> 1;
        if (Heap[parent].Key <= e.Key)
            break;
        Heap[i] = Heap[parent];
        Position[Heap[i].Cell] = i;
        i = parent;
    }
    Heap[i] = e;
    Position[e.Cell] = i;
}

void ZPathOpenList::SiftDown(int i, Entry e) {
    for (;;) {
        int child = 2 * i + 1;
        if (child >= Count)
            break;
        if (child + 1 < Count && Heap[child + 1].Key < Heap[child].Key)
            ++child;
        if (e.Key <= Heap[child].Key)
            break;
        Heap[i] = Heap[child];
        Position[Heap[i].Cell] = i;
        i = child;
    }
    Heap[i] = e;
    Position[e.Cell] = i;
}
