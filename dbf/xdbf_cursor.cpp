/*
 * Walks the table file by physical record number, resting just outside the records at either end.
 */
#include "dbf/xdbf_cursor.h"

#include "dbf/xdbf_pgfile.h"

int TDbfCursor::SequenceCount() { return FFile->GetRecordCount(); }

bool TDbfCursor::Next() {
  if (!FFile->IsRecordPresent(FPhysicalRecNo)) {
    FPhysicalRecNo = FFile->GetRecordCount() + 1;
    return false;
  }
  ++FPhysicalRecNo;
  return FFile->IsRecordPresent(FPhysicalRecNo);
}

bool TDbfCursor::Prior() {
  if (FPhysicalRecNo > 0) --FPhysicalRecNo;
  return FPhysicalRecNo > 0;
}

int TDbfCursor::Last() {
  int count = FFile->GetRecordCount();
  // With 5 records this rests on 6, so Prior lands on 5.
  FPhysicalRecNo = count > 0 ? count + 1 : 0;
  return count;
}
