#include "Game/TestDriveChecks.h"

#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/ZGUIDialog.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZSceneUnits.h"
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

bool Game::UnitOnScreen(const std::u16string& scriptName, int32_t& x, int32_t& y) {
    const ZEntity* found = nullptr;
    ForEachUnit(ZSceneManager::GetInstance(), [&](const ZPlayer&, const ZEntity& unit) {
        if (!found && !unit.IsDead() && unit.GetScriptName() == scriptName)
            found = &unit;
    });
    IDirect3DDevice9* device = ZRenderDevice::Device;
    D3DVIEWPORT9 viewport{};
    D3DMATRIX view{}, projection{};
    if (!found || !device || FAILED(device->GetViewport(&viewport)) ||
        FAILED(device->GetTransform(D3DTS_VIEW, &view)) || FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)))
        return false;
    const ZVector3 at = found->GetPosition();
    const float point[4] = {at.x, at.y + 1.0f, at.z, 1.0f};
    float eye[4] = {}, clip[4] = {};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            eye[column] += point[row] * view.m[row][column];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            clip[column] += eye[row] * projection.m[row][column];
    if (clip[3] <= 0.0f)
        return false;
    x = int32_t(float(viewport.X) + (1.0f + clip[0] / clip[3]) * float(viewport.Width) / 2.0f);
    y = int32_t(float(viewport.Y) + (1.0f - clip[1] / clip[3]) * float(viewport.Height) / 2.0f);
    return true;
}

bool Game::NoLivingUnitNamed(const std::u16string& scriptName) {
    bool living = false;
    ForEachUnit(ZSceneManager::GetInstance(), [&](const ZPlayer&, const ZEntity& unit) {
        living = living || (!unit.IsDead() && unit.GetScriptName() == scriptName);
    });
    return !living;
}

bool Game::ObjectiveAccomplished(const std::u16string& title) {
    const ZObjectiveItem* objective = ZSceneManager::GetInstance().GetObjectivesManager().Find(title.c_str());
    return objective && objective->GetState() == ZOS_ACOMPLISHED;
}
