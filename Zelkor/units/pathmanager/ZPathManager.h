// The engine's long-range path service. The game thread files requests into 40 slots; the level's path thread
// loads the manager from the level's map and then runs Update in a loop: each started request becomes a search
// job that searches the grid once over the regions of its corridor (one region graph per width class), falls back
// to a plain grid search over the whole map when that misses the goal, is shortened by line of sight and handed to
// its unit through HandOverPath (the unit attaches it on the game thread). The ways found are kept while the thread
// is busy: a later request whose start and goal lie near one of them (a group order's units) joins it by two windowed
// searches instead of searching the map, and one whose start and goal lie in pockets off them (scattered units in a
// maze) takes them between the pockets' exits.
//
// Threads: a slot is written by the game thread while its pending flag is clear and read by the path thread
// while it is set (release / acquire). The idle flag says the last pass found nothing to do; an idle path thread
// waits on a condition variable that a new request or Interrupt wakes. Jobs, paths, the local finder, the cost
// map, the region graphs and the kept ways belong to the path thread; Withdraw (game thread) takes the work lock that
// the path thread holds while it touches a slot's entity or a job, so that no path reaches an entity after it is gone;
// a slot's request becomes a job, and a job ends, under that lock, so that WaitForAnswers sees no request in between.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/scene/ZTerrainPoint.h"
#include "Zelkor/units/pathmanager/RMPathFinderRooms.h"
#include "Zelkor/units/paths/ZPathFinderLandmarks.h"
#include "Zelkor/units/pathmanager/ZPathGridView.h"
#include "Zelkor/units/paths/ZPathLegAim.h"
#include "Zelkor/units/pathmanager/ZPathMapSource.h"
#include "Zelkor/units/pathmanager/ZPathMover.h"
#include "Zelkor/units/pathmanager/ZPathSharedWays.h"
#include "Zelkor/units/pathmanager/ZPathSharedWaysReach.h"

class RMPathFinder;
class ZLocalPathFinder;
class ZMovableEntity;
class ZPath;
class ZPathFinder;
class ZRoadMap;
class ZTerrain;

enum ZPMRV : int32_t {
    ZPM_OK = 0,
    ZPM_FAILED = 1,     // no free slot, no job or path, or a local search failed
    ZPM_NOT_LOADED = 2, // width preprocessing before the manager was loaded
    ZPM_NO_WAY = 5,     // the corridor search found no way
};

struct ZPathRequestSlot {
    ZTerrainPoint Start;
    ZTerrainPoint Goal;
    ZPathMover Mover;
    // The order of filing: the path thread serves the oldest request first.
    uint32_t Sequence = 0;
    std::atomic<uint8_t> Pending{0};
};

class ZPathManager : public ZSingleton<ZPathManager> {
public:
    static constexpr int SLOTS = 40;
    // The largest side of a level's map.
    static constexpr int MAP = ZPathMapSource::MAP;
    static constexpr int WIDTH_CLASSES = 3;
    static constexpr int PATH_ROOM = 100;

    ZPathManager();
    virtual ~ZPathManager();

    // The one manager, made under a lock by whichever thread asks first; null when it cannot be made.
    static ZPathManager* Get();

    // Game thread: files a request in the first free slot (ZPM_FAILED when all are pending).
    ZPMRV FindPath(const ZTerrainPoint& start, const ZTerrainPoint& goal, ZMovableEntity* entity);
    // Game thread: waits until the path thread has answered every request filed so far (no slot pending, no job
    // running) or `limit` has passed; false when the limit passed first.
    [[nodiscard]] bool WaitForAnswers(std::chrono::milliseconds limit);
    // Game thread: with `held`, the path thread takes no request until AnswerHeldRequests lets it, so that the
    // requests of a frame are answered together between frames, whatever the machine's speed (a drive that must play
    // alike on every machine); without, each request is taken as soon as it is filed (the default).
    void HoldRequests(bool held);
    // Game thread: lets the path thread take the requests filed so far and waits for their answers as WaitForAnswers
    // does, then holds them again.
    [[nodiscard]] bool AnswerHeldRequests(std::chrono::milliseconds limit);
    // The path thread waits at the hold: it takes no request until the game thread lets it or lifts the hold.
    bool IsHolding() const { return Holding.load(std::memory_order_acquire); }
    // Path thread: one pass over the slots and the running jobs; waits for work while idle. Always ZPM_OK.
    ZPMRV Update(uint32_t budget);
    // Builds cost map, obstacle bits and region graphs from the level's map (reads the grids' occupants: run it
    // where the game thread is not changing them).
    ZPMRV LoadFromZMap(ZTerrain* terrain);
    // The same from a captured source (path thread).
    ZPMRV LoadFromSource(const ZPathMapSource& source);
    ZPMRV PreprocessWidth(uint8_t width, uint8_t second, ZBitArray& bits);
    // A grid search in the window of the two points' bounding box widened by a margin of 16 cells, blockers
    // widened by the mover's clearance; `out` gets a path of the manager's pool (in use; the caller releases it)
    // or null.
    // With `exact`, a mover of clearance 0 sees blockers unwidened, as its region graph and its job's search do.
    ZPMRV FindLocalPath(const ZTerrainPoint& from, const ZTerrainPoint& to, const ZPathMover& mover, ZPath** out,
                        bool flag, bool exact = false);
    // The clearance byte of that mover's windowed searches (0: blockers widened by one cell).
    static uint8_t Clearance(const ZPathMover& mover, bool flag);
    bool InWideObstacles(int x, int z, int widthClass) const;
    // How many cells the windowed searches of that mover keep free around an obstacle.
    static int SearchRoom(const ZPathMover& mover, bool flag);
    // Deletes every job and path.
    void Clear();

