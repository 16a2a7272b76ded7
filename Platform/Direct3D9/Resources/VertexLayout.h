// Vertex layouts: flexible vertex formats turned into declarations, and what a declaration feeds.
#pragma once

#include "Platform/Direct3D9/D3D9Types.h"

#include <vector>

namespace D3D9 {

// One declaration element resolved to its attribute location.
struct VertexInput {
    int location;
    WORD stream;
    WORD offset;
    D3DDECLTYPE type;
};

// What the fixed-function pipeline needs to know of a layout.
struct VertexLayout {
    std::vector<D3DVERTEXELEMENT9> elements; // without the end marker
    std::vector<VertexInput> inputs;
    bool pretransformed = false; // POSITIONT
    bool hasNormal = false;
    bool hasColor0 = false;
    bool hasColor1 = false;
    BYTE texCoordSize[8] = {}; // 0 when the set is absent
    DWORD fvf = 0;             // 0 when not made from a flexible vertex format
};

// Components and bytes of one element type; 0 for types the layer refuses.
UINT DeclTypeComponents(BYTE type);
UINT DeclTypeBytes(BYTE type);

// Builds the layout of a declaration (up to its end marker); false with a log line when it is refused.
bool BuildLayout(const D3DVERTEXELEMENT9* elements, VertexLayout& layout);
// Builds the layout of a flexible vertex format; false with a log line when it is refused.
bool BuildLayoutFromFvf(DWORD fvf, VertexLayout& layout);
// Bytes of one vertex of a flexible vertex format; 0 when it is refused.
UINT FvfVertexSize(DWORD fvf);

} // namespace D3D9
