// JSON text in and out: the layouts, number and string texts and the errors of
// malformed input. Expected texts come from the platform's own JSON classes.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/classes/string_stream.h"
#include "platform/json/json_float_num.h"
#include "platform/json/json_parser.h"
#include "platform/json/json_writer.h"
#include "platform/rtl/format_settings.h"

namespace {

std::unique_ptr<TJSONData> parse(const std::string& text, bool utf8 = true) {
  return std::unique_ptr<TJSONData>(GetJSON(text, utf8));
}

// Binary mode keeps line ends as they are in the file, since the result is compared byte for byte.
// A file that cannot be opened gives an empty string, which shows up as a failed comparison.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Restores the float factory and the decimal separator a test changed.
struct FloatSettingsGuard {
  // Read when the guard is constructed, so the guard must be declared before the test changes the
  // separator.
  char separator = FormatSettings().DecimalSeparator;
  // The separator returns to its saved value, but the factory is not saved: afterwards floats are
  // made as TJSONFloatNumber, whatever was installed before.
  ~FloatSettingsGuard() {
    FormatSettings().DecimalSeparator = separator;
    SetJSONFloatFactory([](TJSONFloat v) { return new TJSONFloatNumber(v); });
  }
};

TEST(JsonText, LayoutsMatchThePlatformForEveryOption) {
  // Mixes scalars of each kind, nested arrays and objects, and empty ones, because the layout
  // options treat these differently. The value of "big" does not fit 32 bits.
  const std::string doc = R"({"name":"Ann","age":30,"big":12345678901,"pi":3.25,"ok":true,"no":false,"nil":null,)"
                          R"("list":[1,"two",[3,4],{"x":5},[]],"obj":{"a":{"b":[10,20]}},"empty":{}})";
  auto d = parse(doc);
  std::string out = "== layout\n" + d->AsJSON() + "\n";
  // Appends one headed block to out. Names and order of the blocks are part of the expected file,
  // so adding, renaming or moving a call means changing that file too.
  auto section = [&](const std::string& name, TFormatOptions o, int indent = 2) {
    out += "--" + name + "\n" + d->FormatJSON(o, indent) + "\n";
  };
  section("default", 0);
  section("indent4", 0, 4);
  // Casts 0 to 5 to options, so the headings opt0 to opt5 are tied to the ordinals of
  // TFormatOption; reordering that enum changes what each block shows.
  for (int i = 0; i <= 5; ++i) section("opt" + std::to_string(i), FormatOption(TFormatOption(i)));
  section("sla+slo", FormatOption(foSingleLineArray) | FormatOption(foSingleLineObject));
  section("tab", FormatOption(foUseTabchar), 1);
  section("tab3", FormatOption(foUseTabchar), 3);
  section("sla+slo+skipws",
          FormatOption(foSingleLineArray) | FormatOption(foSingleLineObject) | FormatOption(foSkipWhiteSpace));
  section("skipws+dnq", FormatOption(foSkipWhiteSpace) | FormatOption(foDoNotQuoteMembers));
  section("sla+slo+skipwslead", FormatOption(foSingleLineArray) | FormatOption(foSingleLineObject) |
                                    FormatOption(foSkipWhiteSpaceOnlyLeading));
  section("slo only skipwslead", FormatOption(foSingleLineObject) | FormatOption(foSkipWhiteSpaceOnlyLeading));
  // One heading for all six texts: empty containers alone and nested, then bare scalars, each with
  // the default arguments of FormatJSON.
  out += "--empty\n";
  for (const char* t : {"[]", "{}", "[[],{}]", R"({"a":[],"b":{}})", "5", R"("s")"})
    out += parse(t)->FormatJSON() + "\n";
  EXPECT_EQ(out, readFile(VELKO_TEST_DATA "/format_layouts.txt"));
}

TEST(JsonText, SkipWhiteSpaceOnlyLeadingKeepsTheBlankAfterTheColon) {
  auto d = parse(R"({"name":"Ann","list":[1,{"x":[]}],"e":{}})");
  // With both options set the blank after the colon stays, as in "name": "Ann". With
  // foSkipWhiteSpace alone, as in the last check, it goes: "name":"Ann".
  TFormatOptions lead = FormatOption(foSkipWhiteSpace) | FormatOption(foSkipWhiteSpaceOnlyLeading);
  TFormatOptions single = FormatOption(foSingleLineArray) | FormatOption(foSingleLineObject);
  // Without a single-line option an empty array still breaks between its brackets, while an empty
  // object stays {}.
  EXPECT_EQ(
      d->FormatJSON(lead),
      "{\n  \"name\": \"Ann\",\n  \"list\": [\n    1,\n    {\n      \"x\": [\n      ]\n    }\n  ],\n  \"e\": {}\n}");
  EXPECT_EQ(d->FormatJSON(lead | single), R"({"name": "Ann","list": [1,{"x": []}],"e": {}})");
  // Only arrays are on a single line here, so the object inside the list still breaks and indents
  // its member by its full depth, six blanks.
  EXPECT_EQ(d->FormatJSON(FormatOption(foSkipWhiteSpace) | FormatOption(foSingleLineArray)),
            "{\n  \"name\":\"Ann\",\n  \"list\":[1,{\n      \"x\":[]\n    }],\n  \"e\":{}\n}");
}

TEST(JsonText, NumberKindsFollowTheMagnitude) {
  struct Case {
    const char* text;
    TClass cls;
    const char* json;
  };
  // The smallest kind that holds the value wins. 2147483648 is one past the 32-bit maximum and
  // becomes an Int64, 18446744073709551615 is 2^64-1 and needs a QWord, and thirty digits fit no
  // integer kind, so they become a float. A point or an exponent makes a float at any size: 1e5 is
  // not an integer. Float text has 17 significant digits, hence 2.7000000000000002.
  const Case cases[] = {
      {"2", TJSONIntegerNumber::StaticClass(), "2"},
      {"-2147483648", TJSONIntegerNumber::StaticClass(), "-2147483648"},
      {"2147483648", TJSONInt64Number::StaticClass(), "2147483648"},
      {"-9223372036854775808", TJSONInt64Number::StaticClass(), "-9223372036854775808"},
      {"18446744073709551615", TJSONQWordNumber::StaticClass(), "18446744073709551615"},
      {"123456789012345678901234567890", TJSONFloatNumber::StaticClass(), "1.2345678901234568E+029"},
      {"-0", TJSONIntegerNumber::StaticClass(), "0"},
      {"01", TJSONIntegerNumber::StaticClass(), "1"},
      {".5", TJSONFloatNumber::StaticClass(), "5.0000000000000000E-001"},
      {"1e5", TJSONFloatNumber::StaticClass(), "1.0000000000000000E+005"},
      {"0.5e-3", TJSONFloatNumber::StaticClass(), "5.0000000000000001E-004"},
      {"2.7", TJSONFloatNumber::StaticClass(), "2.7000000000000002E+000"},
      // Too small for a double: as near to 0 as a double comes.
      {"1e-400", TJSONFloatNumber::StaticClass(), "0.0000000000000000E+000"},
      {"4.9e-324", TJSONFloatNumber::StaticClass(), "4.9406564584124654E-324"},
      {"1.7976931348623157e308", TJSONFloatNumber::StaticClass(), "1.7976931348623157E+308"},
  };
  for (const Case& c : cases) {
    auto d = parse(c.text);
    // Compares the exact class, so a descendant of the expected number class would fail too.
    EXPECT_EQ(d->ClassType(), c.cls) << c.text;
    EXPECT_EQ(d->AsJSON(), c.json) << c.text;
  }
}

TEST(JsonText, FloatNumHasThePlainDecimalTextWithAPointEverywhere) {
  FloatSettingsGuard guard;
  // None of the texts below may pick up this comma; JSON needs the point whatever the user's
  // locale.
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(TJSONFloatNumber(1.5).AsJSON(), "1.5000000000000000E+000");
  EXPECT_EQ(TJSONFloatNumber(2).AsString(), "2.0000000000000000E+000");
  // The ".0" keeps a whole float apart from an integer: the text "2.0" parses back as a float, "2"
  // as an integer.
  EXPECT_EQ(TJSONFloatNum(2).AsString(), "2.0");
  EXPECT_EQ(TJSONFloatNum(1.0 / 3).AsJSON(), "0.3333333333333333");
  EXPECT_EQ(TJSONFloatNum(-1.5).AsJSON(), "-1.5");
  EXPECT_EQ(TJSONFloatNum(123456.789).AsJSON(), "123456.789");

  // Switches the class used for floats made from now on. The checks below go through each route
  // that creates one: parsing, Clone, AddFloat, SetFloats and CreateJSONFloat.
  UseJSONFloatNum();
  auto d = parse("[1.5, 2.0, 2, 0.1]");
  EXPECT_EQ(d->AsJSON(), "[1.5, 2.0, 2, 0.1]");
  EXPECT_TRUE(d->Items(0)->Is<TJSONFloatNum>());
  std::unique_ptr<TJSONData> copy(d->Clone());
  EXPECT_TRUE(copy->Items(1)->Is<TJSONFloatNum>());
  auto* a = static_cast<TJSONArray*>(d.get());
  a->AddFloat(0.25);
  a->SetFloats(0, 3);
  std::unique_ptr<TJSONData> made(CreateJSONFloat(2));
  // Element 0 was 1.5 and is now 3.0; 0.25 was appended. The third element stays "2" because it
  // was parsed without a point and is an integer, which the float factory does not touch.
  EXPECT_EQ(a->AsJSON() + " " + made->AsJSON(), "[3.0, 2.0, 2, 0.1, 0.25] 2.0");
  // Only the plain constructor stays with the library's own text.
  EXPECT_EQ(TJSONFloatNumber(2).AsJSON(), "2.0000000000000000E+000");
}

TEST(JsonText, StringsEscapeQuotesBackslashesAndControlCharacters) {
  EXPECT_EQ(TJSONString("a\"b\\c/d\b\t\n\f\r\x01\x1f\x7f\xc3\xa9").AsJSON(),
            "\"a\\\"b\\\\c/d\\b\\t\\n\\f\\r\\u0001\\u001F\x7f\xc3\xa9\"");
  // The length 3 is needed: without it the string would end at the zero byte and hold only "a".
  EXPECT_EQ(TJSONString(std::string("a\0b", 3)).AsJSON(), "\"a\\u0000b\"");
  struct Case {
    const char* text;
    bool utf8;
    const char* value;
  };
  const Case cases[] = {
      {R"("\u00e9\u20ac\ud83d\ude00\/\b\t\n\f\r\"\\")", true, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80/\b\t\n\f\r\"\\"},
      {R"("\u00e9\u20ac")", false, "\xe9?"},
      {"\"\xc3\xa9\"", false, "\xc3\xa9"},
      {R"("\ud83d")", true, "\xef\xbf\xbd"},
      {R"("\ude00x")", true, "\xef\xbf\xbdx"},
      {"'single'", true, "single"},
      {"\"a\nb\tc\"", true, "a\nb\tc"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.text, c.utf8)->AsString(), c.value) << c.text;
  // Member names may come without quotes, but are written with them unless foDoNotQuoteMembers is
  // set. Even then the quote inside a"b stays escaped.
  auto o = parse(R"({"a\"b":1, bare : 2})");
  EXPECT_EQ(o->AsJSON(), R"({ "a\"b" : 1, "bare" : 2 })");
  EXPECT_EQ(o->FormatJSON(FormatOption(foDoNotQuoteMembers) | FormatOption(foSingleLineObject)),
            R"({ a\"b : 1, bare : 2 })");
}

