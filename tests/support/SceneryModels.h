// Scenery for the batching tests and benchmark: general entities whose one damage state holds a static mesh, as
// the level's trees, rocks and houses are.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>

class ZGeneralEntity;
class ZMaterial;
class ZMesh;

namespace TestSupport {

// A box of that half size standing on its base: 24 vertices with outward normals and a texture square per face.
ZMesh* BoxMesh(float halfSize, ZMaterial* material);
// A fan of `vertices` vertices (at least 3) around its first one, 3 x (vertices - 2) indices.
ZMesh* FanMesh(uint32_t vertices, ZMaterial* material);
// A general entity of the neutral side (object id `id`) placed at `at` facing `heading`, whose first damage state
// holds the mesh; the entity takes over the caller's reference to the mesh and has one reference for the caller.
ZGeneralEntity* SceneryEntity(ZMesh* mesh, bool foliage, const ZVector3& at, const ZVector3& heading, uint32_t id);

} // namespace TestSupport
