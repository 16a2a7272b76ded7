#include "Zelkor/scene/effects/ZNodeWorld.h"

#include "Zelkor/core/nodes/ZNode.h"

ZMatrix4 ZNodeWorldMatrix(ZNode& node) {
    ZMatrix4 world = node.GetTransformationM();
    for (ZNode* parent = node.GetParent(); parent; parent = parent->GetParent()) {
        ZMatrix4 above;
        above.Mul(parent->GetTransformationM(), world);
        world = above;
    }
    return world;
}
