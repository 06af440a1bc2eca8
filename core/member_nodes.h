// Access nodes that reach a member of an object or record: published
// properties through type information, registered native properties (plain
// and indexed), the fields, component fields and properties of script
// classes, the fields of native records, and late-bound members of dispatch
// objects. Operand is the object (or record) expression before the dot.
#pragma once

#include <string>
#include <vector>

#include "core/arg_array.h"
#include "core/class_data.h"
#include "core/expressions.h"
#include "core/met_object.h"
#include "core/type_descriptors.h"

class TProcCaller;

// The common base: reading a member may run code (a getter, a script
// routine), so no member node is ever read out of order.
class TMemberExpression : public TSimpleExpression {
 public:
  using TSimpleExpression::TSimpleExpression;

 protected:
  // The object Operand names; nil raises unless AllowNil.
  TObject* Instance(bool AllowNil = false);
  // Operand's value: where it lives when it is read in place, else in Scratch.
  const Variant& OperandValue(Variant& Scratch);

 private:
  // Whether Operand is read in place, worked out once per operand.
  const TIdentObject* operandKnown_ = nullptr;
  bool operandPlain_ = false;
};

// A published property of a native object, by its type information. Boolean
// properties read as Boolean, ordinals as Integer when they fit; an event
// property reads as the script routine bound to it (nil when none).
class TClassPropObject : public TMemberExpression {
 public:
  using TMemberExpression::TMemberExpression;
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  // The event value of an event property, for the event assignment.
  TMethod GetMethod();
  void SetMethod(const TMethod& AMethod);
  PPropInfo PropInfo = nullptr;
};

// A published set property: its 32-bit ordinal is elements 0 to 31 of the
// script's set; higher elements are not transferred.
class TClassSetProp : public TClassPropObject {
 public:
  using TClassPropObject::TClassPropObject;
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
};

// A native typed reader and the object it was last handed: an object the
// general way accepted (found live, of the reader's class) is read typed
// while no object has been freed since (core/specialisations.h).
struct TMetReader {
  TTypedRead Reader;
  TMetObject<TObject*> Met;
  // Reads typed when Ref names the object met; false when it does not.
  [[gnu::always_inline]] bool ReadMet(const Variant& Ref, Variant& Result) const {
    if (Ref.type() != varInt64 || !Met.Holds(Ref.rawInt(), 0)) [[unlikely]]
      return false;
    Reader.Read(Reader, Met.Found(), Result);
    return true;
  }
  // Reads the general way (which raises for nil, a freed or made-up object
  // or one of another class), then remembers the object Ref names.
  template <class TGeneral>
  [[gnu::noinline]] void ReadGeneral(const Variant& Ref, Variant& Result, TGeneral General) {
    const auto before = Met.Stamp(0);
    General(Result);
    if (Ref.type() == varInt64 && Ref.rawInt())
      Met.Meet(Ref.rawInt(), before, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Ref.rawInt())));
  }
};

// A native property registered with AddProperty.
class TClassCallProp : public TMemberExpression {
 public:
  using TMemberExpression::TMemberExpression;
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  const TClassPublicProp* Prop = nullptr;
  // The property's typed reader, for an object a variable holds.
  TMetReader Typed;

 private:
  void read(Variant& Result);
};

// A native method without parameters read on an object a variable holds
// (L.Count): the call the parser built for it, which is the general way and
// what a call statement runs, and the method's typed reader.
class TNativeRead : public TMemberExpression {
 public:
  using TMemberExpression::TMemberExpression;
  void GetValue(Variant& Result) override;
  TProcCaller* Call = nullptr;
  TMetReader Typed;
};

// A native indexed property registered with AddIndexedProperty.
class TIndexedPropCaller : public TMemberExpression {
 public:
  using TMemberExpression::TMemberExpression;
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  const TClassIndexedProp* Prop = nullptr;
  std::vector<TIdentObject*> Indices;

