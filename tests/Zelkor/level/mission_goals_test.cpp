// The goals of every shipped mission, read from its level file as the engine reads it: each area that a condition of a
// winning item (one that wins the mission or meets an objective) asks the player's units to stand in, or to clear of
// the enemy, is reachable on the movement grid the path manager builds by the units that must go there, from where
// they start; and no mission is won by its start state within its first minute.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/game/mission/ZScriptAction.h"
#include "Zelkor/game/mission/ZScriptCondition.h"
#include "Zelkor/game/mission/ZScriptItem.h"
#include "Zelkor/game/profiles/ZCampaignLevels.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "tools/content/levels/CampaignLevels.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// A unit that has to reach an area: where it starts and the width class its path searches take.
struct Walker {
    std::string Name;
    int32_t X, Z;
    int WidthClass;
};

bool Wins(const ZScriptItem& item) {
    for (int32_t i = 0; i < item.GetActionsCount(); ++i)
        if (item.GetAction(i) == ZScriptAction::SEA_MISSION_SUCCESS ||
            (item.GetAction(i) == ZScriptAction::SEA_OBJECTIVE_STATE &&
             std::string(item.GetActionParam2(i)) == "Acomplished"))
            return true;
    return false;
}

// Every level file the game ships, made once.
const std::vector<std::pair<std::string, std::string>>& ShippedLevels() {
    static const std::vector<std::pair<std::string, std::string>> levels = [] {
        std::vector<std::pair<std::string, std::string>> all = DemoMissions();
        for (auto& level : CampaignLevelFiles())
            all.push_back(std::move(level));
        return all;
    }();
    return levels;
}

