/*
 * Advances through a borrowed string in bounds-checked steps; pos_ never passes the end, so the
 * size subtraction cannot wrap.
 */
#include "platform/db/byte_reader.h"

#include "platform/db/db_error.h"

void TByteReader::Corrupt(const char* What) const { DatabaseErrorFmt(corruptPattern_, {What}); }

const char* TByteReader::need(std::size_t Count) {
  if (Count > data_.size() - pos_) Corrupt("the data ends too early");
  const char* p = data_.data() + pos_;
  pos_ += Count;
  return p;
}
