// Text fields: TStringField (a zero-terminated text of at most Size bytes in the
// record; with Size 0 a text of any length, for columns that declare none),
// TWideStringField (Size characters) and TGuidField.
#pragma once

#include "platform/db/field.h"
#include "platform/db/typed_field.h"

class TStringField : public TTypedField<TStringField, TField, std::string> {
  VELKO_CLASS_DECLARE(TStringField)
 public:
  explicit TStringField(TComponent* AOwner);
  int DataSize() const override { return Size() + 1; }
  bool FixedChar() const { return fixedChar_; }
  void SetFixedChar(bool Value) { fixedChar_ = Value; }
  std::string AsString() override;
  bool UnboundedText() const override { return Size() == 0; }

 protected:
  void SetVarValue(const Variant& Value) override { SetAsString(Value.toString()); }
  int GetDefaultWidth() override;
  void CheckTypeSize(int ASize) override;
  // The value as UTF-8 text; false when the field is null.
  bool GetValue(std::string& Value);
  // The longest text (in bytes) the value may keep, cut at a character boundary.
  virtual std::size_t fitValue(const std::string& Value) const;
  virtual Variant toVariant(const std::string& Value) const { return Variant(Value); }
  // Whether values pass through the dataset's code page on their way to and
  // from the record.
  virtual bool translated() const { return Transliterate() && DataSet(); }

 private:
  friend TTypedField;
  static constexpr bool emptyTextClears = false;
  void storeValue(const std::string& Value);
  bool toBoolean(const std::string& Value) const;
  std::int64_t toCurrency(const std::string& Value) const;
  TDateTime toDateTime(const std::string& Value) const;
  double toFloat(const std::string& Value) const;
  std::int32_t toInteger(const std::string& Value) const;
  std::int64_t toLargeInt(const std::string& Value) const;
  const std::string& toText(const std::string& Value) const { return Value; }
  std::string fromBoolean(bool Value) const { return Value ? "T" : "F"; }
  std::string fromCurrency(std::int64_t Value) const;
  std::string fromDateTime(TDateTime Value) const;
  std::string fromFloat(double Value) const;
  std::string fromInteger(std::int32_t Value) const { return std::to_string(Value); }
  std::string fromLargeInt(std::int64_t Value) const { return std::to_string(Value); }
  const std::string& fromText(const std::string& Value) const { return Value; }

  bool fixedChar_ = false;
};

class TWideStringField : public TStringField {
  VELKO_CLASS_DECLARE(TWideStringField)
 public:
  explicit TWideStringField(TComponent* AOwner);
  // Size counts characters; each takes up to four bytes of UTF-8.
  int DataSize() const override { return Size() * 4 + 1; }

 protected:
  std::size_t fitValue(const std::string& Value) const override;
  Variant toVariant(const std::string& Value) const override { return Variant::ofOleStr(Value); }
  // Wide text is stored as Unicode, never in a code page of bytes.
  bool translated() const override { return false; }
};

class TGuidField : public TStringField {
  VELKO_CLASS_DECLARE(TGuidField)
 public:
  explicit TGuidField(TComponent* AOwner);

 protected:
  void CheckTypeSize(int ASize) override;
};
