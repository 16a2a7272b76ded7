#include "Zelkor/scene/quadtree/ZQuadTree.h"

#include "Zelkor/core/maths/ZFloatToInt.h"

#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/core/nodes/ZNode.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <typeinfo>

namespace {

// Node boxes are clamped to the map before their cells are found.
constexpr float MapLow = 0.0f;
constexpr float MapHigh = 512.0f;

} // namespace

ZQuadTree::ZQuadTree() {
    static_cast<void>(ZFixedPool::Shared());
    ForgetFiled();
}

void ZQuadTree::ForgetFiled() {
    const float far = std::numeric_limits<float>::max();
    FiledLow = ZVector3(far, far, far);
    FiledHigh = ZVector3(-far, -far, -far);
}

ZQuadTree::~ZQuadTree() {
    Destroy();
}

void ZQuadTree::Create(int32_t levels, float x0, float z0, float x1, float z1) {
    assert(levels >= 1 && levels < 16);
    Destroy();
    LevelCount = levels;
    N = 1 << levels;
    CellWidth = (x1 - x0) / float(N);
    CellDepth = (z1 - z0) / float(N);
    Root = QTNode{nullptr, x0, z0, x1, z1};
    Cells = std::make_unique<Cell[]>(size_t(N) * size_t(N));
    for (int32_t iz = 0; iz < N; ++iz)
        for (int32_t ix = 0; ix < N; ++ix) {
            Cell& cell = Cells[size_t(iz) * size_t(N) + size_t(ix)];
            cell.Square = QTNode{&Root, x0 + float(ix) * CellWidth, z0 + float(iz) * CellDepth,
                                 x0 + float(ix + 1) * CellWidth, z0 + float(iz + 1) * CellDepth};
            cell.Sentinel.Next = cell.Sentinel.Previous = &cell.Sentinel;
        }
}

void ZQuadTree::Destroy() {
    if (!Cells)
        return;
    RemoveAllObjects();
    Cells.reset();
    N = LevelCount = 0;
}

void ZQuadTree::EmptyCell(Cell& cell) {
    ZFixedPool& pool = ZFixedPool::Shared();
    for (ZFixedPoolEntry* entry = cell.Sentinel.Next; entry != &cell.Sentinel;) {
        ZFixedPoolEntry* next = entry->Next;
        pool.Give(entry);
        entry = next;
    }
    cell.Sentinel.Next = cell.Sentinel.Previous = &cell.Sentinel;
    cell.Count = 0;
}

void ZQuadTree::RemoveAllObjects() {
    for (int32_t i = 0; Cells && i < N * N; ++i)
        EmptyCell(Cells[size_t(i)]);
    ForgetFiled();
}

int32_t ZQuadTree::Clamp(float quotient) const {
    return ClampToInt(quotient, 0, N - 1);
}

bool ZQuadTree::NodeRange(ZNode* node, CellRange& range) const {
    // A node is filed by its axis-aligned box. No class derives from the box, so its exact type tells it without a
    // dynamic_cast, which would cost a moving unit as much as the rest of its re-filing.
    const ZBoundVolume* volume = node ? node->GetBoundingVolume() : nullptr;
    const auto* box =
        volume && typeid(*volume) == typeid(ZBoundAABB) ? static_cast<const ZBoundAABB*>(volume) : nullptr;
    if (!box || !Cells)
        return false;
    const ZVector3& low = box->CornerMin(true);
    const ZVector3& high = box->CornerMax(true);
    const float minX = std::max(low.x, MapLow), minZ = std::max(low.z, MapLow);
    const float maxX = std::min(high.x, MapHigh), maxZ = std::min(high.z, MapHigh);
    range = {Clamp((minX - Root.x0) / CellWidth), Clamp((minZ - Root.z0) / CellDepth),
             Clamp((maxX - Root.x0) / CellWidth), Clamp((maxZ - Root.z0) / CellDepth)};
    return range.ix0 <= range.ix1 && range.iz0 <= range.iz1;
}

ZQuadTree::CellRange ZQuadTree::QueryRange(const ZRect& rect) const {
    return {Clamp((float(rect.left) - Root.x0) / CellWidth), Clamp((float(rect.top) - Root.z0) / CellDepth),
            Clamp((float(rect.right) - Root.x0) / CellWidth), Clamp((float(rect.bottom) - Root.z0) / CellDepth)};
}

