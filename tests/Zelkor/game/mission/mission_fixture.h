// A scene for mission-script tests: the three level players, units placed on the map, areas and way points, and
// menus that record the reports and mission ends they are asked for.
#pragma once

#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/game/mission/ZScriptItem.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "tests/Zelkor/game/rules/rules_fixture.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RecordingMenus : public ZMissionMenus {
public:
    void AddReport(const std::u16string& text, int32_t picture) override {
        Reports.push_back(text);
        Pictures.push_back(picture);
    }
    void ShowMissionEnd(const char16_t*, bool victory) override { Ends.push_back(victory); }
    std::vector<std::u16string> Reports;
    std::vector<int32_t> Pictures;
    std::vector<bool> Ends;
};

class MissionTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZEntityManager::GetInstancePtr()));
        ZMissionMenus::Set(&Menus);
    }
    void TearDown() override {
        ZMissionMenus::Set(nullptr);
        EntitySceneTest::TearDown();
    }
    // A unit of the side, named, at (x, 0, z).
    RecordingEntity* Unit(uint32_t side, uint32_t index, int32_t typeCode, const char16_t* name, float x, float z) {
        auto* unit = AddUnit(new RecordingEntity(typeCode), side, index);
        unit->SetName(name);
        unit->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return unit;
    }
    static void AddArea(const char16_t* name, float x0, float z0, float x1, float z1) {
        ZSceneManager::GetInstance().GetAreas().push_back({name, ZVector3(x0, 0.0f, z0), ZVector3(x1, 0.0f, z1)});
    }
    static void AddWaypoint(const char16_t* name, float x, float y, float z) {
        ZSceneManager::GetInstance().GetWaypoints().push_back({name, ZVector3(x, y, z)});
    }
    // A condition parameter of that selector and checker kind.
    static ZConditionParam Param(int32_t selector, int32_t condition) {
        ZConditionParam param;
        param.SetSelector(selector);
        param.SetCondition(condition);
        return param;
    }
    RecordingMenus Menus;
};
