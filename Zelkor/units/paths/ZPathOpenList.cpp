#include "Zelkor/units/paths/ZPathOpenList.h"

#include <algorithm>
#include <new>

bool ZPathOpenList::Create(int cells) {
    Heap.reset(new (std::nothrow) uint64_t[cells]);
    Position.reset(new (std::nothrow) int32_t[cells]);
    if (!Heap || !Position) {
        Heap.reset();
        Position.reset();
        return false;
    }
    // Touched once here, so that no search pays for the first use of a page.
    std::fill(Heap.get(), Heap.get() + cells, 0);
    std::fill(Position.get(), Position.get() + cells, 0);
    Count = 0;
    return true;
}
