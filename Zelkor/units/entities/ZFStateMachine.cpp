#include "Zelkor/units/entities/ZFStateMachine.h"

#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZSaveRecord.h"

#include <algorithm>
#include <new>

namespace {

constexpr size_t InitialRoom = 32;

} // namespace

ZFStateMachine::ZFStateMachine(ZEntity* owner, uint32_t defaultState) : Owner(owner), DefaultState(defaultState) {
    Known.reserve(InitialRoom);
    Modifiers.reserve(InitialRoom);
    Active.reserve(InitialRoom);
    Waiting.reserve(InitialRoom);
}

bool ZFStateMachine::Append(std::vector<ZFSMState>& list, const ZFSMState& record) {
    try {
        list.push_back(record);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

ZFSMState* ZFStateMachine::FindKnownState(uint32_t id) {
    auto found = std::find_if(Known.begin(), Known.end(), [id](const ZFSMState& s) { return s.GetStateID() == id; });
    return found == Known.end() ? nullptr : &*found;
}

void ZFStateMachine::AddStateDescription(uint32_t id, uint32_t mask, _ZFSMPRIORITY priority) {
    if (ZFSMState* known = FindKnownState(id)) {
        known->SetMask(mask);
        known->SetPriority(priority);
        known->ActivateEvent(ZFSME_DESCRIPTION);
        return;
    }
    (void)Append(Known, ZFSMState(id, mask, priority));
}

ZFSMState* ZFStateMachine::IsStateActive(uint32_t id) {
    auto found = std::find_if(Active.begin(), Active.end(), [id](const ZFSMState& s) { return s.GetStateID() == id; });
    return found == Active.end() ? nullptr : &*found;
}

bool ZFStateMachine::SetState(uint32_t id, _ZFSMPRIORITY priority) {
    const ZFSMState* known = FindKnownState(id);
    if (!known)
        return false;
    for (const ZFSMState& modifier : Modifiers)
        if (!modifier.Allows(id) && modifier.GetPriority() > priority)
            return false;
    if (ZFSMState* active = IsStateActive(id)) {
        // A record asked to end outranks nothing: it starts again at the new priority, so that a state started in
        // the frame its record was killed (a new walk over an ended one) is not lost when the old record ends.
        if (active->GetPriority() > priority && active->ActiveEvent() != ZFSME_END)
            return false;
        active->SetPriority(priority);
        active->ActivateEvent(ZFSME_ACTIVATED);
        return true;
    }
    // Room is made first, so that a failure to grow leaves every record as it was.
    ZFSMState record = *known;
    record.SetPriority(priority);
    bool compatible = true;
    bool displaces = false;
    for (const ZFSMState& active : Active) {
        if (known->Allows(active.GetStateID()))
            continue;
        compatible = false;
        if (active.GetPriority() <= priority)
            displaces = true;
    }
    if (compatible) {
        record.ActivateEvent(ZFSME_ACTIVATED);
        return Append(Active, record);
    }
    if (!displaces)
        return false;
    record.ActivateEvent(ZFSME_WAITING);
    if (!Append(Waiting, record))
        return false;
    for (ZFSMState& active : Active)
        if (!known->Allows(active.GetStateID()) && active.GetPriority() <= priority)
            active.ActivateEvent(ZFSME_END);
    return true;
}

bool ZFStateMachine::KillState(uint32_t id, _ZFSMPRIORITY priority) {
    if (!FindKnownState(id))
        return false;
    ZFSMState* active = IsStateActive(id);
    if (!active || active->GetPriority() > priority)
        return false;
    active->ActivateEvent(ZFSME_END);
    return true;
}

bool ZFStateMachine::ActivateModifier(uint32_t id) {
    const ZFSMState* known = FindKnownState(id);
    if (!known)
        return false;
    if (IsModifierActive(id))
        return true;
    const ZFSMState description = *known;
    std::erase_if(Modifiers, [&description](const ZFSMState& m) { return !description.Allows(m.GetStateID()); });
    if (!Append(Modifiers, description))
        return false;
    for (ZFSMState& active : Active)
        if (!description.Allows(active.GetStateID()))
            active.ActivateEvent(ZFSME_END);
    return true;
}

bool ZFStateMachine::IsModifierActive(uint32_t id) const {
    return std::any_of(Modifiers.begin(), Modifiers.end(), [id](const ZFSMState& m) { return m.GetStateID() == id; });
}

void ZFStateMachine::Update(float dt) {
    if (Active.empty())
        SetState(DefaultState, ZFSMP_DEFAULT);
    size_t i = 0;
    while (i < Active.size()) {
        bool keep = Active[i].ActiveEvent() != ZFSME_DESCRIPTION;
        if (keep) {
            // The owner gets the record itself and may start states meanwhile: room for one record of every
            // described id keeps the record where it is.
            try {
                Active.reserve(Active.size() + Known.size());
            } catch (const std::bad_alloc&) {
                return;
            }
            keep = Owner && Owner->Update(dt, Active[i]);
        }
        if (keep) {
            ++i;
            continue;
        }
        Active.erase(Active.begin() + static_cast<std::ptrdiff_t>(i));
        ActivateWaitingStates();
    }
}

void ZFStateMachine::ActivateWaitingStates() {
    size_t i = 0;
    while (i < Waiting.size()) {
        const ZFSMState& waiting = Waiting[i];
        const bool compatible = std::all_of(Active.begin(), Active.end(),
                                            [&waiting](const ZFSMState& a) { return waiting.Allows(a.GetStateID()); });
        if (!compatible) {
            ++i;
            continue;
        }
        ZFSMState record = waiting;
        record.ActivateEvent(ZFSME_ACTIVATED);
        if (!Append(Active, record))
            return;
        Waiting.erase(Waiting.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool ZFStateMachine::SaveStates(void* file) const {
    if (!ZSaveRecord::WriteU32(file, static_cast<uint32_t>(Active.size())))
        return false;
    for (const ZFSMState& active : Active)
        if (!ZSaveRecord::WriteU32(file, active.GetStateID()))
            return false;
    return true;
}

bool ZFStateMachine::LoadStates(FILE* file) {
    uint32_t count = 0;
    if (!ZSaveRecord::ReadU32(file, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (!ZSaveRecord::ReadU32(file, id))
            return false;
        SetState(id, ZFSMP_ORDER);
    }
    return true;
}