 private:
  // A property read at one index, through its ReadAt when the index is an Integer.
  void readAt(Variant& Result);
  TArgArray readArgs_, writeArgs_;
};

// A child component declared in a script form class: the component the
// instance owns under the member's name (nil when none). It only reads.
class TFindComponent : public TMemberExpression {
 public:
  using TMemberExpression::TMemberExpression;
  void GetValue(Variant& Result) override;
};

// An instance field of a script object, in its class data.
class TFindClassVar : public TMemberExpression {
 public:
  using TMemberExpression::TMemberExpression;
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  // Where the field's value lives in the object Operand names; raises when
  // the object has no such field.
  Variant* FieldSlot();
  Variant* WritePlace() override { return FieldSlot(); }
  TIdentObject* Field = nullptr;  // the member declared in the class

 private:
  // The record of the object Ref (Operand's value) names and the field's slot in it,
  // its class met (meetClass); raises when the object has none or no such field.
  TVpClassData* record(const Variant& Ref, std::size_t& Slot);
  // The field's value in the live pooled script object Ref names, when that
  // object is of the class last met here; else nullptr, and the general way
  // decides.
  [[gnu::always_inline]] inline Variant* pooledSlot(const Variant& Ref) const;
  // Remembers Data's class for pooledSlot, when Data is a script object.
  void meetClass(TVpClassData* Data, std::size_t Slot);
  [[gnu::noinline]] TVpClassData* findRecord(std::int64_t Ref);
  // The field's slot in Data's layout, when it is not the one remembered.
  [[gnu::noinline]] std::size_t slotIn(TVpClassData* Data);
  // The field keeps its slot in every class that has it (ancestors' fields
  // come first), so one slot is remembered for all of them.
  std::int32_t slot_ = -1;
  // The last object's record: a method's body reads the fields of one object
  // over and over.
  TMetObject<TVpClassData*> met_;
  // The script class met last and whether its field takes values as they are
  // (no conversion): slot_ is the field's slot in every object of that class.
  TVpType* metClass_ = nullptr;
  bool metStoresAny_ = false;
};

// A field of a script record. The record is a value (Operand's), so a write
// changes the record where its designator keeps it: a variable, an array
// element, an object's field, a field of a record around it. An element of a
// record array that was never assigned reads as the empty record and becomes
// one when a field of it is first written.
class TScriptRecordField : public TMemberExpression {
 public:
  using TMemberExpression::TMemberExpression;
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  Variant* WritePlace() override;
  TIdentObject* Field = nullptr;  // the member declared in the record type

  // Field (a field of a record type) of the record Record holds.
  static void Read(const Variant& Record, const TIdentObject* Field, Variant& Result);
  // Writes Field of the record Designator names where it is kept; a record
  // named by what keeps it nowhere (a call's result) is changed in a copy,
  // which is dropped.
  static void Write(TIdentObject* Designator, const TIdentObject* Field, const Variant& AValue);
};

// A property declared in a script class: reads and writes go through the field
// or routine its specifiers name.
class TClassProperty : public TMemberExpression {
 public:
  using TMemberExpression::TMemberExpression;
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  TScriptProp* ScriptProp = nullptr;
  // For a property of a class whose reader or writer is a field: the field
  // reached as a member of Operand, which remembers the object and class it
  // met (core/specialisations.h).
  TFindClassVar* FieldRead = nullptr;
  TFindClassVar* FieldWrite = nullptr;
};

// A field of a native record: the registered accessors get the node that
// holds the record (a record variable, an array element, a property...), read
// its record value and write a changed copy back through it.
class TRecFieldObject : public TIdentObject {
 public:
  explicit TRecFieldObject(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {}
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  TIdentObject* RecordExpr = nullptr;
  const TClassPublicProp* Field = nullptr;
};

// A late-bound member of a dispatch object, read, written or called with Args.
class TDispExpression : public TMemberExpression {
 public:
  using TMemberExpression::TMemberExpression;
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  std::vector<TIdentObject*> Args;
};
