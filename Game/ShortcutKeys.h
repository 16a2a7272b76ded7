// When the word of keys held (the key in the high 16 bits, the Shift, Ctrl and Alt bits in the low ones) makes a
// keyboard shortcut act: once per change, except that letting go of a modifier while the key stays held is no new
// shortcut, so that releasing Ctrl before A after Ctrl+A does not then offer the attack order.
#pragma once

#include <cstdint>

namespace Game {

class ShortcutKeys {
public:
    // Whether this frame's word acts; the word is remembered either way.
    [[nodiscard]] bool Acts(uint32_t word);

private:
    uint32_t LastWord = 0;
};

} // namespace Game