    // Game thread: drops the slots and the job of an entity that is going away; no path reaches it afterwards.
    void Withdraw(ZMovableEntity* entity);
    // Wakes an idle path thread so that it sees its stop event; stays in force until ResetForLevel.
    void Interrupt();
    // Level change, with no path thread running: every slot freed, every job and path deleted, unloaded.
    void ResetForLevel();

    bool IsLoaded() const { return Loaded; }
    bool IsIdle() const { return Idle.load(std::memory_order_acquire); }
    // The level's map is loaded and the idle thread has measured every landmark: searches pay for neither.
    bool IsPrepared() const { return Prepared.load(std::memory_order_acquire); }
    uint32_t GetUpdateCounter() const { return UpdateCounter; }
    int32_t GetRunningCount() const { return Running; }
    const ZPathRequestSlot& GetSlot(int i) const { return Slots[i]; }
    // Requests whose corridor missed and that the plain search served.
    uint32_t GetFallbackCount() const { return Fallbacks; }
    // Requests that joined a way another request's search found, and searched nothing of their own but the windowed
    // ways into and out of it.
    uint32_t GetJoinCount() const { return Joins; }
    // Cells that the jobs' searches expanded since the manager was made (a measure of their work that does not
    // depend on the machine).
    uint64_t GetExpandedNodes() const;
    const uint8_t* GetCostMap() const { return CostMap.get(); }
    int GetMapWidth() const { return MapWidth; }
    int GetMapHeight() const { return MapHeight; }
    // The side of the square every per-cell array of the level covers (cell index x * stride + z): the map's longer
    // side rounded up to the terrain's step, 0 before the first load.
    int GetStride() const { return Stride; }
    // Whether the cell lies inside the square of the level's arrays.
    bool InSquare(int x, int z) const { return x >= 0 && z >= 0 && x < Stride && z < Stride; }
    ZRoadMap* GetRoadMap(int widthClass) const { return RoadMaps[widthClass].get(); }
    const ZPathGridView& GetGroundView() const { return GroundView; }
    const ZPathGridView& GetAirView() const { return AirView; }
    // The widened static obstacles of a width class, as its region graph was built from them.
    const ZBitArray& GetClassObstacles(int widthClass) const { return ClassObstacles[widthClass]; }
    // The landmark costs over a width class's static obstacles, measured on first use where the idle path thread has
    // not measured them yet (path thread); null when memory ran out.
    const ZPathFinderLandmarks* GetLandmarks(int widthClass);

    ZPath* GetFreePath();
    static void ReleasePath(ZPath* path);

private:
    friend class RMPathFinder;

