// The scene of a level: the players and their units, the entities and other objects updated every frame, and the
// terrain. It files the objects that loading, scripts and the game add, finds them by id or name for the message
// server and the game server, and runs the per-frame scene update while a mission is played.
#pragma once

#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/objects/ZTCLSID.h"
#include "Zelkor/scene/ZMissionGoal.h"
#include "Zelkor/scene/ZWaypoint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ZCamera;
class ZNode;
class ZObject;
class ZObjectivesManager;
class ZScriptItem;
struct ZVisibleNodes;
class ZEntity;
class ZMovableEntity;
class ZPlayer;
class ZQuadTree;
class ZRect;
class ZBatchManager;
class ZRain;
class ZTracerManager;
class ZRangeDecal;
class ZSkyBox;
class ZTerrain;
class ZTerrainBorder;
struct _ZEUnitCommandData;

class ZSceneManager : public ZSingleton<ZSceneManager> {
    friend class ZSingleton<ZSceneManager>;

public:
    // The state of the mission.
    enum MissionStatus : int32_t { Running = 0, Won = 1, Lost = 2 };

    ZSceneManager(const ZSceneManager&) = delete;
    ZSceneManager& operator=(const ZSceneManager&) = delete;

    // Files an object by its class id, taking a reference: 16 the class-16 objects, 20 the updated entities, 23
    // the terrain, 31 the players, 22 an entity (a player's unit goes to its player). An object whose id is
    // filed already is not filed again, nor a unit of a side that no player has: such a unit's footprint leaves the
    // movement grids, so that its owner may release it. Returns 0.
    int32_t AddObject(ZObject* object);
    // The object with that id, with a reference for the caller, or null. The last hit is cached.
    ZObject* GetObjectW(uint32_t id);
    // The object of a class with that name (compared without case), with a reference for the caller, or null.
    ZObject* GetObjectW(ZTCLSID classId, const char16_t* name);
    // Whether the scene holds this object under its object id (GetObjectW finds it for that id).
    [[nodiscard]] bool IsInScene(const ZObject* object);
    // Takes an entity and every passenger it carries out of the scene.
    void RemoveEntity(ZEntity* entity);
    // Takes every player's units, the updated entities and the scenery out of the scene, and forgets the
    // waypoints, areas, script groups, script items, objectives and land mines: what a level's dynamic files fill.
    // Players and terrain stay.
    void RemoveMissionObjects();
    // Asks each player in turn to remove the entity from its units until one does.
    void RemoveUnit(ZEntity* entity);
    // Clears every tile of the terrain's ground and air grids that names the entity.
    void ClearFootprint(ZEntity* entity);
    // A killed entity (with the flag) leaves the dynamic quadtree.
    void ObjectKilled(ZObject* object, bool flag);
    // Puts an entity into, or takes it out of, its quadtree: a player's unit the dynamic one, any other the static
    // one. A mover takes itself out before its box changes and puts itself back after.
    void QTreeInsert(ZEntity* entity);
    void QTreeRemove(ZEntity* entity);
    ZQuadTree* GetQTreeStatic();
    ZQuadTree* GetQTreeDynamic();

    // Tells the victim that it was destroyed (message 20, first argument 1 with the flag), from the attacker, with
    // a copy of the command data; nothing is sent without a victim or an attacker.
    void KillEntity(ZEntity* victim, ZObject* attacker, const _ZEUnitCommandData& data, bool flag);

    // The per-frame scene update with the step in seconds; with gui the menus process their events first.
    int32_t Update(float dt, bool gui);
    // The menus' events alone, for the frames outside a running mission; 0.
    int32_t UpdateGui(float dt);
    // Empties the scene; keep leaves the players, updated entities, scenery and terrain.
    void Clear(bool keep);

    // Side numbers of the three roles, recorded by the player activation.
    uint32_t GetLocalPlayerNumber() const { return LocalPlayerNumber; }
    uint32_t GetEnemyPlayerNumber() const { return EnemyPlayerNumber; }
    uint32_t GetNeutralPlayerNumber() const { return NeutralPlayerNumber; }
    // Records a player's side for its kind: 0 neutral, 1 local, 2 enemy; other kinds record nothing.
    void SetPlayerNumber(uint32_t kind, uint32_t sideNumber);

    // Keyboard selection groups 0 to 9, kept as object ids; the caller keeps n in range.
    void AddToGroup(int32_t n, ZEntity* entity);
    const std::vector<uint32_t>& GetGroup(int32_t n) const { return Groups[static_cast<size_t>(n)]; }

