/*
 * Turns Direct3D 9 fixed-function state into GLSL 3.30 shaders. MakeFixedFunctionKey condenses
 * render states, lights, texture stage states, the vertex layout and the bound texture kinds into
 * a flat FixedFunctionKey, which FixedFunctionKeyHash hashes byte by byte so that identical state
 * can find an already built program. FixedVertexShader and FixedFragmentShader each generate
 * source text from the same key. Both call VaryingsOf, so the outputs of one match the inputs of
 * the other. LightsInObjectSpace and MaterialFolded decide shader shortcuts, and the code that
 * fills the uniforms has to follow the same choices.
 */
#include "Platform/Direct3D9/Pipeline/FixedFunction.h"

#include "Platform/Direct3D9/Log.h"

#include <string_view>

namespace D3D9 {

// Hashes the raw object bytes, so every byte of the key counts, including fields of stages past
// the first disabled one. MakeFixedFunctionKey starts from key{} and leaves those fields as they
// were, so equal state produces equal bytes.
size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const {
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&key), sizeof(key)));
}

// Fills `out` with pointers into state.lights, in the container's iteration order, and returns how
// many it wrote. The pointers stay meaningful only while the lights in state are unchanged.
UINT CollectLights(const DeviceState& state, const D3DLIGHT9* out[kMaxFixedLights]) {
    UINT count = 0;
    for (const auto& [index, slot] : state.lights) {
        // Skips disabled lights and any light whose Type lies outside point..directional, such as
        // a zero-initialised light.
        if (!slot.enabled || slot.light.Type < D3DLIGHT_POINT || slot.light.Type > D3DLIGHT_DIRECTIONAL)
            continue;
        // The check comes before the write, so `out` never takes more than kMaxFixedLights
        // entries. Further enabled lights are ignored.
        if (count == kMaxFixedLights)
            break;
        out[count++] = &slot.light;
    }
    return count;
}

