#include "RenderEngine/Plugins/Geometry/Dunvek/JxoImport.h"

#include "RenderEngine/Plugins/Geometry/ZImporterLog.h"
#include "RenderEngine/Plugins/Geometry/ZImporterPlugin.h"
#include "RenderEngine/Plugins/Geometry/ZStaticMeshHandOver.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDriver.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/Files/ShownPath.h"

#include <cctype>

namespace {

constexpr int32_t Failed = int32_t(0x80004005);
constexpr int32_t DiffuseStage = 0, SpecularStage = 1, NormalStage = 7;

// The name with its last ".DDS" replaced by the suffix followed by ".DDS"; empty without ".DDS".
std::string WithSuffix(const std::string& name, const char* suffix) {
    size_t at = name.rfind(".DDS");
    return at == std::string::npos ? std::string() : name.substr(0, at) + suffix + ".DDS";
}

// Specular maps need the render driver's full shader path and the specular setting.
bool SpecularMaps() {
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    return driver && driver->Support20Shaders() && ZelkorRenderSpecular();
}

} // namespace

std::vector<std::pair<int32_t, std::u16string>> JxoTextureNames(const std::string& image, bool specularMaps) {
    std::string name;
    for (char c : image)
        name.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    size_t tga = name.find(".TGA");
    if (tga != std::string::npos)
        name = name.substr(0, tga) + ".DDS";
    std::vector<std::pair<int32_t, std::u16string>> textures;
    textures.emplace_back(DiffuseStage, Win::AnsiToUtf16(name));
    std::string specular = WithSuffix(name, "-spec");
    if (specularMaps && !specular.empty())
        textures.emplace_back(SpecularStage, Win::AnsiToUtf16(specular));
    std::string normal = WithSuffix(name, "-norm");
    if (!normal.empty())
        textures.emplace_back(NormalStage, Win::AnsiToUtf16(normal));
    return textures;
}

int32_t JxoImport::Load(ZSceneManager* scene, ZFile* file, ZRenderDevice*, ZObject** out) {
    if (!out || !file)
        return Failed;
    *out = nullptr;
    JxoModel model;
    std::string why;
    JxoReadResult read = ReadJxo(*file, model, &why);
    if (read == JxoReadResult::CantOpen) {
        ZImporterLogError(u"Can't find file %s", Win::ShownPath(file->GetName()).c_str());
        return Failed;
    }
    if (read != JxoReadResult::Ok) {
        ZImporterLogError(u"Refused model file %s: %s", Win::ShownPath(file->GetName()).c_str(),
                          Win::AnsiToUtf16(why).c_str());
        return Failed;
    }
    // V runs the other way in the file.
    for (int32_t i = 0; i < model.NumPoints && i < model.NumTexCoords; ++i)
        model.TexCoords[size_t(i) * 2 + 1] = 1.0f - model.TexCoords[size_t(i) * 2 + 1];

    ZStaticMeshSource source;
    source.Points = model.Points.data();
    source.PointCount = uint32_t(model.NumPoints);
    source.Normals = model.NumNormals ? model.Normals.data() : nullptr;
    source.TexCoords = model.NumTexCoords ? model.TexCoords.data() : nullptr;
    source.Triangles = model.NumPolygons ? model.Polygons.data() + 1 : nullptr;
    source.TriangleCount = uint32_t(model.NumPolygons);
    source.TriangleStride = JxoModel::PolygonFields * sizeof(int32_t);
    std::string image = model.FirstImageName();
    if (model.NumImages > 0 && model.NumMaterials > 0 && model.NumPolygons > 0)
        source.Textures = JxoTextureNames(image, SpecularMaps());
    int32_t result = ZHandOverStaticMesh(source, scene, out);
    if (result != 0)
        ZImporterLogError(u"Refused model file %s: the engine did not take its geometry",
                          Win::ShownPath(file->GetName()).c_str());
    return result;
}

extern "C" int32_t ZelkorPluginFunction(ZPlugin** out) {
    return ZCreateImporterPlugin<JxoImport>(out);
}
