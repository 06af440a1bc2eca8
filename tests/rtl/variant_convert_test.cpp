/*
 * Checks what a Variant gives when it is read as a C++ value or cast to another type code,
 * including the exceptions raised for values that do not convert. Each table row holds a deferred
 * computation, and Outcome turns its result or its exception into one text that is compared with
 * the row's expected text. Rows that call an accessor such as toInt32 wrap the C++ result in a
 * Variant again, so the text also shows which type came back. The separator test changes the
 * current format settings, and its fixture puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/rtl/format_settings.h"
#include "platform/rtl/variant.h"
#include "tests/rtl/variant_outcome.h"

namespace {

Variant S(const char* v) { return Variant(v); }
// The number is the raw 64-bit value of the given kind, so K(varQWord, -1) has all bits set and
// reads as 18446744073709551615.
Variant K(VarType kind, std::int64_t v) { return Variant::ofInt(kind, v); }

struct Row {
  const char* what;
  // Kept as a function because many rows raise. Computed while the table is being built, such an
  // exception would escape during static initialization, before any test could catch it.
  std::function<Variant()> compute;
  // Type name, one space, then the value's text, so an empty string is expected as "String " with
  // the blank kept. Empty and Null are a bare type name, and a leading "!" marks an exception.
  const char* expected;
};

// Checked against the platform's run-time library (Integer(V), Double(V),
// Boolean(V), String(V) and VarAsType on the same values).
const Row kRows[] = {
    {"integer text", [] { return Variant(S("12").toInt32()); }, "Integer 12"},
    {"integer text with blanks", [] { return Variant(S(" 12").toInt32()); }, "Integer 12"},
    {"hex text", [] { return Variant(S("$10").toInt32()); }, "Integer 16"},
    {"float text is no integer", [] { return Variant(S("12.5").toInt32()); },
     "!EVariantError: Invalid variant type cast"},
    {"2.5 rounds to 2", [] { return Variant(Variant(2.5).toInt32()); }, "Integer 2"},
    {"3.5 rounds to 4", [] { return Variant(Variant(3.5).toInt32()); }, "Integer 4"},
    {"-2.5 rounds to -2", [] { return Variant(Variant(-2.5).toInt32()); }, "Integer -2"},
    {"1e10 keeps the low 32 bits", [] { return Variant(Variant(1e10).toInt32()); }, "Integer 1410065408"},
    {"1e20 has no Int64", [] { return Variant(static_cast<long long>(Variant(1e20).toInt64())); },
     "!EInvalidOp: Invalid floating point operation"},
    {"True is -1", [] { return Variant(Variant(true).toInt32()); }, "Integer -1"},
    {"Empty is 0", [] { return Variant(Variant().toInt32()); }, "Integer 0"},
    {"Null has no integer", [] { return Variant(Variant::null().toInt32()); },
     "!EVariantTypeCastError: Could not convert variant of type (Null) into type (Int64)"},
    {"text that is no float", [] { return Variant(S("abc").toDouble()); },
     "!EVariantError: Invalid variant type cast"},
    {"Null has no float", [] { return Variant(Variant::null().toDouble()); },
     "!EVariantTypeCastError: Could not convert variant of type (Null) into type (Double)"},
    {"Boolean words", [] { return Variant(S("true").toBool() && !S("FALSE").toBool()); }, "Boolean True"},
    {"Boolean from a float text", [] { return Variant(S("2.5").toBool()); }, "Boolean True"},
    {"no Boolean word", [] { return Variant(S("yes").toBool()); }, "!EVariantError: Invalid variant type cast"},
    {"Empty text", [] { return Variant(Variant().toString()); }, "String "},
    {"Boolean text", [] { return Variant(Variant(false).toString()); }, "String False"},
    {"Null has no text", [] { return Variant(Variant::null().toString()); },
     "!EVariantTypeCastError: Could not convert variant of type (Null) into type (String)"},
    {"VarToStr of Null", [] { return Variant(VarToStr(Variant::null())); }, "String "},
    {"QWord text", [] { return Variant(K(varQWord, -1).toString()); }, "String 18446744073709551615"},
    {"Double text", [] { return Variant(Variant(1.0 / 3).toString()); }, "String 0.333333333333333"},
    {"large Double text", [] { return Variant(Variant(1e15).toString()); }, "String 1E15"},
    {"Single text", [] { return Variant(Variant::ofSingle(1.1f).toString()); }, "String 1.100000024"},
    {"Currency text", [] { return Variant(Variant::ofCurrency(12345).toString()); }, "String 1.2345"},
    {"Date text", [] { return Variant(Variant::ofDate(45000.5).toString()); }, "String 15-3-23 12:00:00"},
    {"Date text at midnight", [] { return Variant(Variant::ofDate(45000).toString()); }, "String 15-3-23"},
    {"cast a date text", [] { return S("17-3-23").castTo(varDate); }, "Date 17-3-23"},
    {"cast text to Integer", [] { return S("12").castTo(varInteger); }, "Integer 12"},
    {"cast 3e9 to Integer wraps", [] { return Variant(3e9).castTo(varInteger); }, "Integer -1294967296"},
    {"cast 300 to Byte wraps", [] { return Variant(300).castTo(varByte); }, "Byte 44"},
    {"cast -1 to LongWord", [] { return Variant(-1).castTo(varLongWord); }, "DWord 4294967295"},
    {"cast QWord text", [] { return S("18446744073709551615").castTo(varQWord); }, "QWord 18446744073709551615"},
    {"negative QWord text", [] { return S("-1").castTo(varQWord); }, "!EVariantError: Invalid variant type cast"},
    {"cast to Currency rounds to 4 places", [] { return Variant(2.34567).castTo(varCurrency); }, "Currency 2.3457"},
    {"cast 1e300 to Single", [] { return Variant(1e300).castTo(varSingle); },
     "!EInvalidOp: Invalid floating point operation"},
    {"cast Empty to String", [] { return Variant().castTo(varString); }, "String "},
    {"cast to Null", [] { return Variant(5).castTo(varNull); }, "Null"},
    {"cast Null to Integer", [] { return Variant::null().castTo(varInteger); },
     "!EVariantTypeCastError: Could not convert variant of type (Null) into type (Integer)"},
    {"cast to Variant", [] { return Variant(5).castTo(varVariant); },
     "!EVariantBadVarTypeError: Invalid variant type"},
    {"cast to Dispatch", [] { return Variant(5).castTo(varDispatch); },
     "!EVariantTypeCastError: Could not convert variant of type (Integer) into type (Dispatch)"},
    {"cast to an unknown code", [] { return Variant(5).castTo(99); },
     "!EVariantTypeCastError: Could not convert variant of type (Integer) into type ($0063)"},
    {"cast to OleStr", [] { return Variant(5).castTo(varOleStr); }, "OleStr 5"},
};

// Integer targets keep the low bits of a value that is too large: 1e10 - 2 * 4294967296 =
// 1410065408, 3e9 - 4294967296 = -1294967296 and 300 - 256 = 44. A float beyond Int64, such as
// 1e20, has no low bits to keep and raises EInvalidOp.
TEST(VariantConversions, PlatformTable) {
  // Outcome catches the exceptions and EXPECT_EQ carries on after a mismatch, so one run reports
  // every failing row by its label.
  for (const Row& row : kRows) EXPECT_EQ(Outcome(row.compute), row.expected) << row.what;
}

TEST(VariantConversions, TypeNames) {
  EXPECT_EQ(VarTypeName(varLongWord), "DWord");
  EXPECT_EQ(VarTypeName(varArray | varInteger), "Array of Integer");
  // The flag bits become prefixes, with the reference outermost whatever the order in which the
  // flags are combined.
  EXPECT_EQ(VarTypeName(varByRef | varArray | varInteger), "Ref to Array of Integer");
  // A code without a name is written as "$" and four hex digits, the same form the unknown cast
  // target 99 takes in its error text ($0063).
  EXPECT_EQ(VarTypeName(0xAB), "$00AB");
}

// Number texts follow the current separators: the thousand separator is dropped,
// the decimal separator and "." both mark the fraction.
class DecimalSeparator : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so later tests in the same process see the separators they
  // expect.
  void TearDown() override { FormatSettings() = saved_; }
  // Copied when the fixture is constructed, which is before the test body changes anything.
  TFormatSettings saved_ = FormatSettings();
};

// Both separators are changed together, since the default thousand separator "," becomes the
// decimal one here.
TEST_F(DecimalSeparator, TextsFollowTheSettings) {
  // Adding 1 sends the text through Double and back to text, so a single result shows the settings
  // used for reading and for writing.
  auto add = [](const char* text) { return Outcome([&] { return VarBinaryOp(VarOp::Add, S(text), Variant(1)); }); };
  // Dropping the "," leaves 125, and 125 + 1 = 126.
  EXPECT_EQ(add("12,5"), "Double 126");  // "," is the thousand separator by default
  FormatSettings().DecimalSeparator = ',';
  FormatSettings().ThousandSeparator = ' ';
  EXPECT_EQ(add("12,5"), "Double 13,5");
  // "." still marks the fraction on input, but the result is written with the current separator.
  EXPECT_EQ(add("12.5"), "Double 13,5");
  // The blank is now the thousand separator: "1 234,5" reads as 1234.5 and gives 1235.5.
  EXPECT_EQ(add("1 234,5"), "Double 1235,5");
  EXPECT_EQ(add("x"), "!EVariantError: Invalid variant type cast");
}

}  // namespace
