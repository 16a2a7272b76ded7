// Hands SDL's input events to every live device, as SDL receives them (also while no message is fetched).
#pragma once

#include <mutex>

namespace DirectInput {

class InputDevice;

// Guards every device's input state.
std::mutex& InputLock();
// Starts the event feed (once) and adds or removes a device; call with the input lock held.
void Attach(InputDevice* device);
void Detach(InputDevice* device);

} // namespace DirectInput
