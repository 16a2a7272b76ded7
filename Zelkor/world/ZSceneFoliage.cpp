// The one-time merging of the level's scenery into render batches, and an entity's leaving its batch when it is
// destroyed.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/batch/ZSceneryClusters.h"
#include "Zelkor/world/ZSceneryMesh.h"
#include "Zelkor/units/ZEntity.h"

namespace {

// Scenery within this ground distance of a cluster's member, drawn alike, joins the cluster.
constexpr float BatchRadius = 25.0f;
// The batch index an entity is given when it leaves its batch: every bit set.
constexpr uint32_t NotInBatch = 0xFFFFFFFFu;

} // namespace

// The three vectors run in step, so entry i of each describes the same entity. ClusterScenery
// groups record indices by ground distance and SplitIntoRuns cuts each group into runs under the
// vertex limit. Each run becomes one batch.
void ZSceneManager::BatchFoliage() {
    std::vector<ZEntity*> entities;
    std::vector<ZSceneryRecord> records;
    std::vector<ZMaterial*> materials;
    for (ZObject* object : UpdatedEntities) {
        auto* entity = dynamic_cast<ZEntity*>(object);
        // Only general entities not yet in a batch are gathered, so a second call does not batch
        // an entity twice.
        if (!entity || entity->GetEntityID() != ENTID_GENERAL || entity->IsBatched())
            continue;
        const ZSceneryMesh scenery = SceneryMeshOf(*entity);
        // A mesh with no vertices or no indices would add nothing to a batch.
        if (!scenery.Mesh || scenery.Mesh->GetNumVertices() == 0 || scenery.Mesh->GetNumIndices() == 0)
            continue;
        const ZVector3 at = entity->GetPosition();
        // Clustering sees only the ground position (x, z) and the drawing data; height is dropped.
        records.push_back({at.x, at.z, scenery.Mesh->GetDiffuseTexture(), scenery.Mesh->GetShader(),
                           entity->IsFoliage(), scenery.Mesh->GetNumVertices(), scenery.Mesh->GetNumIndices()});
        entities.push_back(entity);
        materials.push_back(scenery.Mesh->GetMaterial());
    }
    ZBatchManager& batches = *BatchManager;
    for (const std::vector<size_t>& cluster :
         ClusterScenery(records, BatchRadius, size_t(ZBatchManager::MaxSceneryBatches)))
        for (const ZSceneryRun& run : SplitIntoRuns(records, cluster, ZBatchManager::MaxBatchVertices)) {
            // run.First is a position within the cluster, and cluster maps it back to a record
            // index. That first entity's material and foliage flag stand for the whole run.
            const size_t first = cluster[run.First];
            const int32_t index = batches.AddBatch(materials[first], run.Vertices, records[first].Foliage, run.Indices);
            // When no batch was made, the run's entities stay unbatched and CloseBatch is not
            // called.
            if (index < 0)
                continue;
            // Only entities the manager accepts get the batch index; the rest stay unbatched.
            for (size_t i = run.First; i < run.First + run.Count; ++i)
                if (ZEntity* entity = entities[cluster[i]]; batches.AddEntity(entity, true))
                    entity->SetBatchIndex(uint32_t(index));
            // The batch is closed before the next AddBatch opens another.
            batches.CloseBatch();
        }
}

void ZSceneManager::LeaveRenderBatch(ZEntity* entity) {
    // Null or unbatched entities have nothing to leave.
    if (!entity || !entity->IsBatched())
        return;
    BatchManager->RemoveEntity(entity);
    // The manager lets go of the entity before the entity is marked as in no batch.
    entity->SetBatchIndex(NotInBatch);
}
