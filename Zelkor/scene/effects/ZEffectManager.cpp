#include "Zelkor/scene/effects/ZEffectManager.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/effects/ZNodeWorld.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Entry i = max(0, sin(1 / (2.3 i / 256 + 0.31831926))) - 0.1: a sharp rise, then a slow decay toward 0.
const std::array<float, ZEffectManager::FlashTableSize> FlashTable = [] {
    std::array<float, ZEffectManager::FlashTableSize> table{};
    for (int32_t i = 0; i < ZEffectManager::FlashTableSize; ++i)
        table[i] = std::max(0.0f, std::sin(1.0f / (float(i) / 256.0f * 2.3f + 0.31831926f))) - 0.1f;
    return table;
}();

constexpr float ParentedHeightLift = 0.23f;

float SquaredDistance(const ZVector3& a, const ZVector3& b) {
    const ZVector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The world matrix of a node, raised by 0.23: where effects hung below a parent node sit.
ZMatrix4 RaisedWorld(ZNode& node) {
    ZMatrix4 world = ZNodeWorldMatrix(node);
    world.m[13] += ParentedHeightLift;
    return world;
}

} // namespace

ZEffectManager::ZEffectManager() {
    Running.reserve(MaxRunningEffects);
    LightSources.reserve(MaxLightSources);
}

ZEffectManager::~ZEffectManager() {
    StopAll();
    LightSources.clear();
}

float ZEffectManager::FlashAt(int32_t index) {
    return FlashTable[std::clamp(index, 0, FlashTableSize - 1)];
}

void ZEffectManager::Fire(ZParticleSystem* effect, const ZVector3& point) {
    const ZCamera* camera = Global ? Global->Camera : nullptr;
    if (!effect || !camera)
        return;
    const ZVector2 ground(point.x, point.z);
    if (!camera->IsInFrustum(ground) || !camera->IsInBoundCircle(ground))
        return;
    if (GetRunningCount() >= MaxRunningEffects)
        return;
    ZObject* copy = ZClassFarm::GetInstance().CloneObject(effect, nullptr);
    if (!copy)
        return;
    if (copy->GetClassID() != ZCLSID_PARTICLESYSTEM) {
        copy->Release();
        return;
    }
    auto* system = static_cast<ZParticleSystem*>(copy);
    system->SetPosition(point);
    system->Play(true);
    system->SetDetachedRun(true);
    Running.push_back(system);
}

void ZEffectManager::Update(float dt) {
    size_t kept = 0;
    for (size_t i = 0; i < Running.size(); ++i) {
        ZParticleSystem* system = Running[i];
        // Particles live in world space: an effect below a parent emits where it is drawn.
        if (ZNode* parent = system->GetParent()) {
            ZMatrix4 above = RaisedWorld(*parent);
            system->Update(dt, &above);
        } else {
            system->Update(dt, nullptr);
        }
        if (system->GetState() == ZPS_FINISHED)
            system->Release();
        else
            Running[kept++] = system;
    }
    Running.resize(kept);
}

void ZEffectManager::Render(ZRenderDevice* device) {
    const ZCamera* camera = Global ? Global->Camera : nullptr;
    ZParticleQueue& queue = ZParticleQueue::GetInstance();
    if (camera) {
        ZVector2 low, high;
        camera->GetBBox(low, high);
        const auto minX = static_cast<int32_t>(std::clamp(low.x, 0.0f, 511.0f));
        const auto maxX = static_cast<int32_t>(std::clamp(high.x, 0.0f, 511.0f));
        const auto minZ = static_cast<int32_t>(std::clamp(low.y, 0.0f, 511.0f));
        const auto maxZ = static_cast<int32_t>(std::clamp(high.y, 0.0f, 511.0f));
        for (ZParticleSystem* system : Running) {
            ZMatrix4 world = system->GetTransformationM();
            if (system->GetParent())
                world = RaisedWorld(*system);
            const auto x = static_cast<int32_t>(world.m[12]);
            const auto z = static_cast<int32_t>(world.m[14]);
            if (x < minX || x > maxX || z < minZ || z > maxZ || ZRenderDevice::ShadowMappingInProgress != 0 ||
                system->GetState() == ZPS_FINISHED)
                continue;
            queue.Add(system, &world);
        }
    }
    if (queue.GetGroupCount() == 0)
        return;
    queue.SetCorners(ZRenderDriver::ViewIT);
    queue.Batch();
    queue.Render(device);
}

void ZEffectManager::StopAll() {
    std::vector<ZParticleSystem*> stopped;
    stopped.swap(Running);
    Running.reserve(MaxRunningEffects);
    for (ZParticleSystem* system : stopped)
        system->Release();
}

void ZEffectManager::RegisterDynamicLight(ZParticleSystem* system) {
    if (!system || std::find(LightSources.begin(), LightSources.end(), system) != LightSources.end())
        return;
    if (GetLightSourceCount() >= MaxLightSources)
        return;
    LightSources.push_back(system);
}

void ZEffectManager::UnregisterDynamicLight(ZParticleSystem* system) {
    const auto found = std::find(LightSources.begin(), LightSources.end(), system);
    if (found != LightSources.end())
        LightSources.erase(found);
}

ZVector3 ZEffectManager::LightPosition(ZParticleSystem& source) {
    if (!source.GetParent())
        return source.GetPosition();
    return RaisedWorld(source).GetTranslateVector();
}

bool ZEffectManager::GetClosestLightSource(const ZVector3& point, ZParticleSystem*& out) {
    out = nullptr;
    float best = NoLightDistance;
    for (ZParticleSystem* source : LightSources) {
        if (!source->IsExplosion())
            continue;
        const float distance = SquaredDistance(point, LightPosition(*source));
        if (distance < best) {
            best = distance;
            out = source;
        }
    }
    return out != nullptr;
}

int32_t ZEffectManager::GetClosestLightSources(const ZVector3& point, ZParticleSystem* out[4]) {
    float distances[4];
    for (int32_t i = 0; i < 4; ++i) {
        out[i] = nullptr;
        distances[i] = NoLightDistance;
    }
    int32_t found = 0;
    for (ZParticleSystem* source : LightSources) {
        if (!source->IsExplosion())
            continue;
        const float distance = SquaredDistance(point, LightPosition(*source));
        int32_t slot = 0;
        while (slot < 4 && !(distances[slot] > distance))
            ++slot;
        if (slot == 4)
            continue;
        for (int32_t k = 3; k > slot; --k) {
            out[k] = out[k - 1];
            distances[k] = distances[k - 1];
        }
        out[slot] = source;
        distances[slot] = distance;
        found = std::min(found + 1, 4);
    }
    return found;
}
