// Fixed and variable-length byte fields. Their text is the bytes themselves;
// their Variant is an array of bytes.
#pragma once

#include "platform/db/field.h"
#include "platform/db/typed_field.h"

class TBinaryField : public TTypedField<TBinaryField, TField, std::string> {
  VELKO_CLASS_DECLARE(TBinaryField)
 public:
  explicit TBinaryField(TComponent* AOwner);

 protected:
  void SetVarValue(const Variant& Value) override;
  void CheckTypeSize(int ASize) override;
  // The bytes of the value; false when null.
  virtual bool GetValue(std::string& Value);
  virtual void storeValue(const std::string& Value);

 private:
  friend TTypedField;
  static constexpr bool emptyTextClears = false;
  const std::string& toText(const std::string& Value) const { return Value; }
  Variant toVariant(const std::string& Value) const;
  const std::string& fromText(const std::string& Value) const { return Value; }
};

// Exactly Size bytes.
class TBytesField : public TBinaryField {
  VELKO_CLASS_DECLARE(TBytesField)
 public:
  explicit TBytesField(TComponent* AOwner);
  int DataSize() const override { return Size(); }
};

// At most Size bytes, after a 16-bit little-endian length.
class TVarBytesField : public TBytesField {
  VELKO_CLASS_DECLARE(TVarBytesField)
 public:
  explicit TVarBytesField(TComponent* AOwner);
  int DataSize() const override { return Size() + 2; }

 protected:
  bool GetValue(std::string& Value) override;
  void storeValue(const std::string& Value) override;
};
