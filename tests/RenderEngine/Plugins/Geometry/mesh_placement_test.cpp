/*
 * Checks that both static-mesh importers take the scene's concatenation matrix current at load
 * time as the new mesh's transformation. A .jxo cube and a LightWave crate are written into the
 * test folder and loaded one after another, each under the matrix set just before. Finally,
 * "crate.jxo" is loaded again under the placement, and the mesh must still carry the identity it
 * got when first loaded.
 */
#include "tests/RenderEngine/Plugins/Geometry/ImportTestHost.h"
#include "tools/content/models/ContentModels.h"
#include "tools/content/models/JxoWriter.h"
#include "tools/content/models/LwoWriter.h"

#include "Zelkor/scene/ZSceneManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using MeshPlacementTest = ImportTestHost;

// Both static-mesh importers place what they make by the scene's concatenation matrix at the time of the load.
TEST_F(MeshPlacementTest, ImportedMeshesTakeTheScenesConcatenationMatrix) {
    Folder.Write("models/crate.jxo", WriteJxo(CubeModel(2.0f, "crate.tga")));
    Folder.Write("models/box.lwo", WriteLwo2(LwoCrateModel(2.0f, "crate.tga")));
    ZMatrix4 placement;
    placement.SetRotateY(0.5f);
    placement.SetOnlyTranslation(3.0f, -1.0f, 7.5f);
    const struct {
        const char16_t* Name;
        bool Placed;
    } loads[] = {{u"crate.jxo", false}, {u"box.lwo", true}, {u"crate", false}};
    for (const auto& load : loads) {
        // The shared mesh keeps the placement of its first load.
        ZSceneManager::GetInstance().SetConcatenateMatrix(load.Placed ? placement : ZMatrix4());
        ZMesh* mesh = Meshes.GetObjectW(load.Name);
        ASSERT_NE(mesh, nullptr);
        const ZMatrix4 expected = load.Placed ? placement : ZMatrix4();
        // Compares the matrices byte for byte, so the match must be exact.
        EXPECT_EQ(std::memcmp(mesh->GetTransformationM().m, expected.m, sizeof expected.m), 0)
            << Win::Utf16ToUtf8(load.Name);
        mesh->Release();
    }
    ZSceneManager::GetInstance().SetConcatenateMatrix(placement);
    ZMesh* held = Meshes.GetObjectW(u"crate.jxo");
    EXPECT_EQ(std::memcmp(held->GetTransformationM().m, ZMatrix4().m, sizeof placement.m), 0)
        << "a mesh already held is not placed again";
    held->Release();
    // Deletes the scene manager, so the placement left set here does not carry into later tests.
    ZSceneManager::DeleteInstance();
}

} // namespace
