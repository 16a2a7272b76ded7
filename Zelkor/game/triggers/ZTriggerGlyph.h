// A node of a trigger's boolean tree (class 26): AND (type 1) or OR (type 2) of a left and a right operand, each a
// glyph or a condition object. The operands are set through the properties "LeftGlyph" or "LeftFunction" (two
// names of the one left operand) and "RightGlyph" or "RightFunction"; the glyph holds a reference to each.
#pragma once

#include "Zelkor/core/objects/ZObject.h"

#include <cstdint>

class ZTriggerGlyph : public ZObject {
public:
    enum GlyphType : int32_t { And = 1, Or = 2 };

    // Registers "Type", "LeftGlyph", "RightGlyph", "LeftFunction" and "RightFunction", in this order.
    ZTriggerGlyph();
    // Drops the operands.
    ~ZTriggerGlyph() override;

    // Copies the type and both operands with the object's values.
    ZObject& operator=(const ZObject& source) override;

    // AND evaluates the right operand only when the left is true, OR only when the left is false; any other type
    // answers false. An operand is answered by its class: a glyph by its tree, a condition object by its
    // condition, anything else (or none) false. A glyph met again inside its own evaluation (a tree that loops)
    // answers false.
    bool Evaluate();

    int32_t GetType() const { return Type; }
    ZObject* GetLeft() const { return Left; }
    ZObject* GetRight() const { return Right; }

private:
    static bool EvaluateOperand(ZObject* operand);
    static void Replace(ZObject*& field, ZObject* value);

    int32_t Type = 0;
    ZObject* Left = nullptr;
    ZObject* Right = nullptr;
    bool Evaluating = false;
};
