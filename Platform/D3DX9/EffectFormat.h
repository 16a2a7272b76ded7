// The effect file format: GLSL programs with techniques, passes, per-pass render states and parameters.
//
// An effect file is line-oriented text. Outside code blocks, '#' starts a comment that runs to the end of the
// line, blank lines are ignored and words are separated by blanks ('=' counts as a word of its own). Names are
// matched with case; keywords and state names without.
//
//   parameter <type> <Name>[<count>] [= <value> ...] [<SamplerState>=<Value> ...]
//       A value the engine sets by name. Types and their GLSL uniforms:
//         float, float2, float3, float4  ->  float, vec2, vec3, vec4
//         float4x4                       ->  mat4 (the matrix as the engine sets it, rows of the row-vector
//                                            convention, arrives as its transpose, so M * v in GLSL is v · M)
//         int, bool                      ->  int, bool
//         texture, texturecube           ->  sampler2D, samplerCube
//         textureshadow                  ->  sampler2DShadow (a depth texture with comparison)
//       "[count]" makes an array of 1 to 1024 elements (not for textures). Numeric parameters may give initial
//       values after '='; textures may give sampler states: MinFilter, MagFilter, MipFilter (None, Point,
//       Linear, Anisotropic), AddressU, AddressV, AddressW (Wrap, Mirror, Clamp, Border), MaxAnisotropy
//       (a number). Texture parameters take texture units in the order they are declared (at most 8).
//
//   code common|vertex|fragment <Name>
//   ...GLSL lines...
//   end
//       A block of GLSL, taken verbatim up to the line that holds only "end". Common blocks go in front of every
//       stage; a vertex or fragment block holds one stage's main(). A vertex stage ends with
//       gl_Position = d3d_ToGl(clipPosition), where clipPosition follows Direct3D's clip space.
//
//   technique <Name>
//       Starts a technique; techniques are found by name or by their index in file order.
//   pass <Name>
//       Starts a pass of the current technique.
//   vertex <CodeName> / fragment <CodeName>
//       The pass's programs (both are required).
//   state <RenderState> <Value>
//       A render state set when the pass begins. States: ZEnable, ZWriteEnable, ZFunc, FillMode, CullMode,
//       AlphaBlendEnable, SrcBlend, DestBlend, BlendOp, SeparateAlphaBlendEnable, SrcBlendAlpha,
//       DestBlendAlpha, BlendOpAlpha, ColorWriteEnable, StencilEnable, StencilFunc, StencilRef, StencilMask,
//       StencilWriteMask, StencilFail, StencilZFail, StencilPass, TwoSidedStencilMode, ScissorTestEnable,
//       ClipPlaneEnable, DepthBias, SlopeScaleDepthBias. Values are True/False, numbers (decimal or 0x hex;
//       a float for the two bias states), or the names of the blend (Zero, One, SrcColor, InvSrcColor,
//       SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor, SrcAlphaSat), comparison
//       (Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always), cull (None, CW, CCW), fill
//       (Point, Wireframe, Solid), blend operation (Add, Subtract, RevSubtract, Min, Max) and stencil
//       operation (Keep, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr) values.
//
// Errors are reported as "<file>(<line>): <message>"; GLSL compiler messages refer to the effect file's lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace d3dx {

enum class EffectParameterType {
    Float,
    Float2,
    Float3,
    Float4,
    Float4x4,
    Int,
    Bool,
    Texture,
    TextureCube,
    TextureShadow
};
enum class EffectStage { Common, Vertex, Fragment };

constexpr uint32_t kMaxEffectTextures = 8;

struct EffectStateValue {
    uint32_t state;
    uint32_t value;
};

struct EffectParameterDesc {
    std::string name;
    EffectParameterType type = EffectParameterType::Float;
    uint32_t elements = 0; // 0: not an array
    std::vector<float> initial;
    std::vector<EffectStateValue> samplerStates; // sampler state numbers of the Direct3D interface
    uint32_t textureUnit = 0;

    bool IsTexture() const {
        return type == EffectParameterType::Texture || type == EffectParameterType::TextureCube ||
               type == EffectParameterType::TextureShadow;
    }
    // Floats (or ints) of one element.
    uint32_t ComponentCount() const;
};

struct EffectCodeBlock {
    std::string name;
    EffectStage stage = EffectStage::Common;
    std::string text;
    int firstLine = 0;
};

struct EffectPassDesc {
    std::string name;
    std::string vertex;
    std::string fragment;
    std::vector<EffectStateValue> states; // render state numbers of the Direct3D interface
    int line = 0;
};

struct EffectTechniqueDesc {
    std::string name;
    std::vector<EffectPassDesc> passes;
};

struct EffectDesc {
    std::vector<EffectParameterDesc> parameters;
    std::vector<EffectCodeBlock> code;
    std::vector<EffectTechniqueDesc> techniques;

    const EffectCodeBlock* FindCode(const std::string& name, EffectStage stage) const;
};

// Parses and checks an effect file. On failure `error` holds "<file>(<line>): <message>".
bool ParseEffect(std::string_view source, const std::string& fileName, EffectDesc& effect, std::string& error);

// The GLSL of one stage of a pass: version line, `prelude` (for the vertex stage), the parameters' uniforms,
// the common blocks and the stage's block, with #line directives that keep the effect file's line numbers.
std::string StageSource(const EffectDesc& effect, const EffectPassDesc& pass, EffectStage stage, const char* prelude);

} // namespace d3dx
