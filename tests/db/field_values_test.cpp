// Field values: the conversions of each field class, their texts and the
// platform's error texts; formats, display values, ranges and field events.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/field_boolean.h"
#include "platform/db/field_datetime.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_numeric.h"
#include "platform/db/field_string.h"
#include "platform/db/field_variant.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/db/db_test_support.h"

namespace {
// Runs conversions through a real dataset: a value goes in by one setter of a field and comes out
// as text, number, Variant or native buffer. The fixture opens a dataset with eleven fields and
// starts a new record, so its tests can assign at once without calling Edit. The rows of a case
// table share that one record, so a value stays until something overwrites it. Refusals are
// compared as text made of the exception's class name and message. Two tests build their own
// dataset instead, one for a text field of size 0 and one for a Variant field.
class FieldValues : public ::testing::Test {
 protected:
  // The definitions must be in place before Open, which makes the fields from them. Their order
  // counts too: "S" is added ninth, so its FieldNo is 9 and its Index 8, and a definition put in
  // front of it would shift both.
  void SetUp() override {
    TFieldDefs* defs = D.FieldDefs();
    defs->Add("I", ftInteger);
    defs->Add("SI", ftSmallint);
    defs->Add("W", ftWord);
    defs->Add("LI", ftLargeint);
    defs->Add("F", ftFloat);
    defs->Add("CU", ftCurrency);
    defs->Add("C", ftBCD);
    defs->Add("B", ftBoolean);
    defs->Add("S", ftString, 10);
    defs->Add("D", ftDate);
    defs->Add("DT", ftDateTime);
    D.Open();
    D.Append();
  }
  TField* F(const char* name) { return D.FieldByName(name); }
  // The error text an action raises, or "ok".
  template <class Action>
  static std::string Outcome(Action action) {
    // Catching by reference keeps the real class of a derived exception, so ClassName tells
    // EConvertError from EDatabaseError. Something not derived from Exception passes through and
    // fails the test.
    try {
      action();
    } catch (Exception& e) {
      return e.ClassName() + ": " + e.Message;
    }
    return "ok";
  }
  TRowStoreDataSet D;
};

TEST_F(FieldValues, DefaultFieldsHaveThePlatformsClassesAndLayout) {
  const std::pair<const char*, const char*> classes[] = {
      {"I", "TLongintField"}, {"SI", "TSmallintField"}, {"W", "TWordField"},     {"LI", "TLargeintField"},
      {"F", "TFloatField"},   {"CU", "TCurrencyField"}, {"C", "TBCDField"},      {"B", "TBooleanField"},
      {"S", "TStringField"},  {"D", "TDateField"},      {"DT", "TDateTimeField"}};
  for (auto [name, cls] : classes) EXPECT_EQ(F(name)->ClassName(), cls) << name;
  EXPECT_EQ(F("I")->Alignment(), taRightJustify);
  EXPECT_EQ(F("S")->Alignment(), taLeftJustify);
  EXPECT_EQ(F("S")->DisplayWidth(), 10);
  // The buffer of a string field takes one byte more than its declared size of 10.
  EXPECT_EQ(F("S")->DataSize(), 11);
  EXPECT_EQ(F("SI")->DataSize(), 2);
  EXPECT_EQ(F("B")->DataSize(), 2);
  EXPECT_EQ(F("S")->FieldNo(), 9);
  EXPECT_EQ(F("S")->Index(), 8);
  EXPECT_TRUE(F("I")->IsValidChar('7'));
  EXPECT_FALSE(F("I")->IsValidChar('x'));
  EXPECT_TRUE(F("F")->IsValidChar('E'));
  EXPECT_TRUE(F("S")->IsValidChar('x'));
  // Five is the length of "False", the longer of the two display words.
  EXPECT_EQ(F("B")->DisplayWidth(), 5);
}

TEST_F(FieldValues, ConversionsFollowThePlatformsRules) {
  struct Case {
    const char* field;
    void (*set)(TField*);
    const char* asString;
  };
  // Currency arguments are integers scaled by 10000, so 25000 means 2.5 and an integer field
  // rounds it to 2. A float's AsString keeps 15 significant digits. A boolean becomes "T" in a
  // string field but "True" in a boolean field. A string longer than the declared 10 bytes is cut
  // without an error.
  const Case cases[] = {
      {"I", [](TField* f) { f->SetAsFloat(2.5); }, "2"},  // halves round to even
      {"I", [](TField* f) { f->SetAsFloat(3.5); }, "4"},
      {"I", [](TField* f) { f->SetAsBoolean(true); }, "1"},
      {"I", [](TField* f) { f->SetAsVariant(Variant(4.6)); }, "5"},
      {"I", [](TField* f) { f->SetAsVariant(Variant("42")); }, "42"},
      {"I", [](TField* f) { f->SetAsCurrency(25000); }, "2"},
      {"F", [](TField* f) { f->SetAsInteger(7); }, "7"},
      {"F", [](TField* f) { f->SetAsBoolean(true); }, "1"},
      {"F", [](TField* f) { f->SetAsFloat(1.0 / 3); }, "0.333333333333333"},
      {"C", [](TField* f) { f->SetAsFloat(2.5); }, "2.5"},
      {"C", [](TField* f) { f->SetAsBoolean(true); }, "1"},
      {"B", [](TField* f) { f->SetAsInteger(7); }, "True"},
      {"B", [](TField* f) { f->SetAsString("f"); }, "False"},
      {"S", [](TField* f) { f->SetAsFloat(2.5); }, "2.5"},
      {"S", [](TField* f) { f->SetAsBoolean(true); }, "T"},
      {"S", [](TField* f) { f->SetAsString("abcdefghijklmnop"); }, "abcdefghij"},
      {"S", [](TField* f) { f->SetAsString("  pad  "); }, "  pad  "},
      {"LI", [](TField* f) { f->SetAsFloat(1e10); }, "10000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " -> " + c.asString);
    c.set(F(c.field));
    EXPECT_EQ(F(c.field)->AsString(), c.asString);
  }
  // Rounding goes to the nearest integer, not towards zero: -2.7 gives -3.
  F("F")->SetAsFloat(-2.7);
  EXPECT_EQ(F("F")->AsInteger(), -3);
  // 10000000000 is 2 * 4294967296 + 1410065408, and the remainder is what a 32-bit read returns.
  F("F")->SetAsFloat(1e10);
  EXPECT_EQ(F("F")->AsInteger(), 1410065408);  // the low 32 bits, as on the platform
  // "LI" still holds 10000000000 from the last row of the table.
  EXPECT_EQ(F("LI")->AsInteger(), 1410065408);
  F("C")->SetAsFloat(2.5);
  EXPECT_EQ(F("C")->AsInteger(), 2);
  // "S" still holds "  pad  " from the table, which is no true word; it reads as false and raises
  // nothing.
  EXPECT_TRUE(F("S")->AsBoolean() == false);
  F("S")->SetAsString("Yes");
  EXPECT_TRUE(F("S")->AsBoolean());
}

TEST_F(FieldValues, VariantKindsMatchTheFieldTypes) {
  const std::pair<const char*, VarType> kinds[] = {
      {"I", varInteger},  {"SI", varInteger}, {"W", varInteger}, {"LI", varInt64}, {"F", varDouble}, {"CU", varDouble},
      {"C", varCurrency}, {"B", varBoolean},  {"S", varString},  {"D", varDate},   {"DT", varDate}};
  // One pass per field covers the full circle: null in the new record, a value of the expected
  // kind after a text is assigned, and null again after a Null Variant. Smallint and word fields
  // share varInteger, and the currency field "CU" reads as a double; varCurrency belongs to the
  // BCD field "C".
  for (auto [name, kind] : kinds) {
    EXPECT_TRUE(F(name)->AsVariant().isNull()) << name;
    // The date text is made by DateToStr, so it matches the date format in force and the test does
    // not depend on a fixed notation.
    F(name)->SetAsString(kind == varBoolean ? "True" : kind == varDate ? DateToStr(1) : "1");
    EXPECT_EQ(F(name)->AsVariant().type(), kind) << name;
    F(name)->SetAsVariant(Variant::null());
    EXPECT_TRUE(F(name)->IsNull()) << name;
  }
  // An empty text clears every field but a string field.
  F("S")->SetAsString("");
  EXPECT_FALSE(F("S")->IsNull());
  F("I")->SetAsString("");
  EXPECT_TRUE(F("I")->IsNull());
}

TEST_F(FieldValues, RefusedConversionsCarryThePlatformTexts) {
  struct Case {
    void (*action)(TDataSet&);
    const char* outcome;
  };
  // The lambdas capture nothing, which lets them convert to plain function pointers; the dataset
  // therefore comes in as an argument. The last two rows need "S" untouched: it is null, reads as
  // an empty text, and the failed number conversion then raises EConvertError, not EDatabaseError.
  // Range messages print value and bounds with two decimals, for integer fields as well.
  const Case cases[] = {
      {[](TDataSet& d) { d.FieldByName("I")->SetAsString("abc"); },
       "EDatabaseError: Field \"I\" error: \"abc\" is not a valid integer"},
      {[](TDataSet& d) { d.FieldByName("I")->SetAsString("1e3"); },
       "EDatabaseError: Field \"I\" error: \"1e3\" is not a valid integer"},
      {[](TDataSet& d) { d.FieldByName("I")->SetAsLargeInt(10000000000); },
       "EDatabaseError: Field \"I\" error: 10000000000.00 is not between -2147483648.00 and 2147483647.00."},
      {[](TDataSet& d) { d.FieldByName("SI")->SetAsInteger(40000); },
       "EDatabaseError: Field \"SI\" error: 40000.00 is not between -32768.00 and 32767.00."},
      {[](TDataSet& d) { d.FieldByName("W")->SetAsString("-1"); },
       "EDatabaseError: Field \"W\" error: -1.00 is not between 0.00 and 65535.00."},
      {[](TDataSet& d) { d.FieldByName("I")->AsDateTime(); },
       "EDatabaseError: Invalid type conversion to TDateTime in field I"},
      {[](TDataSet& d) { d.FieldByName("I")->SetAsVariant(Variant("x")); },
       "EDatabaseError: Field \"I\" error: Invalid variant value"},
      {[](TDataSet& d) { d.FieldByName("LI")->SetAsString("zz"); },
       "EDatabaseError: Field \"LI\" error: \"zz\" is not a valid integer"},
      {[](TDataSet& d) { d.FieldByName("F")->SetAsString("abc"); }, "EDatabaseError: \"abc\" is not a valid float"},
      {[](TDataSet& d) { d.FieldByName("F")->SetAsDateTime(1); },
       "EDatabaseError: Invalid type conversion to TDateTime in field F"},
      {[](TDataSet& d) { d.FieldByName("C")->AsLargeInt(); },
       "EDatabaseError: Invalid type conversion to LargeInt in field C"},
      {[](TDataSet& d) { d.FieldByName("B")->SetAsString("maybe"); },
       "EDatabaseError: \"maybe\" is not a valid boolean"},
      // The platform names TDateTime for its float getter here.
      {[](TDataSet& d) { d.FieldByName("B")->AsFloat(); },
       "EDatabaseError: Invalid type conversion to TDateTime in field B"},
      {[](TDataSet& d) { d.FieldByName("B")->SetAsFloat(1); },
       "EDatabaseError: Invalid type conversion to Float in field B"},
      {[](TDataSet& d) { d.FieldByName("B")->AsLargeInt(); },
       "EDatabaseError: Invalid type conversion to LargeInt in field B"},
      {[](TDataSet& d) { d.FieldByName("D")->AsInteger(); },
       "EDatabaseError: Invalid type conversion to Integer in field D"},
      {[](TDataSet& d) { d.FieldByName("DT")->SetAsBoolean(true); },
       "EDatabaseError: Invalid type conversion to Boolean in field DT"},
      {[](TDataSet& d) { d.FieldByName("S")->AsInteger(); }, "EConvertError: \"\" is an invalid integer"},
      {[](TDataSet& d) { d.FieldByName("S")->AsFloat(); }, "EConvertError: \"\" is an invalid float"},
  };
  // A refused assignment leaves the record in its editing state, so the next row can assign
  // without a new Append.
  for (const Case& c : cases) EXPECT_EQ(Outcome([&] { c.action(D); }), c.outcome);
  // The error names the field by its display label.
  F("I")->SetDisplayLabel("Ident");
  EXPECT_EQ(Outcome([&] { F("I")->SetAsString("x"); }),
            "EDatabaseError: Field \"Ident\" error: \"x\" is not a valid integer");
  EXPECT_EQ(F("I")->DisplayName(), "Ident");
}

TEST_F(FieldValues, NumbersAreShownThroughTheirFormats) {
  auto* f = static_cast<TFloatField*>(F("F"));
  // Without a format or precision the shown text has 17 significant digits, while AsString stops
  // at 15.
  f->SetAsFloat(1.0 / 3);
  EXPECT_EQ(f->DisplayText(), "0.33333333333333331");
  EXPECT_EQ(f->Text(), "0.33333333333333331");
  f->SetPrecision(4);
  EXPECT_EQ(f->DisplayText(), "0.3333");
  // The two formats serve different readers: DisplayText uses the display format, Text the edit
  // format, and AsString ignores both.
  f->SetDisplayFormat("0.00");
  f->SetEditFormat("0.0");
  EXPECT_EQ(f->DisplayText(), "0.33");
  EXPECT_EQ(f->Text(), "0.3");
  EXPECT_EQ(f->AsString(), "0.333333333333333");
  f->SetAsFloat(1234567.891);
  f->SetDisplayFormat("#,##0.00");
  EXPECT_EQ(f->DisplayText(), "1,234,567.89");

  // The currency field is handled as a TFloatField. Its shown text has thousands separators and a
  // currency sign, while the edit text leaves both out so that it stays a plain number.
  auto* cu = static_cast<TFloatField*>(F("CU"));
  cu->SetAsFloat(1234567.891);
  EXPECT_EQ(cu->DisplayText(), "1,234,567.89$");
  EXPECT_EQ(cu->Text(), "1234567.89");

  auto* i = static_cast<TLongintField*>(F("I"));
  i->SetAsInteger(1234);
  i->SetDisplayFormat("#,##0");
  // Seven zeros in the format pad 1234 to "0001234".
  i->SetEditFormat("0000000");
  EXPECT_EQ(i->DisplayText(), "1,234");
  EXPECT_EQ(i->Text(), "0001234");
  EXPECT_EQ(i->AsString(), "1234");
  // The field holds 1234 while its maximum becomes 100. Limits are checked when a value is
  // assigned, not against the value already held.
  i->SetMinValue(0);
  i->SetMaxValue(100);
  EXPECT_EQ(Outcome([&] { i->SetAsInteger(101); }),
            "EDatabaseError: Field \"I\" error: 101.00 is not between 0.00 and 100.00.");
  // Only a maximum is set here, and the unset minimum takes part as 0. Before this the same field
  // took 1234567.891 without complaint.
  f->SetMaxValue(10);
  EXPECT_EQ(Outcome([&] { f->SetAsFloat(11); }),
            "EDatabaseError: Field \"F\" error: 11.00 is not between 0.00 and 10.00.");
}

TEST_F(FieldValues, BooleansUseTheirDisplayValues) {
  auto* b = static_cast<TBooleanField*>(F("B"));
  b->SetAsBoolean(true);
  EXPECT_EQ(b->DisplayText(), "True");
  // The word for true comes first. The stored value does not change, only its text: the true set
  // above now reads "Yes", and the width follows the longer word.
  b->SetDisplayValues("Yes;No");
  EXPECT_EQ(b->AsString(), "Yes");
  EXPECT_EQ(b->DisplayWidth(), 3);
  for (const char* text : {"no", "N", "NO"}) {
    // Setting true first makes sure that the false read below comes from the text and not from the
    // round before.
    b->SetAsBoolean(true);
    b->SetAsString(text);
    EXPECT_FALSE(b->AsBoolean()) << text;
  }
  // Assigned texts match without regard to case, and the first letter of a display word is enough.
  b->SetAsString("y");
  EXPECT_TRUE(b->AsBoolean());
  EXPECT_EQ(b->AsInteger(), 1);
  EXPECT_EQ(Outcome([&] { b->SetDisplayValues(""); }),
            "EDatabaseError: Field \"B\" error: \"\" are not valid boolean displayvalues");
}

TEST_F(FieldValues, DatesShowThroughTheirDisplayFormat) {
  auto* dt = static_cast<TDateTimeField*>(F("DT"));
  // A TDateTime counts days, with the time of day as the fraction, so date and time are simply
  // added.
  TDateTime value = EncodeDate(2023, 3, 23) + EncodeTime(14, 5, 6, 0);
  dt->SetAsDateTime(value);
  // In this format "mm" is the month and "nn" the minutes.
  dt->SetDisplayFormat("dd.mm.yyyy hh:nn");
  EXPECT_EQ(dt->DisplayText(), "23.03.2023 14:05");
  // The display format touches DisplayText alone; the edit text and AsString keep the general date
  // and time notation.
  EXPECT_EQ(dt->Text(), DateTimeToStr(value));
  EXPECT_EQ(dt->AsString(), DateTimeToStr(value));
  // The value has no milliseconds, so nothing is lost on the way through its text.
  dt->SetAsString(DateTimeToStr(value));
  EXPECT_DOUBLE_EQ(dt->AsFloat(), value);
  // A date field keeps what it is given, time of day included.
  F("D")->SetAsFloat(2.5);
  EXPECT_DOUBLE_EQ(F("D")->AsDateTime(), 2.5);
  EXPECT_EQ(F("D")->AsString(), DateToStr(2.5));
  // The first 14 characters are exactly "EConvertError:", so the class is fixed and the rest of
  // the message is left open.
  EXPECT_EQ(Outcome([&] { F("D")->SetAsString("notadate"); }).substr(0, 14), "EConvertError:");
}

TEST_F(FieldValues, DateValuesConvertToTheNativeTimeStamp) {
  F("D")->SetAsDateTime(EncodeDate(2023, 3, 23));
  F("DT")->SetAsDateTime(EncodeDate(2023, 3, 23) + 0.5);
  TDateTimeRec rec{};
  // The second argument asks for the native form. A date field then fills Date with a day count,
  // and a date-time field fills DateTime with milliseconds.
  ASSERT_TRUE(F("D")->GetData(&rec, true));
  EXPECT_EQ(rec.Date, 738602);  // days since 1 January of year 1, plus 1
  ASSERT_TRUE(F("DT")->GetData(&rec, true));
  // A day has 86400000 milliseconds; the half day added to the value gives the extra 43200000.
  EXPECT_DOUBLE_EQ(rec.DateTime, 738602 * 86400000.0 + 43200000.0);
  // The way back: day 1 is 1 January of year 1.
  rec.Date = 1;
  F("D")->SetData(&rec, true);
  EXPECT_DOUBLE_EQ(F("D")->AsDateTime(), EncodeDate(1, 1, 1));
}

TEST_F(FieldValues, TextTruncationKeepsWholeCharacters) {
  // The size of 10 counts bytes, and five of these two-byte letters fill it exactly.
  F("S")->SetAsString("абвгдежзий");  // ten Cyrillic letters, twenty bytes
  EXPECT_EQ(F("S")->AsString(), "абвгд");
  // The one-byte "a" and four letters make 9 bytes. The next letter would need bytes 10 and 11, so
  // it is dropped whole and one byte stays unused.
  F("S")->SetAsString("aбвгдежзий");  // the tenth byte starts a letter
  EXPECT_EQ(F("S")->AsString(), "aбвгд");
}

TEST_F(FieldValues, TextsAssignedToABcdFieldAreReadAsDecimals) {
  // These 18 digits are more than a double can hold exactly, so a detour through a float would
  // show in the last places.
  F("C")->SetAsVariant(Variant("12345678901234.5678"));
  EXPECT_EQ(F("C")->AsCurrency(), 123456789012345678LL);
  // Scaled by 10000 this is the lowest 64-bit integer. The same number without its sign is one
  // past the highest, so it must be refused and not wrap round.
  F("C")->SetAsVariant(Variant("-922337203685477.5808"));
  EXPECT_EQ(F("C")->AsCurrency(), INT64_MIN);
  EXPECT_THROW(F("C")->SetAsVariant(Variant("922337203685477.5808")), EDatabaseError);
}

// A text field of size 0 (a column of no declared length) keeps a text of
// any length: in the record, while validated, after the post and as the old
// value of an edit.
TEST(StringField, SizeZeroKeepsATextOfAnyLength) {
  TRowStoreDataSet d;
  d.FieldDefs()->Add("ID", ftInteger);
  d.FieldDefs()->Add("T", ftString);
  d.Open();
  TField* t = d.FieldByName("T");
  EXPECT_EQ(t->Size(), 0);
  EXPECT_GT(t->DisplayWidth(), 0);
  std::string cyrillic;
  // 603 two-byte letters make 1206 bytes, so text length and byte length differ.
  for (int i = 0; i < 603; ++i) cyrillic += "ж";
  const std::string ascii(603, 'x');
  std::string validated;
  struct Handler : TObject {
    std::string* Seen;
    // During validation AsString already gives the new text, before it is stored.
    void Validate(TObject* Sender) { *Seen = static_cast<TField*>(Sender)->AsString(); }
  } handler;
  handler.Seen = &validated;
  t->OnValidate = TFieldNotifyEvent::Of<&Handler::Validate>(&handler);
  d.Append();
  d.FieldByName("ID")->SetAsInteger(1);
  t->SetAsString(cyrillic);
  EXPECT_EQ(validated, cyrillic);
  d.Post();
  EXPECT_EQ(t->AsString(), cyrillic);
  EXPECT_EQ(t->AsVariant().toString(), cyrillic);
  d.Edit();
  t->SetAsString(ascii);
  // The shorter new text must not disturb the longer one kept as the old value.
  EXPECT_EQ(t->OldValue().toString(), cyrillic);
  EXPECT_EQ(t->AsString(), ascii);
  d.Post();
  EXPECT_EQ(t->AsString(), ascii);
  d.Edit();
  t->Clear();
  d.Post();
  EXPECT_TRUE(t->IsNull());
}

// Records the order in which a field calls its events and changes what passes through them. The
// test reads the log to see which calls took place.
struct FieldHandlers : TObject {
  std::vector<std::string> log;
  void Validate(TObject* sender) {
    auto* f = static_cast<TField*>(sender);
    // Logged before the refusal, so that a rejected text leaves a trace too.
    log.push_back("validate " + f->AsString());
    if (f->AsString() == "bad") throw EDatabaseError("refused");
  }
  void Change(TObject* sender) { log.push_back("change " + static_cast<TField*>(sender)->AsString()); }
  void GetText(TObject*, std::string& text, bool display) { text = display ? "<shown>" : "<edited>"; }
  // Writes through SetAsString, since SetText is what calls this handler and would call it again
  // without end.
  void SetText(TObject* sender, const std::string& text) { static_cast<TField*>(sender)->SetAsString(text + "!"); }
};

TEST_F(FieldValues, FieldEventsValidateChangeAndReplaceTexts) {
  FieldHandlers h;
  TField* s = F("S");
  s->OnValidate = TFieldNotifyEvent::Of<&FieldHandlers::Validate>(&h);
  s->OnChange = TFieldNotifyEvent::Of<&FieldHandlers::Change>(&h);
  s->SetAsString("good");
  // The refusal comes before the value is stored: the field keeps "good", and no change event
  // follows "validate bad".
  EXPECT_THROW(s->SetAsString("bad"), EDatabaseError);
  EXPECT_EQ(s->AsString(), "good");
  EXPECT_EQ(h.log, (std::vector<std::string>{"validate good", "change good", "validate bad"}));

  s->OnGetText = TFieldGetTextEvent::Of<&FieldHandlers::GetText>(&h);
  s->OnSetText = TFieldSetTextEvent::Of<&FieldHandlers::SetText>(&h);
  EXPECT_EQ(s->DisplayText(), "<shown>");
  EXPECT_EQ(s->Text(), "<edited>");
  s->SetText("hi");
  EXPECT_EQ(s->AsString(), "hi!");
}

TEST_F(FieldValues, OldValueIsTheValueBeforeTheEdit) {
  // The value 1 must be posted first, because the old value is the one the record had when Edit
  // began.
  F("I")->SetAsInteger(1);
  D.Post();
  D.Edit();
  F("I")->SetAsInteger(2);
  EXPECT_EQ(F("I")->OldValue().toInt32(), 1);
  EXPECT_EQ(F("I")->AsInteger(), 2);
  D.Post();
  EXPECT_EQ(F("I")->AsInteger(), 2);
}

// A dataset that holds one Variant field value, as an implementation hands
// Variant fields their buffer: a pointer to a Variant.
class VariantHolder : public TDataSet {
 public:
  VariantHolder() : TDataSet(nullptr) {}
  // False means null. Buffer may be null when the caller only wants to know whether there is a
  // value, so it is checked before the copy.
  bool GetFieldData(TField*, void* Buffer, bool) override {
    if (!hasValue) return false;
    if (Buffer) *static_cast<Variant*>(Buffer) = value;
    return true;
  }
  // A null Buffer clears the field. The former Variant stays in value, and hasValue alone decides
  // whether it counts.
  void SetFieldData(TField*, const void* Buffer, bool) override {
    hasValue = Buffer != nullptr;
    if (Buffer) value = *static_cast<const Variant*>(Buffer);
  }
  Variant value;
  bool hasValue = false;
};

TEST(VariantField, KeepsTheVariantItIsGivenAndConvertsOnReading) {
  VariantHolder holder;
  // The holder is passed as the field's owner, which frees it; hence no delete here.
  auto* field = new TVariantField(&holder);
  field->SetFieldName("V");
  field->SetDataSet(&holder);
  // The holder is never opened. The temporary edit state is what lets the setters below work, and
  // RestoreState takes it back at the end.
  holder.SetTempState(dsEdit);

  EXPECT_TRUE(field->AsVariant().isNull());
  EXPECT_EQ(field->AsString(), "");
  EXPECT_THROW(field->AsInteger(), EVariantTypeCastError);  // Null has no integer
  EXPECT_THROW(field->AsCurrency(), EDatabaseError);

  field->SetAsInteger(7);
  EXPECT_EQ(holder.value.type(), varInteger);
  EXPECT_EQ(field->AsString(), "7");
  EXPECT_EQ(field->AsFloat(), 7.0);
  field->SetAsBoolean(true);
  EXPECT_EQ(field->AsString(), "True");
  // A true Variant converts to -1, unlike a boolean field, whose AsInteger gives 1.
  EXPECT_EQ(field->AsInteger(), -1);
  field->SetAsString("");  // an empty text is a value, not a clear
  EXPECT_FALSE(field->IsNull());
  EXPECT_EQ(holder.value.type(), varString);
  field->SetAsDateTime(45000.5);
  EXPECT_EQ(holder.value.type(), varDate);
  field->SetAsVariant(Variant::null());
  EXPECT_TRUE(field->IsNull());
  holder.RestoreState(dsInactive);
}
}  // namespace
