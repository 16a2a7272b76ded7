/*
 * Turns Direct3D 9 vertex declarations and flexible vertex formats (FVFs) into a VertexLayout for
 * the fixed-function pipeline. FvfElements expands an FVF into stream-0 declaration elements
 * packed back to back. BuildLayoutFromFvf adds the end marker and hands them to BuildLayout.
 * BuildLayout checks each element, maps its usage to a program attribute location and sets the
 * layout's flags. The DeclType tables give the sizes that both paths rely on.
 */
#include "Platform/Direct3D9/Resources/VertexLayout.h"

#include "Platform/Direct3D9/D3D9Programmable.h"
#include "Platform/Direct3D9/Log.h"

namespace D3D9 {

// Counts are per element, not per byte: D3DCOLOR and UBYTE4 give 4 components in 4 bytes, SHORT2
// gives 2.
UINT DeclTypeComponents(BYTE type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        return 1;
    case D3DDECLTYPE_FLOAT2:
        return 2;
    case D3DDECLTYPE_FLOAT3:
        return 3;
    case D3DDECLTYPE_FLOAT4:
        return 4;
    case D3DDECLTYPE_D3DCOLOR:
        return 4;
    case D3DDECLTYPE_UBYTE4:
        return 4;
    case D3DDECLTYPE_UBYTE4N:
        return 4;
    case D3DDECLTYPE_SHORT2:
        return 2;
    case D3DDECLTYPE_SHORT4:
        return 4;
    case D3DDECLTYPE_SHORT2N:
        return 2;
    case D3DDECLTYPE_SHORT4N:
        return 4;
    case D3DDECLTYPE_USHORT2N:
        return 2;
    case D3DDECLTYPE_USHORT4N:
        return 4;
    case D3DDECLTYPE_FLOAT16_2:
        return 2;
    case D3DDECLTYPE_FLOAT16_4:
        return 4;
    default:
        return 0;
    }
}

UINT DeclTypeBytes(BYTE type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        return 4;
    case D3DDECLTYPE_FLOAT2:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_FLOAT16_2:
        return 4;
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4:
        return 8;
    default:
        return 0;
    }
}

bool BuildLayout(const D3DVERTEXELEMENT9* elements, VertexLayout& layout) {
    layout = VertexLayout{};
    // The loop ends only at the 0xFF stream end marker; a run of MAXD3DDECLLENGTH elements without
    // it is refused.
    for (UINT i = 0; elements[i].Stream != 0xFF; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        if (i >= MAXD3DDECLLENGTH) {
            LogError("vertex declaration without end marker");
            return false;
        }
        // A size of 0 marks an unknown type. On refusal the layout keeps the elements accepted
        // before it, so callers must honour the false result.
        if (e.Stream >= 16 || DeclTypeBytes(e.Type) == 0 || e.Method != D3DDECLMETHOD_DEFAULT) {
            LogError("vertex declaration element %u refused (stream %u, type %u, method %u)", i, e.Stream, e.Type,
                     e.Method);
            return false;
        }
        layout.elements.push_back(e);
        D3DDECLUSAGE usage = D3DDECLUSAGE(e.Usage);
        // Only POSITIONT index 0 marks the layout pretransformed; it then shares POSITION's
        // attribute location.
        if (usage == D3DDECLUSAGE_POSITIONT && e.UsageIndex == 0) {
            layout.pretransformed = true;
            usage = D3DDECLUSAGE_POSITION;
        }
        // An element without a location stays in elements but feeds no input, and the layout is
        // still accepted.
        int location = ProgramAttributeLocation(usage, e.UsageIndex);
        if (location < 0) {
            LogError("vertex declaration usage %u index %u ignored", e.Usage, e.UsageIndex);
            continue;
        }
        layout.inputs.push_back({location, e.Stream, e.Offset, D3DDECLTYPE(e.Type)});
        if (usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0)
            layout.hasNormal = true;
        if (usage == D3DDECLUSAGE_COLOR)
            (e.UsageIndex == 0 ? layout.hasColor0 : layout.hasColor1) = true;
        // Records the set's component count, e.g. a FLOAT2 texture coordinate at index 1 gives
        // texCoordSize[1] = 2.
        if (usage == D3DDECLUSAGE_TEXCOORD)
            layout.texCoordSize[e.UsageIndex] = BYTE(DeclTypeComponents(e.Type));
    }
    return true;
}

namespace {

// Appends the elements of a flexible vertex format; returns the vertex size, 0 when refused.
UINT FvfElements(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& out) {
    // Offsets accumulate in add order, e.g. XYZ|NORMAL|DIFFUSE gives position at 0, normal at 12,
    // colour at 24 and a 28-byte vertex.
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index) {
        out.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = WORD(offset + DeclTypeBytes(type));
    };
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position) {
    case D3DFVF_XYZ:
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        break;
    case D3DFVF_XYZRHW:
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
        break;
    case D3DFVF_XYZW:
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5: {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        // XYZB1 through XYZB5 step by 2 above XYZRHW, so (position - XYZRHW) / 2 gives 1 to 5
        // betas.
        UINT betas = (position - D3DFVF_XYZRHW) / 2;
        bool lastIsIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
        // With XYZB3 and LASTBETA_UBYTE4 there are 2 weights as one FLOAT2 element (FLOAT1 + 1),
        // then UBYTE4 indices.
        UINT weights = lastIsIndices ? betas - 1 : betas;
        if (weights > 0)
            add(BYTE(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
        if (lastIsIndices)
            add((fvf & D3DFVF_LASTBETA_UBYTE4) ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES,
                0);
        break;
    }
    // An FVF without a position is allowed here, as long as it has other elements.
    case 0:
        break;
    default:
        return 0;
    }
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_PSIZE)
        add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (texCount > 8)
        return 0;
    for (UINT i = 0; i < texCount; ++i) {
        // Each set has two format bits starting at bit 16: 0 gives FLOAT2, 1 FLOAT3, 2 FLOAT4 and
        // 3 FLOAT1.
        static constexpr BYTE kTypeOfFormat[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                                  D3DDECLTYPE_FLOAT1};
        add(kTypeOfFormat[(fvf >> (16 + i * 2)) & 3], D3DDECLUSAGE_TEXCOORD, BYTE(i));
    }
    // An FVF that yields no elements returns 0, the same as a refused one.
    return offset;
}

} // namespace

bool BuildLayoutFromFvf(DWORD fvf, VertexLayout& layout) {
    std::vector<D3DVERTEXELEMENT9> elements;
    // A zero vertex size counts as refused, so an empty FVF fails here too.
    if (FvfElements(fvf, elements) == 0) {
        LogError("flexible vertex format 0x%x refused", fvf);
        return false;
    }
    elements.push_back(D3DDECL_END());
    if (!BuildLayout(elements.data(), layout))
        return false;
    // Set only after a successful build, so fvf stays 0 for declarations built by BuildLayout
    // alone.
    layout.fvf = fvf;
    return true;
}

UINT FvfVertexSize(DWORD fvf) {
    std::vector<D3DVERTEXELEMENT9> elements;
    return FvfElements(fvf, elements);
}

} // namespace D3D9
