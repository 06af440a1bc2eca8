/*
 * Registers three record types with the script compiler and gives scripts integer access to the
 * fields of two of them. A read copies the field's bytes out of the holder's current value. A
 * write fetches the whole record, patches the bytes at the offset and passes the whole record
 * back, so both directions go through the holder's GetValue and SetValue.
 */
#include "bindings/classlib/record_types_importer.h"

#include <cstring>

#include "core/type_descriptors.h"

VELKO_CLASS_DEFINE(TRecordsImport, TClassImporter, [] { return static_cast<TObject*>(new TRecordsImport); })

namespace {

// The holder of the record and its current value, which has a field at Offset.
TIdentObject* recordAt(TObject* Instance, int Offset, int Width, Variant& Value) {
  // A null Instance ends in the same exception, since dynamic_cast of a null pointer gives null.
  auto* holder = dynamic_cast<TIdentObject*>(Instance);
  if (!holder) throw EAccessViolation("Access violation: no record");
  holder->GetValue(Value);
  // The field must end inside the record: Bottom of a TRect starts at 12 and is 4 wide, so it
  // needs at least 16 bytes.
  if (!Value.isRecord() || Value.rawRecord().size() < static_cast<std::size_t>(Offset + Width))
    throw EInvalidCast("Invalid type cast: the value is not a record of this type");
  return holder;
}

// The integer field of type F at Offset of the record Instance holds.
template <class F>
F readField(TObject* Instance, int Offset) {
  Variant value;
  recordAt(Instance, Offset, sizeof(F), value);
  F field;
  // Copied bytewise because nothing guarantees that the record's bytes are aligned for F.
  std::memcpy(&field, value.rawRecord().data() + Offset, sizeof field);
  return field;
}

template <class F>
void writeField(TObject* Instance, int Offset, F Field) {
  Variant record;
  TIdentObject* holder = recordAt(Instance, Offset, sizeof(F), record);
  std::memcpy(record.mutableRecord().data() + Offset, &Field, sizeof Field);
  // The patch was made on the local variant; this call is what delivers it to the holder.
  holder->SetValue(record);
}

struct TRecordField {
  const char* Name;
  int Offset;
};

void addIntegerFields(TVpType* AType, std::initializer_list<TRecordField> Fields) {
  for (const TRecordField& f : Fields) {
    // The accessors run after this loop has ended, so they capture the offset by value.
    const int offset = f.Offset;
    AType->AddProperty(
        f.Name, "Integer", [offset](TObject* o) { return RecordIntegerGet(o, offset); },
        [offset](TObject* o, const Variant& v) { RecordIntegerSet(o, offset, v); });
  }
}

}  // namespace

Variant RecordIntegerGet(TObject* Instance, int Offset) {
  return Variant(static_cast<int>(readField<std::int32_t>(Instance, Offset)));
}

void RecordIntegerSet(TObject* Instance, int Offset, const Variant& Value) {
  writeField<std::int32_t>(Instance, Offset, Value.toInt32());
}

Variant RecordInt64Get(TObject* Instance, int Offset) {
  return Variant(static_cast<long long>(readField<std::int64_t>(Instance, Offset)));
}

void RecordInt64Set(TObject* Instance, int Offset, const Variant& Value) {
  writeField<std::int64_t>(Instance, Offset, Value.toInt64());
}

void TRecordsImport::AddClasses(const TAddClassProc&, const TAddRecordTypeProc& AddRecordType) {
  // Sizes are in bytes: X at 0 and Y at 4, each 4 wide, make 8.
  AddRecordType("TPoint", 8)->Importer = this;
  AddRecordType("TRect", 16)->Importer = this;
  AddRecordType("TFormatSettings", 192)->Importer = this;
}

void TRecordsImport::ImportTypeProps(TVpType* AType) {
  // The name is compared in lower case, so the literals must be too. TFormatSettings matches
  // neither branch and gets no fields.
  if (AType->LowerName == "tpoint") addIntegerFields(AType, {{"X", 0}, {"Y", 4}});
  else if (AType->LowerName == "trect")
    addIntegerFields(AType, {{"Left", 0}, {"Top", 4}, {"Right", 8}, {"Bottom", 12}});
}
