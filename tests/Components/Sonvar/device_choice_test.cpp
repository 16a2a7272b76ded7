/*
 * Tests OpenFirstQualifyingDevice against a table of fake ALC functions that read and write the
 * globals below. Choose loads a list of scripted devices into those globals, builds the
 * NUL-separated name list from it, clears the call log and the current context, and then runs the
 * choice. The fakes record each open, context destroy and close in `calls`, and track in `current`
 * which device's context was made current. Handles are device indices plus one cast to pointers,
 * so device 0 still gets a non-null handle. The first test checks which device is chosen and that
 * its context is current; the second checks the order of calls for refused devices.
 */
#include "Zelkor/core/sound/OpenALDeviceChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Scripted devices: each opens or not, accepts a context or not, and reports a version.
struct FakeDevice {
    std::string Name;
    // When false, the open fake returns null and logs nothing for this device.
    bool Opens = true;
    // When false, context creation returns null for this device.
    bool TakesContext = true;
    // The defaults give version 1.1, which the first test's cases show being accepted.
    int Major = 1;
    int Minor = 1;
};

std::vector<FakeDevice> devices;
std::string deviceList;
std::vector<std::string> calls;
// Index of the device whose context is current, or -1 once a null context has been made current.
int current = -1;

// The +1 keeps index 0 from turning into a null handle; IndexOf undoes it.
ALCdevice* AsDevice(size_t i) {
    return reinterpret_cast<ALCdevice*>(i + 1);
}
ALCcontext* AsContext(size_t i) {
    return reinterpret_cast<ALCcontext*>(i + 1);
}
size_t IndexOf(const void* handle) {
    return reinterpret_cast<size_t>(handle) - 1;
}

const OpenALDeviceApi fake = {
    [](ALCdevice*, ALCenum) -> const ALCchar* { return deviceList.c_str(); },
    [](const ALCchar* name) -> ALCdevice* {
        // Looks up by exact name and logs only opens that succeed, so a device that refuses to
        // open leaves no entry in `calls`.
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].Name == name && devices[i].Opens) {
                calls.push_back("open " + devices[i].Name);
                return AsDevice(i);
            }
        return nullptr;
    },
    [](ALCdevice* d, const ALCint*) -> ALCcontext* {
        // The context handle carries the same index as its device, so the make-current and destroy
        // fakes can find the device's entry.
        return devices[IndexOf(d)].TakesContext ? AsContext(IndexOf(d)) : nullptr;
    },
    [](ALCcontext* c) -> ALCboolean {
        // A null context clears `current`; releasing a context this way is what keeps a later
        // destroy from being logged as "destroy current".
        current = c ? static_cast<int>(IndexOf(c)) : -1;
        return ALC_TRUE;
    },
    [](ALCdevice* d, ALCenum what, ALCsizei, ALCint* out) {
        // Every query other than ALC_MAJOR_VERSION is answered with the minor version.
        const FakeDevice& dev = devices[IndexOf(d)];
        *out = what == ALC_MAJOR_VERSION ? dev.Major : dev.Minor;
    },
    [](ALCcontext* c) {
        // The log marks a context that is still current when it is destroyed, so the second test
        // can tell whether it was released first.
        calls.push_back(std::string(current == static_cast<int>(IndexOf(c)) ? "destroy current " : "destroy ") +
                        devices[IndexOf(c)].Name);
    },
    [](ALCdevice* d) -> ALCboolean {
        calls.push_back("close " + devices[IndexOf(d)].Name);
        return ALC_TRUE;
    },
};

// Resets every global so that one case never sees the calls or the current context left by an
// earlier one.
OpenALDeviceChoice Choose(std::vector<FakeDevice> list) {
    devices = std::move(list);
    deviceList.clear();
    for (const FakeDevice& d : devices)
        deviceList += d.Name + '\0';
    calls.clear();
    current = -1;
    return OpenFirstQualifyingDevice(fake);
}

TEST(OpenALDeviceChoice, TakesTheFirstDeviceOfVersionOnePointOneOrLater) {
    struct Case {
        std::vector<FakeDevice> Devices;
        std::string Chosen;
    };
    // For example, in the third case "zero" (0.5) is refused and "x" (1.2) is chosen; in the
    // fourth, "shut" fails to open, "nocontext" gets no context and "ok" is chosen; an empty list
    // chooses nothing.
    const Case cases[] = {
        {{{"old", true, true, 1, 0}, {"new", true, true, 1, 1}}, "new"},
        {{{"two", true, true, 2, 0}}, ""},
        {{{"zero", true, true, 0, 5}, {"x", true, true, 1, 2}, {"y"}}, "x"},
        {{{"shut", false}, {"nocontext", true, false}, {"ok"}}, "ok"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        OpenALDeviceChoice choice = Choose(c.Devices);
        EXPECT_EQ(choice.Name, c.Chosen);
        // A device handle is returned exactly when a name is expected.
        EXPECT_EQ(choice.Device != nullptr, !c.Chosen.empty());
        if (choice.Device) {
            EXPECT_EQ(current, static_cast<int>(IndexOf(choice.Device))) << "chosen context is current";
        }
    }
}

TEST(OpenALDeviceChoice, RefusedDevicesLoseTheirContextBeforeTheyClose) {
    // "old" (1.0) and "two" (2.0) are refused after they get a context, while "nocontext" never
    // has one to destroy; the expected log has no "destroy current", so each refused context was
    // released before it was destroyed.
    Choose({{"old", true, true, 1, 0}, {"nocontext", true, false}, {"two", true, true, 2, 0}});
    const std::vector<std::string> expected = {"open old",        "destroy old", "close old",   "open nocontext",
                                               "close nocontext", "open two",    "destroy two", "close two"};
    EXPECT_EQ(calls, expected);
}

} // namespace
