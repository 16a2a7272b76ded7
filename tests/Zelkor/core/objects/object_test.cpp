#include "Zelkor/core/objects/ZObject.h"

#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/core/maths/ZVector3.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An object kind with a few registered fields, counting change reports.
class Sample : public ZObject {
public:
    Sample() {
        SetClassID(ZCLSID_REGION);
        RegisterProperty(u"Strength", ZCLSID_LONG, &Strength);
        RegisterProperty(u"Speed", ZCLSID_FLOAT, &Speed);
        RegisterProperty(u"Label", ZCLSID_WTEXT, Label, sizeof Label / sizeof Label[0]);
        RegisterProperty(u"Origin", ZCLSID_VECTOR3, &Origin);
    }
    void PropertyChanged(ZObjectProperty* property) override { ++Changes; }

    int32_t Strength = 0;
    float Speed = 0.0f;
    char16_t Label[32] = {};
    ZVector3 Origin;
    int Changes = 0;
};

int Number(const ZObject& object) {
    std::u16string name = object.GetName();
    return std::stoi(Win::Utf16ToUtf8(name.substr(3)));
}

TEST(ObjectTest, ConstructionNamesObjectsByTheirNumberInTheProcess) {
    ZObject first;
    Sample second;
    EXPECT_EQ(std::u16string(first.GetName()).substr(0, 3), u"ID:");
    EXPECT_EQ(Number(second), Number(first) + 1);
    EXPECT_EQ(first.GetRefCount(), 1u);
    EXPECT_EQ(first.GetDescription(), &first);
    EXPECT_TRUE(first.IsRenderable());
    EXPECT_EQ(first.GetProperty(0)->GetName(), std::u16string(u"Object name"));
}

TEST(ObjectTest, NamesAndDescriptionTextsAreCutTo63Units) {
    ZObject object;
    std::u16string longName(70, u'n');
    object.SetName(longName.c_str());
    EXPECT_EQ(std::u16string(object.GetName()), longName.substr(0, 63));
    object.SetName(nullptr);
    EXPECT_EQ(std::u16string(object.GetName()), longName.substr(0, 63));
    object.SetDescriptionText(std::u16string(100, u'd').c_str());
    EXPECT_EQ(std::u16string(object.GetDescriptionText()), std::u16string(63, u'd'));
    // The name property writes through the same bound.
    object.SetProperty(u"Object name", longName.c_str(), false);
    EXPECT_EQ(std::u16string(object.GetName()).size(), 63u);
}

TEST(ObjectTest, FlagsAndSelectionTime) {
    ZObject object;
    object.SetSelectionTime(4.0f);
    object.FlagEnable(0x1 | 0x200);
    EXPECT_EQ(object.GetSelectionTime(), 4.0f);
    EXPECT_TRUE(object.IsFlagSet(0x201));
    EXPECT_FALSE(object.IsFlagSet(0x203));
    object.FlagEnable(0x2);
    EXPECT_EQ(object.GetSelectionTime(), 0.0f);
    object.FlagDisable(0x201);
    EXPECT_EQ(object.GetFlags(), 0x2u);
}

TEST(ObjectTest, AssignmentCopiesPropertyValuesBetweenObjectsOfOneClass) {
    Sample source;
    source.SetName(u"source");
    source.SetProperty(u"Strength", u"12", true);
    source.SetProperty(u"Label", u"label", true);
    Sample target;
    target.SetName(u"target");
    target.Changes = 0;
    static_cast<ZObject&>(target) = source;
    EXPECT_EQ(target.Strength, 12);
    EXPECT_EQ(std::u16string(target.Label), u"label");
    EXPECT_EQ(std::u16string(target.GetName()), u"target");
    EXPECT_EQ(target.GetDescription(), &source);
    EXPECT_EQ(target.Changes, 4);

    Sample other;
    other.SetClassID(ZCLSID_SOUND);
    static_cast<ZObject&>(other) = source;
    EXPECT_EQ(other.Strength, 0);
    EXPECT_EQ(other.GetDescription(), &other);
}

TEST(ObjectTest, ApplyPropertyChangesTakesOnlyNonZeroNumbersAndVectors) {
    Sample modifier;
    modifier.Speed = 2.5f;
    modifier.Origin = ZVector3(0.0f, 1.0f, 0.0f);
    modifier.SetProperty(u"Label", u"ignored", false);
    Sample target;
    target.Strength = 7;
    target.ApplyPropertyChanges(&modifier);
    EXPECT_EQ(target.Strength, 7);
    EXPECT_EQ(target.Speed, 2.5f);
    EXPECT_EQ(target.Origin, ZVector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(std::u16string(target.Label), u"");
    EXPECT_NE(std::u16string(target.GetName()), std::u16string(modifier.GetName()));
}

TEST(ObjectTest, ReleaseDeletesAtZero) {
    Sample* object = new Sample;
    object->AddRef();
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

std::string SavedBody(ZObject& object) {
    ZFile file;
    file.Open(u"saved", ZFM_WRITE);
    EXPECT_TRUE(object.Save(&file));
    std::string text(reinterpret_cast<const char*>(file.GetDataPtr()), file.Tell());
    file.HDReset(nullptr);
    return text;
}

TEST(ObjectTest, SaveWritesTheBodyWithTheSetPropertiesOnly) {
    Sample object;
    object.SetName(u"Tank");
    EXPECT_EQ(SavedBody(object),
              "  Name = \"Tank\",\r\n  CLSID = 28,\r\n  OptionalID = 0,\r\n  IsDescription = 0,\r\n");

    object.SetDescriptionText(u"Heavy");
    object.SetProperty(u"Speed", u"1.5", true);
    object.SetProperty(u"Origin", u"1 2 3", true);
    EXPECT_EQ(SavedBody(object), "  Name = \"Tank\",\r\n  CLSID = 28,\r\n  OptionalID = 0,\r\n  IsDescription = 0,\r\n"
                                 "  Description = \"Heavy\",\r\n"
                                 "  prop_1 = {\"Speed\",3,\"1.500000\"},\r\n"
                                 "  prop_2 = {\"Origin\",8,\"1.000000 2.000000 3.000000\"},\r\n");
}

TEST(ObjectTest, SavedTextsReadBackUnchangedAndNeverRunAsCode) {
    const std::u16string hostile = u"a\"b\\c\nd\re]]f\tg\"); Broken = 1; --";
    Sample object;
    object.SetName(hostile.c_str());
    object.SetDescriptionText(u"x\"y");
    object.SetProperty(u"Label", u"]] \"q\" \\", true);
    std::string script = "CreateObject{\r\n" + SavedBody(object) + "}\r\n";

    ZScript host(true);
    // The engine's CreateObject is a protected global: replaced here for this run only.
    ASSERT_EQ(host.DoString(("function CreateObject(t) Saved = t end\n" + script).c_str()), 0) << script;
    auto field = [&](const char* expression) {
        int top = host.GetTop();
        host.DoString((std::string("return ") + expression).c_str());
        const char* text = host.GetObjectW(-1).GetString();
        std::u16string value = text ? Win::AnsiToUtf16(text) : u"<nil>";
        host.SetTop(top);
        return value;
    };
    EXPECT_EQ(field("Saved.Name"), hostile.substr(0, 63));
    EXPECT_EQ(field("Saved.Description"), u"x\"y");
    EXPECT_EQ(field("Saved.prop_1[1]"), u"Label");
    EXPECT_EQ(field("Saved.prop_1[3]"), u"]] \"q\" \\");
    EXPECT_EQ(field("Broken"), u"<nil>");
}

} // namespace