    // The selection: own units kept as object ids in selection order, at most 28 of them. A selected entity carries
    // the selected flag; every change marks the selection changed and refreshes the selection's command mask.
    static constexpr int32_t MAX_NUM_OF_SELECTED_UNITS = 28;
    // Adds a living, enabled, player-controlled unit of the local side (voice: its selection acknowledgement); a
    // general entity carrying passengers is replaced by all of them. Null selects the own units in view.
    void Select(ZObject* object, bool voice);
    // Takes the object out of the selection; null empties it.
    void DeSelect(ZObject* object);
    // The i-th selected entity (no reference), null past the end.
    ZEntity* GetSelectedObject(uint32_t index);
    int32_t SelectedObjectCount() const { return static_cast<int32_t>(Selection.size()); }
    int32_t SelectionCount() const { return SelectedObjectCount(); }
    const std::vector<uint32_t>& GetSelection() const { return Selection; }
    void SelectionChange();
    bool IsSelectionChanged() const { return SelectionChanged; }
    // The commands that every selected entity offers, written to ZMisc::AvailableCommands.
    void UpdateAvailableCommands();
    // Group n := the selection (its members leave their other groups); nothing with an empty selection.
    void CreateGroup(int32_t n);
    // Every member leaves group n and the selection.
    void DisbandGroup(int32_t n);
    // The selection := group n's living members; nothing for an empty group.
    void SelectGroup(int32_t n);
    bool IsGroupSelected(int32_t n);
    bool GroupExists(int32_t n) const { return !Groups[static_cast<size_t>(n)].empty(); }
    // Adds the own units of that type code (at most 28 by this call) / counts them.
    void SelectByEntID(int32_t typeCode);
    int32_t CountSelectByEntID(int32_t typeCode);
    // Selects the own units whose description is named `name` and whose ground point the camera sees; with
    // deselectOthers the own units of other kinds leave the selection.
    void SelectBySubType(const char16_t* name, bool deselectOthers);
    bool IsSelectableBySubType(const char16_t* name);
    // A dying or departing entity leaves the selection and every group at once.
    void ForgetEntity(ZEntity* entity);

    // The entity under a window point of the active viewport, found along its ray (see the ray form); the ground
    // point and the entity under the cursor are updated.
    ZEntity* CollideRay(int32_t x, int32_t y);
    // The entity along the ray: the nearest (by position) of the uncovered nodes the ray meets, taken from the
    // quadtrees' cells along the ray; on a terrain the occupant of the ground cell the ray hits wins, then a
    // visible land mine on it. The ground point goes to `hit` (and becomes the point under the cursor).
    ZEntity* CollideRay(const ZVector3& origin, const ZVector3& direction, ZVector3& hit, int32_t unused);
    // As the ray form, also listing every node hit (at most 500 into `list`, counted in `count`); the point under
    // the cursor is left alone.
    ZEntity* PickObjects(const ZVector3& origin, const ZVector3& direction, ZVector3& hit, ZEntity** list,
                         int32_t& count);
    // What the last cursor pick found: the entity (no reference; null for none) and the ground point.
    ZEntity* GetEntityUnderMouse();
    const ZVector3& GetPositionUnderMouse() const { return PositionUnderMouse; }
    // The pick under the cursor at that window point (timed in the profiler's scope "CollideRay"), run on every
    // fourth scene update.
    void UpdateCursorPick(int32_t x, int32_t y);
    // Whether bullets fired along the line clear the terrain (checked every unit of its length).
    bool VisibleForBullet(const ZVector3& from, const ZVector3& to);
    // Rockets and grenades fly over humans, cars, tanks and cannons.
    static bool RocketGranadePass(const ZEntity* entity);
    // The script groups that level scripts query: group number to entity object ids, in insertion order.
    void AddToScriptGroup(int32_t group, ZEntity* entity);
    // A unit given another object id (spawned for a side, or captured) stays in its script groups under the new one.
    void RenameInScriptGroups(uint32_t oldId, uint32_t newId);
    const std::multimap<int32_t, uint32_t>& GetScriptGroupMap() const { return ScriptGroups; }

    // Line of sight over the terrain's cells from one point to another: false when the ground rises into the
    // line or an entity that bullets do not pass stands in it (that entity then goes to `blocker`, when given),
    // when both points share a cell or either lies off the terrain. Without a viewer entity on the start cell the
    // answer is true at once. In rocket mode (asked for, or whenever the viewer is no soldier) the shot passes
    // over those that rockets and grenades fly over (`RocketGranadePass`).
    bool Visible(const ZVector3& from, const ZVector3& to, ZEntity** blocker, bool rocket = false);

