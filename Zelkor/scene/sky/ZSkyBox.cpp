#include "Zelkor/scene/sky/ZSkyBox.h"

#include "Platform/D3DX9/D3DX9Tex.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZTPath.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/objects/ZReleaseAndClear.h"

#include <cstring>
#include <string>

namespace {

struct SkyVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(SkyVertex) == ZSkyBox::VertexStride);

// A corner as offsets from the centre in half-edges, with its texture pair.
struct SkyCorner {
    float x, y, z;
    float u, v;
};

// Each face's four corners; its triangles are (0, 1, 2) and (0, 2, 3).
constexpr SkyCorner FaceCorners[ZSkyBox::FaceCount][4] = {
    {{+1, +1, +1, 1, 0}, {-1, +1, +1, 0, 0}, {-1, +1, -1, 0, 1}, {+1, +1, -1, 1, 1}},
    {{-1, +1, -1, 1, 1}, {-1, +1, +1, 1, 0}, {-1, -1, +1, 0, 0}, {-1, -1, -1, 0, 1}},
    {{+1, +1, +1, 0, 0}, {+1, +1, -1, 0, 1}, {+1, -1, -1, 1, 1}, {+1, -1, +1, 1, 0}},
    {{-1, +1, +1, 0, 1}, {+1, +1, +1, 1, 1}, {+1, -1, +1, 1, 0}, {-1, -1, +1, 0, 0}},
    {{+1, +1, -1, 1, 0}, {-1, +1, -1, 0, 0}, {-1, -1, -1, 0, 1}, {+1, -1, -1, 1, 1}},
};
constexpr int TriangleCorners[ZSkyBox::VerticesPerFace] = {0, 1, 2, 0, 2, 3};

constexpr const char16_t* FaceTextureNames[ZSkyBox::FaceCount] = {u"sky_top.dds", u"sky_left.dds", u"sky_right.dds",
                                                                  u"sky_front.dds", u"sky_back.dds"};

} // namespace

ZSkyBox::ZSkyBox(IDirect3DDevice9* device) : Device(device) {}

ZSkyBox::~ZSkyBox() {
    Release();
}

void ZSkyBox::Load(const ZVector3& centre, float size) {
    if (ZelkorRenderWaterReflRefr())
        LoadGeometry(centre, size);
    LoadSkyCube();
    ZObject* water = ZClassFarm::GetInstance().GetObjectW(ZCLSID_SHADER, u"Water");
    if (auto* shader = dynamic_cast<ZShader*>(water))
        shader->SetTexture(ZSH_REFLCUBE, SkyCube);
    if (water)
        water->Release();
}

void ZSkyBox::LoadGeometry(const ZVector3& centre, float size) {
    if (!Device)
        return;
    ReleaseAndClear(VertexBuffer);
    ReleaseAndClear(Declaration);
    if (SUCCEEDED(Device->CreateVertexBuffer(VertexCount * VertexStride, D3DUSAGE_WRITEONLY, VertexFormat,
                                             D3DPOOL_DEFAULT, &VertexBuffer, nullptr))) {
        void* data = nullptr;
        if (SUCCEEDED(VertexBuffer->Lock(0, 0, &data, 0))) {
            const float h = size * 0.5f;
            auto* vertex = static_cast<SkyVertex*>(data);
            for (const auto& face : FaceCorners)
                for (int corner : TriangleCorners) {
                    const SkyCorner& c = face[corner];
                    *vertex++ = {centre.x + c.x * h, centre.y + c.y * h, centre.z + c.z * h, c.u, c.v};
                }
            VertexBuffer->Unlock();
        }
    }
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    Device->CreateVertexDeclaration(elements, &Declaration);
    ZClassFarm& farm = ZClassFarm::GetInstance();
    for (uint32_t k = 0; k < FaceCount; ++k) {
        if (Faces[k])
            Faces[k]->Release();
        ZObject* texture = farm.GetObjectW(ZCLSID_TEXTURE, FaceTextureNames[k]);
        Faces[k] = dynamic_cast<ZTexture*>(texture);
        if (texture && !Faces[k])
            texture->Release();
    }
}

void ZSkyBox::LoadSkyCube() {
    ReleaseAndClear(SkyCube);
    ZFileSystem* files = ZSingleton<ZFileSystem>::GetInstancePtr();
    const ZTPath* folder = files ? files->GetPath(ZFSP_TEXTURES) : nullptr;
    if (!Device || !folder || folder->IsArchive())
        return;
    const std::u16string path = folder->Path + u"skycube.dds";
    D3DXCreateCubeTextureFromFileW(Device, path.c_str(), &SkyCube);
}

void ZSkyBox::Release() {
    ReleaseAndClear(VertexBuffer);
    ReleaseAndClear(Declaration);
    for (ZTexture*& face : Faces) {
        if (face)
            face->Release();
        face = nullptr;
    }
    ReleaseAndClear(SkyCube);
}

void ZSkyBox::Render() {
    if (!Device || !VertexBuffer)
        return;
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    Device->SetTransform(D3DTS_WORLD, &identity);
    Device->SetVertexShader(nullptr);
    Device->SetPixelShader(nullptr);
    Device->SetFVF(VertexFormat);
    Device->SetVertexDeclaration(Declaration);
    Device->SetStreamSource(0, VertexBuffer, 0, VertexStride);
    for (uint32_t k = 0; k < FaceCount; ++k) {
        auto* texture = Faces[k] ? static_cast<IDirect3DTexture9*>(Faces[k]->GetCustomData()) : nullptr;
        Device->SetTexture(0, texture);
        Device->DrawPrimitive(D3DPT_TRIANGLELIST, k * VerticesPerFace, 2);
    }
}
