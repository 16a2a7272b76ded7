// The engine-wide store of quadtree cell-list entries. Entries never move: they are allocated in blocks and
// threaded into one free list, taken from its head and handed back to its head (last freed, first reused).
// A full pool grows by another block, so a node is always filed and no entry is ever written past a block.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class ZNode;

// One entry of a cell's doubly linked list: the node, its ground point when it was filed (a query tests it without
// touching the node) and its neighbours.
struct ZFixedPoolEntry {
    ZNode* Value = nullptr;
    ZFixedPoolEntry* Next = nullptr;
    ZFixedPoolEntry* Previous = nullptr;
    float X = 0.0f;
    float Z = 0.0f;
};

class ZFixedPool {
public:
    // The entries the engine starts with, enough for both scene trees on a full map.
    static constexpr size_t InitialEntries = 40960;

    // The pool shared by every quadtree cell.
    static ZFixedPool& Shared();

    // Frees the old blocks and allocates one of count entries, all free.
    void Init(size_t count);
    // An entry from the free list's head; a new block when the list is empty. Never null.
    ZFixedPoolEntry* Take();
    // Hands the entry back to the head of the free list.
    void Give(ZFixedPoolEntry* entry);

    size_t Capacity() const { return Total; }
    size_t InUse() const { return Used; }

private:
    void AddBlock(size_t count);

    std::vector<std::unique_ptr<ZFixedPoolEntry[]>> Blocks;
    ZFixedPoolEntry* FreeList = nullptr;
    size_t Total = 0;
    size_t Used = 0;
};
