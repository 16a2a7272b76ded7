/*
 * Holds one reference on each of the hover and click sounds and hangs static handlers on dialog
 * buttons to play them. The control handlers get no instance, so they play through Playing, the
 * newest ZMenuSounds made. A destroyed instance clears Playing only when it is still that one. The
 * sounds are dropped and fetched again by name whenever the resource reloader asks, and SetSounds
 * swaps in given ones.
 */
#include "Game/Menus/ZMenuSounds.h"

#include "Game/Menus/MenuNames.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZTCLSID.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"

namespace {

ZMenuSounds* Playing = nullptr;

ZSound* FetchSound(const char16_t* name) {
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    if (!farm || !farm->GetManager(ZCLSID_SOUND))
        return nullptr;
    return static_cast<ZSound*>(farm->GetObjectW(ZCLSID_SOUND, name));
}

// Releases the sound and nulls the pointer, so dropping twice releases only once.
void Drop(ZSound*& sound) {
    if (sound)
        sound->Release();
    sound = nullptr;
}

} // namespace

ZMenuSounds::ZMenuSounds() {
    Playing = this;
    ZResourceReloader::GetInstance().AddListener(this);
    ReloadResources();
}

ZMenuSounds::~ZMenuSounds() {
    if (ZResourceReloader* reloader = ZResourceReloader::GetExistingInstance())
        reloader->RemoveListener(this);
    ReleaseResources();
    if (Playing == this)
        Playing = nullptr;
}

void ZMenuSounds::ReloadResources() {
    // Dropped first, so that a reload does not leave the earlier references held.
    ReleaseResources();
    Hover = FetchSound(u"click_over");
    Click = FetchSound(u"click");
}

void ZMenuSounds::ReleaseResources() {
    Drop(Hover);
    Drop(Click);
}

void ZMenuSounds::SetSounds(ZSound* hover, ZSound* click) {
    ReleaseResources();
    Hover = hover;
    Click = click;
    // Each given sound gets its own reference, which the next release or reload drops.
    for (ZSound* sound : {Hover, Click})
        if (sound)
            sound->AddRef();
}

void ZMenuSounds::SetOnButtons(ZGUIDialog& dialog) const {
    if (SameId(dialog.GetName(), u"ingame8"))
        return;
    for (int i = 0; i < dialog.GetControlCount(); ++i) {
        ZDxControl* control = dialog.GetControlByIndex(i);
        if (!SameId(control->GetType(), u"ZDX_BUTTON"))
            continue;
        if (auto* button = dynamic_cast<CWidgetButton*>(control->GetWidgetControl()))
            button->ClearPressed();
        control->SetEventHandler(WIDGET_EVENT_BUTTON_CLICKED, ClickButton);
        control->SetEventHandler(ZDX_EVENT_MOUSE_ENTER, MouseEnterButton);
    }
}

void ZMenuSounds::ClickButton(int64_t) {
    if (Playing)
        Play(Playing->Click);
}

void ZMenuSounds::MouseEnterButton(int64_t) {
    if (Playing)
        Play(Playing->Hover);
}

void ZMenuSounds::Play(ZSound* sound) {
    if (!sound || !SoundDriver)
        return;
    // Stopping first makes each event start the sound from its beginning, also while it is still
    // playing.
    SoundDriver->StopPlayingSound(sound);
    (void)SoundDriver->PlaySoundW(sound, false);
}
