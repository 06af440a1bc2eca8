// The round-trip matrix: tables of every level and code page with a field of
// every type letter, holding empty, full-width, negative, Cyrillic and null
// values and memos of 0 to 5000 bytes, read back equal by us and by the
// independent readers; dBase VII binary fields have the byte layouts of the
// format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "dbf/byte_order.h"
#include "dbf/engine_settings.h"
#include "dbf/language_drivers.h"
#include "dbf/time_stamp.h"
#include "dbf/code_page_text.h"
#include "platform/rtl/date_time.h"
#include "tests/dbf/dbf_test_util.h"

namespace {

// Describes one column as the table definition wants it. The name also selects the test values in
// ValueFor, so a new name needs a branch there or gets the values of "BD".
struct FieldSpec {
  const char* name;
  char letter;
  int size;
  int precision;
};

// One value to write: null, or text (UTF-8), an integer, a float, a date-time
// or memo bytes, by the field's type.
struct Value {
  enum Kind { Null, Text, Int, Float, Stamp, Bool } kind = Null;
  std::string text;
  std::int64_t i = 0;
  double d = 0;
};

Value Null() { return Value{}; }
Value Txt(std::string s) {
  Value v;
  v.kind = Value::Text;
  v.text = std::move(s);
  return v;
}
Value Int(std::int64_t i) {
  Value v;
  v.kind = Value::Int;
  v.i = i;
  return v;
}
Value Flt(double d) {
  Value v;
  v.kind = Value::Float;
  v.d = d;
  return v;
}
Value Stamp(double d) {
  Value v;
  v.kind = Value::Stamp;
  v.d = d;
  return v;
}
Value Bool(bool b) {
  Value v;
  v.kind = Value::Bool;
  v.i = b;
  return v;
}

// Text of Bytes bytes in the table's code page: Cyrillic and Latin letters and
// line breaks (one byte each in 866 and 1251), Latin only for tables without a
// code page.
std::string MemoText(int bytes, bool cyrillic, int codePage) {
  const std::string pattern = cyrillic && codePage ? "Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n"
                                                   : "The quick brown fox jumps over the lazy dog.\r\n";
  std::string tableText = TranslateText(codePage, pattern, true);
  std::string out;
  while (int(out.size()) < bytes) out += tableText;
  // The cut is made in the table's encoding, where a letter is one byte, so the memo has exactly
  // the wanted length when it is encoded again for writing.
  out.resize(std::size_t(bytes));
  // Without a code page a cut could fall inside a two-byte letter, so the text is built from whole
  // letters, and an odd length such as 513 ends with one '!' after 256 letters.
  if (cyrillic && !codePage) {
    out.clear();  // UTF-8 Cyrillic kept as it is: two bytes a letter
    while (int(out.size()) + 2 <= bytes) out += "Я";
    while (int(out.size()) < bytes) out += '!';
    return out;
  }
  return TranslateText(codePage, out, false);
}

// Since 7 is odd, the sequence 3, 10, 17 and so on passes through all 256 byte values before it
// repeats, zero included, which a binary memo must keep.
std::string BinaryBytes(int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += char(std::uint8_t(i * 7 + 3));
  return out;
}

struct Matrix {
  TXBaseVersion level;
  int codePage;
};

// Lists the columns for a level: the shared ones first, then the types added for dBase VII or
// FoxPro. Memo references are 4 wide in FoxPro and 10 elsewhere, and "CW" goes past the 255 that
// one length byte can hold.
std::vector<FieldSpec> FieldsOf(TXBaseVersion level) {
  std::vector<FieldSpec> f = {
      {"C", 'C', 10, 0},  {"NI", 'N', 5, 0}, {"NL", 'N', 18, 0}, {"NF", 'N', 12, 3},
      {"FF", 'F', 10, 2}, {"D", 'D', 8, 0},  {"L", 'L', 1, 0},   {"M", 'M', level == tlFoxPro ? 4 : 10, 0},
  };
  if (level == tlDbase7) {
    for (FieldSpec s : {FieldSpec{"I", 'I', 4, 0}, FieldSpec{"A", '+', 4, 0}, FieldSpec{"TS", '@', 8, 0},
                        FieldSpec{"O", 'O', 8, 0}, FieldSpec{"B", 'B', 10, 0}, FieldSpec{"G", 'G', 10, 0}})
      f.push_back(s);
  }
  if (level == tlFoxPro) {
    for (FieldSpec s : {FieldSpec{"I", 'I', 4, 0}, FieldSpec{"Y", 'Y', 8, 4}, FieldSpec{"T", 'T', 8, 0},
                        FieldSpec{"BD", 'B', 8, 2}, FieldSpec{"G", 'G', 4, 0}, FieldSpec{"CW", 'C', 300, 0}})
      f.push_back(s);
  }
  return f;
}

// The value of field Name in record r (0 empty, 1 full width, 2 negative,
// 3 Cyrillic, 4 long memo, 5 empty memo).
Value ValueFor(const std::string& name, int r, int codePage) {
  TDateTime day = EncodeDate(2023, 3, 23);
  // The field is 10 bytes wide: ten characters fit at one byte each in a code page, while in UTF-8
  // three Cyrillic letters already take six.
  const char* cyrText = codePage ? "ПриветМир!" : "Мир";
  if (r == 0) return Null();
  if (name == "C") return Txt(r == 1 ? "ABCDEFGHIJ" : r == 2 ? "  lead" : r == 3 ? cyrText : r == 4 ? "x" : "end");
  if (name == "CW") return Txt(r == 1 ? std::string(300, 'W') : r == 3 ? std::string(cyrText) + " wide" : "short");
  // The limits count the sign: 99999 and -9999 both fill a width of 5. The other numeric text
  // fields follow the same pattern, as with -1234567.125 in 12 places.
  if (name == "NI") return Int(r == 1 ? 99999 : r == 2 ? -9999 : r);
  if (name == "NL") return Int(r == 1 ? 999999999999999999LL : r == 2 ? -99999999999999999LL : 0);
  if (name == "NF") return Flt(r == 1 ? 99999999.999 : r == 2 ? -1234567.125 : 0.0);
  if (name == "FF") return Flt(r == 1 ? 9999999.99 : r == 2 ? -123456.78 : 0.5);
  if (name == "D")
    return Stamp(r == 1 ? EncodeDate(9999, 12, 31) : r == 2 ? EncodeDate(1899, 12, 29) : EncodeDate(2000, 2, 29));
  if (name == "L") return Bool(r != 2);
  if (name == "M" || name == "B" || name == "G") {
    // The lengths lie just below, at and above the 512 that the test passes to CreateTable, and
    // one is far longer. A size of 0 is written as null.
    static const int sizes[] = {0, 511, 512, 513, 5000, 0};
    if (sizes[r] == 0) return Null();
    bool binary = name != "M";
    return Txt(binary ? BinaryBytes(sizes[r]) : MemoText(sizes[r], r == 3, codePage));
  }
  // The lowest integer is left out: with its sign bit inverted, -2147483648 would be all zero
  // bytes in dBase VII, the same as an empty field.
  if (name == "I") return Int(r == 1 ? 2147483647 : r == 2 ? -2147483647 : 0);
  if (name == "TS" || name == "T") {
    TDateTime v = r == 1   ? day + EncodeTime(23, 59, 59, 500)
                  : r == 2 ? EncodeDate(1850, 6, 15) + EncodeTime(12, 30, 45, 0)
                           : day;
    return Stamp(r == 2 ? -(std::fabs(v)) : v);
  }
  if (name == "O") return Flt(r == 1 ? 1e300 : r == 2 ? -2.5 : 0.0);
  if (name == "Y") return Int(r == 1 ? 999999999999999LL : r == 2 ? -15000 : 0);  // scaled by 10000
  return Flt(r == 1 ? 1.7976931348623157e308 : r == 2 ? -0.25 : 0.0);             // "BD", FoxPro's double
}

// What a reader gives back for the value.
std::string Expected(const TDbfFieldDef& f, const Value& v, int record, TXBaseVersion level) {
  // The table assigns this number on insert, counting from 1, so what ValueFor gives for the field
  // does not matter.
  if (f.NativeFieldType() == '+') return std::to_string(record + 1);
  switch (v.kind) {
    // FoxPro's binary numbers have no empty form (without null flags).
    case Value::Null: return level == tlFoxPro && std::strchr("IYB", f.NativeFieldType()) ? "0" : "NULL";
    case Value::Text: return v.text;
    case Value::Int: return f.NativeFieldType() == 'Y' ? NumberText(double(v.i) / 10000.0) : std::to_string(v.i);
    case Value::Float: return NumberText(v.d);
    case Value::Bool: return v.i ? "true" : "false";
    case Value::Stamp: return DateText(v.d, f.FieldType() == ftDateTime);
  }
  return "";
}

// Writes one value into the record buffer in the form that SetFieldData takes for the field's
// type; fieldNo counts from 1. For a memo the bytes go to the memo file at once, before the record
// itself is inserted.
void Put(TDbfFile& table, int fieldNo, const TDbfFieldDef& f, const Value& v, std::uint8_t* rec) {
  if (v.kind == Value::Null) {
    table.SetFieldData(fieldNo, f.FieldType(), false, nullptr, rec);
    return;
  }
  switch (f.FieldType()) {
    case ftString: {
      std::string s = TranslateText(table.UseCodePage, v.text, true);
      table.SetFieldData(fieldNo, ftString, false, s.c_str(), rec);
      return;
    }
    case ftMemo:
    case ftBlob:
    case ftDBaseOle: {
      std::string bytes = f.FieldType() == ftMemo ? TranslateText(table.UseCodePage, v.text, true) : v.text;
      TMemoryStream stream;
      stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
      // The block goes in as 0 for a new memo, and the number WriteMemo leaves in it is what the
      // record stores, so the memo has to be written first.
      int block = 0;
      table.MemoFile->WriteMemo(block, 0, &stream);
      std::int32_t b = block;
      table.SetFieldData(fieldNo, ftInteger, false, &b, rec);
      return;
    }
    case ftBoolean: {
      // True is a 16-bit value with all bits set, not 1.
      std::int16_t b = v.i ? -1 : 0;
      table.SetFieldData(fieldNo, ftBoolean, false, &b, rec);
      return;
    }
    case ftBCD: table.SetFieldData(fieldNo, ftBCD, false, &v.i, rec); return;
    case ftFloat: {
      double d = v.kind == Value::Int ? double(v.i) : v.d;
      table.SetFieldData(fieldNo, ftFloat, false, &d, rec);
      return;
    }
    case ftDate:
    case ftDateTime: table.SetFieldData(fieldNo, f.FieldType(), false, &v.d, rec); return;
    case ftLargeint: table.SetFieldData(fieldNo, ftLargeint, false, &v.i, rec); return;
    default: {
      std::int32_t i = std::int32_t(v.i);
      table.SetFieldData(fieldNo, ftInteger, false, &i, rec);
    }
  }
}

std::string Codec(int codePage) { return codePage ? "cp" + std::to_string(codePage) : ""; }

const char* LevelName(TXBaseVersion l) {
  return l == tlDbase3 ? "III" : l == tlDbase4 ? "IV" : l == tlDbase7 ? "VII" : "FoxPro";
}

// Runs the test once per level and code page. The default code page and language are global to the
// process, so they are saved before each test and put back afterwards, even when an assertion ends
// it early.
class RoundTrip : public testing::TestWithParam<Matrix> {
 protected:
  void SetUp() override {
    savedOpen = DbfGlobals().DefaultOpenCodePage;
    savedCreate = DbfGlobals().DefaultCreateLangId;
  }
  void TearDown() override {
    DbfGlobals().DefaultOpenCodePage = savedOpen;
    DbfGlobals().DefaultCreateLangId = savedCreate;
  }
  int savedOpen = 0;
  std::uint8_t savedCreate = 0;
};

// Must match the cases of ValueFor, whose table of memo sizes has six entries; a larger count
// would read past its end.
constexpr int kRecords = 6;

}  // namespace

