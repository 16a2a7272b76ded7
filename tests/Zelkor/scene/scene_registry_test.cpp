#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/quadtree/ZQuadTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Example: side 2, index 1 gives ZCLSID_ENTITY | 0x400 | 0x1000.
constexpr uint32_t RegistryEntityID(uint32_t side, uint32_t index) {
    return ZCLSID_ENTITY | (side << 9) | (index << 12);
}

// An entity that counts its updates.
class CountingEntity : public ZEntity {
public:
    // Only entities made with unit set get ZEF_UNIT, and they are the ones filed with a player.
    CountingEntity(uint32_t id, int32_t typeCode, bool unit, const char16_t* name) : ZEntity(typeCode) {
        SetObjID(id);
        SetName(name);
        if (unit)
            FlagEnable(ZEF_UNIT);
    }
    // Replaces the base update entirely and only counts calls, so the tests can see how often the
    // scene ran it.
    int32_t Update(float, ZMatrix4*) override {
        ++Updates;
        return 0;
    }
    // Keeps a copy of each packet, because the packet may not outlive the call.
    bool HandleMessage(ZMessagePacket* packet) override {
        Received.push_back(*packet);
        return true;
    }
    // A box of the entity's own, where the quadtrees look for it.
    void CopyBoundVolumeFrom(const ZBoundAABB& box) { Box = box; }
    // Box is mutable so this const getter can return a pointer the quadtrees may use. The reported
    // position is the box centre.
    ZBoundVolume* GetBoundingVolume() const override { return &Box; }
    ZVector3 GetPosition() const override { return Box.Center(true); }

    int Updates = 0;
    std::vector<ZMessagePacket> Received;
    mutable ZBoundAABB Box;
};

class SceneRegistryTest : public ::testing::Test {
protected:
    // Player ids put the side at bit 12; side 1 is human and side 2 is AI. The local reference is
    // dropped straight after filing, so each player stays alive through the scene alone.
    void SetUp() override {
        Scene = &ZSceneManager::GetInstance();
        for (uint32_t side : {1u, 2u}) {
            auto* player = new ZPlayer(side == 1 ? ZPK_HUMAN : ZPK_AI, side);
            player->SetObjID(ZCLSID_PLAYER | (side << 12));
            Scene->AddObject(player);
            player->Release();
        }
    }
    void TearDown() override { ZSceneManager::DeleteInstance(); }

    // Files an entity and leaves the scene holding the only reference.
    CountingEntity* Add(uint32_t id, int32_t typeCode, bool unit, const char16_t* name) {
        auto* entity = new CountingEntity(id, typeCode, unit, name);
        Scene->AddObject(entity);
        entity->Release();
        return entity;
    }

    ZSceneManager* Scene = nullptr;
};

