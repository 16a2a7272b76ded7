#include "Zelkor/scene/effects/ZParticleSystem.h"

#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZNodeWorld.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"

#include "Platform/Win/WideFormat.h"
#include "Platform/Win/WideString.h"

#include <algorithm>

namespace {

constexpr auto EmiterCollection = static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_PARTICLEEMITER);
constexpr auto SoundCollection = static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_SOUND);
constexpr auto BlastCollection = static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_BLASTDECAL);
constexpr float ParticleParentedHeightLift = 0.23f;

void ReleaseAll(std::vector<ZObject*>& items) {
    std::vector<ZObject*> taken;
    taken.swap(items);
    for (ZObject* item : taken)
        if (item)
            item->Release();
}

} // namespace

ZParticleSystem::ZParticleSystem() {
    SetClassID(ZCLSID_PARTICLESYSTEM);
    SetName(Win::FormatWide(u"ParticleSystem_%6.6d", ++NameCounter).c_str());
    const ZBoundAABB box;
    CopyBoundVolume(&box);
    RegisterProperty(u"Emiters", EmiterCollection, &Emiters);
    RegisterProperty(u"Sound", SoundCollection, &Sounds);
    RegisterProperty(u"Paused", ZCLSID_BOOL, &Paused);
    RegisterProperty(u"IsExplosion", ZCLSID_BOOL, &Explosion);
    RegisterProperty(u"LightColor", ZCLSID_COLORRGB, &LightColor);
    RegisterProperty(u"LightRange", ZCLSID_FLOAT, &LightRange);
    RegisterProperty(u"LightTime", ZCLSID_FLOAT, &LightTime);
    RegisterProperty(u"Blasts", BlastCollection, &Blasts);
}

ZParticleSystem::~ZParticleSystem() {
    if (ZEffectManager* manager = ZEffectManager::GetExistingInstance())
        manager->UnregisterDynamicLight(this);
    ReleaseAll(Sounds);
    ReleaseAll(Emiters);
    ReleaseAll(Blasts);
}

ZParticleSystem& ZParticleSystem::operator=(const ZParticleSystem& source) {
    if (&source == this)
        return *this;
    SettingPaused = true;
    ZObject::operator=(source);
    SettingPaused = false;
    return *this;
}

ZObject& ZParticleSystem::operator=(const ZObject& source) {
    if (source.GetClassID() == ZCLSID_PARTICLESYSTEM)
        return *this = static_cast<const ZParticleSystem&>(source);
    return ZObject::operator=(source);
}

template <class Action> void ZParticleSystem::ForEachEmiter(Action action) const {
    for (ZObject* object : Emiters)
        if (object && object->GetClassID() == ZCLSID_PARTICLEEMITER)
            action(*static_cast<ZParticleEmiter*>(object));
}

ZParticleEmiter* ZParticleSystem::GetEmiter(int32_t index) const {
    if (index < 0 || index >= GetEmiterCount() || !Emiters[index] ||
        Emiters[index]->GetClassID() != ZCLSID_PARTICLEEMITER)
        return nullptr;
    return static_cast<ZParticleEmiter*>(Emiters[index]);
}

void ZParticleSystem::SetPaused(bool paused) {
    SettingPaused = true;
    SetProperty(u"Paused", &paused, GetProperty(u"Paused")->GetSetFlag());
    SettingPaused = false;
}

void ZParticleSystem::PropertyChanged(ZObjectProperty* property) {
    ZGeometryObject::PropertyChanged(property);
    if (!property || property->GetPropertyValue() != &Paused || SettingPaused)
        return;
    if (Paused)
        Play(true);
    else
        Stop();
}

void ZParticleSystem::Play(bool pickSound) {
    SetPaused(false);
    ForEachEmiter([](ZParticleEmiter& emiter) { emiter.Restart(); });
    if (pickSound && !Sounds.empty()) {
        SoundPending = true;
        const auto index = static_cast<size_t>(float(Sounds.size()) * NextRandomEntry());
        ZObject* sound = Sounds[std::min(index, Sounds.size() - 1)];
        ChosenSound = sound && sound->GetClassID() == ZCLSID_SOUND ? static_cast<ZSound*>(sound) : nullptr;
    }
    if (Explosion)
        ZEffectManager::GetInstance().RegisterDynamicLight(this);
    // The marks lie where the system's root node stands: a system carried by a unit burns the ground under the unit.
    const ZNode* root = this;
    while (root->GetParent())
        root = root->GetParent();
    const ZVector3 at = root->GetPosition();
    for (const ZObject* blast : Blasts)
        if (blast && blast->GetClassID() == ZCLSID_BLASTDECAL)
            static_cast<void>(static_cast<const ZBlastDecalObject*>(blast)->Fire(at));
}

void ZParticleSystem::Pause() {
    ForEachEmiter([](ZParticleEmiter& emiter) { emiter.SetHold(true); });
    SetPaused(true);
    if (Explosion)
        ZEffectManager::GetInstance().UnregisterDynamicLight(this);
}

