// TField, the base of the dataset's field family, and TFields, a dataset's list of
// fields. A field reads and writes its value through its dataset
// (GetFieldData/SetFieldData) in the field's own data form: the "As..."
// accessors of each field class convert from and to that form with the
// platform's rules and texts.
#pragma once

#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/db/dataset.h"
#include "platform/db/db_types.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/variant.h"

class TDataSet;
class TFieldDef;
class TLookupList;
class TStrings;

extern const TTypeInfo TI_TFieldNotifyEvent, TI_TFieldGetTextEvent, TI_TFieldSetTextEvent;
using TFieldNotifyEvent = TEvent<&TI_TFieldNotifyEvent, void(TObject* Sender)>;
using TFieldGetTextEvent = TEvent<&TI_TFieldGetTextEvent, void(TObject* Sender, std::string& aText, bool DisplayText)>;
using TFieldSetTextEvent = TEvent<&TI_TFieldSetTextEvent, void(TObject* Sender, const std::string& aText)>;

class TField : public TComponent {
  VELKO_CLASS_DECLARE(TField)
 public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  // Typed values. Currency is a 64-bit integer scaled by 10000.
  virtual bool AsBoolean();
  virtual void SetAsBoolean(bool Value);
  virtual std::int64_t AsCurrency();
  virtual void SetAsCurrency(std::int64_t Value);
  virtual TDateTime AsDateTime();
  virtual void SetAsDateTime(TDateTime Value);
  virtual double AsFloat();
  virtual void SetAsFloat(double Value);
  virtual std::int32_t AsInteger();
  virtual void SetAsInteger(std::int32_t Value);
  virtual std::int64_t AsLargeInt();
  virtual void SetAsLargeInt(std::int64_t Value);
  virtual std::string AsString();
  virtual void SetAsString(const std::string& Value);
  // Null for a field without value.
  virtual Variant AsVariant();
  // Null or Empty clears the field.
  void SetAsVariant(const Variant& Value);
  Variant Value() { return AsVariant(); }
  void SetValue(const Variant& Value) { SetAsVariant(Value); }
  // The text an editor shows and takes (OnGetText/OnSetText may replace it).
  std::string Text();
  void SetText(const std::string& Value);
  // The text a data control shows (DisplayFormat applied).
  std::string DisplayText();
  // The value before the current edit, and the value being written.
  Variant OldValue();
  Variant NewValue();
  void SetNewValue(const Variant& Value);
  bool IsNull();
  virtual void Clear();

  // Raw access to the value in the field's data form; Buffer may be nullptr to ask
  // only whether there is a value.
  bool GetData(void* Buffer, bool NativeFormat = true);
  // The value's bytes in the record being read, where the dataset lets them be
  // read in place (see TDataSet::FieldDataView): true with Data at them (null
  // for a null value); false when the value must be read through GetData.
  bool DataView(const void*& Data) {
    if (validating_ || !dataSet_) return validatedDataView(Data);
    if (boundNumber_ && boundStamp_ == dataSet_->ReadStamp()) {
      Data = boundNumber_->Null ? nullptr : boundNumber_->NumberBytes();
      return true;
    }
    return dataSet_->FieldDataView(this, Data);
  }
  // AsString's text straight from the dataset, where it offers one (see
  // TDataSet::FieldText); false when the value must be read.
  bool TextView(std::string& Text) {
    if (validating_ || !dataSet_) return false;
    if (boundText_ && boundStamp_ == dataSet_->ReadStamp()) {
      Text.clear();
      Text.append(boundText_->At ? boundText_->At : "", boundText_->Length);
      return true;
    }
    return dataSet_->FieldText(this, Text);
  }
  // Binds the field's reads to Cell, which holds the current record's value
  // while the dataset's read stamp stays as it is now (see
  // TDataSet::ReadStamp): as the bytes DataView answers (Text false: Cell's
  // number bytes, null for a null value) or as the text TextView answers.
  void BindCell(const TCellView* Cell, bool Text) {
    boundNumber_ = Text ? nullptr : Cell;
    boundText_ = Text ? Cell : nullptr;
    boundStamp_ = dataSet_->ReadStamp();
  }
  // GetData for a value of a fixed-size data form T, in place where it can.
  template <class T>
  bool GetFixedData(T& Value) {
    const void* data;
    if (!DataView(data)) return GetData(&Value);
    if (!data) return false;
    std::memcpy(&Value, data, sizeof Value);
    return true;
  }
  void SetData(const void* Buffer, bool NativeFormat = true);
  // Runs OnValidate for a value about to be written (a dataset implementation
  // calls it); while it runs, reading the field gives that value.
  virtual void Validate(const void* Buffer);
  // Runs OnChange (after a value was written).
  void Change();
  void FocusControl();
  virtual bool IsBlob() const { return false; }
  // Whether the value is a text of any length, without a size of its own: a
  // dataset that keeps such texts holds them beside its fixed-size records.
  virtual bool UnboundedText() const { return false; }
  // Whether a data control may let the user type this character.
  bool IsValidChar(char InputChar) const { return validChars_.test(static_cast<unsigned char>(InputChar)); }