TEST(JsonText, MalformedTextNamesThePosition) {
  // A null message means that only the exception class is checked, as for the long number at the
  // end of the table.
  struct Case {
    const char* text;
    TClass cls;
    const char* message;
  };
  // Characters that cannot form a token raise EScannerError, tokens in the wrong place
  // EJSONParser. "tru" counts as a token and so is a parser error.
  TClass parser = EJSONParser::StaticClass(), scanner = EScannerError::StaticClass();
  // Scanner positions count from 0 within the line and in characters, not bytes: the bare two-byte
  // letter after ["ж", is at 6, although its byte offset is 7. For a misplaced bracket the parser
  // gives the position after it, 4 for the ] in [1,], but an out-of-range number is reported at
  // its start: 1 in [1e400. The value 0.0018e311 is 1.8e308, just above the largest double.
  const Case cases[] = {
      {"", parser, "Error at line 1, Pos 0: Unexpected EOF encountered."},
      {"   ", parser, "Error at line 1, Pos 3: Unexpected EOF encountered."},
      {"[1,2", parser, "Error at line 1, Pos 4: Expected comma (,) or square bracket (]), got token \"EOF\"."},
      {"[1,]", parser, "Error at line 1, Pos 4: Unexpected token (]) encountered."},
      {"{\"a\":}", parser, "Error at line 1, Pos 6: Unexpected token (}) encountered."},
      {"{\"a\" 1}", parser, "Error at line 1, Pos 6: Expected colon (:), got token \"1\"."},
      {"[1 2]", parser, "Error at line 1, Pos 4: Expected comma (,) or square bracket (]), got token \"2\"."},
      {"{\"a\":1 \"b\":2}", parser, "Error at line 1, Pos 8: Expected comma (,) or brace (}), got token \"b\"."},
      {"tru", parser, "Error at line 1, Pos 3: Unexpected token (tru) encountered."},
      {"{\"a\":1,}", parser, "Error at line 1, Pos 8: Unexpected token (}) encountered."},
      {"[\n1,\n2,\n]", parser, "Error at line 4, Pos 1: Unexpected token (]) encountered."},
      {"{", parser, "Error at line 1, Pos 1: Expected element name, got token \"EOF\""},
      {"\"abc", scanner, "Unterminated string at line 1, pos 4"},
      {"1.", scanner, "Invalid character at line 1, pos 1: '.'"},
      {"-", scanner, "Unexpected end of text at line 1, pos 1"},
      {"+1", scanner, "Invalid character at line 1, pos 0: '+'"},
      {"\"\\x\"", scanner, "Invalid character at line 1, pos 2: 'x'"},
      {"\"\\u12\"", scanner, "Invalid character at line 1, pos 5: '\"'"},
      {"[1,\n  @]", scanner, "Invalid character at line 2, pos 2: '@'"},
      {"[\"\xd0\xb6\", \xd0\xb6]", scanner, "Invalid character at line 1, pos 6: '\xd0\xb6'"},
      {"// c\n1", scanner, "Invalid character at line 1, pos 0: '/'"},
      // Beyond the range of a double, whatever the sign or the spelling.
      {"[1e400, -1e400]", parser, "Error at line 1, Pos 1: Number 1e400 is out of the range of a float."},
      {"[0,\n -1e400]", parser, "Error at line 2, Pos 1: Number -1e400 is out of the range of a float."},
      {"{\"a\": 0.0018e311}", parser, "Error at line 1, Pos 6: Number 0.0018e311 is out of the range of a float."},
      {"1797693134862315900000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       parser, nullptr},
  };
  for (const Case& c : cases) {
    try {
      parse(c.text);
      // Records the failure without throwing, so the catch below does not see it and the remaining
      // cases still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.ClassType(), c.cls) << c.text;
      if (c.message) {
        EXPECT_EQ(e.Message, c.message) << c.text;
      }
    }
  }
  // Kept out of the table because this message carries no position; it has the wording a
  // TJSONObject uses when a name is added twice.
  try {
    parse(R"({"a":1,"a":2})");
    ADD_FAILURE();
  } catch (const EJSON& e) {
    EXPECT_EQ(e.Message, "Duplicate object member: \"a\"");
  }
}

TEST(JsonText, TextAfterTheFirstValueIsLeftUnread) {
  // Parsing stops once the first value is complete, so the "x", which would be an error on its
  // own, is not looked at. Callers that need the whole text to be one value must check that
  // themselves.
  EXPECT_EQ(parse("[1]x")->AsJSON(), "[1]");
  EXPECT_EQ(parse("1 2")->AsJSON(), "1");
  EXPECT_EQ(parse(" \t\r\n[ ]")->AsJSON(), "[]");
  // The capital is accepted on input, but the value is written in lower case.
  EXPECT_EQ(parse("True")->AsJSON(), "true");
}

TEST(JsonText, NestingBeyondTheLimitIsAParseErrorNotACrash) {
  // Exactly at the limit, and closed properly, the text must still parse. Count is 1 because the
  // outermost array holds just the next one.
  std::string ok(JSONMaxDepth, '[');
  ok += std::string(JSONMaxDepth, ']');
  EXPECT_EQ(parse(ok)->Count(), 1);
  // No bracket is closed, so the depth check has to fire before the end of the text is reached.
  // Position 1000, counted from 0, is the 1001st bracket, the first one too deep.
  std::string deep = std::string(200000, '[');
  try {
    parse(deep);
    ADD_FAILURE();
  } catch (const EJSONParser& e) {
    EXPECT_EQ(e.Message, "Error at line 1, Pos 1000: Nesting deeper than 1000 levels.");
  }
  std::string objects;
  // Objects count towards the same limit as arrays; 5000 levels are well past it.
  for (int i = 0; i < 5000; ++i) objects += "{\"a\":";
  EXPECT_THROW(parse(objects), EJSONParser);
}

TEST(JsonText, StreamsAreReadFromTheirPosition) {
  TStringStream s("xx{\"a\":[1,2]}");
  // Skips the "xx", which is not JSON; reading from the start of the stream would fail on it.
  s.SetPosition(2);
  std::unique_ptr<TJSONData> d(GetJSONFromStream(&s));
  EXPECT_EQ(d->AsJSON(), R"({ "a" : [1, 2] })");
  TStringStream latin("\"\\u00e9\"");
  std::unique_ptr<TJSONParser> p(TJSONParser::CreateFromStream(&latin, false));
  std::unique_ptr<TJSONData> e(p->Parse());
  EXPECT_EQ(e->AsString(), "\xe9");
}

}  // namespace
