// Device logic against the recording backend: what reaches the backend, state, references, refusals.
#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Platform/Direct3D9/Direct3D.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

using D3D9::RecordedCall;
using Kind = D3D9::RecordedCall::Kind;

// Runs a device over the recording backend with no window. The helper also hands back recorder_,
// through which each test reads the calls the device sent to the backend, filtered by kind.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d_ = TestSupport::CreateRecordingDirect3D(recorder_);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS parameters = TestSupport::WindowedParameters(320, 200, nullptr);
        // A non-default interval is set so that PresentShowsTheBackBufferWithTheInterval can see
        // it arrive at the backend.
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        ASSERT_EQ(
            d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_),
            D3D_OK);
    }
    void TearDown() override {
        // A test that released the device itself sets device_ to null. Otherwise the device must
        // reach zero references, which catches reference leaks.
        if (device_) {
            EXPECT_EQ(device_->Release(), 0u);
        }
        d3d_->Release();
    }

    const RecordedCall& LastDraw() {
        auto draws = recorder_->Calls(Kind::Draw);
        EXPECT_FALSE(draws.empty());
        return *draws.back();
    }

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    D3D9::RecordingBackend* recorder_ = nullptr;
};

struct ColorVertex {
    float x, y, z;
    D3DCOLOR color;
};

// The viewport starts at the 320 by 200 back-buffer size. Stage 1 starts disabled while stage 0
// modulates.
TEST_F(RecordingTest, DeviceStartsWithDocumentedDefaults) {
    DWORD value = 0;
    device_->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(D3DZB_TRUE));
    device_->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CCW));
    device_->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device_->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));
    device_->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_DISABLE));
    device_->GetSamplerState(3, D3DSAMP_ADDRESSV, &value);
    EXPECT_EQ(value, DWORD(D3DTADDRESS_WRAP));
    D3DVIEWPORT9 viewport;
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 320u);
    EXPECT_EQ(viewport.Height, 200u);
    D3DCAPS9 caps;
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(1, 1));
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
}

TEST_F(RecordingTest, TheAdapterIsOnTheFirstDisplaysMonitor) {
    // Adapter 0 reports the monitor of display 0. Adapter 1 does not exist and gives null.
    EXPECT_EQ(d3d_->GetAdapterMonitor(0), Win::MonitorOfDisplay(0));
    EXPECT_NE(d3d_->GetAdapterMonitor(0), nullptr);
    EXPECT_EQ(d3d_->GetAdapterMonitor(1), nullptr);
}

TEST_F(RecordingTest, ResourcesKeepTheDeviceAliveAndCountReferences) {
    IDirect3DTexture9* texture = nullptr;
    // Passing 0 levels asks for the full chain: 16, 8, 4, 2 and 1, which is five levels.
    ASSERT_EQ(device_->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 5u);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(2, &level), D3D_OK);
    // A level shares the texture's count.
    EXPECT_EQ(texture->AddRef(), 3u);
    texture->Release();
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    // Binding added one reference (2 + 1 = 3), so releasing the level leaves 2.
    EXPECT_EQ(level->Release(), 2u);
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(device_->Release(), 0u);
    device_ = nullptr;
    // The device is gone for its user but still serves the texture until it is released.
    D3DSURFACE_DESC desc;
    // Level 2 of a 16-wide texture is 16 >> 2 = 4 wide, and it is still answered after the
    // device's last user reference is gone.
    EXPECT_EQ(texture->GetLevelDesc(2, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(RecordingTest, UnsupportedStatesAndFormatsAreRefused) {
    // The first value names no render state. The rest are real states or values the device does
    // not support.
    EXPECT_EQ(device_->SetRenderState(D3DRENDERSTATETYPE(3), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(D3DRS_VERTEXBLEND, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(D3DRS_ZENABLE, D3DZB_USEW), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(D3DRS_WRAP0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_PHONG), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetSamplerState(0, D3DSAMP_SRGBTEXTURE, TRUE), D3DERR_UNSUPPORTEDTEXTUREFILTER);
    EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP), D3DERR_UNSUPPORTEDCOLOROPERATION);
    // Stage 2 may only be disabled; any other colour operation on it is refused.
    EXPECT_EQ(device_->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE), D3DERR_UNSUPPORTEDCOLOROPERATION);
    EXPECT_EQ(device_->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE), D3D_OK);
    // Sampler 16 is past the pixel samplers 0 to 15 and is refused as an invalid call.
    EXPECT_EQ(device_->SetSamplerState(16, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3DERR_INVALIDCALL);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &texture, nullptr), D3DERR_INVALIDCALL);
    // A refused creation leaves the out pointer null.
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT, &texture, nullptr),
              D3DERR_INVALIDCALL);
    // A failed call leaves the state as it was.
    DWORD value = 0;
    device_->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(D3DZB_TRUE));
}

