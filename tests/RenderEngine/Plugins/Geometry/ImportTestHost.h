// The engine side of a model import for the importer tests: the file system (models/ and anim/ of a scratch
// folder), the error log and the mesh manager over the importer plug-ins that are built.
#pragma once

#include "tests/support/ScratchFolder.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/render/ZMeshManager.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/game/ZScript.h"

#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <string>

class ImportTestHost : public testing::Test {
protected:
    ImportTestHost() {
        Files.RemovePaths();
        Files.AddPath(Win::Utf8ToUtf16(Folder.Path("models")).c_str(), ZFSP_MODELS);
        Files.AddPath(Win::Utf8ToUtf16(Folder.Path("anim")).c_str(), ZFSP_X_MODELS);
        ZScript::FileSystem = &Files;
        LogFolder() = Win::Utf8ToUtf16(Folder.Path() + "/");
        ZLog::SetRootSource(LogRoot);
        Engine.ErrorLog = new ZLog(u"errors.log", u"test");
        Global = &Engine;
        // The folder also holds the other plug-ins that are built, the render driver among them.
        EXPECT_GE(Plugins.LoadPlugins(Win::Utf8ToUtf16(std::string(IMPORTER_PLUGIN_DIR) + "/").c_str()), 1u);
        Meshes.SetImporters(&Plugins);
    }
    ~ImportTestHost() override {
        Meshes.Destroy();
        ZClassFarm::DeleteInstance();
        ZScript::FileSystem = nullptr;
        Global = nullptr;
        delete Engine.ErrorLog;
        Engine.ErrorLog = nullptr;
        ZLog::SetRootSource(nullptr);
    }

    bool Logged(const std::string& part) { return Folder.Read("errors.log").find(part) != std::string::npos; }

    ScratchFolder Folder;
    ZFileSystem Files;
    ZGlobal Engine;
    ZPluginManager Plugins;
    ZMeshManager Meshes;

private:
    static std::u16string& LogFolder() {
        static std::u16string folder;
        return folder;
    }
    static const char16_t* LogRoot() { return LogFolder().c_str(); }
};