void ZParticleSystem::Continue() {
    ForEachEmiter([](ZParticleEmiter& emiter) {
        emiter.SetState(ZPS_PLAYING);
        emiter.SetHold(false);
    });
    SetPaused(false);
    if (Explosion)
        ZEffectManager::GetInstance().RegisterDynamicLight(this);
}

void ZParticleSystem::Stop() {
    SetPaused(false);
    ForEachEmiter([](ZParticleEmiter& emiter) {
        emiter.SetState(ZPS_FINISHED);
        emiter.SetHold(false);
    });
    StopSound();
    if (Explosion)
        ZEffectManager::GetInstance().UnregisterDynamicLight(this);
}

void ZParticleSystem::StopSound() {
    if (ChosenSound && SoundDriver && SoundDriver->IsObjectPlaying(ChosenSound))
        SoundDriver->StopPlayingSound(ChosenSound);
    ChosenSound = nullptr;
}

ZPSTATE ZParticleSystem::GetState() const {
    if (!GetParent() && !DetachedRun)
        return ZPS_FINISHED;
    if (Paused)
        return ZPS_PAUSED;
    bool playing = false;
    ForEachEmiter([&playing](ZParticleEmiter& emiter) {
        playing = playing || emiter.GetLiveCount() > 0 || emiter.GetState() == ZPS_PLAYING;
    });
    return playing ? ZPS_PLAYING : ZPS_FINISHED;
}

int32_t ZParticleSystem::Update(float step, ZMatrix4* parent) {
    if (!GetParent() && !DetachedRun)
        return static_cast<int32_t>(ZPS_DETACHED);
    RunTime += step;
    World = GetTransformationM();
    if (parent)
        World.Mul(*parent, GetTransformationM());
    bool playing = false;
    ForEachEmiter([&](ZParticleEmiter& emiter) { playing = emiter.Update(step, &World) == ZPS_PLAYING || playing; });
    ZProfileManager::StartProfile(u"ParticleSystem::updateSound");
    if (playing && SoundPending) {
        SoundPending = false;
        if (ChosenSound) {
            ChosenSound->SetPosition(World.GetTranslateVector(), step);
            if (SoundDriver)
                SoundDriver->PlaySoundW(ChosenSound, false);
        }
    }
    ZProfileManager::StopProfile();
    return playing ? ZPS_PLAYING : ZPS_FINISHED;
}

int32_t ZParticleSystem::Render(ZRenderDevice*, ZMatrix4* world) {
    if (ZRenderDevice::ShadowMappingInProgress == 1 || GetState() == ZPS_FINISHED)
        return 0;
    if (world)
        World = *world;
    ZParticleQueue::GetInstance().Add(this, world ? &World : nullptr);
    return 0;
}

bool ZParticleSystem::AddEmiter(ZParticleEmiter* emiter) {
    if (!emiter)
        return false;
    emiter->AddRef();
    Emiters.push_back(emiter);
    return true;
}

bool ZParticleSystem::AddEmiter(const char16_t* name) {
    if (!name)
        return false;
    ZObject* object = ZClassFarm::GetInstance().GetObjectW(ZCLSID_PARTICLEEMITER, name);
    if (!object)
        return false;
    Emiters.push_back(object);
    return true;
}

bool ZParticleSystem::RemoveEmiter(ZParticleEmiter* emiter) {
    return emiter && RemoveEmiter(emiter->GetName());
}

bool ZParticleSystem::RemoveEmiter(const char16_t* name) {
    if (!name)
        return false;
    const std::u16string wanted = Win::FoldCase(name);
    const auto found = std::find_if(Emiters.begin(), Emiters.end(), [&wanted](const ZObject* object) {
        return object && Win::FoldCase(object->GetName()) == wanted;
    });
    if (found == Emiters.end())
        return false;
    ZObject* emiter = *found;
    Emiters.erase(found);
    emiter->Release();
    return true;
}

void ZParticleSystem::RemoveAllEmiters() {
    ReleaseAll(Emiters);
}

float ZParticleSystem::GetTimeFactor() const {
    if (!(RunTime < LightTime) || LightTime <= 0.0f)
        return 0.0f;
    const auto index = static_cast<int32_t>(float(ZEffectManager::FlashTableSize) * RunTime / LightTime);
    return ZEffectManager::FlashAt(index);
}

ZVector3 ZParticleSystem::GetWorldPosition() {
    ZNode* parent = GetParent();
    if (!parent)
        return GetPosition();
    ScratchWorld.Mul(ZNodeWorldMatrix(*parent), GetTransformationM());
    ZVector3 position = ScratchWorld.GetTranslateVector();
    position.y += ParticleParentedHeightLift;
    return position;
}

ZParticleSystemManager::ZParticleSystemManager()
    : ZObjectManagerTemplate<ZParticleSystem>(ZCLSID_PARTICLESYSTEM, u"zps", ZFSP_PARTICLE_SYSTEMS, false) {}
