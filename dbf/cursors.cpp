/*
 * Moves a record-number cursor through a table, asking the file for the record count and for a
 * record's presence.
 */
#include "dbf/cursors.h"

#include "dbf/paged_file.h"

int TDbfCursor::SequenceCount() { return file_->GetRecordCount(); }

bool TDbfCursor::Next() {
  if (!file_->IsRecordPresent(physicalRecNo_)) {
    physicalRecNo_ = file_->GetRecordCount() + 1;
    return false;
  }
  ++physicalRecNo_;
  return file_->IsRecordPresent(physicalRecNo_);
}

bool TDbfCursor::Prior() {
  if (physicalRecNo_ > 0) --physicalRecNo_;
  return physicalRecNo_ > 0;
}

int TDbfCursor::Last() {
  int count = file_->GetRecordCount();
  // With 5 records the cursor stands at 6, so Prior then lands on 5.
  physicalRecNo_ = count > 0 ? count + 1 : 0;
  return count;
}
