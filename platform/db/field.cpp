/*
 * Implements the base field of a dataset and the ordered list that holds such fields. The typed
 * accessors raise conversion errors until a descendant overrides them; raw values pass through
 * GetData and SetData to the owning dataset. While an OnValidate handler runs, reads are answered
 * from the value under validation instead. TFields sets and clears the link from field to dataset,
 * and SetDataSet moves a field between lists after its checks. Setters such as SetFieldKind and
 * SetSize need an inactive dataset, while those for appearance send it a layout event. Lookup
 * fields can cache key and result pairs read from another dataset.
 */
#include "platform/db/field.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field_defs.h"
#include "platform/db/lookup_list.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TField, TComponent, nullptr)
VELKO_CLASS_DEFINE(TFields, TObject, nullptr)

namespace {
constexpr TTypeInfo fieldParam{tkClass, "TField"};
constexpr TParamInfo notifyParams[] = {{0, "Sender", "TField", &fieldParam}};
constexpr TParamInfo getTextParams[] = {{0, "Sender", "TField", &fieldParam},
                                        {pfVar, "aText", "AnsiString", &TI_AnsiString},
                                        {0, "DisplayText", "Boolean", &TI_Boolean}};
constexpr TParamInfo setTextParams[] = {{0, "Sender", "TField", &fieldParam},
                                        {pfConst, "aText", "AnsiString", &TI_AnsiString}};

// The states in which a field may be written.
bool isWriteState(TDataSetState s) {
  // dsNewValue has to be here because SetNewValue writes through the normal path in that state.
  // dsOldValue falls to the default, so old values can be read but not written.
  switch (s) {
    case dsEdit:
    case dsInsert:
    case dsSetKey:
    case dsCalcFields:
    case dsFilter:
    case dsNewValue:
    case dsInternalCalc:
    case dsRefreshFields: return true;
    default: return false;
  }
}
}  // namespace

constinit const TTypeInfo TI_TFieldNotifyEvent = MethodTypeInfo("TFieldNotifyEvent", mkProcedure, notifyParams);
constinit const TTypeInfo TI_TFieldGetTextEvent = MethodTypeInfo("TFieldGetTextEvent", mkProcedure, getTextParams);
constinit const TTypeInfo TI_TFieldSetTextEvent = MethodTypeInfo("TFieldSetTextEvent", mkProcedure, setTextParams);

VELKO_PUBLISH(TField) {
  P.Property("Alignment", &TI_TAlignment, &TField::Alignment, &TField::SetAlignment);
  P.Field("CustomConstraint", &TI_AnsiString, &TField::CustomConstraint);
  P.Field("ConstraintErrorMessage", &TI_AnsiString, &TField::ConstraintErrorMessage);
  P.Field("DefaultExpression", &TI_AnsiString, &TField::DefaultExpression);
  P.Property("DisplayLabel", &TI_AnsiString, &TField::DisplayLabel, &TField::SetDisplayLabel);
  P.Property("DisplayWidth", &TI_LongInt, &TField::DisplayWidth, &TField::SetDisplayWidth);
  P.Property("FieldKind", &TI_TFieldKind, &TField::FieldKind, &TField::SetFieldKind).Default = fkData;
  P.Property("FieldName", &TI_AnsiString, &TField::FieldName, &TField::SetFieldName);
  P.Field("ImportedConstraint", &TI_AnsiString, &TField::ImportedConstraint);
  // The stored test answers false, so the index is not streamed.
  P.Property("Index", &TI_LongInt, &TField::Index, &TField::SetIndex).StoredProc = [](TObject*) { return false; };
  P.Property("KeyFields", &TI_AnsiString, &TField::KeyFields, &TField::SetKeyFields);
  P.Property("LookupCache", &TI_Boolean, &TField::LookupCache, &TField::SetLookupCache).Default = 0;
  P.Property("LookupDataSet", ClassTypeInfo(TDataSet::StaticClass()), &TField::LookupDataSet,
             &TField::SetLookupDataSet);
  P.Property("LookupKeyFields", &TI_AnsiString, &TField::LookupKeyFields, &TField::SetLookupKeyFields);
  P.Property("LookupResultField", &TI_AnsiString, &TField::LookupResultField, &TField::SetLookupResultField);
  P.Field("Origin", &TI_AnsiString, &TField::Origin);
  P.Property("ProviderFlags", &TI_TProviderFlags, &TField::ProviderFlags, &TField::SetProviderFlags);
  P.Property("ReadOnly", &TI_Boolean, &TField::ReadOnly, &TField::SetReadOnly).Default = 0;
  P.Property("Required", &TI_Boolean, &TField::Required, &TField::SetRequired).Default = 0;
  P.Property("Visible", &TI_Boolean, &TField::Visible, &TField::SetVisible).Default = 1;
  P.Event("OnChange", &TField::OnChange);
  P.Event("OnGetText", &TField::OnGetText);
  P.Event("OnSetText", &TField::OnSetText);
  P.Event("OnValidate", &TField::OnValidate);
}

