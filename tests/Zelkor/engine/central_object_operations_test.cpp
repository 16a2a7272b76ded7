/*
 * Drives the engine's central object through its member calls and exported functions: selecting
 * scene objects by class and name, reading and writing the selection's properties as texts,
 * refusing file names that leave the data folders, walking archive entries, the move marker's
 * atlas cells, the pointer's frame clock, and the camera's pan onto and follow of the first
 * selected unit. The fixture points the engine's error log at errors.log in a scratch folder,
 * which tests read back to check refusals. When the fixture ends, the engine is released and that
 * release must return 0. Lamps are filed with the scene manager, which keeps its own reference, so
 * the test drops its own at once.
 */
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/files/ZZipArchive.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/nodes/ZNode.h"
#include "Zelkor/scene/decals/ZDecal.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/orders/ZMisc.h"

#include "Platform/Win/WideString.h"
#include "tests/Zelkor/engine/selection_world.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A scene object of class 16 with a health value.
class Lamp : public ZNode {
public:
    // Health is registered as a long property, so the engine's property calls can read and write
    // it as text. The class id is passed in so the same node can also stand as a child of another
    // class.
    Lamp(ZTCLSID classId, const char16_t* name) {
        SetClassID(classId);
        SetName(name);
        RegisterProperty(u"Health", ZCLSID_LONG, &Health);
    }
    int32_t Health = 10;
};

// The class id the lamps are filed under, and the one SelectObject and SaveObject are asked for.
constexpr ZTCLSID SceneClass = static_cast<ZTCLSID>(16);

// ZLog takes a plain function with no captured state, so the folder lives in a static that LogRoot
// reads each time it is called.
std::u16string& LogFolder() {
    static std::u16string folder;
    return folder;
}

const char16_t* LogRoot() {
    return LogFolder().c_str();
}

class CentralObjectOperationsTest : public ::testing::Test {
protected:
    // The engine is fetched before Global's error log is set. The root source is set before the
    // log is made, so errors.log lands in this test's scratch folder.
    CentralObjectOperationsTest() {
        Engine = &Zelkor::GetInstance();
        LogFolder() = Win::Utf8ToUtf16(Folder.Path() + "/");
        ZLog::SetRootSource(LogRoot);
        Global->ErrorLog = new ZLog(u"errors.log", u"test");
    }
    ~CentralObjectOperationsTest() override { EXPECT_EQ(ZelkorEngineRelease(), 0); }

    // A lamp filed with the scene (the scene holds its own reference).
    Lamp* AddLamp(const char16_t* name) {
        Lamp* lamp = new Lamp(SceneClass, name);
        ZSceneManager::GetInstance().AddObject(lamp);
        // Drops the creator's reference, leaving only the scene's; the returned pointer stays
        // valid while the scene holds the lamp.
        lamp->Release();
        return lamp;
    }
    std::string ErrorLog() const { return Folder.Read("errors.log"); }
    // Turns a possibly null text into an optional, so a null result and an empty text compare
    // differently and both print readably.
    static std::optional<std::u16string> Text(const char16_t* text) {
        return text ? std::optional<std::u16string>(text) : std::nullopt;
    }

    ScratchFolder Folder;
    Zelkor* Engine = nullptr;
};

// The name match ignores case ("street lamp" finds "Street Lamp"), but the class must match. A
// failed selection clears the previous one, which is why every failing case reads back null. Since
// the last case fails, the count check below shows the selection let go of its hold on the lamp.
TEST_F(CentralObjectOperationsTest, SelectingByClassAndNameFindsTheSceneObjectOrReleasesTheOldSelection) {
    Lamp* lamp = AddLamp(u"Street Lamp");
    const struct {
        ZTCLSID ClassId;
        const char16_t* Name;
        int32_t Result;
        ZObject* Selected;
    } cases[] = {
        {SceneClass, u"street lamp", 0, lamp},  {SceneClass, u"Missing", E_FAIL, nullptr},
        {SceneClass, u"Street Lamp", 0, lamp},  {ZCLSID_ENTITY, u"Street Lamp", E_FAIL, nullptr},
        {SceneClass, nullptr, E_FAIL, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Engine->SelectObject(c.ClassId, c.Name), c.Result) << (c.Name ? Win::Utf16ToUtf8(c.Name) : "null");
        // Starts non-null so a call that left the variable untouched would not pass as a null
        // result.
        ZObject* selected = reinterpret_cast<ZObject*>(1);
        EXPECT_EQ(Engine->GetSelectedObj(&selected), 0);
        EXPECT_EQ(selected, c.Selected);
    }
    EXPECT_EQ(lamp->GetRefCount(), 1u) << "only the scene holds the lamp once the selection is gone";
    EXPECT_EQ(Engine->SelectObject(nullptr), E_FAIL);
}

