// The native record types scripts can declare: TPoint and TRect with their
// fields, and the format-settings record, which scripts only pass along.
#pragma once

#include "core/binding.h"

class TRecordsImport : public TClassImporter {
  VELKO_CLASS_DECLARE(TRecordsImport)
 public:
  void AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& AddRecordType) override;
  void ImportTypeProps(TVpType* AType) override;
};

// The field accessors of record members. Instance is the identifier object
// that holds the record (a record variable or a record-valued expression); the
// field is the 32-bit integer at Offset of its bytes (or the 64-bit one).
Variant RecordIntegerGet(TObject* Instance, int Offset);
void RecordIntegerSet(TObject* Instance, int Offset, const Variant& Value);
Variant RecordInt64Get(TObject* Instance, int Offset);
void RecordInt64Set(TObject* Instance, int Offset, const Variant& Value);
