// Writes the sample dialog GUI/dxGUI/sample.zgui and its skin GUI/dxGUI/sample_skin.dds below the data folder
// named on the command line.
#include "tools/content/ContentFile.h"
#include "tools/content/DialogWriter.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_dialogs <data folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "GUI" / "dxGUI";
    const bool ok = WriteContentFile("make_dialogs", folder / "sample.zgui", WriteDialog(SampleDialog())) &&
                    WriteContentFile("make_dialogs", folder / "sample_skin.dds", SampleDialogSkin());
    return ok ? 0 : 1;
}