    // Reinforcements wait in order, the scene holding a reference to each, until they are called.
    void AddReinforcement(ZEntity* unit);
    int32_t GetReinforcementCount() const { return static_cast<int32_t>(Reinforcements.size()); }
    // Brings in the waiting reinforcements as units of the local side, each facing the point (x, ground, z) and
    // ordered to move there; with x or z at 0 they face the map's centre and get no order.
    void CallReinforcement(float x, float z);
    // Units for spawning wait in order, the scene holding a reference to each, until SpawnUnits places them.
    void AddUnitForSpawn(ZEntity* unit);
    int32_t GetUnitsForSpawnCount() const { return static_cast<int32_t>(UnitsForSpawn.size()); }
    // Places every waiting unit on free ground near (x, z) as a unit of that side with the computer-controlled
    // mark (an aircraft at least 30 units up); a unit for which no free ground is found is dropped.
    void SpawnUnits(float x, float z, uint32_t side, bool computerControlled);
    // The level's mission-script items, in the order they were added; updated every frame.
    std::vector<std::unique_ptr<ZScriptItem>>& GetScriptItems() { return ScriptItems; }
    // Deletes the item at that index (the others keep their order); nothing for an index past the end.
    void RemoveScript(uint32_t index);
    void RemoveAllScripts();

    // The level script's mission goals: the success goals and the failure goals with a combiner each. Clear
    // empties both lists and sets both combiners to 0.
    void ClearMissionGoals();
    // Appends a goal (flag and state 0, the script's current entity; a rectangle of zeros without one) to the
    // success goals or the failure goals.
    void AddMissionGoal(bool success, ZMISSIONGOALTYPE type, uint32_t argument, const ZRect* rect, float value);
    const std::vector<ZMISSIONGOAL>& GetMissionGoals() const { return SuccessGoals; }
    const std::vector<ZMISSIONGOAL>& GetFailureGoals() const { return FailureGoals; }
    void SetMissionSuccessCombiner(uint32_t combiner) { SuccessCombiner = combiner; }
    void SetMissionFailedCombiner(uint32_t combiner) { FailedCombiner = combiner; }
    uint32_t GetMissionSuccessCombiner() const { return SuccessCombiner; }
    uint32_t GetMissionFailedCombiner() const { return FailedCombiner; }
    // The entity that the level script made last, by object id (0: none); goals added later refer to it.
    void SetScriptCurrentEntity(uint32_t id) { ScriptCurrentEntity = id; }
    uint32_t GetScriptCurrentEntity() const { return ScriptCurrentEntity; }
    // The weather's effect on a unit the level places: rain, and a sky without sun, each scale its viewing range,
    // its maximum speed and its weapons' accuracy by 0.66. The scaled values are not saved with the unit.
    void AdjustUnitParamsForWeather(ZMovableEntity* unit);
    // Ends the mission: the menus that take mission requests stop the sounds, pause the game, keep the campaign's
    // progress and show the victory or defeat dialog, setting the mission status. Without menus the status alone
    // becomes won or lost (and a line is logged).
    void ShowMissionEnd(const char16_t* text, bool victory);
    // Moves the point to the nearest free ground (rings of candidates every 3 cells, up to 39 out) where the
    // unit's footprint, one cell larger each way, finds every tile empty (units ignored with ignoreUnits), and lies
    // inside the playable rectangle when the point does. False, the point unchanged, when no candidate is free.
    bool DeployEntity(ZEntity* unit, ZVector3& point, bool ignoreUnits);
    // Moves the point to the nearest ground (the same rings) where the unit's footprint, whichever way it faces,
    // meets neither an obstacle nor another entity on the ground grid and lies inside the playable rectangle. False,
    // the point unchanged, when no candidate is free.
    bool LandEntity(ZEntity* unit, ZVector3& point);
    // The first call hands the robots of side `from` within 80 units of the centre (neither infantry nor
    // aircraft, carrying no one) to side `to` and remembers them; the next call hands every remembered robot to
    // `to` and forgets them. From a side to itself nothing is captured.
    void RobotsChangePlayer(uint32_t from, uint32_t to, const ZVector3& centre);
    // Tells every living robot of the enemy side within the square of that half side around the centre (at most
    // 500, carrying no one) that it is destroyed, from itself.
    void DisableAllRobotsInRange(const ZVector3& centre, int32_t range);

    // The entity that carries out a special option: 0 the air strike, 1 the artillery, 2 the laser bomb, 7 the
    // long-range missile; null for any other option or when its description cannot be found. No reference is
    // added. The four descriptions are fetched through the class farm on first use.
    ZEntity* GetSpecialOption(int32_t option);

