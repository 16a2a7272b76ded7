#include "Zelkor/game/mission/ZChecker.h"

#include "Zelkor/game/mission/ZScriptBase.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

namespace {

// Discovered by the enemy's side: bit 0x400 for units of the player's sides, 0x100 for the enemy's and the
// neutral side's.
class DiscoverChecker : public ZChecker {
public:
    using ZChecker::ZChecker;
    bool Check(ZEntity* unit) override {
        if (!unit)
            return false;
        const ZSceneManager& scene = ZSceneManager::GetInstance();
        const uint32_t side = SideOfObjID(unit->GetObjID());
        const bool players = side != scene.GetEnemyPlayerNumber() && side != scene.GetNeutralPlayerNumber();
        return (unit->GetFlags() & (players ? 0x400u : 0x100u)) != 0;
    }
    std::u16string ToString(const std::u16string& subject) const override { return Truth() + u" Discover " + subject; }
};

class TimeChecker : public ZChecker {
public:
    using ZChecker::ZChecker;
    bool Check(ZEntity*) override { return true; }
    std::u16string ToString(const std::u16string&) const override {
        return u"Time " + Param.ToString(ZConditionParam::KW_COUNT) + u" expired";
    }
};

// A live unit of another, non-neutral side with the unit flag lies within the unit's sight range.
class SpottedEnemyChecker : public ZChecker {
public:
    using ZChecker::ZChecker;
    bool Check(ZEntity* unit) override {
        if (!unit)
            return false;
        ZSceneManager& scene = ZSceneManager::GetInstance();
        const float r = static_cast<float>(static_cast<int32_t>(unit->GetViewingRange()));
        const uint32_t side = SideOfObjID(unit->GetObjID());
        const ZVector3 at = unit->GetPosition();
        for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
            const ZPlayer* player = scene.GetPlayer(p);
            if (player->GetPlayerNumber() == scene.GetNeutralPlayerNumber() || player->GetPlayerNumber() == side)
                continue;
            for (const ZEntity* other : player->GetUnits())
                if (!other->IsDead() && other->IsFlagSet(0x1) && other->GetPosition().SquaredDistance(at) <= r * r)
                    return true;
        }
        return false;
    }
    std::u16string ToString(const std::u16string& subject) const override {
        return Truth() + u" " + subject + u" spotted enemy";
    }
};

// Standing in the area (bounds included); a soldier inside a building or a vehicle for conditions 4 and 5.
class AreaChecker : public ZChecker {
public:
    using ZChecker::ZChecker;
    bool Check(ZEntity* unit) override {
        if (!unit || unit->IsDead())
            return false;
        const ZVector3 p = unit->GetPosition();
        const ZConditionParam::Area& area = Param.GetArea();
        if (!(area.Min.x <= p.x && p.x <= area.Max.x && area.Min.z <= p.z && p.z <= area.Max.z))
            return false;
        switch (Param.GetCondition()) {
        case ZConditionParam::CH_EXIST_IN:
            return true;
        case ZConditionParam::CH_BUILDING_IN:
            return ZScriptBase::UnitTypeOf(*unit) == ZConditionParam::UT_HUMAN && unit->IsInHouse();
        case ZConditionParam::CH_VEHICLE_IN:
            return ZScriptBase::UnitTypeOf(*unit) == ZConditionParam::UT_HUMAN && unit->IsInVehicle();
        default:
            return false;
        }
    }
    std::u16string ToString(const std::u16string& subject) const override {
        std::u16string text = Truth() + u" " + subject + u" exist in ";
        if (Param.GetCondition() == ZConditionParam::CH_BUILDING_IN)
            text += u"building in ";
        else if (Param.GetCondition() == ZConditionParam::CH_VEHICLE_IN)
            text += u"vehicle in ";
        return text + Param.ToString(ZConditionParam::KW_AREA);
    }
};

} // namespace

std::u16string ZChecker::Truth() const {
    return ZConditionParam::KeywordName(Param.GetIsComplement() ? ZConditionParam::KW_FALSE : ZConditionParam::KW_TRUE);
}

std::unique_ptr<ZChecker> ZChecker::Make(const ZConditionParam& param) {
    switch (param.GetCondition()) {
    case ZConditionParam::CH_DISCOVER:
        return std::make_unique<DiscoverChecker>(param);
    case ZConditionParam::CH_TIME:
        return std::make_unique<TimeChecker>(param);
    case ZConditionParam::CH_SPOTTED_ENEMY:
        return std::make_unique<SpottedEnemyChecker>(param);
    case ZConditionParam::CH_EXIST_IN:
    case ZConditionParam::CH_BUILDING_IN:
    case ZConditionParam::CH_VEHICLE_IN:
        return std::make_unique<AreaChecker>(param);
    default:
        return nullptr;
    }
}
