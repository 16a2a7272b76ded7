#include "Zelkor/core/nodes/ZNode.h"

#include <algorithm>

ZNode::ZNode() {
    RegisterProperty(u"Origin", ZCLSID_VECTOR3, GetPositionAddr());
}

ZNode::~ZNode() {
    RemAllChildren();
}

void ZNode::TakeVolume(const ZNode* child) {
    const ZBoundVolume* volume = child->BoundVolume;
    if (!volume)
        return;
    if (BoundVolume) {
        BoundVolume->Merge(volume);
        return;
    }
    const ZBoundAABB* box = dynamic_cast<const ZBoundAABB*>(volume);
    OwnVolume = box ? std::make_unique<ZBoundAABB>(*box) : std::make_unique<ZBoundAABB>();
    BoundVolume = OwnVolume.get();
}

void ZNode::PropertyChanged(ZObjectProperty* property) {
    if (!property || property->GetPropertyValue() != &Children || Children.empty())
        return;
    TakeVolume(static_cast<ZNode*>(Children.back()));
    for (ZObject* child : Children)
        static_cast<ZNode*>(child)->ReParent(this);
}

ZMatrix4* ZNode::Compose(ZMatrix4* parent, ZMatrix4& result) {
    if (!parent)
        return &Local;
    result.Mul(*parent, Local);
    return &result;
}

int32_t ZNode::Update(float dt, ZMatrix4* parent) {
    if (Children.empty())
        return 0;
    ZMatrix4* matrix = Compose(parent, UpdateMatrix);
    for (ZObject* child : Children)
        child->Update(dt, matrix);
    return 0;
}

int32_t ZNode::Render(ZRenderDevice* device, ZMatrix4* parent) {
    ZMatrix4* matrix = Compose(parent, RenderMatrix);
    for (ZObject* child : Children)
        if (!parent || child->IsRenderable())
            child->Render(device, matrix);
    return 0;
}

int32_t ZNode::RenderForMinimap(ZRenderDevice* device, ZMatrix4* parent) {
    ZMatrix4* matrix = Compose(parent, MinimapMatrix);
    for (ZObject* child : Children)
        if (!parent || child->IsRenderable())
            static_cast<ZNode*>(child)->RenderForMinimap(device, matrix);
    return 0;
}

int32_t ZNode::SetTransformation(const ZMatrix4& matrix) {
    Local = matrix;
    return 0;
}

int32_t ZNode::SetTransformation(const float* matrix) {
    if (matrix)
        std::copy(matrix, matrix + 16, Local.m);
    return 0;
}

void ZNode::SetRow(int r, const ZVector3& v) {
    Local.m[4 * r] = v.x;
    Local.m[4 * r + 1] = v.y;
    Local.m[4 * r + 2] = v.z;
}

void ZNode::SetPosition(const ZVector3& position) {
    SetRow(3, position);
}

ZVector3 ZNode::GetPosition() const {
    return Row(3);
}

ZVector3* ZNode::GetPositionAddr() {
    return reinterpret_cast<ZVector3*>(&Local.m[12]);
}

void ZNode::Rotate(const ZVector3& angles) {
    ZMatrix4 rotation;
    rotation.SetOnlyRotate(angles.x, angles.y, angles.z);
    ZMatrix4 old = Local;
    Local.Mul(old, rotation);
}

void ZNode::Move(const ZVector3& offset) {
    ZMatrix4 translation;
    translation.SetOnlyTranslation(offset);
    ZMatrix4 old = Local;
    Local.Mul(old, translation);
}

ZVector3 ZNode::GetOrientation() const {
    return Row(2);
}

void ZNode::SetOrientation(const ZVector3& direction) {
    ZVector3 forward = direction.Normalized();
    ZVector3 side = ZVector3(forward.z, 0.0f, -forward.x).Normalized();
    ZVector3 up = forward.Cross(side).Normalized();
    SetRow(0, side);
    SetRow(1, up);
    SetRow(2, forward);
}

void ZNode::SetLookAt(const ZVector3& target) {
    ZVector3 look = (target - GetPosition()).Normalized();
    if (look.y >= 0.999f)
        look = ZVector3(0.0f, 0.0f, 1.0f);
    ZVector3 forward(look.z, 0.0f, -look.x);
    SetRow(0, look);
    SetRow(1, look.Cross(forward));
    SetRow(2, forward);
}

void ZNode::SetPO(const ZVector3& position, const ZVector3& orientation) {
    SetPosition(position);
    SetOrientation(orientation);
    if (BoundVolume)
        BoundVolume->Transform(Local);
}

void ZNode::CopyBoundVolume(const ZBoundVolume* volume) {
    ZBoundAABB* own = dynamic_cast<ZBoundAABB*>(BoundVolume);
    const ZBoundAABB* box = dynamic_cast<const ZBoundAABB*>(volume);
    if (own && box)
        *own = *box;
}

void ZNode::AdjustBoundVolume() {}

int32_t ZNode::GetPolygonCount() {
    int32_t count = 0;
    for (ZObject* child : Children)
        count += static_cast<ZNode*>(child)->GetPolygonCount();
    return count;
}

ZNode& ZNode::operator=(const ZNode& source) {
    ZObject::operator=(source);
    return *this;
}

bool ZNode::AddChildren(ZNode* child) {
    if (!child)
        return true;
    child->AddRef();
    TakeVolume(child);
    Children.push_back(child);
    for (ZObject* c : Children)
        static_cast<ZNode*>(c)->ReParent(this);
    return true;
}

void ZNode::RenderInfo(ZRenderDevice*) {}

const char16_t* ZNode::GetTextureName() {
    for (ZObject* child : Children)
        if (const char16_t* name = static_cast<ZNode*>(child)->GetTextureName())
            return name;
    return nullptr;
}

void ZNode::ReParent(ZNode* parent) {
    Parent = parent;
    for (ZObject* child : Children)
        static_cast<ZNode*>(child)->ReParent(parent);
}

void ZNode::RemChildren(int32_t index) {
    if (index <= 0 || index >= GetChildrenSize())
        return;
    ZObject* child = Children[index];
    Children.erase(Children.begin() + index);
    child->Release();
}

void ZNode::RemChildren(ZNode* child) {
    for (size_t i = 0; i < Children.size();) {
        if (Children[i] == child) {
            Children.erase(Children.begin() + i);
            child->Release();
        } else {
            ++i;
        }
    }
}

void ZNode::RemAllChildren() {
    std::vector<ZObject*> children;
    children.swap(Children);
    for (ZObject* child : children)
        child->Release();
}

ZNode* ZNode::GetChild(int32_t index) const {
    return index >= 0 && index < GetChildrenSize() ? static_cast<ZNode*>(Children[index]) : nullptr;
}

ZNode* ZNode::GetChild(uint32_t objectId) const {
    if (GetObjID() == objectId)
        return const_cast<ZNode*>(this);
    for (ZObject* child : Children)
        if (ZNode* found = static_cast<ZNode*>(child)->GetChild(objectId))
            return found;
    return nullptr;
}

float ZNode::GetBoundingRadius() const {
    const ZBoundAABB* box = dynamic_cast<const ZBoundAABB*>(BoundVolume);
    return box ? box->CornerMin(true).Distance(box->CornerMax(true)) * 0.5f : 0.0f;
}

ZGeometryObject& ZGeometryObject::operator=(const ZGeometryObject& source) {
    ZObject::operator=(source);
    return *this;
}
