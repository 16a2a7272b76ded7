#include "Zelkor/scene/decals/ZDecalManager.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/scene/decals/ZDecalShading.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <cassert>
#include <cmath>

ZDecalManager::ZDecalManager() {
    FreeSlots.reserve(MaxDecals);
    for (uint32_t slot = MaxDecals; slot-- > 0;)
        FreeSlots.push_back(static_cast<uint16_t>(slot));
    for (DecalList& list : Lists)
        list.reserve(MaxDecals);
}

ZDecalManager::~ZDecalManager() {
    if (Shader)
        Shader->Release();
}

ZShader* ZDecalManager::GetShader() {
    if (!ShaderLookedUp) {
        ShaderLookedUp = true;
        Shader = ZFindDecalShader();
    }
    return Shader;
}

bool ZDecalManager::IsInsideBand(float x, float z, float radius) {
    return x - radius > MinCoordinate && x + radius < MaxCoordinate && z - radius > MinCoordinate &&
           z + radius < MaxCoordinate;
}

bool ZDecalManager::AddDecal(float x, float z, float radius, ZTexture* texture, float angle, float scale,
                             bool technique, float opacity, uint32_t lifetimeMs, bool growAndFade) {
    const float scaled = radius * scale;
    if (!(radius >= 0.0f) || !(scaled >= 0.0f) || !IsInsideBand(x, z, radius) || scaled + 1.5f >= 23.0f)
        return false;
    const ZDecalCircle circle{x, z, radius, angle, scale, technique, opacity, 0.0f};
    return AddDecal(std::make_unique<ZDecal>(Terrain, circle, texture, true), lifetimeMs, growAndFade);
}

bool ZDecalManager::AddDecal(const ZVector2& a, const ZVector2& b, float halfWidth, ZTexture* texture,
                             uint32_t lifetimeMs, bool growAndFade, float heightOffset) {
    ZVector2 corners[4];
    ZDecal::StripCorners(a, b, halfWidth, corners);
    return AddDecal(
        std::make_unique<ZDecal>(Terrain, corners[0], corners[1], corners[2], corners[3], texture, true, heightOffset),
        lifetimeMs, growAndFade);
}

bool ZDecalManager::AddDecal(const ZVector2& p0, const ZVector2& p1, const ZVector2& p2, const ZVector2& p3,
                             ZTexture* texture, uint32_t lifetimeMs, bool growAndFade) {
    return AddDecal(std::make_unique<ZDecal>(Terrain, p0, p1, p2, p3, texture, true), lifetimeMs, growAndFade);
}

bool ZDecalManager::AddDecal(std::unique_ptr<ZDecal> decal, uint32_t lifetimeMs, bool growAndFade) {
    if (!decal || !decal->IsBatched())
        return false;
    // The list of the same texture, else the first empty list.
    uint32_t same = MaxLists, empty = MaxLists;
    for (uint32_t i = 0; i < ListsInUse && same == MaxLists; ++i) {
        if (Lists[i].empty()) {
            if (empty == MaxLists)
                empty = i;
        } else if (Pool[Lists[i].front()].Decal->GetTexture() == decal->GetTexture()) {
            same = i;
        }
    }
    uint32_t target = same;
    if (target == MaxLists) {
        if (Count >= MaxDecals) {
            uint32_t oldest = 0;
            while (Lists[oldest].empty())
                ++oldest;
            Evict(oldest);
            // The evicted decal's list may now be the empty one to use.
            if (Lists[oldest].empty() && (empty == MaxLists || oldest < empty))
                empty = oldest;
        }
        if (empty != MaxLists)
            target = empty;
        else if (ListsInUse < MaxLists)
            target = ListsInUse++;
        else
            return false;
    } else if (Count >= MaxDecals) {
        Evict(target);
    }
    assert(!FreeSlots.empty());
    const uint16_t slot = FreeSlots.back();
    FreeSlots.pop_back();
    DecalData& data = Pool[slot];
    const double lifetime = static_cast<double>(lifetimeMs) * 0.001;
    data.Radius = decal->GetRadius();
    data.Decal = std::move(decal);
    data.GrowAndFade = growAndFade;
    data.Expiry = Clock + lifetime;
    data.Lifetime = lifetime;
    Lists[target].push_back(slot);
    ++Count;
    return true;
}

void ZDecalManager::Evict(uint32_t list) {
    assert(!Lists[list].empty());
    Release(list, 0);
}

void ZDecalManager::Release(uint32_t list, size_t position) {
    const uint16_t slot = Lists[list][position];
    Pool[slot] = DecalData{};
    Lists[list].erase(Lists[list].begin() + static_cast<std::ptrdiff_t>(position));
    FreeSlots.push_back(slot);
    --Count;
}

std::unique_ptr<ZDecal> ZDecalManager::CreateDecal(const ZDecalCircle& circle, ZTexture* texture) const {
    if (!(circle.Radius >= 0.0f) || !IsInsideBand(circle.X, circle.Z, circle.Radius))
        return nullptr;
    return CreateDecalExt(circle, texture);
}

std::unique_ptr<ZDecal> ZDecalManager::CreateDecalExt(const ZDecalCircle& circle, ZTexture* texture) const {
    return std::make_unique<ZDecal>(Terrain, circle, texture, false);
}

std::unique_ptr<ZDecal> ZDecalManager::CreateDecalUV(const ZDecalCircle& circle, ZTexture* texture,
                                                     const ZVector2& uvStart, const ZVector2& uvEnd) const {
    return std::make_unique<ZDecal>(Terrain, circle, texture, uvStart, uvEnd);
}

