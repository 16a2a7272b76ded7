// The static render queue's count of buffers, shared with the render driver, and its emptying.
#pragma once

#include <cstdint>

class ZRenderManager {
public:
    // The number of buffers the render queue holds.
    static uint32_t CurrBuffers;

    // Empties the queue: no buffer is held any more.
    static void Clear();
};
