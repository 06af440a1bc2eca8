/*
 * Passes writes and size changes on to the blob's stream, marking it changed first and refusing
 * both in read mode.
 */
#include "dbf/xdbf_blobstream.h"

#include "dbf/xdbf_errors.h"

std::int64_t TDbfBlobHandle::Write(const void* buffer, std::int64_t count) {
  if (FStream->Mode == bmRead) throw EDbfError(SDbfNotEditing);
  FStream->Changed = true;
  return FStream->Write(buffer, count);
}

void TDbfBlobHandle::SetSize(std::int64_t newSize) {
  if (FStream->Mode == bmRead) throw EDbfError(SDbfNotEditing);
  FStream->Changed = true;
  FStream->SetSize(newSize);
}