TEST_F(CentralObjectOperationsTest, PropertiesReadAndWrittenThroughTheSelectionHandTheirTexts) {
    const char16_t* text = u"unset";
    uint32_t count = 99;
    // Without a selection the reads fail and the edits do nothing.
    EXPECT_EQ(Engine->GetPropertyValue(u"Health", &text), E_FAIL);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(Engine->get_PropertyCount(&count), E_FAIL);
    EXPECT_EQ(Engine->get_PropertyName(&text), E_FAIL);
    EXPECT_EQ(Engine->put_PropertyIndex(0), E_FAIL);
    // Without a selection this edit still returns 0 but changes nothing. GetSelectedName likewise
    // returns 0 and leaves the caller's buffer as it was.
    EXPECT_EQ(Engine->SetPropertyValue(u"Health", u"3"), 0);
    char16_t name[8] = u"keep";
    EXPECT_EQ(Engine->GetSelectedName(name, 8), 0);
    EXPECT_EQ(std::u16string(name), u"keep");

    Lamp* lamp = AddLamp(u"Lantern");
    ASSERT_EQ(Engine->SelectObject(SceneClass, u"Lantern"), 0);
    ASSERT_EQ(Engine->get_PropertyCount(&count), 0);
    // More than one property shows that the node brings its own properties besides Health, such as
    // "Object name" read below.
    ASSERT_GT(count, 1u);
    // Valid indexes run from 0 to count - 1, so count itself is refused.
    EXPECT_EQ(Engine->put_PropertyIndex(count), E_FAIL);
    // Health's index is found by name, since its place depends on what the node registers first.
    // It starts out of range, so the check after the walk fails if no property is called Health.
    uint32_t health = count;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(Engine->put_PropertyIndex(i), 0);
        ASSERT_EQ(Engine->get_PropertyName(&text), 0);
        if (std::u16string(text) == u"Health")
            health = i;
    }
    ASSERT_LT(health, count);
    ASSERT_EQ(Engine->put_PropertyIndex(health), 0);

    const struct {
        const char16_t* Write;
        int32_t Health;
    } writes[] = {{u"25", 25}, {u"", 25}, {u"7", 7}};
    for (const auto& w : writes) {
        EXPECT_EQ(Engine->put_PropertyValue(w.Write), 0);
        EXPECT_EQ(lamp->Health, w.Health);
    }
    const char16_t* byName = nullptr;
    const char16_t* byIndex = nullptr;
    const char16_t* current = nullptr;
    // Three ways to read the same value: by name, by index, and through the index set by
    // put_PropertyIndex. An index past the end, or an unknown name, still returns 0 but gives a
    // null text.
    EXPECT_EQ(Engine->get_PropertyValue(u"Health", &byName), 0);
    EXPECT_EQ(Text(byName), u"7");
    EXPECT_EQ(Engine->get_PropertyValue(health, &byIndex), 0);
    EXPECT_EQ(Text(byIndex), u"7");
    EXPECT_EQ(Engine->get_PropertyValue(&current), 0);
    EXPECT_EQ(Text(current), u"7");
    EXPECT_EQ(Engine->get_PropertyValue(count, &byIndex), 0);
    EXPECT_EQ(byIndex, nullptr) << "past the last property";
    EXPECT_EQ(Engine->GetPropertyValue(u"Missing", &byName), 0);
    EXPECT_EQ(byName, nullptr);

    // Two char16_t hold one character and its terminator: "Lantern" is cut to "L", and "12" to
    // "1".
    char16_t buffer[2];
    EXPECT_EQ(Engine->get_PropertyValueAsString(u"Object name", buffer, 2), 0);
    EXPECT_EQ(std::u16string(buffer), u"L") << "cut to the caller's buffer";
    EXPECT_EQ(Engine->SetPropertyValue(u"Health", u"12"), 0);
    // With no name given, this reads the current index, which is still Health.
    EXPECT_EQ(Engine->get_PropertyValueAsString(buffer, 2), 0);
    EXPECT_EQ(std::u16string(buffer), u"1");
    ZTCLSID classId = ZCLSID_NONE;
    EXPECT_EQ(Engine->get_PropertyCLSID(&classId), 0);
    EXPECT_EQ(classId, ZCLSID_LONG);
    EXPECT_EQ(Engine->GetSelectedClassID(&classId), 0);
    EXPECT_EQ(classId, SceneClass);
    // Eight char16_t fit "Lantern"'s seven characters and the terminator.
    EXPECT_EQ(Engine->GetSelectedName(name, 8), 0);
    EXPECT_EQ(std::u16string(name), u"Lantern");
}

