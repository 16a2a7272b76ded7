// Fuzz target: an arbitrary byte run read as one of the mission rules' savegame lists. The first byte picks the
// reader (0 the objectives, 1 the land mines, 2 the special options' table, 3 their earlier firings), the rest is its
// stream.
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/units/entities/ZEntityManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

bool Prepare() {
    return ZClassFarm::GetInstance().RegisterManager(ZEntityManager::GetInstancePtr());
}

void ReadObjectives(FILE* stream) {
    ZObjectivesManager objectives;
    static_cast<void>(objectives.Load(stream));
    // Every title that was read is terminated inside its field and listed once.
    for (int32_t i = 0; i < objectives.GetCount(); ++i) {
        const std::u16string_view title(objectives.GetObjective(i).GetTitle());
        if (title.size() >= ZObjectiveItem::TitleSize || objectives.Find(title.data()) != &objectives.GetObjective(i))
            __builtin_trap();
    }
}

void ReadMines(FILE* stream) {
    ZLandMineManager& mines = ZLandMineManager::GetInstance();
    static_cast<void>(mines.LoadMines(stream));
    for (int32_t i = 0; i < mines.GetMineCount(); ++i) {
        const ZLandMine* mine = mines.GetMineIndexed(i);
        if (mine->GetType() != ZLMT_ANTIPERSONNEL && mine->GetType() != ZLMT_ANTIVEHICLE)
            __builtin_trap();
    }
    mines.ClearAll();
}

// A refused table leaves the options as they were; a read one keeps each option's own place.
void ReadSpecialOptions(FILE* stream) {
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.Init();
    const ZSpecialOptions::Table before = ZSpecialOptions::GetSpecOptionData();
    const bool read = options.Load(stream);
    const ZSpecialOptions::Table& after = ZSpecialOptions::GetSpecOptionData();
    for (int32_t i = 0; i < ZSpecialOptions::OptionCount; ++i)
        if (after[static_cast<size_t>(i)].UnitClassName != before[static_cast<size_t>(i)].UnitClassName ||
            (!read && after[static_cast<size_t>(i)].UsesLeft != before[static_cast<size_t>(i)].UsesLeft))
            __builtin_trap();
    options.Update(0.01f);
}

// Refused firings leave those on their way as they were; read ones are each a drop or a strike on its way.
void ReadEarlierFirings(FILE* stream) {
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.Init();
    const bool read = options.LoadEarlierFirings(stream);
    for (const ZSpecialOptions::SpecOptionData& firing : ZSpecialOptions::GetEarlierFirings())
        if (!read || firing.Option < ZSpecialOptions::SPECOPT_SENTRY_AT ||
            firing.Option > ZSpecialOptions::SPECOPT_ARTILLERY || firing.Option == ZSpecialOptions::SPECOPT_RESERVE ||
            firing.State == ZSpecialOptions::Ready)
            __builtin_trap();
    options.Update(0.01f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Prepare();
    if (!ready || size < 2)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!stream)
        return 0;
    switch (data[0] % 4) {
    case 0:
        ReadObjectives(stream);
        break;
    case 2:
        ReadSpecialOptions(stream);
        break;
    case 3:
        ReadEarlierFirings(stream);
        break;
    default:
        ReadMines(stream);
        break;
    }
    fclose(stream);
    return 0;
}
