// Identifier objects whose values are more than one Variant: sets, native
// records, arrays, array literals, addresses and script records. Sets and
// native records travel as values (copied bitmaps and buffers), never as raw
// addresses.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ident_object.h"

class TVpClassData;

// A set variable: its own 256-element bitmap within Low..High.
class TSetObject : public TIdentObject {
 public:
  using TIdentObject::TIdentObject;
  void GetValue(Variant& Result) override { Result = Variant(Bits); }
  // Takes a copy of the set the value holds (an unassigned value is the empty set).
  void SetValue(const Variant& AValue) override { Bits = AValue.toSet(); }
  // Copies the element type and range, not the elements.
  void Assign(TIdentObject* Source) override;
  TIdentObject* NewOfSameClass() const override { return new TSetObject(nullptr); }

  SetBits Bits;
  TVpType* ElementType = nullptr;
  std::int32_t Low = 0;
  std::int32_t High = 255;
};

// A variable of a native record type (TPoint, TRect, ...): a buffer of the
// type's registered size.
class TRecObject : public TIdentObject {
 public:
  using TIdentObject::TIdentObject;
  void SetType(TVpType* AType) override;
  void GetValue(Variant& Result) override;
  // Copies the record's bytes from a record value; anything else (nil) leaves
  // the buffer as it is.
  void SetValue(const Variant& AValue) override;
  TIdentObject* NewOfSameClass() const override { return new TRecObject(nullptr); }
  // The same for a record value held in Slot (a field's).
  static void Store(Variant& Slot, const Variant& AValue);

  std::vector<std::uint8_t> Buffer;
};

// An array variable or parameter.
class TArrayObject : public TIdentObject {
 public:
  using TIdentObject::TIdentObject;
  void SetValue(const Variant& AValue) override;
  void Assign(TIdentObject* Source) override;
  TIdentObject* NewOfSameClass() const override { return new TArrayObject(nullptr); }

  TVpType* ElementType = nullptr;
  std::int32_t DimCount = 1;
  bool DimsFromValue = false;  // declared without bounds: dimensions follow the value
};

// An array literal: evaluates its items into a Variant array 0..count whose last
// element stays unassigned, so its high bound equals the number of items.
class TArrayValueObject : public TArrayObject {
 public:
  explicit TArrayValueObject(TVpCompiler* ACompiler);
  void GetValue(Variant& Result) override;
  std::vector<TIdentObject*> Items;
};

// The value of an address-of expression.
class TAdresExpression : public TIdentObject {
 public:
  explicit TAdresExpression(TVpCompiler* ACompiler);
  TIdentObject* NewOfSameClass() const override { return new TAdresExpression(nullptr); }
  bool IsAssigned() const;
  TIdentObject* ObjectExpr = nullptr;  // the object part of an address of an object's method
};

// A variable of a script record type. Its value is the record's fields (a
// varFields value): assigning, passing and storing a record anywhere copies
// it, and copies share the fields until one of them writes.
class TScriptRecord : public TIdentObject {
 public:
  using TIdentObject::TIdentObject;
  // The value becomes the type's empty record.
  void SetType(TVpType* AType) override;
  void SetValue(const Variant& AValue) override { Store(DataType, Value, AValue); }
  TIdentObject* NewOfSameClass() const override { return new TScriptRecord(nullptr); }
  // Stores AValue into Slot as a record of type AType holds it: a record of
  // that type as it is, one of another type field by field in declaration
  // order, an unassigned value as the empty record; anything else (nil)
  // leaves Slot as it is.
  static void Store(TVpType* AType, Variant& Slot, const Variant& AValue);
  // The empty record of AType.
  static const Variant& Empty(TVpType* AType);
};
