// Which tiles of the terrain the camera sees: a quadtree of boxes over the terrain's square whose leaves are the
// terrain's tiles and whose boxes carry the height range of the ground beneath them. A walk from the root against
// the camera's six frustum planes marks every tile under a box that is wholly or partly in view, in a table (one
// entry a tile) and in a list of records that name the marking box.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/world/ZTerrainTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZCamera;

class ZTerrainQuadtree {
public:
    enum Visibility : uint32_t { NotVisible = 0, Inside = 1, Partly = 2 };

    // A visible tile: the rectangle of the box that marked it (truncated toward zero) and how it is seen.
    struct TILE_DATA {
        int32_t x0, z0, x1, z1;
        uint32_t Visibility;
    };
    static_assert(sizeof(TILE_DATA) == 20);

    struct Node {
        ZVector3 Min, Max;
        // (low x, low z), (low x, high z), (high x, low z), (high x, high z); null in a leaf.
        Node* Children[4] = {};
        Node* Parent = nullptr;
        // (x0,y0,z0), (x1,y0,z0), (x0,y1,z0), (x1,y1,z0), then the same at z1.
        ZVector3 Corners[8];
        void UpdateCorners();
    };

    // Builds 2^levels x 2^levels tiles over the box; fewer than one level gives an empty tree that sees nothing.
    ZTerrainQuadtree(const ZVector3& min, const ZVector3& max, int32_t levels);
    ~ZTerrainQuadtree();
    ZTerrainQuadtree(const ZTerrainQuadtree&) = delete;
    ZTerrainQuadtree& operator=(const ZTerrainQuadtree&) = delete;

    // Frees every node, the table and the visible-tile list.
    void Destroy();
    // Takes one record a tile, row by row, `perSide` tiles a side (highest, then lowest ground): the leaves get
    // the exact range, inner boxes the range of their children truncated to whole numbers. False, with nothing
    // changed, when perSide is not the tree's tile count a side.
    [[nodiscard]] bool SetTileHeights(const TILE_INFO* records, int32_t perSide);
    // What stands on the tiles beyond their ground: each box is tested from Min.y up to Max.y at least, and the
    // boxes on the square's border reach out to Min and Max across it.
    struct Overhang {
        ZVector3 Min, Max;
    };

    // Clears the table and the list and marks the tiles the camera's frustum planes let through, their boxes grown
    // by the overhang when one is given.
    void CollectVisible(const ZCamera& camera, const Overhang* overhang = nullptr);
    // 0 when the box lies wholly behind one plane, 1 when no corner is behind any plane, else 2.
    static uint32_t TestFrustum(Node& node, const ZCamera& camera);

    int32_t TilesPerSide() const { return N; }
    // The table entry of tile (ix, iz); 0 outside the tree.
    uint32_t GetVisibility(int32_t ix, int32_t iz) const;
    const std::vector<TILE_DATA>& GetVisibleTiles() const { return VisibleTiles; }
    const Node* GetRoot() const { return Root; }
    const Node& GetLeaf(int32_t ix, int32_t iz) const { return Leaves[size_t(iz) * size_t(N) + size_t(ix)]; }

private:
    Node* NewNode();
    void Split(Node& node, int32_t level);
    void Walk(Node& node, int32_t level, const ZCamera& camera);
    uint32_t TestGrown(Node& node, const ZCamera& camera) const;
    void Mark(const Node& node, uint32_t visibility);

    std::vector<uint32_t> Table;
    std::vector<Node> Leaves;
    std::vector<std::unique_ptr<Node>> Inner;
    Node* Root = nullptr;
    int32_t Levels = 0;
    int32_t N = 0;
    float CellWidth = 0.0f;
    float CellDepth = 0.0f;
    std::vector<TILE_DATA> VisibleTiles;
    // The overhang of the walk under way.
    const Overhang* Grown = nullptr;
};
