// Writes the sample dialog GUI/dxGUI/sample.zgui with its skin sample_skin.dds and background sample_back.dds beside
// it, and the menus' dialogs with their skins (the in-game panel's of its own) and background pictures, below the data
// folder named on the command line.
#include "tools/content/ContentFile.h"
#include "tools/content/art/MenuBackground.h"
#include "tools/content/art/PanelArt.h"
#include "tools/content/dialogs/DialogWriter.h"
#include "tools/content/dialogs/MenuDialogs.h"
#include "tools/content/dialogs/MenuPages.h"
#include "tools/content/dialogs/OptionDialogs.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_dialogs <data folder>\n");
        return 2;
    }
    // Every file below goes under GUI/dxGUI inside the data folder given as the only argument.
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "GUI" / "dxGUI";
    // The && chain stops at the first failed write, so no later file is attempted after one fails,
    // and ok stays false for the rest of the run.
    bool ok =
        WriteContentFile("make_dialogs", folder / "sample.zgui", WriteDialog(SampleDialog())) &&
        WriteContentFile("make_dialogs", folder / "sample_skin.dds", SampleDialogSkin()) &&
        WriteContentFile("make_dialogs", folder / "sample_back.dds", SampleDialogBackground()) &&
        WriteContentFile("make_dialogs", folder / "menu_skin.dds", MenuDialogSkin()) &&
        WriteContentFile("make_dialogs", folder / "panel_skin.dds", PanelArt::PanelSkin()) &&
        WriteContentFile("make_dialogs", folder / "panel_back.dds", PanelArt::PanelBackground()) &&
        WriteContentFile("make_dialogs", folder / std::filesystem::path(kMenuBackground), MenuBackground()) &&
        WriteContentFile("make_dialogs", folder / std::filesystem::path(kMainMenuBackground), MainMenuBackground());
    // Menu dialogs come first, then the option dialogs and the menu pages are moved onto the end
    // of the same list, so a later entry with an already used name writes over the earlier file at
    // the same path.
    std::vector<std::pair<std::u16string, DialogFile>> dialogs = MenuDialogs();
    for (auto& named : OptionDialogs())
        dialogs.push_back(std::move(named));
    for (auto& named : MenuPageDialogs())
        dialogs.push_back(std::move(named));
    // Each UTF-16 name is turned into a narrow string through std::filesystem::path before ".zgui"
    // is appended.
    for (const auto& [name, dialog] : dialogs)
        ok = ok && WriteContentFile("make_dialogs", folder / (std::filesystem::path(name).string() + ".zgui"),
                                    WriteDialog(dialog));
    // Like every write after the first, this one is skipped once any earlier write has failed.
    ok = ok && WriteContentFile("make_dialogs", folder / "credits.txt", CreditsText());
    return ok ? 0 : 1;
}
