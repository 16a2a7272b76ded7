#include "Platform/D3DX9/Animation/BlendedMeshBuilder.h"

#include "Platform/D3DX9/D3DX9Core.h"
#include "Platform/Direct3D9/Resources/VertexLayout.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

namespace D3DX9Animation {

namespace {

constexpr size_t MaxInfluences = 4;
constexpr WORD WeightsOffset = 12, IndicesOffset = 24;

// Position, three blend weights, four palette indices, then the source's other elements.
std::vector<D3DVERTEXELEMENT9> BlendedDeclaration(const D3DVERTEXELEMENT9* source, bool& hasPosition) {
    std::vector<D3DVERTEXELEMENT9> elements{
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, WeightsOffset, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0},
        {0, IndicesOffset, D3DDECLTYPE_UBYTE4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDINDICES, 0}};
    hasPosition = false;
    WORD offset = IndicesOffset + 4;
    for (const D3DVERTEXELEMENT9* e = source; e->Stream != 0xFF; ++e) {
        if (e->Usage == D3DDECLUSAGE_POSITION && e->UsageIndex == 0 && e->Type == D3DDECLTYPE_FLOAT3) {
            hasPosition = true;
            continue;
        }
        if (e->Usage == D3DDECLUSAGE_BLENDWEIGHT || e->Usage == D3DDECLUSAGE_BLENDINDICES)
            continue;
        D3DVERTEXELEMENT9 copy = *e;
        copy.Offset = offset;
        offset = WORD(offset + D3D9::DeclTypeBytes(e->Type));
        elements.push_back(copy);
    }
    elements.push_back(D3DDECL_END());
    return elements;
}

const D3DVERTEXELEMENT9* Find(const D3DVERTEXELEMENT9* declaration, const D3DVERTEXELEMENT9& like) {
    for (const D3DVERTEXELEMENT9* e = declaration; e->Stream != 0xFF; ++e)
        if (e->Usage == like.Usage && e->UsageIndex == like.UsageIndex)
            return e;
    return nullptr;
}

// The source's data, read once.
struct SourceData {
    std::vector<uint8_t> Vertices;
    std::vector<DWORD> Indices;
    std::vector<DWORD> Attributes;
    DWORD Stride = 0;
};

HRESULT ReadSource(ID3DXMesh* mesh, SourceData& data) {
    const DWORD faces = mesh->GetNumFaces(), vertices = mesh->GetNumVertices();
    data.Stride = mesh->GetNumBytesPerVertex();
    void* bytes = nullptr;
    HRESULT result = mesh->LockVertexBuffer(D3DLOCK_READONLY, &bytes);
    if (FAILED(result))
        return result;
    data.Vertices.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size_t(vertices) * data.Stride);
    mesh->UnlockVertexBuffer();
    if (FAILED(result = mesh->LockIndexBuffer(D3DLOCK_READONLY, &bytes)))
        return result;
    data.Indices.resize(size_t(faces) * 3);
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    for (size_t i = 0; i < data.Indices.size(); ++i)
        data.Indices[i] = wide ? static_cast<const uint32_t*>(bytes)[i] : static_cast<const uint16_t*>(bytes)[i];
    mesh->UnlockIndexBuffer();
    for (DWORD index : data.Indices)
        if (index >= vertices)
            return D3DERR_INVALIDCALL;
    DWORD* attributes = nullptr;
    if (FAILED(result = mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes)))
        return result;
    data.Attributes.assign(attributes, attributes + faces);
    mesh->UnlockAttributeBuffer();
    return D3D_OK;
}

// The bones a face needs, sorted and without repeats.
void FaceBones(const VertexInfluences& influences, const DWORD* corners, std::vector<DWORD>& bones) {
    bones.clear();
    for (int c = 0; c < 3; ++c)
        for (const Influence& influence : influences[corners[c]])
            bones.push_back(influence.Bone);
    std::sort(bones.begin(), bones.end());
    bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
}

struct Combination {
    DWORD Attribute;
    std::vector<DWORD> Bones; // the palette, in slot order
    std::vector<DWORD> Faces; // source faces
};

