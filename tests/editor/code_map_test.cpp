/*
 * Builds code maps from Pascal sources and checks them in two ways: as a whole, by printing the
 * tree to text and comparing it with the expected dump, and piece by piece, through the lookups an
 * editor needs. TMapped takes a source through parser, tokens and map, and keeps all of them for
 * the test. The dump helpers call each other from the module down to single items, so a change in
 * what one of them prints shows in each expected dump that has such an item.
 */
#include "studio/editor/code_map.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "studio/editor/ide_keywords.h"

namespace {

// The build has to define VELKO_TEST_DATA as the folder of the sample sources.
std::string readData(const std::string& name) { return ReadFileBytes(std::string(VELKO_TEST_DATA) + "/" + name); }

// Line first, then column, while FindRoutineAt and FindField take the column first. In the dumps
// both count from 0.
std::string at(int line, int col) { return std::to_string(line) + ":" + std::to_string(col); }

std::string itemText(const TZoObject& item) {
  // The kind is printed as its number, so renumbering the kinds changes the expected dumps. An
  // empty type or value leaves its part out.
  std::string text = std::to_string(item.Kind) + " " + item.Name;
  if (!item.TypeName.empty()) text += ": " + item.TypeName;
  if (!item.Value.empty()) text += " = " + item.Value;
  return text + " @" + at(item.Line, item.Col);
}

std::string routineText(const TZoProcItem& r, const std::string& indent) {
  std::string text = indent + r.Keyword + " " + r.Name;
  // The range printed after a parameter is that of its type name, with the end exclusive: in
  // "procedure Q(const A: Integer" it is 21-28, the seven letters of Integer.
  for (int i = 0; i < r.ParamCount(); ++i) {
    const TZoProcParam* p = r.Param(i);
    text += std::string(i == 0 ? "(" : "; ") +
            (p->IsVar     ? "var "
             : p->IsConst ? "const "
             : p->IsOut   ? "out "
                          : "") +
            p->Name + ": " + p->TypeName + "@" + at(p->Line, p->Col) + "-" + std::to_string(p->EndCol);
  }
  if (r.ParamCount() > 0) text += ")";
  if (r.IsFunction) text += ": " + r.TypeName;
  // A place of 0:0 marks a part that was not found: a routine that is only declared has no header
  // or body place.
  text += " decl@" + at(r.Line, r.Col) + " name@" + at(r.NameLine, r.NameCol) + " header@" +
          at(r.HeaderLine, r.HeaderCol) + " body@" + at(r.BodyLine, r.BodyCol) + " end " +
          std::to_string(r.BodyEndLine) + "\n";
  // Parameters are children of the routine too. They already stand in the heading, so they are
  // left out here, while Self, Result and the locals are printed.
  for (const auto& child : r.Children)
    if (child->Kind != zkVariable || !dynamic_cast<TZoProcParam*>(child.get()))
      text += indent + "  " + itemText(*child) + "\n";
  for (const auto& nested : r.Routines) text += routineText(*nested, indent + "  ");
  return text;
}

// Everything a map knows, one line per item.
std::string dump(const TZoProcItem& root) {
  // Types, items, classes and routines are printed as separate groups, so the dump does not follow
  // the source order between them.
  std::string text = "module " + root.Name + " body@" + at(root.BodyLine, root.BodyCol) + " end " +
                     std::to_string(root.BodyEndLine) + "\n";
  for (const std::string& used : root.UsedUnits) text += "uses " + used + "\n";
  for (const auto& type : root.Types) text += "type " + itemText(*type) + "\n";
  for (const auto& child : root.Children) text += "item " + itemText(*child) + "\n";
  for (const auto& cls : root.Classes) {
    text += "class " + cls->Name + "(" + cls->Ancestor + ") @" + at(cls->Line, cls->Col) + "\n";
    for (const auto& child : cls->Children) text += "  " + itemText(*child) + "\n";
    // Names only, as the members themselves are printed from Children and Methods. These two lists
    // show which of them belong to the class's default section.
    text += "  fields";
    for (const TZoObject* field : cls->Fields) text += " " + field->Name;
    text += "\n  default methods";
    for (const TZoProcItem* method : cls->DefaultMethods) text += " " + method->Name;
    text += "\n";
    for (const auto& method : cls->Methods) text += routineText(*method, "  ");
  }
  for (const auto& routine : root.Routines) text += routineText(*routine, "");
  return text;
}

// The tokens stay beside the map because ImplementationInsertLine reads them after the build. Root
// is a plain pointer that is not deleted here.
struct TMapped {
  explicit TMapped(const std::string& text, const std::string& language = "PASCAL") {
    TZoMemoParser parser;
    parser.Init(text, language);
    parser.Tokenize(Tokens);
    Root = Map.Build(Tokens);
  }
  TMemoTokens Tokens;
  TZoCodeMap Map;
  TZoProcItem* Root;
};

TEST(CodeMap, DumpOfAFormUnit) {
  // Names declared together share one place, as A and B of Twice do with 15:25-32. Result stands
  // at the function's return type, 15:50.
  TMapped m(readData("form_unit.pas"));
  EXPECT_EQ(dump(*m.Root), R"(module Unit1 body@36:2 end 0
uses Forms
uses StdCtrls
item 0 Form1: TForm1 @21:2
class TForm1(TForm) @7:2
  3 Button1: TButton @8:4
  3 Edit1: TEdit @10:4
  3 Edit2: TEdit @10:4
  3 FCount: Integer @14:4
  10 Count: Integer @17:13
  fields Button1 Edit1 Edit2
  default methods Button1Click FormCreate
  procedure Button1Click(Sender: TObject@11:35-42) decl@11:4 name@11:14 header@25:0 body@29:2 end 30
    3 Self: TForm1 @11:14
    0 I: Integer @27:2
  procedure FormCreate(Sender: TObject@12:33-40) decl@12:4 name@12:14 header@0:0 body@0:0 end 0
    3 Self: TForm1 @12:14
  function Twice(A: Integer@15:25-32; B: Integer@15:25-32; var C: string@15:41-47): Integer decl@15:4 name@15:13 header@0:0 body@0:0 end 0
    3 Self: TForm1 @15:13
    0 Result: Integer @15:50
procedure Helper decl@32:0 name@32:10 header@32:0 body@34:2 end 34
)");
  const TZoObjectClass* cls = m.Root->FindClass("tform1");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Owner, &m.Map);
  TCodePoint point;
  // New fields go in front of the first method: 11:4 is where Button1Click is declared.
  cls->FieldsEnd(point);
  EXPECT_EQ(at(point.Y, point.X), at(11, 4));
  int bodyLine = 0;
  // A new handler's declaration goes on the line after FormCreate, the last default method, in the
  // same column. FormCreate has no body, so the body's line is reckoned from Button1Click.
  cls->HandlerInsertPoint(point, bodyLine);
  EXPECT_EQ(at(point.Y, point.X), at(13, 4));
  EXPECT_EQ(bodyLine, 32);  // two lines below the "end;" of Button1Click
  EXPECT_EQ(TZoCodeMap::ImplementationInsertLine(m.Tokens), 36);

