// A scene-graph node: a local transformation (row 0 the side axis, row 1 up, row 2 forward, row 3 the position,
// rows as the renderer reads the matrix), the matrices of the last update, render and minimap passes, a parent,
// children that each hold one reference, and a bounding volume.
#pragma once

#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/maths/ZVector3.h"

#include <memory>
#include <vector>

class ZNode : public ZObject {
public:
    // Identity matrices, property "Origin" on the position, no parent, children or bounding volume.
    ZNode();
    // Releases the children; deletes a bounding volume that the node made itself.
    ~ZNode() override;

    // After the children property changed: takes in the last child's volume and re-parents every child.
    void PropertyChanged(ZObjectProperty* property) override;
    // Each child with the concatenated matrix; a node without children does nothing. 0.
    int32_t Update(float dt, ZMatrix4* parent) override;
    // Each child (with a parent matrix only the renderable ones) with the concatenated matrix. 0.
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;

    virtual int32_t SetTransformation(const ZMatrix4& matrix);
    virtual int32_t SetTransformation(const float* matrix);
    virtual float* GetTransformationF() { return Local.m; }
    virtual ZMatrix4& GetTransformationM() { return Local; }
    virtual void SetPosition(const ZVector3& position);
    virtual ZVector3 GetPosition() const;
    virtual ZVector3* GetPositionAddr();
    // Local := Local * the rotation by the three angles (radians).
    virtual void Rotate(const ZVector3& angles);
    // Local := Local * the translation by offset.
    virtual void Move(const ZVector3& offset);
    virtual ZVector3 GetOrientation() const;
    // Forward := the direction, side := up x forward, up := forward x side, all normalised.
    virtual void SetOrientation(const ZVector3& direction);
    virtual void SetMatrix(const ZMatrix4& matrix) { Local = matrix; }
    // Position and orientation, then the bounding volume follows the new transformation.
    virtual void SetPO(const ZVector3& position, const ZVector3& orientation);
    virtual ZBoundVolume* GetBoundingVolume() const { return BoundVolume; }
    // Assigns a box to the node's own box.
    virtual void CopyBoundVolume(const ZBoundVolume* volume);
    virtual void AdjustBoundVolume();
    virtual int32_t RenderForMinimap(ZRenderDevice* device, ZMatrix4* parent);
    // The children's sum.
    virtual int32_t GetPolygonCount();
    virtual bool IsMap() const { return false; }
    virtual bool IsAnimMesh() const { return false; }
    virtual bool IsControlEntity() const { return false; }
    ZNode& operator=(const ZNode& source);
    // Takes a reference on the child, merges its volume into the node's and re-parents every child. True.
    virtual bool AddChildren(ZNode* child);
    // Turns the side axis (row 0) toward the target; up and forward follow, not normalised.
    virtual void SetLookAt(const ZVector3& target);
    virtual void RenderInfo(ZRenderDevice* device);
    // The first texture name that a child answers; null when none does.
    virtual const char16_t* GetTextureName();

    // Releases and removes the child at index, for 0 < index < count.
    void RemChildren(int32_t index);
    // Releases and removes every entry of that child.
    void RemChildren(ZNode* child);
    void RemAllChildren();
    ZNode* GetChild(int32_t index) const;
    // This node or the first node of that object id found depth first; null when none.
    ZNode* GetChild(uint32_t objectId) const;
    int32_t GetChildrenSize() const { return static_cast<int32_t>(Children.size()); }
    ZNode* GetParent() const { return Parent; }
    // Half the diagonal of the current bounding box; 0 without a volume.
    float GetBoundingRadius() const;

    bool GetAlphaFlag() const { return AlphaFlag; }
    void SetAlphaFlag(bool alpha) { AlphaFlag = alpha; }
    void SetQTMark() { QTMark = true; }
    void ClearQTMark() { QTMark = false; }
    bool GetQTMark() const { return QTMark; }
    const ZMatrix4& GetUpdateMatrix() const { return UpdateMatrix; }
    const ZMatrix4& GetRenderMatrix() const { return RenderMatrix; }
    const ZMatrix4& GetMinimapMatrix() const { return MinimapMatrix; }

protected:
    // This node and the whole subtree below it get `parent` as their parent.
    virtual void ReParent(ZNode* parent);

    // Every child holds one reference; a collection property may be bound to it.
    std::vector<ZObject*> Children;
    ZBoundVolume* BoundVolume = nullptr;

private:
    ZVector3 Row(int r) const { return {Local.m[4 * r], Local.m[4 * r + 1], Local.m[4 * r + 2]}; }
    void SetRow(int r, const ZVector3& v);
    // Merges the child's volume into the node's, making the node's box from it when there is none.
    void TakeVolume(const ZNode* child);
    // The local matrix placed under `parent`, kept in `result`; the local matrix itself when there is no parent.
    ZMatrix4* Compose(ZMatrix4* parent, ZMatrix4& result);

    ZNode* Parent = nullptr;
    bool AlphaFlag = false;
    ZMatrix4 UpdateMatrix;
    ZMatrix4 RenderMatrix;
    ZMatrix4 MinimapMatrix;
    ZMatrix4 Local;
    std::unique_ptr<ZBoundAABB> OwnVolume;
    bool QTMark = false;
};

// A node that is drawn: terrain, meshes, particle systems.
class ZGeometryObject : public ZNode {
public:
    ZGeometryObject& operator=(const ZGeometryObject& source);
};