// A refcount of 1 after Add means the scene holds the only reference. Filing the unit a second
// time must not add a reference or a second list entry. Only the type-2 truck counts as an updated
// entity and carries ZEF_UPDATED, while the unit goes to side 2's player.
TEST_F(SceneRegistryTest, FilesObjectsOnceAndFindsThemByIdAndName) {
    CountingEntity* unit = Add(RegistryEntityID(2, 1), ENTID_HUMAN, true, u"Rifleman");
    CountingEntity* tree = Add(RegistryEntityID(0, 2), ENTID_ENTITY, false, u"Tree");
    CountingEntity* truck = Add(RegistryEntityID(0, 3), 2, false, u"Truck");

    // Filed once even when added twice; the count grows by the one reference of the first filing.
    EXPECT_EQ(unit->GetRefCount(), 1u);
    Scene->AddObject(unit);
    EXPECT_EQ(unit->GetRefCount(), 1u);
    EXPECT_EQ(Scene->GetPlayer(1)->GetUnits().size(), 1u);
    EXPECT_EQ(Scene->GetNumUpdEnt(), 1);
    EXPECT_TRUE(truck->IsFlagSet(ZEF_UPDATED));

    struct Lookup {
        uint32_t ID;
        ZObject* Expected;
    };
    // Misses are checked for several cases: side 1 has no such unit, extra low bits (| 0x1F) must
    // not match, and 0x105 is not an entity id. Each hit adds a reference, giving 2, which is
    // released at once.
    for (const Lookup& l :
         {Lookup{RegistryEntityID(2, 1), unit}, Lookup{RegistryEntityID(1, 1), nullptr}, Lookup{RegistryEntityID(0, 2), tree},
          Lookup{RegistryEntityID(0, 3), truck}, Lookup{RegistryEntityID(0, 3) | 0x1F, nullptr}, Lookup{0x105, nullptr}}) {
        SCOPED_TRACE(l.ID);
        for (int twice = 0; twice < 2; ++twice) { // the second answer comes from the cache
            ZObject* found = Scene->GetObjectW(l.ID);
            EXPECT_EQ(found, l.Expected);
            if (found) {
                EXPECT_EQ(found->GetRefCount(), 2u);
                found->Release();
            }
        }
    }

    // Name lookup ignores case ("TRUCK" finds "Truck"). After a rename, only the new name is
    // found. A null name finds nothing.
    ZObject* byName = Scene->GetObjectW(ZCLSID_ENTITY, u"TRUCK");
    EXPECT_EQ(byName, truck);
    byName->Release();
    truck->SetName(u"Lorry");
    EXPECT_EQ(Scene->GetObjectW(ZCLSID_ENTITY, u"Truck"), nullptr);
    byName = Scene->GetObjectW(ZCLSID_ENTITY, u"lorry");
    EXPECT_EQ(byName, truck);
    byName->Release();
    EXPECT_EQ(Scene->GetObjectW(ZCLSID_PLAYER, nullptr), nullptr);
}

// No player has side 5, so the unit is neither filed nor counted. Its refcount stays at 1, and the
// test frees it itself.
TEST_F(SceneRegistryTest, UnitOfAnUnknownSideIsLeftOut) {
    auto* stray = new CountingEntity(RegistryEntityID(5, 1), ENTID_HUMAN, true, u"Stray");
    Scene->AddObject(stray);
    EXPECT_EQ(Scene->GetObjectW(RegistryEntityID(5, 1)), nullptr);
    EXPECT_EQ(Scene->GetNumUpdEnt(), 0);
    // The scene keeps no reference to what it does not file.
    EXPECT_EQ(stray->GetRefCount(), 1u);
    stray->Release();
}

// A removed object is no longer answered from the lookup cache (the run is ASan-clean only if no stale pointer is
// handed out after the object was deleted).
TEST_F(SceneRegistryTest, RemovalInvalidatesTheLookupCache) {
    // The truck carries the unit, and both are looked up once so that the cache holds them before
    // removal.
    CountingEntity* unit = Add(RegistryEntityID(1, 7), ENTID_HUMAN, true, u"Medic");
    CountingEntity* truck = Add(RegistryEntityID(0, 8), 2, false, u"Truck");
    truck->ShipMe(unit);
    for (uint32_t id : {RegistryEntityID(1, 7), RegistryEntityID(0, 8)})
        Scene->GetObjectW(id)->Release(); // cached

    Scene->RemoveEntity(truck); // takes its passenger out first
    EXPECT_EQ(Scene->GetObjectW(RegistryEntityID(0, 8)), nullptr);
    EXPECT_EQ(Scene->GetObjectW(RegistryEntityID(1, 7)), nullptr);
    EXPECT_TRUE(Scene->GetPlayer(0)->GetUnits().empty());
    EXPECT_EQ(Scene->GetNumUpdEnt(), 0);

    // Removing the unit through its player must also drop it from the scene's cache.
    CountingEntity* other = Add(RegistryEntityID(2, 9), ENTID_HUMAN, true, u"Scout");
    Scene->GetObjectW(RegistryEntityID(2, 9))->Release();
    EXPECT_TRUE(Scene->GetPlayer(1)->RemoveEntity(other));
    EXPECT_EQ(Scene->GetObjectW(RegistryEntityID(2, 9)), nullptr);
}

