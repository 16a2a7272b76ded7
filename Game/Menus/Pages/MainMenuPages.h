// The pages before a level: the main menu, the campaign page, the choice of side and the mission list.
#pragma once

class ZMenuManager;

void RegisterMainMenuPages(ZMenuManager& menus);
