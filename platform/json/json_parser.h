// Reading JSON text into a value tree. Beyond strict JSON the reader takes what
// the platform's reader takes: texts in single quotes, member names without
// quotes, true/false/null in any letter case, numbers with leading zeros or a
// leading ".", and anything after the first complete value is left unread.
// Errors name the line (from 1) and the position in the line (characters from 0).
#pragma once

#include <string>

#include "platform/classes/object_text_parser.h"
#include "platform/json/json_data.h"

class TStream;

// Malformed structure, nesting deeper than JSONMaxDepth, or a number too large
// for a double (one too small for it reads as 0).
VELKO_EXCEPTION(EJSONParser, EParserError)
// A character that starts no token, a bad escape, an unterminated text.
VELKO_EXCEPTION(EScannerError, EParserError)

// Containers nested deeper than this are refused instead of exhausting the stack.
constexpr int JSONMaxDepth = 1000;

class TJSONParser : public TObject {
  VELKO_CLASS_DECLARE(TJSONParser)
 public:
  // In UTF-8 mode \u escapes become UTF-8 (surrogate pairs joined, a lone
  // surrogate U+FFFD); otherwise one byte for codes below 256 and "?" beyond.
  explicit TJSONParser(std::string Source, bool AUseUTF8 = true);
  // Reads the stream from its current position to its end.
  static TJSONParser* CreateFromStream(TStream* Source, bool AUseUTF8 = true);
  // The root value of the source; the caller owns it.
  TJSONData* Parse();

 private:
  std::string source_;
  bool useUTF8_;
};

TJSONData* GetJSON(const std::string& JSON, bool UseUTF8 = true);
TJSONData* GetJSONFromStream(TStream* JSON, bool UseUTF8 = true);
