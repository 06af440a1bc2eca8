// Text fields: TStringField (a zero-terminated text of at most Size bytes in the
// record), TWideStringField (Size characters) and TGuidField.
#pragma once

#include "platform/db/field.h"

class TStringField : public TField {
  VELKO_CLASS_DECLARE(TStringField)
 public:
  explicit TStringField(TComponent* AOwner);
  int DataSize() const override { return Size() + 1; }
  bool FixedChar() const { return fixedChar_; }
  void SetFixedChar(bool Value) { fixedChar_ = Value; }

  bool AsBoolean() override;
  void SetAsBoolean(bool Value) override;
  std::int64_t AsCurrency() override;
  void SetAsCurrency(std::int64_t Value) override;
  TDateTime AsDateTime() override;
  void SetAsDateTime(TDateTime Value) override;
  double AsFloat() override;
  void SetAsFloat(double Value) override;
  std::int32_t AsInteger() override;
  void SetAsInteger(std::int32_t Value) override;
  std::int64_t AsLargeInt() override;
  void SetAsLargeInt(std::int64_t Value) override;
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override;
  int GetDefaultWidth() override { return Size(); }
  void CheckTypeSize(int ASize) override;
  // The value as UTF-8 text; false when the field is null.
  bool GetValue(std::string& Value);
  // The longest text (in bytes) the value may keep, cut at a character boundary.
  virtual std::size_t fitValue(const std::string& Value) const;

 private:
  bool fixedChar_ = false;
};

class TWideStringField : public TStringField {
  VELKO_CLASS_DECLARE(TWideStringField)
 public:
  explicit TWideStringField(TComponent* AOwner);
  // Size counts characters; each takes up to four bytes of UTF-8.
  int DataSize() const override { return Size() * 4 + 1; }
  Variant AsVariant() override;

 protected:
  std::size_t fitValue(const std::string& Value) const override;
};

class TGuidField : public TStringField {
  VELKO_CLASS_DECLARE(TGuidField)
 public:
  explicit TGuidField(TComponent* AOwner);

 protected:
  void CheckTypeSize(int ASize) override;
};
