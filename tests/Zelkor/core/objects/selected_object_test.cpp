#include "Zelkor/core/objects/ZSelectedObject.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/nodes/ZNode.h"

#include <gtest/gtest.h>

namespace {

class Unit : public ZNode {
public:
    explicit Unit(ZTCLSID classId, const char16_t* name) {
        SetClassID(classId);
        SetName(name);
        RegisterProperty(u"Health", ZCLSID_LONG, &Health);
        CreateProperty(u"Crew", static_cast<ZTCLSID>(ZCLSID_REGION | ZCLSID_COLLECTION));
    }
    void PropertyChanged(ZObjectProperty*) override { ++Changes; }
    int32_t Health = 10;
    int Changes = 0;
};

TEST(SelectedObjectTest, WithoutASelectionOnlyTheEditsSucceed) {
    ZSelectedObject selection;
    std::optional<std::u16string> value;
    uint32_t count = 5;
    EXPECT_EQ(selection.SelectObject(nullptr), E_FAIL);
    EXPECT_EQ(selection.GetPropertyValue(u"Health", value), E_FAIL);
    EXPECT_EQ(selection.get_PropertyCount(&count), E_FAIL);
    EXPECT_EQ(selection.put_PropertyIndex(0), E_FAIL);
    EXPECT_EQ(selection.SelectChildObject(ZCLSID_ENTITY, u"x"), E_FAIL);
    EXPECT_EQ(selection.SetPropertyValue(u"Health", u"3"), 0);
    EXPECT_EQ(selection.put_PropertyValue(u"3"), 0);
    EXPECT_EQ(count, 5u);
}

TEST(SelectedObjectTest, PropertiesByNameAndByTheCurrentIndex) {
    ZSelectedObject selection;
    Unit* unit = new Unit(ZCLSID_ENTITY, u"Tank");
    ASSERT_EQ(selection.SelectObject(unit), 0);
    uint32_t count = 0;
    selection.get_PropertyCount(&count);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(selection.put_PropertyIndex(count), E_FAIL);
    uint32_t index = 9;
    selection.get_PropertyIndex(&index);
    EXPECT_EQ(index, 0u);
    ASSERT_EQ(selection.put_PropertyIndex(2), 0);
    std::u16string name;
    selection.get_PropertyName(&name);
    EXPECT_EQ(name, u"Health");
    ZTCLSID type = ZCLSID_NONE;
    selection.get_PropertyCLSID(&type);
    EXPECT_EQ(type, ZCLSID_LONG);

    selection.put_PropertyValue(u"25");
    EXPECT_EQ(unit->Health, 25);
    EXPECT_EQ(unit->Changes, 1);
    std::optional<std::u16string> value;
    selection.get_PropertyValue(value);
    EXPECT_EQ(value, u"25");
    selection.get_PropertyValue(40, value);
    EXPECT_FALSE(value.has_value());
    selection.GetPropertyValue(u"Missing", value);
    EXPECT_FALSE(value.has_value());

    // An empty text only clears the set flag; a rejected one notifies nothing.
    unit->SetProperty(u"Health", u"", true);
    selection.SetPropertyValue(u"Health", u"");
    EXPECT_FALSE(unit->GetProperty(u"Health")->GetSetFlag());
    selection.SetPropertyValue(u"Crew", u"text");
    EXPECT_EQ(unit->Changes, 1);

    char16_t buffer[3];
    selection.get_PropertyValueAsString(u"Object name", buffer, 3);
    EXPECT_EQ(std::u16string(buffer), u"Ta");
    selection.GetSelectedName(buffer, 3);
    EXPECT_EQ(std::u16string(buffer), u"Ta");
    uint32_t size = 7;
    selection.CollectionSize(u"Crew", &size);
    EXPECT_EQ(size, 0u);
    selection.CollectionSize(u"Health", &size);
    EXPECT_EQ(size, 0u);
    selection.SwapByIndex(u"Crew", 0, 1);
    EXPECT_EQ(unit->Changes, 2);
    ZClassFarm::DeleteInstance();
}

TEST(SelectedObjectTest, SelectChildObjectSearchesDepthFirstByClassAndName) {
    ZSelectedObject selection;
    Unit* root = new Unit(ZCLSID_ENTITY, u"Root");
    Unit* turret = new Unit(ZCLSID_MESH, u"Turret");
    Unit* gun = new Unit(ZCLSID_ENTITY, u"Turret");
    root->AddChildren(turret);
    turret->AddChildren(gun);
    turret->Release();
    gun->Release();
    selection.SelectObject(root);
    EXPECT_EQ(selection.SelectChildObject(ZCLSID_ENTITY, u"Nothing"), E_FAIL);
    EXPECT_EQ(selection.GetSelected(), root);
    ASSERT_EQ(selection.SelectChildObject(ZCLSID_ENTITY, u"TURRET"), 0);
    EXPECT_EQ(selection.GetSelected(), gun);
    ZTCLSID classId = ZCLSID_NONE;
    selection.GetSelectedClassID(&classId);
    EXPECT_EQ(classId, ZCLSID_ENTITY);
    // Releasing the old selection freed the root and the turret: the selection now holds the gun alone.
    EXPECT_EQ(gun->GetRefCount(), 1u);
}

} // namespace
