// Effects: parsed effect files with one linked GLSL program per pass, drawn through the device's programmable
// interface.
#include "Platform/D3DX9/D3DX9Effect.h"

#include "Platform/Direct3D9/ComObject.h"
#include "Platform/D3DX9/EffectFormat.h"
#include "Platform/D3DX9/FileBytes.h"
#include "Platform/Direct3D9/OpenGL/GlFunctions.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Win/WideString.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace {

using namespace Gl;
using d3dx::EffectParameterType;

// Reads a compiler line "<n>:<line>(<column>): <text>" into its line number and text.
bool ParseCompilerLine(const std::string& line, std::string& number, std::string& text) {
    // digits returns the index just past the run of decimal digits starting at `at`, or `at`
    // itself when there are none, so `end == at` means no number was found.
    auto digits = [&](size_t at) {
        size_t end = at;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
            ++end;
        return end;
    };
    // Leading blanks are skipped; the first number before ':' is only checked for digits and then
    // dropped.
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos)
        return false;
    size_t end = digits(at);
    if (end == at || end >= line.size() || line[end] != ':')
        return false;
    // Trace for "0:12(5): error: x": the first digit run ends at the ':' at index 1, and the line
    // number runs from index 2 to the '(' at index 4, giving "12".
    size_t lineStart = end + 1, lineEnd = digits(lineStart);
    if (lineEnd == lineStart || lineEnd >= line.size() || line[lineEnd] != '(')
        return false;
    size_t columnEnd = digits(lineEnd + 1);
    // compare returns nonzero when fewer than two characters remain, so a line cut off after the
    // column number is rejected too.
    if (columnEnd == lineEnd + 1 || line.compare(columnEnd, 2, "):") != 0)
        return false;
    number = line.substr(lineStart, lineEnd - lineStart);
    // The text after "):" loses its leading blanks, giving "error: x" in the trace above; a line
    // that ends right after "):" gives empty text.
    size_t textStart = line.find_first_not_of(" \t", columnEnd + 2);
    text = textStart == std::string::npos ? std::string() : line.substr(textStart);
    return true;
}

// GLSL compiler lines "0:<line>(<column>): <text>" become "<file>(<line>): <text>".
std::string CompilerMessages(const std::string& log, const std::string& fileName) {
    std::istringstream lines(log);
    std::string line, out, number, text;
    while (std::getline(lines, line)) {
        if (ParseCompilerLine(line, number, text))
            out += fileName + "(" + number + "): " + text + "\n";
        else if (!line.empty())
            out += fileName + ": " + line + "\n";
    }
    return out;
}

