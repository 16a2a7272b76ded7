// The sound-device probe: writes the name of the first qualifying OpenAL device to "al.txt" in the current
// directory, with no line end, or leaves the file empty. Runs in its own process so that a device which
// crashes or hangs while opening cannot take the game with it. Always exits with 0.
#include "Zelkor/core/sound/OpenALDeviceChoice.h"

#include <cstdio>

int main() {
    std::FILE* file = std::fopen("al.txt", "w+");
    if (!file)
        return 0;
    const OpenALDeviceApi& al = SystemOpenAL();
    OpenALDeviceChoice choice = OpenFirstQualifyingDevice(al);
    if (choice.Device) {
        std::fwrite(choice.Name.data(), choice.Name.size(), 1, file);
        CloseOpenALDevice(al, choice.Device, choice.Context);
    }
    std::fclose(file);
    return 0;
}
