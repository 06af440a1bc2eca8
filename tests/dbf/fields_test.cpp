/*
 * Tests field definitions on their own, without a table file. The native letter, size, precision
 * and table level together decide the dataset type and the final size; the tests go from letter to
 * type and from type to letter, then check copying and access by property name. The table level
 * belongs to the collection, so tests that depend on it set DbfVersion before adding a field.
 */
#include <gtest/gtest.h>

#include "dbf/engine_errors.h"
#include "dbf/field_defs.h"
#include "platform/classes/type_info.h"
#include "platform/db/field_defs.h"

namespace {

// Size and precision are set before the letter, since the type chosen for 'N' depends on both. The
// returned field belongs to defs.
TDbfFieldDef* Letter(TDbfFieldDefs& defs, char letter, int size, int precision = 0) {
  TDbfFieldDef* f = defs.AddFieldDef();
  f->SetSize(size);
  f->SetPrecision(precision);
  f->SetNativeFieldType(letter);
  return f;
}

}  // namespace

TEST(DbfFieldDef, NumericLetterChoosesTheDatasetTypeBySize) {
  TDbfFieldDefs defs;
  // The type has to hold every number of that width: 99999 is too large for 16 bits and twelve
  // digits are too many for 32. A field with decimals becomes ftFloat whatever its width.
  EXPECT_EQ(Letter(defs, 'N', 3)->FieldType(), ftSmallint);
  EXPECT_EQ(Letter(defs, 'N', 5)->FieldType(), ftInteger);
  EXPECT_EQ(Letter(defs, 'N', 12)->FieldType(), ftLargeint);
  EXPECT_EQ(Letter(defs, 'n', 8, 2)->FieldType(), ftFloat);
  EXPECT_EQ(Letter(defs, 'n', 8, 2)->NativeFieldType(), 'N');
  EXPECT_EQ(Letter(defs, char(0x91), 10)->FieldType(), ftString);
  // An unknown letter raises no error here: the type becomes ftUnknown and the letter reads back
  // as 0, not as 'Q'.
  TDbfFieldDef* unknown = Letter(defs, 'Q', 5);
  EXPECT_EQ(unknown->FieldType(), ftUnknown);
  EXPECT_EQ(unknown->NativeFieldType(), 0);
}

TEST(DbfFieldDef, SizeRulesOfTheLetters) {
  struct Case {
    TXBaseVersion level;
    char letter;
    int size, precision;
    int wantSize, wantPrecision;
  };
  // Precision is cut to the size less 2, so 25 decimals in a 10-wide 'N' become 8, and a 1-wide
  // field has none. The same letter can differ by level: 'B' is a 10-character block number in
  // tlDbase4 but an 8-byte number in tlFoxPro. A FoxPro 'M' keeps 10 when given 10, and 8 turns
  // into 4.
  const Case cases[] = {
      {tlDbase4, 'N', 30, 0, 20, 0},   {tlDbase4, 'N', 10, 25, 10, 8},  {tlDbase4, 'N', 1, 3, 1, 0},
      {tlFoxPro, 'C', 300, 0, 300, 0}, {tlDbase4, 'C', 300, 0, 255, 0}, {tlFoxPro, 'M', 8, 0, 4, 0},
      {tlDbase4, 'M', 4, 0, 10, 0},    {tlFoxPro, 'M', 10, 0, 10, 0},   {tlDbase7, 'I', 9, 2, 4, 0},
      {tlDbase4, 'T', 8, 0, 14, 0},    {tlFoxPro, 'T', 14, 0, 8, 0},    {tlFoxPro, 'Y', 3, 0, 8, 4},
      {tlDbase4, 'B', 4, 0, 10, 0},    {tlFoxPro, 'B', 8, 0, 8, 0},     {tlDbase4, 'L', 5, 0, 1, 0},
      {tlDbase7, '@', 3, 0, 8, 0},     {tlDbase7, 'O', 3, 0, 8, 0},
  };
  for (const Case& c : cases) {
    TDbfFieldDefs defs;
    defs.DbfVersion = c.level;
    TDbfFieldDef* f = Letter(defs, c.letter, c.size, c.precision);
    EXPECT_EQ(f->Size(), c.wantSize) << c.letter << c.size;
    EXPECT_EQ(f->Precision(), c.wantPrecision) << c.letter << c.size;
  }
}

