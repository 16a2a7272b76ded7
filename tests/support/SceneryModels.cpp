#include "tests/support/SceneryModels.h"

#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"

#include <cmath>
#include <vector>

namespace TestSupport {

namespace {

ZMesh* Finish(ZMesh* mesh, const std::vector<float>& positions, const std::vector<float>& normals,
              const std::vector<float>& uv, const std::vector<uint16_t>& indices, ZMaterial* material) {
    const uint32_t count = uint32_t(positions.size() / 3);
    mesh->AddVertices(positions.data(), count, 12, ZVS_XYZ);
    mesh->SetNormals(normals.data(), count, 12, ZVS_XYZ, false);
    mesh->SetUV(uv.data(), 0, count, 0);
    mesh->AddTriangles(indices.data(), uint32_t(indices.size() / 3), ZIDX_16, 0, false);
    if (material) {
        material->AddRef();
        mesh->SetMaterial(material);
    }
    return mesh;
}

} // namespace

ZMesh* BoxMesh(float h, ZMaterial* material) {
    std::vector<float> positions, normals, uv;
    std::vector<uint16_t> indices;
    // Each face: its normal axis and sign; the corners go round it counter-clockwise seen from outside.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            const uint16_t first = uint16_t(positions.size() / 3);
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int c = 0; c < 4; ++c) {
                float p[3], n[3] = {0, 0, 0};
                p[axis] = sign * h;
                p[u] = corners[c][0] * h * sign;
                p[v] = corners[c][1] * h;
                p[1] += h;
                n[axis] = sign;
                positions.insert(positions.end(), p, p + 3);
                normals.insert(normals.end(), n, n + 3);
                uv.push_back(corners[c][0] * 0.5f + 0.5f);
                uv.push_back(corners[c][1] * 0.5f + 0.5f);
            }
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                indices.push_back(uint16_t(first + i));
        }
    return Finish(new ZMesh, positions, normals, uv, indices, material);
}

ZMesh* FanMesh(uint32_t vertices, ZMaterial* material) {
    std::vector<float> positions, normals, uv;
    std::vector<uint16_t> indices;
    for (uint32_t i = 0; i < vertices; ++i) {
        const float angle = float(i) / float(vertices) * 6.2831853f;
        const float r = i == 0 ? 0.0f : 1.0f;
        positions.insert(positions.end(), {r * std::cos(angle), 1.0f, r * std::sin(angle)});
        normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
        uv.insert(uv.end(), {0.5f + 0.5f * r * std::cos(angle), 0.5f + 0.5f * r * std::sin(angle)});
    }
    for (uint32_t i = 1; i + 1 < vertices; ++i)
        indices.insert(indices.end(), {0, uint16_t(i + 1), uint16_t(i)});
    return Finish(new ZMesh, positions, normals, uv, indices, material);
}

ZGeneralEntity* SceneryEntity(ZMesh* mesh, bool foliage, const ZVector3& at, const ZVector3& heading, uint32_t id) {
    mesh->SetFoliage(foliage);
    auto* state = new ZEntity(ENTID_ENTITY);
    state->SetProperty(u"Foliage", foliage ? u"T" : u"F", false);
    state->AddChildren(mesh);
    mesh->Release();
    auto* entity = new ZGeneralEntity;
    entity->SetObjID(id);
    std::vector<ZObject*> states{state};
    entity->SetProperty(u"TransitionEntities", &states, false);
    state->Release();
    entity->ObjectLoaded();
    entity->SetPosition(at);
    entity->SetOrientation(heading);
    return entity;
}

} // namespace TestSupport
