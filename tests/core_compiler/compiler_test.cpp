/*
 * Runs whole compilations of a script compiler against a small native world and checks the
 * reported texts, the symbol tables and the calls into native code. Callbacks set on a compiler
 * before Compile supply types, constants, objects, routines and program text; the tests then look
 * the results up in its tables or in the recorded messages. Several tests compile the same input
 * in two ways, such as with imports prepared ahead or routines built at first use, and demand
 * equal outcomes. The decimal separator, the code page selections and what was read from native
 * declarations outlive a single compiler, so one test can affect the next in the same process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/compiler.h"
#include "core/routine_tables.h"
#include "platform/classes/class_registry.h"
#include "platform/classes/type_info.h"
#include "platform/rtl/format_settings.h"

namespace {

// --- a small native world for the importer -----------------------------------

class TTestList : public TObject {
  VELKO_CLASS_DECLARE(TTestList)
 public:
  // Backs the script property of the same name, whose accessors are given in
  // TTestImport::ImportTypeProps.
  std::string Text;
};
VELKO_CLASS_DEFINE(TTestList, TObject, [] { return static_cast<TObject*>(new TTestList); })

const char* const kKindNames[] = {"tkOne", "tkTwo", "tkThree"};
// The ordinals index the name array, so MaxValue has to stay one less than the number of names:
// three names, values 0 to 2.
const TTypeInfo TI_TTestKind{.Kind = tkEnumeration,
                             .Name = "TTestKind",
                             .OrdType = otUByte,
                             .MinValue = 0,
                             .MaxValue = 2,
                             .EnumNames = kKindNames};

class TTestHandler : public TVpEventHandler {
  VELKO_CLASS_DECLARE(TTestHandler)
 public:
  // The signature is that of TNotifyEvent. The body is empty because the tests compare the address
  // of its code and never fire it.
  void CallHandler(TObject*) {}
};
VELKO_CLASS_DEFINE(TTestHandler, TVpEventHandler, [] { return static_cast<TObject*>(new TTestHandler); })

const TMethodCode* testHandlerCode() {
  // The static initializer runs once per process, so the method is published a single time however
  // many importers ask, and each caller gets the same pointer to compare with.
  static const TMethodCode* code = [] {
    const TMethodCode* c = TNotifyEvent::CodeOf<&TTestHandler::CallHandler>();
    PublishedOf(TTestHandler::StaticClass()).AddMethod("CallHandler", c);
    return c;
  }();
  return code;
}

// Has static lifetime and is registered by address, so no compiler may free it.
TTestList gTestObject;

// Registers one of everything.
class TTestImport : public TClassImporter {
  VELKO_CLASS_DECLARE(TTestImport)
 public:
  void AddTypeInfos(const TAddTypeProc& AddType) override { AddType(&TI_TTestKind, ""); }
  void AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& AddRecordType) override {
    // The second name gives the class a further type, in Russian. The importer is noted on the
    // type that AddClass returns.
    AddClass(TTestList::StaticClass(), "ТТестСписок")->Importer = this;
    AddRecordType("TTestRect", 16);
  }
  void AddConsts(const TAddConstProc& AddConst) override { AddConst("TestAnswer", "Integer", Variant(42)); }
  void AddEventHandlers(const TAddEventHandlerProc& AddEventHandler) override {
    // Publishes CallHandler first, so that the class already has it when it is registered.
    testHandlerCode();
    AddEventHandler(&TI_TNotifyEvent, TTestHandler::StaticClass());
  }
  void AddMethods(const TAddMethodProc& AddMethod) override {
    AddMethod("function Twice(A: Integer): Integer",
              [](TObject*, Variant& p) { return Variant(p.at(0).toInt32() * 2); });
  }
  void AddVars(const TAddVarProc& AddVar) override { AddVar("TestVar", "String"); }
  void AddObjects(const TAddObjectProc& AddObject) override { AddObject("TestObject", &gTestObject); }
  void ImportTypeProps(TVpType* AType) override {
    // Called for types in general, so others are turned away. Aliases are skipped too: the members
    // are added once, to the original type, and must be found through the Russian name all the
    // same.
    if (AType->NativeClass != TTestList::StaticClass() || AType->AliasOf) return;
    AType->AddTypeMethod("function Count: Integer", [](TObject*, Variant&) { return Variant(3); });
    // The accessors cast without a check, so they may only be handed TTestList instances.
    AType->AddProperty(
        "Text", "String", [](TObject* o) { return Variant(static_cast<TTestList*>(o)->Text); },
        [](TObject* o, const Variant& v) { static_cast<TTestList*>(o)->Text = v.toString(); });
    // Two index types are listed in one string, and the null setter makes the property read-only.
    AType->AddIndexedProperty(
        "Items", "String", "Integer, Integer", [](TObject*, const Variant&) { return Variant("x"); }, nullptr);
  }
};
VELKO_CLASS_DEFINE(TTestImport, TClassImporter, [] { return static_cast<TObject*>(new TTestImport); })

// The same registrations, with the members left until a table is first used.
class TLazyTestImport : public TTestImport {
  VELKO_CLASS_DECLARE(TLazyTestImport)
 public:
  // This answer is the sole difference from the base class, so both importers have to pass the
  // same tests.
  bool ImportsMembersWhenUsed() const override { return true; }
};
VELKO_CLASS_DEFINE(TLazyTestImport, TTestImport, [] { return static_cast<TObject*>(new TLazyTestImport); })

struct Recorder {
  std::vector<std::string> lines;
  // Progress texts and errors go into one list, which keeps their order relative to each other.
  // The callbacks hold a pointer to this recorder, so it must not be moved or destroyed while the
  // compiler can still report.
  void attach(TVpCompiler& c) {
    c.OnCompilerMessage = [this](const std::string& m) { lines.push_back(m); };
    c.OnError = [this](TVpCompilerMessage* m) { lines.push_back(m->GetText()); };
  }
};

// One opening text, then six import phases with a title and an OK each, 13 lines in all. The order
// is that of the phases, so adding or moving a phase means changing this list.
const std::vector<std::string> kImportSequence = {"Подготовка к компиляции",
                                                  "Импорт типов",
                                                  "OK",
                                                  "Импорт свойств типов",
                                                  "OK",
                                                  "Импорт констант",
                                                  "OK",
                                                  "Импорт переменных",
                                                  "OK",
                                                  "Импорт объектов",
                                                  "OK",
                                                  "Импорт методов",
                                                  "OK"};

std::vector<std::string> withImports(std::initializer_list<std::string> rest) {
  std::vector<std::string> v = kImportSequence;
  v.insert(v.end(), rest);
  return v;
}

// --- compile phases ----------------------------------------------------------

TEST(Compile, WithoutEventsSucceedsSilently) {
  TVpCompiler c(nullptr);
  EXPECT_TRUE(c.Compile());
  // With nobody listening, the progress texts are not stored either. With listeners attached, the
  // next test finds each of them in Messages.
  EXPECT_EQ(c.Messages.Count(), 0);
  EXPECT_TRUE(c.Compiled);
  EXPECT_NE(c.Types.Find("Расширенное"), nullptr);
  EXPECT_EQ(c.ExtendedType, c.Types.Find("Расширенное"));
  EXPECT_NE(c.Types.Find("строка"), c.Types.Find("String"));
  // Colours keep red in the lowest byte, so pure red is 255.
  EXPECT_EQ(c.Globals.Find("clRed")->Get().toInt64(), 0x0000FF);
  // The constant keeps its narrow integer type instead of being widened.
  EXPECT_EQ(c.Globals.Find("crSizeAll")->Get().type(), varSmallint);
  EXPECT_EQ(c.Globals.Find("PathDelim")->Get().toString(), "/");
}

TEST(Compile, ReportsTheProgressSequenceAndRebuildsOnTheSecondRun) {
  TVpCompiler c(nullptr);
  Recorder r;
  r.attach(c);
  // Without a source callback there is no program, yet the compile succeeds, counting no modules
  // and one line.
  const auto expected = withImports({"Исходный код программы не найден",
                                     "Программа нет найдена: Компиляция завершена успешно. Обработано "
                                     "модулей: 0. Обработано строк: 1"});
  ASSERT_TRUE(c.Compile());
  EXPECT_EQ(r.lines, expected);
  // Taken after the first run: the second must build the tables anew to the same size, not append
  // to them.
  const std::int32_t types = c.Types.Count(), globals = c.Globals.Count(), objects = c.AllObjects.Count();
  r.lines.clear();
  ASSERT_TRUE(c.Compile());
  EXPECT_EQ(r.lines, expected);
  EXPECT_EQ(c.Types.Count(), types);
  EXPECT_EQ(c.Globals.Count(), globals);
  EXPECT_EQ(c.AllObjects.Count(), objects);
  // Two runs were made, but the list holds the texts of the last one only.
  EXPECT_EQ(c.Messages.Count(), static_cast<int>(expected.size()));
}

// Imports prepared ahead reach the host only with the compile that takes them
// up, as that compile's own; the compile after it imports anew.
TEST(Compile, PreparedImportsReportWithTheirCompile) {
  // Compiles the same faulty program twice with one compiler, checks that both runs report alike
  // and returns the lines of the first.
  auto compileTwice = [](bool prepare) {
    TVpCompiler c(nullptr);
    c.OnGetUnitSource = [](const std::string&) {
      return std::string("program P;\nvar L: TTestList;\nbegin\n  L := nil;\n  X := 1\nend.\n");
    };
    c.OnAddClass = [](const TAddClassProc& add) { add(TTestList::StaticClass(), ""); };
    Recorder r;
    r.attach(c);
    if (prepare) {
      EXPECT_TRUE(c.PrepareImports());
      // Preparing runs the import phases, but their texts are held back until Compile.
      EXPECT_TRUE(r.lines.empty());
    }
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs) {
      r.lines.clear();
      EXPECT_FALSE(c.Compile());
      // Adds the stored messages behind those the callbacks delivered, so each error appears twice
      // in a run. This is why the count expected below is 2.
      for (int i = 0; i < c.Messages.Count(); ++i)
        r.lines.push_back(static_cast<TVpCompilerMessage*>(c.Messages.GetItem(i))->GetText());
      run = r.lines;
    }
    EXPECT_EQ(runs[0], runs[1]);
    return runs[0];
  };
  const std::vector<std::string> plain = compileTwice(false);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), "[Ошибка] P(5,3): Неизвестный идентификатор 'X'"), 2);
  EXPECT_EQ(compileTwice(true), plain);
}

TEST(Compile, EmptyProgramTextIsParsedAsNothing) {
  TVpCompiler c(nullptr);
  Recorder r;
  r.attach(c);
  // The main program is asked for under the name "!"; a request for anything else would get text
  // that shows up as a difference.
  c.OnGetUnitSource = [](const std::string& name) { return name == "!" ? std::string() : std::string("x"); };
  ASSERT_TRUE(c.Compile());
  // Only the start and the closing summary follow the imports. An empty text still counts as one
  // module of one line, unlike a missing source.
  ASSERT_EQ(r.lines.size(), kImportSequence.size() + 2);
  EXPECT_EQ(r.lines[kImportSequence.size()], "Запуск процесса компиляции");
  // The elapsed time varies from run to run, so only the text before it and the unit after it are
  // compared.
  EXPECT_EQ(r.lines.back().rfind("Компиляция завершена успешно. Обработано модулей: 1. Обработано строк: 1  (", 0), 0u)
      << r.lines.back();
  EXPECT_TRUE(r.lines.back().ends_with(" сек)")) << r.lines.back();
}

TEST(Compile, ParsesWithADotAndRestoresTheDecimalSeparator) {
  // A comma here would spoil number literals unless the compiler switches to a dot while it works.
  FormatSettings().DecimalSeparator = ',';
  TVpCompiler c(nullptr);
  char duringParse = 0;
  c.OnGetUnitSource = [&](const std::string&) {
    // The source is requested in the middle of Compile, so this catches the separator in force at
    // that moment.
    duringParse = FormatSettings().DecimalSeparator;
    return std::string();
  };
  ASSERT_TRUE(c.Compile());
  EXPECT_EQ(duringParse, '.');
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
  TIdentObject* sep = c.Globals.Find("decimalseparator");
  // The script variable reads the live setting and not a copy made at compile time.
  EXPECT_EQ(sep->Get().toString(), ",");
  // Only the first character of an assigned text is used, and an empty text below changes nothing.
  // The test thus ends with a dot in the process-wide setting.
  sep->SetValue(Variant(".x"));
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  sep->SetValue(Variant(""));
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
}

TEST(Compile, UnreadableLiteralsAreErrorsAtTheirTokens) {
  TVpCompiler c(nullptr);
  Recorder r;
  r.attach(c);
  c.OnGetUnitSource = [](const std::string&) { return std::string("program P;\n  x := 1.2.3 + #99999999999;"); };
  EXPECT_FALSE(c.Compile());
  // The scanner's problems come first, before anything the parser finds.
  const auto first = std::find(r.lines.begin(), r.lines.end(), "Запуск процесса компиляции") + 1;
  ASSERT_LT(first + 1, r.lines.end());
  // Columns count from 1. The number starts at column 8; the bad character is reported at 17, the
  // first digit behind the # at 16.
  EXPECT_EQ(
      std::vector<std::string>(first, first + 2),
      (std::vector<std::string>{"[Ошибка] (2,8): Ошибочное число '1.2.3'", "[Ошибка] (2,17): Ошибочный символ"}));
  EXPECT_EQ(r.lines.back(), "P: Компиляция не возможна из-за ошибок");
}

// --- registration ------------------------------------------------------------

// Members read after the compile come from a table the importer fills then
// (the sanitizer build's leak check sees whether the compiler owns them).
class ImporterKind : public ::testing::TestWithParam<TClassImpoerterClass> {};

TEST_P(ImporterKind, MakesEverythingVisible) {
  TVpCompiler c(nullptr);
  c.RussianKeywords = true;
  c.OnAddClassImporter = [](const TAddImporterProc& add) { add(GetParam()); };
  ASSERT_TRUE(c.Compile());

  // The spellings here differ in case from the registered ones, as lookups ignore case in Cyrillic
  // names too.
  TVpType* kind = c.Types.Find("ttestkind");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->BaseType, btEnum);
  ASSERT_EQ(kind->Values.size(), 3u);
  EXPECT_EQ(c.Globals.Find("TKTHREE")->Get().toInt32(), 2);
  EXPECT_EQ(c.Globals.Find("tkTwo")->DataType, kind);

  TVpType* list = c.Types.Find("TTestList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Parent, c.Types.Find("TObject"));
  EXPECT_EQ(list->NativeClass, TTestList::StaticClass());
  TVpType* russian = c.Types.Find("ттестсписок");
  ASSERT_NE(russian, nullptr);
  // The Russian name is a type object of its own, not a second key for the same one.
  EXPECT_NE(russian, list);
  // The importer adds members to the original type alone, so the second round proves that the
  // alias reaches them.
  for (TVpType* t : {list, russian}) {
    TIdentObject* count = t->FindMember("COUNT");
    ASSERT_NE(count, nullptr) << t->Name;
    EXPECT_EQ(count->Kind, ikRoutine);
    EXPECT_EQ(t->FindMember("Text")->Kind, ikNativeProperty);
    auto* items = dynamic_cast<TClassIndexedProp*>(t->FindMember("items"));
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->ReadOnly);
    EXPECT_EQ(items->IndexTypes, (std::vector<TVpType*>{c.IntegerType, c.IntegerType}));
  }
  EXPECT_EQ(c.Types.Find("TTestRect")->RecordSize, 16);
  EXPECT_EQ(c.Globals.Find("TestAnswer")->Get().toInt32(), 42);
  EXPECT_EQ(c.Globals.Find("TestVar")->Get().toString(), "");
  // A script sees an object as its number in LiveObjects, not as an address.
  EXPECT_EQ(c.Globals.Find("TestObject")->Get().toInt64(), LiveObjects::RefOf(&gTestObject));
  // The variable's type is found from the object's class; the registration did not name one.
  EXPECT_EQ(c.Globals.Find("TestObject")->DataType, list);
  EXPECT_EQ(c.Globals.Find("twice")->Kind, ikRoutine);
  EXPECT_EQ(c.FindEventHandlerClass(&TI_TNotifyEvent), TTestHandler::StaticClass());
  EXPECT_EQ(c.Types.Find("TNotifyEvent")->BaseType, btEvent);
}

// A host's own members follow the importer's, whenever the importer's come.
TEST_P(ImporterKind, HostMembersFollowTheImportersOnes) {
  TVpCompiler c(nullptr);
  c.OnAddClassImporter = [](const TAddImporterProc& add) { add(GetParam()); };
  // The name test picks one type and leaves out its Russian alias, so the host's member is added
  // once.
  c.OnAddTypeProp = [](TVpType* t) {
    if (t->Name == "TTestList")
      t->AddProperty(
          "Host", "Integer", [](TObject*) { return Variant(1); }, nullptr);
  };
  ASSERT_TRUE(c.Compile());
  std::vector<std::string> names;
  // Reading the list must bring in members that were put off until first use, and in front of the
  // host's own.
  for (TIdentObject* m : c.Types.Find("TTestList")->Members.Items()) names.push_back(m->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Count", "Text", "Items", "Host"}));
}

INSTANTIATE_TEST_SUITE_P(Registration, ImporterKind,
                         ::testing::Values(TTestImport::StaticClass(), TLazyTestImport::StaticClass()),
                         [](const ::testing::TestParamInfo<TClassImpoerterClass>& info) {
                           // Names the two instances in the test output; any class other than
                           // TTestImport is taken for the deferred one, so a third importer needs
                           // a name of its own.
                           return info.param == TTestImport::StaticClass() ? std::string("AtOnce")
                                                                           : std::string("WhenUsed");
                         });

// A native enumeration's constants are one object each, whether the global
// table or the type's list reaches it first, in ordinal order; a second
// registration of the enumeration adds its names again behind the first.
TEST(Registration, EnumerationConstantsAreSharedByTheTableAndTheirType) {
  // Runs once with the global table asked first and once with the type's list first, since either
  // may be the one that has to create the constant.
  for (bool listFirst : {false, true}) {
    TVpCompiler c(nullptr);
    c.OnAddClassImporter = [](const TAddImporterProc& add) { add(TTestImport::StaticClass()); };
    // The importer registers the same enumeration already, so this is its second registration.
    c.OnAddTypeInfo = [](const TAddTypeProc& add) { add(&TI_TTestKind, ""); };
    ASSERT_TRUE(c.Compile());
    TVpType* kind = c.Types.Find("TTestKind");
    ASSERT_EQ(kind->Values.size(), 3u);
    TIdentObject* two = listFirst ? kind->Values[1] : c.Globals.Find("tkTwo");
    EXPECT_EQ(listFirst ? c.Globals.Find("TKTWO") : kind->Values[1], two) << listFirst;
    std::vector<std::string> names;
    for (TIdentObject* value : kind->Values) {
      EXPECT_EQ(value->Kind, ikConstant);
      EXPECT_EQ(value->DataType, kind);
      // The number of names gathered so far is the ordinal expected next: 0, 1, 2.
      EXPECT_EQ(value->Get().toInt32(), static_cast<int>(names.size()));
      names.push_back(value->Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"tkOne", "tkTwo", "tkThree"}));
    std::vector<TIdentObject*> inTable;
    for (TIdentObject* g : c.Globals.Items())
      if (g->DataType == kind) inTable.push_back(g);
    // Three names registered twice make six entries, while the type's own list stays at three.
    ASSERT_EQ(inTable.size(), 6u);
    EXPECT_EQ(std::vector<TIdentObject*>(inTable.begin(), inTable.begin() + 3),
              (std::vector<TIdentObject*>{kind->Values[0], kind->Values[1], kind->Values[2]}));
    // Entry 4 is the second name of the second registration: same name, but an object of its own.
    EXPECT_EQ(inTable[4]->Name, "tkTwo");
    EXPECT_NE(inTable[4], two);
  }
}

TEST(Registration, RoutinesGetOneBridgeEachPerBridgeClass) {
  TVpCompiler c(nullptr);
  c.OnAddClassImporter = [](const TAddImporterProc& add) { add(TTestImport::StaticClass()); };
  ASSERT_TRUE(c.Compile());
  auto* twice = static_cast<TVpCustomProc*>(c.Globals.Find("Twice"));
  // No handler class was registered for this type, so there is no code to offer.
  EXPECT_EQ(twice->GetEventCode(&TI_TTestKind), nullptr);
  EXPECT_EQ(twice->GetEventCode(&TI_TNotifyEvent), testHandlerCode());
  // Read after the event code was asked for, and expected to be the one bridge that later requests
  // share.
  TVpEventHandler* bridge = twice->GetEventHandler();
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->Proc, twice);
  EXPECT_EQ(twice->EventHandlerFor(&TI_TNotifyEvent), bridge);
  // A type no bridge class serves gets none, even after the routine has one.
  EXPECT_EQ(twice->GetEventCode(&TI_TTestKind), nullptr);
  EXPECT_EQ(twice->GetEventHandler(), bridge);
  // The registry is filled anew by each compilation, not appended to.
  EXPECT_EQ(c.EventHandlers.Count(), 1);
  // The compile rebuilds the tables, so the routine and bridge pointers of the first one are not
  // used after it.
  ASSERT_TRUE(c.Compile());
  EXPECT_EQ(c.EventHandlers.Count(), 1);
}

// One faulty registration: setUp installs the callbacks on a fresh compiler, compiles is the
// result expected of Compile, and lines must not be empty, as its first entry is searched for.
struct BadCase {
  const char* name;
  std::function<void(TVpCompiler&)> setUp;
  bool compiles;
  std::vector<std::string> lines;  // reported one after the other
};

class BadRegistration : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRegistration, IsReported) {
  TVpCompiler c(nullptr);
  Recorder r;
  r.attach(c);
  GetParam().setUp(c);
  EXPECT_EQ(c.Compile(), GetParam().compiles);
  const std::vector<std::string>& expected = GetParam().lines;
  // Finds the first expected line anywhere, then compares as many lines from there on, so the
  // texts must follow each other without a gap. The minimum keeps the copy within the list when
  // too few are left.
  auto first = std::find(r.lines.begin(), r.lines.end(), expected.front());
  ASSERT_NE(first, r.lines.end()) << expected.front();
  const std::vector<std::string> seen(first, first + std::min<long>(r.lines.end() - first, long(expected.size())));
  EXPECT_EQ(seen, expected);
}

// The import phases' messages and texts, prepared ahead, come with the compile
// in their places among the progress texts, in the messages list as well.
TEST_P(BadRegistration, ComesAlikeFromPreparedImports) {
  std::vector<std::string> lines[2];
  for (int prepared = 0; prepared < 2; ++prepared) {
    TVpCompiler c(nullptr);
    Recorder r;
    GetParam().setUp(c);
    if (prepared) {
      // An import that fails is known as failed at this point already, before any program text is
      // read.
      EXPECT_EQ(c.PrepareImports(), GetParam().compiles);
    }
    // The recorder is attached after preparing, so whatever it gets must have been kept for the
    // compile.
    r.attach(c);
    EXPECT_EQ(c.Compile(), GetParam().compiles);
    // The stored messages are added behind the reported ones, so that one comparison covers both.
    for (int i = 0; i < c.Messages.Count(); ++i)
      r.lines.push_back(static_cast<TVpCompilerMessage*>(c.Messages.GetItem(i))->GetText());
    lines[prepared] = r.lines;
  }
  EXPECT_EQ(lines[1], lines[0]);
}

const char* const kFailed = "Компиляция не возможна из-за ошибок";

// A duplicate simple type is the one case that is reported and still compiles. In the others the
// closing failure text comes straight after the errors, without the OK of the phase.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRegistration,
    ::testing::Values(
        BadCase{
            "DuplicateSimpleType",
            [](TVpCompiler& c) { c.OnAddSimpleType = [](const TAddSimpleTypeProc& add) { add("integer", btInt); }; },
            true,
            {"Подготовка к компиляции", "Импорт типов",
             "[Ошибка] Попытка добавление простого типа integer. Тип с таким именем существует", "OK"}},
        BadCase{"DuplicateConstant",
                [](TVpCompiler& c) {
                  c.OnAddConst = [](const TAddConstProc& add) { add("SSSHIFT", "Integer", Variant(1)); };
                },
                false,
                {"Импорт констант", "[Ошибка] External AddConst(0,0): Идентификатор 'SSSHIFT' объявлен повторно",
                 kFailed}},
        BadCase{"UnknownTypeName",
                [](TVpCompiler& c) {
                  // Constants have no source position, so the error is placed at (0,0).
                  c.OnAddConst = [](const TAddConstProc& add) { add("Q", "TNoSuchType", Variant(1)); };
                },
                false,
                {"Импорт констант", "[Ошибка] (0,0): Неизвестный тип 'TNoSuchType'", kFailed}},
        BadCase{"DuplicateObject",
                [](TVpCompiler& c) {
                  c.OnAddObject = [](const TAddObjectProc& add) {
                    add("Obj", &gTestObject);
                    // Differs from the first name in case only, which is enough for a duplicate.
                    add("obj", &gTestObject);
                  };
                },
                false,
                {"Импорт объектов",
                 "[Ошибка] Добавление объекта с именем obj. Идентификатор с таким именем уже существует", kFailed}},
        BadCase{"DuplicateRoutine",
                [](TVpCompiler& c) {
                  c.OnAddMethod = [](const TAddMethodProc& add) {
                    add("procedure Beep", nullptr);
                    // Different parameters do not make an overload: a routine's name may be
                    // registered once.
                    add("procedure BEEP(N: Integer)", nullptr);
                  };
                },
                false,
                {"Импорт методов", "External method BEEP Идентификатор с таким имененем уже существует", kFailed}},
        BadCase{"RoutineNamedLikeAConstant",
                [](TVpCompiler& c) {
                  c.OnAddMethod = [](const TAddMethodProc& add) {
                    // Routines share one table with constants, so a built-in colour name is
                    // already taken.
                    add("function clRed(A: Integer): Integer", nullptr);
                  };
                },
                false,
                {"Импорт методов", "External method clRed Идентификатор с таким имененем уже существует", kFailed}},
        BadCase{"RoutineOfAnUnknownType",
                [](TVpCompiler& c) {
                  // The position counts within the declaration itself: the type name starts at its
                  // character 16.
                  c.OnAddMethod = [](const TAddMethodProc& add) { add("procedure Q(A: TNoSuchType)", nullptr); };
                },
                false,
                {"Импорт методов", "[Ошибка] External method Q(1,16): Неизвестный тип 'TNoSuchType'", kFailed}},
        BadCase{
            "NotARoutine",
            [](TVpCompiler& c) { c.OnAddMethod = [](const TAddMethodProc& add) { add("var X: Integer", nullptr); }; },
            false,
            {"Импорт методов", "Добавление Метода var X: Integer. Ожидается function или procedure", kFailed}},
        BadCase{"NoRoutineName",
                [](TVpCompiler& c) {
                  c.OnAddMethod = [](const TAddMethodProc& add) { add("procedure (X: Integer)", nullptr); };
                },
                false,
                {"Импорт методов", "Добавление Метода procedure (X: Integer). Не найдено имя метода", kFailed}},
        BadCase{"FunctionWithoutResultType",
                [](TVpCompiler& c) {
                  c.OnAddMethod = [](const TAddMethodProc& add) { add("function F(A: Integer)", nullptr); };
                },
                false,
                {"Импорт методов", "External method F Не найден тип возвращаемого значения функции", kFailed}},
        BadCase{"BadIndexTypes",
                [](TVpCompiler& c) {
                  c.OnAddClass = [](const TAddClassProc& add) { add(TTestList::StaticClass(), ""); };
                  c.OnAddTypeProp = [](TVpType* t) {
                    // A number is no type name. This one mistake yields three errors: the missing
                    // identifier, the wrong number of parameters and the failed type import.
                    if (t->Name == "TTestList") t->AddIndexedProperty("P", "String", "1", nullptr, nullptr);
                  };
                },
                false,
                {"Импорт свойств типов", "[Ошибка] External add indexed property P(1,1): Ожидается идентификатор",
                 "[Ошибка] External add indexed property(1,1): Неверное количество параметров",
                 "[Ошибка] (0,0): Ошибка при импорте типов", kFailed}}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// --- native calls ------------------------------------------------------------

TEST(NativeCall, ArgumentArrayLayoutAndWriteBack) {
  TVpCompiler c(nullptr);
  Variant seen;
  // Starts as a real object, so that the null found later must have come from the call.
  TObject* seenInstance = &gTestObject;
  c.OnAddMethod = [&](const TAddMethodProc& add) {
    add("function Calc(var A: Integer; out B: String; C: Integer = 5): String", [&](TObject* self, Variant& p) {
      // Copied before the writes below, so the arguments can be checked as they were passed.
      seen = p;
      seenInstance = self;
      // With A = 1 and C = 2 this writes 3, which has to arrive in the parameter A after the call.
      p.put(0, Variant(p.at(0).toInt32() + p.at(2).toInt32()));
      p.put(1, Variant("written"));
      p.put(2, Variant(99));  // not by reference: stays in the array
      return Variant("result");
    });
    add("procedure Proc(X: Integer)", [&](TObject*, Variant& p) {
      seen = p;
      return Variant();
    });
  };
  ASSERT_TRUE(c.Compile());
  auto* calc = static_cast<TVpCustomProc*>(c.Globals.Find("Calc"));
  ASSERT_EQ(calc->ParamCount(), 3);
  EXPECT_TRUE(calc->Params(0)->ByRef);
  EXPECT_TRUE(calc->Params(1)->ByRef);
  EXPECT_FALSE(calc->Params(2)->ByRef);
  // The default value is kept beside the current one; the call below uses the 2 that is set and
  // not the 5.
  EXPECT_EQ(calc->Params(2)->InitialValue().toInt32(), 5);
  calc->Params(0)->SetValue(Variant(1));
  calc->Params(1)->SetValue(Variant("old"));
  calc->Params(2)->SetValue(Variant(2));
  Variant result;
  // Asking a function for its value runs it.
  calc->GetValue(result);
  EXPECT_EQ(result.toString(), "result");
  EXPECT_EQ(seenInstance, nullptr);
  ASSERT_TRUE(seen.isArray());
  EXPECT_EQ(seen.lowBound(), 0);
  // Three arguments at 0 to 2 are followed by the name of the result type at 3 and an empty slot
  // at 4, so the upper bound is the parameter count plus one.
  EXPECT_EQ(seen.highBound(), 4);
  EXPECT_EQ(seen.at(0).toInt32(), 1);
  EXPECT_EQ(seen.at(1).toString(), "old");
  EXPECT_EQ(seen.at(2).toInt32(), 2);
  EXPECT_EQ(seen.at(3).toString(), "String");
  EXPECT_TRUE(seen.at(4).isEmpty());
  EXPECT_EQ(calc->Params(0)->Get().toInt32(), 3);
  EXPECT_EQ(calc->Params(1)->Get().toString(), "written");
  // C is passed by value, so the 99 stored in the array does not come back.
  EXPECT_EQ(calc->Params(2)->Get().toInt32(), 2);

  auto* proc = static_cast<TVpCustomProc*>(c.Globals.Find("proc"));
  proc->Params(0)->SetValue(Variant(7));
  proc->Call();
  EXPECT_EQ(seen.highBound(), 2);
  // A procedure has no result type, and its slot reads "Variant" instead.
  EXPECT_EQ(seen.at(1).toString(), "Variant");
  EXPECT_TRUE(seen.at(2).isEmpty());
}

TEST(NativeCall, ConstructorGetsTheClassBeingBuilt) {
  TVpCompiler c(nullptr);
  Variant seen;
  c.OnAddClass = [](const TAddClassProc& add) { add(TTestList::StaticClass(), ""); };
  c.OnAddTypeProp = [&](TVpType* t) {
    if (t->Name == "TTestList")
      t->AddTypeMethod("constructor Create", [&](TObject*, Variant& p) {
        seen = p;
        return Variant(0);
      });
  };
  ASSERT_TRUE(c.Compile());
  TVpType* list = c.Types.Find("TTestList");
  auto* create = static_cast<TExternalMethod*>(list->FindMember("Create"));
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->IsConstructor);
  EXPECT_EQ(create->DataType, list);
  // No object exists yet; the class to build is given through ConstructedType.
  create->Self->SetValue(Variant(0));
  create->ConstructedType = list;
  create->Call();
  EXPECT_EQ(seen.highBound(), 1);
  // Without parameters the slot for the result type is the first one, and for a constructor it
  // carries the reference of the class being built.
  EXPECT_EQ(seen.at(0).toInt64(), LiveObjects::RefOf(list));
  EXPECT_TRUE(seen.at(1).isEmpty());
}

TEST(NativeCall, DeclarationWithoutClosingParenthesisKeepsItsParameters) {
  TVpCompiler c(nullptr);
  c.OnAddMethod = [](const TAddMethodProc& add) {
    add("procedure SaveToFile(AFileName: string", nullptr);
    // Strings and character codes standing side by side form one default value, and $10 is
    // hexadecimal, so the second default is -16.
    add("procedure Show(const S: String = 'ab' #13#10 'c'; N: Integer = -$10; C: Char = 'a' #13)", nullptr);
  };
  ASSERT_TRUE(c.Compile());
  auto* save = static_cast<TVpCustomProc*>(c.Globals.Find("SaveToFile"));
  ASSERT_EQ(save->ParamCount(), 1);
  EXPECT_EQ(save->Params(0)->Name, "AFileName");
  auto* show = static_cast<TVpCustomProc*>(c.Globals.Find("Show"));
  ASSERT_EQ(show->ParamCount(), 3);
  EXPECT_TRUE(show->Params(0)->ReadOnly);
  EXPECT_EQ(show->Params(0)->InitialValue().toString(), "ab\r\nc");
  EXPECT_EQ(show->Params(1)->InitialValue().toInt32(), -16);
  // A one-character literal collects no followers; the rest of the group is passed over.
  EXPECT_EQ(show->Params(2)->InitialValue().toString(), "a");
}

// Later compiles in a process build native routines from what the first one
// read; they must come out the same, and a type a later compile lacks must still
// be reported.
TEST(NativeCall, LaterCompilesBuildTheSameRoutinesAndReportMissingTypes) {
  // Recorded columns are one less than the character's position: A is character 19 and gives 18.
  // The error message below counts from 1 and puts TPickOnly at 22.
  const char* const kDecl = "function Pick(var A: TPickOnly; const B, C: String; D: TTestKind): TPickOnly";
  // Puts all that must agree between compiles into one text: names, columns, parameter modes,
  // types and result. const B, C has to mark both parameters.
  auto describe = [](TVpCompiler& c) {
    auto* pick = dynamic_cast<TVpCustomProc*>(c.Globals.Find("pick"));
    if (!pick) return std::string("missing");
    std::string text = pick->Name + (pick->IsFunction ? " function " : " procedure ") + pick->DataType->Name + ":";
    for (TIdentObject* p : pick->FParams)
      text += " " + p->Name + "@" + std::to_string(p->DeclCol) + (p->ByRef ? " var" : "") +
              (p->ReadOnly ? " const" : "") + " " + p->DataType->Name + "/" + std::to_string(p->Kind);
    return text + " result " + pick->Result->DataType->Name;
  };
  // The first run may read the declaration; the second builds the routine from what was kept.
  for (int run = 0; run < 2; ++run) {
    TVpCompiler c(nullptr);
    c.OnAddSimpleType = [](const TAddSimpleTypeProc& add) { add("TPickOnly", btInt); };
    c.OnAddTypeInfo = [](const TAddTypeProc& add) { add(&TI_TTestKind, ""); };
    c.OnAddMethod = [&](const TAddMethodProc& add) { add(kDecl, nullptr); };
    ASSERT_TRUE(c.Compile()) << run;
    EXPECT_EQ(describe(c),
              "Pick function TPickOnly: A@18 var TPickOnly/4 B@38 const String/4 C@41 const String/4 "
              "D@52 TTestKind/4 result TPickOnly")
        << run;
  }
  // The same declaration, now without TPickOnly being registered. What an earlier compile kept
  // must not hide that the type is missing here.
  for (int run = 0; run < 2; ++run) {
    TVpCompiler c(nullptr);
    Recorder r;
    r.attach(c);
    c.OnAddTypeInfo = [](const TAddTypeProc& add) { add(&TI_TTestKind, ""); };
    c.OnAddMethod = [&](const TAddMethodProc& add) { add(kDecl, nullptr); };
    EXPECT_FALSE(c.Compile()) << run;
    EXPECT_NE(
        std::find(r.lines.begin(), r.lines.end(), "[Ошибка] External method Pick(1,22): Неизвестный тип 'TPickOnly'"),
        r.lines.end())
        << run;
  }
}

// --- routines built at first use --------------------------------------------

// A program compiled against native routines the compiler builds when first
// looked up, and against the same routines given in a form it reads at once
// (a comment makes the text one the deferred path does not take): the messages,
// the result and the global table must come out the same.
struct FirstUseCase {
  const char* name;
  const char* program;
};

class FirstUse : public ::testing::TestWithParam<FirstUseCase> {};

struct FirstUseOutcome {
  std::vector<std::string> lines;
  std::string result;
  std::vector<std::string> globals;
  // Compares messages, result and routine list together, so a difference in any of them fails the
  // test.
  bool operator==(const FirstUseOutcome&) const = default;
};

// Found by GoogleTest through its name and used to show both outcomes when they differ.
void PrintTo(const FirstUseOutcome& o, std::ostream* os) {
  for (const std::string& l : o.lines) *os << l << "\n";
  *os << "R = " << o.result << "\n";
}

// The suffix goes behind each declaration: empty for the deferred path, a comment for the one read
// at once. The result stays empty if the program does not compile or has no R.
FirstUseOutcome compileWithRoutines(const char* program, const char* suffix) {
  TVpCompiler c(nullptr);
  // Needed for the declaration below that starts with the Russian keyword for function.
  c.RussianKeywords = true;
  Recorder r;
  r.attach(c);
  c.OnAddMethod = [&](const TAddMethodProc& add) {
    add(std::string("function Twice(A: Integer): Integer") + suffix,
        [](TObject*, Variant& p) { return Variant(p.at(0).toInt32() * 2); });
    add(std::string("функция Утроить(Ч: Integer): Integer") + suffix,
        [](TObject*, Variant& p) { return Variant(p.at(0).toInt32() * 3); });
    add(std::string("procedure Note(const S: String; var N: Integer)") + suffix, [](TObject*, Variant& p) {
      // Hands back the length of S through the var parameter: 'abc' gives 3.
      p.put(1, Variant(static_cast<std::int32_t>(p.at(0).toString().size())));
      return Variant();
    });
  };
  c.OnGetUnitSource = [&](const std::string& name) { return name == "!" ? std::string(program) : std::string(); };
  FirstUseOutcome out;
  if (c.Compile()) {
    Variant ignored;
    c.Run(ignored);
    if (TIdentObject* result = c.MainProgram->Declarations.Find("R")) out.result = result->Get().toString();
  }
  // The time a compile took is not part of what is compared.
  for (std::string& l : r.lines)
    if (const auto at = l.find("  ("); at != std::string::npos && l.ends_with(" сек)")) l.erase(at);
  out.lines = r.lines;
  // Keeps the order of the table and writes entries such as Twice/1, so a routine out of place or
  // with lost parameters is noticed.
  for (TIdentObject* g : c.Globals.Items())
    if (g->Kind == ikRoutine)
      out.globals.push_back(g->Name + "/" + std::to_string(static_cast<TVpCustomProc*>(g)->ParamCount()));
  return out;
}

TEST_P(FirstUse, ReportsAndRunsAsWhenBuiltAtOnce) {
  const FirstUseOutcome deferred = compileWithRoutines(GetParam().program, "");
  const FirstUseOutcome atOnce = compileWithRoutines(GetParam().program, " { read at once }");
  EXPECT_EQ(deferred, atOnce);
  // Two empty lists would be equal as well, so the table must hold some routine.
  EXPECT_FALSE(deferred.globals.empty());
}

// Both ways of compiling must agree; no fixed result is demanded. In the first program N becomes 3
// and R grows in steps of 6 until it reaches 10 or more. In the second the script's own Twice
// gives 5 for 4, where the native one would give 8.
INSTANTIATE_TEST_SUITE_P(Programs, FirstUse,
                         ::testing::Values(FirstUseCase{"DeepInsideANestedRoutine", R"(program P;
var R: Integer;
procedure Outer;
  procedure Inner;
  var N: Integer;
  begin
    Note('abc', N);
    if N > 0 then
      while R < 10 do R := R + twice(N);
  end;
begin
  Inner;
end;
begin
  Outer;
end.)"},
                                           FirstUseCase{"ScriptRoutineOfTheSameName", R"(program P;
var R: Integer;
function Twice(A: Integer): Integer;
begin
  Result := A + 1;
end;
begin
  R := Twice(4);
end.)"},
                                           FirstUseCase{"ScriptVariableOfTheSameName", R"(program P;
var R, NOTE: Integer;
begin
  R := Twice(4);
end.)"},
                                           FirstUseCase{"WrongArguments", R"(program P;
var R: Integer;
begin
  R := Twice('x', 2);
  Note(1);
end.)"},
                                           FirstUseCase{"NeverNamed", R"(program P;
var R: Integer;
begin
  R := 7;
end.)"}),
                         [](const ::testing::TestParamInfo<FirstUseCase>& info) {
                           return std::string(info.param.name);
                         });

// The whole table, asked for after a compile that built none of its routines,
// lists each in its place, built and owned by the compilation (the sanitizer
// build's leak check sees the latter).
TEST(FirstUseTable, WholeTableAfterTheCompileHasEveryRoutine) {
  TVpCompiler c(nullptr);
  c.OnAddConst = [](const TAddConstProc& add) { add("Before", "Integer", Variant(1)); };
  c.OnAddMethod = [](const TAddMethodProc& add) {
    add("function Twice(A: Integer): Integer", nullptr);
    add("procedure Note(const S: String; var N: Integer)", nullptr);
  };
  ASSERT_TRUE(c.Compile());
  // The count is taken before the items are read, so it must include routines that are not built
  // yet.
  const std::int32_t count = c.Globals.Count();
  const auto& items = c.Globals.Items();
  ASSERT_EQ(static_cast<std::int32_t>(items.size()), count);
  // A place kept for an unbuilt routine must not be visible as a null entry.
  EXPECT_EQ(std::count(items.begin(), items.end(), nullptr), 0);
  const auto before = std::find(items.begin(), items.end(), c.Globals.Find("Before"));
  const auto twice = std::find(items.begin(), items.end(), c.Globals.Find("TWICE"));
  const auto note = std::find(items.begin(), items.end(), c.Globals.Find("note"));
  ASSERT_NE(twice, items.end());
  // Constants are imported before routines, and routines keep the order of their registration.
  EXPECT_LT(before, twice);
  EXPECT_EQ(note, twice + 1);
  auto* routine = static_cast<TVpCustomProc*>(*note);
  ASSERT_EQ(routine->ParamCount(), 2);
  EXPECT_TRUE(routine->Params(1)->ByRef);
  // A native routine counts as implemented even though its handler is null here.
  EXPECT_TRUE(routine->Implemented);
}

// A thread whose first call took no values (a routine without parameters)
// must leave its value stack usable for the next program it runs.
TEST(Run, SecondProgramOnAThreadWhoseFirstCallTookNoValues) {
  const char* const kProgram = R"(program P;
var R: Integer;
procedure Outer;
begin
  R := Twice(3);
end;
begin
  Outer;
end.)";
  std::vector<std::string> results;
  // A new thread has made no calls yet, so Outer is its first. Joining before the results are read
  // makes a lock needless.
  std::thread([&] {
    for (int run = 0; run < 2; ++run) results.push_back(compileWithRoutines(kProgram, "").result);
  }).join();
  // Twice(3) is 6, and the second run must give the same.
  EXPECT_EQ(results, (std::vector<std::string>{"6", "6"}));
}

// --- host lookups ------------------------------------------------------------

TEST(Compiler, FindFormClassAndMethod) {
  TVpCompiler c(nullptr);
  ASSERT_TRUE(c.Compile());
  // Added after the compile, since a compile rebuilds the type table.
  TVpType* form = c.Types.AddType("TMainForm", btClass, nullptr, nullptr, nullptr);
  c.FormClasses.push_back(form);
  auto* click = new TZoProc(&c);
  click->SetName("Button1Click");
  form->AddMember(click);
  auto* field = new TIdentObject(&c);
  field->SetName("Count");
  // A field shares the member list with the methods, so the method lookup below has to reject it
  // by its kind.
  field->Kind = ikField;
  form->AddMember(field);
  EXPECT_EQ(c.FindFormClass("tmainform"), form);
  EXPECT_EQ(c.FindFormClass("TOther"), nullptr);
  EXPECT_EQ(c.FindFormMethod("TMAINFORM", "button1click"), click);
  EXPECT_EQ(c.FindFormMethod("TMainForm", "Count"), nullptr);
}

TEST(Compiler, PublishesDialectAndCodePages) {
  TVpCompiler c(nullptr);
  SetEnumProp(&c, FindPropInfo(&c, "ZoLanguage"), "slPPlus");
  EXPECT_EQ(c.ZoLanguage, slPPlus);
  // The property is published under exactly this spelling, and lookups by name depend on it.
  EXPECT_EQ(GetEnumProp(&c, FindPropInfo(&c, "AsniFunciton")), "af1251");
  SetEnumProp(&c, FindPropInfo(&c, "DosFunction"), "df850");
  // Setting the property changes a variable shared by the whole process, so the test selects df866
  // again before it ends.
  EXPECT_EQ(SelectedDosFunction, df850);
  c.SetDosFunction(df866);
  EXPECT_EQ(GetClass("TVpCompiler"), TVpCompiler::StaticClass());
}

TEST(Compiler, CodePageSelectionsAreShared) {
  TVpCompiler a(nullptr), b(nullptr);
  a.SetDosFunction(df437);
  EXPECT_EQ(b.DosFunction(), df437);
  // Set through the other compiler, to show that the sharing works in both directions.
  b.SetDosFunction(df866);
  EXPECT_EQ(a.DosFunction(), df866);
  EXPECT_EQ(a.AsniFunciton(), af1251);
}

TEST(Compiler, ClassDataOfHostObjects) {
  TVpCompiler c(nullptr);
  // The object lives on the stack, so the compiler may drop the data it keeps about it but never
  // the object itself.
  TTestList obj;
  TVpClassData* d = c.CreateClassData(&obj);
  EXPECT_EQ(c.FindClassData(&obj), d);
  // Data made for a host object names no script class.
  EXPECT_EQ(c.ScriptClassOf(&obj), nullptr);
  c.FreeClassData(&obj);
  EXPECT_EQ(c.FindClassData(&obj), nullptr);
  c.CreateClassData(&obj);
  // Clear must drop class data that was not freed one by one.
  c.Clear();
  EXPECT_EQ(c.FindClassData(&obj), nullptr);
}

}  // namespace
