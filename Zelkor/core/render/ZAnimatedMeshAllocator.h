// The frames and mesh containers of animated meshes, and the hierarchy allocator that makes and frees them for
// the .x loader: names copied, meshes given normals, the file's textures looked up under "Anim\", skinned meshes
// converted for the matrix palette of the "MultiAnimation" effect.
#pragma once

#include "Platform/D3DX9/Animation/D3DX9Anim.h"

#include <string>
#include <vector>

class ZTexture;

struct ZAnimFrame : D3DXFRAME {
    // The frame's matrix after its parents' (model space), rebuilt before every draw.
    D3DXMATRIX CombinedTransformationMatrix;
    // The frame's own matrix as the file gives it, which a draw starts from before its animation poses the frame.
    D3DXMATRIX FileTransformationMatrix;
};

struct ZAnimMeshContainer : D3DXMESHCONTAINER {
    // Per material; null where the texture manager has no such texture.
    std::vector<ZTexture*> DiffuseTextures;
    std::vector<ZTexture*> SpecularTextures;
    // Skinned meshes: the mesh before conversion, the bone offsets, the palette size, the bone combinations and,
    // once linked, each bone's combined matrix.
    ID3DXMesh* OrigMesh = nullptr;
    std::vector<D3DXMATRIX> BoneOffsets;
    DWORD PaletteSize = 0;
    DWORD NumBoneCombinations = 0;
    ID3DXBuffer* BoneCombinationBuf = nullptr;
    std::vector<D3DXMATRIX*> BoneMatrixPtrs;

    const D3DXBONECOMBINATION* BoneCombinations() const {
        return BoneCombinationBuf ? static_cast<const D3DXBONECOMBINATION*>(BoneCombinationBuf->GetBufferPointer())
                                  : nullptr;
    }
};

class ZAnimatedMeshAllocator final : public ID3DXAllocateHierarchy {
public:
    HRESULT CreateFrame(const char* name, D3DXFRAME** newFrame) override;
    // Only plain meshes; 0x80004005 for others.
    HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials, const DWORD* adjacency,
                                ID3DXSkinInfo* skinInfo, D3DXMESHCONTAINER** newMeshContainer) override;
    HRESULT DestroyFrame(D3DXFRAME* frame) override;
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) override;

    // The one allocator every animated mesh shares; it keeps no state.
    static ZAnimatedMeshAllocator& Shared();
};

// The texture names of a material's texture file: "Anim\" + its base name (folder and extension dropped) +
// ".DDS", and the specular map's "Anim\" + base name + "-spec.DDS".
std::u16string ZAnimDiffuseTextureName(const char* textureFile);
std::u16string ZAnimSpecularTextureName(const char* textureFile);
