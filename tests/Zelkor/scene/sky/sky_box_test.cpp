// The sky box on a recording Direct3D device: what it builds with and without the water reflection, its
// geometry, its draws, and emptying it.
#include "Zelkor/scene/sky/ZSkyBox.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestDevice.h"
#include "tools/content/art/DdsWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using D3D9::RecordedCall;

// One 4 x 4 face written six times behind a header marked as a full cube map.
std::string CubeDds() {
    const std::vector<uint32_t> pixels(16, 0xFF3060C0u);
    std::string dds = WriteDds(4, 4, pixels);
    // In the DDS layout the first 128 bytes are the magic word and the header, so this is the
    // single face's pixel data, taken before the header is changed.
    const std::string face = dds.substr(128);
    // The two capability words at offsets 108 and 112 are overwritten so the header describes a
    // cube with all six faces, and the five copies appended below supply the faces those flags
    // promise.
    uint32_t caps = 0x1000 | 0x8, caps2 = 0x200 | 0xFC00;
    std::memcpy(&dds[108], &caps, 4);
    std::memcpy(&dds[112], &caps2, 4);
    for (int i = 1; i < 6; ++i)
        dds += face;
    return dds;
}

class SkyBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d = TestSupport::CreateRecordingDirect3D(recorder);
        ASSERT_NE(d3d, nullptr);
        // Each call made on this device is recorded, and the tests count the records by kind; the
        // back buffer is 64 x 64.
        device = TestSupport::CreateRecordingDevice(d3d, 64, 64);
        ASSERT_NE(device, nullptr);
        // The cube is written into the scratch folder, and that folder's Textures directory
        // becomes a texture search path so that skycube.dds can be found there.
        folder.Write("Textures/skycube.dds", CubeDds());
        const std::string textures = folder.Path("Textures/");
        // Each char is widened to one UTF-16 code unit for the file system's interface.
        const std::u16string path(textures.begin(), textures.end());
        ZSingleton<ZFileSystem>::GetInstance().AddPath(path.c_str(), ZFSP_TEXTURES);
        // The tests switch the shared reflection setting, so it is saved here and put back in
        // TearDown, leaving later tests unaffected.
        savedReflection = ZConfig().WaterReflRefr;
    }
    void TearDown() override {
        ZConfig().WaterReflRefr = savedReflection;
        // Deleting the file system singleton drops the search path added in SetUp.
        ZSingleton<ZFileSystem>::DeleteInstance();
        // Both pointers can still be null if SetUp stopped at a failed ASSERT; the device goes
        // before the Direct3D object it was made from.
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }

    // Counts the calls of one kind recorded so far, so a test compares counts taken before and
    // after a step.
    size_t Count(RecordedCall::Kind kind) const { return recorder->Calls(kind).size(); }

    D3D9::RecordingBackend* recorder = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ScratchFolder folder;
    bool savedReflection = false;
};

TEST_F(SkyBoxTest, ReleasingABoxNeverLoadedDoesNothing) {
    ZSkyBox box(device);
    // Release and Render before any Load must neither fail nor draw.
    box.Release();
    box.Render();
    EXPECT_EQ(box.GetSkyCube(), nullptr);
    EXPECT_EQ(Count(RecordedCall::Kind::Draw), 0u);
}

TEST_F(SkyBoxTest, WithoutTheWaterReflectionOnlyTheCubeIsMadeAndNothingIsDrawn) {
    ZConfig().WaterReflRefr = false;
    ZSkyBox box(device);
    // Buffers are counted after construction, so the comparison sees only what Load creates.
    const size_t buffers = Count(RecordedCall::Kind::CreateBuffer);
    // The box is centred at (256, -300, 256) with an edge of 800.
    box.Load(ZVector3(256.0f, -300.0f, 256.0f), 800.0f);
    EXPECT_NE(box.GetSkyCube(), nullptr);
    EXPECT_EQ(Count(RecordedCall::Kind::CreateBuffer), buffers);
    box.Render();
    EXPECT_EQ(Count(RecordedCall::Kind::Draw), 0u);
    box.Release();
    EXPECT_EQ(box.GetSkyCube(), nullptr);
}