// Arm and bulb share the name "Bulb" but differ in class, so the search must match class and name
// together and go on below a child that fails the class test. The match ignores case, as with
// "bulb".
TEST_F(CentralObjectOperationsTest, SelectChildObjectReachesAGrandchildBelowAChildOfAnotherClass) {
    Lamp* root = AddLamp(u"Post");
    Lamp* arm = new Lamp(ZCLSID_MESH, u"Bulb");
    Lamp* bulb = new Lamp(ZCLSID_ENTITY, u"Bulb");
    root->AddChildren(arm);
    arm->AddChildren(bulb);
    arm->Release();
    bulb->Release();
    EXPECT_EQ(Engine->SelectChildObject(ZCLSID_ENTITY, u"Bulb"), E_FAIL) << "nothing selected";
    ASSERT_EQ(Engine->SelectObject(SceneClass, u"Post"), 0);
    EXPECT_EQ(Engine->SelectChildObject(ZCLSID_ENTITY, u"Lamp"), E_FAIL);
    ASSERT_EQ(Engine->SelectChildObject(ZCLSID_ENTITY, u"bulb"), 0);
    ZObject* selected = nullptr;
    Engine->GetSelectedObj(&selected);
    EXPECT_EQ(selected, bulb);
}

// The refused names are parent steps with either slash, a rooted path, a drive path, a parent step
// that climbs past the top from inside the path, and an empty name. Each refusal writes a log line
// naming the call and quoting the text.
TEST_F(CentralObjectOperationsTest, NamesThatWouldLeaveTheDataFoldersAreRefusedWithALogLine) {
    const char16_t* refused[] = {u"../outside", u"..\\outside", u"/etc/passwd", u"C:\\outside", u"a/../../b", u""};
    for (const char16_t* name : refused) {
        EXPECT_EQ(Engine->SaveObject(SceneClass, name), E_FAIL) << Win::Utf16ToUtf8(name);
        EXPECT_EQ(Engine->LoadDynGeometry(name), E_FAIL) << Win::Utf16ToUtf8(name);
    }
    EXPECT_EQ(Engine->SaveObject(SceneClass, nullptr), E_FAIL);
    const std::string log = ErrorLog();
    EXPECT_NE(log.find("SaveObject: \"../outside\" leaves the data folders"), std::string::npos) << log;
    EXPECT_NE(log.find("SaveObject: \"/etc/passwd\" leaves the data folders"), std::string::npos) << log;
    EXPECT_NE(log.find("LoadDynGeometry: \"a/../../b\""), std::string::npos) << log;
    // A safe name of an object that no manager holds is simply not saved.
    EXPECT_EQ(Engine->SaveObject(SceneClass, u"Nobody"), E_FAIL);
    // A name that passes the check but matches no object fails without a log line.
    EXPECT_EQ(ErrorLog().find("\"Nobody\""), std::string::npos);
}

TEST_F(CentralObjectOperationsTest, TheFileWalkSkipsArchiveEntriesOutsideTheDataFolders) {
    // Each pass opens the same pack.zfa and adds one entry, so the walk below sees all four.
    for (const char* entry : {"one.dds", "..\\escape.dds", "Sub\\two.dds", "/root.dds"}) {
        ZZipArchive zip;
        zip.SetArchiveName(Folder.Path("pack.zfa").c_str());
        zip.SaveEntry(entry, "x", 1);
    }
    ZFileSystem& files = *ZSingleton<ZFileSystem>::GetInstancePtr();
    // Clears earlier search paths, so the walk sees only this archive.
    files.RemovePaths();
    files.AddPath(Win::Utf8ToUtf16(Folder.Path()).c_str(), u"pack.zfa", ZFSP_TEXTURES);
    std::vector<std::u16string> names;
    const char16_t* name = nullptr;
    // The loop stops on an empty name. It can read name[0] because a finished walk yields an empty
    // text, not null. "..\\escape.dds" and "/root.dds" are skipped, and "Sub\\two.dds", a
    // subfolder inside, is kept.
    for (Engine->GetFirstFile(ZFSP_TEXTURES, &name); name[0]; Engine->GetNextFile(&name))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"one.dds", u"Sub\\two.dds"}));
    EXPECT_NE(ErrorLog().find("File walk: \"..\\escape.dds\" leaves the data folders"), std::string::npos)
        << ErrorLog();
    // Calls after the end still return 0 and the empty text.
    EXPECT_EQ(Engine->GetNextFile(&name), 0);
    EXPECT_EQ(std::u16string(name), u"") << "an empty text, not null, once the walk is over";
    EXPECT_EQ(Engine->CloseFileFind(), 0);
    // After CloseFileFind, a walk over a path class with no paths, since only the textures path
    // was added, starts already empty.
    EXPECT_EQ(Engine->GetFirstFile(ZFSP_GUI, &name), 0);
    EXPECT_EQ(std::u16string(name), u"");
}

