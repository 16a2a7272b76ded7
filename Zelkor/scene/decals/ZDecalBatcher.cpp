#include "Zelkor/scene/decals/ZDecalBatcher.h"

#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/scene/decals/ZDecalShading.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr uint32_t BatchTechnique = 13;

} // namespace

ZDecalBatcher::ZDecalBatcher(uint32_t vertexRoom, uint32_t indexRoom)
    : VertexRoom(std::min(vertexRoom, MaxVertices)), IndexRoom(indexRoom) {
    Vertices.reserve(VertexRoom);
    Indices.reserve(IndexRoom);
}

void ZDecalBatcher::Begin(ZRenderDevice* device, ZShader* shader) {
    Device = device;
    Shader = shader && shader->GetHandle() ? shader : nullptr;
    Texture = nullptr;
    Draws = 0;
    Vertices.clear();
    Indices.clear();
}

bool ZDecalBatcher::Add(ZTexture* texture, const ZVERTEXDECAL* vertices, uint32_t vertexCount,
                        const std::vector<uint16_t>& indices, float opacity) {
    if (vertexCount == 0 || indices.empty() || vertexCount > VertexRoom || indices.size() > IndexRoom)
        return false;
    if (texture != Texture || Vertices.size() + vertexCount > VertexRoom || Indices.size() + indices.size() > IndexRoom)
        Flush();
    Texture = texture;
    const auto base = static_cast<uint32_t>(Vertices.size());
    for (uint32_t i = 0; i < vertexCount; ++i) {
        ZVERTEXDECAL vertex = vertices[i];
        vertex.u2 = opacity;
        vertex.v2 = 0.0f;
        Vertices.push_back(vertex);
    }
    for (const uint16_t index : indices) {
        assert(index < vertexCount);
        Indices.push_back(static_cast<uint16_t>(base + index));
    }
    return true;
}

void ZDecalBatcher::Flush() {
    if (!Vertices.empty() && Device) {
        if (Shader) {
            void* effect = Shader->GetHandle();
            ZSetDecalTexture(*Shader, ZSH_DIFFUSETEXTURE, Texture);
            Device->SetEffectTechnique(effect, Shader->GetTechnique(BatchTechnique));
            const uint32_t passes = Device->BeginEffect(effect);
            for (uint32_t pass = 0; pass < passes; ++pass) {
                Device->BeginEffectPass(effect, pass);
                Device->CommitChanges(effect);
                Draw();
                Device->EndEffectPass(effect);
            }
            Device->EndEffect(effect);
        } else {
            Device->BindTexture(0, Texture);
            Draw();
        }
        ++Draws;
    }
    Vertices.clear();
    Indices.clear();
}

void ZDecalBatcher::Draw() const {
    Device->RenderIndexedArrayFVF(ZPT_TRIANGLELIST, static_cast<uint32_t>(Vertices.size()),
                                  static_cast<uint32_t>(Indices.size() / 3), Vertices.data(), sizeof(ZVERTEXDECAL),
                                  Indices.data(), ZIDX_16, ZVERTEXDECAL_FORMAT);
}
