/*
 * Compiling an index expression settles its string field mode and key length once; each record's
 * key is then evaluated in that mode and cut or padded to the length the caller gives.
 */
#include "dbf/index_key_parser.h"

#include <cstring>
#include <vector>

#include "dbf/table_file.h"
#include "dbf/engine_errors.h"
#include "dbf/expression_functions.h"
#include "dbf/code_page_text.h"

namespace {

constexpr int kMaxKeyLength = 100;

}  // namespace

void TDbfIndexParser::CheckCompiled(const std::string& Text) {
  bool text = false;
  for (const TExprRecord* r = Head(); r && !text; r = r->NextRecord) text = ExprWordLists().DependsOnText(r->Word);
  SetStringFieldMode(text ? 1 : 0);
  MeasuredLength = ResultLen();
  if (MeasuredLength == -1) {
    // A length of -1 means the expression states none, so a string result is measured by
    // evaluating it on a freshly initialised record.
    if (ResultKind() == ekString) {
      std::vector<std::uint8_t> image(std::size_t(Table()->RecordSize()));
      Table()->InitRecord(image.data());
      MeasuredLength = int(resultInCodePage(image.data()).size());
    } else {
      MeasuredLength = 8;  // a 64-bit number
    }
  }
  if (MeasuredLength > kMaxKeyLength) throw EDbfError(DbfMessages::IndexResultTooLong(Text, MeasuredLength));
}

std::string TDbfIndexParser::resultInCodePage(const std::uint8_t* Buffer) {
  const char* result = EvaluateRecord(Buffer);
  // A bare field is taken by its length, not up to a terminating zero as a computed string is.
  if (!IsExpression()) return std::string(result, std::size_t(ResultLen()));
  if (StringFieldMode() == 1) return TranslateText(Table()->UseCodePage, result, true);
  return std::string(result);
}

std::string TDbfIndexParser::StringKey(const std::uint8_t* Buffer, int KeyLength) {
  std::string key = resultInCodePage(Buffer);
  key.resize(std::size_t(KeyLength), ' ');
  return key;
}
