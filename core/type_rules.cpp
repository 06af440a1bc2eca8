// The operator table: which operand types an operator accepts and what type it
// yields. Storing a value and passing an argument follow the assignment row.
#include "core/parser.h"
#include "core/compiler.h"

namespace {

// A missing type counts as Variant, so an operand of unknown type passes wherever a Variant does.
// Code below dereferences a type only once its base has turned out to be something else.
TzoBaseType baseOf(const TVpType* t) { return t ? t->BaseType : btVariant; }

bool oneOf(TzoBaseType b, std::initializer_list<TzoBaseType> set) {
  for (TzoBaseType x : set)
    if (x == b) return true;
  return false;
}

bool isRelation(std::int32_t op) {
  switch (op) {
    case tcEqual:
    case tcNotEqual:
    case tcLess:
    case tcLessEqual:
    case tcGreater:
    case tcGreaterEqual: return true;
    default: return false;
  }
}

// A class whose native class is Ancestor or descends from it.
bool nativeDescends(const TVpType* t, const TVpType* ancestor) {
  return t->NativeClass && ancestor->NativeClass && t->NativeClass->InheritsFrom(ancestor->NativeClass);
}

// Reached from the btClass row, so l is not null. A pointer or interface on the right fits every
// class.
bool classCompatible(const TVpType* l, const TVpType* r) {
  if (l == r) return true;
  const TzoBaseType rb = baseOf(r);
  if (rb == btPointer || rb == btIntf) return true;
  if (rb != btClass) return false;
  if (l->IsScriptClass) {
    // The walk ends at the first native ancestor, so only script classes can match; a direct
    // descendant of l matches on the second step.
    for (const TVpType* t = r; t && t->IsScriptClass; t = t->Parent)
      if (t == l) return true;
    return false;
  }
  return nativeDescends(r, l);
}

// The row of assignment, relations, and, or, xor and is.
bool assignable(const TVpType* l, const TVpType* r) {
  const TzoBaseType rb = baseOf(r);
  // The left type picks the row, so the table is not symmetric: a Float takes an Integer, but an
  // Integer does not take a Float.
  switch (baseOf(l)) {
    case btInt: return oneOf(rb, {btInt, btArray, btVariant, btEnum, btDisp});
    case btBool: return oneOf(rb, {btBool, btVariant, btDisp});
    case btFloat: return oneOf(rb, {btInt, btFloat, btVariant, btDisp});
    case btChar: return oneOf(rb, {btChar, btVariant, btDisp});
    case btString: return oneOf(rb, {btChar, btString, btVariant, btDisp});
    // Enumerations match by name, not by type object; an Integer or a Variant is refused.
    case btEnum: return rb == btEnum && l->LowerName == r->LowerName;
    case btSet: return rb == btSet;
    case btOrdinal: return oneOf(rb, {btInt, btBool, btChar, btEnum, btOrdinal});
    case btIntf: return rb == btClass || (rb == btIntf && l->TypeInfo == r->TypeInfo);
    case btClass: return classCompatible(l, r);
    case btRecord: return false;  // only the same record, decided before
    default: return true;         // array, Variant, event, pointer, dispatch, procedural
  }
}

bool addable(const TVpType* l, const TVpType* r) {
  const TzoBaseType rb = baseOf(r);
  switch (baseOf(l)) {
    case btInt:
    case btFloat: return oneOf(rb, {btInt, btFloat, btArray, btVariant, btEnum, btDisp});
    case btChar:
    case btString: return oneOf(rb, {btChar, btString, btVariant, btDisp});
    case btVariant: return true;
    case btEnum: return oneOf(rb, {btInt, btVariant, btEnum, btDisp});
    case btSet: return rb == btSet;
    default: return false;
  }
}

bool isInteger(TzoBaseType b) { return b == btInt; }
bool isNumeric(TzoBaseType b) { return b == btInt || b == btFloat; }

}  // namespace

bool TProgramParser::TypesCompatible(TVpType* LeftType, TVpType* RightType, std::int32_t Operator) {
  const TzoBaseType lb = baseOf(LeftType), rb = baseOf(RightType);
  switch (Operator) {
    case tcIn: return oneOf(lb, {btInt, btChar, btArray, btVariant, btEnum}) && rb == btSet;
    case tcShl:
    case tcShr: return lb == btInt && rb == btInt;
    default: break;
  }
  // Has to come before the tables, because assignable refuses every record on the left. Two
  // records of one name pass here for any operator not yet decided.
  if (lb == btRecord && rb == btRecord) return LeftType->LowerName == RightType->LowerName;
  switch (Operator) {
    case tcPlus: return addable(LeftType, RightType);
    case tcMinus:
    case tcStar:
    case tcSlash:
      // addable alone would let Char and String through, as it does for plus; this filter on the
      // left operand keeps 'a' - 'b' out.
      if (oneOf(lb, {btInt, btFloat, btVariant, btSet})) return addable(LeftType, RightType);
      if (lb == btEnum && Operator != tcSlash) return oneOf(rb, {btInt, btVariant, btEnum, btDisp});
      return false;
    case tcDiv:
    case tcMod: return oneOf(lb, {btInt, btVariant, btEnum}) && oneOf(rb, {btInt, btVariant, btEnum});
    default: return assignable(LeftType, RightType);
  }
}

// Null means the operator yields nothing for these operands. Relations and tcSlash answer without
// checking that both types fit, which only TypesCompatible tells.
TVpType* TProgramParser::OperatorResultType(TVpType* LeftType, std::int32_t Operator, TVpType* RightType) {
  const TzoBaseType lb = baseOf(LeftType), rb = baseOf(RightType);
  if (isRelation(Operator)) {
    // Sets compare by equality and inclusion; strict inclusion has no result.
    if (lb == btSet && (Operator == tcLess || Operator == tcGreater)) return nullptr;
    return c_->BooleanType;
  }
  const bool variant = lb == btVariant || lb == btDisp || rb == btVariant || rb == btDisp;
  switch (Operator) {
    case tcIn: return rb == btSet ? c_->BooleanType : nullptr;
    case tcPlus:
    case tcMinus:
    case tcStar: {
      // Enumerations count as integers for "+" only.
      const bool plus = Operator == tcPlus;
      // Enum plus Integer becomes Integer plus Integer and gives IntegerType; Enum minus Integer
      // keeps btEnum, fits no case below and gives null.
      const TzoBaseType l = plus && lb == btEnum ? btInt : lb, r = plus && rb == btEnum ? btInt : rb;
      // Tested before the string case, so String plus Variant yields Variant.
      if (variant) return c_->VariantType;
      if (plus && (lb == btString || lb == btChar)) return c_->StringType;
      if (isInteger(l) && isInteger(r)) return c_->IntegerType;
      // Reached when at least one side is not an Integer: 1 + 2.5 fails the line above and yields
      // ExtendedType.
      if (isNumeric(l) && isNumeric(r)) return c_->ExtendedType;
      if (lb == btSet) return LeftType;
      return nullptr;
    }
    case tcSlash: return c_->ExtendedType;
    case tcAnd:
    case tcOr:
    // Both sides must be Boolean or both Integer; the result is the left operand's own type
    // object.
    case tcXor: return (lb == btBool && rb == btBool) || (isInteger(lb) && isInteger(rb)) ? LeftType : nullptr;
    case tcDiv:
    case tcMod:
    case tcShl:
    case tcShr: return isInteger(lb) && isInteger(rb) ? c_->IntegerType : nullptr;
    case tcIs: return lb == btClass && rb == btClass ? c_->BooleanType : nullptr;
    default: return nullptr;
  }
}
