// The side's special options: ten support powers that the player fires on a ground point (sentry guns dropped
// from the air, an unmanned aircraft strike, an artillery strike, a takeover of enemy robots, an attack by a
// satellite-linked unit, an electromagnetic pulse, and two that only cool down). Each option waits for its delay
// after firing, acts, runs by its own rule and becomes ready again. Times come from the millisecond timer, so a
// running option keeps counting while the game is paused. The table is saved with a savegame.
//
// The entity that an option spawned or that a unit attached is kept by object id, so an entity that left the
// scene is simply not found.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/scene/effects/ZSpecialOptionFx.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class ZActiveEntity;
class ZParticleSystem;

class ZSpecialOptions : public ZSingleton<ZSpecialOptions> {
    friend class ZSingleton<ZSpecialOptions>;

public:
    enum SPECIAL_OPTION : int32_t {
        SPECOPT_SENTRY_AT = 0,
        SPECOPT_SENTRY_MORTAR = 1,
        SPECOPT_SENTRY_CANNON = 2,
        SPECOPT_UCAV = 3,
        SPECOPT_RESERVE = 4,
        SPECOPT_ARTILLERY = 5,
        SPECOPT_SATCOM_COOLDOWN = 6,
        SPECOPT_ROBOT_TAKEOVER = 7,
        SPECOPT_SATCOM_ATTACK = 8,
        SPECOPT_EMP = 9,
        SPECOPT_NONE = 11,
    };
    enum OptionState : int32_t { Ready = 0, Fired = 1, Running = 2 };

    struct SpecOptionData {
        int32_t Option = 0;
        // 0: none left; a negative count never reaches 0.
        int32_t UsesLeft = 0;
        // Milliseconds from firing to the option's action.
        float Delay = 0.0f;
        // Milliseconds that options 6 to 8 run before they are ready again.
        uint32_t Duration = 0;
        // Milliseconds since firing, refreshed every frame.
        uint32_t Elapsed = 0;
        // The millisecond timer at firing.
        uint32_t StartTime = 0;
        int32_t State = Ready;
        // The unit class that the option spawns, or null.
        const char16_t* UnitClassName = nullptr;
        // Object id of the entity spawned or attached; 0 for none.
        uint32_t Entity = 0;
        ZVector3 Target{0.0f, 0.0f, 0.0f};
    };

    static constexpr int32_t OptionCount = 10;
    // Bytes of one option in a savegame: nine 32-bit fields.
    static constexpr uint32_t RecordSize = 36;
    // How high a dropped sentry starts, and how fast it falls (units per second).
    static constexpr float DropHeight = 80.0f;
    static constexpr float FallSpeed = 50.0f;

    using Table = std::array<SpecOptionData, OptionCount>;
    // The menus' refresh of their special-option list, called with true whenever an option changes.
    using SelectionListRefresh = void (*)(bool);
    // The millisecond timer that the options run on.
    using MillisecondClock = uint32_t (*)();

    ZSpecialOptions(const ZSpecialOptions&) = delete;
    ZSpecialOptions& operator=(const ZSpecialOptions&) = delete;

    // Resets the table to its initial values (every use, timer and target), selects none and prepares the
    // ground marker.
    void Init();
    // Marks the unit classes of the options as special-option units, so that clones of them act as such.
    void PreloadResources();
    // Selects an option for aiming (SPECOPT_NONE: none); the marker follows the selection.
    void SelectSpecOption(int32_t option);
    int32_t GetSelectedSpecOption() const { return Selected; }
    bool IsSpecOptionSelected() const { return Selected != SPECOPT_NONE; }
    static int32_t GetMaxSpecOptionCount() { return OptionCount; }
    // Fires the selected option at the ground point when it can fire there (CanFire, Refusal); a click that met no
    // ground (the sky above the map's edge) gives none. A refusal is told to the player in a message. The selection
    // is cleared either way.
    void ActivateSpecialOption(const std::optional<ZVector3>& ground);
    // The option has uses left and is ready, or it is a drop or a strike (options 0 to 3 and 5), each firing of which
    // flies on its own: one fired while an earlier one is still on its way does not wait for it.
    static bool CanFire(const SpecOptionData& option);
    // Why the option, fired at the ground point, would be refused, in the player's words; empty when it would fire.
    // Drops and strikes go only onto ground inside the map (never without a ground point), and a sentry gun only
    // where its footprint finds free ground near the point.
    static std::u16string Refusal(int32_t option, const std::optional<ZVector3>& ground);
    // The per-frame timers and actions; dt in seconds moves the marker and the falling sentries.
    void Update(float dt);
    // Draws the selected option's ground marker at the point.
    void Render(const ZVector3& point);

