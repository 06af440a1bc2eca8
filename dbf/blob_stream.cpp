/*
 * Guards changes made through a blob handle: in bmRead mode both writing and resizing throw before
 * the shared stream is touched.
 */
#include "dbf/blob_stream.h"

#include "dbf/engine_errors.h"

std::int64_t TDbfBlobHandle::Write(const void* buffer, std::int64_t count) {
  if (stream_->Mode == bmRead) throw EDbfError(SDbfNotEditing);
  // Marked before the write, so the flag is set even if writing throws.
  stream_->Changed = true;
  return stream_->Write(buffer, count);
}

void TDbfBlobHandle::SetSize(std::int64_t newSize) {
  if (stream_->Mode == bmRead) throw EDbfError(SDbfNotEditing);
  stream_->Changed = true;
  stream_->SetSize(newSize);
}
