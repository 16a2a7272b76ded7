// Checks the framework runs after the device window was sized or moved.
#pragma once

// When the windowed device window's client size changed: resets the device to the new back-buffer size (falling
// back to a full device change), then checks for a monitor change.
void FrameworkCheckForWindowSizeChange();
// When the device window is now on another adapter's monitor: changes to the closest valid settings there.
void FrameworkCheckForWindowChangingMonitors();
