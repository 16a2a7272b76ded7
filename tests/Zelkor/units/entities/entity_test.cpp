#include "Zelkor/units/ZEntity.h"

#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/entities/record_io.h"
#include "tests/Zelkor/units/entities/test_weapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Releases an entity made for a test.
struct Released {
    void operator()(ZObject* object) const { object->Release(); }
};
template <class T> using Held = std::unique_ptr<T, Released>;

_ZEUnitCommandData Payload(uint32_t target) {
    return {target, 1.0f, 2.0f, 3.0f, {}};
}

ZMessagePacket Packet(uint32_t code, _ZEUnitCommandData& payload) {
    ZMessagePacket packet{};
    packet.Code = code;
    packet.Local = 1;
    packet.Payload = reinterpret_cast<uint8_t*>(&payload);
    packet.PayloadSize = sizeof payload;
    return packet;
}

} // namespace

TEST(EntityFactory, MakesTheClassOfEachTypeCodeAndKeepsTheCode) {
    struct Case {
        int32_t TypeCode;
        bool Active;
        bool Movable;
        bool General;
    } cases[] = {
        {ENTID_ENTITY, false, false, false}, {ENTID_HUMAN, true, true, false},      {ENTID_TANK, true, true, false},
        {ENTID_BUNKER, true, false, false},  {ENTID_ANIMATED, false, false, false}, {200, false, false, false},
        {ENTID_GENERAL, false, false, true}, {ENTID_WATER, false, false, true},
    };
    for (const Case& c : cases) {
        Held<ZEntity> entity(ZEntityManager::CreateByType(c.TypeCode));
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->GetEntityID(), c.TypeCode);
        EXPECT_EQ(dynamic_cast<ZActiveEntity*>(entity.get()) != nullptr, c.Active) << c.TypeCode;
        EXPECT_EQ(dynamic_cast<ZMovableEntity*>(entity.get()) != nullptr, c.Movable) << c.TypeCode;
        EXPECT_EQ(dynamic_cast<ZGeneralEntity*>(entity.get()) != nullptr, c.General) << c.TypeCode;
        EXPECT_EQ(entity->GetStateMachine() != nullptr, c.Active) << c.TypeCode;
        EXPECT_EQ(entity->GetClassID(), ZCLSID_ENTITY);
        EXPECT_TRUE(entity->IsFlagSet(0x80));
    }
}

TEST(EntityFactory, KindTableListsEveryKindUpToItsEnd) {
    ZEntityManager manager;
    int32_t code = -1;
    char16_t* name = nullptr;
    ASSERT_TRUE(manager.GetInfo(0, &code, &name));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::u16string(name), u"Entity");
    ASSERT_TRUE(manager.GetInfo(12, &code, &name));
    EXPECT_EQ(code, ENTID_LANDMINE);
    EXPECT_EQ(std::u16string(name), u"Land mine entity");
    ASSERT_TRUE(manager.GetInfo(17, &code, &name));
    EXPECT_EQ(code, ENTID_ANIMATED);
    EXPECT_FALSE(manager.GetInfo(18, &code, &name));
    EXPECT_FALSE(manager.GetInfo(-1, &code, &name));
}

TEST(EntityFactory, ClonesKeepKindAndValuesAndNumberUnnamedCopies) {
    ZEntityManager manager;
    Held<ZEntity> source(ZEntityManager::CreateByType(ENTID_BUNKER));
    source->SetName(u"Bunker");
    source->SetHealth(42.0f);
    EXPECT_EQ(manager.CloneObject(static_cast<ZObject*>(nullptr), u"x"), nullptr);

    Held<ZEntity> named(static_cast<ZEntity*>(manager.CloneObject(source.get(), u"Copy")));
    EXPECT_EQ(std::u16string(named->GetName()), u"Copy");
    EXPECT_EQ(named->GetEntityID(), ENTID_BUNKER);
    EXPECT_NE(dynamic_cast<ZActiveEntity*>(named.get()), nullptr);
    EXPECT_FLOAT_EQ(named->GetHealth(), 42.0f);

    Held<ZEntity> first(static_cast<ZEntity*>(manager.CloneObject(source.get(), nullptr)));
    Held<ZEntity> second(static_cast<ZEntity*>(manager.CloneObject(source.get(), nullptr)));
    const std::u16string a = first->GetName(), b = second->GetName();
    ASSERT_EQ(a.size(), std::u16string(u"Bunker_EID000001").size());
    EXPECT_EQ(a.substr(0, 10), u"Bunker_EID");
    EXPECT_EQ(std::stoi(std::string(b.begin() + 10, b.end())), std::stoi(std::string(a.begin() + 10, a.end())) + 1);
}

