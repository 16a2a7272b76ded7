// Leak checking of a process that loads Mesa's EGL library and OpenGL driver. Both keep allocations to the end of
// the process; they are kept loaded from the start so that the leak checker can name them and let those be.
#pragma once

namespace TestSupport {

// Called once the process draws through the driver: it then also keeps its compiled code, which the checker cannot
// name, and the process is not leak-checked at all. Reference counts of our own objects are checked by the tests.
void NoteGlDrawing();

} // namespace TestSupport
