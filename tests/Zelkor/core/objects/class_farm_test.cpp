/*
 * Exercises ZClassFarm and its per-class managers against description scripts written into a
 * scratch folder. The tests cover registering managers, making objects with packed ids and loading
 * an object once per file name. They check that bad files fail without leaks, and they cover
 * references and collections between objects, clones, save and reload, the script functions that
 * build objects, and ZDescriptionManager. The fixture points the file system, script host and log
 * at the folder before the farm is initialised. Each lookup hands the caller a reference to
 * release, and Marker::Live lets the script tests show that no marker outlives its last holder.
 */
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZDescriptionManager.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/objects/ZObjectManagerTemplate.h"

#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/core/maths/ZVector3.h"

#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// An object kind with a number, a vector, a reference to another marker and a collection of markers.
class Marker : public ZObject {
public:
    // Each RegisterProperty ties a property name and class id to a member, so values set by name
    // or loaded from a file land in these fields.
    Marker() {
        ++Live;
        RegisterProperty(u"Strength", ZCLSID_LONG, &Strength);
        RegisterProperty(u"Origin", ZCLSID_VECTOR3, &Origin);
        RegisterProperty(u"Link", ZCLSID_REGION, &Link);
        // Or-ing in ZCLSID_COLLECTION makes Items a list of region objects rather than a single
        // one.
        RegisterProperty(u"Items", static_cast<ZTCLSID>(ZCLSID_REGION | ZCLSID_COLLECTION), &Items);
    }
    ~Marker() override {
        --Live;
        // The marker holds one reference to its link and one to each item, and gives them back
        // here.
        if (Link)
            Link->Release();
        for (ZObject* item : Items)
            item->Release();
    }
    Marker& operator=(const Marker& source) {
        // Only ZObject's part is assigned; Strength, Origin, Link and Items are left as they were.
        ZObject::operator=(source);
        return *this;
    }

    static inline int Live = 0; // markers in existence

    int32_t Strength = 0;
    ZVector3 Origin;
    ZObject* Link = nullptr;
    std::vector<ZObject*> Items;
};

class MarkerManager : public ZObjectManagerTemplate<Marker> {
public:
    // Registers for ZCLSID_REGION with the extension rgn and the ZFSP_REGIONS path, which is the
    // path the fixture adds the scratch folder under.
    MarkerManager() : ZObjectManagerTemplate(ZCLSID_REGION, u"rgn", ZFSP_REGIONS, false) {}
};

class PlayerManager : public ZObjectManagerTemplate<ZObject> {
public:
    PlayerManager() : ZObjectManagerTemplate(ZCLSID_PLAYER, u"zpl", ZFSP_PLAYERS, true) {}
};

std::u16string& LogFolder() {
    // The string is static, so it and the pointer LogRoot hands out outlive any one log.
    static std::u16string folder;
    return folder;
}

// Passed to ZLog::SetRootSource as a function, so the log can fetch whatever folder the fixture
// has set.
const char16_t* LogRoot() {
    return LogFolder().c_str();
}

class ClassFarmTest : public ::testing::Test {
protected:
    ClassFarmTest() {
        // Drops earlier search paths before adding the scratch folder for ZFSP_REGIONS.
        Files.RemovePaths();
        Files.AddPath(Win::Utf8ToUtf16(Folder.Path()).c_str(), ZFSP_REGIONS);
        ZScript::FileSystem = &Files;
        // The trailing slash lets the folder be joined to the log's file name, which puts
        // errors.log where Logged reads it.
        LogFolder() = Win::Utf8ToUtf16(Folder.Path() + "/");
        ZLog::SetRootSource(LogRoot);
        Log = std::make_unique<ZLog>(u"errors.log", u"test");
        ZScript::ErrorLog = Log.get();
        Host = std::make_unique<ZScript>(true);
        // The farm is initialised once the host exists. Markers is kept only for queries, and the
        // tests never delete either manager.
        Farm().Init();
        Markers = new MarkerManager;
        EXPECT_TRUE(Farm().RegisterManager(Markers));
        EXPECT_TRUE(Farm().RegisterManager(new PlayerManager));
    }
    ~ClassFarmTest() override {
        // The farm singleton goes first, then the script host. The static ZScript hooks are
        // cleared before the log they point at is destroyed.
        ZClassFarm::DeleteInstance();
        Host.reset();
        ZScript::FileSystem = nullptr;
        ZScript::ErrorLog = nullptr;
        Log.reset();
        ZLog::SetRootSource(nullptr);
    }