FixedFunctionKey MakeFixedFunctionKey(const DeviceState& state, const VertexLayout& layout,
                                      const TextureKind textures[kFixedFunctionStages], bool points) {
    const DWORD* rs = state.renderStates;
    FixedFunctionKey key{};
    key.pretransformed = layout.pretransformed;
    key.hasNormal = layout.hasNormal;
    key.hasColor0 = layout.hasColor0;
    key.hasColor1 = layout.hasColor1;
    // Pretransformed vertices are already in screen space, so D3DRS_LIGHTING has no effect on
    // them.
    key.lighting = rs[D3DRS_LIGHTING] && !layout.pretransformed;
    if (key.lighting) {
        const D3DLIGHT9* lights[kMaxFixedLights];
        // Without vertex normals no light can shade, so the count stays 0. Ambient and emissive
        // terms are still generated from the material and global ambient.
        key.lightCount = uint8_t(key.hasNormal ? CollectLights(state, lights) : 0);
        for (UINT i = 0; i < key.lightCount; ++i)
            key.lightTypes[i] = uint8_t(lights[i]->Type);
        key.specular = rs[D3DRS_SPECULARENABLE] != 0;
        key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
        bool colorVertex = rs[D3DRS_COLORVERTEX] != 0;
        // A material colour comes from a vertex colour only when COLORVERTEX is on and the layout
        // actually supplies that colour. Otherwise it falls back to the material. For example,
        // DIFFUSEMATERIALSOURCE = D3DMCS_COLOR1 on a layout without colour 0 becomes
        // D3DMCS_MATERIAL. The shader then never reads a_color0, and the key equals the one for
        // the plain material setting.
        auto source = [&](DWORD value) -> uint8_t {
            if (!colorVertex)
                return D3DMCS_MATERIAL;
            if (value == D3DMCS_COLOR1 && layout.hasColor0)
                return D3DMCS_COLOR1;
            if (value == D3DMCS_COLOR2 && layout.hasColor1)
                return D3DMCS_COLOR2;
            return D3DMCS_MATERIAL;
        };
        key.diffuseSource = source(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
        key.ambientSource = source(rs[D3DRS_AMBIENTMATERIALSOURCE]);
        key.specularSource = source(rs[D3DRS_SPECULARMATERIALSOURCE]);
        key.emissiveSource = source(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
    } else {
        // The flag is kept even without lighting. VaryingsOf then passes v_specular, which the
        // unlit path fills from a_color1.
        key.specular = rs[D3DRS_SPECULARENABLE] != 0;
    }
    // Table (per-pixel) fog wins over vertex fog. Vertex fog needs view-space positions, so
    // pretransformed vertices fall through to FromSpecular, which reads the fog factor from colour
    // 1's alpha.
    if (rs[D3DRS_FOGENABLE]) {
        if (rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE) {
            key.fog = FogKind::Pixel;
            key.fogMode = uint8_t(rs[D3DRS_FOGTABLEMODE]);
        } else if (rs[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE && !layout.pretransformed) {
            key.fog = FogKind::Vertex;
            key.fogMode = uint8_t(rs[D3DRS_FOGVERTEXMODE]);
            key.rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0;
        } else {
            key.fog = FogKind::FromSpecular;
        }
    }
    // A value of 0 means no alpha test. D3DCMP_ALWAYS is folded into 0 so that it produces no
    // discard and shares its key with the test being off.
    key.alphaFunc =
        rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS ? uint8_t(rs[D3DRS_ALPHAFUNC]) : 0;
    // Only user clip plane 0 is handled. A pretransformed draw with the plane on gets a constant
    // distance of 1.0, so it is never clipped.
    key.clipDistance = (rs[D3DRS_CLIPPLANEENABLE] & D3DCLIPPLANE0) != 0;
    key.clipPlane0 = key.clipDistance && !layout.pretransformed;
    key.flatShading = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    // Point fields stay zero for other primitives, so the same state draws triangles and points
    // with different keys only when points are drawn.
    if (points) {
        key.points = 1;
        key.pointSprite = rs[D3DRS_POINTSPRITEENABLE] != 0;
        key.pointScale = rs[D3DRS_POINTSCALEENABLE] != 0 && !layout.pretransformed;
    }
    for (int i = 0; i < 8; ++i)
        key.texCoordSize[i] = layout.texCoordSize[i];
    // Stops at the first stage whose colour op is D3DTOP_DISABLE. That stage keeps only its op,
    // and later stages keep the zeros of key{}, which StageActive treats as inactive.
    for (UINT s = 0; s < kFixedFunctionStages; ++s) {
        const DWORD* ts = state.stageStates[s];
        FixedStageKey& stage = key.stages[s];
        stage.colorOp = uint8_t(ts[D3DTSS_COLOROP]);
        if (stage.colorOp == D3DTOP_DISABLE)
            break;
        stage.colorArg0 = uint8_t(ts[D3DTSS_COLORARG0]);
        stage.colorArg1 = uint8_t(ts[D3DTSS_COLORARG1]);
        stage.colorArg2 = uint8_t(ts[D3DTSS_COLORARG2]);
        stage.alphaOp = uint8_t(ts[D3DTSS_ALPHAOP]);
        stage.alphaArg0 = uint8_t(ts[D3DTSS_ALPHAARG0]);
        stage.alphaArg1 = uint8_t(ts[D3DTSS_ALPHAARG1]);
        stage.alphaArg2 = uint8_t(ts[D3DTSS_ALPHAARG2]);
        stage.resultArg = uint8_t(ts[D3DTSS_RESULTARG]);
        // The low three bits pick one of the eight texture coordinate sets. The bits from 16 up
        // carry the generation mode, which the vertex shader reads as 1 for the normal, 2 for the
        // eye position and 3 for the reflection vector.
        stage.texCoordIndex = uint8_t(ts[D3DTSS_TEXCOORDINDEX] & 7);
        stage.texGen = uint8_t(ts[D3DTSS_TEXCOORDINDEX] >> 16);
        // The low bits give how many components the texture transform yields. The projected flag
        // makes Sample divide by the last of them.
        stage.transformCount = uint8_t(ts[D3DTSS_TEXTURETRANSFORMFLAGS] & 7);
        stage.projected = (ts[D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED) != 0;
        stage.texture = textures[s];
    }
    return key;
}

// True when lighting uses only material constants for diffuse, ambient and emissive. The vertex
// shader then starts from one u_baseColor and adds light colours without multiplying by any
// material, so the uniform code has to supply those colours with the material already applied. The
// specular source is not part of the test because specular is still multiplied by matSpecular.
bool MaterialFolded(const FixedFunctionKey& key) {
    return key.lighting && key.diffuseSource == D3DMCS_MATERIAL && key.ambientSource == D3DMCS_MATERIAL &&
           key.emissiveSource == D3DMCS_MATERIAL;
}

namespace {

std::string Num(int value) {
    return std::to_string(value);
}

// d is the fog distance, u_fog.x the start, u_fog.y the end and u_fog.z the density. Any mode
// other than EXP and EXP2 gets the linear formula. For example, start 10, end 110 and d 60 give
// (110 - 60) / 100 = 0.5. A factor of 1 means no fog, because the caller mixes towards the fog
// colour as it falls.
const char* FogFactor(uint8_t mode) {
    switch (mode) {
    case D3DFOG_EXP:
        return "exp(-u_fog.z * d)";
    case D3DFOG_EXP2:
        return "exp(-(u_fog.z * d) * (u_fog.z * d))";
    default:
        return "(u_fog.y - d) / (u_fog.y - u_fog.x)";
    }
}

// The GLSL expression of a material colour by its source.
std::string MaterialColor(uint8_t source, const char* material) {
    // D3DMCS_COLOR1 is the diffuse vertex colour at attribute a_color0, and COLOR2 the specular
    // one at a_color1.
    if (source == D3DMCS_COLOR1)
        return "a_color0";
    if (source == D3DMCS_COLOR2)
        return "a_color1";
    return material;
}

// Zero covers the stages after the first disabled one, which MakeFixedFunctionKey leaves unset.
bool StageActive(const FixedStageKey& stage) {
    return stage.colorOp != 0 && stage.colorOp != D3DTOP_DISABLE;
}

// The select bits of any of the six arguments naming specular mean the fragment stage needs
// v_specular, even when SPECULARENABLE is off.
bool ReadsSpecular(const FixedStageKey& stage) {
    for (uint8_t arg :
         {stage.colorArg0, stage.colorArg1, stage.colorArg2, stage.alphaArg0, stage.alphaArg1, stage.alphaArg2})
        if ((arg & D3DTA_SELECTMASK) == D3DTA_SPECULAR)
            return true;
    return false;
}

// What the fragment stage of a key reads from the vertex stage besides the diffuse colour.
struct Varyings {
    bool specular = false;
    bool fog = false;
    bool eyeDepth = false;
    // Components of each stage's texture coordinates: 0 when the stage samples none through them.
    int texComponents[kFixedFunctionStages] = {};
};

// The single source of the interface between the two shaders. Both generators call it, so every
// `out` declared by one is the `in` of the other. Point sprites sample through gl_PointCoord, so
// they pass no texture coordinates. Otherwise a projected stage passes vec4, a flat texture vec2,
// and a cube or shadow texture vec3.
Varyings VaryingsOf(const FixedFunctionKey& key) {
    Varyings v;
    v.specular = key.specular != 0;
    // FromSpecular fog also travels as v_fog, because the vertex shader copies colour 1's alpha
    // into it.
    v.fog = key.fog == FogKind::Vertex || key.fog == FogKind::FromSpecular;
    v.eyeDepth = key.fog == FogKind::Pixel;
    for (UINT i = 0; i < kFixedFunctionStages; ++i) {
        const FixedStageKey& stage = key.stages[i];
        if (!StageActive(stage))
            break;
        v.specular = v.specular || ReadsSpecular(stage);
        if (stage.texture == TextureKind::None || key.pointSprite)
            continue;
        // Flat images read two components, cube and depth images three, projected ones up to the divisor.
        v.texComponents[i] = stage.projected ? 4 : stage.texture == TextureKind::Flat ? 2 : 3;
    }
    return v;
}

} // namespace

// When true, the vertex shader uses a_normal without the normal matrix. The lambert term then dots
// it with u_lightDirection directly, so those directions must be given in object space. Point and
// spot lights, specular and normalisation all work on view-space positions or normals, so any of
// them rules this out.
bool LightsInObjectSpace(const FixedFunctionKey& key) {
    if (!key.lighting || !key.lightCount || key.specular || key.normalizeNormals)
        return false;
    for (int i = 0; i < key.lightCount; ++i)
        if (key.lightTypes[i] != D3DLIGHT_DIRECTIONAL)
            return false;
    // Coordinates generated from the normal or its reflection want it in view space.
    const Varyings varyings = VaryingsOf(key);
    for (UINT i = 0; i < kFixedFunctionStages; ++i)
        if (varyings.texComponents[i] && (key.stages[i].texGen == 1 || key.stages[i].texGen == 3))
            return false;
    return true;
}

namespace {

const char* VectorType(int components) {
    return components == 2 ? "vec2" : components == 3 ? "vec3" : "vec4";
}

// The lighting of light i of the given type: added to ambient, diffuse and specular, or with the material folded
// into the light's colours, straight to the vertex colour (a directional light's ambient share is in the base).
std::string LightCode(int i, uint8_t type, bool withSpecular, bool materialFolded) {
    const std::string n = Num(i);
    std::string s = "    {\n";
    if (type == D3DLIGHT_DIRECTIONAL) {
        s += "        vec3 toLight = u_lightDirection[" + n +
             "].xyz;\n"
             "        float attenuation = 1.0;\n";
    } else {
        // Attenuation is 1 / (x + y·d + z·d²), 0 beyond the range in factors.w, and 1 when the sum
        // is not positive so nothing divides by zero. For example, factors (1, 0.1, 0) at d = 10
        // give a falloff of 2 and an attenuation of 0.5. A zero distance gets a fixed direction,
        // so normalising never divides by zero.
        s += "        vec3 offset = u_lightPosition[" + n +
             "].xyz - eye.xyz;\n"
             "        float dist = length(offset);\n"
             "        vec3 toLight = dist > 0.0 ? offset / dist : vec3(0.0, 0.0, 1.0);\n"
             "        vec4 factors = u_lightAttenuation[" +
             n +
             "];\n"
             "        float falloff = factors.x + factors.y * dist + factors.z * dist * dist;\n"
             "        float attenuation = dist > factors.w ? 0.0 : (falloff > 0.0 ? 1.0 / falloff : 1.0);\n";
        // rho is the cosine between the spot axis and the way to the vertex. cone.x is the inner
        // cosine and cone.y the outer one, which is smaller. Vertices inside the inner cone get
        // full light and those outside the outer cone none. Between them the light follows the
        // normalised position raised to the falloff in .w. The 1e-6 guards keep the division and
        // the exponent from reaching zero.
        if (type == D3DLIGHT_SPOT)
            s += "        float rho = dot(-toLight, u_lightSpot[" + n +
                 "].xyz);\n"
                 "        vec2 cone = u_lightCone[" +
                 n +
                 "].xy;\n"
                 "        float inner = clamp((rho - cone.y) / max(cone.x - cone.y, 1e-6), 0.0, 1.0);\n"
                 "        attenuation *= rho > cone.x ? 1.0 : (rho <= cone.y ? 0.0 : pow(inner, max(u_lightSpot[" +
                 n + "].w, 1e-6)));\n";
    }
    // A light behind the surface adds nothing to diffuse: clamping the factor costs less per vertex than a branch.
    s += "        float lambert = max(dot(normal, toLight), 0.0);\n";
    // When folded, a directional light's ambient is constant and already in u_baseColor, so only
    // diffuse is added. Point and spot ambient varies with attenuation, so it is added here per
    // vertex.
    if (!materialFolded)
        s += "        ambient += attenuation * u_lightAmbient[" + n +
             "].rgb;\n"
             "        diffuse += attenuation * lambert * u_lightDiffuse[" +
             n + "].rgb;\n";
    else if (type == D3DLIGHT_DIRECTIONAL)
        s += "        colour += lambert * u_lightDiffuse[" + n + "].rgb;\n";
    else
        s += "        colour += attenuation * (u_lightAmbient[" + n + "].rgb + lambert * u_lightDiffuse[" + n +
             "].rgb);\n";
    // Blinn-Phong highlight using the halfway vector, added only where the light reaches the front
    // of the surface. A power of 0 would make pow return 1 everywhere, so it adds nothing instead.
    if (withSpecular)
        s += "        if (lambert > 0.0) {\n"
             "            vec3 halfway = normalize(toLight + toViewer);\n"
             "            float facing = max(dot(normal, halfway), 0.0);\n"
             "            if (facing > 0.0 && u_materialPower > 0.0)\n"
             "                specular += attenuation * pow(facing, u_materialPower) * u_lightSpecular[" +
             n +
             "].rgb;\n"
             "        }\n";
    s += "    }\n";
    return s;
}

} // namespace

// Vertex attributes use fixed locations: 0 position, 3 normal, 4 and 5 the two colours, 6 + i
// texture set i. The vertex setup must bind buffers to the same numbers. Uniforms the generated
// code never reads may be dropped by the GLSL compiler, in which case their location lookups
// return -1.
std::string FixedVertexShader(const FixedFunctionKey& key) {
    const Varyings varyings = VaryingsOf(key);
    std::string s = "#version 330 core\n"
                    "layout(location = 0) in vec4 a_position;\n"
                    "layout(location = 3) in vec3 a_normal;\n"
                    "layout(location = 4) in vec4 a_color0;\n"
                    "layout(location = 5) in vec4 a_color1;\n";
    // Only the coordinate sets present in the layout are declared. Missing components are padded
    // explicitly where the coordinates are built below.
    for (int i = 0; i < 8; ++i)
        if (key.texCoordSize[i])
            s += "layout(location = " + Num(6 + i) + ") in vec4 a_tex" + Num(i) + ";\n";
    s += "uniform mat4 u_clipFromObject;\n"
         "uniform mat4 u_worldView;\n"
         "uniform mat4 u_world;\n"
         "uniform mat4 u_normalMatrix;\n"
         "uniform mat4 u_texMatrix[2];\n"
         "uniform vec4 u_viewportRect;\n"
         "uniform vec4 u_depthRange;\n"
         "uniform vec4 u_clipPlane;\n"
         "uniform vec4 u_fog;\n"
         "uniform vec4 u_materialDiffuse, u_materialAmbient, u_materialSpecular, u_materialEmissive;\n"
         "uniform float u_materialPower;\n"
         "uniform vec4 u_globalAmbient;\n"
         "uniform vec4 u_baseColor;\n"
         "uniform vec4 u_point;\n"
         "uniform vec4 u_pointScale;\n";
    // The light arrays are sized to exactly lightCount, so uploads must not write more elements
    // than that.
    if (key.lightCount) {
        // Per light: the way towards a directional light; view-space position; attenuation factors and range;
        // view-space spot direction and falloff; cosines of the inner and outer half cone.
        const std::string count = "[" + Num(key.lightCount) + "];\n";
        for (const char* name : {"u_lightDirection", "u_lightDiffuse", "u_lightSpecular", "u_lightAmbient",
                                 "u_lightPosition", "u_lightAttenuation", "u_lightSpot", "u_lightCone"})
            s += std::string("uniform vec4 ") + name + count;
    }
    // Flat shading takes the colours of each primitive's first vertex.
    const std::string colourQualifier = key.flatShading ? "flat " : "";
    s += colourQualifier + "out vec4 v_diffuse;\n";
    if (varyings.specular)
        s += colourQualifier + "out vec4 v_specular;\n";
    for (UINT i = 0; i < kFixedFunctionStages; ++i)
        if (varyings.texComponents[i])
            s += std::string("out ") + VectorType(varyings.texComponents[i]) + " v_tex" + Num(int(i)) + ";\n";
    if (varyings.fog)
        s += "out float v_fog;\n";
    if (varyings.eyeDepth)
        s += "out float v_eyeDepth;\n";
    s += "void main() {\n"
         "    vec4 eye = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "    vec3 normal = vec3(0.0, 0.0, 1.0);\n";
    // Screen-space vertices keep their depth within the viewport's depth range, clamped rather than clipped, as
    // the hardware does: the interface draws at depth 0 also under a viewport whose range starts above it.
    if (key.pretransformed) {
        // Pretransformed positions are in pixels with 1/w in .w. Adding 0.5 moves Direct3D 9's
        // pixel centres, which sit on whole coordinates, onto OpenGL's. For example, x = 0 in an
        // 800-pixel-wide viewport at 0 gives 0.5 / 800 · 2 - 1 = -0.99875, the centre of the first
        // pixel. Multiplying by w lets the rasteriser interpolate perspective-correctly. A zero
        // depth span maps every depth to 0.
        s += "    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
             "    vec2 ndc = (a_position.xy + 0.5 - u_viewportRect.xy) / u_viewportRect.zw * 2.0 - 1.0;\n"
             "    float depthSpan = u_depthRange.y - u_depthRange.x;\n"
             "    float z = depthSpan > 0.0 ? clamp((a_position.z - u_depthRange.x) / depthSpan, 0.0, 1.0) : 0.0;\n"
             "    gl_Position = vec4(ndc * w, (z * 2.0 - 1.0) * w, w);\n";
        if (varyings.eyeDepth)
            s += "    v_eyeDepth = a_position.z;\n";
    } else {
        s += "    gl_Position = u_clipFromObject * a_position;\n"
             "    eye = u_worldView * a_position;\n";
        if (varyings.eyeDepth)
            s += "    v_eyeDepth = eye.z;\n";
        // Skips the normal matrix when the lights are in object space. Otherwise the normal is
        // only renormalised when NORMALIZENORMALS asks for it.
        if (key.hasNormal && LightsInObjectSpace(key)) {
            s += "    normal = a_normal;\n";
        } else if (key.hasNormal) {
            s += "    normal = mat3(u_normalMatrix) * a_normal;\n";
            if (key.normalizeNormals)
                s += "    normal = normalize(normal);\n";
        }
    }
    // The plane is compared against world-space positions, so u_clipPlane has to be in world
    // space.
    if (key.clipDistance)
        s += key.clipPlane0 ? "    gl_ClipDistance[0] = dot(u_world * a_position, u_clipPlane);\n"
                            : "    gl_ClipDistance[0] = 1.0;\n";
    if (key.lighting) {
        const bool folded = MaterialFolded(key);
        if (folded)
            s += "    vec3 colour = u_baseColor.rgb;\n";
        else
            s += "    vec4 matDiffuse = " + MaterialColor(key.diffuseSource, "u_materialDiffuse") + ";\n" +
                 "    vec4 matAmbient = " + MaterialColor(key.ambientSource, "u_materialAmbient") + ";\n" +
                 "    vec4 matEmissive = " + MaterialColor(key.emissiveSource, "u_materialEmissive") + ";\n" +
                 "    vec3 ambient = u_globalAmbient.rgb;\n"
                 "    vec3 diffuse = vec3(0.0);\n";
        if (varyings.specular)
            s += "    vec4 matSpecular = " + MaterialColor(key.specularSource, "u_materialSpecular") + ";\n" +
                 "    vec3 specular = vec3(0.0);\n";
        // Highlights are accumulated only when SPECULARENABLE is set. A stage that merely reads
        // the specular argument gets zero specular.
        const bool withSpecular = key.specular && varyings.specular;
        // With a local viewer the direction from vertex to eye varies per vertex. Otherwise every
        // vertex uses the same constant direction.
        if (key.lightCount && withSpecular)
            s += std::string("    vec3 toViewer = ") +
                 (key.localViewer ? "-normalize(eye.xyz);\n" : "vec3(0.0, 0.0, -1.0);\n");
        for (int i = 0; i < key.lightCount; ++i)
            s += LightCode(i, key.lightTypes[i], withSpecular, folded);
        // Colour is clamped to 0..1 as a vertex colour would be. Alpha comes from the diffuse
        // material (or u_baseColor when folded), not from the lights.
        s += folded
                 ? "    v_diffuse = vec4(clamp(colour, 0.0, 1.0), u_baseColor.a);\n"
                 : "    v_diffuse = vec4(clamp(matEmissive.rgb + ambient * matAmbient.rgb + diffuse * matDiffuse.rgb, "
                   "0.0, 1.0), clamp(matDiffuse.a, 0.0, 1.0));\n";
        // The specular alpha is colour 1's alpha, the same value FromSpecular fog reads.
        if (varyings.specular)
            s += "    v_specular = vec4(clamp(specular * matSpecular.rgb, 0.0, 1.0), " +
                 std::string(key.hasColor1 ? "a_color1.a" : "0.0") + ");\n";
    } else {
        // Unlit vertices without colours default to white diffuse and black specular.
        s += std::string("    v_diffuse = ") + (key.hasColor0 ? "a_color0" : "vec4(1.0)") + ";\n";
        if (varyings.specular)
            s += std::string("    v_specular = ") + (key.hasColor1 ? "a_color1" : "vec4(0.0)") + ";\n";
    }
    for (UINT i = 0; i < kFixedFunctionStages; ++i) {
        const int components = varyings.texComponents[i];
        if (!components)
            continue;
        const FixedStageKey& stage = key.stages[i];
        std::string coord;
        switch (stage.texGen) {
        case 1:
            coord = "vec4(normal, 1.0)";
            break;
        case 2:
            coord = "vec4(eye.xyz, 1.0)";
            break;
        case 3:
            coord = "vec4(reflect(normalize(eye.xyz), normal), 1.0)";
            break;
        default: {
            // The generated value gets 1 right after the last supplied component rather than in w,
            // as GL's attribute default would put it. For example, two components become (u, v, 1,
            // 0). A set absent from the layout reads (0, 0, 0, 1).
            int size = key.texCoordSize[stage.texCoordIndex];
            std::string input = "a_tex" + Num(stage.texCoordIndex);
            if (size == 0)
                coord = "vec4(0.0, 0.0, 0.0, 1.0)";
            else if (size == 1)
                coord = "vec4(" + input + ".x, 1.0, 0.0, 0.0)";
            else if (size == 2)
                coord = "vec4(" + input + ".xy, 1.0, 0.0)";
            else
                coord = input;
        }
        }
        // Applies the stage's own texture matrix only when the transform flags give a component
        // count.
        if (stage.transformCount)
            coord = "u_texMatrix[" + Num(int(i)) + "] * " + coord;
        // Keeps only the components VaryingsOf declared for this stage, so the assignment matches
        // the out type.
        const char* swizzle = components == 2 ? ".xy" : components == 3 ? ".xyz" : "";
        s += "    v_tex" + Num(int(i)) + " = (" + coord + ")" + swizzle + ";\n";
    }
    // With scaling, size = viewport height · u_point.x / sqrt(A + B·d + C·d²), taking A, B and C
    // from u_pointScale. For example, a height of 600, size 1, A = B = 0, C = 1 and d = 10 give 60
    // pixels. The result is clamped to the range held in u_point.y and .z.
    if (key.points) {
        // Point size in pixels; with scaling it shrinks with the distance from the eye.
        s += key.pointScale ? "    float eyeDistance = length(eye.xyz);\n"
                              "    float size = u_viewportRect.w * u_point.x * inversesqrt(max(u_pointScale.x + "
                              "u_pointScale.y * eyeDistance + u_pointScale.z * eyeDistance * eyeDistance, 1e-6));\n"
                            : "    float size = u_point.x;\n";
        s += "    gl_PointSize = clamp(size, u_point.y, u_point.z);\n";
    }
    if (key.fog == FogKind::Vertex) {
        // Range fog measures the true distance to the eye, and otherwise only the depth along z.
        s += std::string("    float d = ") + (key.rangeFog ? "length(eye.xyz)" : "abs(eye.z)") + ";\n" +
             "    v_fog = clamp(" + FogFactor(key.fogMode) + ", 0.0, 1.0);\n";
    } else if (key.fog == FogKind::FromSpecular) {
        // Without colour 1 the factor is 1.0, which leaves the colour unfogged.
        s += std::string("    v_fog = ") + (key.hasColor1 ? "a_color1.a" : "1.0") + ";\n";
    }
    s += "}\n";
    return s;
}

namespace {

// The GLSL value of a stage argument.
std::string Argument(uint8_t arg, int stage) {
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        value = "diffuse";
        break;
    case D3DTA_CURRENT:
        value = "current";
        break;
    case D3DTA_TEXTURE:
        value = "tex" + Num(stage);
        break;
    case D3DTA_TFACTOR:
        value = "u_textureFactor";
        break;
    case D3DTA_SPECULAR:
        value = "specular";
        break;
    case D3DTA_TEMP:
        value = "temp";
        break;
    default:
        value = "vec4(1.0)";
        break;
    }
    if (arg & D3DTA_ALPHAREPLICATE)
        value = "vec4(" + value + ".a)";
    if (arg & D3DTA_COMPLEMENT)
        value = "(vec4(1.0) - " + value + ")";
    return value;
}

// The GLSL expression of one blending operation on arguments a0, a1, a2 (vec4; the caller keeps .rgb or .a).
std::string Operation(uint8_t op, const std::string& a0, const std::string& a1, const std::string& a2, int stage) {
    std::string tex = "tex" + Num(stage);
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X:
        return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + " + " + a2 + " - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X:
        return "2.0 * (" + a1 + " + " + a2 + " - vec4(0.5))";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", u_textureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a1 + " + " + a2 + " * (1.0 - " + tex + ".a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return a1 + " + " + a1 + ".a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return a1 + " * " + a2 + " + vec4(" + a1 + ".a)";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return "(1.0 - " + a1 + ".a) * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return "(vec4(1.0) - " + a1 + ") * " + a2 + " + vec4(" + a1 + ".a)";
    case D3DTOP_DOTPRODUCT3:
        return "vec4(4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5))";
    case D3DTOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:
        return a1;
    }
}

// alpha here is current.a rounded to whole steps of 0..255. For example, 0.5 gives floor(127.5 +
// 0.5) = 128, so u_alphaRef must be in the same 0..255 scale.
const char* Comparison(uint8_t func) {
    switch (func) {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "alpha < u_alphaRef";
    case D3DCMP_EQUAL:
        return "alpha == u_alphaRef";
    case D3DCMP_LESSEQUAL:
        return "alpha <= u_alphaRef";
    case D3DCMP_GREATER:
        return "alpha > u_alphaRef";
    case D3DCMP_NOTEQUAL:
        return "alpha != u_alphaRef";
    case D3DCMP_GREATEREQUAL:
        return "alpha >= u_alphaRef";
    default:
        return "true";
    }
}

// The divisor is the component at transformCount - 1, or w when there is no transform. For
// example, a count of 3 divides .xy by .z. A shadow sample returns its single comparison result
// spread over a vec4. A stage without texture samples white.
std::string Sample(const FixedStageKey& stage, int index, bool pointSprite) {
    std::string sampler = "u_texture" + Num(index);
    // Point sprites span their texture from the top-left corner.
    std::string coord = pointSprite ? "vec4(gl_PointCoord, 0.0, 1.0)" : "v_tex" + Num(index);
    // The component a projected coordinate is divided by: the last one the transform produces.
    int count = stage.transformCount ? stage.transformCount : 4;
    std::string divisor = coord + "." + std::string(1, "xyzw"[count - 1]);
    switch (stage.texture) {
    case TextureKind::None:
        return "vec4(1.0)";
    case TextureKind::Cube:
        return "texture(" + sampler + ", " + coord + ".xyz)";
    case TextureKind::Shadow:
        if (stage.projected)
            return "vec4(texture(" + sampler + ", vec3(" + coord + ".xy / " + divisor + ", " + coord + ".z / " +
                   divisor + ")))";
        return "vec4(texture(" + sampler + ", " + coord + ".xyz))";
    default:
        if (stage.projected)
            return "texture(" + sampler + ", " + coord + ".xy / " + divisor + ")";
        return "texture(" + sampler + ", " + coord + ".xy)";
    }
}

} // namespace

// Runs the texture stages in order over current, starting from the interpolated diffuse colour,
// then adds specular, alpha-tests, applies fog, and writes current.
std::string FixedFragmentShader(const FixedFunctionKey& key) {
    const Varyings varyings = VaryingsOf(key);
    const std::string colourQualifier = key.flatShading ? "flat " : "";
    std::string s = "#version 330 core\n" + colourQualifier + "in vec4 v_diffuse;\n";
    if (varyings.specular)
        s += colourQualifier + "in vec4 v_specular;\n";
    for (UINT i = 0; i < kFixedFunctionStages; ++i)
        if (varyings.texComponents[i])
            s += std::string("in ") + VectorType(varyings.texComponents[i]) + " v_tex" + Num(int(i)) + ";\n";
    if (varyings.fog)
        s += "in float v_fog;\n";
    if (varyings.eyeDepth)
        s += "in float v_eyeDepth;\n";
    s += "uniform vec4 u_textureFactor;\n"
         "uniform vec4 u_fog;\n"
         "uniform vec4 u_fogColor;\n"
         "uniform float u_alphaRef;\n";
    // Each sampler is named u_texture<stage>, so the code binding textures must use the stage
    // index as the name.
    for (UINT i = 0; i < kFixedFunctionStages; ++i) {
        switch (key.stages[i].texture) {
        case TextureKind::Flat:
            s += "uniform sampler2D u_texture" + Num(int(i)) + ";\n";
            break;
        case TextureKind::Cube:
            s += "uniform samplerCube u_texture" + Num(int(i)) + ";\n";
            break;
        case TextureKind::Shadow:
            s += "uniform sampler2DShadow u_texture" + Num(int(i)) + ";\n";
            break;
        default:
            break;
        }
    }
    s += "out vec4 o_color;\n"
         "void main() {\n"
         "    vec4 diffuse = v_diffuse;\n"
         "    vec4 current = diffuse;\n"
         "    vec4 temp = vec4(0.0);\n";
    if (varyings.specular)
        s += "    vec4 specular = v_specular;\n";
    // The loop stops at the same first inactive stage that VaryingsOf stops at.
    for (UINT i = 0; i < kFixedFunctionStages; ++i) {
        const FixedStageKey& stage = key.stages[i];
        if (stage.colorOp == 0 || stage.colorOp == D3DTOP_DISABLE)
            break;
        int n = int(i);
        // A stage can write temp instead of current, so later stages can reach an earlier result
        // through D3DTA_TEMP.
        std::string result = stage.resultArg == D3DTA_TEMP ? "temp" : "current";
        s += "    {\n"
             "        vec4 tex" +
             Num(n) + " = " + Sample(stage, n, key.pointSprite) + ";\n";
        std::string color = Operation(stage.colorOp, Argument(stage.colorArg0, n), Argument(stage.colorArg1, n),
                                      Argument(stage.colorArg2, n), n);
        // Each stage clamps its result to 0..1. Colour always comes from the colour op, and with
        // the alpha op disabled the stage keeps current's alpha.
        s += "        vec3 rgb = clamp((" + color + ").rgb, 0.0, 1.0);\n";
        if (stage.alphaOp != D3DTOP_DISABLE) {
            std::string alpha = Operation(stage.alphaOp, Argument(stage.alphaArg0, n), Argument(stage.alphaArg1, n),
                                          Argument(stage.alphaArg2, n), n);
            s += "        float a = clamp((" + alpha + ").a, 0.0, 1.0);\n";
        } else {
            s += "        float a = current.a;\n";
        }
        s += "        " + result +
             " = vec4(rgb, a);\n"
             "    }\n";
    }
    // specular is always declared here, because key.specular makes VaryingsOf pass it.
    if (key.specular)
        s += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    if (key.alphaFunc) {
        // Rounding before the comparison makes EQUAL and NOTEQUAL act on whole 0..255 steps, not
        // on interpolated fractions.
        s += "    float alpha = floor(current.a * 255.0 + 0.5);\n"
             "    if (!(" +
             std::string(Comparison(key.alphaFunc)) + ")) discard;\n";
    }
    if (key.fog == FogKind::Pixel) {
        // For pretransformed draws v_eyeDepth is the screen depth, so the fog start and end have
        // to be in that scale.
        s += "    float d = abs(v_eyeDepth);\n"
             "    float f = clamp(" +
             std::string(FogFactor(key.fogMode)) +
             ", 0.0, 1.0);\n"
             "    current.rgb = mix(u_fogColor.rgb, current.rgb, f);\n";
    } else if (key.fog != FogKind::None) {
        s += "    current.rgb = mix(u_fogColor.rgb, current.rgb, clamp(v_fog, 0.0, 1.0));\n";
    }
    s += "    o_color = current;\n"
         "}\n";
    return s;
}

} // namespace D3D9
