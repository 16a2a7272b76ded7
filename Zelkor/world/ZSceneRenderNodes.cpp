// The scene's render lists: the visible nodes of the opaque or the alpha pass within the draw distance, the
// special options' entities and the aircraft, and the information bars.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/render/ZVisibleNodes.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include <limits>

namespace {

// Nodes farther than the cut-off are not drawn; without a camera nothing is cut off.
class Cutoff {
public:
    Cutoff(const ZCamera* camera, float distanceSquared)
        : Eye(camera ? camera->GetPosition() : ZVector3()),
          Limit(camera ? distanceSquared : std::numeric_limits<float>::infinity()) {}
    bool Within(const ZNode& node) const { return node.GetPosition().SquaredDistance(Eye) <= Limit; }

private:
    ZVector3 Eye;
    float Limit;
};

// Cleared on a static node each time it is drawn by itself.
constexpr uint32_t RenderedFlag = 0x4;

// A dead human whose corpse has lain its time is no longer drawn.
bool IsFadedCorpse(ZEntity* entity) {
    if (entity->GetEntityID() != ENTID_HUMAN || !entity->IsDead())
        return false;
    const auto* human = dynamic_cast<const ZActiveEntity*>(entity);
    return human && human->HasToFade();
}

void Draw(ZObject* node, ZRenderDevice* device) {
    node->Render(device, nullptr);
}

} // namespace

// Scenery that the batch manager merged marks its batch instead of drawing itself, and the batches of the pass
// are drawn after the scenery (the foliage batches in the alpha pass); a dead human's corpse leaves the list once
// its time is up.
// The water (type 142) is drawn at any distance.
void ZSceneManager::RenderNodes(bool alpha) {
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    const bool game = ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME;
    const float distance = ZRenderDevice::ShadowMappingInProgress ? ShadowDrawDistanceSq : GetDrawDistanceSq();
    const Cutoff cutoff(game && Global ? Global->Camera : nullptr, distance);
    const ZVisibleNodes& visible = *VisibleLists;
    ZBatchManager& batches = *BatchManager;
    for (int32_t i = 0; i < visible.DynamicCount; ++i) {
        ZEntity* entity = visible.Dynamics[size_t(i)];
        if (entity->GetAlphaFlag() == alpha && cutoff.Within(*entity) && !IsFadedCorpse(entity))
            Draw(entity, device);
    }
    for (ZObject* option : SpecialOptionEntities)
        Draw(option, device);
    for (int32_t i = 0; i < visible.StaticCount; ++i) {
        ZNode* node = visible.Statics[size_t(i)];
        if (node->GetAlphaFlag() != alpha)
            continue;
        if (!cutoff.Within(*node)) {
            const auto* entity = dynamic_cast<const ZEntity*>(node);
            if (!entity || entity->GetEntityID() != ENTID_WATER)
                continue;
        }
        if (auto* entity = dynamic_cast<ZEntity*>(node); entity && entity->IsBatched()) {
            batches.MarkVisible(*entity);
            continue;
        }
        Draw(node, device);
        node->FlagDisable(RenderedFlag);
    }
    if (alpha)
        batches.RenderFoliageBatches();
    batches.RenderStaticBatches(alpha);
    for (int32_t i = 0; i < visible.SpriteCount; ++i) {
        ZEntity* sprite = visible.Sprites[size_t(i)];
        if (sprite->GetAlphaFlag() == alpha)
            Draw(sprite, device);
    }
    if (visible.DynamicCount != 0)
        Zelkor::GetInstance().ShadowMapUpdate();
}

// The info-bar batch is locked for the frame, each visible node appends its bars, and the batch goes out in one
// draw.
void ZSceneManager::RenderSprites() {
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    const ZVisibleNodes& visible = *VisibleLists;
    ZBatchManager& batches = *BatchManager;
    batches.BeginBatch(ZBatchManager::InfoBars, 0);
    for (int32_t i = 0; i < visible.DynamicCount; ++i)
        visible.Dynamics[size_t(i)]->RenderInfo(device);
    for (int32_t i = 0; i < visible.StaticCount; ++i)
        visible.Statics[size_t(i)]->RenderInfo(device);
    for (int32_t i = 0; i < visible.SpriteCount; ++i)
        visible.Sprites[size_t(i)]->RenderInfo(device);
    batches.EndBatch(ZBatchManager::InfoBars);
    batches.RenderInfoBars();
}
