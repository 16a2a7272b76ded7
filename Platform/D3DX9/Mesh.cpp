// Meshes over device vertex and index buffers with an attribute per face.
#include "Platform/D3DX9/D3DX9Mesh.h"

#include "Platform/Direct3D9/ComObject.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Direct3D9/Resources/VertexLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace {

size_t DeclarationLength(const D3DVERTEXELEMENT9* declaration) {
    size_t length = 0;
    while (length < MAXD3DDECLLENGTH && declaration[length].Stream != 0xFF)
        ++length;
    return length;
}

D3DPOOL PoolOf(DWORD options) {
    return (options & 0x110) == 0x110 ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED;
}

// Reads element `source` of a vertex as floats (float types only); false for other types.
bool ReadFloats(const uint8_t* vertex, const D3DVERTEXELEMENT9& element, float out[4]) {
    if (element.Type > D3DDECLTYPE_FLOAT4)
        return false;
    std::memset(out, 0, 4 * sizeof(float));
    std::memcpy(out, vertex + element.Offset, (element.Type + 1) * sizeof(float));
    return true;
}

class Mesh final : public D3D9::ComObject<ID3DXMesh> {
public:
    Mesh(IDirect3DDevice9* device, DWORD options) : device_(device), options_(options) { device_->AddRef(); }
    ~Mesh() override {
        for (IUnknown* object : std::initializer_list<IUnknown*>{vertices_, indices_, declaration_})
            if (object)
                object->Release();
        device_->Release();
    }

    HRESULT Create(DWORD faces, DWORD vertexCount, const D3DVERTEXELEMENT9* declaration, DWORD fvf) {
        if (faces == 0 || vertexCount == 0 || !declaration)
            return D3DERR_INVALIDCALL;
        if (!(options_ & D3DXMESH_32BIT) && vertexCount > 0x10000) {
            D3D9::LogError("D3DX: %u vertices need 32-bit indices", vertexCount);
            return D3DERR_INVALIDCALL;
        }
        const size_t length = DeclarationLength(declaration);
        elements_.assign(declaration, declaration + length);
        elements_.push_back(D3DDECL_END());
        stride_ = D3DXGetDeclVertexSize(declaration, 0);
        fvf_ = fvf;
        faces_ = faces;
        vertexCount_ = vertexCount;
        const uint64_t vertexBytes = uint64_t(stride_) * vertexCount;
        const uint64_t indexBytes = uint64_t(faces) * 3 * IndexBytes();
        if (stride_ == 0 || vertexBytes > 0x7FFFFFFF || indexBytes > 0x7FFFFFFF)
            return D3DERR_INVALIDCALL;
        HRESULT result = device_->CreateVertexBuffer(UINT(vertexBytes), 0, fvf, PoolOf(options_), &vertices_, nullptr);
        if (SUCCEEDED(result))
            result = device_->CreateIndexBuffer(UINT(indexBytes), 0,
                                                (options_ & D3DXMESH_32BIT) ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                                PoolOf(options_), &indices_, nullptr);
        if (SUCCEEDED(result) && !fvf)
            result = device_->CreateVertexDeclaration(elements_.data(), &declaration_);
        attributes_.assign(faces, 0);
        return result;
    }

