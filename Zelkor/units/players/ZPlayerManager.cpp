#include "Zelkor/units/players/ZPlayerManager.h"

#include "Zelkor/core/files/ZFileTypes.h"

#include <new>

namespace {

struct PlayerKindInfo {
    int32_t Kind;
    const char16_t* Name;
};

// Ended by the all-ones kind.
const PlayerKindInfo PlayerKinds[] = {
    {ZPK_NEUTRAL, u""},
    {ZPK_HUMAN, u"Human controled player"},
    {ZPK_AI, u"AI controled player"},
    {-1, nullptr},
};

} // namespace

ZPlayerManager::ZPlayerManager() : ZObjectManager(ZCLSID_PLAYER, u"zpl", ZFSP_PLAYERS, true) {}

ZPlayer* ZPlayerManager::ForbidenCreateObject(uint32_t kind) {
    if (kind > ZPK_AI)
        return nullptr;
    auto* player = new (std::nothrow) ZPlayer(static_cast<ZPLAYERKIND>(kind), SideCounter + 1);
    if (player)
        ++SideCounter;
    return player;
}

ZPlayer* ZPlayerManager::CloneObject(ZObject* source, const char16_t* name) {
    auto* original = dynamic_cast<ZPlayer*>(source);
    if (!original)
        return nullptr;
    ZPlayer* clone = ForbidenCreateObject(original->GetKind());
    if (!clone)
        return nullptr;
    static_cast<ZObject&>(*clone) = *original;
    clone->SetName(name ? name : original->GetName());
    clone->ObjectLoaded();
    return clone;
}

bool ZPlayerManager::GetInfo(int32_t what, int32_t* value, char16_t** text) {
    if (what < 0)
        return false;
    for (int32_t i = 0; i <= what; ++i)
        if (PlayerKinds[i].Kind == -1)
            return false;
    if (value)
        *value = PlayerKinds[what].Kind;
    if (text)
        *text = const_cast<char16_t*>(PlayerKinds[what].Name);
    return true;
}

void ZPlayerManager::RemoveAllPlayers() {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (auto* player = dynamic_cast<ZPlayer*>(GetObjectByIndex(i)))
            player->Clear();
    Destroy();
    // Entity ids carry the side number in three bits: each level numbers its sides from 1 again, or they would
    // run past 7 after a few level loads and leave the next level's units with no player.
    SideCounter = 0;
}
