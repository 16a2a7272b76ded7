/*
 * Checks ZNode: children are held by reference count, and Update and Render walk the tree, handing
 * each child its parent's matrix combined with the node's own. It also checks the transform
 * setters and getters and the bounding box a parent merges from its children. Probe records what
 * each pass hands it, and Near zeroes rounding noise so rotated vectors compare exactly.
 */
#include "Zelkor/core/nodes/ZNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A node that records the matrices its passes hand it.
class Probe : public ZNode {
public:
    int32_t Update(float dt, ZMatrix4* parent) override {
        Updates.push_back(*parent);
        return ZNode::Update(dt, parent);
    }
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override {
        ++Renders;
        return ZNode::Render(device, parent);
    }
    std::vector<ZMatrix4> Updates;
    int Renders = 0;
};

ZVector3 Near(const ZVector3& v) {
    // Components smaller than 1e-5 in size become 0, so a value such as cos(pi/2) reads as zero.
    auto r = [](float f) { return std::abs(f) < 1e-5f ? 0.0f : f; };
    return {r(v.x), r(v.y), r(v.z)};
}

TEST(NodeTest, ChildrenHoldReferencesAndRemovalReleasesThem) {
    ZNode* parent = new ZNode;
    ZNode* a = new ZNode;
    ZNode* b = new ZNode;
    EXPECT_TRUE(parent->AddChildren(a));
    EXPECT_TRUE(parent->AddChildren(b));
    // A null child is accepted but not stored: the count stays 2.
    EXPECT_TRUE(parent->AddChildren(nullptr));
    EXPECT_EQ(parent->GetChildrenSize(), 2);
    // One reference comes from new and one is held by the parent.
    EXPECT_EQ(a->GetRefCount(), 2u);
    EXPECT_EQ(a->GetParent(), parent);
    EXPECT_EQ(parent->GetChild(1), b);
    EXPECT_EQ(parent->GetChild(2), nullptr);
    // The count stays 2, so this call removes neither child.
    parent->RemChildren(0);
    EXPECT_EQ(parent->GetChildrenSize(), 2);
    parent->RemChildren(a);
    EXPECT_EQ(parent->GetChild(0), b);
    // Returning 0 shows the parent gave up its reference when a was removed.
    EXPECT_EQ(a->Release(), 0u);
    b->SetObjID(77);
    // An unsigned argument looks a child up by object id, while the int 1 above was an index.
    EXPECT_EQ(parent->GetChild(77u), b);
    EXPECT_EQ(parent->GetChild(78u), nullptr);
    b->Release();
    parent->Release();
}

TEST(NodeTest, PassesConcatenateTheParentsMatrixAndSkipHiddenChildren) {
    ZNode root;
    Probe* child = new Probe;
    Probe* hidden = new Probe;
    hidden->SetRenderable(false);
    root.AddChildren(child);
    root.AddChildren(hidden);
    child->Release();
    hidden->Release();
    root.SetPosition(ZVector3(1, 2, 3));
    ZMatrix4 world;
    world.SetOnlyTranslation(10, 0, 0);

    // The child receives the world translation (10,0,0) plus the root's position (1,2,3), which is
    // (11,2,3).
    root.Update(0.1f, &world);
    ASSERT_EQ(child->Updates.size(), 1u);
    EXPECT_EQ(child->Updates[0].GetTranslateVector(), ZVector3(11, 2, 3));
    EXPECT_EQ(root.GetUpdateMatrix().GetTranslateVector(), ZVector3(11, 2, 3));
    // With no parent matrix, only the root's own position reaches the child.
    root.Update(0.1f, nullptr);
    EXPECT_EQ(child->Updates[1].GetTranslateVector(), ZVector3(1, 2, 3));

    // With a parent matrix, the hidden child is skipped.
    root.Render(nullptr, &world);
    EXPECT_EQ(child->Renders, 1);
    EXPECT_EQ(hidden->Renders, 0);
    // With a null matrix, the hidden child is rendered as well.
    root.Render(nullptr, nullptr);
    EXPECT_EQ(hidden->Renders, 1);

    // A leaf keeps its update matrix.
    ZMatrix4 before = child->GetUpdateMatrix();
    child->Update(0.1f, &world);
    EXPECT_EQ(child->GetUpdateMatrix(), before);
}

TEST(NodeTest, TransformationOperations) {
    ZNode node;
    // The Origin property is parsed from space-separated text into the position.
    node.SetProperty(u"Origin", u"1 2 3", false);
    EXPECT_EQ(node.GetPosition(), ZVector3(1, 2, 3));
    // Move adds to the position: z goes from 3 + 5 to 8.
    node.Move(ZVector3(0, 0, 5));
    EXPECT_EQ(node.GetPosition(), ZVector3(1, 2, 8));
    node.SetOrientation(ZVector3(1, 0, 0));
    EXPECT_EQ(Near(node.GetOrientation()), ZVector3(1, 0, 0));
    // For orientation (1,0,0) the first three floats of the transformation become (0,0,-1), and
    // the position stays as it was.
    EXPECT_EQ(Near(ZVector3(node.GetTransformationF()[0], node.GetTransformationF()[1], node.GetTransformationF()[2])),
              ZVector3(0, 0, -1));
    EXPECT_EQ(node.GetPosition(), ZVector3(1, 2, 8));
    // Looking from (1,2,8) at (1,2,18) means facing +z: the first row turns to (0,0,1), yet
    // GetOrientation still reads (1,0,0).
    node.SetLookAt(ZVector3(1, 2, 18));
    EXPECT_EQ(Near(ZVector3(node.GetTransformationF()[0], node.GetTransformationF()[1], node.GetTransformationF()[2])),
              ZVector3(0, 0, 1));
    EXPECT_EQ(Near(node.GetOrientation()), ZVector3(1, 0, 0));
    ZNode turned;
    turned.Rotate(ZVector3(0, 3.14159265f / 2, 0));
    EXPECT_EQ(Near(turned.GetOrientation()), ZVector3(1, 0, 0));
}

TEST(NodeTest, ParentsMergeTheBoxesOfTheirChildren) {
    class Boxed : public ZNode {
    public:
        // Points the node's bound volume at its own box member.
        Boxed(const ZVector3& min, const ZVector3& max) : Box(min, max) { BoundVolume = &Box; }
        ZBoundAABB Box;
    };
    ZNode parent;
    Boxed* a = new Boxed(ZVector3(0, 0, 0), ZVector3(1, 1, 1));
    Boxed* b = new Boxed(ZVector3(-2, 0, 0), ZVector3(0, 3, 0));
    parent.AddChildren(a);
    parent.AddChildren(b);
    a->Release();
    b->Release();
    // The parent encloses both children: min of (0,0,0) and (-2,0,0), max of (1,1,1) and (0,3,0).
    ZBoundAABB* box = dynamic_cast<ZBoundAABB*>(parent.GetBoundingVolume());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->CornerMin(true), ZVector3(-2, 0, 0));
    EXPECT_EQ(box->CornerMax(true), ZVector3(1, 3, 1));
    // The extents are (3,3,1), and the radius is half the diagonal: sqrt(19)/2, about 2.18.
    EXPECT_FLOAT_EQ(parent.GetBoundingRadius(), ZVector3(3, 3, 1).Length() / 2);
    parent.SetPO(ZVector3(5, 0, 0), ZVector3(0, 0, 1));
    // Placing the parent at x = 5 shifts the merged box by 5, so min x goes from -2 to 3.
    EXPECT_EQ(box->CornerMin(true), ZVector3(3, 0, 0));
}

} // namespace