    int32_t GetNumPlayers() const { return static_cast<int32_t>(Players.size()); }
    ZPlayer* GetPlayer(int32_t index) const;
    int32_t GetNumUpdEnt() const { return static_cast<int32_t>(UpdatedEntities.size()); }
    ZObject* GetUpdEnt(int32_t index) const;
    // The entities of type 0 outside the players' lists, in the order they were added.
    const std::vector<ZObject*>& GetScenery() const { return Scenery; }
    // The level's waypoints and areas, in the order they were added; emptied by Clear.
    std::vector<ZTWAYPOINT>& GetWaypoints() { return Waypoints; }
    std::vector<ZTAREA>& GetAreas() { return Areas; }
    // The camera positions the level script adds (each the point the camera looked at), in order; emptied by Clear.
    std::vector<ZTWAYPOINT>& GetCameraPositions() { return CameraPositions; }
    ZObject* GetTerrain() const { return Terrain; }
    // The scene's terrain; a flat one of 512 x 512 samples is made and added when the scene has no ground. Null
    // when that allocation fails, and while the scene's ground is a map object (class 23, not a terrain).
    ZTerrain* GetMap();
    // The level's sky box, made with the scene manager on the Direct3D device of that moment.
    ZSkyBox& GetSkyBox() { return *SkyBox; }
    // The band that shades the playable rectangle's edge; built by the level load, released by Clear.
    ZTerrainBorder& GetTerrainBorder() { return *TerrainBorder; }
    // The batches of small draws (info bars, sprites, decals) and of the merged scenery, made on the same device;
    // emptied by Clear.
    ZBatchManager& GetBatchManager() { return *BatchManager; }
    // Merges the level's scenery into static mesh and foliage batches, once after a level load: neighbours drawn
    // alike, within 25 units of each other, share a batch and are drawn with it instead of one by one.
    void BatchFoliage();
    // A destroyed entity leaves its render batch (which is built again without it) and draws itself from then on.
    void LeaveRenderBatch(ZEntity* entity);

    // The mission's objectives.
    ZObjectivesManager& GetObjectivesManager() { return *Objectives; }
    // Rain around the camera, made on first use: updated every frame once made, drawn by the frame's rain pass.
    ZRain& GetRain();
    void RenderRain();
    // The tracer rounds of the guns, made on first use: moved every frame once made, drawn by the frame.
    ZTracerManager& GetTracerManager();
    void RenderTracers();
    // The weapon-range ring: a radius below 1 hides it.
    void SetRangeDecal(float x, float z, float radius);
    // Sets the ring from the selection (a single unit's greatest weapon range) and draws it.
    void RenderRangeDecals();
    // The ring, once set; null before.
    const ZRangeDecal* GetRangeDecal() const { return RangeDecal.get(); }

    float GetTotalTime() const { return TotalTime; }
    float GetFrameTime() const { return FrameTime; }
    int32_t GetMissionStatus() const { return Status; }
    // Set by the end of the mission; Clear sets it back to running.
    void SetMissionStatus(MissionStatus status) { Status = status; }

    // Culling: the scenery, units and aircraft whose boxes the camera sees, each once, as many as the arrays hold.
    // In the game the camera reaches as far as the draw distance and sees the 3-D view above the interface panel.
    void CullGeometry(ZCamera* camera);
    // The culling against the camera's frustum and far plane as they stand.
    void CollectVisible(const ZCamera& camera);
    int32_t VisibleNodeCountStatic() const;
    int32_t VisibleNodeCountDynamic() const;
    int32_t VisibleSpriteCount() const;
    // Entry i of the arrays; the caller keeps i below the count.
    ZNode* GetQuadNodeStatic(int32_t i) const;
    ZEntity* GetQuadNodeDynamic(int32_t i) const;
    ZEntity* GetQuadNodeSprite(int32_t i) const;
    // Draws the visible nodes of one pass (the opaque or the alpha one) within the draw distance (the shadow draw
    // distance while the shadow map is drawn), the special options' entities and the aircraft; a frame that shows
    // units asks for a new shadow map.
    void RenderNodes(bool alpha);
    // The information bars of every visible node.
    void RenderSprites();
    // The burned ground under every visible piece of scenery that has some, blended over the terrain.
    void RenderBurnedDecals();
    float GetDrawDistanceSq() const;
    float GetShadowDrawDistanceSq() const { return ShadowDrawDistanceSq; }
    // The placement that the model importers give every mesh they make; the identity at construction.
    const ZMatrix4& GetConcatenateMatrix() const { return ConcatenateMatrix; }
    void SetConcatenateMatrix(const ZMatrix4& matrix) { ConcatenateMatrix = matrix; }