TEST_F(CentralObjectOperationsTest, SlotsThatDoNothingReturnZero) {
    ZObject* made = reinterpret_cast<ZObject*>(1);
    // A class that no manager handles still returns 0, but hands back no object.
    EXPECT_EQ(Engine->CreateObject(static_cast<ZTCLSID>(400), 0, &made), 0);
    EXPECT_EQ(made, nullptr) << "no manager for that class";
    const int32_t results[] = {Engine->get_DriverCount(),        Engine->GetDriverInfo(),
                               Engine->DisplayObjective(),       ZelkorEngineDisplayObjective(),
                               Engine->SelectNextObject(),       Engine->SelectPreviousObject(),
                               Engine->SetSelectObjectNo(),      Engine->CreateObject(SceneClass, u"Lamp"),
                               Engine->ReleaseObject(nullptr),   Engine->RemoveObjectByIndex(u"Items", 0),
                               ZelkorEngineCameraShowSelected(), ZelkorEngineSwitchMode()};
    for (int32_t result : results)
        EXPECT_EQ(result, 0);
    // The exported call sets the same flag ZMisc reads, both on and off.
    for (bool over : {true, false}) {
        EXPECT_EQ(ZelkorEngineMouseOverGUI(over), 0);
        EXPECT_EQ(ZMisc::IsMouseOverGUI(), over);
    }
}

TEST_F(CentralObjectOperationsTest, TheMoveMarkerStepsThroughItsAtlasForAboutHalfASecond) {
    EXPECT_EQ(ZelkorEngineSetPointerAnimIndex(0.01f), 0);
    EXPECT_EQ(Engine->GetMotionDecal(), nullptr) << "no move order yet";
    // Without its atlas a move order shows no marker.
    Engine->SetMotionDecal(ZVector2(100.0f, 200.0f));
    Engine->UpdateMotionDecal(0.01f);
    EXPECT_EQ(Engine->GetMotionDecal(), nullptr);
    // The engine keeps its own reference to the atlas once the test drops its own, so GetTexture
    // can still be compared with this pointer.
    ZTexture* atlas = new ZTexture;
    Engine->SetMotionDecalTexture(atlas);
    atlas->Release();
    Engine->SetMotionDecal(ZVector2(100.0f, 200.0f));
    // Each step: the marker's atlas cell afterwards (column, row), or none.
    const struct {
        float Step;
        bool Shown;
        float U, V;
        bool Rebuilt;
    } steps[] = {
        {0.01f, true, 0.0f, 0.0f, true},   // 0.01 s: cell 0
        {0.01f, true, 0.0f, 0.0f, false},  // 0.02 s: still cell 0, the same decal
        {0.2f, true, 0.5f, 0.25f, true},   // 0.22 s: cell 6
        {0.2f, true, 0.0f, 0.75f, true},   // 0.42 s: cell 12
        {0.1f, true, 0.75f, 0.75f, true},  // 0.52 s: cell 15, placed while it still lasted
        {0.01f, false, 0.0f, 0.0f, false}, // over 0.45 s old: gone
        {0.01f, false, 0.0f, 0.0f, false},
    };
    // Holds the last step's decal, so a step that stays on the same cell can check that the decal
    // was kept rather than rebuilt.
    const ZDecal* previous = nullptr;
    for (const auto& step : steps) {
        Engine->UpdateMotionDecal(step.Step);
        const ZDecal* marker = Engine->GetMotionDecal();
        ASSERT_EQ(marker != nullptr, step.Shown) << step.Step;
        if (!marker)
            continue;
        if (!step.Rebuilt) {
            EXPECT_EQ(marker, previous) << "the same cell keeps its decal";
        }
        EXPECT_FLOAT_EQ(marker->GetX(), 100.0f);
        EXPECT_FLOAT_EQ(marker->GetZ(), 200.0f);
        EXPECT_EQ(marker->GetTexture(), atlas);
        ASSERT_FALSE(marker->GetVertices().empty());
        // Cell n lies at column n mod 4 and row n / 4, each a quarter wide: cell 6 gives column 2
        // and row 1, so u is 0.5 and v is 0.25.
        EXPECT_FLOAT_EQ(marker->GetVertices().front().u, step.U);
        EXPECT_FLOAT_EQ(marker->GetVertices().front().v, step.V);
        // The cell's far edge lies one grid step past the last vertex (five vertices over the cell).
        EXPECT_FLOAT_EQ(marker->GetVertices().back().u, step.U + 0.2f);
        EXPECT_FLOAT_EQ(marker->GetVertices().back().v, step.V + 0.2f);
        previous = marker;
    }
    // A new order starts the marker again.
    Engine->SetMotionDecal(ZVector2(5.0f, 6.0f));
    // A new order clears the marker until the next update builds it at the new spot, even after a
    // step of 0 s.
    EXPECT_EQ(Engine->GetMotionDecal(), nullptr);
    Engine->UpdateMotionDecal(0.0f);
    ASSERT_NE(Engine->GetMotionDecal(), nullptr);
    EXPECT_FLOAT_EQ(Engine->GetMotionDecal()->GetX(), 5.0f);
}

