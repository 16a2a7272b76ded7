#include "Zelkor/scene/world/ZTerrainQuadtree.h"

#include "Zelkor/scene/world/ZCamera.h"

#include <algorithm>
#include <cmath>

void ZTerrainQuadtree::Node::UpdateCorners() {
    for (int32_t c = 0; c < 8; ++c)
        Corners[c] = ZVector3((c & 1) ? Max.x : Min.x, (c & 2) ? Max.y : Min.y, (c & 4) ? Max.z : Min.z);
}

ZTerrainQuadtree::ZTerrainQuadtree(const ZVector3& min, const ZVector3& max, int32_t levels) {
    if (levels < 1)
        return;
    Levels = levels;
    N = 1 << levels;
    CellWidth = (max.x - min.x) / float(N);
    CellDepth = (max.z - min.z) / float(N);
    Leaves.resize(size_t(N) * size_t(N));
    Table.assign(Leaves.size(), NotVisible);
    Root = NewNode();
    Root->Min = min;
    Root->Max = max;
    Root->UpdateCorners();
    Split(*Root, levels);
}

ZTerrainQuadtree::~ZTerrainQuadtree() = default;

void ZTerrainQuadtree::Destroy() {
    Inner.clear();
    Root = nullptr;
    Leaves.clear();
    Table.clear();
    VisibleTiles.clear();
    VisibleTiles.shrink_to_fit();
    Levels = N = 0;
}

ZTerrainQuadtree::Node* ZTerrainQuadtree::NewNode() {
    Inner.push_back(std::make_unique<Node>());
    return Inner.back().get();
}

void ZTerrainQuadtree::Split(Node& node, int32_t level) {
    const float mx = (node.Min.x + node.Max.x) * 0.5f, mz = (node.Min.z + node.Max.z) * 0.5f;
    if (level == 1) {
        const int32_t ix = int32_t((node.Min.x - Root->Min.x) / CellWidth);
        const int32_t iz = int32_t((node.Min.z - Root->Min.z) / CellDepth);
        const auto leaf = [this](int32_t x, int32_t z) { return &Leaves[size_t(z) * size_t(N) + size_t(x)]; };
        node.Children[0] = leaf(ix, iz);
        node.Children[1] = leaf(ix, iz + 1);
        node.Children[2] = leaf(ix + 1, iz);
        node.Children[3] = leaf(ix + 1, iz + 1);
    } else {
        for (Node*& child : node.Children)
            child = NewNode();
    }
    const float y0 = node.Min.y, y1 = node.Max.y;
    const ZVector3 boxes[4][2] = {
        {{node.Min.x, y0, node.Min.z}, {mx, y1, mz}},
        {{node.Min.x, y0, mz}, {mx, y1, node.Max.z}},
        {{mx, y0, node.Min.z}, {node.Max.x, y1, mz}},
        {{mx, y0, mz}, {node.Max.x, y1, node.Max.z}},
    };
    for (int32_t i = 0; i < 4; ++i) {
        Node& child = *node.Children[i];
        child.Min = boxes[i][0];
        child.Max = boxes[i][1];
        child.Parent = &node;
        child.UpdateCorners();
        if (level > 1)
            Split(child, level - 1);
    }
}

bool ZTerrainQuadtree::SetTileHeights(const TILE_INFO* records, int32_t perSide) {
    if (!records || !Root || perSide != N)
        return false;
    for (size_t i = 0; i < Leaves.size(); ++i) {
        Leaves[i].Max.y = records[i].Highest;
        Leaves[i].Min.y = records[i].Lowest;
        Leaves[i].UpdateCorners();
    }
    for (const Node& leaf : Leaves)
        for (Node* node = leaf.Parent; node; node = node->Parent) {
            float low = node->Children[0]->Min.y, high = node->Children[0]->Max.y;
            for (const Node* child : node->Children) {
                low = std::min(low, child->Min.y);
                high = std::max(high, child->Max.y);
            }
            node->Min.y = std::trunc(low);
            node->Max.y = std::trunc(high);
            node->UpdateCorners();
        }
    return true;
}

