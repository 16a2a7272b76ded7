// Picks the first OpenAL device that opens, accepts a context and reports ALC version 1.1 or later.
// Shared by the sound-device probe and the engine's sound driver; the calls go through a table so the
// choice can be exercised against scripted devices.
#pragma once

#include <AL/alc.h>

#include <string>

struct OpenALDeviceApi {
    const ALCchar* (*GetString)(ALCdevice*, ALCenum);
    ALCdevice* (*OpenDevice)(const ALCchar*);
    ALCcontext* (*CreateContext)(ALCdevice*, const ALCint*);
    ALCboolean (*MakeContextCurrent)(ALCcontext*);
    void (*GetIntegerv)(ALCdevice*, ALCenum, ALCsizei, ALCint*);
    void (*DestroyContext)(ALCcontext*);
    ALCboolean (*CloseDevice)(ALCdevice*);
};

// The table of the real OpenAL library.
const OpenALDeviceApi& SystemOpenAL();

// An open device with its current context, or both null when none qualified.
struct OpenALDeviceChoice {
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    std::string Name;
};

// Walks the device list in the order OpenAL gives it. Devices that fail to open, refuse a context or
// report an older version are released again (context first, then device) and skipped. The chosen
// device stays open with its context current.
OpenALDeviceChoice OpenFirstQualifyingDevice(const OpenALDeviceApi& al);

// Makes no context current, destroys the context, then closes the device; either may be null.
void CloseOpenALDevice(const OpenALDeviceApi& al, ALCdevice* device, ALCcontext* context);