// A level of the campaign's table by its index.
class MissionGoalsTest : public LevelTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        for (const auto& [name, text] : RosterEntities())
            Folder.Write("Entities/" + name, text);
        LevelName = Win::Utf16ToUtf8(ZGetCampaignLevel(GetParam())->FileName) + ".map";
        for (const auto& [name, bytes] : ShippedLevels())
            if (name == LevelName)
                Folder.Write("Levels/" + name, bytes);
    }
    void TearDown() override {
        ZPathManager::DeleteInstance();
        LevelTest::TearDown();
    }

    // Loads the level as the game does before its first frame: the units and scenery stamped onto the movement grid,
    // and the path manager's grids built from it.
    ::testing::AssertionResult Load(const std::string& level) {
        if (LoadLevelFiles(Level, LevelPath(level), false) != 0)
            return ::testing::AssertionFailure() << Win::Utf16ToUtf8(Level.LastError);
        ZSceneManager& scene = ZSceneManager::GetInstance();
        ZTerrain* terrain = scene.GetMap();
        terrain->GetDynamicMap()->Populate(scene, false);
        if (ZPathManager::Get()->LoadFromZMap(terrain) != ZPM_OK)
            return ::testing::AssertionFailure() << "the path manager refused the level";
        return ::testing::AssertionSuccess();
    }

    // The player's units that walk or drive: on the ground and not carried by another.
    static std::vector<ZMovableEntity*> PlayersMovers() {
        std::vector<ZMovableEntity*> movers;
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (int32_t p = 0; p < scene.GetNumPlayers(); ++p)
            if (scene.GetPlayer(p)->GetKind() == ZPK_HUMAN)
                for (ZEntity* unit : scene.GetPlayer(p)->GetUnits())
                    if (auto* mover = dynamic_cast<ZMovableEntity*>(unit);
                        mover && !mover->GetCarrier() && ZPathMover::Of(mover).WidthClass != 0)
                        movers.push_back(mover);
        return movers;
    }

    static Walker WalkerOf(ZEntity& unit) {
        const ZVector3 p = unit.GetPosition();
        auto* mover = dynamic_cast<ZMovableEntity*>(&unit);
        return {Win::Utf16ToUtf8(unit.GetScriptName()), int32_t(p.x), int32_t(p.z),
                mover ? ZPathMover::Of(mover).WidthClass : 2};
    }

    // The units a condition asks to stand in its area, each with where it starts.
    static std::vector<Walker> WalkersOf(const ZConditionParam& param) {
        std::vector<Walker> walkers;
        ZSceneManager& scene = ZSceneManager::GetInstance();
        if (param.GetSelector() == ZConditionParam::SEL_UNIT) {
            if (ZEntity* unit = dynamic_cast<ZEntity*>(scene.GetObjectW(param.GetEntity()))) {
                walkers.push_back(WalkerOf(*unit));
                unit->Release();
            }
        } else if (param.GetSelector() == ZConditionParam::SEL_UNIT_TYPE) {
            for (ZMovableEntity* mover : PlayersMovers())
                walkers.push_back(WalkerOf(*mover));
        } else if (param.GetSelector() == ZConditionParam::SEL_GROUP) {
            walkers = GroupWalkers(int32_t(param.GetNumeric()));
        }
        return walkers;
    }

    // The units of a script group; reinforcements of a group that has no unit yet start at the way point where the
    // item that brings them spawns them, as wide as their kind.
    static std::vector<Walker> GroupWalkers(int32_t group) {
        std::vector<Walker> walkers;
        ZSceneManager& scene = ZSceneManager::GetInstance();
        const auto [first, last] = scene.GetScriptGroupMap().equal_range(group);
        for (auto it = first; it != last; ++it)
            if (ZEntity* unit = dynamic_cast<ZEntity*>(scene.GetObjectW(it->second))) {
                if (!unit->GetCarrier())
                    walkers.push_back(WalkerOf(*unit));
                unit->Release();
            }
        return walkers.empty() ? Reinforcements(group) : walkers;
    }

    static std::vector<Walker> Reinforcements(int32_t group) {
        std::vector<Walker> walkers;
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (const auto& item : scene.GetScriptItems()) {
            std::vector<std::u16string> kinds;
            const ZTWAYPOINT* spawn = nullptr;
            for (int32_t i = 0; i < item->GetActionsCount(); ++i) {
                if (item->GetAction(i) == ZScriptAction::SEA_REINFORCEMENT &&
                    std::atoi(item->GetActionParam1(i)) == group)
                    kinds.push_back(FieldText(item->GetActionParam2(i)));
                if (item->GetAction(i) == ZScriptAction::SEA_SPAWN)
                    for (const ZTWAYPOINT& waypoint : scene.GetWaypoints())
                        if (waypoint.Name == FieldText(item->GetActionParam2(i)))
                            spawn = &waypoint;
            }
            for (const std::u16string& kind : kinds) {
                ZObject* description = ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, kind.c_str());
                const auto* entity = dynamic_cast<const ZEntity*>(description);
                if (spawn && entity)
                    walkers.push_back({Win::Utf16ToUtf8(kind), int32_t(spawn->Position.x), int32_t(spawn->Position.z),
                                       std::clamp(int(entity->GetWidth()), 1, 2)});
                if (description)
                    description->Release();
            }
        }
        return walkers;
    }

    // Whether some cell of the area is reached from the cell over free cells of the width class's obstacles, a step
    // at a time along x or z (the path finder's diagonal steps add no cell to what that reaches).
    static bool Reaches(const Walker& from, const ZConditionParam::Area& area) {
        const ZPathManager& paths = *ZPathManager::Get();
        const ZBitArray& blocked = paths.GetClassObstacles(from.WidthClass);
        const int stride = paths.GetStride(), width = paths.GetMapWidth(), depth = paths.GetMapHeight();
        // A unit that the level placed beyond the playable rectangle sets out from the nearest cell inside it, as its
        // paths do.
        const ZVector3 start = ZPlayableArea::KeptInside(ZVector3(float(from.X) + 0.5f, 0.0f, float(from.Z) + 0.5f));
        const int startX = int32_t(start.x), startZ = int32_t(start.z);
        if (startX < 0 || startZ < 0 || startX >= width || startZ >= depth)
            return false;
        std::vector<uint8_t> seen(size_t(stride) * size_t(stride), 0);
        std::deque<std::pair<int, int>> open{{startX, startZ}};
        seen[size_t(startX) * size_t(stride) + size_t(startZ)] = 1;
        while (!open.empty()) {
            const auto [x, z] = open.front();
            open.pop_front();
            if (area.Min.x <= float(x) && float(x) <= area.Max.x && area.Min.z <= float(z) && float(z) <= area.Max.z)
                return true;
            for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int nx = x + dx, nz = z + dz;
                if (nx < 0 || nz < 0 || nx >= width || nz >= depth)
                    continue;
                const size_t cell = size_t(nx) * size_t(stride) + size_t(nz);
                if (seen[cell] || blocked.IsEnabled(int(cell)))
                    continue;
                seen[cell] = 1;
                open.emplace_back(nx, nz);
            }
        }
        return false;
    }

    std::string LevelName;
};

