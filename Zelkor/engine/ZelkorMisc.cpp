// The central object's slots kept for the editor, the camera's two commands on the scene's selection, a savegame
// loaded into the running level and the pointer's place over the dialogs.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/ZEntity.h"

int32_t Zelkor::get_DriverCount() {
    return 0;
}

int32_t Zelkor::GetDriverInfo() {
    return 0;
}

int32_t Zelkor::DisplayObjective() {
    return 0;
}

int32_t Zelkor::SelectNextObject() {
    return 0;
}

int32_t Zelkor::SelectPreviousObject() {
    return 0;
}

int32_t Zelkor::SetSelectObjectNo() {
    return 0;
}

int32_t Zelkor::CreateObject(ZTCLSID, const char16_t*) {
    return 0;
}

int32_t Zelkor::ReleaseObject(ZObject*) {
    return 0;
}

int32_t Zelkor::RemoveObjectByIndex(const char16_t*, uint32_t) {
    return 0;
}

// Moves the camera only across the ground, by the gap between the first selected object and the
// current look-at point, with the height part zeroed so the camera keeps its height. For example,
// an object at (10, 0, 5) and a look-at of (4, 2, 1) give a move of (6, 0, 4). Motion.PanInput is
// then set as for a pan by the player.
int32_t Zelkor::CameraShowSelected() {
    const ZEntity* unit = ZSceneManager::GetInstance().GetSelectedObject(0);
    ZCamera* camera = WorkingCamera();
    if (!unit || !camera)
        return 0;
    const ZVector3 d = unit->GetPosition() - camera->GetLookAt();
    camera->Translate(ZVector3(d.x, 0.0f, d.z), true, true);
    Motion.PanInput = true;
    return 0;
}

int32_t Zelkor::SwitchMode() {
    if (ZCamera* camera = WorkingCamera())
        camera->Attach(ZSceneManager::GetInstance().GetSelectedObject(0));
    return 0;
}

// Only names that SaveGameFileOf resolves inside the savegame folder are loaded, and an empty path
// counts as a refusal. A name that resolves is read into the running level's Level record, and its
// result is passed back unchanged.
int32_t Zelkor::LoadDynGeometry(const char16_t* name) {
    const std::u16string path = SaveGameFileOf(name);
    if (path.empty()) {
        if (Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"LoadDynGeometry: \"%s\" is no savegame name of the savegame folder; refused",
                                    name ? name : u"");
        return E_FAIL;
    }
    return LoadSaveGameState(Level, path);
}

// The flag is kept by ZMisc, where RenderPointer reads it through IsMouseOverGUI to keep the
// pointer shown while a special option is being aimed.
int32_t Zelkor::MouseOverGUI(bool over) {
    ZMisc::MouseOverGUI(over);
    return 0;
}