  // Lookups ignore case, as Pascal does, and the names found keep the spelling of the source.
  EXPECT_TRUE(cls->HasField("EDIT2"));
  EXPECT_FALSE(cls->HasField("FCount"));  // not in the default section
  int col = 0, line = 0;
  EXPECT_TRUE(cls->FindField("edit1", col, line));
  EXPECT_EQ(at(line, col), at(10, 4));
  // FindMember also finds properties and methods, which HasField does not cover.
  EXPECT_EQ(cls->FindMember("count")->Kind, zkProperty);
  EXPECT_EQ(cls->FindMember("TWICE")->Kind, zkRoutine);
  EXPECT_EQ(m.Root->FindMethod("TForm1", "formcreate")->NameLine, 12);
  EXPECT_EQ(m.Root->FindMethod("TForm2", "FormCreate"), nullptr);
  EXPECT_EQ(m.Root->FindIdent("form1")->TypeName, "TForm1");
  EXPECT_EQ(m.Root->FindIdent("Helper")->Kind, zkRoutine);
  std::vector<std::string> used;
  m.Root->GetUsedUnits(used);
  EXPECT_EQ(used, (std::vector<std::string>{"Forms", "StdCtrls"}));
}

TEST(CodeMap, FindRoutineAtAndLastBefore) {
  TMapped m(readData("form_unit.pas"));
  struct TCase {
    int Col, Line;
    const char* Found;
    bool OnName;
    const char* LastBefore;
  };
  // LastBefore is filled only by the method search: it is empty for the plain routine Helper, and
  // after a miss it holds Twice, the last method of the class, though 4:3 lies above it.
  const TCase cases[] = {
      {14, 11, "Button1Click", true, ""},            // its name in the class
      {26, 11, "Button1Click", true, ""},            // just after the name
      {20, 12, "FormCreate", true, "Button1Click"},  // the method declared before it
      {2, 29, "Button1Click", false, ""},            // in its body
      {0, 33, "Helper", false, ""},                  // a plain routine's body
      {13, 32, "Helper", false, ""},                 // its heading holds its line
      {4, 3, "", false, "Twice"},                    // nowhere
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(at(c.Line, c.Col));
    // Starts as the opposite of the expected answer, so the check fails if the call leaves it
    // unwritten.
    bool onName = !c.OnName;
    const TZoProcItem* found = m.Root->FindRoutineAt(c.Col, c.Line, onName);
    EXPECT_EQ(found ? found->Name : "", c.Found);
    EXPECT_EQ(onName, c.OnName);
    EXPECT_EQ(m.Root->LastBefore ? m.Root->LastBefore->Name : "", c.LastBefore);
  }
}

