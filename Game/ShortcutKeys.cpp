/*
 * Compares each frame's word with the last one: an unchanged word does not act, and neither does
 * one that only lost modifier bits of the same key.
 */
#include "Game/ShortcutKeys.h"

namespace {

constexpr uint32_t kModifierBits = 0xFFFF;

} // namespace

bool Game::ShortcutKeys::Acts(uint32_t word) {
    const uint32_t last = LastWord;
    LastWord = word;
    if (word == last)
        return false;
    const bool sameKey = (word >> 16) == (last >> 16);
    const bool onlyReleased = (word & kModifierBits & ~(last & kModifierBits)) == 0;
    return !(sameKey && onlyReleased);
}
