/*
 * Builds low-poly scenery models from ModelBuilder primitives and serialises them. Each structure
 * builder takes a Damage value and changes its walls, roof and rubble to match, while trees and
 * fences take a two-state flag. MadeModels pairs each output file with its builder and with
 * whether it uses the burned paint atlas. BuildingModelFiles writes every entry in either the
 * LightWave or the JXO format, chosen by the file's extension. StructureModels lists, for each
 * structure name, the files of its states in the order whole, damaged, ruined, using the same file
 * names as MadeModels.
 */
#include "tools/content/models/BuildingModels.h"

#include "tools/content/models/ModelBuilder.h"

#include <algorithm>
#include <functional>

namespace {

using P = Paint;

// LightWave objects name their images by the artist's path; the importer keeps the file name.
constexpr const char* LwoPaint = "C:/Art/Vardane/paint_atlas.tga";
constexpr const char* LwoBurned = "C:/Art/Vardane/paint_atlas_burned.tga";
constexpr const char* JxoPaint = "paint_atlas.tga";
// JXO objects take the bare atlas name. Entries marked burned use the burned atlas in either
// format.
constexpr const char* JxoBurned = "paint_atlas_burned.tga";

// How far a building stands: whole, damaged (holed roof, rubble) or ruined (wall stumps and rubble).
enum class Damage { None, Damaged, Ruined };

// Heaps of rubble over the footprint.
void Rubble(ModelBuilder& m, float halfX, float halfZ, P paint) {
    // Each spot is {fraction of halfX, fraction of halfZ, size}. A heap spans size on either side
    // of its centre and rises 0.8 x size. For the damaged house (halfX 3.6), the first heap
    // centres at x -2.16, z 1.8, spans x -2.66 to -1.66 and is 0.4 high.
    const float spots[][3] = {{-0.6f, 0.5f, 0.5f}, {0.4f, -0.3f, 0.7f}, {0.7f, 0.6f, 0.4f}, {-0.3f, -0.7f, 0.6f}};
    for (const auto& s : spots)
        m.Tapered({s[0] * halfX - s[2], 0.0f, s[1] * halfZ - s[2]},
                  {s[0] * halfX + s[2], s[2] * 0.8f, s[1] * halfZ + s[2]}, s[2] * 0.6f, s[2] * 0.5f, paint);
}

// Walls of a box building with windows on the long sides and a door at the front (+z); ruined walls stop low.
void Walls(ModelBuilder& m, float halfX, float halfZ, float height, P wall, Damage damage) {
    // Ruined walls stand at 35% of the height, 0.98 for the 2.8-high house, and get no windows or
    // door.
    const float top = damage == Damage::Ruined ? height * 0.35f : height;
    m.Box({-halfX, 0.0f, -halfZ}, {halfX, top, halfZ}, wall);
    if (damage == Damage::Ruined)
        return;
    // A window goes every 1.8 units, starting 1.2 in from the left end, while it stays more than
    // 0.6 from the right end. With halfX 3 that gives x -1.8, 0 and 1.8; with halfX 4 it gives
    // -2.8, -1.0, 0.8 and 2.6. The panes are 0.03 thick, sit just outside the wall box, and span
    // 45% to 75% of the height.
    for (float x = -halfX + 1.2f; x < halfX - 0.6f; x += 1.8f)
        for (float z : {-halfZ - 0.03f, halfZ})
            m.Box({x - 0.4f, height * 0.45f, z}, {x + 0.4f, height * 0.75f, z + 0.03f}, P::Glass);
    // One 1-wide pane is centred on each end wall, again just outside the box.
    for (float x : {-halfX - 0.03f, halfX})
        m.Box({x, height * 0.45f, -0.5f}, {x + 0.03f, height * 0.75f, 0.5f}, P::Glass);
    // The door is 1 wide on the front face and min(2.1, 0.8 x height) tall: 2.1 for the house,
    // whose 0.8 x 2.8 is 2.24, and 2.08 for the barracks.
    m.Box({-0.5f, 0.0f, halfZ}, {0.5f, std::min(2.1f, height * 0.8f), halfZ + 0.05f}, P::Wood);
}

ModelBuilder House(Damage damage) {
    ModelBuilder m;
    Walls(m, 3.0f, 3.0f, 2.8f, P::White, damage);
    if (damage == Damage::None) {
        // The roof's footprint overhangs the walls by 0.3 on every side.
        m.Gable({-3.3f, 2.8f, -3.3f}, {3.3f, 2.8f, 3.3f}, 4.6f, P::Roof);
        m.Box({1.2f, 3.3f, -1.6f}, {1.7f, 5.0f, -1.1f}, P::Brick); // chimney
    } else if (damage == Damage::Damaged) {
        // Ending the roof at z 0.6 instead of 3.3 leaves the front open. The rubble reuses the
        // roof paint over a slightly wider area than the walls.
        m.Gable({-3.3f, 2.8f, -3.3f}, {3.3f, 2.8f, 0.6f}, 4.6f, P::Roof); // the front half of the roof is gone
        Rubble(m, 3.6f, 3.6f, P::Roof);
    } else {
        Rubble(m, 2.2f, 2.2f, P::Brick);
    }
    return m;
}

ModelBuilder Barracks(Damage damage) {
    ModelBuilder m;
    Walls(m, 4.0f, 2.5f, 2.6f, P::Concrete, damage);
    if (damage == Damage::None)
        m.Gable({-4.3f, 2.6f, -2.8f}, {4.3f, 2.6f, 2.8f}, 3.6f, P::Steel);
    else if (damage == Damage::Damaged)
        m.Gable({-4.3f, 2.6f, -2.8f}, {0.5f, 2.6f, 2.8f}, 3.6f, P::Steel);
    if (damage != Damage::None)
        Rubble(m, 3.0f, 2.0f, P::Concrete);
    if (damage != Damage::Ruined)
        m.Prism(1, {-3.6f, 0, 3.0f}, 0.05f, 0.0f, 5.0f, 6, P::Steel); // flag pole
    return m;
}

ModelBuilder Depot(Damage damage) {
    ModelBuilder m;
    // A ruined depot is a 1.2-high block with no door and no roof. The roof slab keeps its steel
    // paint when whole and turns to rubber paint when damaged.
    const float height = damage == Damage::Ruined ? 1.2f : 3.5f;
    m.Box({-4.0f, 0.0f, -4.0f}, {4.0f, height, 4.0f}, P::Olive);
    if (damage != Damage::Ruined) {
        m.Box({-2.0f, 0.0f, 4.0f}, {2.0f, 3.0f, 4.05f}, P::DarkOlive); // loading door
        m.Tapered({-4.1f, 3.5f, -4.1f}, {4.1f, 4.0f, 4.1f}, 0.5f, 0.0f, damage == Damage::None ? P::Steel : P::Rubber);
    }
    if (damage != Damage::None)
        Rubble(m, 3.5f, 3.5f, P::Olive);
    // Crates and fuel drums in front.
    for (int i = 0; i < 3; ++i)
        m.Box({-3.8f + 0.9f * float(i), 0.0f, 4.3f}, {-3.0f + 0.9f * float(i), 0.8f, 5.1f}, P::Wood);
    // The crates stay in every state, but the three drums at x 2.4, 3.0 and 3.6 appear only when
    // the depot is whole.
    if (damage == Damage::None)
        for (int i = 0; i < 3; ++i)
            m.Prism(1, {2.4f + 0.6f * float(i), 0, 4.7f}, 0.28f, 0.0f, 0.9f, 8, P::Red);
    return m;
}

ModelBuilder Tower(Damage damage) {
    ModelBuilder m;
    // A ruined tower keeps 1.5-high leg stumps and a fallen cabin, and returns before any upper
    // part is built.
    const float legHeight = damage == Damage::Ruined ? 1.5f : 5.0f;
    for (float x : {-1.2f, 1.2f})
        for (float z : {-1.2f, 1.2f})
            m.Box({x - 0.12f, 0.0f, z - 0.12f}, {x + 0.12f, legHeight, z + 0.12f}, P::Wood);
    if (damage == Damage::Ruined) {
        m.Tapered({-1.6f, 0.0f, -0.4f}, {1.6f, 0.5f, 1.8f}, 0.3f, 0.3f, P::Wood); // the fallen cabin
        return m;
    }
    // The parts from here down are shared by whole and damaged towers. Only the whole tower adds
    // corner posts and a roof above 7.2.
    m.Box({-1.0f, 2.2f, -1.25f}, {1.0f, 2.35f, -1.15f}, P::Wood); // braces
    m.Box({-1.25f, 2.2f, -1.0f}, {-1.15f, 2.35f, 1.0f}, P::Wood);
    m.Box({-1.5f, 5.0f, -1.5f}, {1.5f, 5.2f, 1.5f}, P::Wood); // platform
    // The parapets stand 1.0 high around the 3 x 3 platform. The one at z 1.4 to 1.5 leaves the
    // ladder, at z 1.3 to 1.4, just inside it.
    for (float z : {-1.5f, 1.4f})
        m.Box({-1.5f, 5.2f, z}, {1.5f, 6.2f, z + 0.1f}, P::Wood); // parapets
    m.Box({-1.5f, 5.2f, -1.5f}, {-1.4f, 6.2f, 1.5f}, P::Wood);
    m.Box({1.4f, 5.2f, -1.5f}, {1.5f, 6.2f, 1.5f}, P::Wood);
    m.Box({0.4f, 0.0f, 1.3f}, {0.8f, 5.0f, 1.4f}, P::Steel); // ladder
    if (damage == Damage::None) {
        for (float x : {-1.4f, 1.4f})
            for (float z : {-1.4f, 1.4f})
                m.Box({x - 0.06f, 6.2f, z - 0.06f}, {x + 0.06f, 7.2f, z + 0.06f}, P::Wood);
        m.Cone({0, 0, 0}, 2.3f, 7.2f, 8.2f, 4, P::Roof);
    }
    return m;
}

ModelBuilder Rock() {
    ModelBuilder m;
    m.Tapered({-1.1f, 0.0f, -0.9f}, {1.0f, 0.9f, 1.0f}, 0.35f, 0.3f, P::Stone);
    m.Tapered({-0.6f, 0.9f, -0.5f}, {0.5f, 1.3f, 0.6f}, 0.2f, 0.2f, P::Stone);
    m.Tapered({0.7f, 0.0f, 0.3f}, {1.4f, 0.45f, 1.1f}, 0.15f, 0.15f, P::Stone);
    return m;
}

// The burned pine has a taller bare trunk (3.5 instead of 1.6), and its cones shrink to 45% of
// their radius, all in rubber paint. The cone heights stay the same.
ModelBuilder Pine(bool burned) {
    ModelBuilder m;
    m.Prism(1, {0, 0, 0}, 0.16f, 0.0f, burned ? 3.5f : 1.6f, 7, burned ? P::Rubber : P::Bark);
    const P needles = burned ? P::Rubber : P::Needles;
    const float scale = burned ? 0.45f : 1.0f;
    m.Cone({0, 0, 0}, 1.4f * scale, 1.0f, 3.0f, 8, needles);
    m.Cone({0, 0, 0}, 1.1f * scale, 2.1f, 4.1f, 8, needles);
    m.Cone({0, 0, 0}, 0.75f * scale, 3.2f, 5.2f, 8, needles);
    return m;
}

ModelBuilder Fence(bool broken) {
    ModelBuilder m;
    // Five posts stand at x -2 to 2. In the broken fence, the two at x 0 and 1 are cut down to
    // 0.4.
    for (int i = 0; i < 5; ++i) {
        const float x = -2.0f + float(i);
        const float height = broken && (i == 2 || i == 3) ? 0.4f : 1.1f;
        m.Box({x - 0.06f, 0.0f, -0.06f}, {x + 0.06f, height, 0.06f}, P::Wood);
    }
    for (float y : {0.45f, 0.85f}) {
        // Broken rails reach only from x -2 to -0.3, so the right part of the fence has none.
        if (broken) {
            m.Box({-2.0f, y, -0.03f}, {-0.3f, y + 0.1f, 0.03f}, P::Wood);
            continue;
        }
        m.Box({-2.0f, y, -0.03f}, {2.0f, y + 0.1f, 0.03f}, P::Wood);
    }
    return m;
}

// Burned picks the burned atlas. It is set for every damaged and ruined structure and for the
// burned pine, but not for the broken fence.
struct Made {
    const char* File;
    std::function<ModelBuilder()> Build;
    bool Burned;
};

const Made MadeModels[] = {
    {"house.lwo", [] { return House(Damage::None); }, false},
    {"house_damaged.lwo", [] { return House(Damage::Damaged); }, true},
    {"house_ruined.lwo", [] { return House(Damage::Ruined); }, true},
    {"barracks.lwo", [] { return Barracks(Damage::None); }, false},
    {"barracks_damaged.lwo", [] { return Barracks(Damage::Damaged); }, true},
    {"barracks_ruined.lwo", [] { return Barracks(Damage::Ruined); }, true},
    {"depot.lwo", [] { return Depot(Damage::None); }, false},
    {"depot_damaged.lwo", [] { return Depot(Damage::Damaged); }, true},
    {"depot_ruined.lwo", [] { return Depot(Damage::Ruined); }, true},
    {"tower.lwo", [] { return Tower(Damage::None); }, false},
    {"tower_damaged.lwo", [] { return Tower(Damage::Damaged); }, true},
    {"tower_ruined.lwo", [] { return Tower(Damage::Ruined); }, true},
    {"rock.lwo", [] { return Rock(); }, false},
    {"pine.jxo", [] { return Pine(false); }, false},
    {"pine_burned.jxo", [] { return Pine(true); }, true},
    {"fence.jxo", [] { return Fence(false); }, false},
    {"fence_broken.jxo", [] { return Fence(true); }, false},
};

} // namespace

