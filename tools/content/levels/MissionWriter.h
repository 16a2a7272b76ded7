// A mission in the engine's level format (version 23), written from its description: a square terrain of hills and
// dips with its textures, decals and roads, water bodies whose flooded tiles the path flags block, the weather, the
// sun's course, the objectives, scenery, land mines, the player's and the enemy's forces, waypoints, areas and the
// mission-script items.
#pragma once

#include "tools/content/levels/LevelRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Missions {

// A round hill (negative height: a dip) on a flat terrain.
struct Hill {
    float X, Z, Height, Spread;
};

struct Point {
    float X, Z;
};

struct Colour3 {
    float R, G, B;
};

// A raised road across a dip, such as a bridge's deck on its embankment or a ford's causeway: along the line from
// `From` to `To` and `HalfWidth` to either side of it its top rises evenly from `FromTop` to `ToTop`, its sides fall
// `Side` units a unit away from it (walls no unit climbs) and its two ends `Ramp` units a unit beyond them (gentle
// enough for every unit). The ground there is the higher of the hills' and the deck's.
struct Deck {
    Point From, To;
    float FromTop, ToTop, HalfWidth, Side, Ramp;
};

// A named rectangle on the ground (an area, or a decal's corners with the decal's texture as its name).
struct Rect {
    std::string Name;
    float X0, Z0, X1, Z1;
};

// The script groups of the units that name none: the player's force (its crews too) and the enemy's.
inline constexpr int32_t SquadGroup = 1, EnemyGroup = 2;

struct Placed {
    std::string Description;
    std::string ScriptName;
    float X, Z;
    float Above = 0.0f;       // height above the ground (aircraft)
    int32_t Group = 0;        // 0: the side's own group
    std::string Carrier = {}; // the script name of the vehicle or bunker of its side it starts in; empty: on the ground
    Point Facing = {1.0f, 0.0f}; // the direction it faces on the ground; a fence faces across the line it runs along
};

// A water body: its rectangle's centre on the ground, its surface height, and its sides along x and z. The rectangle
// holds all the ground below the surface around it, so that the water ends at its banks: its edges lie on ground above
// the surface, or where a river leaves the map on the outer line of the band that shades the playable rectangle's
// edge, 7 samples in from the terrain's edge.
struct Water {
    float X, Z, Surface, Width, Length;
    Colour3 Colour = {0.12f, 0.3f, 0.55f}; // the water's own colour under the sky's reflection
};

struct Mine {
    float X, Z;
    int32_t Type;        // 0 against soldiers, 1 against vehicles
    bool Marked = false; // its mark shows from the start, as on a minefield that scouts have marked
};

// A key of the sun's course: the time in seconds from the start, the direction toward the sun and its light.
struct SunKey {
    float Time;
    float Direction[3];
    float Diffuse[3];
    float Ambient[3];
};

struct Objective {
    std::string Title;
    std::string Text;
    Point At;
    int32_t State = 1; // 0 not shown yet, 1 pending
};

struct Road {
    std::vector<Point> Points;
    std::string Texture = "terrain/road_asfalt_01.dds";
};

struct Mission {
    int32_t Side = 128;
    std::vector<Hill> Hills;
    std::vector<Deck> Decks;
    // One texture a 128 x 128 block of the terrain, row by row; the first one for every block when fewer are named.
    // The campaigns' levels name one: blocks of two textures meet in a straight seam that reads as a fault.
    std::vector<std::string> Textures{"terrain/grass_04.dds"};
    std::vector<Road> Roads;
    std::vector<Rect> Decals; // aligned terrain decals, named by their textures
    // The start view's distance: the camera stands as far due south of the point it looks at as `Camera` lies from
    // `LookAt` (a view that faces north may be kept as it is). A squad that starts near the map's corner is seen from
    // lower down and closer, so that the view, kept inside the border band, still has the squad near its middle.
    Point Camera, LookAt;
    float CameraHeight = 40.0f;
    uint32_t Weather = 0; // the engine's weather flags: 1 sun, 2 rain, 4 thunder, 8 clouds, 16 fog
    uint32_t FogColour = 0xFF8898A8u;
    float FogStart = 120.0f;
    std::vector<SunKey> Sun;
    std::vector<Objective> Objectives;
    std::vector<Placed> Scenery;
    std::vector<Water> Waters;
    std::vector<Mine> Mines;
    std::vector<Placed> Squad;
    std::vector<Placed> Enemies;
    // Units of no side, such as a vehicle left empty: no crew is put aboard them.
    std::vector<Placed> Neutrals;
    std::vector<std::pair<std::string, Point>> Waypoints;
    std::vector<Rect> Areas;
    std::vector<ScriptEntry> Items;
};

// The sun high at noon, the whole mission long.
std::vector<SunKey> NoonSun();
// The sun going down over `seconds`: from the afternoon's white light to a low, red dusk.
std::vector<SunKey> DayToDusk(float seconds);
// Dusk from the start, fading toward night over `seconds`: a low, reddening sun in the west and a dim, blue ambient.
std::vector<SunKey> DuskToNight(float seconds);
// Night the whole mission long: a high moon's pale blue light over a dim, blue ambient.
std::vector<SunKey> MoonlitNight();

// The start view a level file holds: the camera's ground position, the look-at point and the camera's height.
struct StartView {
    Point Position, LookAt;
    float Height;
};
// The level's start view, facing north: over the middle of the player's ground forces, from the mission's distance
// and height (lower and closer for forces by the map's edge), kept where the whole first view lies over the terrain;
// the mission's own view when it faces north and lies over the terrain already with the forces near its middle.
StartView StartCamera(const Mission& m);

// The start view as the engine draws it: a quarter turn's field upright, into the playfield above the panel (1024 x 592
// of the 1024 x 768 screen); tan(pi / 8) and the playfield's shape.
constexpr float ViewHalfField = 0.41421356f, ViewAspect = 1024.0f / 592.0f;
// A view's forward axis, its right (up x forward, flat on the ground) and its up (forward x right).
struct ViewAxes {
    float Forward[3], Right[3], Up[3];
};
// The axes of the camera standing at `back` from its look-at point and `height` above it.
ViewAxes AxesOf(const Point& back, float height);

// The terrain's height at a point.
float HeightAt(const Mission& m, float x, float z);
// The level file's bytes.
std::string WriteMission(const Mission& m);

} // namespace Missions
