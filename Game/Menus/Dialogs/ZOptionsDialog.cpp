#include "Game/Menus/Dialogs/ZOptionsDialog.h"

#include "Game/Menus/DriverVolumes.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetControl.h"
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include <array>

namespace {

constexpr int32_t LargestVolume = 255;
const std::array<const char16_t*, 3> DifficultyIds{u"EasyID", u"NormalID", u"HardID"};
const std::array<const char16_t*, 3> DifficultyMarks{u"EasyCHBox", u"NormalCHBox", u"HardCHBox"};
const std::array<const char16_t*, 3> SpeedIds{u"T0ID", u"T1ID", u"T2ID"};
const std::array<const char16_t*, 3> SpeedMarks{u"T0CHBox", u"T1CHBox", u"T2CHBox"};

bool IsInGameKind(const ZGUIDialog& dialog) {
    const std::u16string_view name = dialog.GetName();
    return !name.empty() && (name.back() == u'C' || name.back() == u'c');
}

const char16_t* GamePage(bool inGameKind) {
    return inGameKind ? u"Options_gameC" : u"Options_game";
}

const char16_t* SoundPage(bool inGameKind) {
    return inGameKind ? u"Options_soundC" : u"Options_sound";
}

CWidgetSlider* SliderOf(ZGUIDialog& dialog, const char16_t* id) {
    ZDxControl* control = dialog.GetControlByID(id);
    return control ? dynamic_cast<CWidgetSlider*>(control->GetWidgetControl()) : nullptr;
}

// The sliders of the sound page with the value each stands for.
template <class Values> auto Sliders(Values& values) {
    return std::array<std::pair<const char16_t*, decltype(&values.Master)>, 4>{{{u"MasterID", &values.Master},
                                                                                {u"MusicID", &values.Music},
                                                                                {u"FXID", &values.SFX3D},
                                                                                {u"OversID", &values.SFX2D}}};
}

int IndexOf(const std::array<const char16_t*, 3>& ids, const char16_t* id) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (SameId(ids[i], id))
            return static_cast<int>(i);
    return -1;
}

} // namespace

ZOptionsDialog::ZOptionsDialog(ZMenuManager& menus) : Menus(menus) {
    for (const bool inGameKind : {false, true}) {
        Menus.SetHandler(GamePage(inGameKind), [this](ZGUIDialog& dialog, const char16_t* id) {
            GamePageClick(dialog, id);
            return 0;
        });
        Menus.SetHandler(SoundPage(inGameKind), [this](ZGUIDialog& dialog, const char16_t* id) {
            SoundPageClick(dialog, id);
            return 0;
        });
        for (const char16_t* page : {GamePage(inGameKind), SoundPage(inGameKind)})
            Menus.SetPreparer(page, [this](ZGUIDialog& dialog) { Prepare(dialog); });
    }
}

void ZOptionsDialog::Open(bool inGame) {
    InGame = inGame;
    // Values never loaded are no last visit's: they would write defaults over the profile's.
    if (inGame && Loaded)
        ReloadFromProfile = false;
    Menus.LoadGUI(SoundPageLast ? SoundPage(inGame) : GamePage(inGame), true);
}

void ZOptionsDialog::Prepare(ZGUIDialog& dialog) {
    const bool inGameKind = IsInGameKind(dialog);
    if (ReloadFromProfile) {
        const ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
        const int32_t player = profiles.GetDefaultPlayer();
        Values.Difficulty = profiles.GetPlayerDifficulty(player);
        Values.Master = profiles.GetPlayerVolumeMaster(player);
        Values.Music = profiles.GetPlayerVolumeMusic(player);
        Values.SFX2D = profiles.GetPlayerVolumeSFX2D(player);
        Values.SFX3D = profiles.GetPlayerVolumeSFX3D(player);
        Values.Voice = profiles.GetPlayerVoiceEnable(player);
        Values.Confirm = profiles.GetPlayerVoiceConfirmEnable(player);
        Values.Speed = Menus.GetTimeScaleIdx();
        ReloadFromProfile = false;
        Loaded = true;
    }
    ZGUIDialog& sound = *Menus.GetMenu(SoundPage(inGameKind));
    for (const auto& [id, value] : Sliders(Values))
        if (CWidgetSlider* slider = SliderOf(sound, id)) {
            slider->SetRange(0, LargestVolume);
            slider->SetValue(*value);
        }
    if (!WordsTaken) {
        WordsTaken = true;
        ZDxControl* voice = sound.GetControlByID(u"VoiceCHBoxID");
        const std::u16string words = voice ? voice->GetText() : u"Off#On";
        const size_t mark = words.find(u'#');
        OffWord = words.substr(0, mark);
        OnWord = mark == std::u16string::npos ? u"On" : words.substr(mark + 1);
    }
    SetSwitchTexts(inGameKind);
    RefreshGamePage(inGameKind);
}

