// A scene with the three level players (neutral side 1, local side 2, enemy side 3) for entity tests, and ids of
// entities on a side.
#pragma once

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "tests/support/LevelPlayers.h"

#include <gtest/gtest.h>

constexpr uint32_t NeutralSide = 1;
constexpr uint32_t LocalSide = 2;
constexpr uint32_t EnemySide = 3;

constexpr uint32_t EntityID(uint32_t side, uint32_t index) {
    return (index << 12) | (side << 9) | 22u;
}

class EntitySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole map is in play, whatever a level loaded by an earlier test left.
        ZGlobal::MapRect = ZRect(0, 0, 512, 512);
        ZClassFarm::GetInstance().Init();
        TestSupport::AddLevelPlayers(ZSceneManager::GetInstance());
    }
    void TearDown() override {
        ZMessageServer::DeleteInstance();
        ZSceneManager::DeleteInstance();
        ZClassFarm::DeleteInstance();
    }
    static ZPlayer* Player(uint32_t side) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (int32_t i = 0; i < scene.GetNumPlayers(); ++i)
            if (scene.GetPlayer(i)->GetPlayerNumber() == side)
                return scene.GetPlayer(i);
        return nullptr;
    }
    // Files the entity as a unit of its side (the player holds the reference) and hands it back.
    template <class T> static T* AddUnit(T* entity, uint32_t side, uint32_t index) {
        entity->SetObjID(EntityID(side, index));
        entity->FlagEnable(0x1);
        ZSceneManager::GetInstance().AddObject(entity);
        entity->Release();
        return entity;
    }
};