void ZQuadTree::InsertObject(ZNode* node) {
    CellRange range;
    if (!NodeRange(node, range))
        return;
    const auto& box = static_cast<const ZBoundAABB&>(*node->GetBoundingVolume());
    const ZVector3& low = box.CornerMin(true);
    const ZVector3& high = box.CornerMax(true);
    FiledLow = ZVector3(std::min(FiledLow.x, low.x), std::min(FiledLow.y, low.y), std::min(FiledLow.z, low.z));
    FiledHigh = ZVector3(std::max(FiledHigh.x, high.x), std::max(FiledHigh.y, high.y), std::max(FiledHigh.z, high.z));
    const ZVector3 position = node->GetPosition();
    ZFixedPool& pool = ZFixedPool::Shared();
    for (int32_t iz = range.iz0; iz <= range.iz1; ++iz)
        for (int32_t ix = range.ix0; ix <= range.ix1; ++ix) {
            Cell& cell = Cells[size_t(iz) * size_t(N) + size_t(ix)];
            ZFixedPoolEntry* entry = pool.Take();
            entry->Value = node;
            entry->X = position.x;
            entry->Z = position.z;
            entry->Previous = cell.Sentinel.Previous;
            entry->Next = &cell.Sentinel;
            cell.Sentinel.Previous->Next = entry;
            cell.Sentinel.Previous = entry;
            ++cell.Count;
        }
}

void ZQuadTree::RemoveObject(ZNode* node) {
    CellRange range;
    if (!NodeRange(node, range))
        return;
    ZFixedPool& pool = ZFixedPool::Shared();
    for (int32_t iz = range.iz0; iz <= range.iz1; ++iz)
        for (int32_t ix = range.ix0; ix <= range.ix1; ++ix) {
            Cell& cell = Cells[size_t(iz) * size_t(N) + size_t(ix)];
            for (ZFixedPoolEntry* entry = cell.Sentinel.Next; entry != &cell.Sentinel; entry = entry->Next) {
                if (entry->Value != node)
                    continue;
                entry->Previous->Next = entry->Next;
                entry->Next->Previous = entry->Previous;
                pool.Give(entry);
                --cell.Count;
                break;
            }
        }
}

template <class Test>
int32_t ZQuadTree::Collect(const ZRect& rect, ZNode** out, ZVector2* points, int32_t max, Test test) const {
    if (!Cells || !out || max <= 0)
        return 0;
    const CellRange range = QueryRange(rect);
    if (range.iz0 > range.iz1)
        return 0;
    int32_t written = 0;
    for (int32_t iz = range.iz0; iz <= range.iz1; ++iz)
        for (int32_t ix = range.ix0; ix <= range.ix1; ++ix) {
            const Cell& cell = Cells[size_t(iz) * size_t(N) + size_t(ix)];
            for (const ZFixedPoolEntry* entry = cell.Sentinel.Next; entry != &cell.Sentinel; entry = entry->Next) {
                if (!test(*entry))
                    continue;
                if (points)
                    points[written] = ZVector2(entry->X, entry->Z);
                out[written++] = entry->Value;
                if (written == max)
                    return written;
            }
        }
    return written;
}

int32_t ZQuadTree::GetObjectsInTiles(const ZRect& rect, ZNode** out, int32_t max) const {
    return Collect(rect, out, nullptr, max, [](const ZFixedPoolEntry&) { return true; });
}

int32_t ZQuadTree::GetObjectsInRect(const ZRect& rect, ZNode** out, int32_t max) const {
    return GetObjectsInRect(rect, out, nullptr, max);
}

int32_t ZQuadTree::GetObjectsInRect(const ZRect& rect, ZNode** out, ZVector2* points, int32_t max) const {
    return Collect(rect, out, points, max,
                   [&rect](const ZFixedPoolEntry& entry) { return rect.IsInside(int32_t(entry.X), int32_t(entry.Z)); });
}

int32_t ZQuadTree::GetObjectsInRectByAABB(const ZRect& rect, ZNode** out, int32_t max) const {
    return Collect(rect, out, nullptr, max, [&rect](const ZFixedPoolEntry& entry) {
        const auto* box = dynamic_cast<const ZBoundAABB*>(entry.Value->GetBoundingVolume());
        if (!box)
            return false;
        const ZVector3& low = box->CornerMin(true);
        const ZVector3& high = box->CornerMax(true);
        return ZRect(int32_t(low.x), int32_t(low.z), int32_t(high.x), int32_t(high.z)).Intersect(rect);
    });
}

int32_t ZQuadTree::CellCount(int32_t ix, int32_t iz) const {
    if (!Cells || ix < 0 || iz < 0 || ix >= N || iz >= N)
        return 0;
    return Cells[size_t(iz) * size_t(N) + size_t(ix)].Count;
}
