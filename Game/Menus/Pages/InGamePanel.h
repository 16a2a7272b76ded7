// The in-game panel "ingame8": the selected units (a grid of 28 small icons with health bars, or one unit's
// picture, name and bars), the order buttons that the selection can take, the row of special options, the last
// voice command and the texts of the unit under the pointer; its clicks give the orders. Main thread only.
#pragma once

#include "Game/Menus/Pages/PanelSelection.h"

#include "Platform/Win/WinTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class IDirect3DDevice9;
class ZDxControl;
class ZEntity;
class ZGUIDialog;
class ZMenuManager;

class ZInGamePanel {
public:
    static constexpr int32_t SmallIcons = 28;
    static constexpr int32_t SpecialButtons = 10;

    ZInGamePanel() = default;
    ~ZInGamePanel();
    ZInGamePanel(const ZInGamePanel&) = delete;
    ZInGamePanel& operator=(const ZInGamePanel&) = delete;

    // The selection the panel shows and orders; null for none.
    void SetSelection(ZPanelSelection* selection) { Selection = selection; }
    // Refreshes the panel; on its first use, with rebuild or for another dialog its controls are looked up again and
    // the special options' row is laid out anew.
    void Update(ZGUIDialog& panel, bool rebuild);
    // A click on the panel.
    void Click(ZMenuManager& menus, const char16_t* id);
    // The texts of the entity (its description and details), or empty ones for null.
    void ShowUnitInfo(ZEntity* entity);
    // The entity that the small icon of that slot shows (with a reference for the caller), or null.
    ZEntity* SlotEntity(int32_t slot) const;
    void SetVoiceCommand(const char16_t* text, uint32_t colour) {
        VoiceText = text;
        VoiceColour = colour;
    }

    // Over each shown special option whose time runs, the wedges of its reload clock.
    void RenderReloadClocks(IDirect3DDevice9* device);

    // The bar's width := fraction (cut to 0..1) x the full width, its picture cut to the same part of the full one.
    static void SetBarFill(float fraction, int32_t fullWidth, ZDxControl& bar, const RECT& fullPicture);

private:
    struct Bar {
        ZDxControl* Control = nullptr;
        RECT FullPicture{};
    };

    void LookUp(ZGUIDialog& panel);
    void LayOutSpecialOptions();
    void ShowUsesLeft();
    void FollowHover();
    void ShowSeveral(std::vector<ZEntity*> units);
    void ShowOne(ZEntity& unit);
    void FillBar(const char16_t* id, float fraction, int32_t fullWidth);
    ZDxControl* Control(const char16_t* id) const;

    ZPanelSelection* Selection = nullptr;
    ZGUIDialog* Dialog = nullptr;
    std::array<ZDxControl*, SmallIcons> Icons{};
    std::array<ZDxControl*, SmallIcons> HealthBars{};
    // Object ids of the entities the small icons show; 0 for an empty slot.
    std::array<uint32_t, SmallIcons> SlotIds{};
    std::array<ZDxControl*, SpecialButtons> Specials{};
    std::vector<std::pair<const char16_t*, Bar>> Bars;
    // Object id of the unit the engine's hover showed last.
    uint32_t HoveredUnit = 0;
    const char16_t* VoiceText = nullptr;
    uint32_t VoiceColour = 0xFFFFFFFF;
};