    static ZClassFarm& Farm() { return ZClassFarm::GetInstance(); }
    // Each lookup adds a reference the caller must release.
    Marker* Get(const char16_t* name) { return static_cast<Marker*>(Farm().GetObjectW(ZCLSID_REGION, name)); }
    void WriteMarker(const std::string& name, const std::string& body) {
        // Writes name.rgn holding a CreateObject call with the given name, class 28 and the fields
        // in body. A non-empty body ends with a comma.
        Folder.Write(name + ".rgn", "CreateObject{ Name = \"" + name + "\", CLSID = 28, OptionalID = 0, " + body + "}");
    }
    // Reads the whole errors.log each time, so a match may come from any earlier failure in the
    // same test.
    bool Logged(const std::string& part) { return Folder.Read("errors.log").find(part) != std::string::npos; }

    ScratchFolder Folder;
    ZFileSystem Files;
    std::unique_ptr<ZLog> Log;
    std::unique_ptr<ZScript> Host;
    MarkerManager* Markers;
};

TEST_F(ClassFarmTest, RegistersOneManagerPerClassAndCreatesObjectsWithIds) {
    MarkerManager second;
    // Only one manager is allowed per class id: the second registration is refused and the first
    // stays.
    EXPECT_FALSE(Farm().RegisterManager(&second));
    EXPECT_EQ(Farm().GetManager(ZCLSID_REGION), Markers);
    EXPECT_EQ(std::u16string(Farm().GetObjectFileExtension(ZCLSID_PLAYER)), u"zpl");
    EXPECT_EQ(Farm().GetManager(ZCLSID_SOUND), nullptr);
    // With no manager for the class, no object is made.
    EXPECT_EQ(Farm().ForbidenCreateObject(ZCLSID_SOUND, 0, false), nullptr);

    Farm().SetActivePlayerNumber(2);
    ZObject* player = Farm().ForbidenCreateObject(ZCLSID_PLAYER, 0, true);
    ASSERT_NE(player, nullptr);
    // Ids pack (counter * 8 | player number) above nine low bits, which hold 31 here. This first
    // player is ((1*8 | 2) << 9) | 31 = 0x141F, so the next id CreateObjID reports uses counter 2.
    EXPECT_EQ(player->GetObjID(), 0x141Fu);
    EXPECT_EQ(player->GetClassID(), ZCLSID_PLAYER);
    EXPECT_TRUE(player->GetCreationFlag());
    EXPECT_EQ(Farm().CreateObjID(ZCLSID_PLAYER), (((2u * 8) | 2) << 9) | 31);
    // Adding the player files it with its manager, where Find by id returns it.
    Farm().ForbidenAddObject(player);
    EXPECT_EQ(Farm().GetObjectsCount(ZCLSID_PLAYER), 1);
    EXPECT_EQ(Farm().GetManager(ZCLSID_PLAYER)->Find(player->GetObjID()), player);

    ZObject* marker = Farm().ForbidenCreateObject(ZCLSID_REGION, 0, false);
    // Made with false last, the marker gets id 0 and a single reference, which Release gives back.
    EXPECT_EQ(marker->GetObjID(), 0u);
    marker->Release();
}