TEST_P(RoundTrip, WrittenValuesReadBackEqual) {
  const Matrix m = GetParam();
  TTempFolder folder;
  std::string name = folder.File("matrix.dbf");
  // A table without a code page keeps its text as it is given, and a dBase III
  // table stores none: the reader is told which one to assume.
  DbfGlobals().DefaultCreateLangId = 0;
  DbfGlobals().DefaultOpenCodePage = m.codePage;

  TDbfFieldDefs defs;
  defs.DbfVersion = m.level;
  for (const FieldSpec& s : FieldsOf(m.level)) {
    TDbfFieldDef* f = defs.AddFieldDef();
    f->FieldName = s.name;
    f->SetSize(s.size);
    f->SetPrecision(s.precision);
    f->SetNativeFieldType(s.letter);
    f->AutoInc = 1;
  }
  {
    // The scope ends the exclusive hold before the table is opened again as shared.
    TDbfFile create;
    create.SetFileName(name);
    create.SetMode(pmExclusiveCreate);
    create.DbfVersion = m.level;
    create.FileLangId = m.codePage ? LangIdForCodePage(m.codePage, 0x0419, m.level == tlFoxPro) : 0;
    create.Open();
    create.CreateTable(defs, 512);
  }

  std::vector<std::string> expected;
  std::vector<std::vector<std::uint8_t>> images;
  {
    auto table = OpenTable(name, pmSharedOpen);
    ASSERT_EQ(table->UseCodePage, m.codePage);
    std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
    for (int r = 0; r < kRecords; ++r) {
      // The buffer is reused, so it is reset before each record.
      table->InitRecord(rec.data());
      for (int i = 0; i < table->FieldDefs.Count(); ++i) {
        const TDbfFieldDef& f = *table->FieldDefs.Items(i);
        Value v = ValueFor(f.FieldName, r, m.codePage);
        Put(*table, i + 1, f, v, rec.data());
        // Memos contain line breaks, so each value is escaped to stay one line in the list, and
        // "--" closes a record.
        expected.push_back(EscapeLine(Expected(f, v, r, m.level)));
      }
      expected.push_back("--");
      EXPECT_EQ(table->Insert(rec.data()), r + 1);
      images.push_back(rec);
    }
  }

  auto table = OpenTable(name);
  EXPECT_EQ(table->GetRecordCount(), kRecords);
  EXPECT_EQ(table->DbfVersion, m.level);
  EXPECT_EQ(FirstDifference(DumpTable(*table), expected), "") << "ours";

  if (m.level == tlDbase7) {
    // Binary fields in the layouts of dBase VII: big-endian, integers with the
    // sign bit inverted, doubles ordered, timestamps in milliseconds.
    std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
    // Records count from 1, so record 3 holds the values made for r = 2, the negative ones.
    table->ReadRecord(3, rec.data());
    auto at = [&](const char* field) { return rec.data() + table->FindFieldDef(field)->Offset; };
    // As a plain integer this is 0x80000001, and inverting the sign bit leaves 1, so byte order
    // matches number order.
    EXPECT_EQ(GetIntBE(at("I")), 0x00000001u);  // -2147483647
    EXPECT_EQ(GetIntBE(at("A")), 0x80000003u);
    // A negative double has all its bits inverted and others only the sign bit, which is why 0.0
    // below gives a single leading one bit.
    EXPECT_EQ(GetInt64BE(at("O")), ~std::bit_cast<std::uint64_t>(-2.5));
    TDateTime stamp = ValueFor("TS", 2, m.codePage).d;
    EXPECT_EQ(GetDoubleBE(at("TS")), DateTimeToBDETimeStamp(stamp));
    table->ReadRecord(4, rec.data());
    EXPECT_EQ(GetIntBE(at("I")), 0x80000000u);  // 0 is a value
    EXPECT_EQ(GetInt64BE(at("O")), 0x8000000000000000ull);
    EXPECT_EQ(GetDoubleBE(at("TS")), DateTimeToBDETimeStamp(EncodeDate(2023, 3, 23)));
    table->ReadRecord(1, rec.data());
    // Record 1 was written with nulls, which these types store as zero bytes; that is how an empty
    // field differs from a stored 0.
    for (const char* field : {"I", "TS", "O"})
      for (int i = 0; i < table->FindFieldDef(field)->Size(); ++i) EXPECT_EQ(at(field)[i], 0) << field;
    return;
  }
  for (const char* reader : {"dbfread", "pgdbf"}) {
    std::string error;
    std::vector<std::string> theirs = IndependentDump(reader, name, Codec(m.codePage), error);
    // Skipping leaves the test at once, so a missing dbfread also means pgdbf is not tried.
    if (ReaderMissing(error)) GTEST_SKIP() << error;
    ASSERT_TRUE(error.empty()) << reader << ": " << error;
    EXPECT_EQ(FirstDifference(expected, theirs), "") << reader;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, RoundTrip,
                         testing::Values(Matrix{tlDbase3, 866}, Matrix{tlDbase3, 1251}, Matrix{tlDbase3, 0},
                                         Matrix{tlDbase4, 866}, Matrix{tlDbase4, 1251}, Matrix{tlDbase4, 0},
                                         Matrix{tlDbase7, 866}, Matrix{tlDbase7, 1251}, Matrix{tlDbase7, 0},
                                         Matrix{tlFoxPro, 866}, Matrix{tlFoxPro, 1251}, Matrix{tlFoxPro, 0}),
                         [](const testing::TestParamInfo<Matrix>& info) {
                           // Test names may hold letters, digits and underscores, giving for
                           // example III_cp866.
                           return std::string(LevelName(info.param.level)) + "_cp" +
                                  std::to_string(info.param.codePage);
                         });
