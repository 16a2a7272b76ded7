/*
 * Keeps the level's mines and drives them each frame. Update moves one shared opacity between 0.5
 * and 1 for all marks, gives any mine that lacks one a ground decal, and then tests each mine that
 * is not removed for a unit on it. Detonate fires the explosion and, except for a deminer vehicle,
 * posts a global weapon impact from the mine, which the game server takes as a land mine weapon.
 * Removed mines stay in the list, so indices and object ids keep their slots and saves still carry
 * them.
 */
#include "Zelkor/game/rules/ZLandMineManager.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/game/rules/ZRuleRecords.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecal.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/entities/ZHumanEntity.h"
#include "Zelkor/units/entities/ZSaveRecord.h"

#include <cmath>

// Static, so every instance shares one fade direction; it starts out fading.
int32_t ZLandMineManager::FadeDirection = 0;

namespace {

// Mines further out than this from the origin, or at no number, are taken as a corrupt savegame.
constexpr float FarthestMine = 1000000.0f;

void LogError(const char16_t* format, int32_t a, int32_t b) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(format, a, b);
}

// The engineer sent to lift the mine probes his way onto it and does not set it off, however far a slow frame
// carried him toward it.
bool IsLifting(const ZEntity& entity, const ZLandMine& mine) {
    // Anything other than a human, or a human with another demine target, is not lifting this
    // mine.
    const auto* human = dynamic_cast<const ZHumanEntity*>(&entity);
    return human && human->GetDemineTarget() == &mine;
}

} // namespace

ZLandMineManager::~ZLandMineManager() {
    ClearAll();
}

int32_t ZLandMineManager::AddMine(int32_t type, float x, float z) {
    // A farm object that is not a ZLandMine yields null and no mine.
    auto* mine =
        dynamic_cast<ZLandMine*>(ZClassFarm::GetInstance().ForbidenCreateObject(ZCLSID_ENTITY, ENTID_LANDMINE, false));
    if (!mine)
        return 0;
    const uint32_t neutral = ZSceneManager::GetInstance().GetNeutralPlayerNumber();
    const uint32_t index = static_cast<uint32_t>(Mines.size());
    // The neutral side fills the low three bits and the index the bits above, all shifted up 9
    // before the class id is ORed in: side 2 and index 3 give (2 | 24) << 9 = 13312. The index is
    // the list size, so ids follow insertion order.
    mine->SetObjID(((neutral & 7u) | index * 8u) << 9 | ZCLSID_ENTITY);
    mine->Init(static_cast<ZLANDMINETYPE>(type), x, z);
    // Any other type is released again and never listed.
    if (type != ZLMT_ANTIPERSONNEL && type != ZLMT_ANTIVEHICLE) {
        mine->Release();
        return 0;
    }
    Mines.push_back(mine);
    return 0;
}

int32_t ZLandMineManager::Update(float dt) {
    if (FadeDirection == 0) {
        // At 0.23 per second the opacity takes about 2.2 seconds to go between 1 and 0.5.
        Opacity -= FadeSpeed * dt;
        // An overshoot is clamped and the direction flips: at 0.51 with dt 0.1 the step gives
        // 0.487, which becomes 0.5 and starts the fade in.
        if (Opacity < LowestOpacity) {
            Opacity = LowestOpacity;
            FadeDirection = 1;
        }
    } else {
        Opacity += FadeSpeed * dt;
        if (Opacity > 1.0f) {
            Opacity = 1.0f;
            FadeDirection = 0;
        }
    }
    for (ZLandMine* mine : Mines) {
        if (mine->IsRemoved())
            continue;
        // Made lazily, once per mine that has a mark texture; a mine without one never gets a
        // decal.
        if (!mine->GetDecal() && mine->GetMarkTexture()) {
            const ZVector3 at = mine->GetPosition();
            ZDecalCircle circle;
            circle.X = at.x;
            circle.Z = at.z;
            circle.Radius = mine->GetMarkSize();
            circle.Opacity = 1.0f;
            mine->SetDecal(ZDecalManager::GetInstance().CreateDecal(circle, mine->GetMarkTexture()));
        }
        // Every decal takes the shared opacity, so all marks pulse together.
        if (ZDecal* decal = mine->GetDecal())
            decal->UpdateOpacity(Opacity);
    }
    // In the editor the marks still fade and get made, but nothing goes off.
    if (ZGlobal::EditorMode)
        return 0;
    // By index: a detonation only posts a message, so the list stays as it is.
    for (size_t i = 0; i < Mines.size(); ++i) {
        ZLandMine* mine = Mines[i];
        if (mine->IsRemoved())
            continue;
        ZEntity* entity = mine->TestPosition();
        // Anti-vehicle mines ignore humans, and the engineer lifting this very mine never sets it
        // off.
        if (entity && !(entity->GetEntityID() == ENTID_HUMAN && mine->GetType() == ZLMT_ANTIVEHICLE) &&
            !IsLifting(*entity, *mine))
            Detonate(*mine, *entity);
    }
    return 0;
}

