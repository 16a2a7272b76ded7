// Boarding in a campaign level: Old Harbour's mission script orders the squad's group into its jeep three seconds in,
// the soldiers walk there and get in through the engine's boarding orders, and the script unloads the jeep once it
// stands in the docks; those who got out stay out. Paths come from the grid path manager, run on this thread, in
// steps of 50 ms.
#include "tests/Zelkor/units/entities/campaign_level_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kHarbourLevel = "Vardane - Old Harbour - Alpha.map";

class CampaignBoardingTest : public CampaignLevelTest {
protected:
    // The squad's soldiers of the mission script's boarding group.
    static std::vector<ZEntity*> GroupOf(int32_t group) {
        std::vector<ZEntity*> units;
        for (ZEntity* unit : Player(LocalSide)->GetUnits())
            if (unit->GetScriptingGroup() == group)
                units.push_back(unit);
        return units;
    }
    // Steps until every unit is aboard a vehicle; the steps taken, or `most` + 1.
    static int32_t StepUntilAboard(const std::vector<ZEntity*>& units, int32_t most) {
        return StepUntil(
            [&units] { return std::all_of(units.begin(), units.end(), [](ZEntity* u) { return u->IsInVehicle(); }); },
            most);
    }
};

TEST_F(CampaignBoardingTest, TheSquadBoardsItsJeepAndLeavesItAtTheDocks) {
    Load(kHarbourLevel);
    ZEntity* jeep = UnitNamed(Player(LocalSide), u"squad_jeep");
    ASSERT_NE(jeep, nullptr);
    const std::vector<ZEntity*> squad = GroupOf(3);
    ASSERT_EQ(squad.size(), 4u);
    const size_t crew = jeep->GetPassengers().size();
    EXPECT_EQ(crew, 2u) << "the jeep's crew starts aboard";

    // Sixty seconds of play at most; the order comes after three.
    const int32_t boarded = StepUntilAboard(squad, 1200);
    ASSERT_LE(boarded, 1200) << "the squad never got in";
    EXPECT_GT(boarded, 60) << "nobody boards before the mission script's order";
    for (ZEntity* soldier : squad)
        EXPECT_EQ(soldier->GetCarrier(), jeep);
    EXPECT_EQ(jeep->GetPassengers().size(), crew + squad.size());

    // The jeep comes to the docks: the mission script's item there unloads it. All but a driver and a gunner get
    // out, the squad that boarded last, and stay out; the crew that came with the jeep stays aboard.
    const std::vector<ZEntity*> aboard = jeep->GetPassengers();
    const ZVector3 docks(60.0f, ZSceneManager::GetInstance().GetMap()->GetHeight(60.0f, 56.0f), 56.0f);
    jeep->SetPO(docks, jeep->GetOrientation());
    const auto outside = [&aboard] {
        std::vector<ZEntity*> out;
        for (ZEntity* unit : aboard)
            if (!unit->IsInVehicle())
                out.push_back(unit);
        return out;
    };
    int32_t steps = 0;
    while (steps < 200 && outside().empty()) {
        RunSceneFrame(Step);
        ++steps;
    }
    for (int32_t step = 0; step < 40; ++step)
        RunSceneFrame(Step);
    const std::vector<ZEntity*> out = outside();
    ASSERT_EQ(out.size(), aboard.size() - 2) << "the unload took " << steps << " steps";
    for (ZEntity* soldier : squad)
        EXPECT_EQ(std::count(out.begin(), out.end(), soldier), 1);
    for (ZEntity* soldier : out) {
        EXPECT_EQ(soldier->GetCarrier(), nullptr);
        EXPECT_LT(soldier->GetPosition().Distance(docks), 12.0f) << "out beside the jeep";
    }
}

} // namespace
