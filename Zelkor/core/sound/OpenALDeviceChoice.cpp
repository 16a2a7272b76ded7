#include "Zelkor/core/sound/OpenALDeviceChoice.h"

#include <cstring>

const OpenALDeviceApi& SystemOpenAL() {
    static const OpenALDeviceApi api = {alcGetString,   alcOpenDevice,     alcCreateContext, alcMakeContextCurrent,
                                        alcGetIntegerv, alcDestroyContext, alcCloseDevice};
    return api;
}

void CloseOpenALDevice(const OpenALDeviceApi& al, ALCdevice* device, ALCcontext* context) {
    if (context) {
        al.MakeContextCurrent(nullptr);
        al.DestroyContext(context);
    }
    if (device)
        al.CloseDevice(device);
}

OpenALDeviceChoice OpenFirstQualifyingDevice(const OpenALDeviceApi& al) {
    OpenALDeviceChoice choice;
    const ALCchar* names = al.GetString(nullptr, ALC_DEVICE_SPECIFIER);
    if (!names)
        return choice;
    for (const ALCchar* name = names; *name; name += std::strlen(name) + 1) {
        ALCdevice* device = al.OpenDevice(name);
        if (!device)
            continue;
        ALCcontext* context = al.CreateContext(device, nullptr);
        if (!context) {
            CloseOpenALDevice(al, device, nullptr);
            continue;
        }
        al.MakeContextCurrent(context);
        ALCint major = 0;
        ALCint minor = 0;
        al.GetIntegerv(device, ALC_MAJOR_VERSION, 1, &major);
        al.GetIntegerv(device, ALC_MINOR_VERSION, 1, &minor);
        if (major >= 1 && minor >= 1) {
            choice.Device = device;
            choice.Context = context;
            choice.Name = name;
            return choice;
        }
        CloseOpenALDevice(al, device, context);
    }
    return choice;
}
