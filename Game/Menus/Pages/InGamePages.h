// The pages over a level: the "Continue" screen after the load, the escape menu and the objectives.
#pragma once

class ZMenuManager;

void RegisterInGamePages(ZMenuManager& menus);
