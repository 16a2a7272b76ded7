/*
 * Tests ZFStateMachine against a RecordingOwner whose Update logs each state id and event, moves a
 * freshly activated state to running, and reports whether the state goes on. The machine runs in a
 * fixed order. AddStateDescription declares ids with a mask and a priority. SetState and KillState
 * place records in the active and waiting lists. Update hands each active record to the owner and
 * promotes waiting records. SaveStates writes the active ids as 32-bit words, and LoadStates reads
 * them back. Each test builds its own owner and machine, so no state carries over between tests.
 */
#include "Zelkor/units/entities/ZFStateMachine.h"

#include "Zelkor/units/ZEntity.h"
#include "tests/Zelkor/units/entities/record_io.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// An owner that records every call and ends a state once it is asked to (or when told to end it now).
class RecordingOwner : public ZEntity {
public:
    using ZEntity::Update;
    // Appends the (id, event) pair before changing anything, so Calls shows the event each state
    // had when the machine handed it over. Returning false tells the machine that the state is
    // over; the promotion test shows an ending idle state leaving the active list this way.
    bool Update(float, ZFSMState& state) override {
        Calls.emplace_back(state.GetStateID(), state.ActiveEvent());
        if (state.ActiveEvent() == ZFSME_ACTIVATED)
            state.ActivateEvent(ZFSME_RUNNING);
        if (EndNow.count(state.GetStateID()))
            return false;
        return state.ActiveEvent() != ZFSME_END;
    }
    // Kept in call order, so the tests compare the whole sequence and not just the set of calls.
    std::vector<std::pair<uint32_t, _ZFSMEID>> Calls;
    // Ids listed here return false at once, whatever their event.
    std::set<uint32_t> EndNow;
};

// Holds the three values the tests check for each record; the defaulted operator== compares them
// member by member.
struct Record {
    uint32_t Id;
    _ZFSMPRIORITY Priority;
    _ZFSMEID Event;
    bool operator==(const Record&) const = default;
};

// Copies the list in order, so comparing against an expected vector also checks the order of
// active or waiting records.
std::vector<Record> Records(const std::vector<ZFSMState>& list) {
    std::vector<Record> records;
    for (const ZFSMState& s : list)
        records.push_back({s.GetStateID(), s.GetPriority(), s.ActiveEvent()});
    return records;
}

// A machine with an active entity's descriptions and, for `vehicle`, a movable one's.
struct Machine {
    // Owner is declared before States, so it is built before the machine that points to it and
    // destroyed after it. For a vehicle, ATTACK takes ZFSM_MOVE as its mask, which lets an attack
    // start while a move is active (see the vehicle case below).
    explicit Machine(bool vehicle = false) : States(&Owner, ZFSM_IDLE) {
        States.AddStateDescription(ZFSM_IDLE, 0, ZFSMP_DEFAULT);
        States.AddStateDescription(ZFSM_ATTACK, vehicle ? ZFSM_MOVE : 0, ZFSMP_DEFAULT);
        States.AddStateDescription(ZFSM_DYING, 0, ZFSMP_DEFAULT);
        if (vehicle)
            States.AddStateDescription(ZFSM_MOVE, 0x2400, ZFSMP_DEFAULT);
    }
    RecordingOwner Owner;
    ZFStateMachine States;
};

} // namespace

// Before the first Update nothing is active. The update starts the default state with
// ZFSME_ACTIVATED, and the owner's switch to ZFSME_RUNNING is visible in the active list
// afterwards.
TEST(StateMachine, FirstUpdateStartsTheDefaultStateAtPriorityZero) {
    RecordingOwner owner;
    ZFStateMachine machine(&owner, ZFSM_IDLE);
    machine.AddStateDescription(ZFSM_IDLE, 0, ZFSMP_DEFAULT);
    machine.Update(0.1f);
    ASSERT_EQ(owner.Calls.size(), 1u);
    EXPECT_EQ(owner.Calls[0], std::make_pair(ZFSM_IDLE, ZFSME_ACTIVATED));
    EXPECT_EQ(Records(machine.GetActiveStates()), (std::vector<Record>{{ZFSM_IDLE, ZFSMP_DEFAULT, ZFSME_RUNNING}}));
}

