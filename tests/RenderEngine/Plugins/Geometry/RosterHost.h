// The campaign's roster as the game loads it, for the tests of the roster and of the levels that place it: the
// engine's managers of descriptions, models (through the importer plug-ins) and sounds over the data folder that
// the content build made.
#pragma once

#include "tests/RenderEngine/Plugins/Geometry/AnimatedImportHost.h"

#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/effects/ZParticleEmiter.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZEntityManager.h"

#include <memory>
#include <string>
#include <vector>

class RosterHost : public AnimatedImportHost {
protected:
    RosterHost() {
        // Only the data folder: LightWave objects are read from the first folder of their path kind.
        Files.RemovePaths();
        for (const auto& [folder, kind] : {std::pair{"Models/", ZFSP_MODELS},
                                           {"Models/", ZFSP_X_MODELS},
                                           {"Entities/", ZFSP_ENTITIES},
                                           {"Sounds/", ZFSP_SOUNDS},
                                           {"Sounds/", ZFSP_SAMPLES},
                                           {"Effects/", ZFSP_PARTICLE_SYSTEMS},
                                           {"Effects/", ZFSP_PARTICLE_EMITTERS},
                                           {"Effects/", ZFSP_BLAST_DECALS},
                                           {"Materials/", ZFSP_MATERIALS},
                                           {"Textures/", ZFSP_TEXTURES}})
            Files.AddPath(Win::Utf8ToUtf16(std::string(GAME_DATA_DIR) + "/" + folder).c_str(), kind);
        ZScript::ErrorLog = Engine.ErrorLog;
        Host = std::make_unique<ZScript>(true);
        ZClassFarm& farm = ZClassFarm::GetInstance();
        EXPECT_TRUE(farm.RegisterManager(new ZEntityManager));
        EXPECT_TRUE(farm.RegisterManager(new ZSoundManager));
        EXPECT_TRUE(farm.RegisterManager(new ZParticleSystemManager));
        EXPECT_TRUE(farm.RegisterManager(new ZParticleEmiterManager));
        EXPECT_TRUE(farm.RegisterManager(new ZBlastDecalManager));
        LogStart = Folder.Read("errors.log").size();
    }
    ~RosterHost() override {
        Held.clear();
        ZClassFarm::DeleteInstance();
        Host.reset();
        ZScript::ErrorLog = nullptr;
    }

    // The description of that name, held by the test until it ends.
    ZEntity* Load(const std::string& name) {
        ZObject* object = ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, Win::Utf8ToUtf16(name).c_str());
        auto* entity = dynamic_cast<ZEntity*>(object);
        if (entity)
            Held.emplace_back(entity);
        else if (object)
            object->Release();
        return entity;
    }
    std::string NewErrors() { return Folder.Read("errors.log").substr(LogStart); }
    // What a unit is drawn from, over its models, its parts' and its body's: each model's name, and each texture an
    // animated model's materials name.
    static void DrawnFrom(const ZNode& node, std::vector<std::string>& names) {
        for (int32_t i = 0; i < node.GetChildrenSize(); ++i) {
            ZNode* child = node.GetChild(i);
            if (auto* mesh = dynamic_cast<ZMesh*>(child))
                names.push_back(Win::Utf16ToUtf8(mesh->GetName()));
            if (auto* animated = dynamic_cast<ZAnimatedMesh*>(child)) {
                std::vector<const D3DXFRAME*> frames = {animated->GetRootFrame()};
                while (!frames.empty()) {
                    const D3DXFRAME* frame = frames.back();
                    frames.pop_back();
                    if (!frame)
                        continue;
                    frames.push_back(frame->pFrameSibling);
                    frames.push_back(frame->pFrameFirstChild);
                    for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
                        for (DWORD m = 0; m < c->NumMaterials; ++m)
                            if (c->pMaterials[m].pTextureFilename)
                                names.push_back(c->pMaterials[m].pTextureFilename);
                }
            }
            DrawnFrom(*child, names);
        }
    }
    static int32_t MeshCount(const ZEntity& entity) {
        int32_t meshes = 0;
        for (int32_t i = 0; i < entity.GetChildrenSize(); ++i)
            meshes += dynamic_cast<const ZMesh*>(entity.GetChild(i)) ? 1 : 0;
        return meshes;
    }

    struct Releaser {
        void operator()(ZObject* object) const { object->Release(); }
    };
    std::unique_ptr<ZScript> Host;
    std::vector<std::unique_ptr<ZEntity, Releaser>> Held;
    size_t LogStart = 0;
};
