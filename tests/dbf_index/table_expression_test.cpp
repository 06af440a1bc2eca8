// Expressions over a table's records: field variables of every kind, the
// string modes, single-field texts, key lengths and the errors of the table's
// host; a filter over a fixture table.

#include <gtest/gtest.h>

#include <cstring>

#include "dbf/table_file.h"
#include "dbf/engine_errors.h"
#include "dbf/index_key_parser.h"
#include "dbf/record_expressions.h"
#include "dbf/code_page_text.h"
#include "tests/support/dbf/index_test_util.h"
#include "tests/support/fixtures.h"

namespace {

// The field kinds and widths decide how a value is read: the tests get SMALL as a 32-bit integer,
// the 15-digit BIG as a large integer and PRICE, with its two decimals, as a double.
std::unique_ptr<TDbfFile> PeopleTable(std::uint8_t LangId = 0x26) {
  return MakeTable({{"NAME", 'C', 10},
                    {"CITY", 'C', 8},
                    {"AGE", 'N', 3},
                    {"SMALL", 'N', 4},
                    {"BIG", 'N', 15},
                    {"PRICE", 'N', 8, 2},
                    {"BORN", 'D', 8},
                    {"OK", 'L', 1},
                    {"NOTES", 'M', 10}},
                   "", tlDbase4, LangId);
}

// A null result becomes a visible text, since building a std::string from a null pointer is
// undefined.
std::string Text(const char* p) { return p ? std::string(p) : std::string("<null>"); }

// Copies the bytes because a char pointer promises no alignment for T. The caller must pick the T
// that fits the result kind, and p must not be null.
template <typename T>
T Get(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

TEST(TableExpression, ReadsFieldsOfEveryKind) {
  auto table = PeopleTable();
  TRecord rec(*table);
  rec.Text("NAME", "Ivanov").Text("CITY", "Tver").Int("AGE", 42).Int("SMALL", -12).Int("BIG", 1234567890123LL);
  rec.Float("PRICE", 12.5).Date("BORN", 1981, 5, 17).Bool("OK", true);
  TDbfParser p(table.get());
  // Mode 2 drops the padding, so the ten-wide NAME joins the slash directly as "IVANOV/".
  p.SetStringFieldMode(2);
  p.Compile(
      "UPPER(NAME) + '/' + CITY + '/' + STR(AGE) + '/' + STR(SMALL) + '/' + STR(BIG) + '/' + STR(PRICE, 6, 2) + "
      "'/' + DTOS(BORN)");
  // STR with width 6 and 2 decimals turns 12.5 into " 12.50", with a blank in front, while STR
  // without a width adds no padding to 42 or -12.
  EXPECT_EQ(Text(p.EvaluateRecord(rec.Data())), "IVANOV/Tver/42/-12/1234567890123/ 12.50/19810517");
  // One condition mixes the numeric kinds: 42 > 40, 12.5 < 13 and 1234567890123 > 1.0e12 all hold,
  // so the result byte is 1.
  p.Compile("OK AND AGE > 40 AND PRICE < 13 AND BIG > 1.0e12");
  EXPECT_EQ(p.ResultKind(), ekBoolean);
  EXPECT_EQ(Get<std::uint8_t>(p.EvaluateRecord(rec.Data())), 1);

  // A record without values: numbers read as 0, logicals as false.
  TRecord empty(*table);
  p.Compile("AGE + SMALL");
  EXPECT_EQ(Get<std::int32_t>(p.EvaluateRecord(empty.Data())), 0);
  p.Compile("NOT OK");
  EXPECT_EQ(Get<std::uint8_t>(p.EvaluateRecord(empty.Data())), 1);
}

TEST(TableExpression, SingleFieldIsReadWithoutCompiling) {
  auto table = PeopleTable();
  TRecord rec(*table);
  rec.Text("NAME", "Ivanov").Int("SMALL", -12).Float("PRICE", 3.25);
  TDbfParser p(table.get());
  p.Compile("NAME");
  EXPECT_FALSE(p.IsExpression());
  EXPECT_EQ(p.ResultKind(), ekString);
  EXPECT_EQ(p.ResultLen(), 10);
  // The length is given explicitly, so the check covers the four padding blanks and needs no
  // terminator after the field.
  EXPECT_EQ(std::string(p.EvaluateRecord(rec.Data()), 10), "Ivanov    ");
  // Field names are found whatever their case: "small" reads SMALL.
  p.Compile("small");
  EXPECT_EQ(p.ResultKind(), ekInteger);
  EXPECT_EQ(p.ResultLen(), 4);
  EXPECT_EQ(Get<std::int32_t>(p.EvaluateRecord(rec.Data())), -12);
  p.Compile("PRICE");
  EXPECT_EQ(p.ResultLen(), 8);
  EXPECT_EQ(Get<double>(p.EvaluateRecord(rec.Data())), 3.25);
  p.Compile("BIG");
  EXPECT_EQ(p.ResultKind(), ekLargeInt);
  EXPECT_EQ(p.ResultLen(), -1);
}

TEST(TableExpression, StringModes) {
  auto table = PeopleTable(0x26);  // code page 866
  TRecord rec(*table);
  rec.Text("NAME", "Иванов");
  TDbfParser p(table.get());
  p.Compile("NAME + '|'");
  std::string raw = Text(p.EvaluateRecord(rec.Data()));
  // In code page 866 each of the six letters is one byte, so the padded field is 10 bytes and the
  // bar makes 11. In UTF-8 the same text would take 17.
  EXPECT_EQ(raw.size(), 11u);  // the table's bytes, field-width long
  EXPECT_EQ(raw.substr(6), "    |");
  // No Compile follows the mode changes, so they must take effect on the expression already
  // compiled.
  p.SetStringFieldMode(1);  // the whole text in UTF-8
  EXPECT_EQ(Text(p.EvaluateRecord(rec.Data())), "Иванов    |");
  p.SetStringFieldMode(2);  // without trailing blanks
  EXPECT_EQ(Text(p.EvaluateRecord(rec.Data())), "Иванов|");
}

TEST(TableExpression, FilterMatchingFollowsCaseAndPartialSettings) {
  auto table = PeopleTable();
  TRecord rec(*table);
  rec.Text("NAME", "Ivanov");
  TDbfParser p(table.get());
  p.SetStringFieldMode(2);
  p.SetPartialMatch(true);
  // Compiles the filter and evaluates it on the current contents of rec. The filter stays compiled
  // afterwards, which the later checks without a Compile rely on.
  auto matches = [&](const char* filter) {
    p.Compile(filter);
    return Get<std::uint8_t>(p.EvaluateRecord(rec.Data())) != 0;
  };
  EXPECT_TRUE(matches("NAME = 'Iv*'"));
  EXPECT_TRUE(matches("NAME = '*ov'"));
  EXPECT_TRUE(matches("NAME = '*van*'"));
  // Matching ignores case until it is told otherwise: 'iv*' accepts "Ivanov" here.
  EXPECT_TRUE(matches("NAME = 'iv*'"));
  p.SetCaseInsensitive(false);  // recompiles the current filter
  EXPECT_EQ(p.Expression(), "NAME = 'iv*'");
  EXPECT_EQ(Get<std::uint8_t>(p.EvaluateRecord(rec.Data())), 0);
  EXPECT_TRUE(matches("NAME = 'Iv*'"));
  // Without partial matching the star is an ordinary character, so 'Iv*' rejects "Ivanov" and
  // accepts only a NAME that reads "Iv*".
  p.SetPartialMatch(false);
  EXPECT_EQ(Get<std::uint8_t>(p.EvaluateRecord(rec.Data())), 0);
  rec.Text("NAME", "Iv*");
  EXPECT_EQ(Get<std::uint8_t>(p.EvaluateRecord(rec.Data())), 1);
}

TEST(TableExpression, ReportsTheTablesErrors) {
  auto table = PeopleTable();
  // The message names the token that failed, which may be an operator or a bare function name.
  // NOTES is a known field but a memo, so it is reported as invalid rather than unknown, also
  // inside a function.
  const std::pair<const char*, std::string> cases[] = {
      {"BORN = 1", DbfMessages::IndexBasedOnUnknownField("=")},
      {"-5", DbfMessages::IndexBasedOnUnknownField("-")},
      {"UPPER", DbfMessages::IndexBasedOnUnknownField("UPPER")},
      {"NOPE + 'x'", DbfMessages::IndexBasedOnUnknownField("NOPE")},
      {"NOTES", DbfMessages::IndexBasedOnInvalidField("NOTES")},
      {"UPPER(NOTES)", DbfMessages::IndexBasedOnInvalidField("NOTES")},
      {"NAME AGE", "Missing operator between 'NAME' and 'AGE'"},
      {"UPPER(NAME, CITY)", "Function or operand has too many arguments"},
      {"(AGE))+((AGE)", "Operator/function missing"},
  };
  TDbfParser p(table.get());
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      p.Compile(text);
      ADD_FAILURE() << "compiled";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, message);
    }
    // The parser is shared by all cases, so a failed Compile must leave neither text nor
    // expression tree behind for the next one.
    EXPECT_EQ(p.Expression(), "");
    EXPECT_EQ(p.Head(), nullptr);
  }
  p.Compile("PRICE > 10");  // float against integer
  EXPECT_EQ(p.ResultKind(), ekBoolean);
}

