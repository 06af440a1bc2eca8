// Fixed and variable-length byte fields. Their text is the bytes themselves;
// their Variant is an array of bytes.
#pragma once

#include "platform/db/field.h"

class TBinaryField : public TField {
  VELKO_CLASS_DECLARE(TBinaryField)
 public:
  explicit TBinaryField(TComponent* AOwner);
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override;
  void CheckTypeSize(int ASize) override;
  // The bytes of the value; false when null.
  virtual bool getBytes(std::string& Value);
  virtual void setBytes(const std::string& Value);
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
  bool getBytes(std::string& Value) override;
  void setBytes(const std::string& Value) override;
};
