// The options: the game page ("Options_game": difficulty and game speed) and the sound page ("Options_sound":
// four volumes and the two voice switches), each with an in-game variant whose name ends in "C" (opened from the
// escape menu, where the difficulty cannot change). Both pages work on one set of values kept between visits;
// Apply stores them in the current profile and hands the volumes to the sound driver, Cancel drops them.
#pragma once

#include <cstdint>
#include <string>

class ZGUIDialog;
class ZMenuManager;

struct ZOptionValues {
    int32_t Difficulty = 1; // 0 easy, 1 normal, 2 hard
    int32_t Speed = 1;      // the game speed index 0, 1, 2
    int32_t Master = 255;   // volumes 0 to 255
    int32_t Music = 255;
    int32_t SFX3D = 255;
    int32_t SFX2D = 255;
    bool Voice = true;
    bool Confirm = true;
};

class ZOptionsDialog {
public:
    explicit ZOptionsDialog(ZMenuManager& menus);

    // Shows the page last shown: from the main menu the plain pages with the current profile's values, from the
    // escape menu the in-game pages with the values of the last visit.
    void Open(bool inGame);
    const ZOptionValues& GetValues() const { return Values; }
    // Whether voice commands can be heard (a capture device was found): without, the sound page's two voice
    // switches take no clicks and voice commands read as off, whatever the profile keeps for a later start.
    void SetVoiceAvailable(bool available) { VoiceAvailable = available; }

private:
    void Prepare(ZGUIDialog& dialog);
    void GamePageClick(ZGUIDialog& dialog, const char16_t* id);
    void SoundPageClick(ZGUIDialog& dialog, const char16_t* id);
    void Apply(bool inGameKind);
    // The four sliders of the sound page of that kind into the values.
    void ReadSliders(bool inGameKind);
    // Difficulty buttons enabled outside a mission; the marks of the chosen difficulty and speed shown.
    void RefreshGamePage(bool inGameKind);
    void SetSwitchTexts(bool inGameKind);
    const char16_t* WordFor(bool on) const;

    ZMenuManager& Menus;
    ZOptionValues Values;
    bool ReloadFromProfile = true;
    bool Loaded = false;
    bool SoundPageLast = false;
    bool InGame = false;
    bool WordsTaken = false;
    bool VoiceAvailable = true;
    std::u16string OffWord = u"Off";
    std::u16string OnWord = u"On";
};
