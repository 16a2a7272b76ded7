// Sprites as quads of pre-transformed (or, in object space, world) vertices.
#include "Platform/D3DX9/D3DX9Sprite.h"

#include "Platform/Direct3D9/ComObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

struct ObjectVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kObjectFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The sprite holds a reference to every texture of its queue (see `held_`), so a quad keeps a plain pointer.
struct Queued {
    IDirect3DTexture9* texture;
    D3DXVECTOR3 corners[4]; // top-left, top-right, bottom-left, bottom-right after the transform
    float u0, v0, u1, v1;
    D3DCOLOR color;
};

struct Bounds {
    float left, top, right, bottom;
};

Bounds BoundsOf(const Queued& quad) {
    Bounds b{quad.corners[0].x, quad.corners[0].y, quad.corners[0].x, quad.corners[0].y};
    for (const D3DXVECTOR3& corner : quad.corners) {
        b.left = std::min(b.left, corner.x);
        b.top = std::min(b.top, corner.y);
        b.right = std::max(b.right, corner.x);
        b.bottom = std::max(b.bottom, corner.y);
    }
    return b;
}

bool Overlap(const Bounds& a, const Bounds& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Groups screen-space quads by texture without changing what the screen shows. Each quad gets a layer: the
// highest among the earlier quads it overlaps, one higher where such a quad has another texture. Quads of one
// layer and different textures never overlap, so a layer may draw its textures in any order; the order chosen
// continues with the texture the previous layer ended with and ends with one the next layer uses, and runs of
// one texture are drawn together. Overlaps are looked up in a grid of cells over the quads' extent.
class TextureGrouping {
public:
    struct Group {
        IDirect3DTexture9* texture;
        std::vector<uint32_t> quads;
    };

    const std::vector<Group>& Build(const std::vector<Queued>& queue) {
        bounds_.clear();
        layerOf_.clear();
        for (const Queued& quad : queue)
            bounds_.push_back(BoundsOf(quad));
        PrepareGrid();
        int layers = 0;
        for (uint32_t i = 0; i < queue.size(); ++i) {
            const Bounds& b = bounds_[i];
            const Cells range = CellsOf(b);
            int layer = 0;
            for (int row = range.top; row <= range.bottom; ++row)
                for (int column = range.left; column <= range.right; ++column)
                    for (uint32_t other : cells_[size_t(row * columns_ + column)]) {
                        const int above = layerOf_[other] + (queue[other].texture != queue[i].texture);
                        if (above > layer && Overlap(b, bounds_[other]))
                            layer = above;
                    }
            layerOf_.push_back(layer);
            layers = std::max(layers, layer + 1);
            for (int row = range.top; row <= range.bottom; ++row)
                for (int column = range.left; column <= range.right; ++column)
                    cells_[size_t(row * columns_ + column)].push_back(i);
        }
        SortIntoLayers(queue, layers);
        Join();
        return groups_;
    }

private:
    struct Cells {
        int left, top, right, bottom;
    };
    static constexpr float kCellSide = 32.0f;
    static constexpr int kMaxCellsPerSide = 64;

    void SortIntoLayers(const std::vector<Queued>& queue, int layers) {
        layers_.resize(size_t(layers));
        for (auto& layer : layers_)
            layer.clear();
        for (uint32_t i = 0; i < queue.size(); ++i) {
            std::vector<Group>& layer = layers_[size_t(layerOf_[i])];
            IDirect3DTexture9* texture = queue[i].texture;
            auto group =
                std::find_if(layer.begin(), layer.end(), [texture](const Group& g) { return g.texture == texture; });
            if (group == layer.end())
                group = layer.insert(layer.end(), Group{texture, {}});
            group->quads.push_back(i);
        }
    }

    static bool Uses(const std::vector<Group>& layer, IDirect3DTexture9* texture) {
        return std::any_of(layer.begin(), layer.end(), [texture](const Group& g) { return g.texture == texture; });
    }

    void Join() {
        groups_.clear();
        for (size_t index = 0; index < layers_.size(); ++index) {
            std::vector<Group>& layer = layers_[index];
            auto rest = layer.begin();
            if (!groups_.empty()) {
                IDirect3DTexture9* previous = groups_.back().texture;
                rest = std::stable_partition(layer.begin(), layer.end(),
                                             [previous](const Group& g) { return g.texture == previous; });
            }
            if (index + 1 < layers_.size()) {
                const std::vector<Group>& next = layers_[index + 1];
                std::stable_partition(rest, layer.end(), [&next](const Group& g) { return !Uses(next, g.texture); });
            }
            for (Group& group : layer) {
                if (!groups_.empty() && groups_.back().texture == group.texture)
                    groups_.back().quads.insert(groups_.back().quads.end(), group.quads.begin(), group.quads.end());
                else
                    groups_.push_back(std::move(group));
            }
        }
    }

    void PrepareGrid() {
        origin_ = bounds_.empty() ? Bounds{} : bounds_.front();
        for (const Bounds& b : bounds_) {
            origin_.left = std::min(origin_.left, b.left);
            origin_.top = std::min(origin_.top, b.top);
            origin_.right = std::max(origin_.right, b.right);
            origin_.bottom = std::max(origin_.bottom, b.bottom);
        }
        const float width = origin_.right - origin_.left, height = origin_.bottom - origin_.top;
        side_ = std::max({kCellSide, width / kMaxCellsPerSide, height / kMaxCellsPerSide});
        columns_ = int(width / side_) + 1;
        rows_ = int(height / side_) + 1;
        cells_.resize(size_t(columns_ * rows_));
        for (auto& cell : cells_)
            cell.clear();
    }

    Cells CellsOf(const Bounds& b) const {
        const auto column = [this](float x) { return std::clamp(int((x - origin_.left) / side_), 0, columns_ - 1); };
        const auto row = [this](float y) { return std::clamp(int((y - origin_.top) / side_), 0, rows_ - 1); };
        return {column(b.left), row(b.top), column(b.right), row(b.bottom)};
    }

    std::vector<Group> groups_;
    std::vector<std::vector<Group>> layers_;
    std::vector<Bounds> bounds_;
    std::vector<int> layerOf_;
    std::vector<std::vector<uint32_t>> cells_;
    Bounds origin_{};
    float side_ = kCellSide;
    int columns_ = 1, rows_ = 1;
};

class Sprite final : public D3D9::ComObject<ID3DXSprite> {
public:
    explicit Sprite(IDirect3DDevice9* device) : device_(device) {
        device_->AddRef();
        D3DXMatrixIdentity(&transform_);
    }
    ~Sprite() override {
        if (saved_)
            saved_->Release();
        device_->Release();
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override { return D3D9::HandOut(device_, device); }

    HRESULT GetTransform(D3DXMATRIX* transform) override {
        if (!transform)
            return D3DERR_INVALIDCALL;
        *transform = transform_;
        return D3D_OK;
    }

    HRESULT SetTransform(const D3DXMATRIX* transform) override {
        if (!transform)
            return D3DERR_INVALIDCALL;
        transform_ = *transform;
        return D3D_OK;
    }

    HRESULT Begin(DWORD flags) override {
        if (begun_)
            return D3DERR_INVALIDCALL;
        begun_ = true;
        flags_ = flags;
        if (!(flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) {
            if (!(flags & D3DXSPRITE_DONOTSAVESTATE))
                device_->CreateStateBlock(D3DSBT_ALL, &saved_);
            SetStates();
        }
        return D3D_OK;
    }

    HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                 const D3DXVECTOR3* position, D3DCOLOR color) override {
        if (!begun_ || !texture)
            return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC desc;
        if (FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0)
            return D3DERR_INVALIDCALL;
        const RECT source = sourceRect ? *sourceRect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
        const D3DXVECTOR3 origin = center ? *center : D3DXVECTOR3();
        const D3DXVECTOR3 at = position ? *position : D3DXVECTOR3();
        const float width = float(source.right - source.left), height = float(source.bottom - source.top);
        Queued quad;
        quad.texture = texture;
        const D3DXVECTOR3 local[4] = {{0, 0, 0}, {width, 0, 0}, {0, height, 0}, {width, height, 0}};
        for (int i = 0; i < 4; ++i) {
            quad.corners[i] = Transformed(local[i] - origin + at);
            // A sprite placed at no finite point (a zero scale, an infinite position) cannot be drawn.
            if (!std::isfinite(quad.corners[i].x) || !std::isfinite(quad.corners[i].y))
                return D3DERR_INVALIDCALL;
        }
        quad.u0 = float(source.left) / float(desc.Width);
        quad.v0 = float(source.top) / float(desc.Height);
        quad.u1 = float(source.right) / float(desc.Width);
        quad.v1 = float(source.bottom) / float(desc.Height);
        quad.color = color;
        Hold(texture);
        queue_.push_back(quad);
        return D3D_OK;
    }

    HRESULT Flush() override {
        if (!begun_)
            return D3DERR_INVALIDCALL;
        const bool objectSpace = flags_ & D3DXSPRITE_OBJECTSPACE;
        if (objectSpace) {
            D3DXMATRIX identity;
            device_->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&identity));
        }
        device_->SetFVF(objectSpace ? kObjectFvf : kScreenFvf);
        if (!objectSpace && (flags_ & D3DXSPRITE_SORT_TEXTURE)) {
            for (const TextureGrouping::Group& group : grouping_.Build(queue_)) {
                device_->SetTexture(0, group.texture);
                DrawQuads<ScreenVertex>(group.quads);
            }
            Clear();
            return D3D_OK;
        }
        for (size_t first = 0; first < queue_.size();) {
            size_t last = first + 1;
            while (last < queue_.size() && queue_[last].texture == queue_[first].texture)
                ++last;
            device_->SetTexture(0, queue_[first].texture);
            run_.clear();
            for (size_t i = first; i < last; ++i)
                run_.push_back(uint32_t(i));
            if (objectSpace)
                DrawQuads<ObjectVertex>(run_);
            else
                DrawQuads<ScreenVertex>(run_);
            first = last;
        }
        Clear();
        return D3D_OK;
    }

    HRESULT End() override {
        if (!begun_)
            return D3DERR_INVALIDCALL;
        Flush();
        if (saved_) {
            saved_->Apply();
            saved_->Release();
            saved_ = nullptr;
        }
        begun_ = false;
        return D3D_OK;
    }

    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    std::span<const IID* const> Identifiers() const override { return D3D9::UnknownIdentifiers(); }

    void SetStates() {
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHAREF, 0);
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, (flags_ & D3DXSPRITE_ALPHABLEND) ? TRUE : FALSE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }

    // Keeps a reference to each texture in the queue until it is drawn.
    void Hold(IDirect3DTexture9* texture) {
        if (!held_.empty() && held_.back().Get() == texture)
            return;
        for (const auto& held : held_)
            if (held.Get() == texture)
                return;
        held_.emplace_back(texture);
    }

    void Clear() {
        queue_.clear();
        held_.clear();
    }

    // The transform of a sprite corner; an affine transform (every screen-space one) skips the divide.
    D3DXVECTOR3 Transformed(const D3DXVECTOR3& p) const {
        const D3DXMATRIX& m = transform_;
        if (m._14 == 0.0f && m._24 == 0.0f && m._34 == 0.0f && m._44 == 1.0f)
            return D3DXVECTOR3(p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
                               p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
                               p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &p, &m);
        return out;
    }

    static void Fill(ScreenVertex& v, const D3DXVECTOR3& p, D3DCOLOR color, float u, float t) {
        // Pixel centres lie on whole coordinates: the quad's edges go half a pixel up and left.
        v = {p.x - 0.5f, p.y - 0.5f, p.z, 1, color, u, t};
    }
    static void Fill(ObjectVertex& v, const D3DXVECTOR3& p, D3DCOLOR color, float u, float t) {
        v = {p.x, p.y, p.z, color, u, t};
    }

    template <class Vertex> void DrawQuads(const std::vector<uint32_t>& quads) {
        std::vector<Vertex> vertices;
        vertices.reserve(quads.size() * 6);
        for (uint32_t i : quads) {
            const Queued& q = queue_[i];
            Vertex corner[4];
            Fill(corner[0], q.corners[0], q.color, q.u0, q.v0);
            Fill(corner[1], q.corners[1], q.color, q.u1, q.v0);
            Fill(corner[2], q.corners[2], q.color, q.u0, q.v1);
            Fill(corner[3], q.corners[3], q.color, q.u1, q.v1);
            for (int index : {0, 1, 2, 2, 1, 3})
                vertices.push_back(corner[index]);
        }
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(), sizeof(Vertex));
    }

    IDirect3DDevice9* device_;
    D3DXMATRIX transform_;
    std::vector<Queued> queue_;
    std::vector<D3D9::ComRef<IDirect3DTexture9>> held_;
    std::vector<uint32_t> run_;
    TextureGrouping grouping_;
    IDirect3DStateBlock9* saved_ = nullptr;
    DWORD flags_ = 0;
    bool begun_ = false;
};

} // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
    if (!device || !sprite)
        return D3DERR_INVALIDCALL;
    *sprite = new Sprite(device);
    return D3D_OK;
}