// A lock sends the backend the bytes of its range and no more; a discard lock of a dynamic buffer says so, so that
// the backend gives up the rest of the old content instead of keeping (or sending) it.
TEST_F(RecordingTest, BufferLocksSendOnlyTheRangeTheyLock) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(
        device_->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
        D3D_OK);
    void* data = nullptr;
    // The first lock writes bytes 64 to 95 without discarding, so the backend gets exactly that
    // range.
    ASSERT_EQ(buffer->Lock(64, 32, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    memset(data, 0xAB, 32);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    ASSERT_EQ(buffer->Lock(0, 16, &data, D3DLOCK_DISCARD), D3D_OK);
    memset(data, 0xCD, 16);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // A lock at 250 of 16 bytes would end at 266, past the 256-byte buffer, so it is refused. The
    // Unlock that follows has no open lock and is refused too.
    EXPECT_EQ(buffer->Lock(250, 16, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    auto writes = recorder_->Calls(Kind::WriteBuffer);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0]->offset, 64u);
    EXPECT_EQ(writes[0]->size, 32u);
    EXPECT_FALSE(writes[0]->discard);
    EXPECT_EQ(writes[0]->data[0], 0xAB);
    EXPECT_EQ(writes[1]->offset, 0u);
    EXPECT_EQ(writes[1]->size, 16u);
    EXPECT_EQ(writes[1]->data, std::vector<uint8_t>(16, 0xCD));
    EXPECT_TRUE(writes[1]->discard);
    buffer->Release();

    // A decal-batch-sized buffer: small discard locks of it cost their own bytes, not the buffer's ten megabytes;
    // nested locks send the span they cover once, when the last one ends.
    constexpr UINT kLarge = 10u << 20;
    ASSERT_EQ(device_->CreateVertexBuffer(kLarge, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer,
                                          nullptr),
              D3D_OK);
    // Earlier calls are dropped so that only the loop's writes are summed.
    recorder_->calls.clear();
    for (int frame = 0; frame < 3; ++frame) {
        // Per frame, the discard lock covers 0 to 3599 and the nested lock covers 3600 to 3999.
        // The outer Unlock sends one 4000-byte write marked discard, which the loop below checks.
        ASSERT_EQ(buffer->Lock(0, 3600, &data, D3DLOCK_DISCARD), D3D_OK);
        ASSERT_EQ(buffer->Lock(3600, 400, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    }
    uint64_t sent = 0;
    for (const RecordedCall* write : recorder_->Calls(Kind::WriteBuffer)) {
        EXPECT_TRUE(write->discard);
        sent += write->size;
    }
    // Three frames of 4000 bytes give 12000 bytes, instead of three copies of the whole buffer.
    EXPECT_EQ(sent, 3u * 4000u);
    buffer->Release();

    // Only dynamic buffers may be discarded: elsewhere the flag is ignored and the old content outside stays.
    ASSERT_EQ(device_->CreateVertexBuffer(256, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    recorder_->calls.clear();
    // The buffer is managed and not dynamic, so the discard flag is dropped and only the 8 locked
    // bytes at 32 are written.
    ASSERT_EQ(buffer->Lock(32, 8, &data, D3DLOCK_DISCARD), D3D_OK);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    writes = recorder_->Calls(Kind::WriteBuffer);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FALSE(writes[0]->discard);
    EXPECT_EQ(writes[0]->offset, 32u);
    EXPECT_EQ(writes[0]->size, 8u);
    buffer->Release();
}

TEST_F(RecordingTest, DrawsCarryLayoutRangesAndState) {
    ColorVertex vertices[4] = {};
    IDirect3DVertexBuffer9* buffer = nullptr;
    // The vertex buffer holds 4 vertices of 16 bytes; the index buffer holds three 32-bit indices.
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof(vertices), 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device_->SetStreamSource(0, buffer, 0, sizeof(ColorVertex));
    device_->SetIndices(indices);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Base vertex 1 plus 3 vertices reaches vertex 3, the last one in the buffer, so the draw
    // fits.
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 3, 0, 1), D3D_OK);
    const RecordedCall& draw = LastDraw();
    EXPECT_TRUE(draw.draw.indexed);
    EXPECT_EQ(draw.draw.baseVertex, 1);
    EXPECT_EQ(draw.draw.vertexCount, 3u);
    EXPECT_EQ(draw.layout.fvf, DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    EXPECT_TRUE(draw.layout.hasColor0);
    EXPECT_FALSE(draw.layout.pretransformed);
    EXPECT_EQ(draw.state->renderStates[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
    // Past the end of the buffers: refused, nothing drawn.
    size_t drawsBefore = recorder_->Calls(Kind::Draw).size();
    // Starting at vertex 2, one triangle needs vertices 2 to 4, but only 0 to 3 exist.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1), D3DERR_INVALIDCALL);
    // Starting at index 1, one triangle needs indices 1 to 3, but the 12-byte buffer holds only 0
    // to 2.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 1, 1), D3DERR_INVALIDCALL);
    // 0x40000000 triangles are 0xC0000000 vertices, and at a stride of 255 that size is far beyond
    // 32 bits, so the call is refused rather than wrapped.
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0x40000000, vertices, 255), D3DERR_INVALIDCALL);
    EXPECT_EQ(recorder_->Calls(Kind::Draw).size(), drawsBefore);
    // A draw from memory unbinds stream 0 afterwards.
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(ColorVertex)), D3D_OK);
    // A fan of 2 triangles uses 4 vertices, which is 64 bytes, the whole array.
    EXPECT_EQ(LastDraw().data.size(), sizeof(vertices));
    IDirect3DVertexBuffer9* bound = nullptr;
    UINT offset = 0, stride = 0;
    // The device unbinds stream 0 after a draw from memory, so the buffer bound earlier is no
    // longer returned.
    device_->GetStreamSource(0, &bound, &offset, &stride);
    EXPECT_EQ(bound, nullptr);
    indices->Release();
    buffer->Release();
}

TEST_F(RecordingTest, RecordedStateBlocksHoldOnlyWhatWasSet) {
    // Between BeginStateBlock and EndStateBlock, Set calls go into the block instead of the
    // device.
    ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device_->EndStateBlock(&block), D3D_OK);
    DWORD value = 0;
    // Recording does not change the device.
    device_->GetRenderState(D3DRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Apply sets only the two recorded states, so the FOGENABLE set afterwards survives.
    ASSERT_EQ(block->Apply(), D3D_OK);
    device_->GetRenderState(D3DRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device_->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_SELECTARG1));
    device_->GetRenderState(D3DRS_FOGENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    block->Release();
}

TEST_F(RecordingTest, CapturedStateBlocksRestoreStatesAndBindings) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    device_->SetTexture(1, texture);
    D3DMATRIX world = D3D9::IdentityMatrix();
    world._41 = 5.0f;
    device_->SetTransform(D3DTS_WORLD, &world);
    IDirect3DStateBlock9* all = nullptr;
    IDirect3DStateBlock9* pixel = nullptr;
    // Both blocks capture the current state, including the bound texture and the world matrix
    // whose _41 is 5.
    ASSERT_EQ(device_->CreateStateBlock(D3DSBT_ALL, &all), D3D_OK);
    ASSERT_EQ(device_->CreateStateBlock(D3DSBT_PIXELSTATE, &pixel), D3D_OK);
    device_->SetTexture(1, nullptr);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DMATRIX identity = D3D9::IdentityMatrix();
    device_->SetTransform(D3DTS_WORLD, &identity);

    // A pixel-state block restores SRCBLEND to its default of ONE but leaves lighting alone.
    ASSERT_EQ(pixel->Apply(), D3D_OK);
    DWORD value = 0;
    device_->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, DWORD(D3DBLEND_ONE));
    device_->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(FALSE)) << "lighting is a vertex state";

    ASSERT_EQ(all->Apply(), D3D_OK);
    device_->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    D3DMATRIX restored;
    device_->GetTransform(D3DTS_WORLD, &restored);
    EXPECT_EQ(restored._41, 5.0f);
    IDirect3DBaseTexture9* bound = nullptr;
    device_->GetTexture(1, &bound);
    EXPECT_EQ(bound, texture);
    // GetTexture added a reference, which is released here.
    bound->Release();
    device_->SetTexture(1, nullptr);
    pixel->Release();
    all->Release();
    // The blocks held the texture; with them released only the creator's reference is left.
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(RecordingTest, TextureLocksFollowPoolRulesAndUploadTheLockedRectangle) {
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    // The rectangle covers columns 2 to 3 and rows 3 to 4, which is 2 by 2 texels.
    RECT rect{2, 3, 4, 5};
    ASSERT_EQ(managed->LockRect(0, &locked, &rect, 0), D3D_OK);
    // Pitch is a whole row of the texture, 8 texels at 4 bytes each, even for a sub-rectangle.
    EXPECT_EQ(locked.Pitch, 32);
    static_cast<D3DCOLOR*>(locked.pBits)[0] = 0x11223344;
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
    ASSERT_EQ(managed->UnlockRect(0), D3D_OK);
    auto writes = recorder_->Calls(Kind::WriteTexture);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]->rect.left, 2);
    EXPECT_EQ(writes[0]->rect.bottom, 5);
    // The upload holds only the rectangle: 4 texels of 4 bytes. The first byte is the low byte of
    // 0x11223344.
    ASSERT_EQ(writes[0]->data.size(), 16u);
    EXPECT_EQ(writes[0]->data[0], 0x44);

    IDirect3DTexture9* fixed = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &fixed, nullptr), D3D_OK);
    // A default-pool texture that is not dynamic cannot be locked.
    EXPECT_EQ(fixed->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    IDirect3DTexture9* dynamic = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A4R4G4B4, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    ASSERT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // A4R4G4B4 uses 2 bytes per texel, so 8 texels give a 16-byte pitch.
    EXPECT_EQ(locked.Pitch, 16);
    dynamic->UnlockRect(0);
    IDirect3DTexture9* compressed = nullptr;
    ASSERT_EQ(device_->CreateTexture(16, 16, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &compressed, nullptr), D3D_OK);
    ASSERT_EQ(compressed->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 64) << "four blocks of 16 bytes per row of blocks";
    compressed->UnlockRect(0);
    compressed->Release();
    dynamic->Release();
    fixed->Release();
    managed->Release();
}