std::unique_ptr<ZDecal> ZDecalManager::CreateDecal(const ZVector2& a, const ZVector2& b, float halfWidth,
                                                   ZTexture* texture) const {
    ZVector2 corners[4];
    ZDecal::StripCorners(a, b, halfWidth, corners);
    return std::make_unique<ZDecal>(Terrain, corners[0], corners[1], corners[2], corners[3], texture, false);
}

std::unique_ptr<ZDecal> ZDecalManager::CreateDecal(const ZVector2& p0, const ZVector2& p1, const ZVector2& p2,
                                                   const ZVector2& p3, ZTexture* texture) const {
    return std::make_unique<ZDecal>(Terrain, p0, p1, p2, p3, texture, false);
}

void ZDecalManager::Fade(DecalData& data) const {
    const double remaining = data.Expiry - Clock;
    if (data.GrowAndFade) {
        const auto t = static_cast<float>(remaining > data.Lifetime ? 1.0 : remaining / data.Lifetime);
        data.Decal->UpdateRadiusAndOpacity(6.0f - 5.0f * t, t);
    } else if (remaining <= data.Lifetime * 0.5) {
        data.Decal->UpdateOpacity(static_cast<float>(remaining / (data.Lifetime * 0.5)));
    }
}

void ZDecalManager::Update(float dt) {
    Clock += dt;
    for (uint32_t list = ListsInUse; list-- > 0;) {
        for (size_t position = 0; position < Lists[list].size();) {
            DecalData& data = Pool[Lists[list][position]];
            if (data.Lifetime == 0.0) {
                ++position;
            } else if (data.Expiry <= Clock) {
                Release(list, position);
            } else {
                Fade(data);
                ++position;
            }
        }
    }
}

void ZDecalManager::RemoveDynamicDecals() {
    for (uint32_t list = 0; list < ListsInUse; ++list)
        for (const uint16_t slot : Lists[list])
            Pool[slot].Expiry = 0.0;
}

uint32_t ZDecalManager::GetCount(const ZRect* rect) const {
    if (!rect)
        return Count;
    uint32_t inside = 0;
    for (uint32_t list = 0; list < ListsInUse; ++list)
        for (const uint16_t slot : Lists[list]) {
            const ZDecal& decal = *Pool[slot].Decal;
            if (decal.X0 <= rect->right && decal.X1 >= rect->left && decal.Z0 <= rect->bottom && decal.Z1 >= rect->top)
                ++inside;
        }
    return inside;
}

std::vector<const ZDecal*> ZDecalManager::GetDecals(const ZTexture* texture) const {
    std::vector<const ZDecal*> decals;
    for (uint32_t list = 0; list < ListsInUse; ++list)
        if (!Lists[list].empty() && Pool[Lists[list].front()].Decal->GetTexture() == texture)
            for (const uint16_t slot : Lists[list])
                decals.push_back(Pool[slot].Decal.get());
    return decals;
}

bool ZDecalManager::IsVisible(const ZDecal& decal, const ZCamera& camera, float drawDistanceSq) const {
    const ZVector2 min(static_cast<float>(decal.X0), static_cast<float>(decal.Z0));
    const ZVector2 max(static_cast<float>(decal.X1), static_cast<float>(decal.Z1));
    if (!camera.IsInFrustum(min, max) || !camera.IsInBoundCircle(min, max))
        return false;
    const ZVector3 eye = camera.GetPosition();
    const ZVector2 corners[4] = {min, {min.x, max.y}, {max.x, min.y}, max};
    for (const ZVector2& corner : corners) {
        const float dx = corner.x - eye.x, dz = corner.y - eye.z;
        if (dx * dx + eye.y * eye.y + dz * dz < drawDistanceSq)
            return true;
    }
    return false;
}

void ZDecalManager::AddTDecal(std::unique_ptr<ZBaseDecal> decal) {
    TerrainDecals.Add(std::move(decal), ZGlobal::ApplicationID != ZGlobal::APPLICATION_GAME);
}

bool ZDecalManager::DeleteTDecal(uint32_t index) {
    return TerrainDecals.Delete(index, ZGlobal::ApplicationID != ZGlobal::APPLICATION_GAME);
}

uint32_t ZDecalManager::RenderAllDecals(ZRenderDevice* device, ZBatchManager& batches, const ZCamera& camera,
                                        float drawDistanceSq) {
    if (ZRenderDevice::ShadowMappingInProgress == 1)
        return 0;
    if (Terrain && TerrainDecals.Count() > 0)
        TerrainDecals.Render(device, Terrain->GetTileVisbilityArray());
    Batcher.Begin(batches, GetShader());
    if (Count == 0)
        return 0;
    if (device) {
        device->RenderStateEnable(ZRS_DEPTHTEST);
        device->RenderStateDisable(ZRS_DEPTHWRITE);
        device->RenderStateEnable(ZRS_ALPHABLENDING);
        device->RenderStateDisable(ZRS_ALPHATEST);
    }
    for (uint32_t list = 0; list < ListsInUse; ++list)
        for (const uint16_t slot : Lists[list]) {
            const ZDecal& decal = *Pool[slot].Decal;
            if (IsVisible(decal, camera, drawDistanceSq))
                static_cast<void>(decal.Batch(Batcher));
        }
    Batcher.End();
    if (device) {
        device->RenderStateEnable(ZRS_DEPTHWRITE);
        device->RenderStateDisable(ZRS_ALPHABLENDING);
    }
    return Batcher.GetDrawCount();
}

void ZDecalManager::RenderForMinimap(ZRenderDevice* device) {
    for (uint32_t i = 0; i < TerrainDecals.Count(); ++i)
        TerrainDecals.Get(i)->RenderForMinimap(device);
}
