// A render device that keeps every indexed draw from memory with its 16-bit indices and the texture bound to stage
// 0; everything else is the stub device's without a Direct3D device (effects and resources are not made).
#pragma once

#include "tests/support/StubRenderDevice.h"

#include <cstdint>
#include <vector>

class DrawRecorder : public TestSupport::StubRenderDevice {
public:
    struct Draw {
        ZTexture* Texture;
        uint32_t Vertices;
        uint32_t Triangles;
        uint32_t Format;
        std::vector<uint16_t> Indices;
        std::vector<float> Floats;
    };

    DrawRecorder() : StubRenderDevice(nullptr) {}

    int32_t BindTexture(uint32_t stage, ZTexture* texture) override;
    int32_t RenderIndexedArrayFVF(ZPRIMITIVE_TYPE type, uint32_t vertexCount, uint32_t triangles, const void* vertices,
                                  uint32_t stride, const void* indices, ZIDXSIZE size, uint32_t format) override;

    std::vector<Draw> Draws;

private:
    ZTexture* Bound = nullptr;
};