TEST_F(RecordingTest, TexturesFilledOnAnotherThreadUploadOnTheDeviceThread) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    std::thread streaming([texture] {
        D3DLOCKED_RECT locked;
        // The lock and unlock happen on another thread, so the upload waits for the device thread.
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
        static_cast<D3DCOLOR*>(locked.pBits)[0] = 0xFF123456;
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    });
    streaming.join();
    EXPECT_TRUE(recorder_->Calls(Kind::WriteTexture).empty()) << "no drawing context on the streaming thread";
    // The pending upload keeps the texture alive until it is sent.
    texture->Release(); // the pending upload keeps the texture until it is sent
    // Clear is a device-thread call, so the pending upload goes out first. The texture is then
    // destroyed once, because its last reference is gone.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    auto writes = recorder_->Calls(Kind::WriteTexture);
    ASSERT_EQ(writes.size(), 1u);
    // The first byte is the low byte of 0xFF123456.
    EXPECT_EQ(writes[0]->data[0], 0x56);
    EXPECT_EQ(recorder_->Calls(Kind::DestroyTexture).size(), 1u);
}

TEST_F(RecordingTest, FramesUnlockedTwiceBeforeTheDeviceUploadsGoUpOnceWithTheNewest) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    std::thread streaming([texture] {
        // The two unlocks before any device call collapse into one upload holding the second
        // colour.
        for (D3DCOLOR colour : {0xFF000001u, 0xFF000002u}) {
            D3DLOCKED_RECT locked;
            ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
            static_cast<D3DCOLOR*>(locked.pBits)[0] = colour;
            ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        }
    });
    streaming.join();
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    auto writes = recorder_->Calls(Kind::WriteTexture);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]->data[0], 0x02);
    texture->Release();
}

