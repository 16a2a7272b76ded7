#include "Game/TestDriveChecks.h"

#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/ZGUIDialog.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"

std::u16string Game::TopDialogName() {
    const ZGUIDialog* top = ZMenuManager::GetInstance().GetTopMenu();
    return top ? top->GetName() : u"";
}

bool Game::ControlCentre(const std::u16string& dialog, const std::u16string& id, int32_t& x, int32_t& y) {
    const ZGUIDialog* open = ZMenuManager::GetInstance().IsVisible(dialog.c_str());
    const ZDxControl* control = open ? open->GetControlByID(id.c_str()) : nullptr;
    if (!control || !control->IsVisible())
        return false;
    int dialogX = 0, dialogY = 0, controlX = 0, controlY = 0, width = 0, height = 0;
    open->GetLocation(dialogX, dialogY);
    control->GetAbsoluteLocation(controlX, controlY);
    control->GetSize(width, height);
    int centreX = dialogX + controlX + width / 2, centreY = dialogY + controlY + height / 2;
    ZDxDialog::DialogToScreen(centreX, centreY);
    x = centreX;
    y = centreY;
    return true;
}

bool Game::SelectionWithin(float x, float z, float radius) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const int32_t count = scene.SelectedObjectCount();
    for (int32_t i = 0; i < count; ++i) {
        const ZEntity* unit = scene.GetSelectedObject(uint32_t(i));
        if (!unit)
            return false;
        const ZVector3 at = unit->GetPosition();
        const float dx = at.x - x, dz = at.z - z;
        if (dx * dx + dz * dz > radius * radius)
            return false;
    }
    return count > 0;
}
