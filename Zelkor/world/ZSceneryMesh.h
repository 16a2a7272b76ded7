// What a scenery batch takes of an entity: the static mesh of its first damage state and the matrix that places
// that mesh in the world when the entity is drawn by itself.
#pragma once

#include "Zelkor/core/maths/ZMatrix4.h"

class ZEntity;
class ZMesh;

struct ZSceneryMesh {
    ZMesh* Mesh = nullptr;
    ZMatrix4 World;
};

// The entity's batchable mesh; no mesh for an entity without damage states or whose first state holds an animated
// mesh or none.
ZSceneryMesh SceneryMeshOf(ZEntity& entity);
