#include "RenderEngine/Plugins/Geometry/ZStaticMeshHandOver.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/objects/ZTextureExports.h"
#include "Zelkor/scene/ZSceneManager.h"

#include <new>

namespace {

constexpr int32_t Failed = int32_t(0x80004005);

ZMaterial* MakeMaterial(const ZStaticMeshSource& source) {
    ZMaterial* material = ZelkorMaterialCreateInstance(nullptr);
    if (!material)
        return nullptr;
    ZShader* shader = static_cast<ZShader*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_SHADER, u"Default"));
    for (const auto& [stage, name] : source.Textures)
        if (ZTexture* texture = ZelkorTextureLoad(name.c_str())) {
            material->SetTexture(ZTEXTURETYPE(stage), texture);
            texture->Release();
        }
    if (shader) {
        material->SetShader(shader);
        shader->Release();
    }
    return material;
}

} // namespace

int32_t ZHandOverStaticMesh(const ZStaticMeshSource& source, ZSceneManager* scene, ZObject** out) {
    if (!out)
        return Failed;
    *out = nullptr;
    ZMesh* mesh = new (std::nothrow) ZMesh();
    if (!mesh)
        return Failed;
    bool built = mesh->AddVertices(source.Points, source.PointCount, source.PointStride, source.Swizzle) == 0 &&
                 (!source.Normals || source.PointCount == 0 ||
                  mesh->SetNormals(source.Normals, source.PointCount, source.NormalStride, source.Swizzle,
                                   source.FlipNormals) == 0) &&
                 (!source.TexCoords || mesh->SetUV(source.TexCoords, 0, source.PointCount, 1) == 0) &&
                 mesh->AddTriangles(source.Triangles, source.TriangleCount, ZIDX_32, source.TriangleStride, false) == 0;
    if (!built) {
        mesh->Release();
        return Failed;
    }
    // Placed by the scene's concatenation matrix; without a scene where it stands.
    mesh->SetTransformation(scene ? scene->GetConcatenateMatrix() : ZMatrix4());
    mesh->Stripify();
    if (!source.Textures.empty() || source.AlwaysMaterial)
        mesh->SetMaterial(MakeMaterial(source));
    *out = mesh;
    return 0;
}