TEST_F(RecordingTest, FlexibleVertexFormatsGiveTheDocumentedSizes) {
    struct Case {
        DWORD fvf;
        UINT size;
    };
    // Sizes in bytes: XYZ is 12 and XYZRHW is 16; diffuse and specular add 4 each; a normal adds
    // 12; each two-float coordinate adds 8. TEXCOORDSIZE3(1) makes set 1 take 12 bytes. XYZB2 adds
    // 8 to the position and XYZB4 adds 16, giving 12 + 8 + 8 + 12 = 40, 20 + 12 = 32 and 28 + 12 +
    // 8 = 48.
    const Case cases[] = {
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1), 40},
        {D3DFVF_XYZB2 | D3DFVF_NORMAL, 32},
        {D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1, 48},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D3D9::FvfVertexSize(c.fvf), c.size) << std::hex << c.fvf;
    // A texture count of 9 is more than the eight coordinate sets FVF allows, so it is refused.
    EXPECT_EQ(device_->SetFVF(D3DFVF_XYZ | (9 << D3DFVF_TEXCOUNT_SHIFT)), D3DERR_INVALIDCALL);
}

TEST_F(RecordingTest, PresentShowsTheBackBufferWithTheInterval) {
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    auto presents = recorder_->Calls(Kind::Present);
    ASSERT_EQ(presents.size(), 1u);
    EXPECT_EQ(presents[0]->interval, D3DPRESENT_INTERVAL_ONE);
    // With no source rectangle given, the whole 320-wide back buffer is presented.
    EXPECT_EQ(presents[0]->sourceRect.right, 320);
    back->Release();
}

TEST_F(RecordingTest, ResetRebuildsThePresentationAndDefaults) {
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 640;
    parameters.BackBufferHeight = 480;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    // The new parameters ask for no automatic depth-stencil, so Reset brings back default states
    // without a depth buffer.
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    DWORD value = 0;
    device_->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device_->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(D3DZB_FALSE)) << "no automatic depth buffer any more";
    IDirect3DSurface9* depth = nullptr;
    EXPECT_EQ(device_->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
    // Clearing Z with no depth surface is refused.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 640u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    back->Release();
}

} // namespace