TEST(CodeMap, DeclarationsOfEveryKind) {
  TMapped m(R"(unit U;
interface
const Max = 10; Name = 'x';
type
  TAlias = Integer;
  TColor = (Red, Green);
  TChars = set of Char;
  TDigits = set of 0..9;
  TProc = procedure(A: Integer): Boolean;
  TRec = record X, Y: Integer; end;
var
  S: set of 1..5; T: set of Char;
  A: array[1..2, 0..3] of Integer;
  D: array of const;
  N: Integer = 4;
procedure P(); 
procedure Q(const A: Integer = 1; out B: string);
implementation
procedure P;
begin
end;
end.)");
  EXPECT_EQ(dump(*m.Root), R"(module U body@21:2 end 0
type 0 TAlias: Integer @4:2
type 0 TColor: TColor @5:2
type 0 TChars: Char @6:2
type 0 TDigits: 0..9 @7:2
type 0 TProc @8:2
item 2 Max @2:12
item 2 Name @2:23
item 0 Red: TColor = 0 @5:12
item 0 Green: TColor = 1 @5:17
item 0 S: set 1..5 of  @11:2
item 0 T: set 0..255 of Char @11:18
item 0 A: array [1..2,0..3] of Integer @12:2
item 0 D: array of const @13:2
item 0 N: Integer @14:2
class TRec(TObject) @9:2
  3 X: Integer @9:19
  3 Y: Integer @9:19
  fields X Y
  default methods
procedure P decl@15:0 name@15:10 header@18:0 body@20:2 end 20
procedure Q(const A: Integer@16:21-28; out B: string@16:41-47) decl@16:0 name@16:10 header@0:0 body@0:0 end 0
)");
  // The dump does not print the children of a type, so the signature of TProc is checked here. It
  // hangs below the type as one routine, named by its keyword for want of a name of its own.
  const TZoObject& proc = *m.Root->Types[4];
  ASSERT_EQ(proc.Children.size(), 1u);
  const auto& routine = dynamic_cast<const TZoProcItem&>(*proc.Children[0]);
  EXPECT_EQ(routine.Name, "procedure");
  EXPECT_EQ(routine.ParamCount(), 1);
  EXPECT_EQ(routine.TypeName, "Boolean");
}

