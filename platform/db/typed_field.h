// TTypedField: the "As..." accessors of a field whose value has one C++ type
// (Native), written once for every such field class. A class derives from
// TTypedField<ItsClass, ItsBase, Native> and states only what is its own, as
// members the template reaches through friendship:
//   bool GetValue(Native&)             reads the value; false when the field is null
//   void storeValue(S)                 checks and writes a value of the type S it takes
//   toBoolean toCurrency toDateTime toFloat toInteger toLargeInt toText toVariant
//                                      a Native read as the accessor's type
//   fromBoolean fromCurrency fromDateTime fromFloat fromInteger fromLargeInt
//   fromText fromVariant               an assigned value as an S for storeValue
//   textOf(Native, bool ADisplayText)  the text editors and data controls show
//   static constexpr bool emptyTextClears: assigning "" clears the field
// An accessor whose conversion the class does not state answers as its base
// does: the platform's "invalid type conversion" error, before any reading.
// A null value reads as Native{} converted, except as a text (empty, or the
// text its dataset has for it, see TDataSet::FieldText) and as a Variant (Null).
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/db/field.h"

template <class Derived, class Base, class Native>
class TTypedField : public Base {
 public:
  using Base::Base;

  bool AsBoolean() override {
    if constexpr (requires(Derived & d, Native v) { d.toBoolean(v); }) return self().toBoolean(readValue());
    else return Base::AsBoolean();
  }
  std::int64_t AsCurrency() override {
    if constexpr (requires(Derived & d, Native v) { d.toCurrency(v); }) return self().toCurrency(readValue());
    else return Base::AsCurrency();
  }
  TDateTime AsDateTime() override {
    if constexpr (requires(Derived & d, Native v) { d.toDateTime(v); }) return self().toDateTime(readValue());
    else return Base::AsDateTime();
  }
  double AsFloat() override {
    if constexpr (requires(Derived & d, Native v) { d.toFloat(v); }) return self().toFloat(readValue());
    else return Base::AsFloat();
  }
  std::int32_t AsInteger() override {
    if constexpr (requires(Derived & d, Native v) { d.toInteger(v); }) return self().toInteger(readValue());
    else return Base::AsInteger();
  }
  std::int64_t AsLargeInt() override {
    if constexpr (requires(Derived & d, Native v) { d.toLargeInt(v); }) return self().toLargeInt(readValue());
    else return Base::AsLargeInt();
  }
  std::string AsString() override {
    // One text on every way, made in the caller's place instead of moved there.
    std::string text;
    if (!this->TextView(text)) text = valueText();
    return text;
  }
  Variant AsVariant() override {
    Native v{};
    return self().GetValue(v) ? self().toVariant(v) : Variant::null();
  }

  void SetAsBoolean(bool Value) override {
    if constexpr (requires(Derived & d, bool x) { d.fromBoolean(x); }) self().storeValue(self().fromBoolean(Value));
    else Base::SetAsBoolean(Value);
  }
  void SetAsCurrency(std::int64_t Value) override {
    if constexpr (requires(Derived & d, std::int64_t x) { d.fromCurrency(x); })
      self().storeValue(self().fromCurrency(Value));
    else Base::SetAsCurrency(Value);
  }
  void SetAsDateTime(TDateTime Value) override {
    if constexpr (requires(Derived & d, TDateTime x) { d.fromDateTime(x); })
      self().storeValue(self().fromDateTime(Value));
    else Base::SetAsDateTime(Value);
  }
  void SetAsFloat(double Value) override {
    if constexpr (requires(Derived & d, double x) { d.fromFloat(x); }) self().storeValue(self().fromFloat(Value));
    else Base::SetAsFloat(Value);
  }
  void SetAsInteger(std::int32_t Value) override {
    if constexpr (requires(Derived & d, std::int32_t x) { d.fromInteger(x); })
      self().storeValue(self().fromInteger(Value));
    else Base::SetAsInteger(Value);
  }
  void SetAsLargeInt(std::int64_t Value) override {
    if constexpr (requires(Derived & d, std::int64_t x) { d.fromLargeInt(x); })
      self().storeValue(self().fromLargeInt(Value));
    else Base::SetAsLargeInt(Value);
  }
  void SetAsString(const std::string& Value) override {
    if (Derived::emptyTextClears && Value.empty()) this->Clear();
    else self().storeValue(self().fromText(Value));
  }

 protected:
  // AsString's text read from the value, for a field whose dataset has none at hand.
  std::string valueText() {
    Native v{};
    if (!self().GetValue(v)) return std::string();
    // A field whose text is its value itself hands it over instead of copying it.
    if constexpr (std::is_same_v<Native, std::string> &&
                  std::is_same_v<decltype(self().toText(v)), const std::string&>) {
      const std::string& text = self().toText(v);
      if (&text == &v) return v;
      return text;
    } else {
      return self().toText(v);
    }
  }
  void SetVarValue(const Variant& Value) override {
    if constexpr (requires(Derived & d, const Variant& x) { d.fromVariant(x); })
      self().storeValue(this->convertVariant([&] { return self().fromVariant(Value); }));
    else Base::SetVarValue(Value);
  }
  void GetText(std::string& AText, bool ADisplayText) override {
    if constexpr (requires(Derived & d, Native v) { d.textOf(v, true); }) {
      Native v{};
      if (self().GetValue(v)) AText = self().textOf(v, ADisplayText);
      // A null value shows what its dataset has for it: nothing, or a
      // server's text of a value the field cannot hold.
      else if (!this->TextView(AText)) AText.clear();
    } else {
      Base::GetText(AText, ADisplayText);
    }
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
  Native readValue() {
    Native v{};
    self().GetValue(v);
    return v;
  }
};
