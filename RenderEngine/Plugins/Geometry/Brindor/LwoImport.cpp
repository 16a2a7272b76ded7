#include "RenderEngine/Plugins/Geometry/Brindor/LwoImport.h"

#include "RenderEngine/Plugins/Geometry/Brindor/LwoConvert.h"
#include "RenderEngine/Plugins/Geometry/Brindor/LwoReader.h"
#include "RenderEngine/Plugins/Geometry/Brindor/LwoTextureName.h"
#include "RenderEngine/Plugins/Geometry/ZImporterLog.h"
#include "RenderEngine/Plugins/Geometry/ZImporterPlugin.h"
#include "RenderEngine/Plugins/Geometry/ZStaticMeshHandOver.h"

#include "Zelkor/core/files/ZFile.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideString.h"

namespace {

constexpr int32_t Failed = int32_t(0x80004005);

} // namespace

int32_t LwoImport::Load(ZSceneManager* scene, ZFile* file, ZRenderDevice*, ZObject** out) {
    if (!out || !file)
        return Failed;
    *out = nullptr;
    // The object is read from the disk folder of its path kind, never from an archive or outside that folder.
    const std::u16string folder = file->GetPath();
    if (folder.empty() || !Win::IsSafeDataName(std::u16string_view(file->GetName()))) {
        ZImporterLogError(u"Can't find file %s", Win::ShownPath(file->GetName()).c_str());
        return Failed;
    }
    LwoObject object;
    std::string why;
    LwoReadResult read = ReadLwoFile(Win::Utf16ToUtf8(folder + file->GetName()), object, &why);
    if (read == LwoReadResult::CantOpen) {
        ZImporterLogError(u"Can't find file %s", Win::ShownPath(file->GetName()).c_str());
        return Failed;
    }
    LwoConvertedModel model;
    if (read != LwoReadResult::Ok || !ConvertLwo(object, model, why)) {
        // Names from the file stay on the one log line.
        for (char& c : why)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '?';
        ZImporterLogError(u"Refused model file %s: %s", Win::ShownPath(file->GetName()).c_str(),
                          Win::AnsiToUtf16(why).c_str());
        return Failed;
    }

    ZStaticMeshSource source;
    const bool empty = model.Vertices.empty();
    source.Points = empty ? nullptr : &model.Vertices.front().X;
    source.PointCount = uint32_t(model.Vertices.size());
    source.PointStride = sizeof(LwoVertexRecord);
    source.Normals = empty ? nullptr : &model.Vertices.front().NX;
    source.NormalStride = sizeof(LwoVertexRecord);
    source.Swizzle = ZVS_XYZ;
    // The normals stay as computed, facing out of the front of each polygon like those of every other model;
    // negated, the sun would light the objects from behind.
    source.FlipNormals = false;
    source.TexCoords = model.TexCoords.data();
    source.Triangles = model.Triangles.empty() ? nullptr : model.Triangles.front().Points;
    source.TriangleCount = uint32_t(model.Triangles.size());
    source.TriangleStride = sizeof(LwoTriangleRecord);
    source.AlwaysMaterial = true;
    for (size_t i = 0; i < model.ImageNames.size(); ++i)
        source.Textures.emplace_back(int32_t(i), LwoTextureName(model.ImageNames[i]));
    int32_t result = ZHandOverStaticMesh(source, scene, out);
    if (result != 0)
        ZImporterLogError(u"Refused model file %s: the engine did not take its geometry",
                          Win::ShownPath(file->GetName()).c_str());
    return result;
}

extern "C" int32_t ZelkorPluginFunction(ZPlugin** out) {
    return ZCreateImporterPlugin<LwoImport>(out);
}
