// The menus' interface sounds: "click_over" when the pointer enters a button and "click" when it is clicked,
// fetched from the class farm's sound manager when the menus are made and whenever device resources are made
// again, and given back when they are released. Every button of a shown dialog but the in-game panel's plays them.
#pragma once

#include "Zelkor/scene/render/ZResourceReloader.h"

#include <cstdint>

class ZGUIDialog;
class ZSound;

class ZMenuSounds : public ZResourceListener {
public:
    // Registers with the resource reloader and fetches the sounds; the newest instance is the one the buttons play.
    ZMenuSounds();
    ~ZMenuSounds() override;
    ZMenuSounds(const ZMenuSounds&) = delete;
    ZMenuSounds& operator=(const ZMenuSounds&) = delete;

    // Fetches both sounds (a missing manager or sound leaves none).
    void ReloadResources() override;
    // Drops the reference held on each sound.
    void ReleaseResources() override;
    // Takes one reference on each given sound in place of the fetched ones.
    void SetSounds(ZSound* hover, ZSound* click);
    // Sets the hover and click handlers on every button of the dialog (not on "ingame8") and lifts buttons left
    // pressed when it was last shown.
    void SetOnButtons(ZGUIDialog& dialog) const;

    // The control event handlers: stop, then play, the sound.
    static void ClickButton(int64_t value);
    static void MouseEnterButton(int64_t value);

private:
    static void Play(ZSound* sound);

    ZSound* Hover = nullptr;
    ZSound* Click = nullptr;
};
