#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/objects/ZObjectPropertiesHolder.h"
#include "Zelkor/core/objects/ZValueProperty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A holder that counts change reports.
class CountingHolder : public ZObjectPropertiesHolder {
public:
    void PropertyChanged(ZObjectProperty* property) override { Changed.push_back(property); }
    std::vector<ZObjectProperty*> Changed;
};

struct TextCase {
    ZTCLSID Type;
    std::u16string Input;
    std::u16string Written;
};

TEST(ObjectPropertyTest, TextFormsOfEveryValueTypeRoundTrip) {
    const TextCase cases[] = {
        {ZCLSID_LONG, u"42", u"42"},
        {ZCLSID_LONG, u"  -7xyz", u"-7"},
        {ZCLSID_LONG, u"99999999999", u"2147483647"},
        {ZCLSID_ULONG, u"-1", u"-1"},
        {ZCLSID_FLOAT, u"1.5", u"1.500000"},
        {ZCLSID_BOOL, u"true", u"T"},
        {ZCLSID_BOOL, u"False", u"F"},
        {ZCLSID_WTEXT, u"Mixed Text", u"Mixed Text"},
        {ZCLSID_WTEXT2, u"line\nbreak \"quoted\" ]]", u"line\nbreak \"quoted\" ]]"},
        {ZCLSID_WSTRING, u"a string", u"a string"},
        {ZCLSID_VECTOR3, u"1 2 3", u"1.000000 2.000000 3.000000"},
        {ZCLSID_COLORRGB, u"0.5 0.25 1", u"0.500000 0.250000 1.000000"},
        {ZCLSID_VECTOR4, u"1 2", u"1.000000,2.000000,0.000000,0.000000"},
        {ZCLSID_COLORRGBA, u"0.5,0.25", u"0.500000 0.250000 1.000000 1.000000"},
        {ZCLSID_MATRIX4, u"2,0,0,0,0,3,0,0,0,0,4,0,5,6,7,1",
         u"2.000000,0.000000,0.000000,0.000000,0.000000,3.000000,0.000000,0.000000,0.000000,0.000000,4.000000,"
         u"0.000000,5.000000,6.000000,7.000000,1.000000"},
        // Twelve values keep the identity's translation row.
        {ZCLSID_MATRIX4, u"2 0 0 0 0 2 0 0 0 0 2 0",
         u"2.000000,0.000000,0.000000,0.000000,0.000000,2.000000,0.000000,0.000000,0.000000,0.000000,2.000000,"
         u"0.000000,0.000000,0.000000,0.000000,1.000000"},
    };
    for (const TextCase& c : cases) {
        ZObjectPropertiesHolder holder;
        ZObjectProperty* first = holder.CreateProperty(u"first", c.Type);
        ZObjectProperty* second = holder.CreateProperty(u"second", c.Type);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->SetValueFromString(c.Input.c_str()));
        EXPECT_EQ(first->GetValueAsString(), c.Written) << int(c.Type);
        EXPECT_FALSE(second->IsEqual(first) && c.Written != second->GetValueAsString());
        second->SetValueFromString(first->GetValueAsString().c_str());
        EXPECT_EQ(second->GetValueAsString(), c.Written) << int(c.Type);
        EXPECT_TRUE(second->IsEqual(first)) << int(c.Type);
        // An empty text is accepted and changes nothing.
        EXPECT_TRUE(first->SetValueFromString(u""));
        EXPECT_EQ(first->GetValueAsString(), c.Written);
    }
}

TEST(ObjectPropertyTest, TextBufferFieldsNeverOverflow) {
    char16_t field[8] = u"start";
    ZObjectPropertiesHolder holder;
    EXPECT_EQ(holder.RegisterProperty(u"unbounded", ZCLSID_WTEXT, field), nullptr);
    ZObjectProperty* text = holder.RegisterProperty(u"text", ZCLSID_WTEXT, field, 8);
    ASSERT_NE(text, nullptr);
    text->SetValueFromString(u"a text far longer than its buffer");
    EXPECT_EQ(std::u16string(field), u"a text ");
    // Texts compare without case.
    ZObjectProperty* other = holder.CreateProperty(u"other", ZCLSID_WTEXT);
    other->SetValueFromString(u"A TEXT ");
    EXPECT_TRUE(text->IsEqual(other));
    char16_t small[4];
    EXPECT_EQ(text->GetValueAsString(small, 4), 7u);
    EXPECT_EQ(std::u16string(small), u"a t");
}

