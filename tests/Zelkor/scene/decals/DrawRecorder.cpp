#include "tests/Zelkor/scene/decals/DrawRecorder.h"

#include <gtest/gtest.h>

int32_t DrawRecorder::BindTexture(uint32_t stage, ZTexture* texture) {
    if (stage == 0)
        Bound = texture;
    return 0;
}

int32_t DrawRecorder::RenderIndexedArrayFVF(ZPRIMITIVE_TYPE type, uint32_t vertexCount, uint32_t triangles,
                                            const void* vertices, uint32_t stride, const void* indices, ZIDXSIZE size,
                                            uint32_t format) {
    EXPECT_EQ(type, ZPT_TRIANGLELIST);
    EXPECT_EQ(size, ZIDX_16);
    const auto* first = static_cast<const uint16_t*>(indices);
    const auto* floats = static_cast<const float*>(vertices);
    Draws.push_back({Bound, vertexCount, triangles, format, std::vector<uint16_t>(first, first + triangles * 3),
                     std::vector<float>(floats, floats + size_t(vertexCount) * stride / sizeof(float))});
    return 0;
}
