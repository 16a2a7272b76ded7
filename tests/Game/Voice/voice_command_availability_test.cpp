#include "Game/Voice/VoiceCommandAvailability.h"
#include "tests/Game/Voice/RecordingVoiceEngine.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/api/ZelkorExports.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Given = std::function<void(RecordingVoiceEngine&)>;

class VoiceCommandAvailability : public ::testing::Test {
protected:
    void TearDown() override {
        ZGameState::Reset();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
    }
};

Given Selection(int32_t count) {
    return [count](RecordingVoiceEngine& engine) { engine.Selection = count; };
}
Given Orders(uint32_t bits) {
    return [bits](RecordingVoiceEngine& engine) { engine.Available = bits; };
}
Given Group(int32_t team) {
    return [team](RecordingVoiceEngine& engine) { engine.Groups.insert(team); };
}
Given Selectable(const char* kind) {
    return [kind](RecordingVoiceEngine& engine) { engine.SelectableKinds.insert(kind); };
}
Given Entities(int32_t typeCode, int32_t count) {
    return [=](RecordingVoiceEngine& engine) { engine.EntityCounts[typeCode] = count; };
}
Given GameState(int32_t state) {
    return [state](RecordingVoiceEngine&) { ZelkorSetGameState(state); };
}
Given SpecialOption(int32_t option) {
    return [option](RecordingVoiceEngine&) { ZelkorSpecialOptionsEnable(option); };
}
const Given Nothing = [](RecordingVoiceEngine&) {};

TEST_F(VoiceCommandAvailability, FollowsTheSelectionTeamsOrdersAndGameState) {
    const struct {
        int32_t Command;
        Given Setup;
        bool Available;
    } cases[] = {
        {0, Nothing, false},
        {120, Nothing, false},
        {-3, Nothing, false},
        {1, Nothing, true},
        {9, Nothing, true},
        {11, Nothing, true},
        {13, Nothing, true},
        {17, Nothing, true},
        {84, Nothing, true},
        {14, Selection(3), false},
        {10, Nothing, false},
        {10, Selection(1), true},
        {22, Selection(1), true},
        {58, Selection(1), true},
        {85, Selection(1), true},
        {61, Selection(1), false},
        {65, Selection(2), true},
        {15, GameState(ZGS_PLAYING), true},
        {15, GameState(ZGS_MENU), false},
        {16, GameState(ZGS_MENU_IN_GAME), true},
        {16, GameState(ZGS_PLAYING), false},
        {28, Group(0), true},
        {37, Group(8), false},
        {47, Group(9), true},
        {38, Group(1), false},
        {48, SpecialOption(0), true},
        {51, SpecialOption(7), true},
        {53, SpecialOption(6), true},
        {52, SpecialOption(6), false},
        {55, SpecialOption(4), false},
        {54, SpecialOption(5), false},
        {66, Orders(0x1), true},
        {66, Orders(0x2), false},
        {68, Orders(0x4), true},
        {71, Orders(0x20), true},
        {71, Orders(0x1000), true},
        {71, Orders(0x1), false},
        {72, Orders(0x20000), true},
        {78, Orders(0x800), true},
        {75, Orders(0xFF), false},
        {69, Orders(0xFFFFFFFF), false},
        {80, Orders(0xFFFFFFFF), false},
        {110, Selectable("AH6JCayuse"), false},
        {96, Selectable("Hmmwv_tow"), true},
        {96, Selectable("Fav"), false},
        {114, Selectable("Hmmwv_tow"), true},
        {115, Selectable("M35a2"), true},
        {112, Selectable("Chinook"), true},
        {113, Entities(1, 2), true},
        {118, Entities(5, 1), true},
        {119, Entities(1, 3), false},
    };
    for (const auto& c : cases) {
        RecordingVoiceEngine engine;
        c.Setup(engine);
        EXPECT_EQ(IsVoiceCommandAvailable(c.Command, engine), c.Available) << c.Command;
        EXPECT_TRUE(engine.Calls.empty()) << c.Command;
        ZGameState::Reset();
        ZelkorSpecialOptionsDisableAll();
    }
}

} // namespace
