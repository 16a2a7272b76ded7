// The voices of an active entity: acknowledgements, refusals, calls under fire and death cries, spoken for the
// local side by the entity's own lists or, in a carrier, by the lists of its first passenger's side.
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <algorithm>
#include <string_view>

namespace {

// Name prefixes of the side lists, by list.
constexpr std::u16string_view SidePrefixes[ZVS_COUNT] = {u"DOV_", u"INSUR_", u"DUZAV_", u"USMC_"};

// "BelongsTo" (0 DUZAV, 1 USMC, 2 DOV, 3 INSUR) to the list order.
ZVOICESIDE SideOfBelonging(int32_t belongsTo) {
    switch (belongsTo) {
    case 0:
        return ZVS_DUZAV;
    case 1:
        return ZVS_USMC;
    case 2:
        return ZVS_DOV;
    default:
        return ZVS_INSUR;
    }
}

} // namespace

void ZActiveEntity::ClearVoiceSlots() {
    for (ZSound*& slot : VoiceSlots) {
        if (slot)
            slot->Release();
        slot = nullptr;
    }
}

void ZActiveEntity::SortVoices(const std::vector<ZObject*>& voices,
                               std::array<std::vector<ZObject*>, ZVS_COUNT>& sides) {
    for (std::vector<ZObject*>& side : sides)
        side.clear();
    for (ZObject* voice : voices) {
        if (!voice)
            continue;
        const std::u16string_view name(voice->GetName());
        for (uint32_t s = 0; s < ZVS_COUNT; ++s) {
            if (name.starts_with(SidePrefixes[s])) {
                sides[s].push_back(voice);
                break;
            }
        }
    }
}

const std::vector<ZObject*>* ZActiveEntity::VoiceList(_ZVOICES kind) const {
    const bool ownList = GetEntityID() == ENTID_HUMAN || const_cast<ZActiveEntity*>(this)->GetCapacity() == 0;
    if (ownList) {
        switch (kind) {
        case ZV_SELECTION:
            return &VoiceSelection;
        case ZV_MOVE:
            return &VoiceMove;
        case ZV_ATTACK:
            return &VoiceAttack;
        case ZV_GUARD:
            return &VoiceGuard;
        case ZV_NEGATIVE:
            return &VoiceNegative;
        case ZV_UNDER_FIRE:
            return &VoiceUnderFire;
        case ZV_DYING:
            return &VoiceDying;
        default:
            return nullptr;
        }
    }
    const auto* first = dynamic_cast<const ZActiveEntity*>(GetPassenger(0));
    if (!first)
        return nullptr;
    const ZVOICESIDE side = SideOfBelonging(first->GetBelongsTo());
    switch (kind) {
    case ZV_SELECTION:
        return &SelectionSides[side];
    case ZV_MOVE:
        return &MoveSides[side];
    case ZV_ATTACK:
        return &AttackSides[side];
    case ZV_NEGATIVE:
        return &NegativeSides[side];
    case ZV_UNDER_FIRE:
        return &UnderFireSides[side];
    case ZV_DYING:
        return &DyingSides[side];
    default:
        return nullptr;
    }
}

void ZActiveEntity::PlayVoice(_ZVOICES kind) {
    if (kind >= ZV_COUNT || IsComputerCotrolled() ||
        SideOfObjID(GetObjID()) != ZSceneManager::GetInstance().GetLocalPlayerNumber())
        return;
    if (kind == ZV_UNDER_FIRE) {
        if (!UnderFireVoiceArmed)
            return;
        UnderFireVoiceArmed = false;
    }
    const std::vector<ZObject*>* list = VoiceList(kind);
    if (!list || list->empty())
        return;
    // The draw comes before the look at the slot, so that the units' shared chances do not depend on how far the
    // sound device has played.
    const int32_t count = static_cast<int32_t>(list->size());
    int32_t index = std::min(RandomInt(count - 1), count - 1);
    ZSound*& slot = VoiceSlots[kind];
    if (slot && SoundDriver && SoundDriver->IsObjectPlaying(slot))
        return;
    if (index == LastVoice[kind] && count >= 2)
        index = count - 1 - index;
    LastVoice[kind] = static_cast<uint8_t>(index);
    auto* sound = dynamic_cast<ZSound*>((*list)[static_cast<size_t>(index)]);
    if (!sound)
        return;
    sound->AddRef();
    if (slot)
        slot->Release();
    slot = sound;
    sound->SetPosition(GetPosition(), 0.0f);
    if (SoundDriver)
        SoundDriver->PlaySoundW(sound, false);
}