// Every character is accepted until a descendant narrows the set.
TField::TField(TComponent* AOwner) : TComponent(AOwner) { validChars_.set(); }

TField::~TField() {
  // Takes the field out of the list so that no dangling pointer stays there. When TFields::Clear
  // deletes the field, dataSet_ is already null and this step is skipped.
  if (dataSet_) dataSet_->Fields()->Remove(this);
}

// ---- values -------------------------------------------------------------------------

void TField::AccessError(const char* TypeName) { DatabaseErrorFmt(SInvalidTypeConversion, {TypeName, DisplayName()}); }

void TField::FieldError(const std::string& Reason) { DatabaseErrorFmt(SFieldError, {DisplayName(), Reason}); }

void TField::RangeError(double Value, double Min, double Max) {
  // Value and limits are all written with two decimals, so a limit of 255 shows two zeros after
  // the separator.
  auto fixed = [](double v) { return FloatToStrF(v, ffFixed, 15, 2); };
  FieldError(DbMessage(SFieldRangeError, {fixed(Value), fixed(Min), fixed(Max)}));
}

// The base answers the platform's conversion errors; the type names are the ones
// the platform reports (its float and currency getters say "TDateTime").
bool TField::AsBoolean() { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
std::int64_t TField::AsCurrency() { AccessError("TDateTime"); }
void TField::SetAsCurrency(std::int64_t) { AccessError("Float"); }
TDateTime TField::AsDateTime() { AccessError("TDateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("TDateTime"); }
double TField::AsFloat() { AccessError("TDateTime"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
std::int32_t TField::AsInteger() { AccessError("Integer"); }
void TField::SetAsInteger(std::int32_t) { AccessError("Integer"); }
std::int64_t TField::AsLargeInt() { AccessError("LargeInt"); }
void TField::SetAsLargeInt(std::int64_t) { AccessError("LargeInt"); }
std::string TField::AsString() { AccessError("String"); }
void TField::SetAsString(const std::string&) { AccessError("String"); }
Variant TField::AsVariant() { AccessError("Variant"); }

void TField::SetAsVariant(const Variant& Value) {
  // Null and Empty are handled here, so SetVarValue and its overrides need not deal with them.
  if (Value.isNull() || Value.isEmpty()) Clear();
  else SetVarValue(Value);
}

void TField::SetVarValue(const Variant& Value) {
  // Picks the typed setter from the variant's base type. The 64-bit types have their own cases
  // because the integer test in the default branch narrows to 32 bits: 5000000000 held as varInt64
  // goes to SetAsLargeInt whole. A type that is neither integer nor string by then, such as an
  // array, raises the conversion error.
  switch (Value.baseType()) {
    case varBoolean: SetAsBoolean(Value.toBool()); break;
    case varSingle:
    case varDouble: SetAsFloat(Value.toDouble()); break;
    case varCurrency: SetAsCurrency(Value.toCurrency()); break;
    case varDate: SetAsDateTime(Value.toDouble()); break;
    case varInt64:
    case varQWord: SetAsLargeInt(Value.toInt64()); break;
    default:
      if (Value.isInteger()) SetAsInteger(Value.toInt32());
      else if (Value.isString()) SetAsString(Value.toString());
      else AccessError("Variant");
  }
}

std::string TField::Text() {
  std::string text;
  // A handler replaces GetText entirely and starts from an empty string, so a handler that leaves
  // the text alone yields an empty text, not the field's value.
  if (OnGetText.Assigned()) OnGetText(this, text, false);
  else GetText(text, false);
  return text;
}

std::string TField::DisplayText() {
  std::string text;
  if (OnGetText.Assigned()) OnGetText(this, text, true);
  else GetText(text, true);
  return text;
}

void TField::SetText(const std::string& Value) {
  if (OnSetText.Assigned()) OnSetText(this, Value);
  else SetAsString(Value);
}

// The display flag is ignored here, so Text and DisplayText agree unless a descendant formats them
// differently or a handler is assigned.
void TField::GetText(std::string& AText, bool) { AText = AsString(); }

Variant TField::readInState(TDataSetState TempState) {
  if (!dataSet_) DatabaseErrorFmt(SNoDataset, {fieldName_});
  // The same AsVariant serves old and new values: the temporary state tells the dataset which one
  // to deliver. The previous state comes back on scope exit, also when the conversion throws;
  // otherwise the dataset would stay in the temporary state.
  TDataSetState old = dataSet_->SetTempState(TempState);
  Variant value;
  TScopeExit restoreState([&] { dataSet_->RestoreState(old); });
  value = AsVariant();
  return value;
}

Variant TField::OldValue() { return readInState(dsOldValue); }
Variant TField::NewValue() { return readInState(dsNewValue); }

void TField::SetNewValue(const Variant& Value) {
  if (!dataSet_) DatabaseErrorFmt(SNoDataset, {fieldName_});
  // dsNewValue lets the write pass checkWritable whatever state the dataset was in before. It is
  // not one of the internal states there, so a read-only data field still raises.
  TDataSetState old = dataSet_->SetTempState(dsNewValue);
  TScopeExit restoreState([&] { dataSet_->RestoreState(old); });
  SetAsVariant(Value);
}

bool TField::IsNull() {
  // A null pointer under validation means the field is being cleared, so an OnValidate handler
  // sees IsNull as true in that case.
  if (validating_) return validatedValue_ == nullptr;
  return !GetData(nullptr);
}

// A null buffer is how a null value is written.
void TField::Clear() { SetData(nullptr); }

bool TField::validatedDataView(const void*& Data) {
  // A text of any length has no fixed-size buffer to be copied into: the
  // value under validation is read where it is.
  if (validating_ && UnboundedText()) {
    // Data becomes null when the value under validation is null, and the true result still tells
    // the caller not to go on to GetData.
    Data = validatedValue_;
    return true;
  }
  return false;
}

bool TField::GetData(void* Buffer, bool NativeFormat) {
  // The value under validation hides the dataset's own value, and the branch needs no dataset
  // except for converting a date form. A null buffer asks only whether there is a value.
  if (validating_) {
    if (!validatedValue_) return false;
    if (!Buffer) return true;
    // A Variant is assigned as an object, since copying its bytes would bypass its copy semantics.
    // Other types are copied as DataSize() bytes, so Buffer must have at least that room. Only a
    // date-time type whose requested format differs from the stored one goes through DataConvert.
    if (dataType_ == ftVariant) *static_cast<Variant*>(Buffer) = *static_cast<const Variant*>(validatedValue_);
    else if (NativeFormat == validatedValueNative_ || !IsDateTimeType(dataType_))
      std::memmove(Buffer, validatedValue_, std::size_t(DataSize()));
    else dataSet_->DataConvert(this, validatedValue_, Buffer, NativeFormat);
    return true;
  }
  if (!dataSet_) DatabaseErrorFmt(SNoDataset, {fieldName_});
  return dataSet_->GetFieldData(this, Buffer, NativeFormat);
}

void TField::checkWritable() {
  if (!dataSet_) DatabaseErrorFmt(SNoDataset, {fieldName_});
  TDataSetState state = dataSet_->State();
  if (!isWriteState(state)) DatabaseErrorFmt(SNotEditing, {dataSet_->Name()}, dataSet_);
  // Read-only stops edits to data fields but not the writes made for keys, filters and
  // calculations. A read-only fkData field raises in dsEdit and passes in dsFilter; a read-only
  // calculated field passes this test in either state.
  bool internalState = state == dsSetKey || state == dsFilter || state == dsCalcFields || state == dsInternalCalc;
  if (readOnly_ && fieldKind_ == fkData && !internalState) DatabaseErrorFmt(SReadOnlyField, {DisplayName()});
}

void TField::SetData(const void* Buffer, bool NativeFormat) {
  checkWritable();
  // Must be set before the dataset is called: Validate, which runs inside that call, takes the
  // format of its buffer from here.
  writingNative_ = NativeFormat;
  dataSet_->SetFieldData(this, Buffer, NativeFormat);
}

void TField::Validate(const void* Buffer) {
  // Without a handler nothing is redirected and the value is accepted.
  if (!OnValidate.Assigned()) return;
  // Only the pointer is kept, so the buffer must stay valid until the handler returns. A handler
  // rejects a value by throwing, and the scope exit then still ends the redirection, so later
  // reads go back to the dataset.
  validatedValue_ = Buffer;
  validatedValueNative_ = writingNative_;
  validating_ = true;
  TScopeExit restoreValidating([&] { validating_ = false; });
  OnValidate(this);
}

void TField::Change() { OnChange(this); }

// The first data control showing the field takes the focus and clears the reference.
void TField::FocusControl() {
  // The event carries the address of this local, which is valid only while DataEvent runs, so a
  // receiver must not keep it.
  TField* field = this;
  if (dataSet_) dataSet_->DataEvent(deFocusControl, reinterpret_cast<std::intptr_t>(&field));
}

// ---- properties ---------------------------------------------------------------------

bool TField::CanModify() {
  if (readOnly_) return false;
  // Calculated and lookup fields get their values from elsewhere and are never open to user edits.
  if (fieldKind_ != fkData && fieldKind_ != fkInternalCalc) return false;
  return dataSet_ && dataSet_->Active() && dataSet_->CanModify();
}

void TField::SetAlignment(TAlignment Value) {
  if (Value == alignment_) return;
  alignment_ = Value;
  if (dataSet_) dataSet_->DataEvent(deLayoutChange, 0);
}

void TField::SetDisplayLabel(const std::string& Value) {
  // A label equal to the field name is stored as empty, which makes DisplayLabel follow the name.
  // With name ID and label ID, renaming the field to CODE makes the label read CODE as well.
  displayLabel_ = Value == fieldName_ ? std::string() : Value;
  if (dataSet_) dataSet_->DataEvent(deLayoutChange, 0);
}

void TField::SetDisplayWidth(int Value) {
  displayWidth_ = Value;
  if (dataSet_) dataSet_->DataEvent(deLayoutChange, 0);
}

void TField::SetVisible(bool Value) {
  if (Value == visible_) return;
  visible_ = Value;
  if (dataSet_) dataSet_->DataEvent(deLayoutChange, 0);
}

void TField::SetReadOnly(bool Value) {
  if (Value == readOnly_) return;
  readOnly_ = Value;
  if (dataSet_) dataSet_->DataEvent(deLayoutChange, 0);
}

void TField::SetFieldKind(TFieldKind Value) {
  if (Value == fieldKind_) return;
  // Checked after the equality test, so setting the same kind again is harmless on an open
  // dataset.
  if (dataSet_) dataSet_->CheckInactive();
  fieldKind_ = Value;
}

void TField::SetFieldName(const std::string& Value) {
  if (Value == fieldName_) return;
  if (dataSet_) {
    dataSet_->CheckInactive();
    // The field itself is exempt, so a change of case alone, from Id to ID, is not reported as a
    // duplicate. Both checks come before the assignment, and a failure leaves the old name in
    // place.
    dataSet_->Fields()->CheckFieldName(Value, this);
  }
  fieldName_ = Value;
  if (displayLabel_ == Value) displayLabel_.clear();
}

void TField::SetDataSet(TDataSet* Value) {
  if (Value == dataSet_) return;
  // The checks on the new and the old dataset all run before Remove, so a failure leaves the field
  // where it was. Remove and Add set dataSet_ themselves; a null Value just detaches the field.
  if (Value) {
    Value->CheckInactive();
    Value->Fields()->CheckFieldName(fieldName_);
  }
  if (dataSet_) {
    dataSet_->CheckInactive();
    dataSet_->Fields()->Remove(this);
  }
  if (Value) Value->Fields()->Add(this);
}

TFieldDef* TField::FieldDef() {
  // Definitions are matched by name and exist for data fields alone, so callers must expect
  // nullptr.
  if (!dataSet_ || fieldKind_ != fkData) return nullptr;
  int index = dataSet_->FieldDefs()->IndexOf(fieldName_);
  return index < 0 ? nullptr : dataSet_->FieldDefs()->Items(index);
}

int TField::Index() { return dataSet_ ? dataSet_->Fields()->IndexOf(this) : -1; }

void TField::SetIndex(int Value) {
  if (dataSet_) dataSet_->Fields()->SetFieldIndex(this, Value);
}

void TField::SetSize(int Value) {
  if (dataSet_) dataSet_->CheckInactive();
  // The virtual check runs before the size is stored. The base class takes no size but 0, and
  // sized descendants override it.
  CheckTypeSize(Value);
  size_ = Value;
}

void TField::CheckTypeSize(int ASize) {
  if (ASize != 0) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}

void TField::SetKeyFields(const std::string& Value) {
  if (dataSet_) dataSet_->CheckInactive();
  keyFields_ = Value;
}

void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == lookupDataSet_) return;
  if (dataSet_) dataSet_->CheckInactive();
  // The free notification moves with the reference: it lets Notification clear the pointer when
  // the lookup dataset is destroyed first, and the old dataset no longer needs to report.
  if (lookupDataSet_) lookupDataSet_->RemoveFreeNotification(this);
  lookupDataSet_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TField::SetLookupKeyFields(const std::string& Value) {
  if (dataSet_) dataSet_->CheckInactive();
  lookupKeyFields_ = Value;
}

void TField::SetLookupResultField(const std::string& Value) {
  if (dataSet_) dataSet_->CheckInactive();
  lookupResultField_ = Value;
}

void TField::SetLookupCache(bool Value) {
  if (Value == lookupCache_) return;
  lookupCache_ = Value;
  // On an open dataset the list is filled at once, because Bind, which otherwise fills it, has
  // already had its turn.
  if (Value && dataSet_ && dataSet_->Active()) RefreshLookupList();
}

TLookupList* TField::LookupList() {
  if (!lookupList_) lookupList_ = std::make_unique<TLookupList>();
  return lookupList_.get();
}

void TField::RefreshLookupList() {
  TLookupList* list = LookupList();
  // Cleared before the source is examined, so a missing or closed lookup dataset leaves an empty
  // list rather than outdated pairs.
  list->Clear();
  TDataSet* source = lookupDataSet_;
  if (!source || !source->Active()) return;
  std::vector<TField*> keys = source->GetFieldList(lookupKeyFields_);
  TField* result = source->FieldByName(lookupResultField_);
  // Walks the lookup dataset and comes back to where it stood.
  TBookmark saved = source->GetBookmark();
  // Controls stay quiet during the walk. The guard enables them at the end of the function, after
  // GotoBookmark, so they do not follow the cursor through the records.
  source->DisableControls();
  TScopeExit enableControls([&] { source->EnableControls(); });
  for (source->First(); !source->Eof(); source->Next()) {
    Variant key;
    // One key field gives a plain value and several give a variant array in the order of
    // lookupKeyFields_: two fields make an array with bounds 0 to 1. A search of the list has to
    // build its key in the same form.
    if (keys.size() == 1) {
      key = keys[0]->Value();
    } else {
      key = Variant::createArray(0, int(keys.size()) - 1);
      for (std::size_t i = 0; i < keys.size(); ++i) key.put(int(i), keys[i]->Value());
    }
    list->Add(key, result->Value());
  }
  source->GotoBookmark(saved);
}

void TField::Bind(bool Binding) {
  // Only lookup fields need work, and only when binding. All four settings are required before the
  // cache may be filled, as RefreshLookupList looks up its fields by these names.
  if (!Binding || fieldKind_ != fkLookup) return;
  if (!lookupDataSet_ || lookupKeyFields_.empty() || lookupResultField_.empty() || keyFields_.empty())
    DatabaseErrorFmt(SLookupInfoError, {DisplayName()}, dataSet_);
  dataSet_->GetFieldList(keyFields_);
  if (lookupCache_) RefreshLookupList();
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The pointer is dropped without RemoveFreeNotification, as the component is already going away.
  if (Operation == opRemove && AComponent == lookupDataSet_) lookupDataSet_ = nullptr;
}

// ---- TFields ------------------------------------------------------------------------

TFields::~TFields() { Clear(); }

TField* TFields::Fields(int Index) const {
  if (Index < 0 || Index >= Count()) DatabaseError(SFieldIndexError, dataSet_);
  return fields_[std::size_t(Index)];
}

// Neither duplicate names nor a previous owner are checked here; SetDataSet does that before it
// calls. The event goes out last, when the list and the field already agree.
void TFields::Add(TField* Field) {
  fields_.push_back(Field);
  Field->dataSet_ = dataSet_;
  // A binding made in another dataset holds nothing here (see TField::BindCell).
  Field->boundNumber_ = Field->boundText_ = nullptr;
  // Stamps of different datasets are unrelated and could match by chance, so the cell pointers
  // must be cleared along with the stamp.
  Field->boundStamp_ = 0;
  if (dataSet_) dataSet_->DataEvent(deFieldListChange, 0);
}

// Only unlinks the field and does not free it. A field that is not in the list is ignored, and its
// dataset link is left untouched.
void TFields::Remove(TField* Field) {
  auto it = std::find(fields_.begin(), fields_.end(), Field);
  if (it == fields_.end()) return;
  fields_.erase(it);
  Field->dataSet_ = nullptr;
  if (dataSet_) dataSet_->DataEvent(deFieldListChange, 0);
}

void TFields::Clear() {
  while (!fields_.empty()) {
    // The field is popped and unlinked before the delete, or its destructor would call Remove on
    // the list being emptied. Unlike Remove, no list change event is sent.
    TField* field = fields_.back();
    fields_.pop_back();
    field->dataSet_ = nullptr;
    delete field;  // the fields own what they hold
  }
}

int TFields::IndexOf(TField* Field) const {
  auto it = std::find(fields_.begin(), fields_.end(), Field);
  return it == fields_.end() ? -1 : int(it - fields_.begin());
}

void TFields::SetFieldIndex(TField* Field, int Value) {
  int current = IndexOf(Field);
  if (current < 0) return;
  // Value is the final position, counted after the field has been taken out. With A, B, C, D,
  // moving A to 2 leaves B, C, D and then gives B, C, A, D. Out-of-range values are clamped, so 9
  // becomes 3 here.
  Value = std::clamp(Value, 0, Count() - 1);
  if (Value == current) return;
  fields_.erase(fields_.begin() + current);
  fields_.insert(fields_.begin() + Value, Field);
  if (dataSet_) dataSet_->DataEvent(deFieldListChange, 0);
}

TField* TFields::FindField(std::string_view FieldName) const {
  // A linear search in list order; the first match wins.
  for (TField* field : fields_)
    if (SameName(field->FieldName(), FieldName)) return field;
  return nullptr;
}

TField* TFields::FieldByName(std::string_view FieldName) const {
  TField* field = FindField(FieldName);
  // Unlike FindField, an absent name raises, so callers may use the result without a null test.
  if (!field) DatabaseErrorFmt(SFieldNotFound, {FieldName}, dataSet_);
  return field;
}

TField* TFields::FieldByNumber(int FieldNo) const {
  for (TField* field : fields_)
    if (field->FieldNo() == FieldNo) return field;
  return nullptr;
}

void TFields::GetFieldNames(TStrings* Values) const {
  Values->Clear();
  for (TField* field : fields_) Values->Add(field->FieldName());
}

void TFields::CheckFieldName(std::string_view FieldName, const TField* Except) const {
  // Except lets a field being renamed skip itself; without it, any field of that name counts as a
  // duplicate.
  for (TField* field : fields_)
    if (field != Except && SameName(field->FieldName(), FieldName))
      DatabaseErrorFmt(SDuplicateFieldName, {FieldName}, dataSet_);
}

// The views point into FieldNames, so its text must outlive the result. For example, " ID ; ;Name"
// gives ID and Name, and an empty list gives no names.
std::vector<std::string_view> SplitFieldNames(std::string_view FieldNames) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  // The test includes the end position, so a trailing separator yields one more empty piece, which
  // is dropped. After the last piece, start is size + 1 and the loop ends.
  while (start <= FieldNames.size()) {
    std::size_t end = FieldNames.find(';', start);
    if (end == std::string_view::npos) end = FieldNames.size();
    // The casts in the trimming below are needed because isspace is undefined for negative char
    // values, which bytes above 127 can be.
    std::string_view name = FieldNames.substr(start, end - start);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}
