/*
 * Checks the result type, value or exception of the Variant operators for many pairs of operand
 * types. The table names each operator by its source text, apply turns that text into the matching
 * run-time call, and Outcome renders what comes back for comparison with the expected text.
 * Separate tests cover overflowing quotients, operands that take no arithmetic, comparison by
 * content, and assignments where source and target share a payload. The table and its operands are
 * built during static initialization, so the constants E and N have to stay defined above it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

#include "platform/rtl/variant.h"
#include "tests/rtl/variant_outcome.h"

namespace {

Variant I(int v) { return Variant(v); }
// Needed for kinds that no C++ argument type selects here, such as Byte or LongWord. The value is
// the raw 64-bit one, so K(varQWord, -1) is the largest QWord.
Variant K(VarType kind, std::int64_t v) { return Variant::ofInt(kind, v); }
Variant D(double v) { return Variant(v); }
Variant S(const char* v) { return Variant(v); }
Variant B(bool v) { return Variant(v); }
// The Empty operand. Unary rows also pass it as their right side, where apply ignores it.
const Variant E;
const Variant N = Variant::null();

// Takes the operator as a std::string so that == compares characters; two const char pointers
// would compare addresses.
Variant apply(const std::string& op, const Variant& l, const Variant& r) {
  // Two strings concatenate, but a string beside a number is read as a Double: "12.5" + 7 gives
  // 19.5. Beside a Date, the text is read as a date instead.
  if (op == "+") return VarBinaryOp(VarOp::Add, l, r);
  // Unlike +, this has no meaning for strings, so "3" - "3" is the Double 0. Date minus Date is a
  // plain Double, while Date minus a date text stays a Date.
  if (op == "-") return VarBinaryOp(VarOp::Sub, l, r);
  // Integers are multiplied in Int64, and a product beyond that range becomes a Double: INT64_MAX
  // * 2 gives 1.84467440737096E19. A product beyond Double, such as 1e308 * 10, raises.
  if (op == "*") return VarBinaryOp(VarOp::Mul, l, r);
  // Gives a Double even when two integers divide exactly. Two Currency values keep their kind and
  // its four places, so 1 / 3 gives 0.3333.
  if (op == "/") return VarBinaryOp(VarOp::Divide, l, r);
  // Integers truncate toward zero, so -7 div 2 is -3. Fractions from a Double are rounded half to
  // even instead: 2.5 div 1 gives 2 and 3.5 div 1 gives 4.
  if (op == "div") return VarBinaryOp(VarOp::IntDiv, l, r);
  // Matches the truncating div: -7 div 2 is -3, and -7 - (-3 * 2) leaves -1.
  if (op == "mod") return VarBinaryOp(VarOp::Mod, l, r);
  if (op == "and") return VarBinaryOp(VarOp::And, l, r);
  if (op == "or") return VarBinaryOp(VarOp::Or, l, r);
  // The result depends on which side the Boolean is on. True xor 2 works on bits, -1 xor 2 = -3,
  // while 2 xor True takes 2 as True and gives False.
  if (op == "xor") return VarBinaryOp(VarOp::Xor, l, r);
  // The left operand sets the width. An Integer shifts in 32 bits with the count taken mod 32, so
  // 1 shl 33 is 1 shl 1 = 2; a Double on the left shifts in 64 bits, so 1.0 shl 33 is 8589934592.
  if (op == "shl") return VarBinaryOp(VarOp::Shl, l, r);
  // Fills with zeros from the left, not with the sign: -1 shr 28 leaves the top four of 32 bits,
  // which is 15.
  if (op == "shr") return VarBinaryOp(VarOp::Shr, l, r);
  // Wrapped in a Variant so that the expected text has the same form as for arithmetic. Null
  // equals Null here, whereas Null in arithmetic with an integer gives Null.
  if (op == "=") return Variant(VarEquals(l, r));
  // Empty sorts below Null and below numbers, even below -1, and Null sorts below numbers. Two
  // strings compare by bytes, so "10" < "9" holds, but "10" < 9 compares numbers and does not.
  if (op == "<") return Variant(VarCompare(l, r) == VarCompareResult::Less);
  // The result type can be wider than the operand's: Byte 5 gives Smallint -5 and a LongWord gives
  // Int64. Integer does not widen, so the smallest Integer negates to itself.
  if (op == "neg") return VarNegate(l);
  // Bitwise for numbers, in the operand's own width for a Byte: not 5 is 255 - 5 = 250. A Double
  // is rounded first, 2.5 to 2, and not 2 is -3. A text has to be a Boolean word, or it raises.
  if (op == "not") return VarNot(l);
  // A mistyped operator in a row fails the test by itself, even if that row happens to expect
  // Empty, which is what the next line returns.
  ADD_FAILURE() << "unknown operator " << op;
  return {};
}

struct Row {
  const char* what;
  // Operands are ready-made values, since building them does not raise. Only the operator call
  // can, and that runs inside Outcome.
  Variant left;
  // One of the texts known to apply. A new operator needs a branch there before a row can use it.
  const char* op;
  Variant right;
  // Includes the result's type, so a right value of the wrong type fails as well. 2147483647 + 1
  // has to come back as Int64 2147483648, not as an Integer or a Double.
  const char* expected;
};

// Every row was checked against what the platform's run-time library returns for
// the same operand types and values (a small program printing the result's type
// code and text, or the exception's class and message).
const Row kRows[] = {
    // Integer results are computed in Int64 and come back as Integer when they fit.
    {"Integer + Integer", I(7), "+", I(2), "Integer 9"},
    {"Byte + Byte", K(varByte, 200), "+", K(varByte, 100), "Integer 300"},
    {"Smallint + Smallint", K(varSmallint, 300), "+", K(varSmallint, 300), "Integer 600"},
    {"Word + Word", K(varWord, 60000), "+", K(varWord, 60000), "Integer 120000"},
    {"LongWord + LongWord", K(varLongWord, 1), "+", K(varLongWord, 2), "Int64 3"},
    {"Integer + Int64", I(7), "+", K(varInt64, 5), "Int64 12"},
    {"QWord + Integer", K(varQWord, 5), "+", I(7), "Int64 12"},
    {"MaxInt + 1 widens", I(INT32_MAX), "+", I(1), "Int64 2147483648"},
    {"MaxInt * MaxInt", I(INT32_MAX), "*", I(INT32_MAX), "Int64 4611686014132420609"},
    {"Int64 overflow goes to Double", K(varInt64, INT64_MAX), "+", I(1), "Double 9.22337203685478E18"},
    {"Int64 * overflow", K(varInt64, INT64_MAX), "*", I(2), "Double 1.84467440737096E19"},
    {"Int64 - underflow", K(varInt64, INT64_MIN), "-", I(1), "Double -9.22337203685478E18"},
    {"QWord wraps as Int64", K(varQWord, -1), "+", I(1), "Int64 0"},
    {"Integer + Double", I(7), "+", D(2.5), "Double 9.5"},
    {"Single + Single", Variant::ofSingle(1.5f), "+", Variant::ofSingle(1.5f), "Double 3"},
    // Division.
    {"/ is always Double", I(7), "/", I(2), "Double 3.5"},
    {"/ exact", I(8), "/", I(2), "Double 4"},
    {"div", I(7), "div", I(2), "Integer 3"},
    {"div truncates", I(-7), "div", I(2), "Integer -3"},
    {"mod keeps the dividend's sign", I(-7), "mod", I(2), "Integer -1"},
    {"div by zero", I(7), "div", I(0), "!EDivByZero: Division by zero"},
    {"mod by zero", I(7), "mod", I(0), "!EDivByZero: Division by zero"},
    {"/ by zero", I(7), "/", I(0), "!EZeroDivide: Floating point division by zero"},
    {"0 / 0", I(0), "/", I(0), "!EInvalidOp: Invalid floating point operation"},
    {"float overflow", D(1e308), "*", I(10), "!EInvalidOp: Invalid floating point operation"},
    {"float div rounds half to even (2.5)", D(2.5), "div", I(1), "Integer 2"},
    {"float div rounds half to even (3.5)", D(3.5), "div", I(1), "Integer 4"},
    {"float div beyond 32 bits", D(1e10), "div", I(1), "Int64 10000000000"},
    // Strings meet numbers through Double; two strings concatenate.
    {"numeric text + Integer", S("12.5"), "+", I(7), "Double 19.5"},
    {"Integer + numeric text", I(7), "+", S("3"), "Double 10"},
    {"text + text", S("abc"), "+", S("3"), "String abc3"},
    {"text - text", S("3"), "-", S("3"), "Double 0"},
    {"text that is no number", S("abc"), "+", I(7), "!EVariantError: Invalid variant type cast"},
    {"leading blanks are allowed", S(" 7"), "+", I(1), "Double 8"},
    {"trailing blanks are not", S("7 "), "+", I(1), "!EVariantError: Invalid variant type cast"},
    {"text div reads integers", S("7"), "div", S("2"), "Integer 3"},
    // Empty makes an arithmetic result Empty; Null propagates. Division with
    // Empty stops the platform's program with run-time error 200 (division by
    // zero); here it raises that error.
    {"Empty + Integer", E, "+", I(7), "Empty"},
    {"Integer - Empty", I(7), "-", E, "Empty"},
    {"Empty + text", E, "+", S("abc"), "Empty"},
    {"Empty and", E, "and", I(3), "Empty"},
    {"Empty / Integer", E, "/", I(7), "!EDivByZero: Division by zero"},
    {"Integer div Empty", I(7), "div", E, "!EDivByZero: Division by zero"},
    {"Null + Integer", N, "+", I(7), "Null"},
    {"Null / Integer", N, "/", I(7), "Null"},
    {"Null + Empty is Empty", N, "+", E, "Empty"},
    // Booleans: True is -1.
    {"True + Integer", B(true), "+", I(7), "Integer 6"},
    {"True + True", B(true), "+", B(true), "Double -2"},
    {"Smallint + True", K(varSmallint, 3), "+", B(true), "Double 2"},
    {"True / True", B(true), "/", B(true), "!EVariantInvalidOpError: Invalid variant operation Boolean / Boolean"},
    {"Boolean and", B(true), "and", B(false), "Boolean False"},
    {"True xor Integer is bitwise", B(true), "xor", I(2), "Integer -3"},
    {"Integer xor True is logical", I(2), "xor", B(true), "Boolean False"},
    {"Integer and", I(7), "and", I(3), "Integer 3"},
    {"numeric texts and", S("6"), "and", S("3"), "Integer 2"},
    // Shifts: 32-bit for integers (count mod 32), 64-bit for Int64 (count mod 64).
    {"1 shl 33", I(1), "shl", I(33), "Integer 2"},
    {"1 shl 31", I(1), "shl", I(31), "Integer -2147483648"},
    {"-1 shr 28", I(-1), "shr", I(28), "Integer 15"},
    {"Byte shl", K(varByte, 200), "shl", I(4), "Integer 3200"},
    {"Int64 shr", K(varInt64, -1), "shr", I(60), "Int64 15"},
    {"Int64 shl", K(varInt64, 1), "shl", I(40), "Int64 1099511627776"},
    {"Double shl is 64-bit", D(1.0), "shl", I(33), "Int64 8589934592"},
    // Currency and dates keep their kind.
    {"Currency + Integer", Variant::ofCurrency(15000), "+", I(7), "Currency 8.5"},
    {"Currency / Currency", Variant::ofCurrency(10000), "/", Variant::ofCurrency(30000), "Currency 0.3333"},
    {"Date - Date is Double", Variant::ofDate(45000.25), "-", Variant::ofDate(45000.25), "Double 0"},
    {"Date * Integer is Double", Variant::ofDate(1.5), "*", I(2), "Double 3"},
    {"Date + Integer", Variant::ofDate(45000.25), "+", I(7), "Date 22-3-23 06:00:00"},
    {"Date + date text", Variant::ofDate(0.5), "+", S("17-3-23"), "Date 17-3-23 12:00:00"},
    {"Date - date text stays Date", Variant::ofDate(45002), "-", S("17-3-23"), "Date 00:00:00"},
    {"Date = date text", Variant::ofDate(45002), "=", S("17-3-23"), "Boolean True"},
    {"Date + text that is no date", Variant::ofDate(45002), "+", S("abc"),
     "!EVariantError: Invalid variant type cast"},
    // Comparison.
    {"Integer = Double", I(7), "=", D(7.0), "Boolean True"},
    {"Integer = numeric text", I(7), "=", S("7"), "Boolean True"},
    {"text < Integer compares numbers", S("10"), "<", I(9), "Boolean False"},
    {"text < text compares bytes", S("10"), "<", S("9"), "Boolean True"},
    {"case matters", S("abc"), "=", S("ABC"), "Boolean False"},
    {"text that is no number = Integer", S("abc"), "=", I(7), "!EVariantError: Invalid variant type cast"},
    {"Empty = Empty", E, "=", E, "Boolean True"},
    {"Empty = 0", E, "=", I(0), "Boolean False"},
    {"Empty = empty text", E, "=", S(""), "Boolean False"},
    {"Empty < 1", E, "<", I(1), "Boolean True"},
    {"Empty < -1", E, "<", I(-1), "Boolean True"},
    {"Null = Null", N, "=", N, "Boolean True"},
    {"Null = Integer", N, "=", I(7), "Boolean False"},
    {"Null < Integer", N, "<", I(7), "Boolean True"},
    {"Empty < Null", E, "<", N, "Boolean True"},
    {"True = -1", B(true), "=", I(-1), "Boolean True"},
    {"True = 'True'", B(true), "=", S("True"), "Boolean True"},
    {"False < True", B(false), "<", B(true), "Boolean True"},
    {"0.1 + 0.2 = 0.3", D(0.1 + 0.2), "=", D(0.3), "Boolean False"},
    {"QWord max = -1", K(varQWord, -1), "=", K(varInt64, -1), "Boolean True"},
    // Unary operators.
    {"- Empty", E, "neg", E, "Smallint 0"},
    {"- Null", N, "neg", E, "Null"},
    {"- MinInt wraps", I(INT32_MIN), "neg", E, "Integer -2147483648"},
    {"- Byte", K(varByte, 5), "neg", E, "Smallint -5"},
    {"- LongWord", K(varLongWord, 4000000000), "neg", E, "Int64 -4000000000"},
    {"- True", B(true), "neg", E, "Smallint -1"},
    {"- numeric text", S("5"), "neg", E, "Double -5"},
    {"not Empty", E, "not", E, "ShortInt -1"},
    {"not Byte", K(varByte, 5), "not", E, "Byte 250"},
    {"not Double", D(2.5), "not", E, "Integer -3"},
    {"not Boolean text", S("True"), "not", E, "Boolean False"},
    {"not text", S("x"), "not", E, "!EVariantInvalidOpError: Invalid variant operation not String"},
};

TEST(VariantOperators, PlatformTable) {
  // The lambda captures the row by reference, which is sound because Outcome calls it before the
  // loop moves on.
  for (const Row& row : kRows)
    EXPECT_EQ(Outcome([&] { return apply(row.op, row.left, row.right); }), row.expected) << row.what;
}

// Where the platform traps or wraps, the results here are the sound ones.
TEST(VariantOperators, OverflowingQuotientsAreDefined) {
  // The quotient would be 2^63, one more than Int64 holds. In C++ that division is undefined, so
  // it has to be caught before it is carried out.
  EXPECT_EQ(Outcome([] { return apply("div", K(varInt64, INT64_MIN), I(-1)); }), "!EIntOverflow: Arithmetic overflow");
  // The remainder is 0 and fits, but C++ leaves % undefined when the quotient overflows, so this
  // pair needs handling of its own as well.
  EXPECT_EQ(Outcome([] { return apply("mod", K(varInt64, INT64_MIN), I(-1)); }), "Int64 0");
  // Integers divide in Int64, so 2147483648 is computed without overflow and then widens the
  // result because it does not fit an Integer.
  EXPECT_EQ(Outcome([] { return apply("div", I(INT32_MIN), I(-1)); }), "Int64 2147483648");
  // ofCurrency takes ten-thousandths: 100000000000000 is 10000000000.0000. The whole quotient is
  // beyond 32 bits and therefore comes back as Int64.
  EXPECT_EQ(Outcome([] { return apply("div", Variant::ofCurrency(100000000000000), I(1)); }), "Int64 10000000000");
  // In ten-thousandths, 50000 * 12346 = 617300000 has the scale in it twice. Dividing by 10000
  // once gives 61730, which is 6.173.
  EXPECT_EQ(Outcome([] { return apply("*", Variant::ofCurrency(50000), Variant::ofCurrency(12346)); }),
            "Currency 6.173");
  // One ten-thousandth above the largest Currency. It raises, where the same step on an Int64 goes
  // over to Double.
  EXPECT_EQ(Outcome([] { return apply("+", Variant::ofCurrency(INT64_MAX), Variant::ofCurrency(1)); }),
            "!EOverflow: Floating point overflow");
  // A negative count is reduced like any other: -1 mod 32 is 31, so the single bit lands on the
  // sign bit.
  EXPECT_EQ(Outcome([] { return apply("shl", I(1), I(-1)); }), "Integer -2147483648");
  // INT64_MIN is a multiple of 64, so the count INT64_MIN + 65 reduces to 1 and 1 becomes 2.
  EXPECT_EQ(Outcome([] { return apply("shl", K(varInt64, 1), K(varInt64, INT64_MIN + 65)); }), "Int64 2");
}

TEST(VariantOperators, ArraysSetsAndRecordsTakeNoArithmetic) {
  Variant a = Variant::createArray(0, 2);
  EXPECT_EQ(Outcome([&] { return apply("+", a, I(1)); }),
            "!EVariantInvalidOpError: Invalid variant operation Array of Variant + Integer");
  // Even a test for equality with Empty raises for an array, so the type has to be checked before
  // comparing.
  EXPECT_EQ(Outcome([&] { return apply("=", a, E); }),
            "!EVariantInvalidOpError: Invalid variant operation Array of Variant = Empty");
  // For a unary operator the message puts the operator before the only type name.
  EXPECT_EQ(Outcome([&] { return apply("neg", a, E); }),
            "!EVariantInvalidOpError: Invalid variant operation - Array of Variant");
  SetBits bits;
  bits.include(3);
  EXPECT_EQ(Outcome([&] { return apply("+", Variant(bits), I(1)); }),
            "!EVariantInvalidOpError: Invalid variant operation Set + Integer");
}

TEST(VariantOperators, SetsAndRecordsCompareByContent) {
  SetBits one, other;
  one.include(3);
  one.include(200);
  other = one;
  EXPECT_TRUE(VarEquals(Variant(one), Variant(other)));
  // Now the sets differ in one high member only, so a comparison that looked at just the low
  // members would still call them equal.
  other.exclude(200);
  EXPECT_FALSE(VarEquals(Variant(one), Variant(other)));
  // Sets have no order, so the answer is NotEqual and neither Less nor Greater. Code that tests
  // only for Less must not take false to mean greater or equal.
  EXPECT_EQ(VarCompare(Variant(one), Variant(other)), VarCompareResult::NotEqual);
  // The arrays differ in the last byte alone, so the whole given length has to be compared.
  const std::uint8_t r1[] = {1, 2, 3}, r2[] = {1, 2, 4};
  EXPECT_TRUE(VarEquals(Variant::ofRecord(r1, 3), Variant::ofRecord(r1, 3)));
  EXPECT_FALSE(VarEquals(Variant::ofRecord(r1, 3), Variant::ofRecord(r2, 3)));
}

}  // namespace

// Assigning a Variant to itself, or an array its own element, keeps the value
// (the payload is taken before the old one is released).
TEST(VariantOperators, AssignmentFromItselfOrItsOwnElement) {
  Variant text("kept text");
  // The reference makes the next line a self-assignment without writing text = text, which
  // compilers may warn about.
  Variant& same = text;
  text = same;
  EXPECT_EQ(text.toString(), "kept text");

  Variant shared("shared");
  // Gives the payload a second holder. If the self-assignment below released it once too often,
  // other would be left reading freed text.
  Variant other = shared;
  shared = *&shared;
  EXPECT_EQ(shared.toString(), "shared");
  EXPECT_EQ(other.toString(), "shared");

  Variant array = Variant::createArray(0, 1);
  array.put(1, Variant("element"));
  array = *&array;
  EXPECT_EQ(array.at(1).toString(), "element");
  // The old payload holds the very value being assigned, and the variable changes from an array to
  // a string in this step.
  array = array.at(1);
  EXPECT_EQ(array.toString(), "element");
}
