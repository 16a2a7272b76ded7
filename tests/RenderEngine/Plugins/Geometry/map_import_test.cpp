// Elmarro: chunked maps written by the content tools go through the loaded plug-in into the engine's map object,
// whose level script builds the level.
#include "Zelkor/core/plugins/ZGeometryIO.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "tests/Zelkor/level/map/map_fixture.h"

#include <algorithm>

namespace {

class MapImportTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        for (const auto& [name, text] : ContentLevelEntities())
            Folder.Write("Entities/" + name, text);
        WriteMap("ChunkedLevel.map", WriteChunkedMap(ContentChunkedMap()), ContentChunkedMapScript());
        Plugins.LoadPlugins(Win::Utf8ToUtf16(std::string(IMPORTER_PLUGIN_DIR) + "/").c_str());
    }

    // The map importer of the loaded plug-ins; the test deletes it.
    ZGeometryIO* MapImporter() {
        return static_cast<ZGeometryIO*>(Plugins.CreateInstance(0xFD000008, ZPLUGIN_GEOMETRY));
    }
    // The importer's result for the file of that name under Levels/.
    int32_t Import(const std::string& name, ZObject*& out) {
        ZGeometryIO* importer = MapImporter();
        EXPECT_NE(importer, nullptr);
        if (!importer)
            return -1;
        EXPECT_EQ(importer->Detect(Wide(name).c_str()), 1);
        ZFile* file = Files.Create();
        file->SetPathFilter(ZFSP_LEVELS);
        file->SetName(Wide(name).c_str());
        out = nullptr;
        const int32_t result = importer->Load(&ZSceneManager::GetInstance(), file, &Device, &out);
        Files.Destroy(file);
        delete importer;
        return result;
    }

    ZPluginManager Plugins;
};

TEST_F(MapImportTest, ContentMapBuildsItsLevelThroughTheLevelScript) {
    ZObject* object = nullptr;
    ASSERT_EQ(Import("ChunkedLevel.map", object), 0);
    auto* map = dynamic_cast<ZMap*>(object);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetClassID(), ZCLSID_MAP);
    EXPECT_EQ(ZSceneManager::GetInstance().GetTerrain(), map);
    EXPECT_EQ(map->GetWidth(), 128);
    EXPECT_EQ(map->GetTileHeight(64, 64), 40);
    bool blocked = false;
    EXPECT_TRUE(map->GetTile(30, 100, blocked) && blocked);

    // Terrain types: grass with two textures (slots 0 and 1), rock with one (slot 8), each with its mask.
    const std::pair<size_t, const char*> textures[] = {
        {0, "terrain\\grass_04.dds"}, {1, "ground.dds"}, {8, "crate.dds"}};
    for (const auto& [slot, name] : textures) {
        ASSERT_NE(ZMap::Textures[slot], nullptr) << slot;
        EXPECT_EQ(Win::Utf16ToUtf8(ZMap::Textures[slot]->GetName()), name);
    }
    EXPECT_EQ(ZMap::Textures[2], nullptr);
    EXPECT_NE(ZMap::AlphaTextures[0], nullptr);
    EXPECT_NE(ZMap::AlphaTextures[1], nullptr);
    EXPECT_EQ(ZMap::AlphaTextures[2], nullptr);
    EXPECT_EQ(ZMap::CurrentType, 1);
    // Every textured slot's tiles were given index buffers; the rock square blends into the grass around it.
    EXPECT_NE(map->GetIndexBuffer(ZMap::Key(8, 1, 0)), nullptr);
    EXPECT_NE(map->GetIndexBuffer(ZMap::Key(1, 0, 0)), nullptr);
    EXPECT_GT(map->GetBlendVertexCount(8), 0);

    // Camera and its range.
    EXPECT_EQ(Camera.GetPosition(), ZVector3(64, 60, 10));
    EXPECT_EQ(Camera.GetLookAt(), ZVector3(64, 0, 64));
    EXPECT_FLOAT_EQ(ZCamera::RangeXMin, 10.0f);
    EXPECT_FLOAT_EQ(ZCamera::RangeZMax, 110.0f);

    // The trigger makes nothing; the soldier is a unit of the US, the rock and the house stand as scenery.
    EXPECT_EQ(ZClassFarm::GetInstance().GetObjectsCount(ZCLSID_TRIGGERFUNCTION), 0);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZEntity* soldier = nullptr;
    for (int32_t i = 0; i < scene.GetNumPlayers(); ++i)
        if (Win::Utf16ToUtf8(scene.GetPlayer(i)->GetName()) == "US" && scene.GetPlayer(i)->GetUnits().size() == 1)
            soldier = scene.GetPlayer(i)->GetUnits()[0];
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->GetEntityID(), ENTID_HUMAN);
    EXPECT_FLOAT_EQ(soldier->GetTransformationF()[12], 40.0f);
    EXPECT_FLOAT_EQ(soldier->GetTransformationF()[14], 44.0f);
    std::vector<int32_t> kinds;
    for (ZObject* object : scene.GetScenery())
        kinds.push_back(static_cast<ZEntity*>(object)->GetEntityID());
    EXPECT_EQ(kinds, (std::vector<int32_t>{ENTID_ENTITY}));
    EXPECT_EQ(scene.GetNumUpdEnt(), 1);
    map->Release();
}

TEST_F(MapImportTest, FilesThatAreNoMapsStillGiveAnEmptyMap) {
    WriteMap("plain.ma", MapChunk("FETE", std::string(8, '\x01')), "Z_AddTrigger('x')\n");
    ZObject* object = nullptr;
    ASSERT_EQ(Import("plain.ma", object), 0);
    auto* map = dynamic_cast<ZMap*>(object);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetWidth(), 0);
    EXPECT_EQ(ZSceneManager::GetInstance().GetTerrain(), nullptr);
    map->Release();

    WriteMap("copy.ma", WriteChunkedMap(ContentChunkedMap()));
    ASSERT_EQ(Import("copy.ma", object), 0);
    EXPECT_EQ(dynamic_cast<ZMap*>(object)->GetWidth(), 128);
    object->Release();
}

} // namespace