// Faces of one attribute after another, each joining the open combination while the palette has room.
[[nodiscard]] HRESULT Group(const SourceData& data, const VertexInfluences& influences, DWORD paletteSize,
                            std::vector<Combination>& combinations) {
    std::vector<DWORD> order(data.Attributes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&data](DWORD a, DWORD b) { return data.Attributes[a] < data.Attributes[b]; });
    std::vector<DWORD> bones, merged;
    for (DWORD face : order) {
        FaceBones(influences, &data.Indices[size_t(face) * 3], bones);
        if (bones.size() > paletteSize)
            return D3DERR_INVALIDCALL;
        bool fits = !combinations.empty() && combinations.back().Attribute == data.Attributes[face];
        if (fits) {
            const std::vector<DWORD>& palette = combinations.back().Bones;
            merged = palette;
            for (DWORD bone : bones)
                if (std::find(palette.begin(), palette.end(), bone) == palette.end())
                    merged.push_back(bone);
            fits = merged.size() <= paletteSize;
        }
        if (!fits) {
            combinations.push_back({data.Attributes[face], {}, {}});
            merged = bones;
        }
        combinations.back().Bones = merged;
        combinations.back().Faces.push_back(face);
    }
    return D3D_OK;
}

void KeepStrongest(VertexInfluences& influences, DWORD& maxInfluences) {
    maxInfluences = 1;
    for (auto& list : influences) {
        std::stable_sort(list.begin(), list.end(),
                         [](const Influence& a, const Influence& b) { return a.Weight > b.Weight; });
        if (list.size() > MaxInfluences)
            list.resize(MaxInfluences);
        float total = 0;
        for (const Influence& influence : list)
            total += influence.Weight;
        if (total > 0)
            for (Influence& influence : list)
                influence.Weight /= total;
        maxInfluences = std::max(maxInfluences, DWORD(list.size()));
    }
}

HRESULT MakeCombinationTable(const std::vector<Combination>& combinations, DWORD paletteSize, BlendedMesh& out) {
    const size_t header = combinations.size() * sizeof(D3DXBONECOMBINATION);
    const size_t bytes = header + combinations.size() * paletteSize * sizeof(DWORD);
    HRESULT result = D3DXCreateBuffer(DWORD(bytes), &out.CombinationTable);
    if (FAILED(result))
        return result;
    auto* base = static_cast<uint8_t*>(out.CombinationTable->GetBufferPointer());
    auto* table = reinterpret_cast<D3DXBONECOMBINATION*>(base);
    auto* ids = reinterpret_cast<DWORD*>(base + header);
    for (size_t i = 0; i < combinations.size(); ++i) {
        table[i] = out.Combinations[i];
        table[i].BoneId = ids + i * paletteSize;
        std::fill_n(table[i].BoneId, paletteSize, UINT_MAX);
        std::copy(combinations[i].Bones.begin(), combinations[i].Bones.end(), table[i].BoneId);
        out.Combinations[i].BoneId = table[i].BoneId;
    }
    return D3D_OK;
}

