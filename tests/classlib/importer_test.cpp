/*
 * Checks what a compiler knows once the built-in importers have run: their order, Russian names,
 * constants, constructors, reference checks, record fields, ZIP entry names and format settings.
 * Most tests use the fixture, whose compiler has already compiled with Russian keywords on; one
 * reads just the importer list, and another compiles a compiler of its own without those keywords.
 * Objects pass through calls as reference numbers, so several tests check that a bad reference
 * raises a definite exception.
 */
#include <string>

#include "bindings/classlib/classes_consts.h"
#include "bindings/classlib/additional_controls_importer.h"
#include "bindings/classlib/general_classes_importer.h"
#include "bindings/classlib/common_controls_importer.h"
#include "bindings/classlib/dialogs_importer.h"
#include "bindings/classlib/forms_importer.h"
#include "bindings/classlib/graphics_importer.h"
#include "bindings/classlib/record_types_importer.h"
#include "bindings/classlib/standard_controls_importer.h"
#include "core/value_objects.h"
#include "platform/classes/clipboard.h"
#include "platform/classes/format_set.h"
#include "platform/classes/list.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/zipper.h"
#include "platform/rtl/core_shared.h"
#include "tests/classlib/classlib_fixture.h"

namespace {

TEST(BuiltIn, ImportersTakeTheirFixedOrder) {
  const std::vector<TClassImpoerterClass> expected = {TRecordsImport::StaticClass(),    TGraphicsImport::StaticClass(),
                                                      TClassesImporter::StaticClass(),  TStdImport::StaticClass(),
                                                      TAdditionalImport::StaticClass(), TCommonImport::StaticClass(),
                                                      TFormsImport::StaticClass(),      TDialogImport::StaticClass()};
  // Vector equality covers order as well as content, so adding or moving an importer means
  // changing the list above too.
  EXPECT_EQ(BuiltInImporters(), expected);
}

TEST_F(ClasslibTest, CompilesWithoutComplaintsAndRegistersTheRussianNames) {
  // SetUp has already compiled, so this test just inspects the outcome.
  EXPECT_FALSE(compiler.ErrorFlag);
  for (const char* n : {"ТОбъект", "Исключение", "ТПостоянный", "ТПоток", "ТПотокПамяти", "ТПотокФайла",
                        "ТПотокСтроки", "ТСписок", "ТСтроки", "ТСписокСтрок", "ТКоллекция", "ТЭлементКоллекции",
                        "ТКомпонент", "ТМодульДанных", "ТНить", "ТНастройкиФормата"})
    EXPECT_NE(compiler.Types.Find(n), nullptr) << n;
  // The Russian name must lead to the same native class as the English one, not merely exist.
  EXPECT_EQ(type("ТСписокСтрок")->NativeClass, TStringList::StaticClass());
  EXPECT_EQ(type("TThreadID")->BaseType, btInt);
  EXPECT_EQ(type("TSeekOrigin")->BaseType, btEnum);
  EXPECT_EQ(compiler.Globals.Find("soEnd")->Get().toInt32(), 2);
}

TEST(RussianKeywordsOff, TheRussianTwinsAreLeftOutAndTheCompilationSucceeds) {
  // RussianKeywords is left at its default here, while the fixture sets it to true before
  // compiling.
  TVpCompiler c(nullptr);
  ASSERT_TRUE(c.Compile());
  TVpType* object = c.Types.Find("TObject");
  EXPECT_NE(object->FindMember("Create"), nullptr);
  EXPECT_EQ(object->FindMember("Создать"), nullptr);
  // Russian names of properties and routines with English keywords stay.
  EXPECT_NE(c.Types.Find("TStrings")->FindMember("Текст"), nullptr);
  EXPECT_NE(c.Types.Find("TStrings")->FindMember("Очистить"), nullptr);
  EXPECT_NE(c.Globals.Find("БуферОбмена"), nullptr);
}

TEST_F(ClasslibTest, ConstantsHaveTheWindowsValues) {
  // Pins the size of the table, so adding or removing a constant has to be matched here.
  EXPECT_EQ(ClassesConsts().size(), 185u);
  // Covers names that share a value, such as the three icons with 16, and both ends of runs: VK_F1
  // is 112 and 112 + 23 = 135 is VK_F24; VK_A is 65 and 65 + 25 = 90 is VK_Z.
  const std::pair<const char*, int> cases[] = {
      {"MB_ICONERROR", 16}, {"MB_ICONHAND", 16}, {"MB_ICONSTOP", 16}, {"MB_ICONWARNING", 48}, {"IDHELP", 9},
      {"VK_KANA", 21},      {"VK_HANGUL", 21},   {"VK_HANJA", 25},    {"VK_KANJI", 25},       {"VK_NUMPAD9", 105},
      {"VK_F1", 112},       {"VK_F24", 135},     {"VK_A", 65},        {"VK_Z", 90},           {"VK_OEM_CLEAR", 254},
      {"OS_FAT", 0},        {"OS_UNIX", 3}};
  for (const auto& [name, value] : cases) {
    TIdentObject* c = compiler.Globals.Find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->Get().toInt32(), value) << name;
    // Compares descriptors by address: the constant must use this compiler's own integer type.
    EXPECT_EQ(c->DataType, compiler.IntegerType) << name;
  }
}

