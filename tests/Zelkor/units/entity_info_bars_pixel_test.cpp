// The units' information bars on screen: the scene's frame step draws them from the info-bar batch with the game's
// overlay texture, on a Direct3D device of the test's own; the frame is kept as a BMP.
#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/D3DX9/D3DX9Tex.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "tests/Zelkor/engine/selection_world.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"

#include <cmath>
#include <memory>

namespace {

class EntityInfoBarsPixelTest : public ScenePixelTest {
protected:
    void SetUp() override {
        ScenePixelTest::SetUp();
        World = std::make_unique<SelectionWorld>();
        ZBatchManager& batches = ZSceneManager::GetInstance().GetBatchManager();
        batches.Init();
        IDirect3DTexture9* overlay = nullptr;
        const std::u16string file = Win::Utf8ToUtf16(GAME_DATA_DIR "/Textures/info_bar.dds");
        ASSERT_EQ(D3DXCreateTextureFromFileW(Device, file.c_str(), &overlay), D3D_OK);
        D3DSURFACE_DESC desc;
        overlay->GetLevelDesc(0, &desc);
        ZBatchManager::BatchStruct& bars = batches.GetBatch(ZBatchManager::InfoBars);
        if (bars.Texture0)
            bars.Texture0->Release();
        bars.Texture0 = new ZTexture;
        bars.Texture0->SetCustomData(overlay);
        bars.Texture0->SetWidth(desc.Width);
        bars.Texture0->SetHeight(desc.Height);
    }
    void TearDown() override {
        World.reset();
        ScenePixelTest::TearDown();
    }

    // The screen point 1.3 box heights (2 units) above the unit, through the device's view.
    void Anchor(const ZEntity& unit, int& x, int& y) const {
        D3DVIEWPORT9 viewport;
        D3DXMATRIX view, projection;
        Device->GetViewport(&viewport);
        Device->GetTransform(D3DTS_VIEW, &view);
        Device->GetTransform(D3DTS_PROJECTION, &projection);
        const ZVector3 p = unit.GetPosition();
        const D3DXVECTOR3 top(p.x, p.y + 2.6f, p.z);
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &top, &viewport, &projection, &view, nullptr);
        x = int(std::floor(screen.x + 0.5f));
        y = int(std::floor(screen.y + 0.5f));
    }

    std::unique_ptr<SelectionWorld> World;
};

constexpr D3DCOLOR Background = 0xFF203040u;

bool Near(D3DCOLOR colour, int red, int green, int blue) {
    return std::abs(int((colour >> 16) & 0xFF) - red) <= 8 && std::abs(int((colour >> 8) & 0xFF) - green) <= 8 &&
           std::abs(int(colour & 0xFF) - blue) <= 8;
}

TEST_F(EntityInfoBarsPixelTest,
       ASelectedUnitAtHalfHealthShowsAHalfYellowBarAndItsGroupAnEnemyItsSideMarkAndAHouseItsPlaces) {
    HandedUnit* own = World->AddUnit(ENTID_HUMAN, 250.0f, 256.0f);
    own->GetHitPoints() = 20000; // half-width 20
    own->SetHealth(50.0f);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.Select(own, false);
    own->SetSelectionGroup(0); // the team of the key 1
    HandedUnit* enemy = World->AddUnit(ENTID_HUMAN, 262.0f, 256.0f, u"Rifleman", SelectionWorld::EnemySide);
    enemy->GetHitPoints() = 20000;
    // An occupied house of the player's with a free place left; its occupant is out of sight.
    HandedUnit* house = World->AddUnit(ENTID_GENERAL, 256.0f, 268.0f);
    house->GetHitPoints() = 4000; // half-width 4
    ASSERT_TRUE(house->SetProperty(u"Capacity", u"2", true));
    HandedUnit* occupant = World->AddUnit(ENTID_HUMAN, 256.0f, 268.0f);
    house->ShipMe(occupant);
    occupant->FlagDisable(ZEF_VISIBLE);

    ZCamera camera;
    LookAt({256, 20, 240}, {256, 0, 256}, &camera);
    scene.CollectVisible(camera);
    BeginFrame(Background);
    scene.RenderSprites();
    const std::vector<D3DCOLOR> frame = EndFrame("unit_info_bars");

    int x, y;
    Anchor(*own, x, y);
    ASSERT_GT(x, 25);
    ASSERT_GT(y, 20);
    // The filling runs from 19 pixels left of the anchor up to it, two rows high, in the full yellow of half health.
    for (int px : {x - 19, x - 10, x - 1})
        for (int py : {y - 15, y - 14})
            EXPECT_TRUE(Near(Pixel(frame, UINT(px), UINT(py)), 255, 255, 0)) << px << "," << py;
    // Right of it, and on the frame's edge rows, the frame's dark yellow; beyond the frame the background.
    for (int px : {x, x + 10, x + 19})
        EXPECT_TRUE(Near(Pixel(frame, UINT(px), UINT(y - 14)), 76, 76, 0)) << px;
    EXPECT_TRUE(Near(Pixel(frame, UINT(x - 20), UINT(y - 14)), 76, 76, 0));
    EXPECT_TRUE(Near(Pixel(frame, UINT(x - 10), UINT(y - 16)), 76, 76, 0));
    EXPECT_EQ(Pixel(frame, UINT(x - 21), UINT(y - 14)), Background);
    EXPECT_EQ(Pixel(frame, UINT(x + 20), UINT(y - 14)), Background);
    EXPECT_EQ(Pixel(frame, UINT(x - 10), UINT(y - 17)), Background);
    EXPECT_EQ(Pixel(frame, UINT(x), UINT(y - 20)), Background) << "no side mark over a selected unit";
    // The digit 1 of its team's key, white on its stem, clear beside it.
    for (int py : {y - 28, y - 26, y - 24})
        EXPECT_TRUE(Near(Pixel(frame, UINT(x - 11), UINT(py)), 255, 255, 255)) << py;
    EXPECT_EQ(Pixel(frame, UINT(x - 13), UINT(y - 26)), Background);

    // The enemy, neither selected nor under the cursor, has no bar but its red mark, widest on its middle row.
    Anchor(*enemy, x, y);
    for (int px : {x - 2, x, x + 2})
        EXPECT_TRUE(Near(Pixel(frame, UINT(px), UINT(y - 20)), 0xF0, 0x30, 0x30)) << px;
    EXPECT_TRUE(Near(Pixel(frame, UINT(x), UINT(y - 22)), 0xF0, 0x30, 0x30)) << "the diamond's tip";
    EXPECT_EQ(Pixel(frame, UINT(x - 2), UINT(y - 22)), Background) << "beside the tip";
    EXPECT_EQ(Pixel(frame, UINT(x), UINT(y - 14)), Background);

    // The house's two places from the left end of its bar: the taken one pale blue, the free one faint.
    Anchor(*house, x, y);
    EXPECT_TRUE(Near(Pixel(frame, UINT(x - 4), UINT(y - 4)), 0xA0, 0xD0, 0xFF));
    EXPECT_TRUE(Near(Pixel(frame, UINT(x - 1), UINT(y - 4)), 80, 108, 136)) << "a quarter and more of the blue";
    EXPECT_EQ(Pixel(frame, UINT(x - 2), UINT(y - 4)), Background) << "the gap between them";
}

} // namespace
