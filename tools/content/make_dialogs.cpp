// Writes the sample dialog GUI/dxGUI/sample.zgui with its skin sample_skin.dds and background sample_back.dds beside
// it, below the data folder named on the command line.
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
                    WriteContentFile("make_dialogs", folder / "sample_skin.dds", SampleDialogSkin()) &&
                    WriteContentFile("make_dialogs", folder / "sample_back.dds", SampleDialogBackground());
    return ok ? 0 : 1;
}