    // Fog: the colour is also the frame's background colour; it always ends at 250 units.
    void SetFogColor(uint32_t colour);
    // Fog range := 250 - start; the fog values of the shaders that fog follow.
    void SetFogStart(float start);
    void SetFogDensity(float density) { FogDensity = density; }
    void SetFogMode(uint32_t mode) { FogMode = mode; }
    void EnableFog(bool enable) { FogEnabled = enable; }
    uint32_t GetFogColor() const { return FogColor; }
    float GetFogStart() const { return FogStart; }
    float GetFogEnd() const { return FogStart + FogRange; }
    uint32_t GetFogMode() const { return FogMode; }
    float GetFogDensity() const { return FogDensity; }
    bool IsFogEnabled() const { return FogEnabled; }

    // Forgets the cached lookup when it is this object; run whenever an object leaves the scene's lists.
    static void ObjectLeft(ZObject* object);

private:
    ZSceneManager();
    ~ZSceneManager();

    ZPlayer* FindPlayer(uint32_t sideNumber) const;
    void FileEntity(ZEntity* entity);
    static ZQuadTree& QTreeOf(const ZEntity* entity);
    void SetCache(uint32_t id, ZObject* object);
    static void UpdateAll(const std::vector<ZObject*>& list, float dt);
    void UpdateScriptItems(float dt);
    // Releases every object of a list and empties it.
    void ReleaseAll(std::vector<ZObject*>& list);

    uint32_t LocalPlayerNumber = 1;
    uint32_t EnemyPlayerNumber = 2;
    uint32_t NeutralPlayerNumber = 0;
    uint32_t SelectionChangeDelay = 0;
    bool SelectionChanged = false;
    ZObject* Terrain = nullptr;
    std::unique_ptr<ZSkyBox> SkyBox;
    std::unique_ptr<ZBatchManager> BatchManager;
    std::unique_ptr<ZObjectivesManager> Objectives;
    std::unique_ptr<ZTerrainBorder> TerrainBorder;
    std::unique_ptr<ZRain> Rain;
    std::unique_ptr<ZTracerManager> Tracers;
    std::unique_ptr<ZRangeDecal> RangeDecal;
    std::vector<ZObject*> Scenery;
    std::vector<ZObject*> UpdatedEntities;
    std::vector<ZObject*> Class16Objects;
    std::vector<ZObject*> Players;
    // The special options' entity descriptions; found by id after everything else, never cached.
    std::vector<ZObject*> SpecialOptionEntities;
    std::vector<ZObject*> Reinforcements;
    std::vector<ZObject*> UnitsForSpawn;
    std::vector<std::unique_ptr<ZScriptItem>> ScriptItems;
    std::vector<ZMISSIONGOAL> SuccessGoals;
    std::vector<ZMISSIONGOAL> FailureGoals;
    uint32_t SuccessCombiner = 0;
    uint32_t FailedCombiner = 0;
    uint32_t ScriptCurrentEntity = 0;
    // The robots that RobotsChangePlayer captured, by object id (a robot that left the scene is passed over).
    std::vector<uint32_t> CapturedRobots;
    std::array<std::vector<uint32_t>, 10> Groups;
    std::vector<uint32_t> Selection;
    uint32_t EntityUnderMouse = 0;
    // The pick under the cursor runs when this counter of updates is 0.
    static constexpr uint32_t PickInterval = 4;
    uint32_t PickCounter = 0;
    ZVector3 PositionUnderMouse;
    std::multimap<int32_t, uint32_t> ScriptGroups;
    std::vector<ZTWAYPOINT> Waypoints;
    std::vector<ZTWAYPOINT> CameraPositions;
    std::vector<ZTAREA> Areas;
    uint32_t CachedID = 0xFFFFFFFFu;
    ZObject* CachedObject = nullptr;
    float TotalTime = 0.0f;
    float FrameTime = 0.0f;
    MissionStatus Status = Running;
    std::unique_ptr<ZVisibleNodes> VisibleLists;
    float ShadowDrawDistanceSq = 10000.0f;
    ZMatrix4 ConcatenateMatrix;
    uint32_t FogColor = 0xFF586974;
    float FogStart = 100.0f;
    float FogRange = 150.0f;
    uint32_t FogMode = 3;
    float FogDensity = 1.0f;
    bool FogEnabled = true;

    static inline ZSceneManager* Live = nullptr;
};
