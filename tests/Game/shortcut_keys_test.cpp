#include "Game/ShortcutKeys.h"

#include "Platform/DirectInput8/DirectInput8.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kLeftShiftBit = 1, kLeftCtrlBit = 4;

constexpr uint32_t KeyWord(int32_t key, uint32_t modifiers) {
    return uint32_t(key) << 16 | modifiers;
}

// The keys held frame by frame: a shortcut acts once per change, a modifier pressed with the key held makes a new one,
// a modifier let go while the key stays held makes none (Ctrl+A released Ctrl first must not offer the attack order,
// nor Ctrl+S stop the soldiers it selected).
TEST(ShortcutKeysTest, AShortcutActsOncePerChangeButNotWhenOnlyAModifierIsLetGo) {
    const struct {
        const char* What;
        uint32_t Word;
        bool Acts;
    } frames[] = {
        {"Ctrl down", KeyWord(0, kLeftCtrlBit), true},
        {"Ctrl+A", KeyWord(DIK_A, kLeftCtrlBit), true},
        {"Ctrl+A held", KeyWord(DIK_A, kLeftCtrlBit), false},
        {"Ctrl let go, A held", KeyWord(DIK_A, 0), false},
        {"A let go", KeyWord(0, 0), true},
        {"A alone", KeyWord(DIK_A, 0), true},
        {"Ctrl pressed with A held", KeyWord(DIK_A, kLeftCtrlBit), true},
        {"Shift added", KeyWord(DIK_A, kLeftCtrlBit | kLeftShiftBit), true},
        {"Shift let go", KeyWord(DIK_A, kLeftCtrlBit), false},
        {"Ctrl+S with A still held under S", KeyWord(DIK_S, kLeftCtrlBit), true},
        {"Ctrl let go, S held", KeyWord(DIK_S, 0), false},
        {"G pressed", KeyWord(DIK_G, 0), true},
    };
    Game::ShortcutKeys keys;
    for (const auto& frame : frames)
        EXPECT_EQ(keys.Acts(frame.Word), frame.Acts) << frame.What;
}

} // namespace
