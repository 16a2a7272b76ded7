#include "Zelkor/core/render/ZAnimatedMeshAllocator.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTexture.h"

#include "Platform/Win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr HRESULT AllocatorFailed = HRESULT(0x80004005);
constexpr DWORD SkinnedMeshOptions = 0x4000220;
constexpr DWORD LargePalette = 32, SmallPalette = 23;

bool DriverSupportsShaders() {
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    return driver && driver->Support20Shaders();
}

bool SpecularMaps() {
    return DriverSupportsShaders() && ZelkorRenderSpecular();
}

char* CopyName(const char* name) {
    const size_t length = name ? std::strlen(name) : 0;
    char* copy = new char[length + 1];
    std::memcpy(copy, name ? name : "", length);
    copy[length] = 0;
    return copy;
}

std::string BaseName(const char* file) {
    std::string name = file;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    return name;
}

ZTexture* LoadTexture(const std::u16string& name) {
    return static_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, name.c_str()));
}

// The mesh with normals: a reference to it when it has them, else a clone with computed normals.
HRESULT WithNormals(ID3DXMesh* mesh, ID3DXMesh** out) {
    if (mesh->GetFVF() & D3DFVF_NORMAL) {
        mesh->AddRef();
        *out = mesh;
        return D3D_OK;
    }
    IDirect3DDevice9* device = nullptr;
    HRESULT result = mesh->GetDevice(&device);
    if (FAILED(result))
        return result;
    result = mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, device, out);
    device->Release();
    if (SUCCEEDED(result))
        D3DXComputeNormals(*out, nullptr);
    return result;
}

// Converts the container's source mesh for the palette and types its blend indices as a colour.
HRESULT MakeSkinned(ZAnimMeshContainer& container) {
    const DWORD bones = container.pSkinInfo->GetNumBones();
    container.PaletteSize = std::min(DriverSupportsShaders() ? LargePalette : SmallPalette, bones);
    DWORD influences = 0;
    ID3DXMesh* skinned = nullptr;
    HRESULT result = container.pSkinInfo->ConvertToIndexedBlendedMesh(
        container.OrigMesh, SkinnedMeshOptions, container.PaletteSize, container.pAdjacency, nullptr, nullptr, nullptr,
        &influences, &container.NumBoneCombinations, &container.BoneCombinationBuf, &skinned);
    if (FAILED(result))
        return result;
    container.MeshData.pMesh = skinned;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (FAILED(result = skinned->GetDeclaration(declaration)))
        return result;
    for (D3DVERTEXELEMENT9* element = declaration; element->Stream != 0xFF; ++element)
        if (element->Usage == D3DDECLUSAGE_BLENDINDICES)
            element->Type = D3DDECLTYPE_D3DCOLOR;
    return skinned->UpdateSemantics(declaration);
}

} // namespace

std::u16string ZAnimDiffuseTextureName(const char* textureFile) {
    return Win::AnsiToUtf16("Anim\\" + BaseName(textureFile) + ".DDS");
}

std::u16string ZAnimSpecularTextureName(const char* textureFile) {
    return Win::AnsiToUtf16("Anim\\" + BaseName(textureFile) + "-spec.DDS");
}

ZAnimatedMeshAllocator& ZAnimatedMeshAllocator::Shared() {
    static ZAnimatedMeshAllocator allocator;
    return allocator;
}

HRESULT ZAnimatedMeshAllocator::CreateFrame(const char* name, D3DXFRAME** newFrame) {
    if (!newFrame)
        return D3DERR_INVALIDCALL;
    auto* frame = new ZAnimFrame{};
    frame->Name = CopyName(name);
    D3DXMatrixIdentity(&frame->TransformationMatrix);
    D3DXMatrixIdentity(&frame->CombinedTransformationMatrix);
    D3DXMatrixIdentity(&frame->FileTransformationMatrix);
    *newFrame = frame;
    return D3D_OK;
}

