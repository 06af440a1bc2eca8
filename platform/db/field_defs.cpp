/*
 * Holds the descriptions of a dataset's fields and builds field objects from them. Update asks the
 * dataset to fill the collection when it is stale, and each definition can then create a field: it
 * finds a class for its data type, constructs it through the published creator, copies its
 * settings over and attaches it to the dataset. The class comes from the dataset when there is
 * one, otherwise from the default table. Names are checked on Add, and assigning a whole
 * collection marks it stale again.
 */
#include "platform/db/field_defs.h"

#include <memory>

#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field_binary.h"
#include "platform/db/field_blob.h"
#include "platform/db/field_boolean.h"
#include "platform/db/field_datetime.h"
#include "platform/db/field_numeric.h"
#include "platform/db/field_string.h"
#include "platform/db/field_variant.h"

VELKO_CLASS_DEFINE(TFieldDef, TNamedItem, nullptr)
VELKO_CLASS_DEFINE(TFieldDefs, TDefCollection, nullptr)

VELKO_PUBLISH(TFieldDef) {
  // The Default values here equal the initial member values in the class; keep the two in step.
  P.Property("Attributes", &TI_TFieldAttributes, &TFieldDef::Attributes, &TFieldDef::SetAttributes).Default = 0;
  P.Property("DataType", &TI_TFieldType, &TFieldDef::DataType, &TFieldDef::SetDataType);
  P.Property("Precision", &TI_LongInt, &TFieldDef::Precision, &TFieldDef::SetPrecision).Default = -1;
  P.Property("Size", &TI_LongInt, &TFieldDef::Size, &TFieldDef::SetSize).Default = 0;
}
VELKO_PUBLISH(TFieldDefs) {}

// Several types share a class, so the class alone does not tell the type. ftUnknown gives plain
// TField, while a type not listed gives nullptr, which CreateField reports as an error.
TClass DefaultFieldClass(TFieldType DataType) {
  switch (DataType) {
    case ftUnknown: return TField::StaticClass();
    case ftString:
    case ftFixedChar: return TStringField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TLongintField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftBytes: return TBytesField::StaticClass();
    case ftVarBytes: return TVarBytesField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftBlob:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return TBlobField::StaticClass();
    case ftMemo:
    case ftOraClob: return TMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftWideString:
    case ftFixedWideChar: return TWideStringField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftVariant: return TVariantField::StaticClass();
    case ftGuid: return TGuidField::StaticClass();
    case ftWideMemo: return TWideMemoField::StaticClass();
    default: return nullptr;
  }
}

// ---- TFieldDef ----------------------------------------------------------------------

TFieldDef::TFieldDef(TCollection* ACollection) : TNamedItem(ACollection) {
  // Field numbers start at 1, while Index() starts at 0. A definition outside a collection keeps
  // 0.
  if (ACollection) fieldNo_ = Index() + 1;
}

TFieldDef::TFieldDef(TFieldDefs* AOwner, const std::string& AName, TFieldType ADataType, int ASize, bool ARequired,
                     int AFieldNo)
    : TNamedItem(AOwner) {
  SetName(AName);
  // Assigned directly, so SetDataType's change notice is not sent during construction.
  dataType_ = ADataType;
  size_ = ASize;
  SetRequired(ARequired);
  fieldNo_ = AFieldNo;
}

void TFieldDef::SetDataType(TFieldType Value) {
  dataType_ = Value;
  Changed(false);
}

void TFieldDef::SetRequired(bool Value) {
  if (Value) attributes_.Include(faRequired);
  else attributes_.Exclude(faRequired);
}

int TFieldDef::CharSize() const {
  switch (dataType_) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftGuid: return 1;
    default: return 0;
  }
}

TClass TFieldDef::FieldClass() const {
  auto* defs = static_cast<TFieldDefs*>(Collection());
  // The dataset's own mapping takes precedence, which lets a dataset use other classes than the
  // default ones.
  return defs && defs->Dataset() ? defs->Dataset()->GetFieldClass(dataType_) : DefaultFieldClass(dataType_);
}