// A second description with the same id replaces the first rather than adding another, so the
// later mask and priority are the ones kept. Ids that were never described make SetState,
// KillState and ActivateModifier return false.
TEST(StateMachine, DescriptionsAreReplacedByIdAndCarryEventFour) {
    RecordingOwner owner;
    ZFStateMachine machine(&owner, ZFSM_IDLE);
    machine.AddStateDescription(ZFSM_MOVE, 0x2400, ZFSMP_DEFAULT);
    machine.AddStateDescription(ZFSM_MOVE, 0x7400, ZFSMP_INITIATIVE);
    ASSERT_EQ(machine.GetKnownStates().size(), 1u);
    EXPECT_EQ(machine.GetKnownStates()[0].GetMask(), 0x7400u);
    EXPECT_EQ(machine.GetKnownStates()[0].GetPriority(), ZFSMP_INITIATIVE);
    EXPECT_EQ(machine.GetKnownStates()[0].ActiveEvent(), ZFSME_DESCRIPTION);
    EXPECT_FALSE(machine.SetState(ZFSM_ATTACK, ZFSMP_ORDER)) << "not described";
    EXPECT_FALSE(machine.KillState(ZFSM_ATTACK, ZFSMP_DYING));
    EXPECT_FALSE(machine.ActivateModifier(ZFSM_ATTACK));
}

// Starting a state over the states active now: priorities and masks decide between running beside them, waiting
// for them to end, and refusal.
TEST(StateMachine, SetStateByPriorityAndMask) {
    // Before lists states started in order on a fresh machine; each must be accepted. Active and
    // Waiting are the expected lists, in order, after the tested SetState call.
    struct Case {
        const char* Name;
        bool Vehicle;
        std::vector<std::pair<uint32_t, _ZFSMPRIORITY>> Before;
        uint32_t Id;
        _ZFSMPRIORITY Priority;
        bool Result;
        std::vector<Record> Active;
        std::vector<Record> Waiting;
    } cases[] = {
        {"attack over idle waits and asks idle to end",
         false,
         {{ZFSM_IDLE, ZFSMP_DEFAULT}},
         ZFSM_ATTACK,
         ZFSMP_INITIATIVE,
         true,
         {{ZFSM_IDLE, ZFSMP_DEFAULT, ZFSME_END}},
         {{ZFSM_ATTACK, ZFSMP_INITIATIVE, ZFSME_WAITING}}},
        {"attack under dying is refused",
         false,
         {{ZFSM_DYING, ZFSMP_DYING}},
         ZFSM_ATTACK,
         ZFSMP_INITIATIVE,
         false,
         {{ZFSM_DYING, ZFSMP_DYING, ZFSME_ACTIVATED}},
         {}},
        {"an active state at a lower priority is refused",
         false,
         {{ZFSM_ATTACK, ZFSMP_ORDER}},
         ZFSM_ATTACK,
         ZFSMP_INITIATIVE,
         false,
         {{ZFSM_ATTACK, ZFSMP_ORDER, ZFSME_ACTIVATED}},
         {}},
        {"an active state at the same priority restarts",
         false,
         {{ZFSM_ATTACK, ZFSMP_INITIATIVE}},
         ZFSM_ATTACK,
         ZFSMP_INITIATIVE,
         true,
         {{ZFSM_ATTACK, ZFSMP_INITIATIVE, ZFSME_ACTIVATED}},
         {}},
        {"an active state at a higher priority takes it",
         false,
         {{ZFSM_ATTACK, ZFSMP_INITIATIVE}},
         ZFSM_ATTACK,
         ZFSMP_ORDER,
         true,
         {{ZFSM_ATTACK, ZFSMP_ORDER, ZFSME_ACTIVATED}},
         {}},
        {"a vehicle attacks while it moves",
         true,
         {{ZFSM_MOVE, ZFSMP_ORDER}},
         ZFSM_ATTACK,
         ZFSMP_INITIATIVE,
         true,
         {{ZFSM_MOVE, ZFSMP_ORDER, ZFSME_ACTIVATED}, {ZFSM_ATTACK, ZFSMP_INITIATIVE, ZFSME_ACTIVATED}},
         {}},
        {"only the new state's mask counts when starting",
         true,
         {{ZFSM_IDLE, ZFSMP_DEFAULT}},
         ZFSM_MOVE,
         ZFSMP_ORDER,
         true,
         {{ZFSM_IDLE, ZFSMP_DEFAULT, ZFSME_END}},
         {{ZFSM_MOVE, ZFSMP_ORDER, ZFSME_WAITING}}},
    };
    // A new Machine for each case, so one case's records never reach the next.
    for (const Case& c : cases) {
        Machine m(c.Vehicle);
        for (auto [id, priority] : c.Before)
            ASSERT_TRUE(m.States.SetState(id, priority)) << c.Name;
        EXPECT_EQ(m.States.SetState(c.Id, c.Priority), c.Result) << c.Name;
        EXPECT_EQ(Records(m.States.GetActiveStates()), c.Active) << c.Name;
        EXPECT_EQ(Records(m.States.GetWaitingStates()), c.Waiting) << c.Name;
    }
}

