// Damage that the level reader mends rather than refuses: passenger lists naming a soldier that is not there, one
// listed twice or a holder listing itself, and two sun keys at one time. The level loads, the first listing and the
// later key hold, and each mend leaves one line in the error log naming the file.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/level/ZEntityRecord.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include <algorithm>
#include <functional>

namespace {

// The offset of the entity record with that script name.
size_t RecordNamed(const std::string& bytes, const char* scriptName) {
    const size_t name = bytes.find(std::string(scriptName) + '\0');
    EXPECT_NE(name, std::string::npos) << scriptName;
    return name - 32;
}

class MendedLevelTest : public LoggedLevelTest {
protected:
    // The lines of the error log from the offset `seen` on that name the level file.
    std::vector<std::string> LinesNaming(const std::string& file, size_t seen) const {
        std::vector<std::string> lines;
        const std::string log = Folder.Read("errors.log").substr(seen);
        for (size_t start = 0, end = 0; start < log.size(); start = end + 1) {
            end = std::min(log.find('\n', start), log.size());
            const std::string line = log.substr(start, end - start);
            if (line.find(file) != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
};

} // namespace

TEST_F(MendedLevelTest, PassengersNamingNoOneOrListedAgainAndKeysAtOneTimeAreMendedWithALineEach) {
    const std::string good = WriteContentLevel();
    // The house lists the soldier "bravo" (passenger id 1): its passenger count, then the id.
    const size_t houseList = RecordNamed(good, "house") + ZENTITY_RECORD_LENGTH;
    // The first sun key stands behind the fog colour, the fog start and the key count.
    const size_t sunKeys = good.find(std::string("\x74\x69\x58\xFF", 4)) + 12;
    const std::string bravo("\1\0\0\0", 4);
    const struct {
        const char* What;
        std::function<void(std::string&)> Damage;
        const char* Logged;
        const char16_t* BravosHolder; // empty: none
        int32_t SunKeys;
    } cases[] = {
        {"the house lists bravo twice",
         [&](std::string& b) {
             PutI32(b, houseList, 2);
             b.insert(houseList + 8, bravo);
         },
         "passenger id 1 of \"house\" names a soldier listed before", u"house", 2},
        {"the house lists an id no soldier has", [&](std::string& b) { PutI32(b, houseList + 4, 9); },
         "passenger id 9 of \"house\" names no soldier", u"", 2},
        {"the soldier lists itself",
         [&](std::string& b) {
             // Behind the soldier's record: the computer flag, its own passenger id and its list's count.
             const size_t own = RecordNamed(b, "bravo") + ZENTITY_RECORD_LENGTH + 1 + 4;
             PutI32(b, own, 1);
             b.insert(own + 4, bravo);
         },
         "passenger id 1 of \"bravo\" names the holder itself", u"house", 2},
        {"two sun keys at one time", [&](std::string& b) { PutI32(b, sunKeys + 48, 0); },
         "sun key 1 has the time of an earlier one", u"house", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::string bytes = good;
        c.Damage(bytes);
        Folder.Write("Levels/Mended.map", bytes);
        const size_t seen = Folder.Read("errors.log").size();
        ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Mended.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
        const std::vector<std::string> lines = LinesNaming("Mended.map", seen);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.Logged), std::string::npos) << lines[0];
        auto* soldier = dynamic_cast<ZActiveEntity*>(UnitNamed(Player(LocalSide), u"bravo"));
        ASSERT_NE(soldier, nullptr);
        const ZEntity* holder = soldier->GetCarrier();
        EXPECT_EQ(holder ? std::u16string(holder->GetScriptName()) : u"", c.BravosHolder);
        EXPECT_EQ(ZSunMorpher::GetInstance().GetKeyCount(), c.SunKeys);
        ZSceneManager::GetInstance().RemoveMissionObjects();
        ZSunMorpher::GetInstance().Reset();
    }
}
