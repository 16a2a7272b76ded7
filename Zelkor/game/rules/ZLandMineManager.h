// The level's land mines: made by the level and savegame loaders and by mission scripts, their ground marks
// fading in and out together, set off by a unit standing on a mine's cell (the impact goes to the game server),
// and their marks drawn. The manager holds one reference to each mine; a removed mine stays in the list.
#pragma once

#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/units/weapons/ZLandMine.h"
#include "Zelkor/core/objects/ZObject.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class ZLandMineManager : public ZObject, public ZSingleton<ZLandMineManager> {
    friend class ZSingleton<ZLandMineManager>;

public:
    static constexpr float FadeSpeed = 0.23f;
    static constexpr float LowestOpacity = 0.5f;

    ZLandMineManager(const ZLandMineManager&) = delete;
    ZLandMineManager& operator=(const ZLandMineManager&) = delete;

    // Makes a mine of that type at (x, z) through the class farm, with an object id of the neutral side and the
    // mine's index, and keeps it. A type other than 0 and 1 makes none. Returns 0.
    int32_t AddMine(int32_t type, float x, float z);
    // The fade of the marks, then each mine that is not removed gets its mark and, unless the engine runs as the
    // editor, goes off under a unit standing on its cell. Returns 0.
    int32_t Update(float dt);
    // Draws the marks of the mines that are not removed and are visible (all of them in the editor); nothing
    // while the shadow map is drawn. Returns 0.
    int32_t Render();
    // The mine with that object id, or null; no reference is added.
    ZLandMine* GetMine(uint32_t objectId) const;
    int32_t GetMineCount() const { return static_cast<int32_t>(Mines.size()); }
    // The caller keeps the index below the count.
    ZLandMine* GetMineIndexed(int32_t index) const { return Mines[static_cast<size_t>(index)]; }
    // Drops every mine.
    void ClearAll();

    float GetOpacity() const { return Opacity; }

    // The mines as a savegame holds them: a 32-bit count, then each mine's record. False when a write fails.
    [[nodiscard]] bool SaveMines(void* file) const;
    // Reads a list that SaveMines wrote and adds each mine, visible and removed as stored. False, with a line in
    // the error log, for a negative count, a stream that ends inside the list, or a mine whose coordinates are not
    // numbers within a million units of the origin.
    [[nodiscard]] bool LoadMines(FILE* file);

    // The process-wide fade direction of the marks: 0 fading out, 1 fading in.
    static int32_t FadeDirection;

private:
    ZLandMineManager() = default;
    ~ZLandMineManager() override;

    // Sets off the mine under the entity: the explosion shows; a deminer only clears it, anything else is
    // reported to the game server as the mine's impact.
    void Detonate(ZLandMine& mine, ZEntity& entity);

    std::vector<ZLandMine*> Mines;
    float Opacity = 1.0f;
};