TEST_P(MissionGoalsTest, EachGoalAreaIsReachableFromTheStartOfTheUnitsThatMustReachIt) {
    ASSERT_TRUE(Load(LevelName));
    int32_t goals = 0;
    for (const auto& item : ZSceneManager::GetInstance().GetScriptItems()) {
        if (!Wins(*item))
            continue;
        for (int32_t i = 0; i < item->GetConditionsCount(); ++i) {
            const ZConditionParam& param = *item->GetConditionParam(i);
            if (param.GetCondition() != ZConditionParam::CH_EXIST_IN)
                continue;
            const bool atLeast =
                param.GetCount().Operation == ZConditionParam::ZCount::AT_LEAST && param.GetCount().Number > 0;
            const bool unitType = param.GetSelector() == ZConditionParam::SEL_UNIT_TYPE;
            // The player's units stand in the area; or the enemy there, or the named unit, is gone from it.
            const bool standsIn = !param.GetIsComplement() && atLeast && (!unitType || param.GetPlayer() == PT_ALIED);
            const bool clears = (unitType && param.GetPlayer() == PT_ENEMY && !atLeast) ||
                                (param.GetSelector() == ZConditionParam::SEL_UNIT && param.GetIsComplement());
            if (!standsIn && !clears)
                continue;
            SCOPED_TRACE(std::string(item->GetName()) + ": area " + param.GetCH32Area());
            ++goals;
            std::vector<Walker> walkers;
            if (standsIn)
                walkers = WalkersOf(param);
            else
                for (ZMovableEntity* mover : PlayersMovers())
                    walkers.push_back(WalkerOf(*mover));
            ASSERT_FALSE(walkers.empty()) << "no unit to go there";
            const bool each = standsIn && !unitType;
            uint32_t arriving = 0;
            for (const Walker& walker : walkers)
                if (Reaches(walker, param.GetArea()))
                    ++arriving;
                else if (each)
                    ADD_FAILURE() << walker.Name << " from " << walker.X << ", " << walker.Z << " does not reach it";
            EXPECT_GE(arriving, standsIn ? param.GetCount().Number : 1u) << "of " << walkers.size() << " units";
        }
    }
    EXPECT_GT(goals, 0) << "no area to reach";
}

// Each item that wins the mission holds back on the start state, unless it waits for a minute or more first: one of
// its conditions fails there, or one of its time conditions still fails 59 seconds after the start.
TEST_P(MissionGoalsTest, TheStartStateDoesNotWinTheMissionWithinAMinute) {
    ASSERT_TRUE(Load(LevelName));
    for (const auto& item : ZSceneManager::GetInstance().GetScriptItems()) {
        bool victory = false;
        for (int32_t i = 0; i < item->GetActionsCount(); ++i)
            victory |= item->GetAction(i) == ZScriptAction::SEA_MISSION_SUCCESS;
        if (!victory)
            continue;
        bool heldBack = false;
        for (int32_t i = 0; i < item->GetConditionsCount(); ++i) {
            const ZConditionParam& param = *item->GetConditionParam(i);
            if (param.GetCondition() == ZConditionParam::CH_TIME) {
                heldBack |= !param.GetCount().Holds(59);
                continue;
            }
            const std::unique_ptr<ZScriptCondition> condition = ZScriptCondition::Create(param);
            heldBack |= !condition || condition->Evaluate() == param.GetIsComplement();
            ZScriptBase::FoundUnits.clear();
        }
        EXPECT_TRUE(heldBack) << item->GetName() << " wins on the start state";
    }
}

// Each march a mission's script orders (a unit or a group sent to a way point, such as the attack a defence mission
// holds off) reaches its way point on the movement grid from where the marching units start.
TEST_P(MissionGoalsTest, EachScriptedMarchReachesItsWayPoint) {
    ASSERT_TRUE(Load(LevelName));
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (const auto& item : scene.GetScriptItems())
        for (int32_t i = 0; i < item->GetActionsCount(); ++i) {
            const int32_t kind = item->GetAction(i);
            if (kind != ZScriptAction::SEA_MOVE_UNIT && kind != ZScriptAction::SEA_GROUP_FORMATION)
                continue;
            SCOPED_TRACE(std::string(item->GetName()) + ": " + item->GetActionParam1(i) + " to " +
                         item->GetActionParam2(i));
            const ZTWAYPOINT* to = nullptr;
            for (const ZTWAYPOINT& waypoint : scene.GetWaypoints())
                if (waypoint.Name == FieldText(item->GetActionParam2(i)))
                    to = &waypoint;
            ASSERT_NE(to, nullptr);
            std::vector<Walker> walkers;
            if (kind == ZScriptAction::SEA_GROUP_FORMATION)
                walkers = GroupWalkers(std::atoi(item->GetActionParam1(i)));
            else
                for (int32_t p = 0; p < scene.GetNumPlayers(); ++p)
                    for (ZEntity* unit : scene.GetPlayer(p)->GetUnits())
                        if (std::u16string(unit->GetScriptName()) == FieldText(item->GetActionParam1(i)))
                            walkers.push_back(WalkerOf(*unit));
            ASSERT_FALSE(walkers.empty()) << "no unit marches";
            constexpr float Near = 4.0f;
            ZConditionParam::Area around;
            around.Min = ZVector3(to->Position.x - Near, 0.0f, to->Position.z - Near);
            around.Max = ZVector3(to->Position.x + Near, 0.0f, to->Position.z + Near);
            for (const Walker& walker : walkers)
                EXPECT_TRUE(Reaches(walker, around))
                    << walker.Name << " from " << walker.X << ", " << walker.Z << " does not reach it";
        }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, MissionGoalsTest, ::testing::Range(0, ZCAMPAIGN_LEVEL_COUNT),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return Win::Utf16ToUtf8(ZGetCampaignLevel(info.param)->Code);
                         });

} // namespace