// The first update makes idle active and running. SetState then leaves attack waiting and marks
// idle to end. Clearing Calls keeps only the second update's calls: idle gets END and returns
// false, and attack is promoted and handed to the owner in that same update.
TEST(StateMachine, WaitingStateIsPromotedInTheUpdateThatEndsTheOther) {
    Machine m;
    m.States.Update(0.0f);
    ASSERT_TRUE(m.States.SetState(ZFSM_ATTACK, ZFSMP_INITIATIVE));
    m.Owner.Calls.clear();
    m.States.Update(0.0f);
    // Idle ends, attack comes in at event 0 and runs in the same update.
    EXPECT_EQ(m.Owner.Calls,
              (std::vector<std::pair<uint32_t, _ZFSMEID>>{{ZFSM_IDLE, ZFSME_END}, {ZFSM_ATTACK, ZFSME_ACTIVATED}}));
    EXPECT_EQ(Records(m.States.GetActiveStates()),
              (std::vector<Record>{{ZFSM_ATTACK, ZFSMP_INITIATIVE, ZFSME_RUNNING}}));
    EXPECT_TRUE(m.States.GetWaitingStates().empty());
}

// KillState needs a priority at least equal to the state's own. When it succeeds the record stays
// active with ZFSME_END until an update removes it, so IsStateActive still finds it.
TEST(StateMachine, KillStateAndFinishedRecords) {
    Machine m;
    ASSERT_TRUE(m.States.SetState(ZFSM_ATTACK, ZFSMP_ORDER));
    EXPECT_FALSE(m.States.KillState(ZFSM_ATTACK, ZFSMP_INITIATIVE)) << "below the state's priority";
    EXPECT_FALSE(m.States.KillState(ZFSM_DYING, ZFSMP_DYING)) << "not active";
    EXPECT_TRUE(m.States.KillState(ZFSM_ATTACK, ZFSMP_ORDER));
    EXPECT_EQ(m.States.IsStateActive(ZFSM_ATTACK)->ActiveEvent(), ZFSME_END);
    // Started again before it ended, at a lower priority: the ending record outranks nothing.
    EXPECT_TRUE(m.States.SetState(ZFSM_ATTACK, ZFSMP_INITIATIVE));
    EXPECT_EQ(Records(m.States.GetActiveStates()),
              (std::vector<Record>{{ZFSM_ATTACK, ZFSMP_INITIATIVE, ZFSME_ACTIVATED}}));

    // A record whose event is ZFSME_DESCRIPTION is dropped by the next update without an owner
    // call. Calls stays empty because no update has run before this one.
    m.States.IsStateActive(ZFSM_ATTACK)->ActivateEvent(ZFSME_DESCRIPTION);
    m.States.Update(0.0f);
    EXPECT_TRUE(m.Owner.Calls.empty()) << "a finished record goes without asking its owner";
    EXPECT_EQ(m.States.IsStateActive(ZFSM_ATTACK), nullptr);
    // With the active list empty, the following update starts the default state again.
    m.States.Update(0.0f);
    EXPECT_NE(m.States.IsStateActive(ZFSM_IDLE), nullptr) << "nothing active: the default comes back";
}

