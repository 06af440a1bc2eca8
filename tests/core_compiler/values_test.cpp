/*
 * Drives the value objects, name tables and class data of the script compiler directly from C++,
 * with no script text set. The fixture compiles an empty compiler before each test, and the tests
 * then build types and identifiers against it. Values go in through SetType and SetValue and come
 * back through Get or the public fields, so conversion, refusal and copying can be checked at each
 * step. Since gtest makes a new fixture for each test, types added by one are not seen by another.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "core/value_objects.h"
#include "core/compiler.h"
#include "platform/rtl/utf8.h"

namespace {

class Values : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp makes gtest skip the test body, so no test runs on a compiler that
  // failed to compile.
  void SetUp() override { ASSERT_TRUE(c.Compile()); }

  // A script class with one integer field; Parent is its script ancestor.
  TVpType* scriptClass(const char* name, const char* field, TVpType* parent = nullptr) {
    TVpType* t = c.Types.AddType(name, btClass, nullptr, parent, nullptr);
    t->IsScriptClass = true;
    auto* f = new TIntegerObject(&c);
    f->SetName(field);
    f->Kind = ikField;
    f->SetType(c.IntegerType);
    // 7 differs from Integer's default of 0, so a test that reads 0 from a new instance shows that
    // the initial value was not used.
    f->SetInitialValue(Variant(7));
    t->AddMember(f);
    return t;
  }

  // Locals of a test body are destroyed before the fixture, so the compiler outlives the stack
  // objects that were given its address.
  TVpCompiler c{nullptr};
};

TEST_F(Values, NamesCompareWithoutCaseAndTheFirstOfANameWins) {
  for (bool indexed : {false, true}) {
    TIdentTable table(indexed);
    auto* a = new TIdentObject(&c);
    a->SetName("Строка");
    auto* again = new TIdentObject(&c);
    again->SetName("СТРОКА");
    table.Add(a);
    table.Add(again);
    EXPECT_EQ(table.Find("строка"), a) << indexed;
    EXPECT_EQ(table.Find("СТРОКА"), a) << indexed;
    // Same length and a different last letter: comparing lengths or prefixes alone would wrongly
    // match.
    EXPECT_EQ(table.Find("Строки"), nullptr) << indexed;
    table.Clear();
    EXPECT_EQ(table.Find("строка"), nullptr) << indexed;
  }
}

// Latin and Russian letters fold on their own bytes; every other name takes
// the full case mapping, and both ways give the same keys.
TEST_F(Values, NamesFoldLikeTheFullCaseMapping) {
  // Each code here takes two bytes in UTF-8. The ASCII letters around it must fold too: U+0416
  // gives AbЖZ, which becomes abжz.
  for (char32_t code = 0x380; code < 0x530; ++code) {
    std::string name = "Ab";
    UTF8Append(name, code);
    name += "Z";
    char shown[16];
    std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(code));
    EXPECT_EQ(LowerName(name), UTF8LowerCase(name)) << shown;
  }
  // Edge cases include a sigma at the end of a word, which folds to σ and not ς, and lead bytes
  // without their second byte: these stay as they are, and the Z after one still becomes z.
  const std::pair<const char*, const char*> kNames[] = {{"ПриВЕТ_Мир1", "привет_мир1"},
                                                        {"ЁЖИК", "ёжик"},
                                                        {"ЀЍЏ", "ѐѝџ"},
                                                        {"ТипΣ", "типσ"},
                                                        {"Ѡмега", "ѡмега"},
                                                        {"Straße", "straße"},
                                                        {"Я\xD0", "я\xD0"},
                                                        {"\xD0Z", "\xD0z"},
                                                        {"\xD1\xA0Я", "\xD1\xA1я"}};
  for (const auto& [name, lower] : kNames) {
    EXPECT_EQ(LowerName(name), lower) << name;
    // The name tables' test agrees with the folded keys, and tells names apart
    // by letter and by length.
    EXPECT_TRUE(NameFoldsTo(name, lower)) << name;
    EXPECT_FALSE(NameFoldsTo(name, std::string(lower) + "x")) << name;
    EXPECT_FALSE(NameFoldsTo(std::string(name) + "Y", lower)) << name;
  }
  EXPECT_TRUE(NameFoldsTo("TotalSum", "totalsum"));
  EXPECT_FALSE(NameFoldsTo("TotalSum", "totalsun"));
  // Only the first argument is folded; the second must already be in lower case.
  EXPECT_FALSE(NameFoldsTo("Total", "TOTAL"));
  // [ and { differ by 0x20, just as A and a do, so setting that bit on every byte would make these
  // names equal.
  EXPECT_FALSE(NameFoldsTo("A[", "a{"));
}

TEST_F(Values, IntegerObjectsKeepSmallValuesAsInteger) {
  TIntegerObject i(&c);
  // 3000000000 is above 2147483647 and stays 64-bit, while the 64-bit 5 below is narrowed.
  i.SetValue(Variant(3000000000LL));
  EXPECT_EQ(i.Value.type(), varInt64);
  i.SetValue(Variant(5LL));
  EXPECT_EQ(i.Value.type(), varInteger);
  TStringObject s(&c);
  s.SetValue(Variant(12));
  EXPECT_EQ(s.Value.type(), varString);
  EXPECT_EQ(s.Value.toString(), "12");
}

TEST_F(Values, EnumerationsRefuseValuesOutOfRange) {
  TVpType* t = c.Types.AddType("TAbc", btEnum, nullptr, nullptr, nullptr);
  t->MaxValue = 2;
  TEnumObject e(&c);
  e.SetType(t);
  e.SetValue(Variant(2));
  try {
    e.SetValue(Variant(3));
    FAIL();
  } catch (const Exception& x) {
    EXPECT_EQ(x.Message, "Недопустимое значение для перечисления TAbc");
  }
  // The refused 3 leaves the earlier 2 in place.
  EXPECT_EQ(e.Value.toInt32(), 2);
}

TEST_F(Values, TypesGiveDefaultsAndANilTypeIsADefect) {
  TIdentObject s(&c);
  s.SetType(c.Types.Find("Char"));
  // The length is given because a plain "\0" literal would make an empty string.
  EXPECT_EQ(s.Value.toString(), std::string(1, '\0'));
  TIdentObject n(&c);
  n.SetName("X");
  n.SetUnitName("Main");
  try {
    n.SetType(nullptr);
    FAIL();
  } catch (const Exception& x) {
    EXPECT_EQ(x.Message, "Main.X type object = nil");
  }
}

TEST_F(Values, ArrayLiteralEndsWithAnUnassignedElement) {
  TArrayValueObject a(&c);
  for (int v : {10, 20, 30}) {
    auto* item = new TIdentObject(&c);
    item->Value = Variant(v);
    a.Items.push_back(item);
  }
  const Variant v = a.Get();
  EXPECT_EQ(v.lowBound(), 0);
  EXPECT_EQ(v.highBound(), 3);
  EXPECT_EQ(v.at(2).toInt32(), 30);
  EXPECT_TRUE(v.at(3).isEmpty());
}

TEST_F(Values, SetsAndRecordsAreCopiedOnAssignment) {
  TSetObject a(&c), b(&c);
  SetBits bits;
  bits.include(3);
  a.SetValue(Variant(bits));
  b.SetValue(a.Get());
  a.Bits.include(4);
  EXPECT_TRUE(b.Bits.has(3));
  EXPECT_FALSE(b.Bits.has(4));

  TVpType* rect = c.AddRecordType("TRect", 16);
  TRecObject r1(&c), r2(&c);
  r1.SetType(rect);
  r2.SetType(rect);
  // Fatal on a wrong size, because the next lines index the buffer.
  ASSERT_EQ(r1.Buffer.size(), 16u);
  r1.Buffer[0] = 42;
  r2.SetValue(r1.Get());
  r1.Buffer[0] = 1;
  EXPECT_EQ(r2.Buffer[0], 42);
  r2.SetValue(Variant(0));  // nil leaves the record alone
  EXPECT_EQ(r2.Buffer[0], 42);
}

TEST_F(Values, ClassDataCopiesFieldsAndRunsTheScriptDestructor) {
  TVpType* base = scriptClass("TBase", "A");
  TVpType* derived = scriptClass("TDerived", "B", base);
  TObject obj;
  TVpClassData* d = c.SetClassData(&obj, base);
  ASSERT_EQ(d->FieldCount(), 1u);
  // Moving the object to the derived type gives two fields: the inherited A and its own B.
  d = c.SetClassData(&obj, derived);
  ASSERT_EQ(d->FieldCount(), 2u);
  EXPECT_EQ(c.ScriptClassOf(&obj), derived);
  ASSERT_NE(c.FindClassVar(&obj, "b"), nullptr);
  EXPECT_EQ(c.FindClassVar(&obj, "b")->Get().toInt32(), 0);  // the default, not the initial value

  auto* destroy = new TExternalMethod(&c);
  destroy->SetName("Destroy");
  destroy->Self = destroy->AddHiddenParameter("Self", derived);
  TObject* destroyed = nullptr;
  destroy->OnCallMethod = [&](TObject* self, Variant&) {
    destroyed = self;
    return Variant();
  };
  // The destructor sits on the ancestor while the object's type is TDerived, so freeing has to
  // search up the parent chain.
  base->AddMember(destroy);
  c.FreeClassData(&obj);
  EXPECT_EQ(destroyed, &obj);
  EXPECT_EQ(c.FindClassData(&obj), nullptr);
}

TEST_F(Values, ScriptRecordsAreValuesWhoseCopiesShareUntilOneWrites) {
  TVpType* rec = scriptClass("TPair", "Left");
  rec->IsRecord = true;
  auto* a = dynamic_cast<TScriptRecord*>(c.IdentClassForType(rec));
  auto* b = dynamic_cast<TScriptRecord*>(c.IdentClassForType(rec));
  ASSERT_TRUE(a && b);
  a->SetType(rec);
  b->SetType(rec);
  ASSERT_TRUE(a->Value.isFields());
  EXPECT_EQ(a->Value.fields()[0].toInt32(), 0);  // the type's default, not the initial value
  a->Value.ownFields()[0] = Variant(5);
  b->SetValue(a->Get());
  EXPECT_EQ(b->Value.fields()[0].toInt32(), 5);
  // Both records hold 5 after the assignment; asking for writable fields separates them, so b
  // still reads 5.
  a->Value.ownFields()[0] = Variant(6);
  EXPECT_EQ(b->Value.fields()[0].toInt32(), 5);
  b->SetValue(Variant());  // unassigned: the empty record
  EXPECT_EQ(b->Value.fields()[0].toInt32(), 0);
  b->SetValue(Variant(0));  // nil leaves the record alone
  EXPECT_EQ(b->Value.fields()[0].toInt32(), 0);
}

}  // namespace