void ZOptionsDialog::GamePageClick(ZGUIDialog& dialog, const char16_t* id) {
    const bool inGameKind = IsInGameKind(dialog);
    if (SameId(id, u"cancelID")) {
        ReloadFromProfile = true;
        Menus.CloseDlg();
    } else if (SameId(id, u"SoundOptionsID")) {
        Menus.CloseDlg();
        Menus.LoadGUI(SoundPage(InGame), true);
        SoundPageLast = true;
    } else if (const int difficulty = IndexOf(DifficultyIds, id); difficulty >= 0) {
        Values.Difficulty = difficulty;
    } else if (const int speed = IndexOf(SpeedIds, id); speed >= 0) {
        Values.Speed = speed;
    } else if (SameId(id, u"applyID")) {
        Apply(inGameKind);
    }
    RefreshGamePage(inGameKind);
}

void ZOptionsDialog::SoundPageClick(ZGUIDialog& dialog, const char16_t* id) {
    const bool inGameKind = IsInGameKind(dialog);
    if (SameId(id, u"cancelID")) {
        ReloadFromProfile = true;
        Menus.CloseDlg();
    } else if (SameId(id, u"applyID")) {
        Apply(inGameKind);
    } else if (SameId(id, u"GameOptionsID")) {
        ReadSliders(inGameKind);
        Menus.CloseDlg();
        Menus.LoadGUI(GamePage(InGame), true);
        SoundPageLast = false;
    } else if (SameId(id, u"VoiceCHBoxID")) {
        Values.Voice = !Values.Voice;
        SetSwitchTexts(inGameKind);
    } else if (SameId(id, u"ConfirmCHBoxID")) {
        Values.Confirm = !Values.Confirm;
        SetSwitchTexts(inGameKind);
    }
}

void ZOptionsDialog::Apply(bool inGameKind) {
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    const int32_t player = profiles.GetDefaultPlayer();
    profiles.SetPlayerDifficulty(player, Values.Difficulty);
    profiles.Save();
    Menus.SetTimeScaleIdx(Values.Speed);
    ReadSliders(inGameKind);
    profiles.SetPlayerVolumeSFX2D(player, Values.SFX2D);
    profiles.SetPlayerVolumeSFX3D(player, Values.SFX3D);
    profiles.SetPlayerVolumeMaster(player, Values.Master);
    profiles.SetPlayerVolumeMusic(player, Values.Music);
    profiles.SetPlayerVoiceConfirmEnable(player, Values.Confirm);
    // Through the engine, whose voice flag decides whether the last command's text is shown.
    ZelkorGameVoiceEnable(Values.Voice);
    SetDriverVolumes(Values.SFX2D, Values.SFX3D, Values.Master, Values.Music);
    ReloadFromProfile = true;
    profiles.Save();
    Menus.CloseDlg();
}

void ZOptionsDialog::ReadSliders(bool inGameKind) {
    ZGUIDialog& sound = *Menus.GetMenu(SoundPage(inGameKind));
    for (const auto& [id, value] : Sliders(Values))
        if (CWidgetSlider* slider = SliderOf(sound, id))
            *value = slider->GetValue();
}

void ZOptionsDialog::RefreshGamePage(bool inGameKind) {
    ZGUIDialog& game = *Menus.GetMenu(GamePage(inGameKind));
    for (size_t i = 0; i < 3; ++i) {
        if (ZDxControl* button = game.GetControlByID(DifficultyIds[i]); button && button->GetWidgetControl())
            button->GetWidgetControl()->SetEnabled(!InGame);
        if (ZDxControl* mark = game.GetControlByID(DifficultyMarks[i]))
            mark->SetVisible(static_cast<int32_t>(i) == Values.Difficulty);
        if (ZDxControl* mark = game.GetControlByID(SpeedMarks[i]))
            mark->SetVisible(static_cast<int32_t>(i) == Values.Speed);
    }
}

void ZOptionsDialog::SetSwitchTexts(bool inGameKind) {
    ZGUIDialog& sound = *Menus.GetMenu(SoundPage(inGameKind));
    for (const char16_t* id : {u"VoiceCHBoxID", u"ConfirmCHBoxID"})
        if (ZDxControl* button = sound.GetControlByID(id); button && button->GetWidgetControl())
            button->GetWidgetControl()->SetEnabled(VoiceAvailable);
    if (ZDxControl* voice = sound.GetControlByID(u"VoiceCHBoxID"))
        voice->SetText(WordFor(VoiceAvailable && Values.Voice));
    if (ZDxControl* confirm = sound.GetControlByID(u"ConfirmCHBoxID"))
        confirm->SetText(WordFor(Values.Confirm));
}

const char16_t* ZOptionsDialog::WordFor(bool on) const {
    return on ? OnWord.c_str() : OffWord.c_str();
}