TEST(StateMachine, ModifiersEndIncompatibleStatesAndOutrankLowerRequests) {
    Machine m(true);
    ASSERT_TRUE(m.States.SetState(ZFSM_MOVE, ZFSMP_ORDER));
    ASSERT_TRUE(m.States.SetState(ZFSM_ATTACK, ZFSMP_ORDER));
    // HEAL's mask is ZFSM_MOVE, so activating it as a modifier keeps move running and sends attack
    // to END.
    m.States.AddStateDescription(ZFSM_HEAL, ZFSM_MOVE, ZFSMP_ORDER);
    EXPECT_TRUE(m.States.ActivateModifier(ZFSM_HEAL));
    EXPECT_TRUE(m.States.IsModifierActive(ZFSM_HEAL));
    EXPECT_TRUE(m.States.ActivateModifier(ZFSM_HEAL)) << "already active";
    EXPECT_EQ(m.States.IsStateActive(ZFSM_MOVE)->ActiveEvent(), ZFSME_ACTIVATED);
    EXPECT_EQ(m.States.IsStateActive(ZFSM_ATTACK)->ActiveEvent(), ZFSME_END);
    // The active modifier's ZFSMP_ORDER outranks the ZFSMP_INITIATIVE request.
    EXPECT_FALSE(m.States.SetState(ZFSM_DYING, ZFSMP_INITIATIVE)) << "the modifier's priority is higher";
}

// The saved form is a count and then the active ids in order, with no priorities. Both states
// therefore read back at ZFSMP_ORDER and ZFSME_ACTIVATED, even though attack was saved at
// initiative, and saving again gives the same bytes.
TEST(StateMachine, SavedRecordReadsBackIntoTheSameActiveStates) {
    Machine m(true);
    ASSERT_TRUE(m.States.SetState(ZFSM_MOVE, ZFSMP_ORDER));
    ASSERT_TRUE(m.States.SetState(ZFSM_ATTACK, ZFSMP_INITIATIVE));
    bool ok = false;
    const std::vector<uint8_t> bytes = WriteRecord([&](void* file) { return m.States.SaveStates(file); }, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(bytes, U32s({2, ZFSM_MOVE, ZFSM_ATTACK}));

    Machine loaded(true);
    RecordStream stream(bytes);
    ASSERT_TRUE(loaded.States.LoadStates(stream.Stream));
    EXPECT_EQ(
        Records(loaded.States.GetActiveStates()),
        (std::vector<Record>{{ZFSM_MOVE, ZFSMP_ORDER, ZFSME_ACTIVATED}, {ZFSM_ATTACK, ZFSMP_ORDER, ZFSME_ACTIVATED}}));
    EXPECT_EQ(WriteRecord([&](void* file) { return loaded.States.SaveStates(file); }), bytes);
}

// A count with too few ids returns false but keeps the ids read before the stream ran out: one
// attack record for {3, ATTACK}. An id with no description is skipped and the load still succeeds.
// A count of 0 succeeds and adds nothing.
TEST(StateMachine, LoadingRefusesCutRecordsAndEmptyCountsChangeNothing) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool Result;
        size_t Active;
    } cases[] = {
        {"count 0", U32s({0}), true, 0},
        {"empty stream", {}, false, 0},
        {"cut count", {1, 0}, false, 0},
        {"count beyond the ids", U32s({3, ZFSM_ATTACK}), false, 1},
        {"huge count", U32s({0xFFFFFFFFu, ZFSM_ATTACK}), false, 1},
        {"unknown id", U32s({1, 0x80000}), true, 0},
    };
    for (const Case& c : cases) {
        Machine m;
        RecordStream stream(c.Bytes);
        EXPECT_EQ(m.States.LoadStates(stream.Stream), c.Result) << c.Name;
        EXPECT_EQ(m.States.GetActiveStates().size(), c.Active) << c.Name;
    }
    // After loading an empty list, the first update falls back to the default state.
    Machine m;
    RecordStream stream(U32s({0}));
    ASSERT_TRUE(m.States.LoadStates(stream.Stream));
    m.States.Update(0.0f);
    EXPECT_NE(m.States.IsStateActive(ZFSM_IDLE), nullptr);
}