TEST(ObjectPropertyTest, AssignmentCopiesValuesOfTheSameTypeOnly) {
    ZObjectPropertiesHolder holder;
    ZObjectProperty* a = holder.CreateProperty(u"a", ZCLSID_LONG);
    ZObjectProperty* b = holder.CreateProperty(u"b", ZCLSID_LONG);
    ZObjectProperty* f = holder.CreateProperty(u"f", ZCLSID_FLOAT);
    a->SetValueFromString(u"5");
    f->SetValueFromString(u"2.5");
    *b = *a;
    EXPECT_EQ(b->GetValueAsString(), u"5");
    *b = *f;
    EXPECT_EQ(b->GetValueAsString(), u"5");
    EXPECT_FALSE(b->IsEqual(f));
}

TEST(ObjectPropertyTest, HolderFindsPropertiesByNameAndIndex) {
    int32_t count = 3;
    float speed = 0.0f;
    ZObjectPropertiesHolder holder;
    EXPECT_NE(holder.RegisterProperty(u"Count", ZCLSID_LONG, &count), nullptr);
    EXPECT_EQ(holder.RegisterProperty(u"Nothing", ZCLSID_NONE, &speed), nullptr);
    EXPECT_NE(holder.RegisterProperty(u"Speed", ZCLSID_FLOAT, &speed), nullptr);
    EXPECT_EQ(holder.RegisterProperty(u"Speed", ZCLSID_FLOAT, &speed), nullptr);
    EXPECT_EQ(holder.GetPropertiesCount(), 2);
    EXPECT_EQ(holder.GetProperty(1), holder.GetProperty(u"Speed"));
    EXPECT_EQ(holder.GetProperty(2), nullptr);
    EXPECT_EQ(holder.GetProperty(-1), nullptr);
    EXPECT_EQ(holder.GetProperty(u"speed"), nullptr);
    EXPECT_EQ(holder.GetPropertyValue(u"Count"), &count);
    EXPECT_EQ(holder.GetPropertyValueAsBstr(0), u"3");
    EXPECT_EQ(holder.GetPropertyValueAsBstr(u"missing"), u"");
    // A created property of a held name is the held one.
    EXPECT_EQ(holder.CreateProperty(u"Count", ZCLSID_LONG), holder.GetProperty(0));
}

TEST(ObjectPropertyTest, SetPropertyStoresTheFlagAndReportsTakenValues) {
    bool visible = false;
    CountingHolder holder;
    ZObjectProperty* property = holder.RegisterProperty(u"Visible", ZCLSID_BOOL, &visible);

    EXPECT_FALSE(holder.SetProperty(u"Unknown", u"T", true));
    EXPECT_TRUE(holder.SetProperty(u"Visible", u"", true));
    EXPECT_TRUE(property->GetSetFlag());
    EXPECT_FALSE(visible);
    EXPECT_TRUE(holder.Changed.empty());

    EXPECT_TRUE(holder.SetProperty(u"Visible", u"t", false));
    EXPECT_TRUE(visible);
    EXPECT_FALSE(property->GetSetFlag());
    ASSERT_EQ(holder.Changed.size(), 1u);

    const bool off = false;
    holder.SetProperty(u"Visible", static_cast<const void*>(&off), true);
    EXPECT_FALSE(visible);
    EXPECT_EQ(holder.Changed.size(), 2u);
}

