/*
 * Presents an index file as a cursor. Movement and position calls go straight to the TIndexFile,
 * which holds the position, and search values are turned into key bytes for its selected tag.
 */
#include "dbf/xdbf_idxcur.h"

#include <algorithm>
#include <cstring>

#include "dbf/xdbf_idxfile.h"
#include "dbf/xdbf_translate.h"
#include "platform/rtl/variant.h"

TIndexCursor::TIndexCursor(TIndexFile* AIndexFile) : TVirtualCursor(AIndexFile), FIndexFile(AIndexFile) {}

int TIndexCursor::RecordNo() { return FIndexFile->CurrentRecNo(); }
int TIndexCursor::SequenceNo() { return FIndexFile->SequenceNo(); }
int TIndexCursor::SequenceCount() { return FIndexFile->SequenceCount(); }
void TIndexCursor::SetRecordNo(int Value) { FIndexFile->GoToRecNo(Value); }
void TIndexCursor::SetSequenceNo(int Value) { FIndexFile->GoToSequenceNo(Value); }
bool TIndexCursor::Next() { return FIndexFile->MoveNext(); }
bool TIndexCursor::Prior() { return FIndexFile->MovePrior(); }
void TIndexCursor::First() { FIndexFile->MoveBeforeFirst(); }

int TIndexCursor::Last() {
  FIndexFile->MoveAfterLast();
  return FIndexFile->SequenceCount();
}

// Search values are converted once, from UTF-8 to the table's code page.
void TIndexCursor::KeyFromText(const Variant& Value, std::uint8_t* Buffer) {
  int length = FIndexFile->KeyLength();
  std::string text = TranslateText(FIndexFile->CodePage, Value.toString(), true);
  // Keys have a fixed length: for length 5, "AB" is followed by three blanks, and a longer text is
  // cut. The buffer must hold KeyLength bytes.
  std::memset(Buffer, ' ', std::size_t(length));
  std::memcpy(Buffer, text.data(), std::min(text.size(), std::size_t(length)));
}

// The result tells the caller which form was written: true for character keys, false for numbers,
// whose bytes differ between MDX and NDX.
bool TIndexCursor::KeyFromValue(const Variant& Value, std::uint8_t* Buffer) {
  if (FIndexFile->KeyType() != 'N') {
    KeyFromText(Value, Buffer);
    return true;
  }
  double number = Value.toDouble();
  EncodeNumericKey(&number, ekFloat, FIndexFile->IsMdx(), Buffer);
  return false;
}
