// The engine names the steps of its start-up, clear, scene update and shut-down as it runs them, so that a watcher
// (the tests) can follow their order. Nothing watches in the game; a step then costs one test of a pointer.
#pragma once

using ZEngineStepObserver = void (*)(const char* step);

// Installs the watcher, or none with null; main thread only.
void ZSetEngineStepObserver(ZEngineStepObserver observer);
// Hands the step's name to the watcher, if there is one.
void ZEngineStep(const char* step);