void ZLandMineManager::Detonate(ZLandMine& mine, ZEntity& entity) {
    const ZVector3 at = mine.GetPosition();
    if (ZParticleSystem* explosion = mine.GetExplosion())
        ZEffectManager::GetInstance().Fire(explosion, at);
    const int32_t kind = entity.GetEntityID();
    // A car or tank that is a deminer clears the mine with no impact; anything else, humans
    // included, gets one. Either way the explosion shows and the mine is removed.
    if (!((kind == ENTID_CAR || kind == ENTID_TANK) && entity.IsDeminer())) {
        // Names the entity that set it off and carries the mine's position, which the game server
        // reads back as the impact point.
        const _ZEUnitCommandData impact{entity.GetObjID(), at.x, at.y, at.z, {}};
        // Sent from the mine itself, so the game server's handler finds a land mine sender and
        // uses it as both weapon and shooter.
        ZMessageServer::GetInstance().PostGlobalMessage(ZMessage{ZEM_WEAPON_IMPACT, GetObjID(), 1}, &mine, 0.0f,
                                                        ZMP_LOW, reinterpret_cast<const uint8_t*>(&impact),
                                                        sizeof impact);
    }
    // Marked rather than erased, so the index loop in Update stays valid and the mine's id keeps
    // its slot.
    mine.SetRemoved(true);
}

int32_t ZLandMineManager::Render() {
    // Marks are left out of the shadow map pass.
    if (ZRenderDevice::ShadowMappingInProgress)
        return 0;
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    if (!device)
        return 0;
    for (const ZLandMine* mine : Mines)
        if (!mine->IsRemoved() && (mine->IsVisible() || ZGlobal::EditorMode) && mine->GetDecal())
            mine->GetDecal()->Render(*device, true);
    return 0;
}

ZLandMine* ZLandMineManager::GetMine(uint32_t objectId) const {
    // Linear search over every mine, removed ones included.
    for (ZLandMine* mine : Mines)
        if (mine->GetObjID() == objectId)
            return mine;
    return nullptr;
}

void ZLandMineManager::ClearAll() {
    std::vector<ZLandMine*> mines;
    // Swapping empties the member before any mine is released, so a call back into the manager
    // during release sees no mines.
    mines.swap(Mines);
    for (ZLandMine* mine : mines) {
        // Each mine leaves the scene before the manager's reference is dropped.
        ZSceneManager::ObjectLeft(mine);
        mine->Release();
    }
}

bool ZLandMineManager::SaveMines(void* file) const {
    // Removed mines are written too, so the count is the whole list.
    if (!ZSaveRecord::WriteI32(file, GetMineCount()))
        return false;
    for (const ZLandMine* mine : Mines) {
        const ZVector3 at = mine->GetPosition();
        // Only x and z are stored; the height is not saved.
        const ZLandMineRecord record{at.x, at.z, mine->GetType(), static_cast<uint8_t>(mine->IsVisible()),
                                     static_cast<uint8_t>(mine->IsRemoved())};
        if (!WriteLandMineRecord(file, record))
            return false;
    }
    return true;
}

bool ZLandMineManager::LoadMines(FILE* file) {
    int32_t count = 0;
    // count starts at 0, so a failed read logs 0.
    if (!ZSaveRecord::ReadI32(file, count) || count < 0) {
        LogError(u"Land mines: the list's count cannot be read or is negative (%d)", count, 0);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        ZLandMineRecord record;
        if (!ReadLandMineRecord(file, record)) {
            LogError(u"Land mines: the list ends inside mine %d of %d", i, count);
            return false;
        }
        // Written as !(a && b) so a NaN coordinate, which fails every comparison, is rejected too.
        if (!(std::fabs(record.X) <= FarthestMine && std::fabs(record.Z) <= FarthestMine)) {
            LogError(u"Land mines: mine %d of %d lies at no place on any map", i, count);
            return false;
        }
        // AddMine returns 0 whether it made a mine or not, so the counts before and after tell
        // whether the stored flags can be applied.
        const int32_t before = GetMineCount();
        // Appended after any mines already listed, since the list is not emptied first; each new
        // id takes the index the list had before it.
        AddMine(record.Type, record.X, record.Z);
        if (GetMineCount() > before) {
            Mines.back()->SetVisible(record.Visible != 0);
            Mines.back()->SetRemoved(record.Removed != 0);
        }
    }
    return true;
}
