// The game's own small models, as .jxo sources.
#pragma once

#include "tools/content/models/JxoWriter.h"
#include "tools/content/models/LwoWriter.h"

// A cube of the given edge length standing on y = 0 around the origin, four points per face with face normals,
// one texture square per face, textured with the one image named.
JxoSource CubeModel(float edge, const std::string& image);
// A square in the plane y = 0, centred on the origin, facing up, its texture repeated tiles times.
JxoSource GroundModel(float size, float tiles, const std::string& image);

// The content level's units, boxes standing on y = 0 facing +z in one material of the one image: a soldier about two
// units tall and a tank of 3 x 5 units.
JxoSource SoldierModel(const std::string& image);
JxoSource TankModel(const std::string& image);

// The same cube as a LightWave object of one layer with the UV map "Crate UV": its sides on the smoothed surface
// "Crate", its top on the faceted surface "Lid", both coloured by the one image.
LwoSource LwoCrateModel(float edge, const std::string& image);
// The same ground square as a LightWave object of two layers, one triangle each, each with its UV map "Ground UV".
LwoSource LwoGroundModel(float size, float tiles, const std::string& image);
// A small four-sided pyramid standing on y = 0 at (x, z), one smoothed surface with a planar image map of the image:
// small enough for the older LWOB form.
LwoSource LwoMarkerModel(float x, float z, float size, const std::string& image);
