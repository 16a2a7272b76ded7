// The game's own small .x models: a rigid box, and a soldier-like figure of 42 bones with four animation sets.
#pragma once

#include "tools/content/models/XFileWriter.h"

// Adds a box between two corners to the mesh: six quads with face normals, each mapped onto the whole texture and,
// when the mesh has materials, of the given one. The index of its first corner.
uint32_t AddXBox(XSourceMesh& mesh, const std::array<float, 3>& min, const std::array<float, 3>& max,
                 uint32_t material);
// The frame of that name at or below `frame`, or null.
XSourceFrame* FindXFrame(XSourceFrame& frame, const std::string& name);

// One frame holding a box mesh of quads, without normals, texture coordinates or materials.
XSourceFile RigidXModel();

// A figure of boxes, one per bone, skinned to a skeleton of 42 bones (hips, spine, neck, head, arms with five
// two-part fingers, legs), with a helmet mesh on the head frame that no bone moves, and the animation sets
// "Idle" and "Move" (looped), "Fire" and "Die" (played once by the game). Both meshes have face normals, texture
// coordinates and materials.
XSourceFile SoldierXModel();
