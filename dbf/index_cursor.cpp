/*
 * Passes the movements of the cursor on to the index file, which holds the position itself; two
 * cursors on one index file therefore move together. Search values become key bytes in one of two
 * ways, chosen by the key type of the selected tag: text padded with blanks, or an encoded number.
 */
#include "dbf/index_cursor.h"

#include <algorithm>
#include <cstring>

#include "dbf/index_file.h"
#include "dbf/code_page_text.h"
#include "platform/rtl/variant.h"

TIndexCursor::TIndexCursor(TIndexFile* AIndexFile) : TVirtualCursor(AIndexFile), indexFile_(AIndexFile) {}

int TIndexCursor::RecordNo() { return indexFile_->CurrentRecNo(); }
int TIndexCursor::SequenceNo() { return indexFile_->SequenceNo(); }
int TIndexCursor::SequenceCount() { return indexFile_->SequenceCount(); }
void TIndexCursor::SetRecordNo(int Value) { indexFile_->GoToRecNo(Value); }
void TIndexCursor::SetSequenceNo(int Value) { indexFile_->GoToSequenceNo(Value); }
bool TIndexCursor::Next() { return indexFile_->MoveNext(); }
bool TIndexCursor::Prior() { return indexFile_->MovePrior(); }
void TIndexCursor::First() { indexFile_->MoveBeforeFirst(); }

int TIndexCursor::Last() {
  indexFile_->MoveAfterLast();
  return indexFile_->SequenceCount();
}

// Search values are converted once, from UTF-8 to the table's code page.
void TIndexCursor::KeyFromText(const Variant& Value, std::uint8_t* Buffer) {
  int length = indexFile_->KeyLength();
  std::string text = TranslateText(indexFile_->CodePage, Value.toString(), true);
  // The blanks go in first and the text over them, cut at the key length: for a length of 5, "AB"
  // is followed by three blanks and "ABCDEFG" becomes "ABCDE". No terminating zero is written.
  std::memset(Buffer, ' ', std::size_t(length));
  std::memcpy(Buffer, text.data(), std::min(text.size(), std::size_t(length)));
}

bool TIndexCursor::KeyFromValue(const Variant& Value, std::uint8_t* Buffer) {
  if (indexFile_->KeyType() != 'N') {
    KeyFromText(Value, Buffer);
    return true;
  }
  double number = Value.toDouble();
  EncodeNumericKey(&number, ekFloat, indexFile_->IsMdx(), Buffer);
  return false;
}