TEST_F(ClassFarmTest, LoadsAnObjectOnceAndHandsOutOneReferencePerLookup) {
    WriteMarker("Alpha", "prop_1 = {\"Strength\",1,\"5\"}, prop_2 = {\"Origin\",8,\"1 2 3\"},");
    Marker* first = Get(u"Alpha");
    ASSERT_NE(first, nullptr);
    // The file is gone, so the second lookup can only be served from the object already loaded;
    // the name matches regardless of case.
    std::filesystem::remove(Folder.Path("Alpha.rgn"));
    Marker* second = Get(u"ALPHA");
    EXPECT_EQ(second, first);
    // The two lookups account for two of the three references.
    EXPECT_EQ(first->GetRefCount(), 3u);
    // Each prop entry gives a name, a type number and the value as text; "5" and "1 2 3" are
    // parsed into Strength and Origin.
    EXPECT_EQ(first->Strength, 5);
    EXPECT_EQ(first->Origin, ZVector3(1, 2, 3));
    EXPECT_EQ(Markers->Find(u"alpha"), first);
    first->Release();
    second->Release();
    EXPECT_EQ(Get(u"missing"), nullptr);
    // An empty name finds nothing.
    EXPECT_EQ(Get(u""), nullptr);
}

TEST_F(ClassFarmTest, BadDescriptionFilesFailTheLoadWithoutLeakingOrCrashing) {
    WriteMarker("Good", "");
    // Broken makes its object and then raises an error, so the load must fail and the message must
    // be logged.
    Folder.Write("Broken.rgn", "CreateObject{ Name = \"Broken\", CLSID = 28 } error(\"broken file\")");
    Folder.Write("Syntax.rgn", "CreateObject{ Name = ");
    Folder.Write("Silent.rgn", "x = 1");
    Folder.Write("Player.rgn", "CreateObject{ Name = \"Player\", CLSID = 31 }");
    Folder.Write("Empty.rgn", "CreateObject{ CLSID = 28 }");

    ZObject* good = Get(u"Good");
    ASSERT_NE(good, nullptr);
    good->Release();
    EXPECT_EQ(Get(u"Broken"), nullptr);
    EXPECT_TRUE(Logged("broken file"));
    EXPECT_EQ(Get(u"Syntax"), nullptr);
    // A file that leaves no object does not hand out the previous load's.
    EXPECT_EQ(Get(u"Silent"), nullptr);
    // Player.rgn makes a class 31 object where class 28 was asked for, which is refused and
    // logged.
    EXPECT_EQ(Get(u"Player"), nullptr);
    EXPECT_TRUE(Logged("made an object of class 31, not 28"));
    EXPECT_EQ(Get(u"Empty"), nullptr);
    // Of all these files, only Good left an object in the manager.
    EXPECT_EQ(Markers->GetCount(), 1);
    // A broken file that another file refers to fails alone.
    WriteMarker("Outer", "prop_1 = {\"Items\",284,{\"Broken\",\"Good\",}},");
    ZObject* outer = Get(u"Outer");
    ASSERT_NE(outer, nullptr);
    // Items keeps only the object that loaded, and Broken is dropped from the list.
    EXPECT_EQ(outer->GetPropertyValueAsBstr(u"Items"), u"Good");
    outer->Release();
    // A file that needs itself loads without the reference to itself.
    WriteMarker("Loop", "prop_1 = {\"Link\",28,\"Loop\"}, prop_2 = {\"Strength\",1,\"4\"},");
    Marker* loop = Get(u"Loop");
    ASSERT_NE(loop, nullptr);
    // The self-reference comes back empty while the rest of the file still applies.
    EXPECT_EQ(loop->Link, nullptr);
    EXPECT_EQ(loop->Strength, 4);
    loop->Release();
}