// Scenery goes into the static quadtree, a player's unit into the dynamic one; removal and clearing take them out.
TEST_F(SceneRegistryTest, EntitiesAreFiledInTheirQuadtree) {
    // All three entities share one box inside the query rectangle (0, 0, 20, 20), so only the
    // quadtree each one went into decides where it is found.
    const ZBoundAABB box(ZVector3(10.0f, 0.0f, 10.0f), ZVector3(12.0f, 2.0f, 12.0f));
    auto add = [&](uint32_t id, int32_t typeCode, bool isUnit, const char16_t* name) {
        auto* entity = new CountingEntity(id, typeCode, isUnit, name);
        entity->CopyBoundVolumeFrom(box);
        Scene->AddObject(entity);
        entity->Release();
        return entity;
    };
    CountingEntity* unit = add(RegistryEntityID(1, 3), ENTID_HUMAN, true, u"Rifleman");
    CountingEntity* crate = add(RegistryEntityID(0, 4), 2, false, u"Crate");
    CountingEntity* tree = add(RegistryEntityID(0, 5), ENTID_ENTITY, false, u"Tree");
    // GetObjectsInRect fills at most 8 slots and returns how many it filled.
    auto found = [](ZQuadTree* tree) {
        ZNode* out[8];
        return std::vector<ZNode*>(out, out + tree->GetObjectsInRect({0, 0, 20, 20}, out, 8));
    };
    EXPECT_EQ(found(Scene->GetQTreeDynamic()), std::vector<ZNode*>{unit});
    EXPECT_EQ(found(Scene->GetQTreeStatic()), (std::vector<ZNode*>{crate, tree}));
    Scene->QTreeRemove(tree);
    Scene->RemoveEntity(crate);
    EXPECT_TRUE(found(Scene->GetQTreeStatic()).empty());
    Scene->RemoveEntity(unit);
    EXPECT_TRUE(found(Scene->GetQTreeDynamic()).empty());
    // A killed unit leaves the dynamic quadtree only when the kill says so, and only an entity is taken out.
    CountingEntity* rider = add(RegistryEntityID(2, 6), ENTID_HUMAN, true, u"Rider");
    Scene->ObjectKilled(rider, false);
    EXPECT_EQ(found(Scene->GetQTreeDynamic()), std::vector<ZNode*>{rider});
    Scene->ObjectKilled(Scene->GetPlayer(0), true);
    Scene->ObjectKilled(rider, true);
    EXPECT_TRUE(found(Scene->GetQTreeDynamic()).empty());
    // The tree is filed again here only so that Clear(true) has something to remove.
    Scene->QTreeInsert(tree);
    Scene->Clear(true);
    EXPECT_TRUE(found(Scene->GetQTreeStatic()).empty());
}

// Two updates of 0.25 and 0.5 must run each entity twice, sum to a total time of 0.75, and leave
// 0.5 as the frame time. Clear(true) keeps both players, the truck as an updated entity and the
// Running status. Clear(false) removes the players and entities too.
TEST_F(SceneRegistryTest, UpdateRunsPlayersAndEntitiesAndClearKeepsTheLevel) {
    CountingEntity* unit = Add(RegistryEntityID(1, 1), ENTID_HUMAN, true, u"A");
    CountingEntity* truck = Add(RegistryEntityID(0, 2), 2, false, u"B");
    Scene->Update(0.25f, false);
    Scene->Update(0.5f, true);
    EXPECT_EQ(unit->Updates, 2);
    EXPECT_EQ(truck->Updates, 2);
    EXPECT_FLOAT_EQ(Scene->GetTotalTime(), 0.75f);
    EXPECT_FLOAT_EQ(Scene->GetFrameTime(), 0.5f);

    Scene->Clear(true);
    EXPECT_EQ(Scene->GetNumPlayers(), 2);
    EXPECT_EQ(Scene->GetNumUpdEnt(), 1);
    EXPECT_EQ(Scene->GetMissionStatus(), ZSceneManager::Running);
    Scene->Clear(false);
    EXPECT_EQ(Scene->GetNumPlayers(), 0);
    EXPECT_EQ(Scene->GetNumUpdEnt(), 0);
    EXPECT_EQ(Scene->GetObjectW(RegistryEntityID(0, 2)), nullptr);
}

