// Trigger objects: the boolean tree of glyphs with its short cuts, operands by either property name, conditions
// and actions bound by the name in a text property, the "InRegion" condition, copies, and making the objects
// through the class farm.
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/game/triggers/ZTriggerManagers.h"
#include "Zelkor/game/triggers/ZTriggerRegistry.h"
#include "Zelkor/scene/ZRegion.h"
#include "Zelkor/units/ZEntity.h"

#include <gtest/gtest.h>

namespace {

// Shared state of the two test conditions. A test sets LeftAnswer and RightAnswer before it
// evaluates, and the glyph-case test reads RightCalls to tell whether the right operand was
// evaluated at all.
int LeftCalls = 0;
int RightCalls = 0;
bool LeftAnswer = false;
bool RightAnswer = false;

// The condition bound into the left functions. It counts its call and returns whatever LeftAnswer
// holds at that moment, so a test can change the outcome between evaluations without binding
// again.
bool Left(ZTriggerFunction*) {
    ++LeftCalls;
    return LeftAnswer;
}

// The same as Left for the right operand. Because RightCalls counts every call, a case can see
// whether a glyph short-cut its right side.
bool Right(ZTriggerFunction*) {
    ++RightCalls;
    return RightAnswer;
}

// An object made with one reference, released when the holder goes.
template <class T> struct Held {
    // The holder creates the object with new and gives back exactly that reference in its
    // destructor. Copying is deleted, because two holders of one object would release it twice.
    Held() : Object(new T) {}
    ~Held() { Object->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return Object; }
    T* Object;
};

// The property is given the address of a local ZObject* that holds the operand, not the object
// itself. The Param_1 and Param_2 properties are set in the same form further down. Passing
// nullptr clears the operand.
void SetOperand(ZTriggerGlyph& glyph, const char16_t* property, ZObject* operand) {
    glyph.SetProperty(property, static_cast<const void*>(&operand), false);
}

// The type is passed the same way, as the address of a local uint32_t.
void SetType(ZTriggerGlyph& glyph, uint32_t type) {
    glyph.SetProperty(u"Type", static_cast<const void*>(&type), false);
}

// Type is the glyph's type; Left and Right are what the two conditions answer; Answer is the
// expected result; RightCalls is how many times the right condition is expected to run (0 when the
// left already decides).
struct GlyphCase {
    uint32_t Type;
    bool Left, Right;
    bool Answer;
    int RightCalls;
};

TEST(TriggerGlyphTest, AndAndOrEvaluateTheRightOperandOnlyWhenItCounts) {
    // Tracing the cases: for And, a false left gives false with 0 right calls, while a true left
    // calls the right once and takes its answer. For Or, a true left gives true with 0 right
    // calls, otherwise the right is called once. Types 0 and 3 are expected to answer false with
    // both operands true and without calling the right one.
    const GlyphCase cases[] = {
        {ZTriggerGlyph::And, false, true, false, 0},
        {ZTriggerGlyph::And, true, false, false, 1},
        {ZTriggerGlyph::And, true, true, true, 1},
        {ZTriggerGlyph::Or, true, false, true, 0},
        {ZTriggerGlyph::Or, false, true, true, 1},
        {ZTriggerGlyph::Or, false, false, false, 1},
        {0, true, true, false, 0},
        {3, true, true, false, 0},
    };
    for (const GlyphCase& c : cases) {
        // Fresh objects are made in each iteration, so no operand or type carries over from the
        // previous case.
        Held<ZTriggerGlyph> glyph;
        Held<ZTriggerFunction> left, right;
        left->Bind(Left);
        right->Bind(Right);
        SetType(*glyph.Object, c.Type);
        SetOperand(*glyph.Object, u"LeftFunction", left.Object);
        SetOperand(*glyph.Object, u"RightFunction", right.Object);
        LeftAnswer = c.Left;
        RightAnswer = c.Right;
        // RightCalls is global, so it is reset before each case. LeftCalls is not checked here.
        RightCalls = 0;
        EXPECT_EQ(glyph->Evaluate(), c.Answer) << "type " << c.Type << " " << c.Left << c.Right;
        EXPECT_EQ(RightCalls, c.RightCalls) << "type " << c.Type << " " << c.Left << c.Right;
    }
}

// Each type is used as the inner glyph under an And root. The root's right operand is the same
// function object as the inner glyph's right, so one RightAnswer drives both.
TEST(TriggerGlyphTest, AGlyphFalseAtItsFirstEvaluationAnswersTrueOnceItsConditionsHold) {
    for (uint32_t type : {uint32_t{ZTriggerGlyph::And}, uint32_t{ZTriggerGlyph::Or}}) {
        Held<ZTriggerGlyph> root, inner;
        Held<ZTriggerFunction> left, right;
        left->Bind(Left);
        right->Bind(Right);
        SetType(*inner.Object, type);
        SetOperand(*inner.Object, u"LeftFunction", left.Object);
        SetOperand(*inner.Object, u"RightFunction", right.Object);
        SetType(*root.Object, ZTriggerGlyph::And);
        SetOperand(*root.Object, u"LeftGlyph", inner.Object);
        SetOperand(*root.Object, u"RightFunction", right.Object);
        LeftAnswer = false;
        RightAnswer = false;
        EXPECT_FALSE(root->Evaluate()) << "type " << type;
        EXPECT_FALSE(root->Evaluate()) << "type " << type;
        LeftAnswer = true;
        RightAnswer = true;
        EXPECT_TRUE(root->Evaluate()) << "type " << type;
        // The inner glyph, evaluated on its own, also answers from the current conditions.
        EXPECT_TRUE(inner->Evaluate()) << "type " << type;
        // With only the right condition false, the root And fails for both types: for Or the inner
        // glyph is still true (left true), but the root's own right operand is now false.
        RightAnswer = false;
        EXPECT_FALSE(root->Evaluate()) << "type " << type;
        // Turning it back gives true again, so a true answer is not kept either.
        RightAnswer = true;
        EXPECT_TRUE(root->Evaluate()) << "type " << type;
    }
}

TEST(TriggerGlyphTest, TreesMixGlyphsAndConditionsAtAnyDepth) {
    Held<ZTriggerGlyph> root, inner;
    Held<ZTriggerFunction> yes, unbound;
    yes->Bind(Right);
    RightAnswer = true;
    SetType(*inner.Object, ZTriggerGlyph::Or);
    SetOperand(*inner.Object, u"LeftFunction", unbound.Object);
    SetOperand(*inner.Object, u"RightFunction", yes.Object);
    SetType(*root.Object, ZTriggerGlyph::And);
    SetOperand(*root.Object, u"LeftGlyph", inner.Object);
    SetOperand(*root.Object, u"RightFunction", yes.Object);
    EXPECT_TRUE(root->Evaluate());
    // A missing operand or one of another class answers false.
    Held<ZRegion> region;
    // RightGlyph shares its slot with RightFunction (see the next test), so this replaces the
    // root's right operand with an object of another class.
    SetOperand(*root.Object, u"RightGlyph", region.Object);
    EXPECT_FALSE(root->Evaluate());
    // Clearing the slot leaves the root with no right operand, which also makes it answer false.
    SetOperand(*root.Object, u"RightGlyph", nullptr);
    EXPECT_FALSE(root->Evaluate());
}

// LeftGlyph and LeftFunction name one left slot, and RightGlyph and RightFunction one right slot.
// Setting either name replaces whatever the slot held.
TEST(TriggerGlyphTest, BothNamesOfAnOperandSetTheSameOperand) {
    Held<ZTriggerGlyph> glyph, other;
    Held<ZTriggerFunction> function;
    SetOperand(*glyph.Object, u"LeftGlyph", other.Object);
    EXPECT_EQ(glyph->GetLeft(), other.Object);
    SetOperand(*glyph.Object, u"LeftFunction", function.Object);
    EXPECT_EQ(glyph->GetLeft(), function.Object);
    // A count of 1 means the glyph released its reference to `other` when the left slot was
    // replaced, leaving only the holder's reference.
    EXPECT_EQ(other.Object->GetRefCount(), 1u);
    SetOperand(*glyph.Object, u"RightFunction", function.Object);
    SetOperand(*glyph.Object, u"RightGlyph", other.Object);
    EXPECT_EQ(glyph->GetRight(), other.Object);
    EXPECT_EQ(function.Object->GetRefCount(), 2u);
}

// Each glyph's left operand is the other glyph, so a plain recursive evaluation would never end.
TEST(TriggerGlyphTest, ATreeThatLoopsAnswersFalseInsteadOfRecursingForever) {
    Held<ZTriggerGlyph> a, b;
    SetType(*a.Object, ZTriggerGlyph::Or);
    SetType(*b.Object, ZTriggerGlyph::Or);
    SetOperand(*a.Object, u"LeftGlyph", b.Object);
    SetOperand(*b.Object, u"LeftGlyph", a.Object);
    // The loop is expected to end with false, not with a stack overflow.
    EXPECT_FALSE(a->Evaluate());
    // Once the loop is broken the glyph answers by its operands again.
    Held<ZTriggerFunction> yes;
    yes->Bind(Right);
    RightAnswer = true;
    // After this, b no longer points back to a. b is an Or with a true right operand, so b is
    // true, and a, an Or whose left is b, is true as well.
    SetOperand(*b.Object, u"LeftGlyph", nullptr);
    SetOperand(*b.Object, u"RightFunction", yes.Object);
    EXPECT_TRUE(a->Evaluate());
    EXPECT_TRUE(b->Evaluate());
}

TEST(TriggerGlyphTest, ACopyTakesTypeAndOperands) {
    Held<ZTriggerGlyph> glyph, copy;
    Held<ZTriggerFunction> function;
    function->Bind(Left);
    SetType(*glyph.Object, ZTriggerGlyph::And);
    SetOperand(*glyph.Object, u"LeftFunction", function.Object);
    *copy.Object = static_cast<const ZObject&>(*glyph.Object);
    // The copy is made through ZObject's assignment, and the glyph's type comes across with it.
    EXPECT_EQ(copy->GetType(), ZTriggerGlyph::And);
    // The left operand is the same object pointer, not a duplicate of the function.
    EXPECT_EQ(copy->GetLeft(), function.Object);
    Held<ZTriggerFunction> functionCopy;
    *functionCopy.Object = static_cast<const ZObject&>(*function.Object);
    // A copied function keeps the condition that was bound to the original.
    EXPECT_EQ(functionCopy->GetCondition(), &Left);
}

TEST(TriggerFunctionTest, ATextPropertyBindsTheConditionOfItsName) {
    Held<ZTriggerFunction> function;
    // A function with no bound condition answers false.
    EXPECT_FALSE(function->Evaluate());
    // The text property has to be created before SetProperty can bind a name through it.
    function->CreateProperty(u"Function", ZCLSID_WTEXT2);
    ASSERT_TRUE(function->SetProperty(u"Function", u"InRegion", false));
    EXPECT_EQ(function->GetCondition(), &TriggerInRegion);
    // An unknown name still counts as a successful set, but it replaces the earlier binding with
    // no condition at all.
    ASSERT_TRUE(function->SetProperty(u"Function", u"NoSuchCondition", false));
    EXPECT_EQ(function->GetCondition(), nullptr);

    Held<ZTriggerAction> action;
    // Executing an action with nothing bound is expected to return without effect. It is called
    // here before any action is bound.
    action->Execute();
    action->CreateProperty(u"Action", ZCLSID_WTEXT2);
    ASSERT_TRUE(action->SetProperty(u"Action", u"Action1", false));
    ASSERT_NE(action->GetAction(), nullptr);
    action->Execute();
    // The registries are singletons. Deleting them leaves no instance behind for later tests, and
    // GetExistingInstance then reports none rather than creating one.
    ZTriggerConditionRegistry::DeleteInstance();
    ZTriggerActionRegistry::DeleteInstance();
    EXPECT_EQ(ZTriggerConditionRegistry::GetExistingInstance(), nullptr);
}

// The region spans x and z from 10 to 20 at y 0. The entity at (15, 3, 12) is inside on x and z
// but 3 above the region's y, and the condition is still expected to answer true.
TEST(TriggerFunctionTest, InRegionAsksWhetherTheEntityStandsInTheRegion) {
    Held<ZTriggerFunction> function;
    function->Bind(TriggerInRegion);
    Held<ZRegion> region;
    region->Min(ZVector3(10.0f, 0.0f, 10.0f));
    region->Max(ZVector3(20.0f, 0.0f, 20.0f));
    Held<ZEntity> entity;
    entity->SetPosition(ZVector3(15.0f, 3.0f, 12.0f));
    function->CreateProperty(u"Param_1", ZCLSID_REGION);
    ZObject* regionObject = region.Object;
    function->SetProperty(u"Param_1", static_cast<const void*>(&regionObject), false);
    // Param_1 holds the region; with no Param_2 there is no entity to test, so the answer is
    // false.
    EXPECT_FALSE(function->Evaluate()) << "without Param_2";
    function->CreateProperty(u"Param_2", ZCLSID_ENTITY);
    EXPECT_FALSE(function->Evaluate()) << "with an empty Param_2";
    ZObject* entityObject = entity.Object;
    function->SetProperty(u"Param_2", static_cast<const void*>(&entityObject), false);
    EXPECT_TRUE(function->Evaluate());
    // x = 25 is beyond the region's maximum of 20, so the entity has left the region.
    entity->SetPosition(ZVector3(25.0f, 0.0f, 12.0f));
    EXPECT_FALSE(function->Evaluate());
    // Param_2 now holds an object that is not an entity, and the condition answers false.
    function->SetProperty(u"Param_2", static_cast<const void*>(&regionObject), false);
    EXPECT_FALSE(function->Evaluate()) << "a region is no entity";
    // The properties created by this test are destroyed before the holders release the function.
    function->DestroyProperties();
}

TEST(TriggerManagersTest, TheClassFarmMakesTriggerObjectsByClassId) {
    ZClassFarm& farm = ZClassFarm::GetInstance();
    // The farm is initialised before any manager is registered with it.
    farm.Init();
    ASSERT_TRUE(farm.RegisterManager(ZTriggerFunctionManager::GetInstancePtr()));
    ASSERT_TRUE(farm.RegisterManager(ZTriggerGlyphManager::GetInstancePtr()));
    ASSERT_TRUE(farm.RegisterManager(ZTriggerActionManager::GetInstancePtr()));
    for (ZTCLSID classId : {ZCLSID_TRIGGERFUNCTION, ZCLSID_TRIGGERGLYPH, ZCLSID_TRIGGERACTION}) {
        // Each of the three class ids must produce an object that reports that same id.
        ZObject* made = farm.ForbidenCreateObject(classId, 0, true);
        ASSERT_NE(made, nullptr) << classId;
        EXPECT_EQ(made->GetClassID(), classId);
        // The test drops the reference it was given with the made object.
        made->Release();
    }
    // Deleting the farm singleton leaves no farm with these managers registered for other tests.
    ZClassFarm::DeleteInstance();
}

} // namespace