    RMPathFinder* GetFreePathFinder();
    ZPMRV FindPathInternal(const ZTerrainPoint& start, const ZTerrainPoint& goal, const ZPathMover& mover,
                           uint32_t sequence);
    // Hands the mover of a job that starts its search the first straight leg of its way at once: one straight segment
    // from the start along the way toward where its way most likely leaves the square around the start (ZPathLegAim);
    // the job then searches on from the leg's end, and its path begins with the leg. A mover whose start
    // area no way leaves gets the way to that area's cell nearest its goal as its whole path at once.
    void StartFirstLeg(RMPathFinder& job);
    // Hands the mover the leg from the job's start to `end`; the job searches on from there.
    void HandFirstLeg(RMPathFinder& job, ZPoint end);
    // Runs the busy jobs, oldest request first: the oldest always, the others until a request waits in a slot.
    void RunJobs();
    bool AnySlotPending() const;
    void FinishJob(RMPathFinder& job);
    // Whether the job's result ends at its goal.
    static bool Reaches(const RMPathFinder& job);
    // After the job's search: a way that reaches the goal is shortened at once and kept for the requests that follow.
    void ShortenFound(RMPathFinder& job);
    // The movers that may walk the way a job searches.
    static ZPathSharedWays::Kind KindOf(const RMPathFinder& job);
    // Keeps the way the job's search found from its start to its goal for the requests that follow.
    void KeepWay(const RMPathFinder& job);
    // Gives the job the way of a kept way that passes near its start and then near its goal, entered and left by
    // windowed searches where they first and last meet it, shortened; the next pass finishes the job. False (nothing
    // changed) when no kept way serves it.
    bool JoinSharedWay(RMPathFinder& job);
    // Gives the job the way from its start along JoinIn into the first of the `count` kept ways' parts at its cell
    // `From`, along each part to its cell `To` (where the next part begins) and along JoinOut from the last part's `To`
    // to the goal (JoinIn meets the first part at `meetIn`, JoinOut leaves the last at `meetOut`); the pieces before,
    // between and after the ways' own points shortened. False (nothing changed) without memory.
    bool SettleJoin(RMPathFinder& job, const ZPathSharedWays::Join* parts, size_t count, size_t meetIn, size_t meetOut);
    // Gives the job the way through the kept way's trunk when its start and its goal both lie in pockets off the kept
    // ways (every way out of them passes a kept way's cell, within a bounded search) and the way through the pockets'
    // exits is within the tolerance of the shortest way those exits allow; the next pass finishes the job. False
    // (nothing changed) otherwise.
    bool AttachToWays(RMPathFinder& job);
    // Appends the kept way's cells from index `from` to `to`: the two ends where the job sees along the straight
    // segment between them, else every turn of the way's own cells.
    void AppendWayPart(RMPathFinder& job, const ZPathSharedWays::Join& join, size_t from, size_t to,
                       std::vector<ZPoint>& cells);
    // Shortens the way through `cells` by the job's line of sight.
    void ShortenCells(RMPathFinder& job, std::vector<ZPoint>& cells);
    // A lower bound of the length of the job's way from its start to its goal: the octile distance or the landmarks'.
    float ShortestBound(const RMPathFinder& job);
    // The cell as the finders' line test takes it.
    static ZTerrainPoint At(ZPoint cell);
    // The cells of the job's windowed way from one cell to the other (from included); false when it does not reach or
    // steps diagonally between two cells the job may not enter.
    bool LocalWay(RMPathFinder& job, ZPoint from, ZPoint to, std::vector<ZPoint>& cells);
    // Measures one more landmark of the first width class whose landmarks are not complete; false when all are.
    bool MeasureIdleLandmark();
    void WaitForWork();
    void ClearSlots();

    int32_t Stride = 0;
    std::unique_ptr<uint8_t[]> CostMap;
    ZBitArray StaticObstacles;
    std::unique_ptr<ZRoadMap> RoadMaps[WIDTH_CLASSES];
    ZBitArray ClassObstacles[WIDTH_CLASSES];
    ZPathFinderLandmarks Landmarks[WIDTH_CLASSES];
    ZPathLegAim LegAim;
    std::vector<ZPoint> LegCells;
    // The blocked cells the jobs of the current pass share.
    RMPathFinderRooms Rooms;
    // The grid finder and the path that the jobs' searches share, made on first use.
    std::unique_ptr<ZPathFinder> JobFinder;
    std::unique_ptr<ZPath> JobPath;
    uint8_t PreprocessedWidth = 0;
    bool Loaded = false;
    int32_t MapWidth = 0;
    int32_t MapHeight = 0;
    int32_t Running = 0;
    std::atomic<bool> Idle{false};
    std::atomic<bool> Prepared{false};
    ZPathRequestSlot Slots[SLOTS];
    std::vector<std::unique_ptr<RMPathFinder>> Jobs;
    std::vector<std::unique_ptr<ZPath>> Paths;
    std::unique_ptr<ZLocalPathFinder> LocalFinder;
    uint32_t UpdateCounter = 0;
    uint32_t Fallbacks = 0;
    uint32_t Joins = 0;
    // The ways the jobs found while the thread has been busy; forgotten when it runs out of work.
    ZPathSharedWays SharedWays;
    std::vector<ZPoint> JoinIn, JoinOut, JoinHead, JoinTail, JoinCells, JoinSteps;
    std::vector<size_t> JoinPoints;
    ZPathSharedWaysReach StartReach, GoalReach;
    std::vector<ZPathSharedWays::Place> PlacesIn, PlacesOut;
    // Attachments in a row that found no pocket: past a few the busy spell tries only now and then (open ground has
    // none).
    int AttachMisses = 0;
    std::unique_ptr<ZPath> JoinPath;
    // A finished path with its first leg in front.
    std::unique_ptr<ZPath> LegPath;
    // Requests filed so far (game thread), numbering the slots' requests.
    uint32_t Filed = 0;
    std::vector<int> SlotOrder;
    std::vector<RMPathFinder*> JobOrder;
    int PassesWithoutSearch = 0;
    ZPathMapSource Source;
    ZPathGridView GroundView;
    ZPathGridView AirView;

    std::mutex WorkLock;
    // Signalled after each pass that worked, for a game thread waiting for the answers.
    std::condition_variable AnsweredSignal;
    std::mutex IdleLock;
    std::condition_variable IdleSignal;
    bool Interrupted = false;
    // Under the idle lock: requests are held, and the game thread lets them be taken for now.
    bool Held = false;
    bool Released = false;
    // Set under the idle lock as the path thread begins to wait at the hold, cleared as it goes on.
    std::atomic<bool> Holding{false};
};