TEST(EntityValues, DeathHitPointsAndVisibility) {
    struct Case {
        float Health;
        bool Dead;
    } cases[] = {{0.0f, true}, {-5.0f, false}, {50.0f, false}};
    for (const Case& c : cases) {
        ZEntity entity;
        entity.SetHealth(c.Health);
        EXPECT_EQ(entity.CheckIsDead(), c.Dead) << c.Health;
        EXPECT_EQ(entity.IsDead(), c.Dead);
    }
    ZEntity entity;
    EXPECT_FLOAT_EQ(entity.GetHealth(), 100.0f);
    EXPECT_EQ(entity.GetLoadingLevel(), 7);
    EXPECT_EQ(entity.GetStrength(), 100);
    EXPECT_EQ(entity.GetSelectionGroup(), -1);
    EXPECT_EQ(entity.GetGUI_ID(), 0xFFFFFFFFu);
    ASSERT_TRUE(entity.SetProperty(u"HitPoints", u"301", true));
    entity.ChangeHitPoints(0.5f);
    EXPECT_EQ(entity.GetHitPoints(), 150u);
    ASSERT_TRUE(entity.SetProperty(u"Capacity", u"4", true));
    EXPECT_EQ(entity.GetFreePlaces(), 4u);

    entity.FlagEnable(0x700);
    entity.SetUnitVisibility(33);
    EXPECT_TRUE(entity.GetUnitVisibility(1));
    entity.ClearUnitVisibility();
    EXPECT_FALSE(entity.GetUnitVisibility(1));
    EXPECT_EQ(entity.GetFlags() & 0x700u, 0u);
}

TEST(EntityModificators, TheFirstOfTheTypeOverwritesItsNonZeroValues) {
    ZEntity entity;
    ASSERT_TRUE(entity.SetProperty(u"ViewingRange", u"40", true));
    ASSERT_TRUE(entity.SetProperty(u"HitPoints", u"300", true));
    ASSERT_TRUE(entity.SetProperty(u"Armor", u"5", true));
    Held<ZEntityPropertyModificator> crouch(new ZEntityPropertyModificator);
    Held<ZEntityPropertyModificator> second(new ZEntityPropertyModificator);
    Held<ZEntityPropertyModificator> lie(new ZEntityPropertyModificator);
    ASSERT_TRUE(crouch->SetProperty(u"Type", u"101", true));
    ASSERT_TRUE(crouch->SetProperty(u"ViewingRange", u"12", true));
    ASSERT_TRUE(crouch->SetProperty(u"MaxSpeed", u"3", true));
    ASSERT_TRUE(second->SetProperty(u"Type", u"101", true));
    ASSERT_TRUE(second->SetProperty(u"Armor", u"9", true));
    ASSERT_TRUE(lie->SetProperty(u"Type", u"102", true));
    ASSERT_TRUE(lie->SetProperty(u"HitPoints", u"50", true));
    std::vector<ZObject*> list{crouch.get(), second.get(), lie.get()};
    entity.GetProperty(u"Modificators")->SetValue(&list);
    ASSERT_EQ(entity.GetModificators().size(), 3u);

    entity.ApplyModificator(ZEM_HUMAN_STAND);
    EXPECT_FLOAT_EQ(entity.GetViewingRange(), 40.0f) << "no modificator of that type";
    entity.ApplyModificator(ZEM_HUMAN_CROUCH);
    EXPECT_FLOAT_EQ(entity.GetViewingRange(), 12.0f);
    EXPECT_EQ(entity.GetHitPoints(), 300u) << "a zero value leaves the entity's";
    EXPECT_EQ(entity.GetArmor(), 5u) << "only the first modificator of the type";
    entity.ApplyModificator(ZEM_HUMAN_LIE);
    EXPECT_EQ(entity.GetHitPoints(), 50u);
}