TEST_F(ClasslibTest, GenericConstructorUsesTheClassesOwnConstructors) {
  const std::pair<const char*, TClass> cases[] = {{"TObject", TObject::StaticClass()},
                                                  {"TStringList", TStringList::StaticClass()},
                                                  {"TPersistent", TPersistent::StaticClass()},
                                                  {"TList", TList::StaticClass()},
                                                  {"TMemoryStream", TMemoryStream::StaticClass()},
                                                  {"TxZipper", TxZipper::StaticClass()},
                                                  {"TxUnZipper", TxUnZipper::StaticClass()},
                                                  {"ТНастройкиФормата", TFormatSet::StaticClass()}};
  for (const auto& [name, cls] : cases) {
    TObject* made = create(name);
    EXPECT_EQ(made->ClassType(), cls) << name;
    free(made);
    // The pointer is stale by now; it serves as a key for the lookup and must not be dereferenced.
    EXPECT_FALSE(LiveObjects::IsLive(made)) << name;
  }
  // Classes without a parameterless constructor are refused, never made as raw memory.
  EXPECT_THROW(create("TStrings"), EInvalidCast);
  EXPECT_THROW(create("TEncoding"), EInvalidCast);
}

TEST_F(ClasslibTest, FreedOrMadeUpReferencesRaise) {
  TObject* list = create("TStringList");
  TObject* other = create("TStringList");
  free(other);
  EXPECT_THROW(call("TStrings", "AddObject", list, {Variant("a"), Ref(other)}), EAccessViolation);
  // A made-up number raises the same EAccessViolation as a freed object, while a live object of
  // the wrong class, below, raises EInvalidCast.
  EXPECT_THROW(call("TStrings", "AddObject", list, {Variant("a"), Variant(12345LL)}), EAccessViolation);
  // An object of the wrong class and a nil instance are refused as well.
  TList notPersistent;
  EXPECT_THROW(call("TStrings", "Assign", list, {Ref(&notPersistent)}), EInvalidCast);
  EXPECT_THROW(call("TStrings", "Count", nullptr, {}), EAccessViolation);
  // Free is the exception to the rule on nil instances: it accepts one quietly, whereas Count
  // above raises.
  EXPECT_NO_THROW(call("TObject", "Free", nullptr, {}));
  free(list);
}

TEST_F(ClasslibTest, ExceptionCreateAlwaysMakesAnException) {
  TObject* e = create("Исключение", {Variant("bad")});
  EXPECT_EQ(e->ClassType(), Exception::StaticClass());
  EXPECT_EQ(get("Exception", "Сообщение", e).toString(), "bad");
  set("Exception", "Message", e, Variant("worse"));
  EXPECT_EQ(call("TObject", "ИмяКласса", e, {}).toString(), "Exception");
  // The comparison ignores case, so the capitals still match the class name Exception.
  EXPECT_TRUE(call("TObject", "ClassNameIs", e, {Variant("EXCEPTION")}).toBool());
  free(e);
}

TEST_F(ClasslibTest, ClipboardFunctionAnswersTheSharedObject) {
  for (const char* name : {"Clipboard", "БуферОбмена"}) {
    auto* f = dynamic_cast<TExternalMethod*>(compiler.Globals.Find(name));
    ASSERT_NE(f, nullptr) << name;
    // A call without arguments still gets one slot, as the fixture's calls add one after the last
    // argument.
    Variant p = Variant::createArray(0, 1);
    // Both names answer the one shared clipboard, so a caller must not free it.
    EXPECT_EQ(f->OnCallMethod(nullptr, p).toInt64(), LiveObjects::RefOf(Clipboard())) << name;
  }
  set("TClipboard", "КакТекст", Clipboard(), Variant("copied"));
  EXPECT_EQ(get("TClipboard", "AsText", Clipboard()).toString(), "copied");
}