    HRESULT DrawSubset(DWORD attribId) override {
        if (fvf_)
            device_->SetFVF(fvf_);
        else
            device_->SetVertexDeclaration(declaration_);
        device_->SetStreamSource(0, vertices_, 0, stride_);
        device_->SetIndices(indices_);
        if (!table_.empty()) {
            for (const D3DXATTRIBUTERANGE& range : table_)
                if (range.AttribId == attribId && range.FaceCount > 0)
                    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart, range.VertexCount,
                                                  range.FaceStart * 3, range.FaceCount);
            return D3D_OK;
        }
        for (DWORD face = 0; face < faces_;) {
            if (attributes_[face] != attribId) {
                ++face;
                continue;
            }
            DWORD end = face;
            while (end < faces_ && attributes_[end] == attribId)
                ++end;
            device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount_, face * 3, end - face);
            face = end;
        }
        return D3D_OK;
    }

    DWORD GetNumFaces() override { return faces_; }
    DWORD GetNumVertices() override { return vertexCount_; }
    DWORD GetFVF() override { return fvf_; }

    HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override {
        if (!declaration)
            return D3DERR_INVALIDCALL;
        std::copy(elements_.begin(), elements_.end(), declaration);
        return D3D_OK;
    }

    DWORD GetNumBytesPerVertex() override { return stride_; }
    DWORD GetOptions() override { return options_; }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return D3D9::HandOut(device_, device); }

    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) override {
        D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
        HRESULT result = D3DXDeclaratorFromFVF(fvf, declaration);
        if (FAILED(result))
            return result;
        return Clone(options, declaration, fvf, device, clone);
    }

    HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                      ID3DXMesh** clone) override {
        return Clone(options, declaration, 0, device, clone);
    }

    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override { return D3D9::HandOut(vertices_, buffer); }
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override { return D3D9::HandOut(indices_, buffer); }

    HRESULT LockVertexBuffer(DWORD flags, void** data) override { return vertices_->Lock(0, 0, data, flags); }
    HRESULT UnlockVertexBuffer() override { return vertices_->Unlock(); }
    HRESULT LockIndexBuffer(DWORD flags, void** data) override { return indices_->Lock(0, 0, data, flags); }
    HRESULT UnlockIndexBuffer() override { return indices_->Unlock(); }

    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override {
        if (!size)
            return D3DERR_INVALIDCALL;
        if (table)
            std::copy(table_.begin(), table_.begin() + std::min<size_t>(*size, table_.size()), table);
        *size = DWORD(table_.size());
        return D3D_OK;
    }

    HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) override {
        if (!adjacency)
            return D3DERR_INVALIDCALL;
        std::vector<DWORD> indices;
        std::vector<D3DXVECTOR3> positions;
        HRESULT result = ReadGeometry(indices, positions);
        if (FAILED(result))
            return result;
        // Vertices at the same place (within epsilon, by grid cell) share one representative.
        const float cell = epsilon > 0 ? epsilon : 1e-6f;
        std::map<std::tuple<long, long, long>, DWORD> places;
        std::vector<DWORD> representative(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            const auto key = std::make_tuple(std::lround(positions[i].x / cell), std::lround(positions[i].y / cell),
                                             std::lround(positions[i].z / cell));
            representative[i] = places.emplace(key, DWORD(i)).first->second;
        }
        std::map<std::pair<DWORD, DWORD>, DWORD> edges; // directed edge -> face
        for (DWORD face = 0; face < faces_; ++face)
            for (int e = 0; e < 3; ++e)
                edges[{representative[indices[face * 3 + e]], representative[indices[face * 3 + (e + 1) % 3]]}] = face;
        for (DWORD face = 0; face < faces_; ++face)
            for (int e = 0; e < 3; ++e) {
                const auto found = edges.find(
                    {representative[indices[face * 3 + (e + 1) % 3]], representative[indices[face * 3 + e]]});
                adjacency[face * 3 + e] = found != edges.end() && found->second != face ? found->second : 0xFFFFFFFF;
            }
        return D3D_OK;
    }

    HRESULT UpdateSemantics(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override {
        if (!declaration || D3DXGetDeclVertexSize(declaration, 0) != stride_)
            return D3DERR_INVALIDCALL;
        const size_t length = DeclarationLength(declaration);
        std::vector<D3DVERTEXELEMENT9> elements(declaration, declaration + length);
        elements.push_back(D3DDECL_END());
        IDirect3DVertexDeclaration9* replacement = nullptr;
        HRESULT result = device_->CreateVertexDeclaration(elements.data(), &replacement);
        if (FAILED(result))
            return result;
        if (declaration_)
            declaration_->Release();
        declaration_ = replacement;
        elements_ = std::move(elements);
        fvf_ = 0;
        return D3D_OK;
    }

    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override {
        if (!data)
            return D3DERR_INVALIDCALL;
        *data = attributes_.data();
        return D3D_OK;
    }

    HRESULT UnlockAttributeBuffer() override { return D3D_OK; }

    HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) override {
        if (size && !table)
            return D3DERR_INVALIDCALL;
        for (DWORD i = 0; i < size; ++i)
            if (uint64_t(table[i].FaceStart) + table[i].FaceCount > faces_ ||
                uint64_t(table[i].VertexStart) + table[i].VertexCount > vertexCount_)
                return D3DERR_INVALIDCALL;
        table_.assign(table, table + size);
        return D3D_OK;
    }