  // Properties.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  bool Calculated() const { return fieldKind_ == fkCalculated; }
  void SetCalculated(bool Value) { SetFieldKind(Value ? fkCalculated : fkData); }
  bool Lookup() const { return fieldKind_ == fkLookup; }
  void SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }
  bool CanModify();
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* Value);
  virtual int DataSize() const { return 0; }
  TFieldType DataType() const { return dataType_; }
  std::string DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(const std::string& Value);
  std::string DisplayName() const { return DisplayLabel(); }
  int DisplayWidth() { return displayWidth_ > 0 ? displayWidth_ : GetDefaultWidth(); }
  void SetDisplayWidth(int Value);
  const std::string& EditMask() const { return editMask_; }
  void SetEditMask(const std::string& Value) { editMask_ = Value; }
  TFieldKind FieldKind() const { return fieldKind_; }
  void SetFieldKind(TFieldKind Value);
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& Value);
  int FieldNo() const { return fieldNo_; }
  TFieldDef* FieldDef();
  int Index();
  void SetIndex(int Value);
  bool IsIndexField() const { return providerFlags_.Contains(pfInKey); }
  int Offset() const { return offset_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value);
  bool Required() const { return required_; }
  void SetRequired(bool Value) { required_ = Value; }
  int Size() const { return size_; }
  void SetSize(int Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  bool Transliterate() const { return transliterate_; }
  void SetTransliterate(bool Value) { transliterate_ = Value; }
  TProviderFlags ProviderFlags() const { return providerFlags_; }
  void SetProviderFlags(TProviderFlags Value) { providerFlags_ = Value; }
  // Lookup fields: the value of LookupResultField in the record of LookupDataSet
  // whose LookupKeyFields equal this dataset's KeyFields.
  const std::string& KeyFields() const { return keyFields_; }
  void SetKeyFields(const std::string& Value);
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void SetLookupDataSet(TDataSet* Value);
  const std::string& LookupKeyFields() const { return lookupKeyFields_; }
  void SetLookupKeyFields(const std::string& Value);
  const std::string& LookupResultField() const { return lookupResultField_; }
  void SetLookupResultField(const std::string& Value);
  bool LookupCache() const { return lookupCache_; }
  void SetLookupCache(bool Value);
  TLookupList* LookupList();
  void RefreshLookupList();
  // Constraint texts kept for the providers that use them.
  std::string DefaultExpression, CustomConstraint, ConstraintErrorMessage, ImportedConstraint, Origin;
  bool HasConstraints() const { return !CustomConstraint.empty() || !ImportedConstraint.empty(); }

  TFieldNotifyEvent OnChange, OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

 protected:
  friend class TDataSet;
  friend class TFields;
  friend class TFieldDef;
  // The value a Variant assignment gives (Null and Empty are handled before).
  virtual void SetVarValue(const Variant& Value);
  virtual void GetText(std::string& AText, bool ADisplayText);
  virtual int GetDefaultWidth() { return 10; }
  // Raises SInvalidFieldSize for a size the field class does not take.
  virtual void CheckTypeSize(int ASize);
  virtual void Bind(bool Binding);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetDataType(TFieldType Value) { dataType_ = Value; }
  [[noreturn]] void AccessError(const char* TypeName);
  // 'Field "<display name>" error: <Reason>'.
  [[noreturn]] void FieldError(const std::string& Reason);
  [[noreturn]] void RangeError(double Value, double Min, double Max);
  // Runs a Variant conversion, turning its failure into the field's
  // "Invalid variant value" error.
  template <class F>
  auto convertVariant(F convert) -> decltype(convert());
  std::bitset<256> validChars_;

 private:
  void checkWritable();
  Variant readInState(TDataSetState TempState);

  TDataSet* dataSet_ = nullptr;
  TFieldType dataType_ = ftUnknown;
  TFieldKind fieldKind_ = fkData;
  TAlignment alignment_ = taLeftJustify;
  std::string fieldName_;
  std::string displayLabel_;
  std::string editMask_;
  std::string keyFields_;
  std::string lookupKeyFields_;
  std::string lookupResultField_;
  TDataSet* lookupDataSet_ = nullptr;
  std::unique_ptr<TLookupList> lookupList_;
  TProviderFlags providerFlags_{pfInUpdate, pfInWhere};
  int fieldNo_ = 0;
  int offset_ = 0;
  int size_ = 0;
  int displayWidth_ = 0;
  bool readOnly_ = false;
  bool required_ = false;
  bool visible_ = true;
  bool transliterate_ = false;
  bool lookupCache_ = false;
  // The value under validation and whether it is in native format; the format of
  // the value SetData is writing, which Validate hands on.
  const void* validatedValue_ = nullptr;
  bool validating_ = false;
  // The cell the field's reads are bound to and the read stamp it holds for.
  const TCellView* boundNumber_ = nullptr;
  const TCellView* boundText_ = nullptr;
  std::uint64_t boundStamp_ = 0;
  // DataView while a value is under validation or without a dataset.
  bool validatedDataView(const void*& Data);
  bool validatedValueNative_ = true;
  bool writingNative_ = true;
};

