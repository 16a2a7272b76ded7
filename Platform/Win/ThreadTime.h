// The processor time of the calling thread: what a time budget for work on one thread counts, unaffected by how
// busy the rest of the machine is.
#pragma once

#include <cstdint>

namespace Win {

// Nanoseconds of processor time the calling thread has used.
uint64_t ThreadCpuNanoseconds();

} // namespace Win