uint32_t ZTerrainQuadtree::TestFrustum(Node& node, const ZCamera& camera) {
    node.UpdateCorners();
    bool anyBehind = false;
    for (int32_t p = 0; p < 6; ++p) {
        const ZPlane& plane = camera.GetFrustumPlane(ZCamera::CFP(p));
        int32_t behind = 0;
        for (const ZVector3& corner : node.Corners)
            if (plane.a * corner.x + plane.b * corner.y + plane.c * corner.z + plane.d < 0.0f)
                ++behind;
        if (behind == 8)
            return NotVisible;
        anyBehind = anyBehind || behind > 0;
    }
    return anyBehind ? Partly : Inside;
}

void ZTerrainQuadtree::CollectVisible(const ZCamera& camera, const Overhang* overhang) {
    VisibleTiles.clear();
    VisibleTiles.shrink_to_fit();
    std::fill(Table.begin(), Table.end(), NotVisible);
    Grown = overhang;
    if (Root)
        Walk(*Root, Levels, camera);
    Grown = nullptr;
}

uint32_t ZTerrainQuadtree::TestGrown(Node& node, const ZCamera& camera) const {
    if (!Grown)
        return TestFrustum(node, camera);
    Node grown;
    grown.Min = node.Min;
    grown.Max = node.Max;
    grown.Min.y = std::min(node.Min.y, Grown->Min.y);
    grown.Max.y = std::max(node.Max.y, Grown->Max.y);
    if (node.Min.x <= Root->Min.x)
        grown.Min.x = std::min(node.Min.x, Grown->Min.x);
    if (node.Min.z <= Root->Min.z)
        grown.Min.z = std::min(node.Min.z, Grown->Min.z);
    if (node.Max.x >= Root->Max.x)
        grown.Max.x = std::max(node.Max.x, Grown->Max.x);
    if (node.Max.z >= Root->Max.z)
        grown.Max.z = std::max(node.Max.z, Grown->Max.z);
    return TestFrustum(grown, camera);
}

void ZTerrainQuadtree::Walk(Node& node, int32_t level, const ZCamera& camera) {
    const uint32_t seen = TestGrown(node, camera);
    if (seen == NotVisible)
        return;
    if (seen == Inside) {
        Mark(node, Inside);
        return;
    }
    for (Node* child : node.Children) {
        if (level - 1 > 0) {
            Walk(*child, level - 1, camera);
            continue;
        }
        const uint32_t leafSeen = TestGrown(*child, camera);
        if (leafSeen != NotVisible)
            Mark(*child, leafSeen);
    }
}

void ZTerrainQuadtree::Mark(const Node& node, uint32_t visibility) {
    const int32_t ix0 = int32_t((node.Min.x - Root->Min.x) / CellWidth);
    const int32_t ix1 = int32_t((node.Max.x - Root->Min.x) / CellWidth);
    const int32_t iz0 = int32_t((node.Min.z - Root->Min.z) / CellDepth);
    const int32_t iz1 = int32_t((node.Max.z - Root->Min.z) / CellDepth);
    const TILE_DATA record{int32_t(node.Min.x), int32_t(node.Min.z), int32_t(node.Max.x), int32_t(node.Max.z),
                           visibility};
    for (int32_t iz = iz0; iz < iz1; ++iz)
        for (int32_t ix = ix0; ix < ix1; ++ix) {
            uint32_t& entry = Table[size_t(iz) * size_t(N) + size_t(ix)];
            if (entry == NotVisible)
                VisibleTiles.push_back(record);
            entry = visibility;
        }
}

uint32_t ZTerrainQuadtree::GetVisibility(int32_t ix, int32_t iz) const {
    if (ix < 0 || iz < 0 || ix >= N || iz >= N)
        return NotVisible;
    return Table[size_t(iz) * size_t(N) + size_t(ix)];
}