TEST_F(SkyBoxTest, TheBoxSpansItsEdgeAroundTheCentreAndDrawsFiveFacesOfTwoTriangles) {
    ZConfig().WaterReflRefr = true;
    ZSkyBox box(device);
    box.Load(ZVector3(256.0f, -300.0f, 256.0f), 800.0f);
    ASSERT_NE(box.GetSkyCube(), nullptr);

    // The vertex upload is picked out of all buffer writes by its size: VertexCount vertices of
    // VertexStride bytes each.
    const auto writes = recorder->Calls(RecordedCall::Kind::WriteBuffer);
    const auto vertices = std::find_if(writes.begin(), writes.end(), [](const RecordedCall* call) {
        return call->data.size() == ZSkyBox::VertexCount * ZSkyBox::VertexStride;
    });
    ASSERT_NE(vertices, writes.end());
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    for (uint32_t v = 0; v < ZSkyBox::VertexCount; ++v) {
        float position[3];
        // The first three floats of each vertex are its position.
        std::memcpy(position, (*vertices)->data.data() + v * ZSkyBox::VertexStride, sizeof position);
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], position[axis]);
            high[axis] = std::max(high[axis], position[axis]);
        }
    }
    // Half the edge, 400, lies either side of the centre, so x and z run from 256 - 400 = -144 to
    // 656 and y from -300 - 400 = -700 to 100.
    EXPECT_EQ(low[0], -144.0f);
    EXPECT_EQ(high[0], 656.0f);
    EXPECT_EQ(low[1], -700.0f);
    EXPECT_EQ(high[1], 100.0f);
    EXPECT_EQ(low[2], -144.0f);
    EXPECT_EQ(high[2], 656.0f);
    // The top face's first triangle: (+h, +h, +h), (-h, +h, +h), (-h, +h, -h).
    float top[3][5];
    // Five floats are read per vertex; the fifth float of the third vertex is checked against 1.
    for (int i = 0; i < 3; ++i)
        std::memcpy(top[i], (*vertices)->data.data() + i * ZSkyBox::VertexStride, sizeof top[i]);
    EXPECT_EQ(top[0][0], 656.0f);
    EXPECT_EQ(top[1][0], -144.0f);
    EXPECT_EQ(top[2][2], -144.0f);
    EXPECT_EQ(top[2][4], 1.0f);

    box.Render();
    const auto draws = recorder->Calls(RecordedCall::Kind::Draw);
    // There is one draw per face.
    ASSERT_EQ(draws.size(), ZSkyBox::FaceCount);
    for (uint32_t k = 0; k < ZSkyBox::FaceCount; ++k) {
        const RecordedCall& draw = *draws[k];
        EXPECT_FALSE(draw.draw.indexed);
        // The draws are not indexed, and each starts at its own face's block of vertices, so face
        // k begins at k * VerticesPerFace.
        EXPECT_EQ(draw.draw.startVertex, k * ZSkyBox::VerticesPerFace);
        EXPECT_EQ(draw.draw.primitiveCount, 2u);
        // These are the states in force at each draw: no culling, no blending, stage 0 passing its
        // first argument through, stage 1 disabled, V addressing set to wrap, and a stream stride
        // equal to the vertex size.
        EXPECT_EQ(draw.state->renderStates[D3DRS_CULLMODE], DWORD(D3DCULL_NONE));
        EXPECT_EQ(draw.state->renderStates[D3DRS_ALPHABLENDENABLE], DWORD(FALSE));
        EXPECT_EQ(draw.state->stageStates[0][D3DTSS_COLOROP], DWORD(D3DTOP_SELECTARG1));
        EXPECT_EQ(draw.state->stageStates[1][D3DTSS_COLOROP], DWORD(D3DTOP_DISABLE));
        EXPECT_EQ(draw.state->samplerStates[0][D3DSAMP_ADDRESSV], DWORD(D3DTADDRESS_WRAP));
        EXPECT_EQ(draw.state->streams[0].stride, ZSkyBox::VertexStride);
    }

    box.Release();
    // After Release, Render adds no draw, so the count stays at one set of faces.
    box.Render();
    EXPECT_EQ(recorder->Calls(RecordedCall::Kind::Draw).size(), ZSkyBox::FaceCount);
}

} // namespace
