// The generated fixed-function programs: the vertex stage hands on only what the fragment stage of the same state
// reads, the two always agree on it, light code follows each light's type (directional lights alone, without
// specular, light the untransformed normal with the material folded into their colours), and every program compiles
// and links.
#include "Platform/Direct3D9/OpenGL/GlFunctions.h"
#include "Platform/Direct3D9/Pipeline/FixedFunction.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"

#include <functional>
#include <set>
#include <sstream>
#include <string>

using namespace Gl;

namespace {

using D3D9::FixedFunctionKey;
using D3D9::TextureKind;

// The names a source declares with the given storage word ("out" or "in"), flat or not.
std::set<std::string> Declared(const std::string& source, const std::string& storage) {
    // Each line is split into whitespace-separated words, so indentation does not matter. A
    // leading "flat" is skipped. The next word must be the storage word and be followed by a type
    // and a name. For example "flat out vec4 v_diffuse;" gives "vec4 v_diffuse", while a "uniform"
    // line or a statement line is skipped.
    std::set<std::string> names;
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, type, name;
        words >> word;
        if (word == "flat")
            words >> word;
        // A line with the storage word but fewer than two words after it also fails here and adds
        // nothing.
        if (word != storage || !(words >> type >> name))
            continue;
        // Only the text before the first ';' of the name is kept, so "v_tex0;" becomes "v_tex0". A
        // name with no ';' is kept whole.
        names.insert(type + " " + name.substr(0, name.find(';')));
    }
    return names;
}

// Builds both sources from the same key and links them, leaving any error text in log. A zero
// program means failure; OpenGL ignores glDeleteProgram of zero, so the delete needs no check.
bool Links(const FixedFunctionKey& key, std::string& log) {
    const GLuint program = LinkProgram(D3D9::FixedVertexShader(key), D3D9::FixedFragmentShader(key), &log);
    glDeleteProgram(program);
    return program != 0;
}

// One generated-program check: a vertex format and state changes make a key, and the program built
// from it is compared against the expected interface and text.
struct Case {
    const char* name;
    DWORD fvf;
    std::function<void(D3D9::DeviceState&)> set;
    // The texture kind bound at each fixed-function stage, passed straight into the key.
    TextureKind textures[D3D9::kFixedFunctionStages];
    bool points;
    std::set<std::string> outputs; // besides v_diffuse
    // Substrings looked for, or ruled out, in the vertex and fragment sources joined together, so
    // either stage may hold them.
    std::vector<std::string> present, absent;
};

