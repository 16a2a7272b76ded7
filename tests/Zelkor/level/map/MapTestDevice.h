// A render device for the map tests: textures made for any file name, vertex and index buffers held in memory
// (a creation can be made to fail), effects that take every parameter, and the draws (with the effect's technique
// and the textures its diffuse and alpha parameters hold), line strips and screen sprites recorded.
#pragma once

#include "Zelkor/core/render/ZTexture.h"
#include "tests/support/FakeEffect.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Stands in for the render device. SetEffectTechnique and SetEffectTexture only remember the
// current technique and textures. Each later RenderVB or RenderIndexedVB call copies that
// remembered state into a Draw record, so a test can see which technique and textures were bound
// when each draw was issued.
class MapTestDevice : public TestSupport::StubRenderDevice {
public:
    // Each vertex or index buffer handle that this device hands out is a pointer to one of these.
    // Bytes holds Count times the stride.
    struct Buffer {
        uint32_t Format = 0;
        uint32_t Count = 0;
        std::vector<uint8_t> Bytes;
    };
    // Texture and Mask are the diffuse and alpha textures bound at the time of the draw. Indices
    // is null for non-indexed draws. Primitives holds RenderVB's count or RenderIndexedVB's
    // primitive count.
    struct Draw {
        ZTexture* Texture;
        ZTexture* Mask;
        std::string Technique;
        void* Vertices;
        void* Indices;
        uint32_t Start;
        uint32_t Primitives;
        uint32_t Format;
    };
    // Describes one line strip by its segment count and its first vertex: the position, and the
    // colour word that follows it.
    struct Strip {
        uint32_t Segments;
        uint32_t Colour;
        float FirstX, FirstY, FirstZ;
    };
    struct Sprite {
        ZTexture* Texture;
        int32_t Left, Top, Right, Bottom;
        int32_t SourceLeft, SourceTop, SourceRight, SourceBottom;
    };

    MapTestDevice() : StubRenderDevice(nullptr) {}

    int32_t CreateTexture(ZFile*, ZTexture** out) override {
        *out = new ZTexture();
        return 0;
    }
    int32_t CreateVertexBuffer(uint32_t format, uint32_t count, bool, void** out) override {
        // Format 133 gets a 40-byte stride and every other format 32, so 100 vertices of format
        // 133 take 4000 bytes. Only vertex buffers obey FailVertexBuffers.
        return Make(format, count, format == 133 ? 40 : 32, out, FailVertexBuffers);
    }
    // Returns the start of the held bytes. The vector is never resized, so the pointer stays valid
    // until the buffer is released.
    void* LockVertexBuffer(void* buffer, bool) override { return static_cast<Buffer*>(buffer)->Bytes.data(); }
    int32_t ReleaseVertexBuffer(void* buffer) override { return Free(buffer); }
    int32_t CreateIndexBuffer(uint32_t count, ZIDXSIZE, bool, void** out) override {
        // Every index takes two bytes whatever size is asked for, and index buffers never fail.
        return Make(0, count, 2, out, false);
    }
    void* LockIndexBuffer(void* buffer, bool) override { return static_cast<Buffer*>(buffer)->Bytes.data(); }
    int32_t ReleaseIndexBuffer(void* buffer) override { return Free(buffer); }
    int32_t CreateEffect(const char*, uint32_t, void** out) override {
        *out = static_cast<ID3DXEffect*>(new TestSupport::FakeEffect);
        return 0;
    }
    // The fake effect's parameter and technique handles are their names.
    int32_t SetEffectTechnique(void* effect, void* technique) override {
        // A null technique is recorded as an empty name.
        Technique = technique ? static_cast<const char*>(technique) : "";
        return StubRenderDevice::SetEffectTechnique(effect, technique);
    }
    int32_t SetEffectTexture(void* parameter, ZTexture* texture) override {
        const std::string name = parameter ? static_cast<const char*>(parameter) : "";
        // Other parameter names are ignored. A binding lasts across draws until the same parameter
        // is set again.
        if (name == "DiffuseTexture")
            Bound = texture;
        else if (name == "AlphaTexture")
            BoundMask = texture;
        return 0;
    }
    int32_t RenderVB(ZPRIMITIVE_TYPE, void* vertices, uint32_t, uint32_t start, uint32_t count,
                     uint32_t format) override {
        Draws.push_back({Bound, BoundMask, Technique, vertices, nullptr, start, count, format});
        return 0;
    }
    int32_t RenderIndexedVB(ZPRIMITIVE_TYPE, void* vertices, uint32_t, void* indices, int32_t, uint32_t, uint32_t start,
                            uint32_t, uint32_t primitives, uint32_t format) override {
        Draws.push_back({Bound, BoundMask, Technique, vertices, indices, start, primitives, format});
        return 0;
    }
    int32_t RenderArrayFVF(ZPRIMITIVE_TYPE type, uint32_t primitives, const void* vertices, uint32_t,
                           uint32_t) override {
        // Only line strips are recorded. The first three floats of the first vertex are its
        // position, and the next 32 bits are copied out as the colour.
        if (type == ZPT_LINESTRIP) {
            const auto* first = static_cast<const float*>(vertices);
            uint32_t colour = 0;
            std::memcpy(&colour, first + 3, sizeof colour);
            Strips.push_back({primitives, colour, first[0], first[1], first[2]});
        }
        return 0;
    }
    int32_t DrawSprite(ZTexture* texture, int32_t left, int32_t top, int32_t right, int32_t bottom, ZRect* source, bool,
                       float) override {
        Sprites.push_back(
            {texture, left, top, right, bottom, source->left, source->top, source->right, source->bottom});
        return 0;
    }
    int32_t GetViewport(uint32_t* x, uint32_t* y, uint32_t* width, uint32_t* height) override {
        *x = *y = 0;
        *width = 1024;
        *height = 768;
        return 0;
    }

    // Buffers still held.
    size_t LiveBuffers() const { return Live; }

    std::vector<Draw> Draws;
    std::vector<Sprite> Sprites;
    std::vector<Strip> Strips;
    // When set, vertex buffer creation returns E_FAIL with a null handle and Live stays unchanged.
    // This lets tests take the path where a body cannot be built.
    bool FailVertexBuffers = false;

private:
    int32_t Make(uint32_t format, uint32_t count, uint32_t stride, void** out, bool fail) {
        // A failed creation allocates nothing, so it must not count towards Live.
        if (fail) {
            *out = nullptr;
            return E_FAIL;
        }
        // The count is widened to size_t before it is multiplied by the stride.
        auto* buffer = new Buffer{format, count, std::vector<uint8_t>(size_t(count) * stride)};
        *out = buffer;
        // Live rises with each creation and falls with each release, so LiveBuffers reads zero
        // once every buffer has been released.
        ++Live;
        return 0;
    }
    int32_t Free(void* buffer) {
        delete static_cast<Buffer*>(buffer);
        --Live;
        return 0;
    }

    ZTexture* Bound = nullptr;
    ZTexture* BoundMask = nullptr;
    std::string Technique;
    size_t Live = 0;
};
