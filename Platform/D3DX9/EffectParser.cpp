// Parser and checker of the effect file format described in EffectFormat.h.
#include "Platform/D3DX9/EffectFormat.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>

namespace d3dx {
namespace {

// Chooses which table or number parser a render state's value goes through.
enum class ValueKind { Bool, Number, Float, Blend, Compare, Cull, Fill, BlendOp, StencilOp };

struct NamedValue {
    const char* name;
    uint32_t value;
};

struct StateInfo {
    const char* name;
    uint32_t state;
    ValueKind kind;
};

// Render state numbers of the Direct3D interface.
constexpr StateInfo kRenderStates[] = {
    {"ZEnable", 7, ValueKind::Bool},
    {"FillMode", 8, ValueKind::Fill},
    {"ZWriteEnable", 14, ValueKind::Bool},
    {"SrcBlend", 19, ValueKind::Blend},
    {"DestBlend", 20, ValueKind::Blend},
    {"CullMode", 22, ValueKind::Cull},
    {"ZFunc", 23, ValueKind::Compare},
    {"AlphaBlendEnable", 27, ValueKind::Bool},
    {"StencilEnable", 52, ValueKind::Bool},
    {"StencilFail", 53, ValueKind::StencilOp},
    {"StencilZFail", 54, ValueKind::StencilOp},
    {"StencilPass", 55, ValueKind::StencilOp},
    {"StencilFunc", 56, ValueKind::Compare},
    {"StencilRef", 57, ValueKind::Number},
    {"StencilMask", 58, ValueKind::Number},
    {"StencilWriteMask", 59, ValueKind::Number},
    {"ClipPlaneEnable", 152, ValueKind::Number},
    {"ColorWriteEnable", 168, ValueKind::Number},
    {"BlendOp", 171, ValueKind::BlendOp},
    {"ScissorTestEnable", 174, ValueKind::Bool},
    {"SlopeScaleDepthBias", 175, ValueKind::Float},
    {"TwoSidedStencilMode", 185, ValueKind::Bool},
    {"DepthBias", 195, ValueKind::Float},
    {"SeparateAlphaBlendEnable", 206, ValueKind::Bool},
    {"SrcBlendAlpha", 207, ValueKind::Blend},
    {"DestBlendAlpha", 208, ValueKind::Blend},
    {"BlendOpAlpha", 209, ValueKind::BlendOp},
};

// Sampler state values are filter names, address names or a plain unsigned number.
enum class SamplerKind { Filter, Address, Number };
struct SamplerInfo {
    const char* name;
    uint32_t state;
    SamplerKind kind;
};

// Sampler state numbers of the Direct3D interface.
constexpr SamplerInfo kSamplerStates[] = {
    {"AddressU", 1, SamplerKind::Address},      {"AddressV", 2, SamplerKind::Address},
    {"AddressW", 3, SamplerKind::Address},      {"MagFilter", 5, SamplerKind::Filter},
    {"MinFilter", 6, SamplerKind::Filter},      {"MipFilter", 7, SamplerKind::Filter},
    {"MaxAnisotropy", 10, SamplerKind::Number},
};

// Each value kind has its own table, so one word can map to different values: None is 0 as a
// filter but 1 as a cull mode, and Zero is 1 as a blend factor but 2 as a stencil operation.
constexpr NamedValue kBoolValues[] = {{"False", 0}, {"True", 1}};
constexpr NamedValue kBlendValues[] = {{"Zero", 1},      {"One", 2},           {"SrcColor", 3},    {"InvSrcColor", 4},
                                       {"SrcAlpha", 5},  {"InvSrcAlpha", 6},   {"DestAlpha", 7},   {"InvDestAlpha", 8},
                                       {"DestColor", 9}, {"InvDestColor", 10}, {"SrcAlphaSat", 11}};
constexpr NamedValue kCompareValues[] = {{"Never", 1},   {"Less", 2},     {"Equal", 3},        {"LessEqual", 4},
                                         {"Greater", 5}, {"NotEqual", 6}, {"GreaterEqual", 7}, {"Always", 8}};
constexpr NamedValue kCullValues[] = {{"None", 1}, {"CW", 2}, {"CCW", 3}};
constexpr NamedValue kFillValues[] = {{"Point", 1}, {"Wireframe", 2}, {"Solid", 3}};
constexpr NamedValue kBlendOpValues[] = {{"Add", 1}, {"Subtract", 2}, {"RevSubtract", 3}, {"Min", 4}, {"Max", 5}};
constexpr NamedValue kStencilOpValues[] = {{"Keep", 1},    {"Zero", 2},   {"Replace", 3}, {"IncrSat", 4},
                                           {"DecrSat", 5}, {"Invert", 6}, {"Incr", 7},    {"Decr", 8}};
constexpr NamedValue kFilterValues[] = {{"None", 0}, {"Point", 1}, {"Linear", 2}, {"Anisotropic", 3}};
constexpr NamedValue kAddressValues[] = {{"Wrap", 1}, {"Mirror", 2}, {"Clamp", 3}, {"Border", 4}};

// Maps a type keyword to its enum and to the GLSL type StageSource declares for the uniform.
struct TypeInfo {
    const char* name;
    EffectParameterType type;
    const char* glsl;
};

// Has exactly one entry for each of the ten EffectParameterType values.
constexpr TypeInfo kTypes[] = {
    {"float", EffectParameterType::Float, "float"},
    {"float2", EffectParameterType::Float2, "vec2"},
    {"float3", EffectParameterType::Float3, "vec3"},
    {"float4", EffectParameterType::Float4, "vec4"},
    {"float4x4", EffectParameterType::Float4x4, "mat4"},
    {"int", EffectParameterType::Int, "int"},
    {"bool", EffectParameterType::Bool, "bool"},
    {"texture", EffectParameterType::Texture, "sampler2D"},
    {"texturecube", EffectParameterType::TextureCube, "samplerCube"},
    {"textureshadow", EffectParameterType::TextureShadow, "sampler2DShadow"},
};

constexpr uint32_t kMaxArrayElements = 1024;

// Whole-word match without case. The length check rules out prefixes, so "Less" does not match
// "LessEqual".
bool Same(std::string_view a, const char* b) {
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// Linear search of a value table. The first match without case wins, and an unknown word gives
// nullopt.
template <size_t N> std::optional<uint32_t> Lookup(const NamedValue (&table)[N], std::string_view word) {
    for (const NamedValue& entry : table)
        if (Same(word, entry.name))
            return entry.value;
    return std::nullopt;
}

// Base 0 accepts decimal, 0x hex and, as strtoull does, leading-zero octal, so "010" is 8. Signs
// are refused up front because strtoull would accept "-1" and wrap it. The 12-character cap and
// the 0xFFFFFFFF limit keep results within 32 bits, and *end must be the terminator, so "12px"
// fails.
std::optional<uint32_t> ParseUnsigned(std::string_view word) {
    if (word.empty() || word.size() > 12 || word[0] == '-' || word[0] == '+')
        return std::nullopt;
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (errno || *end || value > 0xFFFFFFFFull)
        return std::nullopt;
    return uint32_t(value);
}

// Accepts anything strtof consumes completely, including exponents such as 1e-3. Trailing
// characters, as in "1.0f", make it fail.
std::optional<float> ParseFloat(std::string_view word) {
    if (word.empty() || word.size() > 40)
        return std::nullopt;
    const std::string text(word);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (*end)
        return std::nullopt;
    return value;
}

// An identifier is 1 to 64 ASCII letters, digits or underscores and doesn't start with a digit.
bool IsIdentifier(std::string_view word) {
    if (word.empty() || word.size() > 64 || std::isdigit(static_cast<unsigned char>(word[0])))
        return false;
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// Words of a directive line: blanks separate, '=' is a word of its own, '#' ends the line.
std::vector<std::string_view> Words(std::string_view line) {
    // Example: "state ZFunc=Less # x" gives "state", "ZFunc", "=", "Less". The views point into
    // `line`, so they are valid only while the source text is.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#')
            break;
        // '\r' counts as a blank, so files with CRLF line ends split the same way as LF files.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '=') {
            words.push_back(line.substr(i, 1));
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '=' &&
               line[i] != '#')
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Reads the source line by line and sends each directive to a handler that appends to `effect_`.
// The first error stops the parse and clears the result.
class Parser {
public:
    Parser(std::string_view source, const std::string& fileName, EffectDesc& effect)
        : source_(source), fileName_(fileName), effect_(effect) {}

    bool Run(std::string& error) {
        // The output is reset first so nothing from an earlier use remains.
        effect_ = EffectDesc();
        size_t position = 0;
        // Using `<=` lets a last line without '\n' be read. The loop stops at the first failure,
        // and Fail keeps only that first message.
        while (position <= source_.size() && failure_.empty()) {
            // On the last line find returns npos, which min turns into the source size.
            const size_t end = std::min(source_.find('\n', position), source_.size());
            ++line_;
            const std::string_view text = source_.substr(position, end - position);
            position = end + 1;
            if (codeBlock_) {
                // A block ends only at a line that holds just "end" plus optional blanks. "end #
                // x" is kept as GLSL, because Trimmed doesn't remove the comment. Every other
                // line, including ones that look like directives or '#' comments, is copied
                // unchanged with a '\n'.
                if (Words(text).size() == 1 && Trimmed(text) == "end")
                    codeBlock_ = nullptr;
                else
                    codeBlock_->text.append(text).push_back('\n');
                continue;
            }
            Directive(Words(text));
            // Stops after the last line. For a source ending in '\n', this comes after the empty
            // tail line has been handled as a blank directive.
            if (end == source_.size())
                break;
        }
        if (failure_.empty() && codeBlock_) {
            // firstLine is the line after the code directive, so the error for a block with no end
            // points at the directive itself.
            line_ = codeBlock_->firstLine - 1;
            Fail("code block \"" + codeBlock_->name + "\" has no end");
        }
        if (failure_.empty())
            Check();
        if (!failure_.empty()) {
            error = failure_;
            // On failure the caller's description is cleared, so it holds an effect only when
            // parsing succeeds.
            effect_ = EffectDesc();
            return false;
        }
        return true;
    }

private:
    // Strips blanks and '\r' at the end, but only blanks and tabs at the front.
    static std::string_view Trimmed(std::string_view text) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        return text;
    }

    // Keeps only the first message, stamped with the current line_; later failures are ignored.
    void Fail(const std::string& message) {
        if (failure_.empty())
            failure_ = fileName_ + "(" + std::to_string(line_) + "): " + message;
    }

    // Keywords match without case. Blank lines and comment-only lines give no words and are
    // skipped.
    void Directive(const std::vector<std::string_view>& words) {
        if (words.empty())
            return;
        const std::string_view keyword = words[0];
        if (Same(keyword, "parameter"))
            Parameter(words);
        else if (Same(keyword, "code"))
            Code(words);
        else if (Same(keyword, "technique"))
            Technique(words);
        else if (Same(keyword, "pass"))
            Pass(words);
        else if (Same(keyword, "vertex") || Same(keyword, "fragment"))
            Program(words);
        else if (Same(keyword, "state"))
            State(words);
        else
            Fail("unknown directive \"" + std::string(keyword) + "\"");
    }

    // Checks with case, and only against parameters declared earlier.
    bool NameIsFree(const std::string& name) {
        for (const EffectParameterDesc& parameter : effect_.parameters)
            if (parameter.name == name) {
                Fail("parameter \"" + name + "\" is declared twice");
                return false;
            }
        return true;
    }

    // Syntax: type, then a name with an optional [count], then optional '=' values, and for
    // textures Name = Value sampler triples. Each failing path returns before push_back, so a
    // rejected parameter is not stored.
    void Parameter(const std::vector<std::string_view>& words) {
        if (words.size() < 3)
            return Fail("parameter needs a type and a name");
        EffectParameterDesc parameter;
        const TypeInfo* type = nullptr;
        for (const TypeInfo& info : kTypes)
            if (Same(words[1], info.name))
                type = &info;
        if (!type)
            return Fail("unknown parameter type \"" + std::string(words[1]) + "\"");
        parameter.type = type->type;
        std::string_view name = words[2];
        // Array trace: in "Bones[64]" the '[' is at index 5, so the count text starts at 6 and is
        // 9 − 5 − 2 = 2 characters long, giving "64"; the name becomes "Bones". "A[]" gives an
        // empty count, which ParseUnsigned refuses.
        const size_t bracket = name.find('[');
        if (bracket != std::string_view::npos) {
            if (name.back() != ']' || parameter.IsTexture())
                return Fail("bad array declaration \"" + std::string(name) + "\"");
            const auto count = ParseUnsigned(name.substr(bracket + 1, name.size() - bracket - 2));
            if (!count || *count == 0 || *count > kMaxArrayElements)
                return Fail("array size must be 1 to " + std::to_string(kMaxArrayElements));
            parameter.elements = *count;
            name = name.substr(0, bracket);
        }
        // Names starting with d3d_ or gl_ are refused, with case, which keeps them apart from
        // GLSL's gl_ names and d3d_ helpers such as d3d_ToGl.
        if (!IsIdentifier(name) || name.substr(0, 4) == "d3d_" || name.substr(0, 3) == "gl_")
            return Fail("bad parameter name \"" + std::string(name) + "\"");
        parameter.name = std::string(name);
        if (!NameIsFree(parameter.name))
            return;
        size_t i = 3;
        // Textures skip this branch, so an '=' right after a texture name reaches the sampler loop
        // and fails there as unexpected.
        if (i < words.size() && words[i] == "=" && !parameter.IsTexture()) {
            // Capacity trace: a float4 allows 4 values and a float3 with [2] allows 6. Every
            // remaining word on the line is read as a value.
            const size_t capacity = size_t(parameter.ComponentCount()) * std::max(1u, parameter.elements);
            for (++i; i < words.size(); ++i) {
                const auto value = ParseFloat(words[i]);
                if (!value)
                    return Fail("bad initial value \"" + std::string(words[i]) + "\"");
                if (parameter.initial.size() == capacity)
                    return Fail("more initial values than \"" + parameter.name + "\" holds");
                parameter.initial.push_back(*value);
            }
            if (parameter.initial.empty())
                return Fail("'=' without values");
        }
        // Each sampler setting is a triple of name, '=' and value, so "MinFilter=Linear" and
        // "MinFilter = Linear" both work. A dangling name, or any extra word on a non-texture,
        // fails.
        while (i < words.size()) {
            if (!parameter.IsTexture() || i + 2 >= words.size() || words[i + 1] != "=")
                return Fail("unexpected \"" + std::string(words[i]) + "\"");
            if (!SamplerState(parameter, words[i], words[i + 2]))
                return;
            i += 3;
        }
        if (parameter.IsTexture()) {
            // Units are assigned from 0 to 7 in declaration order, so a ninth texture parameter
            // fails.
            if (textureUnits_ == kMaxEffectTextures)
                return Fail("more than " + std::to_string(kMaxEffectTextures) + " texture parameters");
            parameter.textureUnit = textureUnits_++;
        }
        effect_.parameters.push_back(std::move(parameter));
    }

    // The state name matches without case. Filter and address values come from their tables, and
    // MaxAnisotropy comes from ParseUnsigned. A state given twice keeps both entries, which are
    // applied in order.
    bool SamplerState(EffectParameterDesc& parameter, std::string_view name, std::string_view value) {
        for (const SamplerInfo& info : kSamplerStates) {
            if (!Same(name, info.name))
                continue;
            const auto number = info.kind == SamplerKind::Filter    ? Lookup(kFilterValues, value)
                                : info.kind == SamplerKind::Address ? Lookup(kAddressValues, value)
                                                                    : ParseUnsigned(value);
            if (!number) {
                Fail("bad value \"" + std::string(value) + "\" for sampler state " + info.name);
                return false;
            }
            parameter.samplerStates.push_back({info.state, *number});
            return true;
        }
        Fail("unknown sampler state \"" + std::string(name) + "\"");
        return false;
    }

    // Records the block and switches Run into copy mode. Directive isn't called again until "end",
    // so codeBlock_ stays valid even though it points into effect_.code.
    void Code(const std::vector<std::string_view>& words) {
        if (words.size() != 3)
            return Fail("code needs a stage and a name");
        EffectCodeBlock block;
        if (Same(words[1], "common"))
            block.stage = EffectStage::Common;
        else if (Same(words[1], "vertex"))
            block.stage = EffectStage::Vertex;
        else if (Same(words[1], "fragment"))
            block.stage = EffectStage::Fragment;
        else
            return Fail("unknown code stage \"" + std::string(words[1]) + "\"");
        if (!IsIdentifier(words[2]))
            return Fail("bad code name \"" + std::string(words[2]) + "\"");
        block.name = std::string(words[2]);
        // Common blocks are not checked for duplicate names, since StageSource includes every
        // common block regardless of name. Vertex and fragment names must be unique within their
        // stage.
        if (block.stage != EffectStage::Common && effect_.FindCode(block.name, block.stage))
            return Fail("code \"" + block.name + "\" is declared twice");
        // The block's first GLSL line is the one after this directive; StageSource writes that
        // number into #line.
        block.firstLine = line_ + 1;
        effect_.code.push_back(std::move(block));
        codeBlock_ = &effect_.code.back();
    }

    // Technique names compare with case. The new technique receives the pass directives that
    // follow.
    void Technique(const std::vector<std::string_view>& words) {
        if (words.size() != 2 || !IsIdentifier(words[1]))
            return Fail("technique needs one name");
        for (const EffectTechniqueDesc& technique : effect_.techniques)
            if (technique.name == words[1])
                return Fail("technique \"" + technique.name + "\" is declared twice");
        effect_.techniques.push_back({std::string(words[1]), {}});
    }

    void Pass(const std::vector<std::string_view>& words) {
        if (effect_.techniques.empty())
            return Fail("pass outside a technique");
        if (words.size() != 2 || !IsIdentifier(words[1]))
            return Fail("pass needs one name");
        EffectPassDesc pass;
        pass.name = std::string(words[1]);
        // Kept so link errors and missing-code errors can point at the pass directive.
        pass.line = line_;
        effect_.techniques.back().passes.push_back(std::move(pass));
    }

    // Settings go to the last pass of the last technique. A vertex, fragment or state line after a
    // new technique header but before its first pass therefore fails.
    EffectPassDesc* CurrentPass() {
        if (effect_.techniques.empty() || effect_.techniques.back().passes.empty()) {
            Fail("pass setting outside a pass");
            return nullptr;
        }
        return &effect_.techniques.back().passes.back();
    }

    // The named block must appear earlier in the file, because FindCode only sees blocks parsed so
    // far.
    void Program(const std::vector<std::string_view>& words) {
        EffectPassDesc* pass = CurrentPass();
        if (!pass)
            return;
        if (words.size() != 2)
            return Fail(std::string(words[0]) + " needs one code name");
        const bool vertex = Same(words[0], "vertex");
        std::string& slot = vertex ? pass->vertex : pass->fragment;
        // A pass may name each stage only once.
        if (!slot.empty())
            return Fail("pass \"" + pass->name + "\" names its " + std::string(words[0]) + " code twice");
        slot = std::string(words[1]);
        if (!effect_.FindCode(slot, vertex ? EffectStage::Vertex : EffectStage::Fragment))
            Fail("no " + std::string(vertex ? "vertex" : "fragment") + " code named \"" + slot + "\"");
    }

    void State(const std::vector<std::string_view>& words) {
        EffectPassDesc* pass = CurrentPass();
        if (!pass)
            return;
        if (words.size() != 3)
            return Fail("state needs a name and a value");
        const StateInfo* info = nullptr;
        for (const StateInfo& entry : kRenderStates)
            if (Same(words[1], entry.name))
                info = &entry;
        if (!info)
            return Fail("unknown render state \"" + std::string(words[1]) + "\"");
        std::optional<uint32_t> value;
        switch (info->kind) {
        // Bool states take True or False, or any unsigned number.
        case ValueKind::Bool:
            value = Lookup(kBoolValues, words[2]);
            if (!value)
                value = ParseUnsigned(words[2]);
            break;
        case ValueKind::Number:
            value = ParseUnsigned(words[2]);
            break;
        case ValueKind::Float:
            // The float's bit pattern is stored unchanged in the uint32 state value, e.g. 0.5
            // becomes the integer with the same four bytes.
            if (const auto number = ParseFloat(words[2])) {
                uint32_t bits;
                std::memcpy(&bits, &*number, 4);
                value = bits;
            }
            break;
        case ValueKind::Blend:
            value = Lookup(kBlendValues, words[2]);
            break;
        case ValueKind::Compare:
            value = Lookup(kCompareValues, words[2]);
            break;
        case ValueKind::Cull:
            value = Lookup(kCullValues, words[2]);
            break;
        case ValueKind::Fill:
            value = Lookup(kFillValues, words[2]);
            break;
        case ValueKind::BlendOp:
            value = Lookup(kBlendOpValues, words[2]);
            break;
        case ValueKind::StencilOp:
            value = Lookup(kStencilOpValues, words[2]);
            break;
        }
        if (!value)
            return Fail("bad value \"" + std::string(words[2]) + "\" for render state " + info->name);
        // States keep file order. BeginPass sets them in that order, so a repeated state ends with
        // its last value.
        pass->states.push_back({info->state, *value});
    }

    // Runs once the whole file is read, and requires at least one technique, a pass in each
    // technique and both stages in each pass.
    void Check() {
        if (effect_.techniques.empty())
            return Fail("the effect has no technique");
        for (const EffectTechniqueDesc& technique : effect_.techniques) {
            if (technique.passes.empty())
                return Fail("technique \"" + technique.name + "\" has no pass");
            for (const EffectPassDesc& pass : technique.passes)
                if (pass.vertex.empty() || pass.fragment.empty()) {
                    // Points the message at the pass directive instead of the end of the file.
                    line_ = pass.line;
                    return Fail("pass \"" + pass.name + "\" needs vertex and fragment code");
                }
        }
    }

    std::string_view source_;
    // These are references, so the parser must not outlive the caller's file name or effect.
    const std::string& fileName_;
    EffectDesc& effect_;
    std::string failure_;
    int line_ = 0;
    // Non-null only while a code block's lines are being copied; points at the last element of
    // effect_.code.
    EffectCodeBlock* codeBlock_ = nullptr;
    uint32_t textureUnits_ = 0;
};

// Searches kTypes by enum. The "float" fallback is reached only by values outside the table.
const char* GlslType(EffectParameterType type) {
    for (const TypeInfo& info : kTypes)
        if (info.type == type)
            return info.glsl;
    return "float";
}

} // namespace

// Floats or ints per element. Int and bool fall to the default of 1, and textures give 0, which
// leaves them an empty value buffer in Effect.
uint32_t EffectParameterDesc::ComponentCount() const {
    switch (type) {
    case EffectParameterType::Float2:
        return 2;
    case EffectParameterType::Float3:
        return 3;
    case EffectParameterType::Float4:
        return 4;
    case EffectParameterType::Float4x4:
        return 16;
    case EffectParameterType::Texture:
    case EffectParameterType::TextureCube:
    case EffectParameterType::TextureShadow:
        return 0;
    default:
        return 1;
    }
}

// Returns the first block in file order whose stage and name both match, with the name compared
// with case.
const EffectCodeBlock* EffectDesc::FindCode(const std::string& name, EffectStage stage) const {
    for (const EffectCodeBlock& block : code)
        if (block.stage == stage && block.name == name)
            return &block;
    return nullptr;
}

// Each call uses a new Parser, so no state carries over from one file to the next.
bool ParseEffect(std::string_view source, const std::string& fileName, EffectDesc& effect, std::string& error) {
    return Parser(source, fileName, effect).Run(error);
}

// Order matters: #version must come first, then the prelude (vertex stage only). The extra "\n"
// ends a prelude that has no final newline.
std::string StageSource(const EffectDesc& effect, const EffectPassDesc& pass, EffectStage stage, const char* prelude) {
    std::string glsl = "#version 330 core\n";
    if (stage == EffectStage::Vertex && prelude)
        glsl += prelude;
    glsl += "\n";
    // Every parameter is declared in each stage whether that stage uses it or not, e.g. "uniform
    // vec4 Lights[4];". Unused ones get location -1 after linking.
    for (const EffectParameterDesc& parameter : effect.parameters) {
        glsl += std::string("uniform ") + GlslType(parameter.type) + " " + parameter.name;
        if (parameter.elements) {
            glsl += '[';
            glsl += std::to_string(parameter.elements);
            glsl += ']';
        }
        glsl += ";\n";
    }
    // #line N gives the line after it the number N, so the block's first line keeps its
    // effect-file number and compiler messages point into the effect file.
    auto append = [&glsl](const EffectCodeBlock& block) {
        glsl += "#line " + std::to_string(block.firstLine) + "\n" + block.text;
    };
    for (const EffectCodeBlock& block : effect.code)
        if (block.stage == EffectStage::Common)
            append(block);
    // Common blocks come first, in file order, then the pass's own block for this stage. If that
    // block isn't found, only the common code is returned.
    const EffectCodeBlock* own = effect.FindCode(stage == EffectStage::Vertex ? pass.vertex : pass.fragment, stage);
    if (own)
        append(*own);
    return glsl;
}

} // namespace d3dx