TField* TFieldDef::CreateField(TComponent* AOwner) {
  TClass cls = FieldClass();
  // A missing class and a class without a creator both end as a null create, so the one check
  // below covers both.
  auto create = cls ? PublishedOf(cls).CreateComponent : nullptr;
  if (!create) DatabaseErrorFmt(SUnknownFieldType, {GetEnumName(&TI_TFieldType, dataType_)});
  // The setters below can raise, for instance on a negative size; until release() the pointer
  // makes sure the half-built field is destroyed.
  std::unique_ptr<TField> field(static_cast<TField*>(create(AOwner)));
  field->SetFieldName(Name());
  // A string field made for a fixed-length text keeps that type.
  if (dataType_ == ftFixedChar && field->DataType() == ftString) field->SetDataType(ftFixedChar);
  // A zero size still has to be applied when the class starts with another one: a TBytesField
  // begins at 16 and must drop to 0. SetSize is skipped only when both are zero.
  if (size_ != 0 || field->Size() != 0) field->SetSize(size_);
  field->SetRequired(Required());
  if (attributes_.Contains(faReadonly)) field->SetReadOnly(true);
  // -1 means no precision was given, so 0 counts as a real setting. Classes other than the three
  // below ignore it.
  if (precision_ >= 0) {
    if (auto* f = dynamic_cast<TFloatField*>(field.get())) f->SetPrecision(precision_);
    else if (auto* b = dynamic_cast<TBCDField*>(field.get())) b->SetPrecision(precision_);
    else if (auto* d = dynamic_cast<TFMTBCDField*>(field.get())) d->SetPrecision(precision_);
  }
  auto* defs = static_cast<TFieldDefs*>(Collection());
  // Attaching comes last, so the dataset receives a field whose name, type, size and flags are
  // already set.
  if (defs && defs->Dataset()) field->SetDataSet(defs->Dataset());
  return field.release();
}

void TFieldDef::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TFieldDef*>(Source);
  if (!source) {
    // A source of another kind is left to the base class.
    TNamedItem::Assign(Source);
    return;
  }
  SetName(source->Name());
  // Members are copied directly so that one Changed call at the end covers them. fieldNo_ is not
  // copied: the target keeps its own number.
  dataType_ = source->dataType_;
  size_ = source->size_;
  precision_ = source->precision_;
  attributes_ = source->attributes_;
  internalCalcField_ = source->internalCalcField_;
  Changed(false);
}

// ---- TFieldDefs ---------------------------------------------------------------------

TFieldDefs::TFieldDefs(TDataSet* ADataSet) : TDefCollection(ADataSet, ADataSet, TFieldDef::StaticClass()) {}

TFieldDef* TFieldDefs::Add(const std::string& AName, TFieldType ADataType, int ASize, bool ARequired) {
  if (AName.empty()) DatabaseError(SNeedFieldName);
  if (IndexOf(AName) >= 0) DatabaseErrorFmt(SDuplicateName, {AName, ClassName()});
  // The constructor joins the collection before its name and type are set, so notices are held
  // back until the definition is complete.
  BeginUpdate();
  // Count() is evaluated before the constructor runs and leaves out the new item: with two
  // definitions present, the next gets number 3.
  auto* def = new TFieldDef(this, AName, ADataType, ASize, ARequired, Count() + 1);
  EndUpdate();
  return def;
}

// Takes no name, so the checks Add makes for empty and duplicate names do not run here.
TFieldDef* TFieldDefs::AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }

TFieldDef* TFieldDefs::Find(std::string_view AName) const {
  int index = IndexOf(AName);
  if (index < 0) DatabaseErrorFmt(SFieldNotFound, {AName}, Dataset());
  return Items(index);
}

void TFieldDefs::Update() {
  if (Updated() || !Dataset()) return;
  Dataset()->InitFieldDefs();
  // Set only after the dataset has finished; if InitFieldDefs raises, the definitions stay stale
  // and the next Update tries again.
  SetUpdated(true);
}

void TFieldDefs::Assign(TPersistent* Source) {
  TCollection::Assign(Source);
  // The copied definitions came from elsewhere, so the next Update asks this collection's own
  // dataset again.
  SetUpdated(false);
}