    static const Table& GetSpecOptionData() { return Options; }
    // The drops and strikes fired before their option's latest firing that are still on their way.
    static const std::vector<SpecOptionData>& GetEarlierFirings() { return Earlier; }
    void SetSpecialOptionCount(int32_t option, int32_t uses);
    void SetSpecialOptionEntity(int32_t option, ZActiveEntity* entity);
    bool IsSpecOptActive(int32_t option) const;
    // The caller keeps the option in 0 to 9.
    static ZVector3& GetSpecialOptionLocation(int32_t option) { return Options[static_cast<size_t>(option)].Target; }

    // The table as a savegame holds it: for each option in order, option number, uses left, delay, duration,
    // elapsed, state and the target's x, y and z, each 32-bit little-endian. False when a write fails.
    [[nodiscard]] bool Save(void* file) const;
    // Reads a table that Save wrote; a running option continues where it stopped, and the earlier firings are
    // dropped. A stream that ends inside the table leaves the table as it was and answers false with a line in the
    // error log.
    [[nodiscard]] bool Load(FILE* file);
    // The drops and strikes fired before their option's latest firing that are still on their way: their count
    // (32-bit), then each as Save writes an option. False when a write fails.
    [[nodiscard]] bool SaveEarlierFirings(void* file) const;
    // Reads what SaveEarlierFirings wrote in place of the earlier firings; a running one continues where it stopped.
    // Each must be a drop or a strike, fired or running, aimed near the map; otherwise, or when the stream ends
    // inside them, they stay as they were and the answer is false with a line in the error log.
    [[nodiscard]] bool LoadEarlierFirings(FILE* file);
    // The object id of each firing's entity (0 for none): the table's options in order, then the earlier firings.
    static std::vector<uint32_t> GetFiringEntities();
    // Attaches the entities to the firings in the order GetFiringEntities lists them; ids beyond the firings are
    // passed over.
    static void SetFiringEntities(const std::vector<uint32_t>& entities);

    static void SetSelectionListRefresh(SelectionListRefresh refresh) { RefreshList = refresh; }
    // Tests drive the options' time with a clock of their own; null restores the millisecond timer.
    static void SetClock(MillisecondClock clock);

private:
    // Init, then takes the pulse effect.
    ZSpecialOptions();
    // Drops the pulse effect and the marker's resources.
    ~ZSpecialOptions();

    // One frame of a fired or running option: its action once its delay has passed, then its running rule.
    void Step(SpecOptionData& option, uint32_t now, float dt);
    void Fire(SpecOptionData& option);
    void Run(SpecOptionData& option, float dt);
    void RunSatcomAttack(SpecOptionData& option);
    void OrderAttack(const SpecOptionData& option, uint32_t code, const ZVector3& point) const;
    // Clones the unit class at the point (deployed on free ground near it) on the neutral or the own side and adds
    // it to the scene; its object id, or 0 when nothing was made.
    static uint32_t Spawn(const char16_t* unitClass, const ZVector3& point, bool neutral);
    static void Refresh();

    static Table Options;
    // Drops and strikes fired before the option's latest firing that are still on their way, each run as the table's
    // record of its option is.
    static std::vector<SpecOptionData> Earlier;
    static ZSpecialOptionFx Marker;
    static ZParticleSystem* PulseEffect;
    // Set while a satellite-linked attack may still be told to stop (initially set).
    static bool StopPending;
    static SelectionListRefresh RefreshList;
    static MillisecondClock Now;

    int32_t Selected = SPECOPT_NONE;
};