HRESULT ZAnimatedMeshAllocator::CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                                    const D3DXMATERIAL* materials, const D3DXEFFECTINSTANCE*,
                                                    DWORD numMaterials, const DWORD* adjacency, ID3DXSkinInfo* skinInfo,
                                                    D3DXMESHCONTAINER** newMeshContainer) {
    if (!meshData || !newMeshContainer || meshData->Type != D3DXMESHTYPE_MESH || !meshData->pMesh)
        return AllocatorFailed;
    *newMeshContainer = nullptr;
    auto container = std::make_unique<ZAnimMeshContainer>();
    container->Name = CopyName(name);
    container->MeshData.Type = D3DXMESHTYPE_MESH;
    ID3DXMesh* mesh = nullptr;
    HRESULT result = WithNormals(meshData->pMesh, &mesh);
    if (FAILED(result)) {
        DestroyMeshContainer(container.release());
        return result;
    }
    container->MeshData.pMesh = mesh;

    container->NumMaterials = std::max<DWORD>(numMaterials, 1);
    container->pMaterials = new D3DXMATERIAL[container->NumMaterials]{};
    container->DiffuseTextures.assign(container->NumMaterials, nullptr);
    container->SpecularTextures.assign(container->NumMaterials, nullptr);
    if (numMaterials == 0 || !materials) {
        container->pMaterials[0].MatD3D.Diffuse = {0.5f, 0.5f, 0.5f, 0};
        container->pMaterials[0].MatD3D.Ambient = {0.5f, 0.5f, 0.5f, 0};
    }
    for (DWORD i = 0; i < numMaterials && materials; ++i) {
        container->pMaterials[i].MatD3D = materials[i].MatD3D;
        const char* file = materials[i].pTextureFilename;
        if (!file || !file[0])
            continue;
        container->pMaterials[i].pTextureFilename = CopyName(file);
        container->DiffuseTextures[i] = LoadTexture(ZAnimDiffuseTextureName(file));
        if (SpecularMaps())
            container->SpecularTextures[i] = LoadTexture(ZAnimSpecularTextureName(file));
    }
    const size_t adjacencyCount = size_t(mesh->GetNumFaces()) * 3;
    container->pAdjacency = new DWORD[adjacencyCount];
    if (adjacency)
        std::memcpy(container->pAdjacency, adjacency, adjacencyCount * sizeof(DWORD));
    else
        mesh->GenerateAdjacency(0.0f, container->pAdjacency);

    if (skinInfo) {
        container->pSkinInfo = skinInfo;
        skinInfo->AddRef();
        container->OrigMesh = mesh;
        for (DWORD bone = 0; bone < skinInfo->GetNumBones(); ++bone)
            container->BoneOffsets.push_back(*skinInfo->GetBoneOffsetMatrix(bone));
        container->MeshData.pMesh = nullptr;
        if (FAILED(result = MakeSkinned(*container))) {
            DestroyMeshContainer(container.release());
            return result;
        }
    }
    *newMeshContainer = container.release();
    return D3D_OK;
}

HRESULT ZAnimatedMeshAllocator::DestroyFrame(D3DXFRAME* frame) {
    if (!frame)
        return D3DERR_INVALIDCALL;
    delete[] frame->Name;
    delete static_cast<ZAnimFrame*>(frame);
    return D3D_OK;
}

HRESULT ZAnimatedMeshAllocator::DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) {
    if (!meshContainer)
        return D3DERR_INVALIDCALL;
    auto* container = static_cast<ZAnimMeshContainer*>(meshContainer);
    delete[] container->Name;
    for (DWORD i = 0; container->pMaterials && i < container->NumMaterials; ++i)
        delete[] container->pMaterials[i].pTextureFilename;
    delete[] container->pMaterials;
    delete[] container->pAdjacency;
    for (std::vector<ZTexture*>* textures : {&container->DiffuseTextures, &container->SpecularTextures})
        for (ZTexture* texture : *textures)
            if (texture)
                texture->Release();
    for (IUnknown* object : std::initializer_list<IUnknown*>{container->MeshData.pMesh, container->OrigMesh,
                                                             container->pSkinInfo, container->BoneCombinationBuf})
        if (object)
            object->Release();
    delete container;
    return D3D_OK;
}
