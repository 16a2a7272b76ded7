/*
 * Builds and evaluates AND/OR nodes of a trigger's condition tree. Both operand slots hold counted
 * references: Replace takes and drops them, and assignment and the destructor go through it.
 * Evaluate walks the tree down to condition objects, and a per-glyph flag stops a loop in the
 * tree.
 */
#include "Zelkor/game/triggers/ZTriggerGlyph.h"

#include "Zelkor/game/triggers/ZTriggerFunction.h"

ZTriggerGlyph::ZTriggerGlyph() {
    SetClassID(ZCLSID_TRIGGERGLYPH);
    RegisterProperty(u"Type", ZCLSID_ULONG, &Type);
    RegisterProperty(u"LeftGlyph", ZCLSID_TRIGGERGLYPH, &Left);
    RegisterProperty(u"RightGlyph", ZCLSID_TRIGGERGLYPH, &Right);
    // Each of these names writes the same field as the glyph name above it, so the last one set
    // decides the operand.
    RegisterProperty(u"LeftFunction", ZCLSID_TRIGGERFUNCTION, &Left);
    RegisterProperty(u"RightFunction", ZCLSID_TRIGGERFUNCTION, &Right);
}

ZTriggerGlyph::~ZTriggerGlyph() {
    Replace(Left, nullptr);
    Replace(Right, nullptr);
}

// The new reference is taken before the old one is dropped, so passing the object already held
// never lets its count fall to zero.
void ZTriggerGlyph::Replace(ZObject*& field, ZObject* value) {
    if (value)
        value->AddRef();
    if (field)
        field->Release();
    field = value;
}

ZObject& ZTriggerGlyph::operator=(const ZObject& source) {
    ZObject::operator=(source);
    // Assigning a glyph to itself skips the copy, so no operand is released and taken again.
    if (const auto* glyph = dynamic_cast<const ZTriggerGlyph*>(&source); glyph && glyph != this) {
        Type = glyph->Type;
        Replace(Left, glyph->Left);
        Replace(Right, glyph->Right);
    }
    return *this;
}

bool ZTriggerGlyph::EvaluateOperand(ZObject* operand) {
    if (!operand)
        return false;
    switch (operand->GetClassID()) {
    case ZCLSID_TRIGGERGLYPH:
        // The class id alone decides this cast, whereas a condition object is still checked with
        // dynamic_cast.
        return static_cast<ZTriggerGlyph*>(operand)->Evaluate();
    case ZCLSID_TRIGGERFUNCTION:
        if (auto* function = dynamic_cast<ZTriggerFunction*>(operand))
            return function->Evaluate();
        return false;
    default:
        return false;
    }
}

bool ZTriggerGlyph::Evaluate() {
    // A glyph met again while it is being evaluated answers false instead of recursing without
    // end. The flag is cleared before returning.
    if (Evaluating)
        return false;
    Evaluating = true;
    bool answer = false;
    if (Type == And)
        answer = EvaluateOperand(Left) && EvaluateOperand(Right);
    else if (Type == Or)
        answer = EvaluateOperand(Left) || EvaluateOperand(Right);
    Evaluating = false;
    return answer;
}
