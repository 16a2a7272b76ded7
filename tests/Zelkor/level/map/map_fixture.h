// The map tests' engine: an empty scene, the entity, texture and player managers of the class farm (the level
// script activates its players through the player manager), the script host, the error log, the engine's camera and a
// map test device, over a scratch folder holding the maps and scripts (Levels/), the entity descriptions of the content
// level (Entities/) and textures.
#pragma once

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/level/map/ZMap.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/players/ZPlayerExports.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "tests/Zelkor/level/map/MapTestDevice.h"

#include "Platform/Win/WideString.h"
#include "tests/support/CaseRegistry.h"
#include "tests/support/ScratchFolder.h"
#include "tools/content/levels/LevelWriter.h"
#include "tools/content/levels/MapWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh scene: cases of other fixtures run before in the same process may leave one with a terrain.
        ZSceneManager::DeleteInstance();
        for (const auto& [name, text] : ContentLevelEntities())
            Folder.Write("Entities/" + name, text);
        Files.RemovePaths();
        Files.AddPath(Wide(Folder.Path("Entities/")).c_str(), ZFSP_ENTITIES);
        Files.AddPath(Wide(Folder.Path("Levels/")).c_str(), ZFSP_LEVELS);
        Files.AddPath(Wide(Folder.Path("Textures/")).c_str(), ZFSP_TEXTURES);
        ZScript::FileSystem = &Files;
        LogFolder() = Wide(Folder.Path() + "/");
        ZLog::SetRootSource(LogRoot);
        Engine.ErrorLog = new ZLog(u"errors.log", u"test");
        Engine.Camera = &Camera;
        Global = &Engine;
        Host = std::make_unique<ZScript>(true);
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(new ZEntityManager));
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(new ZTextureManager));
        ZelkorGamePlayerInit();
        ZRenderDriver::RenderDevice = &Device;
        AddTerrainMaterial();
        ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
        SavedSkill = profiles.GetPlayerDifficulty(profiles.GetDefaultPlayer());
        profiles.SetPlayerDifficulty(profiles.GetDefaultPlayer(), 2);
    }
    void TearDown() override {
        ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
        profiles.SetPlayerDifficulty(profiles.GetDefaultPlayer(), SavedSkill);
        ZMessageServer::DeleteInstance();
        ZSceneManager::DeleteInstance();
        ZClassFarm::DeleteInstance();
        ZMaterialManager::DeleteInstance();
        ZRenderDriver::RenderDevice = nullptr;
        Host.reset();
        ZScript::FileSystem = nullptr;
        Global = nullptr;
        delete Engine.ErrorLog;
        Engine.ErrorLog = nullptr;
        ZLog::SetRootSource(nullptr);
    }

    // The "Terrain" material the maps draw with, its shader an effect of the test device.
    static void AddTerrainMaterial() {
        auto* shader = new ZShader();
        shader->SetName(u"Terrain");
        const char source[] = "technique Technique1";
        shader->LoadFromMemory(source, int32_t(sizeof source - 1));
        ASSERT_EQ(shader->Upload(), 0);
        auto* material = new ZMaterial();
        material->SetName(u"Terrain");
        material->SetShader(shader);
        shader->Release();
        ASSERT_TRUE(ZMaterialManager::GetInstance().ForbidenAddObject(material));
    }

    // Writes the map and, when given, its level script under Levels/.
    void WriteMap(const std::string& name, const std::string& bytes, const std::string& script = "") {
        Folder.Write("Levels/" + name, bytes);
        if (!script.empty())
            Folder.Write("Levels/" + name + "en", script);
    }
    // A new map that has read the file of that name from Levels/: the result of Create and the map, which the test
    // holds one reference of (the scene another when the file was a map).
    int32_t Create(const std::string& name, ZMap*& map, ZRenderDevice* device) {
        ZFile* file = Files.Create();
        file->SetPathFilter(ZFSP_LEVELS);
        file->SetName(Wide(name).c_str());
        map = new ZMap();
        const int32_t result = map->Create(&ZSceneManager::GetInstance(), file, device);
        Files.Destroy(file);
        return result;
    }
    bool Logged(const std::string& part) const { return Folder.Read("errors.log").find(part) != std::string::npos; }

    static std::u16string Wide(const std::string& text) { return Win::Utf8ToUtf16(text); }

    ScratchFolder Folder;
    // The level script reads the player's skill level: the profiles get a registry store of the case's own.
    CaseRegistry Registry{Folder.Path("registry")};
    ZFileSystem Files;
    ZGlobal Engine;
    ZCamera Camera;
    std::unique_ptr<ZScript> Host;
    MapTestDevice Device;
    int32_t SavedSkill = 0;

private:
    static std::u16string& LogFolder() {
        static std::u16string folder;
        return folder;
    }
    static const char16_t* LogRoot() { return LogFolder().c_str(); }
};
