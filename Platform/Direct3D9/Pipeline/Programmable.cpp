// The conventions programmable drawing shares with the effect system, and the OpenGL entry point.
#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Direct3D9/Direct3D.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Direct3D9/OpenGL/GlBackend.h"

// Fixed attribute slots that match the layout locations in ProgramVertexPrelude. -1 means the
// usage or index has no slot. For example, TEXCOORD 3 gives 6 + 3 = 9, COLOR 1 gives 5, and COLOR
// 2 gives -1.
int ProgramAttributeLocation(D3DDECLUSAGE usage, UINT usageIndex) {
    switch (usage) {
    case D3DDECLUSAGE_POSITION:
    // Pretransformed positions share slot 0 with ordinary ones.
    case D3DDECLUSAGE_POSITIONT:
        return usageIndex == 0 ? 0 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT:
        return usageIndex == 0 ? 1 : -1;
    case D3DDECLUSAGE_BLENDINDICES:
        return usageIndex == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL:
        return usageIndex == 0 ? 3 : -1;
    case D3DDECLUSAGE_COLOR:
        return usageIndex < 2 ? int(4 + usageIndex) : -1;
    case D3DDECLUSAGE_TEXCOORD:
        return usageIndex < 8 ? int(6 + usageIndex) : -1;
    case D3DDECLUSAGE_TANGENT:
        return usageIndex == 0 ? 14 : -1;
    case D3DDECLUSAGE_BINORMAL:
        return usageIndex == 0 ? 15 : -1;
    default:
        return -1;
    }
}

// d3d_ToGl performs the same column changes as ClipFromObject, with d3d_PositionFixup.xy holding
// the half-pixel offsets. It also writes clip distance 0 from the Direct3D clip-space position
// before converting it.
const char* ProgramVertexPrelude() {
    return "layout(location = 0) in vec4 d3d_Position;\n"
           "layout(location = 1) in vec4 d3d_BlendWeight;\n"
           "layout(location = 2) in vec4 d3d_BlendIndices;\n"
           "layout(location = 3) in vec3 d3d_Normal;\n"
           "layout(location = 4) in vec4 d3d_Color0;\n"
           "layout(location = 5) in vec4 d3d_Color1;\n"
           "layout(location = 6) in vec4 d3d_TexCoord0;\n"
           "layout(location = 7) in vec4 d3d_TexCoord1;\n"
           "layout(location = 8) in vec4 d3d_TexCoord2;\n"
           "layout(location = 9) in vec4 d3d_TexCoord3;\n"
           "layout(location = 10) in vec4 d3d_TexCoord4;\n"
           "layout(location = 11) in vec4 d3d_TexCoord5;\n"
           "layout(location = 12) in vec4 d3d_TexCoord6;\n"
           "layout(location = 13) in vec4 d3d_TexCoord7;\n"
           "layout(location = 14) in vec3 d3d_Tangent;\n"
           "layout(location = 15) in vec3 d3d_Binormal;\n"
           "uniform vec4 d3d_PositionFixup;\n"
           "uniform vec4 d3d_ClipPlane0;\n"
           "vec4 d3d_ToGl(vec4 p) {\n"
           "    gl_ClipDistance[0] = dot(p, d3d_ClipPlane0);\n"
           "    return vec4(p.x + d3d_PositionFixup.x * p.w, -p.y + d3d_PositionFixup.y * p.w, 2.0 * p.z - p.w, p.w);\n"
           "}\n";
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    // Only the exact SDK version is accepted. Any other version is logged and yields null.
    if (sdkVersion != D3D_SDK_VERSION) {
        D3D9::LogError("Direct3DCreate9: SDK version %u is not %u", sdkVersion, D3D_SDK_VERSION);
        return nullptr;
    }
    // The device layer receives a factory that makes an OpenGL backend, rather than a backend
    // object.
    return D3D9::CreateDirect3D([] { return std::make_unique<D3D9::GlBackend>(); });
}