// A cleared property lets go of its value (an owned one is freed with the references it holds, a field is left as
// it is) and keeps answering every call: no value, no text, equal to nothing, and no text but the empty one taken.
TEST(ObjectPropertyTest, AClearedPropertyLetsGoOfItsValueAndKeepsAnswering) {
    const struct {
        ZTCLSID Type;
        std::u16string Text;
    } cases[] = {
        {ZCLSID_LONG, u"42"},
        {ZCLSID_FLOAT, u"1.5"},
        {ZCLSID_BOOL, u"T"},
        {ZCLSID_WTEXT, u"text"},
        {ZCLSID_WSTRING, u"string"},
        {ZCLSID_VECTOR3, u"1 2 3"},
        {ZCLSID_MATRIX4, u"2 0 0 0 0 2 0 0 0 0 2 0"},
        {ZCLSID_TEXTURE, u""},
        {ZTCLSID(ZCLSID_TEXTURE | ZCLSID_COLLECTION), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Type));
        ZObjectPropertiesHolder holder;
        ZObjectProperty* cleared = holder.CreateProperty(u"cleared", c.Type);
        ZObjectProperty* other = holder.CreateProperty(u"other", c.Type);
        ASSERT_NE(cleared, nullptr);
        EXPECT_TRUE(cleared->SetValueFromString(c.Text.c_str()));
        EXPECT_TRUE(other->SetValueFromString(c.Text.c_str()));
        cleared->ClearProperty();

        EXPECT_EQ(std::u16string(cleared->GetName()), u"");
        EXPECT_EQ(cleared->GetPropertyValue(), nullptr);
        EXPECT_EQ(cleared->GetValueAsString(), u"");
        char16_t out[4] = u"xyz";
        EXPECT_EQ(cleared->GetValueAsString(out, 4), 0u);
        EXPECT_EQ(out[0], u'\0');
        EXPECT_TRUE(cleared->SetValueFromString(u""));
        EXPECT_FALSE(cleared->SetValueFromString(u"7"));
        cleared->SetValue(other->GetPropertyValue());
        EXPECT_FALSE(cleared->IsEqual(other));
        EXPECT_FALSE(other->IsEqual(cleared));
        const std::u16string kept = other->GetValueAsString();
        *cleared = *other;
        *other = *cleared;
        EXPECT_EQ(cleared->GetPropertyValue(), nullptr);
        EXPECT_NE(other->GetPropertyValue(), nullptr);
        EXPECT_EQ(other->GetValueAsString(), kept) << "the other property keeps its value";
        EXPECT_EQ(cleared->InsertObject(u"any"), nullptr);
        cleared->RemoveObject(u"any");
        cleared->RemoveObject(0);
        cleared->Swap(0, 1);
        cleared->Swap(u"a", u"b");
        EXPECT_EQ(cleared->CollectionSize(), 0);
        EXPECT_EQ(cleared->GetType(), c.Type);
        // Clearing twice changes nothing more.
        cleared->ClearProperty();
        EXPECT_EQ(cleared->GetPropertyValue(), nullptr);
    }
}

TEST(ObjectPropertyTest, ClearingLeavesTheOwnersFieldAndGivesBackHeldObjects) {
    int32_t count = 5;
    CountingHolder holder;
    ZObjectProperty* field = holder.RegisterProperty(u"Count", ZCLSID_LONG, &count);
    field->ClearProperty();
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(holder.SetProperty(u"Count", u"9", true)) << "the holder still finds it by its old name";
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(holder.Changed.empty());
    EXPECT_EQ(holder.GetPropertyValueAsBstr(u"Count"), u"");
    EXPECT_EQ(holder.GetPropertyValue(0), nullptr);

    auto* object = new ZObject;
    const uint32_t own = object->GetRefCount();
    for (const ZTCLSID type : {ZCLSID_TEXTURE, ZTCLSID(ZCLSID_TEXTURE | ZCLSID_COLLECTION)}) {
        SCOPED_TRACE(int(type));
        ZObjectPropertiesHolder owner;
        ZObjectProperty* reference = owner.CreateProperty(u"Held", type);
        if (type == ZCLSID_TEXTURE) {
            ZObject* held = object;
            reference->SetValue(&held);
        } else {
            const std::vector<ZObject*> items = {object};
            reference->SetValue(&items);
        }
        EXPECT_EQ(object->GetRefCount(), own + 1);
        reference->ClearProperty();
        EXPECT_EQ(object->GetRefCount(), own) << "the held reference is given back";
        ZObject* again = object;
        reference->SetValue(&again);
        EXPECT_EQ(object->GetRefCount(), own) << "a cleared property takes no new reference";
    }
    object->Release();
}

} // namespace
