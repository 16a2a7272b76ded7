#include "Zelkor/core/global/ZGlobal.h"

ZGlobal* Global = nullptr;

bool ZGlobal::FullScreenMode = false;
bool ZGlobal::EditorMode = false;
float ZGlobal::CurrentAspectC = 0.0f;
ZGlobal::eApplicationID ZGlobal::ApplicationID = ZGlobal::APPLICATION_GAME;
ZRect ZGlobal::MapRect;