// Stage 0 modulates its texture by the diffuse colour, so the fragment stage reads stage 0's
// texture coordinates.
void TexturedStage(D3D9::DeviceState& state) {
    state.stageStates[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    state.stageStates[0][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    state.stageStates[0][D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
}

// Turns lighting on and enables slot 0, setting only its type; every other light field keeps its
// default.
void OneLight(D3D9::DeviceState& state, D3DLIGHTTYPE type) {
    state.renderStates[D3DRS_LIGHTING] = TRUE;
    D3D9::LightSlot& slot = state.lights[0];
    slot.enabled = true;
    slot.light.Type = type;
}

TEST_F(PixelTest, GeneratedProgramsHandOnOnlyWhatTheirFragmentStageReads) {
    constexpr DWORD kLitTextured = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    constexpr DWORD kColoured = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;
    const TextureKind flat = TextureKind::Flat, none = TextureKind::None;
    // The last case, with pre-transformed vertices, expects the clip distance to be written as a
    // constant 1.0 rather than computed from the position.
    const Case cases[] = {
        {"lit and textured by a directional light",
         kLitTextured,
         [](D3D9::DeviceState& s) {
             // A directional light without specular must use a_normal directly and fold the
             // material into the light colours. No normal matrix, no attenuation
             // ("length(offset)") and no spot ("rho") code may appear.
             TexturedStage(s);
             OneLight(s, D3DLIGHT_DIRECTIONAL);
         },
         {flat, none},
         false,
         {"vec2 v_tex0"},
         {"u_lightDirection[0]", "normal = a_normal", "u_baseColor"},
         {"gl_ClipDistance", "length(offset)", "rho", "halfway", "mat3(u_normalMatrix)", "matDiffuse"}},
        {"a point light and a spot light",
         kLitTextured,
         [](D3D9::DeviceState& s) {
             // Slot 0 is a point light and slot 1 a spot light, so slot 0 gets a position but no
             // spot terms, and slot 1 gets both.
             OneLight(s, D3DLIGHT_POINT);
             D3D9::LightSlot& spot = s.lights[1];
             spot.enabled = true;
             spot.light.Type = D3DLIGHT_SPOT;
         },
         {none, none},
         false,
         {},
         {"u_lightPosition[0]", "u_lightPosition[1]", "u_lightSpot[1]"},
         {"u_lightSpot[0]", "u_lightDirection[0]"}},
        {"specular lighting",
         kLitTextured,
         [](D3D9::DeviceState& s) {
             OneLight(s, D3DLIGHT_DIRECTIONAL);
             s.renderStates[D3DRS_SPECULARENABLE] = TRUE;
         },
         {none, none},
         false,
         {"vec4 v_specular"},
         {"halfway", "mat3(u_normalMatrix)"},
         {}},
        {"specular read as a stage argument, two textured stages, the second a cube",
         kColoured,
         [](D3D9::DeviceState& s) {
             // Stage 1 reads D3DTA_SPECULAR, so v_specular is passed on with no specular lighting;
             // the cube texture at stage 1 gets three-component coordinates.
             TexturedStage(s);
             s.stageStates[1][D3DTSS_COLOROP] = D3DTOP_ADD;
             s.stageStates[1][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
             s.stageStates[1][D3DTSS_COLORARG2] = D3DTA_SPECULAR;
         },
         {flat, TextureKind::Cube},
         false,
         {"vec4 v_specular", "vec2 v_tex0", "vec3 v_tex1"},
         {},
         {}},
        {"a projected texture with vertex fog",
         kColoured,
         [](D3D9::DeviceState& s) {
             // A projected three-component transform makes v_tex0 a vec4, and linear vertex fog
             // adds a per-vertex fog factor.
             TexturedStage(s);
             s.stageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT3 | D3DTTFF_PROJECTED;
             s.renderStates[D3DRS_FOGENABLE] = TRUE;
             s.renderStates[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
         },
         {flat, none},
         false,
         {"vec4 v_tex0", "float v_fog"},
         {},
         {}},
        {"pixel fog, a texture bound to a stage that is off",
         kColoured,
         [](D3D9::DeviceState& s) {
             // Stage 0 keeps its default operations while a texture is bound to stage 1, so no
             // texture coordinates are expected; table fog passes eye depth instead.
             s.renderStates[D3DRS_FOGENABLE] = TRUE;
             s.renderStates[D3DRS_FOGTABLEMODE] = D3DFOG_EXP;
         },
         {none, flat},
         false,
         {"float v_eyeDepth"},
         {},
         {}},
        {"point sprites take their coordinates from the point",
         kColoured,
         [](D3D9::DeviceState& s) {
             // With point sprites on, stage 0's coordinates come from gl_PointCoord, so no v_tex0
             // output is expected even though the stage samples a texture.
             TexturedStage(s);
             s.renderStates[D3DRS_POINTSPRITEENABLE] = TRUE;
         },
         {flat, none},
         true,
         {},
         {"gl_PointSize", "gl_PointCoord"},
         {}},
        {"screen-space vertices under an enabled clip plane",
         D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
         [](D3D9::DeviceState& s) { s.renderStates[D3DRS_CLIPPLANEENABLE] = D3DCLIPPLANE0; },
         {none, none},
         false,
         {},
         {"gl_ClipDistance[0] = 1.0"},
         {}},
    };
    // Every case starts from freshly defaulted state, so changes made by one case never reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3D9::DeviceState state;
        D3D9::SetDefaultStates(state, true, 64, 64);
        c.set(state);
        D3D9::VertexLayout layout;
        // ASSERT stops the whole test if a case's vertex format cannot be turned into a layout.
        ASSERT_TRUE(D3D9::BuildLayoutFromFvf(c.fvf, layout));
        const FixedFunctionKey key = D3D9::MakeFixedFunctionKey(state, layout, c.textures, c.points);
        const std::string vertex = D3D9::FixedVertexShader(key);
        const std::string fragment = D3D9::FixedFragmentShader(key);
        // v_diffuse is added to every case's expected set. Comparing both stages against one set
        // checks that the vertex outputs and fragment inputs agree name for name and type for
        // type.
        std::set<std::string> outputs = c.outputs;
        outputs.insert("vec4 v_diffuse");
        EXPECT_EQ(Declared(vertex, "out"), outputs) << vertex;
        EXPECT_EQ(Declared(fragment, "in"), outputs) << fragment;
        const std::string both = vertex + fragment;
        for (const std::string& text : c.present)
            EXPECT_NE(both.find(text), std::string::npos) << text << "\n" << both;
        for (const std::string& text : c.absent)
            EXPECT_EQ(both.find(text), std::string::npos) << text << "\n" << both;
        std::string log;
        // The link check runs for every case, including those whose text checks already failed,
        // and prints both sources on failure.
        EXPECT_TRUE(Links(key, log)) << log << "\n" << both;
    }
}

} // namespace