template <class F>
auto TField::convertVariant(F convert) -> decltype(convert()) {
  try {
    return convert();
  } catch (EConvertError&) {
    FieldError("Invalid variant value");
  } catch (EVariantError&) {
    FieldError("Invalid variant value");
  }
}

// A dataset's fields in order. The list does not own the fields; Clear frees them
// (a dataset's fields go with it, as on the platform).
class TFields : public TObject {
  VELKO_CLASS_DECLARE(TFields)
 public:
  explicit TFields(TDataSet* ADataSet) : dataSet_(ADataSet) {}
  ~TFields() override;

  int Count() const { return int(fields_.size()); }
  TField* Fields(int Index) const;  // raises SFieldIndexError out of range
  TDataSet* DataSet() const { return dataSet_; }
  void Add(TField* Field);
  void Remove(TField* Field);
  void Clear();
  int IndexOf(TField* Field) const;
  void SetFieldIndex(TField* Field, int Value);
  // Case-insensitive; nullptr when absent.
  TField* FindField(std::string_view FieldName) const;
  TField* FieldByName(std::string_view FieldName) const;
  TField* FieldByNumber(int FieldNo) const;
  void GetFieldNames(TStrings* Values) const;
  // Raises SDuplicateFieldName when another field has that name.
  void CheckFieldName(std::string_view FieldName, const TField* Except = nullptr) const;

 private:
  TDataSet* dataSet_;
  std::vector<TField*> fields_;
};

// The names of a ";"-separated field list, trimmed, empty ones dropped.
std::vector<std::string_view> SplitFieldNames(std::string_view FieldNames);