// Compiles one stage. On failure the compiler log is appended to `errors`, the shader object is
// deleted and 0 is returned, which callers test as the failure mark.
GLuint CompileStage(GLenum kind, const std::string& source, const std::string& fileName, std::string& errors) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The buffer holds at least one character even when the driver reports a zero length.
        // Passing log.c_str() onward cuts the text at the first NUL, which drops the unused tail.
        std::string log(size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        errors += CompilerMessages(log.c_str(), fileName);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Runtime state of one effect parameter: its parsed description, the current numeric value as raw
// bytes and, for texture types, the texture that was set.
struct Parameter {
    d3dx::EffectParameterDesc desc;
    std::vector<uint8_t> value; // floats or 32-bit ints, every element
    D3D9::ComRef<IDirect3DBaseTexture9> texture;
};

// One pass of a technique. `desc` points into the effect's parsed EffectDesc, which is not changed
// after Build. `locations` is indexed like the effect's parameter list and holds -1 where the
// program has no active uniform of that name.
struct Pass {
    const d3dx::EffectPassDesc* desc = nullptr;
    GLuint program = 0;
    std::vector<GLint> locations; // per parameter
};

struct Technique {
    std::string name;
    std::vector<Pass> passes;
};

// ID3DXEffect over a parsed description. Numeric parameter values stay in CPU memory and are sent
// as uniforms through Apply. BeginPass sets render states and binds the program, and CommitChanges
// binds textures and sampler states.
class Effect final : public D3D9::ComObject<ID3DXEffect>, public IProgramUniforms {
public:
    Effect(IDirect3DDevice9* device, IProgrammableDevice9* programmable)
        : device_(device), programmable_(programmable) {}

    // Unbinds the program if a pass is still open, deletes each linked program and releases the
    // interface QueryInterface returned in CreateEffect. The device pointer is only stored, never
    // AddRef'd, so it is not released.
    ~Effect() override {
        if (activePass_)
            programmable_->SetProgram(0, nullptr);
        for (Technique& technique : techniques_)
            for (Pass& pass : technique.passes)
                if (pass.program)
                    glDeleteProgram(pass.program);
        programmable_->Release();
    }

    // Fills parameters_ and techniques_ from the parsed file. Any failure returns false with
    // messages in `errors`, and CreateEffect then releases the half-built object.
    bool Build(std::string_view source, const std::string& fileName, std::string& errors) {
        if (!d3dx::ParseEffect(source, fileName, desc_, errors)) {
            // Parse errors arrive without a trailing newline, unlike compiler and link messages,
            // so one is added here.
            errors += "\n";
            return false;
        }
        // The layer's OpenGL functions, loaded again with each device's context: none before the first.
        if (!glUniform1fv || !glUniform2fv || !glUniform3fv || !glUniform1iv) {
            // This assignment replaces whatever `errors` held instead of appending to it.
            errors = fileName + ": the OpenGL uniform functions are missing\n";
            return false;
        }
        for (const d3dx::EffectParameterDesc& desc : desc_.parameters) {
            Parameter parameter;
            parameter.desc = desc;
            // The byte size is components × max(1, elements) × 4. A float3 array of 4 takes 48
            // bytes and a float4x4 takes 64; textures take 0 because their component count is 0.
            parameter.value.resize(size_t(desc.ComponentCount()) * std::max(1u, desc.elements) * 4);
            // Initial values are parsed as floats. For int and bool they are truncated to int32 so
            // glUniform1iv in Apply reads integers, e.g. 2.9 is stored as 2. Bytes past the given
            // values stay zero.
            if (desc.type == EffectParameterType::Int || desc.type == EffectParameterType::Bool) {
                for (size_t i = 0; i < desc.initial.size(); ++i) {
                    const int32_t v = int32_t(desc.initial[i]);
                    std::memcpy(parameter.value.data() + i * 4, &v, 4);
                }
            } else if (!desc.initial.empty()) {
                // The parser limits initial.size() to the component capacity, so this copy fits
                // the buffer.
                std::memcpy(parameter.value.data(), desc.initial.data(), desc.initial.size() * 4);
            }
            parameters_.push_back(std::move(parameter));
        }
        for (const d3dx::EffectTechniqueDesc& techniqueDesc : desc_.techniques) {
            Technique technique{techniqueDesc.name, {}};
            for (const d3dx::EffectPassDesc& passDesc : techniqueDesc.passes) {
                Pass pass;
                pass.desc = &passDesc;
                // Passes are linked only after every parameter exists, because Link looks up one
                // uniform location per parameter. A pass that fails to link stops the build.
                if (!Link(pass, fileName, errors))
                    return false;
                technique.passes.push_back(std::move(pass));
            }
            techniques_.push_back(std::move(technique));
        }
        // The parser rejects effects with no technique, so front() is valid, and the first
        // technique is current until SetTechnique changes it.
        current_ = &techniques_.front();
        return true;
    }

    // The parameter and technique counts come from the lists Build filled.
    HRESULT GetDesc(D3DXEFFECT_DESC* desc) override {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = {"Vardane effect", UINT(parameters_.size()), UINT(techniques_.size()), 0};
        return D3D_OK;
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override { return D3D9::HandOut(device_, device); }

    // Handles are the addresses of records in parameters_ and techniques_, which are not resized
    // after Build. Only top-level parameters exist, so any non-null parent gives null.
    D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override {
        return parent || index >= parameters_.size() ? nullptr : Handle(&parameters_[index]);
    }

    // Names match with case, the same way the parser compares them.
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override {
        if (parent || !name)
            return nullptr;
        for (Parameter& parameter : parameters_)
            if (parameter.desc.name == name)
                return Handle(&parameter);
        return nullptr;
    }

    D3DXHANDLE GetTechnique(UINT index) override {
        return index < techniques_.size() ? Handle(&techniques_[index]) : nullptr;
    }

    D3DXHANDLE GetTechniqueByName(LPCSTR name) override {
        if (!name)
            return nullptr;
        for (Technique& technique : techniques_)
            if (technique.name == name)
                return Handle(&technique);
        return nullptr;
    }

    // For texture parameters, `data` holds the texture pointer itself. For numeric ones the copy
    // is limited to the parameter's size: a larger source is truncated, and a smaller one leaves
    // the remaining bytes unchanged.
    HRESULT SetValue(D3DXHANDLE handle, const void* data, UINT bytes) override {
        Parameter* parameter = FindParameter(handle);
        if (!parameter || !data)
            return D3DERR_INVALIDCALL;
        if (parameter->desc.IsTexture()) {
            if (bytes < sizeof(IDirect3DBaseTexture9*))
                return D3DERR_INVALIDCALL;
            IDirect3DBaseTexture9* texture;
            std::memcpy(&texture, data, sizeof(texture));
            parameter->texture.Reset(texture);
            return D3D_OK;
        }
        std::memcpy(parameter->value.data(), data, std::min<size_t>(bytes, parameter->value.size()));
        return D3D_OK;
    }

    // Copies at most the stored size into `data` and leaves any extra caller bytes untouched.
    // Texture parameters can't be read back here.
    HRESULT GetValue(D3DXHANDLE handle, void* data, UINT bytes) override {
        Parameter* parameter = FindParameter(handle);
        if (!parameter || !data || parameter->desc.IsTexture())
            return D3DERR_INVALIDCALL;
        std::memcpy(data, parameter->value.data(), std::min<size_t>(bytes, parameter->value.size()));
        return D3D_OK;
    }

    // true becomes 1 and false becomes 0, then SetInt handles the value.
    HRESULT SetBool(D3DXHANDLE handle, BOOL value) override { return SetInt(handle, value ? 1 : 0); }

    HRESULT SetInt(D3DXHANDLE handle, INT value) override {
        Parameter* parameter = FindParameter(handle);
        if (!parameter || parameter->desc.IsTexture())
            return D3DERR_INVALIDCALL;
        // An int or bool parameter receives the raw int bits. A float-typed parameter gets the
        // converted value, e.g. SetInt(5) on a float4 sets only its first component, to 5.0f.
        if (IsIntegral(*parameter))
            return SetValue(handle, &value, sizeof(value));
        return SetFloat(handle, float(value));
    }

    HRESULT SetFloat(D3DXHANDLE handle, float value) override { return SetFloatArray(handle, &value, 1); }

    HRESULT SetFloatArray(D3DXHANDLE handle, const float* values, UINT count) override {
        Parameter* parameter = FindParameter(handle);
        if (!parameter || !values || parameter->desc.IsTexture())
            return D3DERR_INVALIDCALL;
        // Float parameters take the floats unchanged through SetValue, which limits the count × 4
        // bytes to the parameter size.
        if (!IsIntegral(*parameter))
            return SetValue(handle, values, count * 4);
        // Integral parameters truncate each float to int32. The loop stops when the next 4 bytes
        // would pass the end of the buffer, so 3 values sent to a plain int store only the first.
        for (UINT i = 0; i < count && (i + 1) * 4 <= parameter->value.size(); ++i) {
            const int32_t v = int32_t(values[i]);
            std::memcpy(parameter->value.data() + i * 4, &v, 4);
        }
        return D3D_OK;
    }

    HRESULT SetVector(D3DXHANDLE handle, const D3DXVECTOR4* vector) override {
        // Reads x, y, z and w as four consecutive floats. A float2 parameter keeps only x and y
        // because SetValue limits the copy.
        return vector ? SetFloatArray(handle, &vector->x, 4) : D3DERR_INVALIDCALL;
    }

    HRESULT SetMatrix(D3DXHANDLE handle, const D3DXMATRIX* matrix) override {
        return SetMatrixArray(handle, matrix, 1);
    }

    // Only float4x4 parameters accept matrices. The byte count is limited to the stored matrices:
    // 3 matrices sent to an array of 2 give 128 bytes, so matrices 0 and 1 are copied.
    HRESULT SetMatrixArray(D3DXHANDLE handle, const D3DXMATRIX* matrices, UINT count) override {
        Parameter* parameter = FindParameter(handle);
        if (!parameter || !matrices || parameter->desc.type != EffectParameterType::Float4x4)
            return D3DERR_INVALIDCALL;
        const size_t bytes = std::min<size_t>(size_t(count) * 64, parameter->value.size());
        for (size_t i = 0; i * 64 < bytes; ++i)
            std::memcpy(parameter->value.data() + i * 64, matrices[i].m, 64);
        return D3D_OK;
    }

    // The texture is only stored here. It reaches its texture unit on the next BeginPass or
    // CommitChanges.
    HRESULT SetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9* texture) override {
        Parameter* parameter = FindParameter(handle);
        if (!parameter || !parameter->desc.IsTexture())
            return D3DERR_INVALIDCALL;
        parameter->texture.Reset(texture);
        return D3D_OK;
    }

    // Accepts a handle or a technique name. The next Begin takes its saved states and pass count
    // from the new technique.
    HRESULT SetTechnique(D3DXHANDLE handle) override {
        Technique* technique = FindTechnique(handle);
        if (!technique)
            return D3DERR_INVALIDCALL;
        current_ = technique;
        return D3D_OK;
    }

    D3DXHANDLE GetCurrentTechnique() override { return Handle(current_); }

    // Captures each render state named by any pass of the current technique, and each sampler
    // state of any texture parameter, with the device's value before the effect changes it. End
    // restores them. A second Begin without End fails.
    HRESULT Begin(UINT* passes, DWORD flags) override {
        if (begun_)
            return D3DERR_INVALIDCALL;
        begun_ = true;
        saved_.clear();
        savedSamplers_.clear();
        // DONOTSAVESAMPLERSTATE is only checked inside this branch, so DONOTSAVESTATE also skips
        // saving sampler states.
        if (!(flags & D3DXFX_DONOTSAVESTATE)) {
            for (const Pass& pass : current_->passes)
                for (const d3dx::EffectStateValue& state : pass.desc->states)
                    SaveRenderState(state.state);
            if (!(flags & D3DXFX_DONOTSAVESAMPLERSTATE))
                for (const Parameter& parameter : parameters_)
                    for (const d3dx::EffectStateValue& state : parameter.desc.samplerStates)
                        SaveSamplerState(parameter.desc.textureUnit, state.state);
        }
        if (passes)
            *passes = UINT(current_->passes.size());
        return D3D_OK;
    }

    // Only one pass may be open at a time. Render states are set in file order, then the program
    // is bound with this object as its uniform source, then textures follow through CommitChanges.
    HRESULT BeginPass(UINT index) override {
        if (!begun_ || activePass_ || index >= current_->passes.size())
            return D3DERR_INVALIDCALL;
        activePass_ = &current_->passes[index];
        for (const d3dx::EffectStateValue& state : activePass_->desc->states)
            device_->SetRenderState(D3DRENDERSTATETYPE(state.state), state.value);
        programmable_->SetProgram(activePass_->program, this);
        return CommitChanges();
    }

    // Binds each texture parameter to its unit and sets its sampler states again. Numeric values
    // are not sent here; Apply sends them.
    HRESULT CommitChanges() override {
        if (!activePass_)
            return D3DERR_INVALIDCALL;
        for (const Parameter& parameter : parameters_) {
            if (!parameter.desc.IsTexture())
                continue;
            device_->SetTexture(parameter.desc.textureUnit, parameter.texture.Get());
            for (const d3dx::EffectStateValue& state : parameter.desc.samplerStates)
                device_->SetSamplerState(parameter.desc.textureUnit, D3DSAMPLERSTATETYPE(state.state), state.value);
        }
        return D3D_OK;
    }

    // Unbinds the program. Render states stay as the pass left them until End restores the saved
    // values.
    HRESULT EndPass() override {
        if (!activePass_)
            return D3DERR_INVALIDCALL;
        programmable_->SetProgram(0, nullptr);
        activePass_ = nullptr;
        return D3D_OK;
    }

    // Closes a pass that is still open, then restores the saved render and sampler states in the
    // order they were captured. The saved lists are cleared only by the next Begin.
    HRESULT End() override {
        if (!begun_)
            return D3DERR_INVALIDCALL;
        if (activePass_)
            EndPass();
        for (const auto& [state, value] : saved_)
            device_->SetRenderState(D3DRENDERSTATETYPE(state), value);
        for (const auto& saved : savedSamplers_)
            device_->SetSamplerState(saved.unit, D3DSAMPLERSTATETYPE(saved.state), saved.value);
        begun_ = false;
        return D3D_OK;
    }

    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

    // Takes a program id and uploads only when that program belongs to the active pass. Calls for
    // other programs, or calls outside a pass, do nothing.
    void Apply(uint32_t program) override {
        if (!activePass_ || activePass_->program != program)
            return;
        for (size_t i = 0; i < parameters_.size(); ++i) {
            // locations shares its indices with parameters_ because Link pushed exactly one entry
            // per parameter, in order.
            const GLint location = activePass_->locations[i];
            const Parameter& parameter = parameters_[i];
            if (location < 0 || parameter.desc.IsTexture())
                continue;
            // A non-array counts as one element. Arrays send all their elements from the
            // contiguous value bytes.
            const GLsizei count = GLsizei(std::max(1u, parameter.desc.elements));
            const auto* floats = reinterpret_cast<const GLfloat*>(parameter.value.data());
            switch (parameter.desc.type) {
            case EffectParameterType::Float:
                glUniform1fv(location, count, floats);
                break;
            case EffectParameterType::Float2:
                glUniform2fv(location, count, floats);
                break;
            case EffectParameterType::Float3:
                glUniform3fv(location, count, floats);
                break;
            case EffectParameterType::Float4:
                glUniform4fv(location, count, floats);
                break;
            case EffectParameterType::Float4x4:
                // The value bytes hold the matrix as it was set, one row after another. With
                // GL_FALSE, GLSL reads each stored row as a column, which gives the transpose
                // described in EffectFormat.h.
                glUniformMatrix4fv(location, count, GL_FALSE, floats);
                break;
            default:
                // Int and bool use the int32 bytes written by Build, SetInt and SetFloatArray.
                // Textures never reach this point because they were skipped above.
                glUniform1iv(location, count, reinterpret_cast<const GLint*>(parameter.value.data()));
                break;
            }
        }
    }

private:
    std::span<const IID* const> Identifiers() const override { return D3D9::UnknownIdentifiers(); }

    struct SavedSampler {
        DWORD unit;
        DWORD state;
        DWORD value;
    };

    // Int and bool share int32 storage; every other numeric type is stored as float.
    static bool IsIntegral(const Parameter& parameter) {
        return parameter.desc.type == EffectParameterType::Int || parameter.desc.type == EffectParameterType::Bool;
    }

    // A handle is just the record's address, so a handle stays valid as long as the effect does.
    template <class T> static D3DXHANDLE Handle(T* record) { return reinterpret_cast<D3DXHANDLE>(record); }

    // Matches a handle by address first, then as a NUL-terminated name, so callers may pass
    // either. A handle that equals a record's address is never read as a string.
    Parameter* FindParameter(D3DXHANDLE handle) {
        if (!handle)
            return nullptr;
        for (Parameter& parameter : parameters_)
            if (Handle(&parameter) == handle)
                return &parameter;
        for (Parameter& parameter : parameters_)
            if (parameter.desc.name == handle)
                return &parameter;
        return nullptr;
    }

    Technique* FindTechnique(D3DXHANDLE handle) {
        if (!handle)
            return nullptr;
        for (Technique& technique : techniques_)
            if (Handle(&technique) == handle)
                return &technique;
        for (Technique& technique : techniques_)
            if (technique.name == handle)
                return &technique;
        return nullptr;
    }

    // Only the first capture of a state is kept, so a state set by several passes is restored to
    // the value it had before Begin.
    void SaveRenderState(DWORD state) {
        for (const auto& saved : saved_)
            if (saved.first == state)
                return;
        DWORD value = 0;
        device_->GetRenderState(D3DRENDERSTATETYPE(state), &value);
        saved_.push_back({state, value});
    }

    // Sampler states are keyed by unit and state together. Texture parameters never share a unit,
    // so a duplicate can only come from one texture listing the same state twice.
    void SaveSamplerState(DWORD unit, DWORD state) {
        for (const SavedSampler& saved : savedSamplers_)
            if (saved.unit == unit && saved.state == state)
                return;
        DWORD value = 0;
        device_->GetSamplerState(unit, D3DSAMPLERSTATETYPE(state), &value);
        savedSamplers_.push_back({unit, state, value});
    }

    // Builds the pass program from two generated stage sources; only the vertex stage gets
    // ProgramVertexPrelude(). Both stages are compiled before either result is checked, so errors
    // from both are reported together.
    bool Link(Pass& pass, const std::string& fileName, std::string& errors) {
        const GLuint vertex = CompileStage(
            GL_VERTEX_SHADER, d3dx::StageSource(desc_, *pass.desc, d3dx::EffectStage::Vertex, ProgramVertexPrelude()),
            fileName, errors);
        const GLuint fragment =
            CompileStage(GL_FRAGMENT_SHADER, d3dx::StageSource(desc_, *pass.desc, d3dx::EffectStage::Fragment, nullptr),
                         fileName, errors);
        if (!vertex || !fragment) {
            if (vertex)
                glDeleteShader(vertex);
            if (fragment)
                glDeleteShader(fragment);
            return false;
        }
        // The shaders can be deleted right after linking, because in OpenGL a deleted shader stays
        // alive while it is attached to a program.
        pass.program = glCreateProgram();
        glAttachShader(pass.program, vertex);
        glAttachShader(pass.program, fragment);
        glLinkProgram(pass.program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = GL_FALSE;
        glGetProgramiv(pass.program, GL_LINK_STATUS, &ok);
        if (!ok) {
            GLint length = 0;
            glGetProgramiv(pass.program, GL_INFO_LOG_LENGTH, &length);
            std::string log(size_t(std::max(length, 1)), '\0');
            glGetProgramInfoLog(pass.program, length, nullptr, log.data());
            // Link errors are reported at the line of the pass directive, followed by the driver's
            // log.
            errors += fileName + "(" + std::to_string(pass.desc->line) + "): pass \"" + pass.desc->name +
                      "\" does not link: " + log.c_str() + "\n";
            return false;
        }
        // Sampler uniforms can only be set on the current program. The current program is saved,
        // replaced and restored afterwards, which leaves the context's binding as it was.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(pass.program);
        for (const Parameter& parameter : parameters_) {
            // Every parameter gets an entry, -1 when the program has no active uniform of that
            // name, so indices stay aligned with parameters_.
            const GLint location = glGetUniformLocation(pass.program, parameter.desc.name.c_str());
            pass.locations.push_back(location);
            if (parameter.desc.IsTexture() && location >= 0)
                glUniform1i(location, GLint(parameter.desc.textureUnit));
        }
        glUseProgram(GLuint(previous));
        return true;
    }

    IDirect3DDevice9* device_; // the device outlives its effects, as with Direct3D
    // Obtained through QueryInterface in CreateEffect and released in the destructor.
    IProgrammableDevice9* programmable_;
    d3dx::EffectDesc desc_;
    std::vector<Parameter> parameters_;
    std::vector<Technique> techniques_;
    // Points into techniques_; Build sets it to the first technique.
    Technique* current_ = nullptr;
    // Non-null only between BeginPass and EndPass; Apply and CommitChanges check it before doing
    // any work.
    Pass* activePass_ = nullptr;
    bool begun_ = false;
    // Render states captured by Begin as (state, value) pairs, in capture order.
    std::vector<std::pair<DWORD, DWORD>> saved_;
    std::vector<SavedSampler> savedSamplers_;
};

// Used by both creation entry points. Macros, include handlers and effect pools are refused, and
// the device must provide IProgrammableDevice9 through QueryInterface.
HRESULT CreateEffect(IDirect3DDevice9* device, std::string_view source, const std::string& fileName,
                     const D3DXMACRO* defines, ID3DXInclude* include, ID3DXEffectPool* pool, ID3DXEffect** effect,
                     ID3DXBuffer** errors) {
    // The error buffer pointer is cleared before any check, so a failure never leaves an old value
    // in it.
    if (errors)
        *errors = nullptr;
    if (!device || !effect || defines || include || pool)
        return D3DERR_INVALIDCALL;
    *effect = nullptr;
    IProgrammableDevice9* programmable = nullptr;
    if (FAILED(device->QueryInterface(IID_IProgrammableDevice9, reinterpret_cast<void**>(&programmable)))) {
        D3D9::LogError("D3DX: the device draws no programs");
        return D3DERR_INVALIDCALL;
    }
    auto* created = new Effect(device, programmable);
    std::string messages;
    if (!created->Build(source, fileName, messages)) {
        // The failed effect is released. The messages live in a local string, so they can still be
        // copied out afterwards.
        created->Release();
        // The buffer holds the text plus its terminating NUL. If the buffer can't be created,
        // *errors stays null.
        if (errors && SUCCEEDED(D3DXCreateBuffer(DWORD(messages.size() + 1), errors)))
            std::memcpy((*errors)->GetBufferPointer(), messages.c_str(), messages.size() + 1);
        return D3DERR_INVALIDCALL;
    }
    *effect = created;
    return D3D_OK;
}

} // namespace

// `flags` is not used, and messages name the source "memory".
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* source, UINT bytes, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors) {
    if (!source)
        return D3DERR_INVALIDCALL;
    return CreateEffect(device, std::string_view(static_cast<const char*>(source), bytes), "memory", defines, include,
                        pool, effect, errors);
}

// The whole file is read first; a read failure returns before *errors is set. The UTF-16 path is
// converted to UTF-8 and used as the file name in messages.
HRESULT D3DXCreateEffectFromFileW(IDirect3DDevice9* device, LPCWSTR file, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors) {
    std::vector<uint8_t> bytes;
    if (!d3dx::ReadWholeFile(file, bytes))
        return D3DERR_INVALIDCALL;
    return CreateEffect(device, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        Win::Utf16ToUtf8(file), defines, include, pool, effect, errors);
}