// A file may name its object otherwise than itself: the object is filed under the name it was loaded by, so that
// two files whose objects share a name are two objects, each found by its file's name and loaded once. A reference
// names the file its object came from, and a copy of the reference (a clone of its owner) takes that file's object.
TEST_F(ClassFarmTest, ObjectsAreFiledUnderTheNamesOfTheirFiles) {
    const std::string kind =
        "CreateObject{ Name = \"Kind\", CLSID = 28, IsDescription = 1, prop_1 = {\"Strength\",1,\"";
    Folder.Write("North.rgn", kind + "1\"}, }");
    Folder.Write("South.rgn", kind + "2\"}, }");
    WriteMarker("Holder", "prop_1 = {\"Link\",28,\"South\"}, prop_2 = {\"Items\",284,{\"North\",\"South\",}},");
    Marker* north = Get(u"North");
    Marker* south = Get(u"South");
    ASSERT_NE(north, nullptr);
    ASSERT_NE(south, nullptr);
    EXPECT_NE(north, south);
    // The object keeps the name written inside its file while the manager files it under South.
    EXPECT_EQ(std::u16string(south->GetName()), u"Kind");
    EXPECT_EQ(north->Strength, 1);
    EXPECT_EQ(south->Strength, 2);
    EXPECT_EQ(Markers->Find(u"north"), north);
    EXPECT_EQ(Markers->Find(u"Kind"), nullptr) << "found by the names of their files";
    std::filesystem::remove(Folder.Path("South.rgn"));
    Marker* again = Get(u"South");
    ASSERT_EQ(again, south) << "loaded once";
    again->Release();

    Marker* holder = Get(u"Holder");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->Link, nullptr);
    // Reading the link back gives the file name South, not the object's own name Kind.
    EXPECT_EQ(holder->GetPropertyValueAsBstr(u"Link"), u"South");
    // A collection reads back as its item names joined by '?'.
    EXPECT_EQ(holder->GetPropertyValueAsBstr(u"Items"), u"North?South");
    // The clone's link and items resolve to the same files' objects: Strength 2 through the link,
    // and 1 and 2 in the items.
    Marker* clone = static_cast<Marker*>(Farm().CloneObject(holder, u"Copy"));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->Link, nullptr);
    EXPECT_EQ(static_cast<Marker*>(clone->Link)->Strength, 2);
    ASSERT_EQ(clone->Items.size(), 2u);
    EXPECT_EQ(static_cast<Marker*>(clone->Items[0])->Strength, 1);
    EXPECT_EQ(static_cast<Marker*>(clone->Items[1])->Strength, 2);
    clone->Release();
    holder->Release();
    north->Release();
    south->Release();
}

TEST_F(ClassFarmTest, SavedObjectsLoadBackWithTheirPropertiesAndReferences) {
    WriteMarker("Beta", "");
    WriteMarker("Gamma", "");
    ZObject* made = Farm().ForbidenCreateObject(ZCLSID_REGION, 0, false);
    Marker* marker = static_cast<Marker*>(made);
    // Quotes, a closing double bracket and a newline must all survive the saved text and load back
    // unchanged.
    const std::u16string name = u"Odd \"name\" ]]\nline";
    marker->SetName(name.c_str());
    marker->SetDescriptionText(u"A \"quoted\" text");
    EXPECT_TRUE(marker->SetProperty(u"Strength", u"-12", true));
    // Names match regardless of case, and a name with no file makes the call return false.
    EXPECT_TRUE(marker->SetProperty(u"Link", u"beta", true));
    EXPECT_FALSE(marker->SetProperty(u"Link", u"nowhere", true));
    std::u16string inserted;
    // On success the inserted object's name is written to the out string; passing null skips that.
    EXPECT_TRUE(marker->InsertObject(u"Items", u"Beta", &inserted, true));
    EXPECT_TRUE(marker->InsertObject(u"Items", u"Gamma", nullptr, true));
    EXPECT_FALSE(marker->InsertObject(u"Items", u"nowhere", nullptr, true));
    EXPECT_EQ(inserted, u"Beta");
    EXPECT_EQ(marker->GetPropertyValueAsBstr(u"Items"), u"Beta?Gamma");
    // Not shared: the marker holds copies of its own.
    EXPECT_NE(marker->Link, Markers->Find(u"Beta"));
    EXPECT_EQ(std::u16string(marker->Link->GetName()), u"Beta");

    // The object loaded back from saved must match every value set above, with the link resolved
    // to Beta again.
    EXPECT_TRUE(Markers->SaveObject(marker, u"saved.rgn", ZFSP_CURRENT, nullptr));
    marker->Release();
    ZObject* loaded = Markers->LoadObject(u"saved");
    ASSERT_NE(loaded, nullptr);
    Marker* copy = static_cast<Marker*>(loaded);
    EXPECT_EQ(std::u16string(copy->GetName()), name);
    EXPECT_EQ(std::u16string(copy->GetDescriptionText()), u"A \"quoted\" text");
    EXPECT_EQ(copy->Strength, -12);
    ASSERT_NE(copy->Link, nullptr);
    EXPECT_EQ(std::u16string(copy->Link->GetName()), u"Beta");
    EXPECT_EQ(copy->GetPropertyValueAsBstr(u"Items"), u"Beta?Gamma");
    copy->Release();
}

