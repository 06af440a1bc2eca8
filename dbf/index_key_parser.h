// The expression parser of index keys: it reads string fields as raw bytes
// unless the key depends on their text (case conversion, text comparisons),
// measures the key's length and builds character keys in the table's code page.
#pragma once

#include <string>

#include "dbf/record_expressions.h"

class TDbfIndexParser : public TDbfParser {
 public:
  using TDbfParser::TDbfParser;

  void CheckCompiled(const std::string& Text) override;
  // The character key of a record: the result in the table's code page (a key
  // computed from text is converted back to it), cut or padded with blanks to
  // KeyLength bytes.
  std::string StringKey(const std::uint8_t* Buffer, int KeyLength);

  // Bytes of the key, at most 100.
  int MeasuredLength = 0;

 private:
  std::string resultInCodePage(const std::uint8_t* Buffer);
};
