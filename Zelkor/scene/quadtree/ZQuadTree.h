// The spatial index of scene nodes on the ground plane: a square of the world (x and z; height ignored) cut into
// 2^L by 2^L cells, each cell holding the nodes whose bounding box covers it. Queries take a rectangle and write
// the nodes of its cells into the caller's array. The tree files plain pointers: it owns no node and takes no
// reference; a caller that changes a filed node's box removes it first and inserts it again after.
#pragma once

#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/quadtree/ZFixedPool.h"

#include <cstdint>
#include <memory>

class ZNode;

class ZQuadTree {
public:
    // A square of the tree: the root covers the whole square, cells one n-th of it per side.
    struct QTNode {
        QTNode* Parent = nullptr;
        float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
    };

    // Makes the shared entry pool first, so that a tree that lives until the process ends is torn down before the
    // pool it gives its entries back to.
    ZQuadTree();
    ~ZQuadTree();
    ZQuadTree(const ZQuadTree&) = delete;
    ZQuadTree& operator=(const ZQuadTree&) = delete;

    // Builds the grid of 2^levels cells per side over (x0, z0)-(x1, z1), every cell empty; levels >= 1.
    void Create(int32_t levels, float x0, float z0, float x1, float z1);
    // Hands every entry back to the pool and frees the grid; again does nothing.
    void Destroy();
    bool IsCreated() const { return Cells != nullptr; }

    // Files the node, at the end of each cell's list, in every cell its bounding box covers (the box clamped to
    // the 512 by 512 map). A node already filed is filed again.
    void InsertObject(ZNode* node);
    // In each cell the node's current box covers, unlinks the first entry of the node.
    void RemoveObject(ZNode* node);
    // Empties every cell; the grid stays.
    void RemoveAllObjects();

    // The nodes filed in the cells the rectangle covers, at most max, in row, column and list order; a node
    // filed in several of those cells is written once for each. The count written.
    int32_t GetObjectsInTiles(const ZRect& rect, ZNode** out, int32_t max) const;
    // As above, only the nodes whose position (truncated) lies in the rectangle, edges included: the position the node
    // had when it was filed, which is its position while callers re-file the nodes they move.
    int32_t GetObjectsInRect(const ZRect& rect, ZNode** out, int32_t max) const;
    // As above, with each node's ground point as filed (x, z) in `points` beside it.
    int32_t GetObjectsInRect(const ZRect& rect, ZNode** out, ZVector2* points, int32_t max) const;
    // As above, only the nodes whose box (truncated) overlaps the rectangle.
    int32_t GetObjectsInRectByAABB(const ZRect& rect, ZNode** out, int32_t max) const;

    // The box around the boxes of every node filed since the tree was made or emptied, beyond the map's edges too
    // (a node taken out leaves it as it is); its minimum lies above its maximum while nothing was filed.
    const ZVector3& FiledMin() const { return FiledLow; }
    const ZVector3& FiledMax() const { return FiledHigh; }

    int32_t CellsPerSide() const { return N; }
    int32_t Levels() const { return LevelCount; }
    // How many entries the cell (column ix, row iz) holds.
    int32_t CellCount(int32_t ix, int32_t iz) const;

private:
    // A cell: its square and the list of its nodes, with an inline sentinel.
    struct Cell {
        QTNode Square;
        ZFixedPoolEntry Sentinel;
        int32_t Count = 0;
    };
    struct CellRange {
        int32_t ix0, iz0, ix1, iz1;
    };

    bool NodeRange(ZNode* node, CellRange& range) const;
    void ForgetFiled();
    CellRange QueryRange(const ZRect& rect) const;
    int32_t Clamp(float quotient) const;
    template <class Test>
    int32_t Collect(const ZRect& rect, ZNode** out, ZVector2* points, int32_t max, Test test) const;
    void EmptyCell(Cell& cell);

    QTNode Root;
    std::unique_ptr<Cell[]> Cells;
    int32_t N = 0;
    int32_t LevelCount = 0;
    float CellWidth = 0.0f;
    float CellDepth = 0.0f;
    ZVector3 FiledLow;
    ZVector3 FiledHigh;
};