TEST(IndexExpression, ChoosesStringModeAndMeasuresTheKey) {
  auto table = MakeTable({{"NAME", 'C', 30}, {"CITY", 'C', 8}, {"BORN", 'D', 8}, {"AGE", 'N', 3}}, "", tlDbase4, 0x26);
  TDbfIndexParser p(table.get());
  // UPPER and LOWER call for mode 1, the other expressions for mode 0. Lengths add up in the
  // table's bytes: CITY + NAME is 8 + 30 = 38, and 'Ж' counts as one byte, giving 8 + 1 = 9. AGE
  // is a 4-byte integer key, and adding 1.5 makes it an 8-byte double.
  const struct {
    const char* Text;
    int Mode;
    int Length;
  } cases[] = {
      {"NAME", 0, 30},        {"DTOS(BORN)", 0, 8},         {"UPPER(NAME)", 1, 30},
      {"CITY + NAME", 0, 38}, {"SUBSTR(NAME, 1, 5)", 0, 5}, {"LOWER(CITY) + DTOS(BORN)", 1, 16},
      {"AGE", 0, 4},          {"AGE + 1.5", 0, 8},          {"UPPER(CITY) + 'Ж'", 1, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    p.Compile(c.Text);
    // The mode is chosen anew by each Compile: CITY + NAME must return to 0 after UPPER(NAME) has
    // set 1.
    EXPECT_EQ(p.StringFieldMode(), c.Mode);
    EXPECT_EQ(p.MeasuredLength, c.Length);
  }
  auto wide = MakeTable({{"A", 'C', 60}, {"B", 'C', 60}});
  TDbfIndexParser q(wide.get());
  try {
    // Two fields of 60 give a key of 120 bytes, which is refused; the message carries the
    // expression and that length.
    q.Compile("A + B");
    ADD_FAILURE() << "compiled";
  } catch (const EDbfError& e) {
    EXPECT_EQ(e.Message, DbfMessages::IndexResultTooLong("A + B", 120));
  }
}

// Translated keys are made from the whole text and cut to the key length in
// the table's bytes, never inside a character.
TEST(IndexExpression, TranslatedKeysKeepWholeCharacters) {
  auto table = MakeTable({{"NAME", 'C', 10}}, "", tlDbase4, 0x26);
  TDbfIndexParser p(table.get());
  p.Compile("UPPER(NAME)");
  TRecord rec(*table);
  rec.Text("NAME", "иванов");
  std::string key = p.StringKey(rec.Data(), p.MeasuredLength);
  // The six letters take 12 bytes in UTF-8, yet the key is 10 bytes: six letters and four blanks
  // in code page 866.
  EXPECT_EQ(key.size(), 10u);
  EXPECT_EQ(key, TranslateText(866, "ИВАНОВ    ", true));
}

// A filter over a fixture table selects the records whose values qualify.
TEST(TableExpression, FilterSelectsFixtureRecords) {
  const std::string file = FixtureFile("dbf/dbase_03.dbf");
  if (file.empty()) GTEST_SKIP() << "fixture dbf/dbase_03.dbf is not there";
  TDbfFile table;
  table.SetFileName(file);
  table.SetMode(pmReadOnly);
  table.Open();
  TDbfParser p(&table);
  // Without trailing blanks, the pattern '*3' below meets the last real character of POINT_ID.
  p.SetStringFieldMode(2);
  p.SetPartialMatch(true);
  p.Compile("MAX_PDOP >= 4.4 AND UPPER(SHAPE) = 'CIRC*' AND NOT POINT_ID = '*3' AND DTOS(DATE_VISIT) = '20050712'");
  // One buffer of exactly a record's size is refilled by each ReadRecord.
  std::vector<std::uint8_t> rec(std::size_t(table.RecordSize()));
  std::vector<int> selected;
  // Record numbers start at 1, so the count itself is the last valid number.
  for (int n = 1; n <= table.GetRecordCount(); ++n) {
    table.ReadRecord(n, rec.data());
    if (Get<std::uint8_t>(p.EvaluateRecord(rec.data()))) selected.push_back(n);
  }
  EXPECT_EQ(selected, (std::vector<int>{1, 2, 6, 7, 8}));
}

}  // namespace
