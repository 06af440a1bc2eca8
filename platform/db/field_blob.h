// Blob fields: values of any length that live outside the record and are read
// and written through the dataset's blob streams (CreateBlobStream).
#pragma once

#include "platform/db/field.h"

class TStream;

class TBlobField : public TField {
  VELKO_CLASS_DECLARE(TBlobField)
 public:
  explicit TBlobField(TComponent* AOwner);
  bool IsBlob() const override { return true; }
  TBlobType BlobType() const { return DataType(); }
  void SetBlobType(TBlobType Value) { SetDataType(Value); }
  // The length of the value in bytes.
  int BlobSize();
  // Whether the value was written through this field since it was last cleared.
  bool Modified() const { return modified_; }
  void SetModified(bool Value) { modified_ = Value; }

  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  void Clear() override;

  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override;
  void GetText(std::string& AText, bool ADisplayText) override;
  void CheckTypeSize(int ASize) override;

 private:
  bool modified_ = false;
};

class TMemoField : public TBlobField {
  VELKO_CLASS_DECLARE(TMemoField)
 public:
  explicit TMemoField(TComponent* AOwner);
};

class TWideMemoField : public TBlobField {
  VELKO_CLASS_DECLARE(TWideMemoField)
 public:
  explicit TWideMemoField(TComponent* AOwner);
  Variant AsVariant() override;
};

class TGraphicField : public TBlobField {
  VELKO_CLASS_DECLARE(TGraphicField)
 public:
  explicit TGraphicField(TComponent* AOwner);
};
