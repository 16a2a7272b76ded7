/*
 * Gives a general entity's first transition mesh when that mesh is not animated. The world matrix
 * is the entity's matrix times its first state node's times the mesh's; any other entity gives no
 * mesh.
 */
#include "Zelkor/world/ZSceneryMesh.h"

#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"

ZSceneryMesh SceneryMeshOf(ZEntity& entity) {
    ZSceneryMesh found;
    auto* general = dynamic_cast<ZGeneralEntity*>(&entity);
    if (!general || general->GetTransitionEntities().empty())
        return found;
    auto* mesh = dynamic_cast<ZMesh*>(general->GetTransitionMesh(0));
    auto* state = dynamic_cast<ZNode*>(general->GetTransitionEntities().front());
    if (!mesh || !state || mesh->IsAnimMesh())
        return found;
    // As the entity draws itself: its own matrix, then its state's, then the mesh's.
    ZMatrix4 placed;
    placed.Mul(general->GetTransformationM(), state->GetTransformationM());
    found.World.Mul(placed, mesh->GetTransformationM());
    found.Mesh = mesh;
    return found;
}