TEST_F(EntitySceneTest, PassengersTakePlacesAndAnEmptiedCarrierTurnsNeutral) {
    auto* car = AddUnit(new ZMovableEntity(ENTID_CAR), LocalSide, 10);
    ASSERT_TRUE(car->SetProperty(u"Capacity", u"4", true));
    auto* gunner = new TestWeapon;
    auto* second = new TestWeapon;
    car->AddWeapon(gunner);
    car->AddWeapon(second);
    gunner->Release();
    second->Release();
    car->SetPosition(ZVector3(30.0f, 0.0f, 40.0f));
    auto* driver = AddUnit(new ZMovableEntity(ENTID_HUMAN), LocalSide, 11);
    auto* shooter = AddUnit(new ZMovableEntity(ENTID_HUMAN), LocalSide, 12);
    auto* loader = AddUnit(new ZMovableEntity(ENTID_HUMAN), LocalSide, 13);

    car->ShipMe(driver);
    car->ShipMe(driver);
    car->ShipMe(shooter);
    car->ShipMe(loader);
    EXPECT_EQ(car->GetPassengersCount(), 3);
    EXPECT_EQ(car->GetFreePlaces(), 1u);
    EXPECT_EQ(driver->GetCarrier(), car);
    EXPECT_FLOAT_EQ(driver->GetPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(shooter->GetPosition().z, 40.0f);

    const _ZEUnitCommandData aim = Payload(0);
    gunner->SetTarget(&aim, true);
    second->SetTarget(&aim, true);
    car->UnShipMe(shooter);
    // Capacity 4 less the driver less two free places: one manned weapon, the second loses its target.
    EXPECT_TRUE(gunner->HasTarget);
    EXPECT_FALSE(second->HasTarget);
    EXPECT_EQ(SideOfObjID(car->GetObjID()), LocalSide);

    car->UnShipMe(loader);
    car->UnShipMe(driver);
    EXPECT_EQ(car->GetPassengersCount(), 0);
    EXPECT_EQ(car->GetFreePlaces(), 4u);
    EXPECT_EQ(SideOfObjID(car->GetObjID()), NeutralSide) << "an empty carrier goes to the neutral side";
    EXPECT_EQ(car->GetPreviousSide(), LocalSide);
    EXPECT_EQ(Player(LocalSide)->GetUnits().size(), 3u);
    EXPECT_EQ(Player(NeutralSide)->GetUnits().size(), 1u);
    car->UnShipMe(driver);
    EXPECT_EQ(car->GetFreePlaces(), 4u) << "letting out one that is not aboard frees nothing";
}

TEST_F(EntitySceneTest, LinksBetweenCarriersAndPassengersNeverOutliveEither) {
    Held<ZEntity> full(new ZEntity(ENTID_CAR));
    full->SetObjID(EntityID(LocalSide, 60));
    Held<ZEntity> stowaway(new ZEntity(ENTID_HUMAN));
    full->ShipMe(stowaway.get());
    EXPECT_EQ(full->GetFreePlaces(), 0u) << "a carrier without places stays at none free";
    full->UnShipMe(stowaway.get());
    EXPECT_EQ(full->GetFreePlaces(), 1u);

    Held<ZEntity> truck(new ZEntity(ENTID_CAR));
    truck->SetObjID(EntityID(LocalSide, 61));
    ASSERT_TRUE(truck->SetProperty(u"Capacity", u"3", true));
    {
        Held<ZEntity> rider(new ZEntity(ENTID_HUMAN));
        Held<ZEntity> other(new ZEntity(ENTID_HUMAN));
        truck->ShipMe(rider.get());
        truck->ShipMe(other.get());
        ZEntity* carrier = new ZEntity(ENTID_CAR);
        carrier->ShipMe(other.get());
        EXPECT_EQ(other->GetCarrier(), carrier) << "boarding another carrier leaves the first";
        EXPECT_EQ(truck->GetPassengersCount(), 1);
        carrier->Release();
        EXPECT_EQ(other->GetCarrier(), nullptr) << "a carrier that goes lets its passengers out";
    }
    EXPECT_EQ(truck->GetPassengersCount(), 0) << "a passenger that goes leaves its carrier";

    // Captured by a side that no player has, a unit held only by its player goes with the player's reference.
    auto* lost = AddUnit(new ZEntity(ENTID_TANK), LocalSide, 62);
    lost->Captured(6);
    EXPECT_TRUE(Player(LocalSide)->GetUnits().empty());
}

TEST_F(EntitySceneTest, BuildingsCountAsUnitsWhileOccupiedAndJoinNoPlayerWhenCaptured) {
    Held<ZGeneralEntity> house(new ZGeneralEntity);
    house->SetObjID(EntityID(NeutralSide, 20));
    ASSERT_TRUE(house->SetProperty(u"Capacity", u"2", true));
    auto* soldier = AddUnit(new ZMovableEntity(ENTID_HUMAN), LocalSide, 21);
    house->ShipMe(soldier);
    EXPECT_TRUE(house->IsFlagSet(0x1));
    house->UnShipMe(soldier);
    EXPECT_FALSE(house->IsFlagSet(0x1));
    EXPECT_EQ(SideOfObjID(house->GetObjID()), NeutralSide) << "a building does not change sides when emptied";

    const uint32_t before = house->GetObjID();
    house->Captured(static_cast<int32_t>(EnemySide));
    EXPECT_NE(house->GetObjID(), before);
    EXPECT_EQ(SideOfObjID(house->GetObjID()), EnemySide);
    EXPECT_EQ(house->GetObjID() & 0x1FFu, 22u);
    EXPECT_TRUE(Player(EnemySide)->GetUnits().empty());
}

TEST_F(EntitySceneTest, DamageReportsLetPassengersOutOnlyBelowTwentyHealth) {
    struct Case {
        float Health;
        bool Ejected;
    } cases[] = {{19.5f, true}, {0.0f, false}, {20.0f, false}};
    uint32_t index = 30;
    for (const Case& c : cases) {
        Held<ZEntity> truck(new ZEntity(ENTID_CAR));
        truck->SetObjID(EntityID(LocalSide, index++));
        ASSERT_TRUE(truck->SetProperty(u"Capacity", u"2", true));
        Held<ZEntity> rider(new ZEntity(ENTID_HUMAN));
        truck->ShipMe(rider.get());
        truck->SetHealth(c.Health);
        _ZEUnitCommandData data = Payload(0);
        ZMessagePacket packet = Packet(26, data);
        EXPECT_TRUE(truck->HandleMessage(&packet));
        EXPECT_EQ(truck->GetPassengersCount() == 0, c.Ejected) << c.Health;
    }
}

TEST_F(EntitySceneTest, DestroyedCarrierTellsItsPassengers) {
    struct Witness : ZEntity {
        bool HandleMessage(ZMessagePacket* packet) override {
            Codes.push_back(packet->Code);
            if (packet->PayloadSize == sizeof(_ZEUnitCommandData))
                std::memcpy(&Seen, packet->Payload, sizeof Seen);
            return true;
        }
        std::vector<uint32_t> Codes;
        _ZEUnitCommandData Seen{};
    };
    auto* truck = AddUnit(new ZEntity(ENTID_CAR), LocalSide, 40);
    ASSERT_TRUE(truck->SetProperty(u"Capacity", u"2", true));
    auto* rider = AddUnit(new Witness, LocalSide, 41);
    truck->ShipMe(rider);
    _ZEUnitCommandData data = Payload(EntityID(EnemySide, 5));
    ZMessagePacket packet = Packet(20, data);
    EXPECT_TRUE(truck->HandleMessage(&packet));
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_EQ(rider->Codes, std::vector<uint32_t>{20u});
    EXPECT_EQ(rider->Seen.Target, EntityID(EnemySide, 5));
}

TEST_F(EntitySceneTest, SavegameRecordRoundTripsAndRestoresTheSelectionGroup) {
    auto* unit = AddUnit(new ZActiveEntity(ENTID_BUNKER), LocalSide, 50);
    unit->SetSelectionGroup(3);
    unit->GetStateMachine()->Update(0.0f);
    bool ok = false;
    const std::vector<uint8_t> bytes = WriteRecord([&](void* file) { return unit->SaveStates(file); }, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(bytes, U32s({1, ZFSM_IDLE, 3}));

    auto* loaded = AddUnit(new ZActiveEntity(ENTID_BUNKER), LocalSide, 51);
    RecordStream stream(bytes);
    ASSERT_TRUE(loaded->LoadStates(stream.Stream));
    EXPECT_EQ(loaded->GetSelectionGroup(), 3);
    EXPECT_EQ(ZSceneManager::GetInstance().GetGroup(3), std::vector<uint32_t>{loaded->GetObjID()});
    EXPECT_EQ(WriteRecord([&](void* file) { return loaded->SaveStates(file); }), bytes);

    ZEntity plain;
    EXPECT_FALSE(WriteRecord([&](void* file) { return plain.SaveStates(file); }).size());
    RecordStream cut(U32s({1, ZFSM_IDLE}));
    EXPECT_FALSE(loaded->LoadStates(cut.Stream)) << "the selection group is missing";
}