// The kill with an attacker and true must send one message, and the kill with no attacker and
// false sends none. Messages reach the victim only once the message server updates. The packet has
// code 20 and arg 1, comes from the attacker and carries a 28-byte payload.
TEST_F(SceneRegistryTest, KilledEntityIsToldByItsAttacker) {
    CountingEntity* victim = Add(RegistryEntityID(2, 1), ENTID_HUMAN, true, u"Victim");
    CountingEntity* attacker = Add(RegistryEntityID(1, 2), ENTID_HUMAN, true, u"Attacker");
    _ZEUnitCommandData data{attacker->GetObjID(), 1.0f, 2.0f, 3.0f, {}};
    Scene->KillEntity(victim, attacker, data, true);
    Scene->KillEntity(victim, nullptr, data, false);
    ZMessageServer::GetInstance().Update(0.0f);
    ASSERT_EQ(victim->Received.size(), 1u);
    const ZMessagePacket& packet = victim->Received[0];
    EXPECT_EQ(packet.Code, 20u);
    EXPECT_EQ(packet.Arg1, 1u);
    EXPECT_EQ(packet.Sender, attacker->GetObjID());
    EXPECT_EQ(packet.PayloadSize, 28u);
    ZMessageServer::DeleteInstance();
}

// The player of side 2 finds its entity by id. An id with side 3 and the same index is not found,
// and removing an entity that was never listed fails and leaves the list unchanged.
TEST(Players, SideBitsDecideTheSearch) {
    ZPlayer player(ZPK_HUMAN, 2);
    auto* entity = new ZEntity(ENTID_HUMAN);
    entity->SetObjID(RegistryEntityID(2, 4));
    player.AddEntity(entity);
    entity->Release();
    ZEntity* found = player.GetEntity(RegistryEntityID(2, 4));
    EXPECT_EQ(found, entity);
    found->Release();
    EXPECT_EQ(player.GetEntity(RegistryEntityID(3, 4)), nullptr);
    ZEntity notListed;
    EXPECT_FALSE(player.RemoveEntity(&notListed));
    EXPECT_EQ(player.GetUnits().size(), 1u);
}

// Two listed units of one id: the first listed is found, and once it leaves the other one is; once both left and
// after Clear nothing is.
TEST(Players, IdSearchFindsTheFirstListedUnitOfThatId) {
    // All three units share one id, and each one's local reference is dropped once the player
    // holds it.
    ZPlayer player(ZPK_HUMAN, 2);
    ZEntity* units[3];
    for (ZEntity*& unit : units) {
        unit = new ZEntity(ENTID_HUMAN);
        unit->SetObjID(RegistryEntityID(2, 7));
        player.AddEntity(unit);
        unit->Release();
    }
    // Drops the reference GetEntity added, so the pointer is used only for comparison.
    const auto found = [&] {
        ZEntity* entity = player.GetEntity(RegistryEntityID(2, 7));
        if (entity)
            entity->Release();
        return entity;
    };
    EXPECT_EQ(found(), units[0]);
    ASSERT_TRUE(player.RemoveEntity(units[1]));
    EXPECT_EQ(found(), units[0]) << "a later unit of the id left";
    ASSERT_TRUE(player.RemoveEntity(units[0]));
    EXPECT_EQ(found(), units[2]);
    player.Clear();
    EXPECT_EQ(found(), nullptr);
}

} // namespace
