// The core table's Variant and array routines and the two rectangle
// constructors.
#include <vector>

#include "builtins/method_args.h"
#include "builtins/core_routines.h"
#include "core/member_nodes.h"
#include "core/routines.h"
#include "core/value_objects.h"
#include "platform/classes/geometry.h"
#include "platform/rtl/variant_errors.h"

// An array built from a constructor has one spare element, so its high bound is
// the number of elements listed.
Variant TMethods::Call_ArrayLength(TObject*, Variant& Params) { return Arg(Params, 0).highBound(1); }

Variant TMethods::Call_SetArrayLength(TObject*, Variant& Params) {
  Variant value = Arg(Params, 0);
  value.redim(IntArg(Params, 1));
  SetArg(Params, 0, value);
  return Variant();
}

Variant TMethods::Call_VarIsEmpty(TObject*, Variant& Params) { return Arg(Params, 0).isEmpty(); }

// Interface and dispatch values hold their reference as an integer.
Variant TMethods::Call_VarIsClear(TObject*, Variant& Params) {
  const Variant& value = Arg(Params, 0);
  return value.isEmpty() || ((value.type() == varDispatch || value.type() == varUnknown) && value.rawInt() == 0);
}

Variant TMethods::Call_VarIsNull(TObject*, Variant& Params) { return Arg(Params, 0).isNull(); }
Variant TMethods::Call_VarType(TObject*, Variant& Params) { return Variant::ofInt(varWord, Arg(Params, 0).type()); }
Variant TMethods::Call_VarArrayOf(TObject*, Variant& Params) { return Arg(Params, 0); }

// The listed integers, read in pairs, are the low and high bound of each
// dimension.
Variant TMethods::Call_VarArrayCreate(TObject*, Variant& Params) {
  const Variant& list = Arg(Params, 0);
  const int count = list.highBound(1);
  if (count % 2 != 0) RaiseVarArrayCreate();
  std::vector<VarArrayBound> bounds;
  for (int i = 0; i < count; i += 2) bounds.push_back({list.at(i).toInt32(), list.at(i + 1).toInt32()});
  return Variant::createArray(bounds, WordArg(Params, 1));
}

// A script entity handed over for the Pointer parameter stands for what it
// holds now: a routine address or procedural variable for its routine, an
// event property for its handler, any other variable for its value. Any other
// reference is an object, and assigned.
Variant TMethods::Call_Assigned(TObject*, Variant& Params) {
  const std::int64_t ref = Int64Arg(Params, 0);
  if (ref == 0) return false;
  auto* object = reinterpret_cast<TObject*>(static_cast<std::intptr_t>(ref));
  if (!LiveObjects::IsLive(object)) return true;
  if (const auto* address = dynamic_cast<const TAdresExpression*>(object)) return address->IsAssigned();
  // Evaluating a routine or a procedural variable would call the routine.
  if (const auto* procedural = dynamic_cast<const TPointerProc*>(object)) return procedural->Target != nullptr;
  if (dynamic_cast<const TVpCustomProc*>(object)) return true;
  if (auto* property = dynamic_cast<TClassPropObject*>(object))
    if (property->PropInfo && property->PropInfo->PropType && property->PropInfo->PropType->Kind == tkMethod)
      return property->GetMethod().Code != nullptr;
  auto* entity = dynamic_cast<TIdentObject*>(object);
  if (!entity) return true;
  Variant value;
  entity->GetValue(value);
  return !value.isEmpty() && !value.isNull() && !(value.isNumeric() && value.toDouble() == 0);
}

Variant TMethods::Call_Unassigned(TObject*, Variant&) { return Variant(); }

Variant TMethods::Call_Rect(TObject*, Variant& Params) {
  rect_ = {IntArg(Params, 0), IntArg(Params, 1), IntArg(Params, 2), IntArg(Params, 3)};
  return Variant::ofRecord(&rect_, sizeof rect_);
}

Variant TMethods::Call_Bounds(TObject*, Variant& Params) {
  // Right and Bottom saturate, as the controls' geometry does.
  const TRect r = Bounds(IntArg(Params, 0), IntArg(Params, 1), IntArg(Params, 2), IntArg(Params, 3));
  rect_ = {r.Left, r.Top, r.Right, r.Bottom};
  return Variant::ofRecord(&rect_, sizeof rect_);
}
