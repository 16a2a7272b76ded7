// The D3DX-shaped helper layer over the Direct3D 9 layer.
#pragma once

#include "D3DX9Core.h"
#include "D3DX9Effect.h"
#include "D3DX9Font.h"
#include "D3DX9Line.h"
#include "D3DX9Math.h"
#include "D3DX9Mesh.h"
#include "D3DX9RenderToSurface.h"
#include "D3DX9Sprite.h"
#include "D3DX9Tex.h"
