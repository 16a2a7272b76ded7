// The screens at the end of a mission: victory, the final victory of a campaign with its epilogue, and defeat.
#pragma once

class ZMenuManager;

void RegisterMissionEndPages(ZMenuManager& menus);