TEST(DbfFieldDef, DatasetTypesChooseLettersAndDefaultSizes) {
  struct Case {
    TXBaseVersion level;
    TFieldType type;
    char letter;
    int size, precision;
  };
  // No size is passed, so each type brings its own. Nine digits for ftInteger always fit in 32
  // bits. In tlDbase3 a date-time falls back to 'D', which stores only the day.
  const Case cases[] = {
      {tlDbase4, ftString, 'C', 30, 0},  {tlDbase4, ftInteger, 'N', 9, 0},  {tlDbase7, ftInteger, 'I', 4, 0},
      {tlDbase4, ftFloat, 'N', 18, 8},   {tlFoxPro, ftCurrency, 'Y', 8, 4}, {tlDbase7, ftDateTime, '@', 8, 0},
      {tlFoxPro, ftDateTime, 'T', 8, 0}, {tlDbase3, ftDateTime, 'D', 8, 0}, {tlDbase4, ftLargeint, 'N', 18, 0},
      {tlDbase7, ftAutoInc, '+', 4, 0},  {tlDbase4, ftMemo, 'M', 10, 0},    {tlFoxPro, ftMemo, 'M', 4, 0},
      {tlDbase4, ftBoolean, 'L', 1, 0},  {tlDbase4, ftSmallint, 'N', 4, 0},
  };
  for (const Case& c : cases) {
    TDbfFieldDefs defs;
    defs.DbfVersion = c.level;
    TDbfFieldDef* f = defs.Add("F", c.type);
    EXPECT_EQ(f->NativeFieldType(), c.letter) << int(c.type);
    EXPECT_EQ(f->Size(), c.size) << int(c.type);
    EXPECT_EQ(f->Precision(), c.precision) << int(c.type);
  }
}

TEST(DbfFieldDef, TypeWithoutLetterIsRefused) {
  TDbfFieldDefs defs;
  defs.DbfVersion = tlDbase4;
  try {
    // The same type gets 'Y' in tlFoxPro but has no letter at this level. The 7 in the message is
    // the ordinal of ftCurrency.
    defs.Add("PRICE", ftCurrency);
    FAIL() << "no error";
  } catch (const EDbfError& e) {
    EXPECT_STREQ(e.what(), "Cannot create field \"PRICE\", VCL field type 7 not supported by DBF.");
  }
}

TEST(DbfFieldDef, AssignCopiesEverythingAndRemembersTheSource) {
  TDbfFieldDefs defs;
  defs.DbfVersion = tlDbase7;
  // This field comes first so that "B" has index 1; CopyFrom can then be told apart from the
  // copy's own index, 0.
  defs.Add("A", ftString, 10);
  TDbfFieldDef* src = defs.Add("B", ftInteger);
  src->AutoInc = 7;
  src->Offset = 11;
  // The buffers must exist before a default byte can be written through DefaultBuf.
  src->AllocBuffers();
  src->DefaultBuf()[0] = 0x80;
  src->HasDefault = true;
  TDbfFieldDefs copy;
  copy.DbfVersion = tlDbase7;
  TDbfFieldDef* dst = copy.AddFieldDef();
  dst->Assign(src);
  EXPECT_EQ(dst->FieldName, "B");
  EXPECT_EQ(dst->NativeFieldType(), 'I');
  EXPECT_EQ(dst->AutoInc, 7u);
  EXPECT_EQ(dst->Offset, 11);
  EXPECT_EQ(dst->CopyFrom, 1);
  // Stops the test here, since the next check reads through the pointer.
  ASSERT_NE(dst->DefaultBuf(), nullptr);
  EXPECT_EQ(dst->DefaultBuf()[0], 0x80);
  EXPECT_TRUE(dst->HasDefault);
}

TEST(DbfFieldDef, FromADatasetFieldDefinition) {
  TFieldDefs source(nullptr);
  TFieldDef* price = source.Add("PRICE", ftFloat, 12);
  price->SetPrecision(2);
  source.Add("NAME", ftString, 0, true);
  TDbfFieldDefs defs;
  defs.DbfVersion = tlDbase4;
  TDbfFieldDef* p = defs.AddFieldDef();
  p->Assign(price);
  EXPECT_EQ(p->FieldName, "PRICE");
  EXPECT_EQ(p->NativeFieldType(), 'N');
  EXPECT_EQ(p->Size(), 12);
  EXPECT_EQ(p->Precision(), 2);
  TDbfFieldDef* n = defs.AddFieldDef();
  n->Assign(source.Items(1));
  EXPECT_EQ(n->NativeFieldType(), 'C');
  EXPECT_EQ(n->Size(), 30);  // no size of its own: the type's default
  EXPECT_TRUE(n->Required);
}

TEST(DbfFieldDef, PublishedForScriptsAndForms) {
  TDbfFieldDefs defs;
  defs.DbfVersion = tlFoxPro;
  TDbfFieldDef* f = defs.AddFieldDef();
  SetPropValue(f, "FieldName", Variant("CODE"));
  // The letter is passed as a character code, and lower case is stored as upper case, as when it
  // is set directly.
  SetPropValue(f, "NativeFieldType", Variant(int('c')));
  // 300 survives because the level is tlFoxPro; in tlDbase4 a 'C' field is cut to 255.
  SetPropValue(f, "Size", Variant(300));
  EXPECT_EQ(f->NativeFieldType(), 'C');
  EXPECT_EQ(GetPropValue(f, "Size").toInt32(), 300);
  EXPECT_EQ(GetPropValue(f, "FieldType").toInt32(), int(ftString));
  EXPECT_EQ(f->DisplayName(), "CODE");
  EXPECT_EQ(f->Index(), 0);
  EXPECT_EQ(f->Collection(), &defs);
}
