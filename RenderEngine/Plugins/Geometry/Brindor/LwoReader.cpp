#include "RenderEngine/Plugins/Geometry/Brindor/LwoReader.h"

#include "RenderEngine/Plugins/Geometry/Brindor/LwoChunkReaders.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/PathResolver.h"

#include <new>

namespace {

constexpr size_t HeadSize = 12;

} // namespace

std::string LwoIdText(LwoId id) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = char(id >> shift);
        name.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    }
    return name;
}

std::string LwoChunkProblem(const char* what, LwoId id) {
    return std::string(what) + " in chunk " + LwoIdText(id);
}

LwoEnvelopedValue ReadLwoEnvelopedValue(LwoBytes& data) {
    LwoEnvelopedValue value;
    value.Value = data.F4();
    value.Envelope = data.Index();
    return value;
}

LwoEnvelopedVector ReadLwoEnvelopedVector(LwoBytes& data) {
    LwoEnvelopedVector vector;
    vector.Value = data.Vector();
    vector.Envelope = data.Index();
    return vector;
}

LwoPluginData ReadLwoPluginData(LwoBytes& data, bool withFlags) {
    LwoPluginData plugin;
    plugin.Server = data.String();
    if (withFlags)
        plugin.Flags = data.U2();
    plugin.Data = data.Rest();
    return plugin;
}

bool ReadLwoChunks(LwoBytes& form, std::string& why,
                   const std::function<bool(LwoId id, LwoBytes& chunk, std::string& problem)>& readChunk) {
    while (!form.AtEnd()) {
        LwoId id = 0;
        LwoBytes chunk = form.Chunk(id, false);
        if (!form.Ok()) {
            why = LwoChunkProblem("cut short", id);
            return false;
        }
        std::string problem;
        if (!readChunk(id, chunk, problem) || !chunk.Ok()) {
            why = LwoChunkProblem(problem.empty() ? "data cut short" : problem.c_str(), id);
            return false;
        }
    }
    return form.Ok();
}

LwoReadResult ReadLwo(const uint8_t* data, size_t size, LwoObject& object, std::string* why) {
    object = LwoObject();
    std::string reason;
    LwoReadResult result = LwoReadResult::Ok;
    LwoBytes file(data, size);
    LwoId form = file.Id();
    uint32_t formLength = file.U4();
    LwoId type = file.Id();
    if (size < HeadSize || form != LwoTag("FORM") || (type != LwoTag("LWO2") && type != LwoTag("LWOB"))) {
        reason = "not a LightWave object";
        result = LwoReadResult::NotLightWave;
    } else if (formLength < 4) {
        reason = "the form length leaves no room for its type";
        result = LwoReadResult::Damaged;
    } else if (formLength - 4 > file.Left()) {
        reason = "the file is shorter than its form length";
        result = LwoReadResult::Damaged;
    } else {
        LwoBytes chunks = file.Take(formLength - 4);
        object.Lwob = type == LwoTag("LWOB");
        try {
            bool read = object.Lwob ? ReadLwobChunks(chunks, object, reason) : ReadLwo2Chunks(chunks, object, reason);
            if (!read || !FinishLwoObject(object, reason))
                result = LwoReadResult::Damaged;
        } catch (const std::bad_alloc&) {
            reason = "out of memory";
            result = LwoReadResult::Damaged;
        }
    }
    if (result != LwoReadResult::Ok)
        object = LwoObject();
    if (why)
        *why = reason;
    return result;
}

LwoReadResult ReadLwoFile(const std::string& path, LwoObject& object, std::string* why) {
    object = LwoObject();
    std::string disk;
    uint32_t length = Win::ResolvePath(path, disk) ? DiskFile::Length(disk) : 0;
    std::vector<uint8_t> bytes;
    if (length > 0) {
        try {
            bytes.resize(length);
        } catch (const std::bad_alloc&) {
            length = 0;
        }
    }
    if (length == 0 || DiskFile::Read(disk, bytes.data(), length) != length) {
        if (why)
            *why = "cannot read the file";
        return LwoReadResult::CantOpen;
    }
    return ReadLwo(bytes.data(), bytes.size(), object, why);
}