TEST_F(ClasslibTest, RecordFieldsReadAndWriteTheirOwnBytes) {
  TRecObject rect(&compiler);
  rect.SetType(type("TRect"));
  // Four fields of 4 bytes each make 16; the size must be right before the buffer is read as
  // integers below.
  ASSERT_EQ(rect.Buffer.size(), 16u);
  set("TRect", "Top", &rect, Variant(7));
  set("TRect", "Bottom", &rect, Variant(-3));
  // Looks at the raw bytes to prove the offsets: Top is at index 1 and Bottom at index 3, while
  // the zeros at 0 and 2 show that the neighbours were not touched.
  const std::int32_t* fields = reinterpret_cast<const std::int32_t*>(rect.Buffer.data());
  EXPECT_EQ(fields[0], 0);
  EXPECT_EQ(fields[1], 7);
  EXPECT_EQ(fields[2], 0);
  EXPECT_EQ(fields[3], -3);
  EXPECT_EQ(get("TRect", "Bottom", &rect).toInt32(), -3);

  TRecObject point(&compiler);
  point.SetType(type("TPoint"));
  set("TPoint", "Y", &point, Variant(42));
  EXPECT_EQ(get("TPoint", "Y", &point).toInt32(), 42);
  EXPECT_EQ(get("TPoint", "X", &point).toInt32(), 0);

  TVpType* settings = type("TFormatSettings");
  EXPECT_EQ(settings->RecordSize, 192);
  // The record has a size but no members, so it can be held as a whole while its fields cannot be
  // reached by name.
  EXPECT_EQ(settings->Members.Count(), 0);
  // A holder that is not a record is refused.
  TIdentObject plain(nullptr);
  plain.SetValue(Variant(1));
  EXPECT_THROW(get("TPoint", "X", &plain), EInvalidCast);
}

TEST_F(ClasslibTest, ZipEntryNamesFollowTheSelectedDosCodePage) {
  TObject* entries = create("TZipFileEntries");
  call("TZipFileEntries", "AddFileEntry", entries, {Variant("/tmp/x"), Variant("Файл.txt")});
  // The selected page is a global that outlives this test, so it is saved here and put back after
  // the loop. The loop uses EXPECT, not ASSERT, so a failed comparison still reaches that line.
  const TvpDOSFunction saved = SelectedDosFunction;
  for (TvpDOSFunction page : {df866, df437}) {
    SelectedDosFunction = page;
    auto* list = static_cast<TZipFileEntries*>(entries);
    // The conversion overwrites the name, so it is set afresh for each page; otherwise the second
    // round would convert text that is already converted.
    list->Entries(0)->SetArchiveFileName("Файл.txt");
    call("TZipFileEntries", "UTF8NamesToCP866", entries, {});
    // The expected text is computed under the same selected page, so with df437 the method must
    // follow that page in spite of the CP866 in its name.
    EXPECT_EQ(list->Entries(0)->ArchiveFileName(), UTF8ToDOSCP("Файл.txt")) << page;
  }
  SelectedDosFunction = saved;
  free(entries);
}

TEST_F(ClasslibTest, FormatSetsAreIndependentCopiesOfTheGlobalSettings) {
  const char global = FormatSettings().DecimalSeparator;
  TObject* a = create("TFormatSet");
  TObject* b = create("TFormatSet");
  EXPECT_EQ(GetPropValue(a, "DecimalSeparator").toInt64(), GetPropValue(b, "DecimalSeparator").toInt64());
  // Picks a separator that differs from the global one, whatever that is: a comma gives a point,
  // anything else a comma. Otherwise the write could change nothing and the next check would fail.
  SetPropValue(a, "DecimalSeparator", Variant(global == ',' ? "." : ","));
  EXPECT_NE(GetPropValue(a, "DecimalSeparator").toInt64(), GetPropValue(b, "DecimalSeparator").toInt64());
  // Writing to one set must reach neither the other set nor the global settings they were copied
  // from.
  EXPECT_EQ(FormatSettings().DecimalSeparator, global);
  free(a);
  free(b);
}

}  // namespace
