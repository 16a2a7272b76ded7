// The mesh pixel host's camera, sun and frame drawing, shared by its scenes.
#pragma once

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Win/User/Window.h"

#include <functional>

constexpr uint32_t HostWidth = 320, HostHeight = 240;

struct HostView {
    D3DXVECTOR3 Eye, At;
    float FieldOfView, Near, Far;
    D3DXVECTOR3 SunDirection;
    float SunDistance, ShadowExtent; // the sun's eye lies that far back along its direction; the box it covers
};

// The level's sun shining along the view's sun direction with those colours, taken into the frame's shading as
// the engine's frame takes it.
void SetHostSun(const HostView& view, float ambient, float diffuse);
// Sets the driver's view, projection and shadow matrices and keeps the view-projection for the probes.
void SetHostView(const HostView& view);
// Prints where a world point lies on the screen: "probe <name> <x> <y>".
void PrintHostProbe(const char* name, const D3DXVECTOR3& world);
// One frame: both shadow maps of the pair (the scene samples the one drawn before), then the scene cleared to
// blue; `draw` draws every mesh once per pass. Saves a screenshot and presents.
void DrawHostScene(HWND window, const HostView& view, const std::function<void()>& draw);
