// A seeded scene on the flat default terrain for weapon tests: units of a side placed on the ground, weapons made
// by the entity factory with their properties set as an object file would, and a clock that runs the units, the
// message server and the game server's damage rules step by step.
#pragma once

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

using WeaponProperties = std::initializer_list<std::pair<const char16_t*, const char16_t*>>;

class WeaponSceneTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        FillRandomTable(7u);
        ZelkorGameUpdate(-1.0f);
    }
    void TearDown() override {
        ZGameServer::DeleteInstance();
        EntitySceneTest::TearDown();
    }
    // A fresh scene for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }
    // An active unit of the side standing at (x, 0, z), facing +z, with 100 hit points.
    ZActiveEntity* Unit(uint32_t side, uint32_t index, int32_t typeCode, float x, float z, uint32_t armour = 0) {
        auto* unit = AddUnit(new ZActiveEntity(typeCode), side, index);
        unit->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        unit->GetArmor() = armour;
        unit->GetHitPoints() = 100;
        return unit;
    }
    // A weapon of that type code from the entity factory, with the properties set from text, mounted on the unit.
    template <class T> T* Mount(ZActiveEntity* unit, int32_t typeCode, WeaponProperties properties) {
        auto* weapon = dynamic_cast<T*>(ZEntityManager::CreateByType(typeCode));
        EXPECT_NE(weapon, nullptr);
        if (!weapon)
            return nullptr;
        weapon->SetObjID(unit->GetObjID() + (static_cast<uint32_t>(unit->GetChildrenSize() + 1) << 24));
        for (const auto& [name, value] : properties)
            weapon->SetProperty(name, value, true);
        unit->AddChildren(weapon);
        weapon->Release();
        return weapon;
    }
    // Runs the units and delivers the due messages for that many steps of dt seconds.
    static void Run(const std::vector<ZEntity*>& units, int32_t steps, float dt = 0.05f) {
        for (int32_t step = 0; step < steps; ++step) {
            for (ZEntity* unit : units)
                unit->Update(dt, static_cast<ZMatrix4*>(nullptr));
            ZMessageServer::GetInstance().Update(dt);
        }
    }
};