TEST(CodeMap, StopsAtTheFirstUnknownConstruct) {
  // Not a program or unit: nothing is known.
  TMapped library("library L; type TForm1 = class end; end.");
  // The root exists even when nothing was read, so it can be searched without a null check.
  EXPECT_EQ(library.Root->Name, "");
  EXPECT_EQ(library.Root->FindClass("TForm1"), nullptr);
  EXPECT_EQ(library.Root->FindIdent("L"), nullptr);

  // An alias is read; an array type in a type section ends the reading.
  TMapped array(
      "unit U; interface type TA = Integer; TB = TA; TC = array[1..2] of Integer; TD = Integer;"
      " var V: Integer; implementation end.");
  // TA and TB stay, while TD and V after the array type are not reached. In a var section an array
  // is read, as the test above shows with A.
  ASSERT_EQ(array.Root->Types.size(), 2u);
  EXPECT_EQ(array.Root->Types[1]->TypeName, "TA");
  EXPECT_EQ(array.Root->FindIdent("V"), nullptr);

  // "published" ends the class and the module; the members before it stay.
  TMapped published("unit U; interface type TF = class B: TButton; published X: Integer; end; var V: Integer;");
  const TZoObjectClass* cls = published.Root->FindClass("TF");
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->HasField("B"));
  EXPECT_EQ(cls->FindMember("X"), nullptr);
  EXPECT_EQ(published.Root->FindIdent("V"), nullptr);

  // A program's routine bodies are not read: the first routine's locals are
  // module-level, and the module's body is that routine's.
  TMapped program("program P;\nprocedure A();\nvar X: Integer;\nbegin\nend;\nprocedure B;\nbegin\nend;\nbegin\nend.");
  ASSERT_EQ(program.Root->Routines.size(), 1u);
  EXPECT_EQ(program.Root->Routines[0]->ParamCount(), 0);
  EXPECT_NE(program.Root->FindIdent("X"), nullptr);
  EXPECT_EQ(program.Root->FindIdent("B"), nullptr);
  EXPECT_EQ(program.Root->BodyLine, 4);
  EXPECT_EQ(program.Root->BodyEndLine, 4);

  // Routines nested too deep stop the reading instead of the stack.
  std::string deep = "unit U; implementation\n";
  // No body comes between the headings, so each procedure is nested in the one before it, and the
  // bodies then close them from the innermost outwards.
  for (int i = 0; i < 40; ++i) deep += "procedure P" + std::to_string(i) + ";\n";
  for (int i = 0; i < 40; ++i) deep += "begin end;\n";
  deep += "end.";
  TMapped nested(deep);
  int depth = 0;
  // Follows the first routine of each level and counts below the root: of the 40 written, 32
  // levels are kept.
  for (const TZoProcItem* r = nested.Root; !r->Routines.empty(); r = r->Routines[0].get()) ++depth;
  EXPECT_EQ(depth, 32);
}

TEST(CodeMap, ImplementationInsertLine) {
  struct TCase {
    const char* Text;
    int Line;
  };
  // Counted from 1, the second answer is the line of the main begin and the third that of
  // initialization. The fourth is -1 where initialization shares its line with a routine, and the
  // fifth where the closing "end." is absent.
  const TCase cases[] = {
      {"unit U;\ninterface\nimplementation\n\nend.", 4},
      {"program P;\nprocedure A;\nbegin\nend;\nbegin\nend.", 5},
      {"unit U;\nimplementation\nprocedure A; begin end;\ninitialization\nend.", 4},
      {"unit U;\nimplementation\nprocedure A; begin end; initialization\nend.", -1},
      {"unit U;\nimplementation\n", -1},
  };
  for (const TCase& c : cases) {
    TMapped m(c.Text);
    EXPECT_EQ(TZoCodeMap::ImplementationInsertLine(m.Tokens), c.Line) << c.Text;
  }
}

TEST(CodeMap, HandlerInsertPointWithoutHandlersGoesBeforeTheClosingEnd) {
  // The body line counts from 1: before "end.", before "initialization".
  TMapped plain(
      "unit U;\ninterface\ntype TF = class\n  B: TButton;\nend;\nimplementation\nprocedure H;\nbegin\nend;\nend.");
  TCodePoint point;
  int bodyLine = 0;
  plain.Root->FindClass("TF")->HandlerInsertPoint(point, bodyLine);
  // The column is that of the field B. The empty class below has no field to go by and gives 7,
  // two past the start of TF at column 5.
  EXPECT_EQ(at(point.Y, point.X), at(4, 2));
  EXPECT_EQ(bodyLine, 10);
  TMapped init("unit U;\ninterface\ntype TF = class\nend;\nimplementation\ninitialization\n  X;\nend.");
  init.Root->FindClass("TF")->HandlerInsertPoint(point, bodyLine);
  EXPECT_EQ(at(point.Y, point.X), at(3, 7));
  EXPECT_EQ(bodyLine, 6);
}

}  // namespace