TEST_F(ClassFarmTest, ClonesCopyValuesUnderANewNameAndCollectionsEdit) {
    WriteMarker("Beta", "");
    WriteMarker("Gamma", "");
    WriteMarker("Source", "prop_1 = {\"Strength\",1,\"9\"}, prop_2 = {\"Items\",284,{\"Beta\",\"Gamma\",}},");
    Marker* source = Get(u"Source");
    ASSERT_NE(source, nullptr);
    // A clone takes the source's values under the new name but is not filed with the manager
    // (index -1), and it holds its own copies of the items.
    Marker* clone = static_cast<Marker*>(Farm().CloneObject(source, u"Copy"));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(std::u16string(clone->GetName()), u"Copy");
    EXPECT_EQ(clone->Strength, 9);
    EXPECT_EQ(clone->GetPropertyValueAsBstr(u"Items"), u"Beta?Gamma");
    EXPECT_NE(clone->Items[0], source->Items[0]);
    EXPECT_EQ(Markers->GetObjectIndex(clone), -1);

    // Names match regardless of case, and the two items trade places.
    clone->Swap(u"Items", u"gamma", u"BETA");
    EXPECT_EQ(clone->GetPropertyValueAsBstr(u"Items"), u"Gamma?Beta");
    // Indexes 5 and 7 are past the two items, so both calls leave the collection as it was, still
    // two long.
    clone->Swap(u"Items", 0, 5);
    clone->RemoveObject(u"Items", 7);
    EXPECT_EQ(clone->CollectionSize(u"Items"), 2);
    // Removing by name, regardless of case, leaves Beta alone.
    clone->RemoveObject(u"Items", u"GAMMA");
    EXPECT_EQ(clone->GetPropertyValueAsBstr(u"Items"), u"Beta");
    // SetProperty refuses the collection even with a name that exists.
    EXPECT_FALSE(clone->SetProperty(u"Items", u"Beta", true));
    clone->Release();
    source->Release();
}