TEST_F(CentralObjectOperationsTest, ThePointerShowsTenFramesASecondInTurnsOfEight) {
    // Zeroing the clock makes the table start at frame 0. At ten frames a second, 0.04 s in gives
    // frame 0, 0.10 s gives 1, and 0.30 s gives 3.
    Engine->ResetPointerAnimClock();
    const struct {
        float Step;
        uint32_t Frame;
    } steps[] = {{0.04f, 0}, {0.06f, 1}, {0.2f, 3}, {0.46f, 0}, {0.3f, 3}};
    for (const auto& step : steps) {
        EXPECT_EQ(ZelkorEngineSetPointerAnimIndex(step.Step), 0);
        EXPECT_EQ(Engine->GetPointerFrame(), step.Frame) << step.Step;
    }
    Engine->ResetPointerAnimClock();
    ZelkorEngineSetPointerAnimIndex(0.01f);
    EXPECT_EQ(Engine->GetPointerFrame(), 0u);
}

// Uses a SelectionWorld instead of the fixture. Two units are added but only the first is
// selected, so the camera must follow that one.
TEST(CentralObjectCameraTest, TheCameraPansOverAndFollowsTheFirstSelectedUnit) {
    SelectionWorld world;
    Zelkor& engine = Zelkor::GetInstance();
    ZCamera* camera = engine.GetActiveViewport()->GetCamera();
    const ZVector3 position = camera->GetPosition();
    const ZVector3 lookAt = camera->GetLookAt();
    // Without a selection neither command touches the camera.
    EXPECT_EQ(ZelkorEngineCameraShowSelected(), 0);
    EXPECT_EQ(ZelkorEngineSwitchMode(), 0);
    EXPECT_EQ(camera->GetLookAt(), lookAt);
    EXPECT_FALSE(camera->IsAttached());

    ZEntity* unit = world.AddUnit(ENTID_HUMAN, 270, 240);
    world.AddUnit(ENTID_HUMAN, 250, 250);
    ZSceneManager::GetInstance().Select(unit, false);
    ASSERT_EQ(ZSceneManager::GetInstance().GetSelectedObject(0), unit);
    // PanInput is cleared first, so the check below shows that ShowSelected sets it.
    engine.GetCameraMotion().PanInput = false;
    EXPECT_EQ(ZelkorEngineCameraShowSelected(), 0);
    // The look-at moves to the unit's ground position and keeps its height. The position shifts by
    // the same x offset, so the view's angle is unchanged.
    EXPECT_FLOAT_EQ(camera->GetLookAt().x, 270.0f);
    EXPECT_FLOAT_EQ(camera->GetLookAt().z, 240.0f);
    EXPECT_FLOAT_EQ(camera->GetLookAt().y, lookAt.y) << "only the ground position changes";
    EXPECT_FLOAT_EQ(camera->GetPosition().x - position.x, 270.0f - lookAt.x);
    EXPECT_TRUE(engine.GetCameraMotion().PanInput);

    // Each SwitchMode call toggles: the first attaches the camera to the unit's id, and the second
    // detaches it, leaving id 0.
    for (bool attached : {true, false}) {
        EXPECT_EQ(ZelkorEngineSwitchMode(), 0);
        EXPECT_EQ(camera->IsAttached(), attached);
        EXPECT_EQ(camera->GetAttachedID(), attached ? unit->GetObjID() : 0u);
    }
}

} // namespace
