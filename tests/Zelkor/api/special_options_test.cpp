/*
 * Tests the special-option exports against a class farm that holds one entity named AirStrike,
 * which records every message it handles. Firing an air strike posts an order to that unit. The
 * order carries the target point and the terrain height there, and the unit sees it after the
 * message server updates. Options that have no unit or target, and indexes -1 and 8, post nothing.
 * SetUp and TearDown each call the game update with -1, and TearDown deletes the message server,
 * scene manager and class farm singletons.
 */
#include "Zelkor/api/ZSpecialOptionSlots.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZObjectManagerTemplate.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/api/ZelkorExports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A special option's unit that keeps the orders it gets.
class StrikeUnit : public ZEntity {
public:
    // Reads three floats starting at payload byte 4; the air-strike test expects them to be x,
    // ground height and z.
    bool HandleMessage(ZMessagePacket* packet) override {
        Orders.push_back(*packet);
        float ground[3];
        std::memcpy(ground, packet->Payload + 4, sizeof ground);
        Ground.assign(ground, ground + 3);
        return true;
    }
    std::vector<ZMessagePacket> Orders;
    std::vector<float> Ground;
};

class SpecialOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkorGameUpdate(-1.0f);
        ZClassFarm::GetInstance().Init();
        // The manager makes StrikeUnit objects for the entity class, so the object created next
        // can be cast to StrikeUnit.
        auto* units = new ZObjectManagerTemplate<StrikeUnit>(ZCLSID_ENTITY, u"ent", ZFSP_ENTITIES, true);
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(units));
        Unit = static_cast<StrikeUnit*>(ZClassFarm::GetInstance().ForbidenCreateObject(ZCLSID_ENTITY, 0, false));
        Unit->SetName(u"AirStrike");
        // The unit is named AirStrike and added to the farm; the air-strike test expects its order
        // to reach this object.
        ZClassFarm::GetInstance().ForbidenAddObject(Unit);
    }
    void TearDown() override {
        ZelkorGameUpdate(-1.0f);
        ZMessageServer::DeleteInstance();
        ZSceneManager::DeleteInstance();
        ZClassFarm::DeleteInstance();
        ZelkorEngineRelease();
    }
    StrikeUnit* Unit = nullptr;
};

TEST_F(SpecialOptionsTest, FiringAnAirStrikeOrdersItsUnitAndRunsTheStrike) {
    ZelkorSpecialOptionsEnable(SO_AIRSTRIKE);
    ZelkorGameInitiateSpecialOption(SO_AIRSTRIKE);
    EXPECT_EQ(ZelkorGameGetSpecialOptionDecalTexture(), nullptr); // no texture manager here
    // Raising the terrain at (40, 70) to 6.5 makes the payload show the ground height rather than
    // zero.
    ZSceneManager::GetInstance().GetMap()->ModifyTerrain(40, 70, 6.5f);
    ZelkorGameStartInitiatedSpecialOption(40.0f, 70.0f);

    // Exactly one order is expected once the message server has updated.
    ZMessageServer::GetInstance().Update(0.0f);
    ASSERT_EQ(Unit->Orders.size(), 1u);
    const ZMessagePacket& order = Unit->Orders[0];
    EXPECT_EQ(order.Code, 14u);
    EXPECT_EQ(order.Arg1, 0u);
    EXPECT_EQ(order.Arg2, 2u);
    EXPECT_EQ(order.Sender, Unit->GetObjID());
    EXPECT_EQ(order.Receiver, Unit->GetObjID());
    EXPECT_EQ(order.PayloadSize, 28u);
    EXPECT_EQ(Unit->Ground, (std::vector<float>{40.0f, 6.5f, 70.0f})) << "the ground height at the point";

    float remaining = 0.0f;
    // After firing, the option reports 23 remaining, while the flag set by
    // ZelkorSpecialOptionsEnable reads false.
    EXPECT_TRUE(ZelkorGameIsSpecialOptionEnabled(SO_AIRSTRIKE, &remaining));
    EXPECT_FLOAT_EQ(remaining, 23.0f);
    EXPECT_FALSE(ZelkorSpecialOptionsIsEnabled(SO_AIRSTRIKE));
    float x = 0.0f, z = 0.0f;
    ZelkorGameGetSpecialOptionCoordinates(&x, &z);
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(z, 70.0f);
}

TEST_F(SpecialOptionsTest, OptionsWithoutUnitOrTargetOnlyRunWhenTheyShould) {
    // Initiating reinforcement leaves nothing initiated, whereas intelligence activity starts at
    // once with 60 remaining.
    ZelkorGameInitiateSpecialOption(SO_REINFORCEMENT);
    EXPECT_FALSE(ZelkorGameIsSpecialOptionInitiated());
    ZelkorGameInitiateSpecialOption(SO_INTELLIGENCE_ACTIVITY);
    float remaining = 0.0f;
    EXPECT_TRUE(ZelkorGameIsSpecialOptionEnabled(SO_INTELLIGENCE_ACTIVITY, &remaining));
    EXPECT_FLOAT_EQ(remaining, 60.0f);
    // Firing it orders no unit and starts nothing more.
    ZelkorGameStartInitiatedSpecialOption(1.0f, 2.0f);
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_TRUE(Unit->Orders.empty());
    // Indexes -1 and 8, once initiated and fired, must post no order either.
    for (int32_t option : {-1, 8}) {
        ZelkorGameInitiateSpecialOption(option);
        ZelkorGameStartInitiatedSpecialOption(1.0f, 2.0f);
    }
    EXPECT_TRUE(Unit->Orders.empty());
}

} // namespace