const std::vector<StructureStates>& StructureModels() {
    // Built once on the first call and kept for the whole program, so the returned reference stays
    // valid.
    static const std::vector<StructureStates> states = {
        {"House", {"house.lwo", "house_damaged.lwo", "house_ruined.lwo"}},
        {"Barracks", {"barracks.lwo", "barracks_damaged.lwo", "barracks_ruined.lwo"}},
        {"Depot", {"depot.lwo", "depot_damaged.lwo", "depot_ruined.lwo"}},
        {"Tower", {"tower.lwo", "tower_damaged.lwo", "tower_ruined.lwo"}},
        {"PineTree", {"pine.jxo", "pine_burned.jxo"}},
        {"Rock", {"rock.lwo"}},
        {"Fence", {"fence.jxo", "fence_broken.jxo"}},
    };
    return states;
}

std::vector<std::pair<std::string, std::string>> BuildingModelFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const Made& made : MadeModels) {
        const std::string file = made.File;
        const ModelBuilder model = made.Build();
        // The extension alone decides the writer and the form of the atlas name passed to it.
        const bool lightWave = file.ends_with(".lwo");
        files.emplace_back("Models/" + file, lightWave ? WriteLwo2(model.Lwo(made.Burned ? LwoBurned : LwoPaint))
                                                       : WriteJxo(model.Jxo(made.Burned ? JxoBurned : JxoPaint)));
    }
    return files;
}
