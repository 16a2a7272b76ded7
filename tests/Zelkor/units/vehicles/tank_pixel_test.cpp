// A tank settled on a slope, seen from the side: its body follows the ground instead of cutting into it.
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"

#include <cstring>
#include <vector>

namespace {

constexpr D3DCOLOR Ground = 0xFF20A020;
constexpr D3DCOLOR Body = 0xFFD02020;
constexpr float Rise = 0.5f;

struct ColouredVertex {
    float x, y, z;
    D3DCOLOR colour;
};

class TankPixelTest : public ScenePixelTest {
protected:
    void SetUp() override {
        ScenePixelTest::SetUp();
        ZClassFarm::GetInstance().Init();
    }
    void TearDown() override {
        ZMessageServer::DeleteInstance();
        ZSceneManager::DeleteInstance();
        ZClassFarm::DeleteInstance();
        ScenePixelTest::TearDown();
    }
    static void Quad(std::vector<ColouredVertex>& out, const ZVector3 (&c)[4], D3DCOLOR colour) {
        for (int i : {0, 1, 2, 0, 2, 3})
            out.push_back({c[i].x, c[i].y, c[i].z, colour});
    }
    void Draw(const std::vector<ColouredVertex>& triangles, const ZMatrix4& world) {
        D3DMATRIX matrix;
        std::memcpy(&matrix, world.m, sizeof matrix);
        Device->SetTransform(D3DTS_WORLD, &matrix);
        Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(triangles.size() / 3), triangles.data(),
                                sizeof(ColouredVertex));
    }
};

TEST_F(TankPixelTest, ATankOnASlopeLiesAlongTheGround) {
    std::vector<float> heights(512 * 512);
    for (int z = 0; z < 512; ++z)
        for (int x = 0; x < 512; ++x)
            heights[size_t(z) * 512 + size_t(x)] = Rise * float(x);
    ASSERT_EQ(ZSceneManager::GetInstance().GetMap()->LoadFromData(heights.data(), 512, 512), 0);

    auto* tank = new ZTankEntity;
    const ZVector3 low(-1.0f, 0.0f, -2.0f), high(1.0f, 1.5f, 2.0f);
    tank->GetBoundingVolume()->AddPoint(low);
    tank->GetBoundingVolume()->AddPoint(high);
    const ZVector3 place(200.5f, Rise * 200.5f, 100.5f);
    for (int i = 0; i < 60; ++i)
        tank->SetPO(place, ZVector3(1.0f, 0.0f, 0.0f));

    std::vector<ColouredVertex> ground;
    const ZVector3 slope[4] = {{180.0f, Rise * 180.0f, 92.0f},
                               {220.0f, Rise * 220.0f, 92.0f},
                               {220.0f, Rise * 220.0f, 130.0f},
                               {180.0f, Rise * 180.0f, 130.0f}};
    Quad(ground, slope, Ground);
    std::vector<ColouredVertex> body;
    const ZVector3 corner[8] = {{low.x, low.y, low.z},    {high.x, low.y, low.z}, {high.x, high.y, low.z},
                                {low.x, high.y, low.z},   {low.x, low.y, high.z}, {high.x, low.y, high.z},
                                {high.x, high.y, high.z}, {low.x, high.y, high.z}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& face : faces) {
        const ZVector3 q[4] = {corner[face[0]], corner[face[1]], corner[face[2]], corner[face[3]]};
        Quad(body, q, Body);
    }

    LookAt({200.5f, place.y + 1.0f, 88.0f}, {200.5f, place.y + 0.5f, 100.5f});
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    BeginFrame(0xFF000000);
    Draw(ground, ZMatrix4());
    Draw(body, tank->GetTransformationM());
    const std::vector<D3DCOLOR> pixels = EndFrame("tank_on_slope");
    tank->Release();

    // The body's columns, and in each its top and bottom rows.
    int left = -1, right = -1;
    std::vector<int> top(Width, -1), bottom(Width, -1);
    for (UINT x = 0; x < Width; ++x)
        for (UINT y = 0; y < Height; ++y)
            if (Pixel(pixels, x, y) == Body) {
                if (top[x] < 0)
                    top[x] = int(y);
                bottom[x] = int(y);
                if (left < 0)
                    left = int(x);
                right = int(x);
            }
    ASSERT_GT(right - left, 30) << "the body is in view";
    // Away from the slanted end faces, the long edges are straight lines.
    const int a = left + (right - left) * 3 / 10, b = left + (right - left) * 7 / 10;
    const float span = float(b - a);
    // The slope rises toward +x, which the camera (looking along +z) sees on its left.
    EXPECT_NEAR(float(bottom[b] - bottom[a]) / span, Rise, 0.08f) << "the underside follows the ground";
    EXPECT_NEAR(float(top[b] - top[a]) / span, Rise, 0.08f) << "the roof is tilted with it";
    EXPECT_NEAR(bottom[a] - top[a], bottom[b] - top[b], 2) << "neither end is buried in the slope";
    const int middle = (a + b) / 2;
    ASSERT_LT(bottom[middle] + 2, int(Height));
    EXPECT_EQ(Pixel(pixels, UINT(middle), UINT(bottom[middle] + 2)), Ground) << "ground right under the body";
}

} // namespace