HRESULT Build(ID3DXMesh* source, DWORD options, DWORD paletteSize, VertexInfluences& influences, BlendedMesh& out) {
    D3DVERTEXELEMENT9 sourceDeclaration[MAX_FVF_DECL_SIZE];
    HRESULT result = source->GetDeclaration(sourceDeclaration);
    if (FAILED(result))
        return result;
    bool hasPosition = false;
    const std::vector<D3DVERTEXELEMENT9> declaration = BlendedDeclaration(sourceDeclaration, hasPosition);
    if (!hasPosition || declaration.size() > MAX_FVF_DECL_SIZE)
        return D3DERR_INVALIDCALL;
    SourceData data;
    if (FAILED(result = ReadSource(source, data)))
        return result;
    KeepStrongest(influences, out.MaxVertexInfluences);
    std::vector<Combination> combinations;
    if (FAILED(result = Group(data, influences, paletteSize, combinations)))
        return result;

    // Each combination gets its own copies of the vertices its faces use.
    std::vector<DWORD> newIndex(influences.size());
    std::vector<DWORD> stamp(influences.size(), UINT_MAX);
    std::vector<DWORD> indices;
    for (size_t c = 0; c < combinations.size(); ++c) {
        const DWORD vertexStart = DWORD(out.VertexRemap.size());
        const DWORD faceStart = DWORD(out.FaceRemap.size());
        for (DWORD face : combinations[c].Faces) {
            for (int corner = 0; corner < 3; ++corner) {
                const DWORD vertex = data.Indices[size_t(face) * 3 + size_t(corner)];
                if (stamp[vertex] != c) {
                    stamp[vertex] = DWORD(c);
                    newIndex[vertex] = DWORD(out.VertexRemap.size());
                    out.VertexRemap.push_back(vertex);
                }
                indices.push_back(newIndex[vertex]);
            }
            out.FaceRemap.push_back(face);
        }
        out.Combinations.push_back({combinations[c].Attribute, faceStart, DWORD(combinations[c].Faces.size()),
                                    vertexStart, DWORD(out.VertexRemap.size()) - vertexStart, nullptr});
    }

    const DWORD vertexCount = DWORD(out.VertexRemap.size()), faceCount = DWORD(out.FaceRemap.size());
    DWORD meshOptions = (options & 0xFFFF) & ~D3DXMESH_32BIT;
    if (vertexCount > 0xFFFF)
        meshOptions |= D3DXMESH_32BIT;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(result = source->GetDevice(&device)))
        return result;
    result = D3DXCreateMesh(faceCount, vertexCount, meshOptions, declaration.data(), device, &out.Mesh);
    device->Release();
    if (FAILED(result))
        return result;

    const DWORD stride = out.Mesh->GetNumBytesPerVertex();
    void* bytes = nullptr;
    if (FAILED(result = out.Mesh->LockVertexBuffer(0, &bytes)))
        return result;
    auto* target = static_cast<uint8_t*>(bytes);
    std::vector<DWORD> slotOf;
    for (size_t c = 0; c < combinations.size(); ++c) {
        const Combination& combination = combinations[c];
        for (DWORD v = out.Combinations[c].VertexStart;
             v < out.Combinations[c].VertexStart + out.Combinations[c].VertexCount; ++v) {
            const DWORD from = out.VertexRemap[v];
            const uint8_t* vertex = data.Vertices.data() + size_t(from) * data.Stride;
            uint8_t* to = target + size_t(v) * stride;
            for (const D3DVERTEXELEMENT9* e = declaration.data(); e->Stream != 0xFF; ++e) {
                if (e->Usage == D3DDECLUSAGE_BLENDWEIGHT || e->Usage == D3DDECLUSAGE_BLENDINDICES)
                    continue;
                const D3DVERTEXELEMENT9* in = Find(sourceDeclaration, *e);
                std::memcpy(to + e->Offset, vertex + in->Offset, D3D9::DeclTypeBytes(e->Type));
            }
            float weights[3] = {0, 0, 0};
            uint8_t slots[4] = {0, 0, 0, 0};
            const auto& list = influences[from];
            for (size_t i = 0; i < list.size(); ++i) {
                const auto slot = std::find(combination.Bones.begin(), combination.Bones.end(), list[i].Bone);
                slots[i] = uint8_t(slot - combination.Bones.begin());
                if (i < 3)
                    weights[i] = list[i].Weight;
            }
            // A vertex without bones follows the first palette entry fully.
            if (list.empty())
                weights[0] = 1;
            static_assert(WeightsOffset + sizeof(weights) == IndicesOffset);
            std::memcpy(to + WeightsOffset, weights, sizeof(weights));
            std::memcpy(to + IndicesOffset, slots, sizeof(slots));
        }
    }
    out.Mesh->UnlockVertexBuffer();

    if (FAILED(result = out.Mesh->LockIndexBuffer(0, &bytes)))
        return result;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (meshOptions & D3DXMESH_32BIT)
            static_cast<uint32_t*>(bytes)[i] = indices[i];
        else
            static_cast<uint16_t*>(bytes)[i] = uint16_t(indices[i]);
    }
    out.Mesh->UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    if (FAILED(result = out.Mesh->LockAttributeBuffer(0, &attributes)))
        return result;
    std::vector<D3DXATTRIBUTERANGE> table;
    for (size_t c = 0; c < out.Combinations.size(); ++c) {
        const D3DXBONECOMBINATION& combination = out.Combinations[c];
        std::fill_n(attributes + combination.FaceStart, combination.FaceCount, DWORD(c));
        table.push_back(
            {DWORD(c), combination.FaceStart, combination.FaceCount, combination.VertexStart, combination.VertexCount});
    }
    out.Mesh->UnlockAttributeBuffer();
    if (FAILED(result = out.Mesh->SetAttributeTable(table.data(), DWORD(table.size()))))
        return result;
    return MakeCombinationTable(combinations, paletteSize, out);
}

} // namespace

HRESULT BuildBlendedMesh(ID3DXMesh* source, DWORD options, DWORD paletteSize, VertexInfluences& influences,
                         BlendedMesh& out) {
    const HRESULT result = Build(source, options, paletteSize, influences, out);
    if (FAILED(result)) {
        for (IUnknown* made : std::initializer_list<IUnknown*>{out.Mesh, out.CombinationTable})
            if (made)
                made->Release();
        out = BlendedMesh();
    }
    return result;
}

} // namespace D3DX9Animation
