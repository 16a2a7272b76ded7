/*
 * Keeps the process-wide frame hold in one atomic, starting Off; relaxed loads and stores order no
 * other memory.
 */
#include "Platform/Direct3D9/Device/FrameHold.h"

#include <atomic>

namespace {

std::atomic<D3D9::FrameHold> Hold{D3D9::FrameHold::Off};

} // namespace

void D3D9::SetFrameHold(FrameHold hold) {
    Hold.store(hold, std::memory_order_relaxed);
}

D3D9::FrameHold D3D9::CurrentFrameHold() {
    return Hold.load(std::memory_order_relaxed);
}
