/*
 * Checks how ID3DXSprite groups queued sprites into draw calls, on a device whose backend records
 * calls rather than rendering them. The fixture makes two 4 × 4 textures and a sprite. Draws
 * queues one quad per entry between Begin and End, then turns each recorded draw into its stage-0
 * texture's index and a quad count. The table test compares those runs for sorted and unsorted
 * batches, and the last test checks that a sprite with a non-finite position is refused while
 * another in the batch still draws.
 */
#include "Platform/D3DX9/D3DX9.h"
#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Platform/Direct3D9/Resources/Resources.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

// Two 4 x 4 textures and a sprite on a device over the recording backend.
class SpriteBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        direct3D_ = TestSupport::CreateRecordingDirect3D(recorder_);
        ASSERT_NE(direct3D_, nullptr);
        device_ = TestSupport::CreateRecordingDevice(direct3D_, 64, 64);
        ASSERT_NE(device_, nullptr);
        for (IDirect3DTexture9*& texture : textures_)
            ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        ASSERT_EQ(D3DXCreateSprite(device_, &sprite_), D3D_OK);
    }
    // Each release is guarded because a failed ASSERT in SetUp leaves later members null.
    void TearDown() override {
        if (sprite_)
            sprite_->Release();
        for (IDirect3DTexture9* texture : textures_)
            if (texture)
                texture->Release();
        if (device_)
            device_->Release();
        if (direct3D_)
            direct3D_->Release();
    }

    struct Quad {
        int texture;
        float x, y;
    };
    // The texture (0 or 1) and quad count of every draw the batch makes.
    std::vector<std::pair<int, UINT>> Draws(DWORD flags, const std::vector<Quad>& quads) {
        // Clearing first keeps only this batch's calls in the record.
        recorder_->calls.clear();
        EXPECT_EQ(sprite_->Begin(flags), D3D_OK);
        for (const Quad& quad : quads) {
            const D3DXVECTOR3 position(quad.x, quad.y, 0);
            EXPECT_EQ(sprite_->Draw(textures_[quad.texture], nullptr, nullptr, &position, 0xFFFFFFFF), D3D_OK);
        }
        EXPECT_EQ(sprite_->End(), D3D_OK);
        std::vector<std::pair<int, UINT>> draws;
        // Each quad is two triangles, so half the primitive count is the quad count; a draw with
        // any other texture, or none, at stage 0 maps to -1.
        for (const D3D9::RecordedCall* call : recorder_->Calls(D3D9::RecordedCall::Kind::Draw)) {
            const IDirect3DBaseTexture9* bound =
                call->state->textures[0] ? call->state->textures[0]->Object() : nullptr;
            draws.emplace_back(bound == textures_[0]   ? 0
                               : bound == textures_[1] ? 1
                                                       : -1,
                               call->draw.primitiveCount / 2);
        }
        return draws;
    }

    D3D9::RecordingBackend* recorder_ = nullptr;
    IDirect3D9* direct3D_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DTexture9* textures_[2] = {};
    ID3DXSprite* sprite_ = nullptr;
};

TEST_F(SpriteBatchTest, SortingByTextureKeepsOverlappingSpritesInOrder) {
    using Draw = std::pair<int, UINT>;
    struct Case {
        const char* what;
        DWORD flags;
        std::vector<Quad> quads;
        std::vector<Draw> draws;
    };
    // Each quad is 4 pixels square at its x, y. In the second case the quads at 0, 2 and 4 overlap
    // in turn, so the two texture-0 quads cannot merge and three draws remain. In the third,
    // texture 1 at x 20 lies under texture 0 at x 20, so both texture-1 quads go first. In the
    // fourth, quads at 0 and 4 share only an edge, letting both texture-0 quads merge.
    const Case cases[] = {
        {"disjoint sprites group by texture",
         D3DXSPRITE_SORT_TEXTURE,
         {{0, 0, 0}, {1, 10, 0}, {0, 20, 0}, {1, 30, 0}},
         {{0, 2}, {1, 2}}},
        {"a sprite over another texture's sprite stays above it",
         D3DXSPRITE_SORT_TEXTURE,
         {{0, 0, 0}, {1, 2, 2}, {0, 4, 4}},
         {{0, 1}, {1, 1}, {0, 1}}},
        {"a layer ends with the texture the next layer starts with",
         D3DXSPRITE_SORT_TEXTURE,
         {{0, 0, 0}, {1, 20, 0}, {0, 20, 0}, {1, 40, 0}},
         {{1, 2}, {0, 2}}},
        {"sprites that only touch do not overlap",
         D3DXSPRITE_SORT_TEXTURE,
         {{0, 0, 0}, {1, 4, 0}, {0, 8, 0}},
         {{0, 2}, {1, 1}}},
        {"without sorting, runs keep the queue's order",
         0,
         {{0, 0, 0}, {1, 10, 0}, {0, 20, 0}},
         {{0, 1}, {1, 1}, {0, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draws(c.flags, c.quads), c.draws) << c.what;
}

TEST_F(SpriteBatchTest, SpritesAtNoFinitePlaceAreRefused) {
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(sprite_->Begin(D3DXSPRITE_SORT_TEXTURE), D3D_OK);
    // The transform scales x by zero, so an infinite x would become 0 × infinity; that sprite is
    // expected to be refused while the flat one at the origin is kept.
    ASSERT_EQ(sprite_->SetTransform(&flat), D3D_OK);
    const D3DXVECTOR3 infinite(std::numeric_limits<float>::infinity(), 0, 0);
    EXPECT_EQ(sprite_->Draw(textures_[0], nullptr, nullptr, &infinite, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    const D3DXVECTOR3 origin(0, 0, 0);
    EXPECT_EQ(sprite_->Draw(textures_[1], nullptr, nullptr, &origin, 0xFFFFFFFF), D3D_OK);
    // Cleared after the Draw calls, so the single recorded draw is the one End makes.
    recorder_->calls.clear();
    EXPECT_EQ(sprite_->End(), D3D_OK);
    EXPECT_EQ(recorder_->Calls(D3D9::RecordedCall::Kind::Draw).size(), 1u) << "the flat sprite only";
}

} // namespace
