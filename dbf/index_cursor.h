// The cursor that walks a table in the order of an index file's selected tag,
// and turns search values into that tag's key bytes.
#pragma once

#include <cstdint>

#include "dbf/cursors.h"

class TIndexFile;
class Variant;

class TIndexCursor : public TVirtualCursor {
 public:
  explicit TIndexCursor(TIndexFile* AIndexFile);

  int RecordNo() override;
  int SequenceNo() override;
  int SequenceCount() override;
  void SetRecordNo(int Value) override;
  void SetSequenceNo(int Value) override;
  bool Next() override;
  bool Prior() override;
  // First and Last leave the cursor on a marker before the first or after the
  // last entry; Last answers the number of entries as the sequence counts them.
  void First() override;
  int Last() override;

  // The value's text in the table's code page, padded with blanks to the key
  // length (Buffer holds at least that many bytes).
  void KeyFromText(const Variant& Value, std::uint8_t* Buffer);
  // The key bytes of a search value; false for a numeric key.
  bool KeyFromValue(const Variant& Value, std::uint8_t* Buffer);

  TIndexFile* IndexFile() const { return indexFile_; }

 private:
  TIndexFile* indexFile_;
};