TEST_F(ClassFarmTest, ScriptFunctionsBuildObjectsThroughTheFarm) {
    WriteMarker("Beta", "");
    // The whole script runs in one DoString, and 0 means it finished without error.
    ASSERT_EQ(Host->DoString("m = Z_CreateInstance(28, 'Made', 0, 1)\n"
                             "Z_SetProperty(m, 'Strength', 1, '21')\n"
                             "Z_SetProperty(m, 'Extra', 3, '0.5')\n"
                             "same = Z_InsertObject(m, 'Items', 284, 'Beta') == m\n"
                             "a = Z_GetObject(28, 'none') b = Z_GetObject(28, 'none') equal = a == b\n"
                             "bad = Z_CreateInstance('x', 'y')"),
              0);
    // Z_CreateInstance files the new object with the marker manager under its name.
    Marker* made = static_cast<Marker*>(Markers->Find(u"Made"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetIsDescription(), 1u);
    EXPECT_EQ(made->Strength, 21);
    // Extra is not one of Marker's registered properties, yet setting it adds one that reads back
    // as 0.500000.
    EXPECT_EQ(made->GetPropertyValueAsBstr(u"Extra"), u"0.500000");
    EXPECT_EQ(made->GetPropertyValueAsBstr(u"Items"), u"Beta");
    // Evaluates an expression and reports only whether it is nil, so true and false both read as
    // set. Restoring the top leaves the stack as it was found.
    auto text = [&](const char* expression) {
        int top = Host->GetTop();
        Host->DoString((std::string("return ") + expression).c_str());
        std::string value = Host->GetObjectW(-1).IsNil() ? "nil" : "set";
        Host->SetTop(top);
        return value;
    };
    // These show only that each assignment produced a value; what the comparisons returned is not
    // checked.
    EXPECT_EQ(text("same"), "set");
    EXPECT_EQ(text("equal"), "set");
    EXPECT_EQ(text("bad"), "set");
}

// Objects handed to scripts live while a script holds them, and no longer: none is freed under a script's
// feet (a failed file's object, one of the wrong class) and none is leaked (instances, a file's first object).
TEST_F(ClassFarmTest, ScriptsHoldTheObjectsTheyKeepAndLeakNone) {
    const int before = Marker::Live;
    // None of the ten instances is kept by the script, and after two full collections every one is
    // gone.
    ASSERT_EQ(Host->DoString("for i = 1, 10 do Z_CreateInstance(28, 'Temporary' .. i, 0, 0) end collectgarbage() "
                             "collectgarbage()"),
              0);
    EXPECT_EQ(Marker::Live, before);

    // This file makes two objects of the same name. One is kept, and the live count shows the
    // other did not linger.
    Folder.Write("Twice.rgn",
                 "CreateObject{ Name = \"Twice\", CLSID = 28 } CreateObject{ Name = \"Twice\", CLSID = 28 }");
    Folder.Write("Kept.rgn", "kept = CreateObject{ Name = \"Kept\", CLSID = 28 } error(\"broken after making it\")");
    Folder.Write("Wrong.rgn", "wrong = CreateObject{ Name = \"Wrong\", CLSID = 31 }");
    ZObject* twice = Get(u"Twice");
    ASSERT_NE(twice, nullptr);
    twice->Release();
    // Every live marker is one the manager holds.
    EXPECT_EQ(Marker::Live, before + Markers->GetCount());
    // Kept and Wrong fail to load, yet their scripts still hold the objects in globals.
    EXPECT_EQ(Get(u"Kept"), nullptr);
    EXPECT_EQ(Get(u"Wrong"), nullptr);
    // The objects of the failed files are still the scripts' own.
    EXPECT_EQ(Host->DoString("Z_SetProperty(kept, 'Strength', 1, '3') Z_SetProperty(wrong, 'Strength', 1, '4')"), 0);
    // User data that the object functions didn't make are not taken for objects.
    int marker = 0;
    Host->PushUserData(&marker);
    Host->SetGlobal("foreign");
    EXPECT_EQ(Host->DoString("Z_SetProperty(foreign, 'Strength', 1, '5')"), 0);
    // The int stays 0, so nothing was written through the foreign pointer.
    EXPECT_EQ(marker, 0);
    // Dropping the globals and collecting frees those objects too, bringing the live count back to
    // the manager's.
    EXPECT_EQ(Host->DoString("kept = nil wrong = nil collectgarbage() collectgarbage()"), 0);
    EXPECT_EQ(Marker::Live, before + Markers->GetCount());
}

TEST_F(ClassFarmTest, DescriptionManagerHoldsOneLoadedDescriptionPerNameAndClass) {
    // Tank is marked as a description and Jeep is not, and the description manager loads both.
    WriteMarker("Tank", "IsDescription = 1,");
    WriteMarker("Jeep", "");
    ZDescriptionManager descriptions;
    ZObject* tank = descriptions.GetDescription(u"Tank", ZCLSID_REGION);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetIsDescription(), 1u);
    // A second request returns the same object rather than loading it again.
    EXPECT_EQ(descriptions.GetDescription(u"Tank", ZCLSID_REGION), tank);
    EXPECT_EQ(descriptions.GetDescription(u"Nothing", ZCLSID_REGION), nullptr);
    ZObject* jeep = descriptions.GetDescription(u"Jeep", ZCLSID_REGION);
    ASSERT_NE(jeep, nullptr);
    // The caller owns the returned list. GetFirst and GetNext walk it, and the count shows both
    // loaded markers are in it.
    std::unique_ptr<DescriptionList> regions = descriptions.GetDescriptionsByType(ZCLSID_REGION);
    int count = 0;
    for (ZObject* object = regions->GetFirst(); object; object = regions->GetNext())
        ++count;
    EXPECT_EQ(count, 2);
    // No player was requested, so that list is empty.
    EXPECT_TRUE(descriptions.GetDescriptionsByType(ZCLSID_PLAYER)->IsEmpty());
}

} // namespace
