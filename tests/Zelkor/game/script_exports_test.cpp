/*
 * Tests the script exports that the game calls. ZelkorScriptInit runs the start scripts found
 * through ZScript::FileSystem, and a C function registered by name can then be called from a
 * script file. After ZelkorScriptUninitialize the host is gone: file runs return 2, reads give nil
 * or zero, and writes are dropped.
 */
#include "Zelkor/game/ZScriptExports.h"

#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/files/ZFileSystem.h"

#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

namespace {

// Reads argument 1 and pushes twice its value through the current host, returning one result.
int Twice(lua_State*) {
    ZScript* host = ZScript::Script;
    double value = ZelkorScriptGetObject(1).GetNumber();
    host->PushNumber(value * 2);
    return 1;
}

TEST(ScriptExports, InitRunsTheStartScriptsAndRegisteredFunctionsAreCallable) {
    ScratchFolder folder;
    folder.Write("Data/Scripts/init.zls", "started = 1");
    folder.Write("Data/Scripts/addpath.zls", "paths = started + 1");
    folder.Write("job.zls", "result = Twice(paths)");
    ZFileSystem files;
    files.RemovePaths();
    files.AddPath(Win::Utf8ToUtf16(folder.Path()).c_str(), ZFSP_ROOT);
    // Set before ZelkorScriptInit, since the start scripts are read through it.
    ZScript::FileSystem = &files;

    ZelkorScriptInit();
    ZelkorScriptRegister("Twice", Twice);
    EXPECT_EQ(ZelkorScriptProcessFile(u"job.zls"), 0);
    // init sets started to 1, addpath sets paths to 2, and Twice doubles that to 4.
    EXPECT_EQ(ZelkorScriptGetGlobal("result").GetInteger(), 4);
    ZelkorScriptPop();
    EXPECT_EQ(ZelkorScriptProcessFile(u"missing.zls"), 2);

    ZelkorScriptUninitialize();
    EXPECT_EQ(ZScript::Script, nullptr);
    EXPECT_EQ(ZelkorScriptProcessFile(u"job.zls"), 2);
    // Cleared so that no later test reaches this test's file system after it is destroyed.
    ZScript::FileSystem = nullptr;
}

TEST(ScriptExports, WithoutAHostValuesReadAsNilAndWritesAreIgnored) {
    // Makes sure no host is left over from an earlier test.
    ZelkorScriptUninitialize();
    for (ZScript::Object object : {ZelkorScriptGetGlobal("result"), ZelkorScriptGetObject(1)}) {
        EXPECT_TRUE(object.IsNil());
        EXPECT_FALSE(object.IsTable());
        EXPECT_EQ(object.GetInteger(), 0);
        EXPECT_EQ(object.GetString(), nullptr);
        object.SetNumber("x", 1.0);
        EXPECT_TRUE(object.GetByName("x").IsNil());
        EXPECT_TRUE(object.CreateTable("t").IsNil());
    }
}

} // namespace