private:
    std::span<const IID* const> Identifiers() const override { return D3D9::UnknownIdentifiers(); }

    UINT IndexBytes() const { return (options_ & D3DXMESH_32BIT) ? 4 : 2; }

    HRESULT ReadGeometry(std::vector<DWORD>& indices, std::vector<D3DXVECTOR3>& positions) {
        const auto position = std::find_if(elements_.begin(), elements_.end(), [](const D3DVERTEXELEMENT9& e) {
            return e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3;
        });
        if (position == elements_.end())
            return D3DERR_INVALIDCALL;
        void* data = nullptr;
        HRESULT result = LockIndexBuffer(D3DLOCK_READONLY, &data);
        if (FAILED(result))
            return result;
        indices.resize(size_t(faces_) * 3);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] =
                IndexBytes() == 4 ? static_cast<const uint32_t*>(data)[i] : static_cast<const uint16_t*>(data)[i];
        UnlockIndexBuffer();
        for (DWORD& index : indices)
            if (index >= vertexCount_)
                index = 0;
        if (FAILED(result = LockVertexBuffer(D3DLOCK_READONLY, &data)))
            return result;
        positions.resize(vertexCount_);
        for (DWORD v = 0; v < vertexCount_; ++v)
            std::memcpy(&positions[v], static_cast<const uint8_t*>(data) + size_t(v) * stride_ + position->Offset, 12);
        UnlockVertexBuffer();
        return D3D_OK;
    }

    HRESULT Clone(DWORD options, const D3DVERTEXELEMENT9* declaration, DWORD fvf, IDirect3DDevice9* device,
                  ID3DXMesh** clone) {
        if (!clone || !declaration || !device)
            return D3DERR_INVALIDCALL;
        *clone = nullptr;
        auto* copy = new Mesh(device, options);
        HRESULT result = copy->Create(faces_, vertexCount_, declaration, fvf);
        void* source = nullptr;
        void* target = nullptr;
        if (SUCCEEDED(result) && SUCCEEDED(result = LockVertexBuffer(D3DLOCK_READONLY, &source))) {
            if (SUCCEEDED(result = copy->LockVertexBuffer(0, &target))) {
                CopyVertices(static_cast<const uint8_t*>(source), *copy, static_cast<uint8_t*>(target));
                copy->UnlockVertexBuffer();
            }
            UnlockVertexBuffer();
        }
        if (SUCCEEDED(result) && SUCCEEDED(result = LockIndexBuffer(D3DLOCK_READONLY, &source))) {
            if (SUCCEEDED(result = copy->LockIndexBuffer(0, &target))) {
                for (size_t i = 0; i < size_t(faces_) * 3; ++i) {
                    const uint32_t index = IndexBytes() == 4 ? static_cast<const uint32_t*>(source)[i]
                                                             : static_cast<const uint16_t*>(source)[i];
                    if (copy->IndexBytes() == 4)
                        static_cast<uint32_t*>(target)[i] = index;
                    else
                        static_cast<uint16_t*>(target)[i] = uint16_t(index);
                }
                copy->UnlockIndexBuffer();
            }
            UnlockIndexBuffer();
        }
        if (FAILED(result)) {
            copy->Release();
            return result;
        }
        copy->attributes_ = attributes_;
        copy->table_ = table_;
        *clone = copy;
        return D3D_OK;
    }

    void CopyVertices(const uint8_t* source, const Mesh& target, uint8_t* out) const {
        std::memset(out, 0, size_t(target.stride_) * vertexCount_);
        for (const D3DVERTEXELEMENT9& to : target.elements_) {
            if (to.Stream == 0xFF)
                break;
            const auto from = std::find_if(elements_.begin(), elements_.end(), [&to](const D3DVERTEXELEMENT9& e) {
                return e.Stream != 0xFF && e.Usage == to.Usage && e.UsageIndex == to.UsageIndex;
            });
            if (from == elements_.end())
                continue;
            const bool floats = from->Type <= D3DDECLTYPE_FLOAT4 && to.Type <= D3DDECLTYPE_FLOAT4;
            if (!floats && from->Type != to.Type)
                continue;
            const size_t bytes = floats ? (to.Type + 1) * sizeof(float) : D3D9::DeclTypeBytes(to.Type);
            for (DWORD v = 0; v < vertexCount_; ++v) {
                const uint8_t* vertex = source + size_t(v) * stride_;
                uint8_t* destination = out + size_t(v) * target.stride_ + to.Offset;
                if (floats) {
                    float values[4];
                    ReadFloats(vertex, *from, values);
                    std::memcpy(destination, values, bytes);
                } else {
                    std::memcpy(destination, vertex + from->Offset, bytes);
                }
            }
        }
    }

    IDirect3DDevice9* device_;
    DWORD options_;
    DWORD fvf_ = 0;
    DWORD faces_ = 0;
    DWORD vertexCount_ = 0;
    UINT stride_ = 0;
    std::vector<D3DVERTEXELEMENT9> elements_; // with the end marker
    IDirect3DVertexBuffer9* vertices_ = nullptr;
    IDirect3DIndexBuffer9* indices_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    std::vector<DWORD> attributes_;
    std::vector<D3DXATTRIBUTERANGE> table_;
};

HRESULT Create(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration, DWORD fvf,
               IDirect3DDevice9* device, ID3DXMesh** mesh) {
    if (!device || !mesh)
        return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    auto* created = new Mesh(device, options);
    HRESULT result = created->Create(faces, vertices, declaration, fvf);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *mesh = created;
    return D3D_OK;
}

} // namespace

HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh) {
    return Create(faces, vertices, options, declaration, 0, device, mesh);
}

HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh) {
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    HRESULT result = D3DXDeclaratorFromFVF(fvf, declaration);
    if (FAILED(result))
        return result;
    return Create(faces, vertices, options, declaration, fvf, device, mesh);
}

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) {
    D3D9::VertexLayout layout;
    if (!declaration || !D3D9::BuildLayoutFromFvf(fvf, layout) || layout.elements.size() >= MAX_FVF_DECL_SIZE)
        return D3DERR_INVALIDCALL;
    std::copy(layout.elements.begin(), layout.elements.end(), declaration);
    declaration[layout.elements.size()] = D3DDECL_END();
    return D3D_OK;
}

UINT D3DXGetFVFVertexSize(DWORD fvf) {
    return D3D9::FvfVertexSize(fvf);
}

UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream) {
    if (!declaration)
        return 0;
    UINT size = 0;
    for (size_t i = 0, length = DeclarationLength(declaration); i < length; ++i)
        if (declaration[i].Stream == stream)
            size = std::max<UINT>(size, declaration[i].Offset + D3D9::DeclTypeBytes(declaration[i].Type));
    return size;
}
