/*
 * Holds the fixed campaign level table and finds a level by index or by level file name.
 */
#include "Zelkor/game/profiles/ZCampaignLevels.h"

#include "Platform/Win/WideString.h"

#include <string>

namespace {

// A level's index is its row, so the header's ranges depend on this order. A row too many fails to
// compile, and a row too few leaves an entry with null pointers.
constexpr ZCampaignLevel Levels[ZCAMPAIGN_LEVEL_COUNT] = {
    {u"a01", u"Vardane - Border Watch - Alpha"},
    {u"a02", u"Vardane - River Crossing - Alpha"},
    {u"a03", u"Vardane - Quarry Road - Alpha"},
    {u"a04", u"Vardane - Signal Hill - Alpha"},
    {u"a05", u"Vardane - Night Convoy - Alpha"},
    {u"a06", u"Vardane - Pine Ridge - Alpha"},
    {u"a07", u"Vardane - Dam Works - Alpha"},
    {u"a08", u"Vardane - Airfield - Alpha"},
    {u"a09", u"Vardane - Old Harbour - Alpha"},
    {u"a10", u"Vardane - Last Stand - Alpha"},
    {u"g01", u"Veved - Cold Start - Alpha"},
    {u"g02", u"Veved - Salt Flats - Alpha"},
    {u"g03", u"Veved - Iron Bridge - Alpha"},
    {u"g04", u"Veved - Marsh Line - Alpha"},
    {u"g05", u"Veved - Relay Station - Alpha"},
    {u"g06", u"Veved - Red Valley - Alpha"},
    {u"g07", u"Veved - Depot - Alpha"},
    {u"g08", u"Veved - High Pass - Alpha"},
    {u"g09", u"Veved - Capital Gate - Alpha"},
    {u"g10", u"Veved - Brevmark - Alpha"},
    {u"ttt", u"Tutorial"},
};

} // namespace

const ZCampaignLevel* ZGetCampaignLevel(int32_t index) {
    // Any index outside 0 to ZCAMPAIGN_LEVEL_COUNT - 1 gives null.
    if (index < 0 || index >= ZCAMPAIGN_LEVEL_COUNT)
        return nullptr;
    return &Levels[index];
}

int32_t ZFindCampaignLevel(std::u16string_view fileName) {
    const std::u16string folded = Win::FoldCase(fileName);
    for (int32_t index = 0; index < ZCAMPAIGN_LEVEL_COUNT; ++index)
        if (folded == Win::FoldCase(std::u16string(Levels[index].FileName) + u".map"))
            return index;
    return -1;
}
