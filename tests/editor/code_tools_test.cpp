/*
 * Runs the editing tools over Pascal units held in a memory text buffer and compares the text,
 * caret and undo history with what is expected. The broad table test loads before and after texts
 * from the tools data folder, while the later tests use short inline units or reuse one of those
 * files. A TCodeTools works on the buffer it was built with, so each test creates the buffer first
 * and reads the results back from it. The last test needs no buffer: it checks the heading strings
 * that the table cases hand to CreateEventMethod. Keyword language is a global setting, so tests
 * that depend on it hold a TScopedLangID for as long as they run.
 */
#include "studio/editor/code_tools.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor_test_support.h"
#include "platform/classes/component.h"
#include "platform/classes/publish.h"
#include "platform/editor/memory_text_buffer.h"
#include "platform/gui/button.h"
#include "platform/gui/control_types.h"
#include "project/designed_frame.h"
#include "studio/editor/event_handler_text.h"
#include "tests/support/temp_folder.h"

namespace {

// The bytes are returned as stored and later compared with the buffer's whole text, so a changed
// line ending or trailing blank in a data file fails a case just as a changed word would.
std::string tool(const std::string& name) { return ReadFileBytes(std::string(VELKO_TEST_DATA) + "/tools/" + name); }

// A designed root and its components as the designer holds them.
struct TDesign {
  // The names set here are what the cases refer to, for instance Label1 and Edit1 for field
  // removal. All the controls but Frame are plain TButton objects whatever their names say. Frame
  // gets a virtual class name, TFrame1, that differs from its C++ type TZoFrame.
  TDesign() {
    Form.SetName("Form1");
    Button1->SetName("Button1");
    Button2->SetName("Button2");
    Label1->SetName("Label1");
    Edit1->SetName("Edit1");
    Edit2->SetName("Edit2");
    Frame->SetVirtualClassName("TFrame1");
    Frame->SetName("Frame1_1");
  }
  // Form has to stay the first member: members are initialised in order of declaration, and each
  // one below passes &Form to its constructor as an already built component.
  TComponent Form{nullptr};
  TButton* Button1 = new TButton(&Form);
  TButton* Button2 = new TButton(&Form);
  TButton* Label1 = new TButton(&Form);
  TButton* Edit1 = new TButton(&Form);
  TButton* Edit2 = new TButton(&Form);
  TZoFrame* Frame = new TZoFrame(&Form);
};

// One row of the table. Before and After name data files, Language picks the dialect, and LangID
// picks the language of generated keywords, 0 for English and 1 for Russian. Run receives the
// tools, the buffer and a fresh design, so a row can select text or rename a component before it
// calls a tool.
struct TToolCase {
  const char* Before;
  const char* After;
  const char* Language;
  int LangID;
  // X is the column and Y the line, both counted from 1. Caret is set before Run because some
  // tools, such as CompleteClassMethod, take no arguments and work from where the caret stands.
  TTextPoint Caret;  // before the tool runs
  std::function<void(TCodeTools&, TMemoryTextBuffer&, TDesign&)> Run;
  TTextPoint CaretAfter;  // {0, 0}: not checked
};

// Every tool turns its before-text into its after-text, and one undo brings the
// before-text back.
TEST(CodeTools, BeforeAndAfter) {
  const TToolCase cases[] = {
      {"field.before.pas",
       "field_button2.after.pas",
       "PASCAL",
       0,
       {5, 20},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign& d) { t.AddComponentField(&d.Form, d.Button2); },
       {5, 21}},
      {"field.before.pas",
       "field.before.pas",
       "PASCAL",
       0,
       {5, 20},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign& d) {
         // The field is already declared as Button1, so the changed case shows that the search for
         // an existing field ignores case. Before and after are the same file, which also means
         // that no undo step may be left behind.
         d.Button1->SetName("BUTTON1");
         t.AddComponentField(&d.Form, d.Button1);
       },
       {5, 20}},
      {"field.before.pas",
       "field_frame.after.pas",
       "PASCAL",
       0,
       {5, 5},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign& d) { t.AddComponentField(&d.Form, d.Frame); },
       {5, 5}},
      {"field.before.pas",
       "field_removed.after.pas",
       "PASCAL",
       0,
       {5, 20},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign& d) { t.RemoveComponentField(&d.Form, d.Label1); },
       {5, 19}},
      // Of names declared together only the one removed goes.
      {"field.before.pas",
       "field_removed_first.after.pas",
       "PASCAL",
       0,
       {5, 20},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign& d) { t.RemoveComponentField(&d.Form, d.Edit1); },
       {5, 19}},
      {"field.before.pas",
       "field_removed_last.after.pas",
       "PASCAL",
       0,
       {5, 20},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign& d) { t.RemoveComponentField(&d.Form, d.Edit2); },
       {5, 19}},
      {"handler.before.vp",
       "handler_first.after.vp",
       "VPASCAL",
       0,
       {1, 1},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) {
         // The heading texts are built first, in the same dialect as the tools object, and then
         // passed in as finished strings. CreateEventMethod places them, adds the body and moves
         // the caret from {1, 1} into it.
         const TEventHandlerText text = BuildEventHandlerText(&TI_TNotifyEvent, "Button1Click", "TForm1", "VPASCAL");
         t.CreateEventMethod("Button1Click", "TForm1", text.Declaration, text.Implementation);
       },
       {3, 24}},
      {"handler_first.after.vp",
       "handler_second.after.vp",
       "VPASCAL",
       0,
       {1, 1},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) {
         const TEventHandlerText text = BuildEventHandlerText(&TI_TNotifyEvent, "FormCreate", "TForm1", "VPASCAL");
         t.CreateEventMethod("FormCreate", "TForm1", text.Declaration, text.Implementation);
       },
       {3, 30}},
      {"handler_key.before.pas",
       "handler_key.after.pas",
       "PASCAL",
       1,
       {1, 1},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) {
         // This row combines the plain dialect with LangID 1, so the inserted headings carry
         // Russian keywords. The builder reads the global setting, which the loop has already
         // changed by the time Run is called.
         const TEventHandlerText text = BuildEventHandlerText(&TI_TKeyEvent, "Edit1KeyDown", "TForm1", "PASCAL");
         t.CreateEventMethod("Edit1KeyDown", "TForm1", text.Declaration, text.Implementation);
       },
       {3, 16}},
      {"complete.before.pas",
       "complete_constructor.after.pas",
       "PASCAL",
       0,
       {18, 10},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) { t.CompleteClassMethod(); },
       {3, 23}},
      {"complete.before.pas",
       "complete_destructor.after.pas",
       "PASCAL",
       1,
       {16, 11},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) { t.CompleteClassMethod(); },
       {3, 23}},
      {"complete.before.pas",
       "complete_params.after.pas",
       "PASCAL",
       1,
       {17, 12},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) { t.CompleteClassMethod(); },
       {3, 23}},
      {"rename.before.pas",
       "rename_button.after.pas",
       "PASCAL",
       0,
       {1, 1},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign& d) { t.RenameComponent(d.Button1, "OkButton", "Button1"); },
       {0, 0}},
      {"rename.before.pas",
       "rename_form.after.pas",
       "PASCAL",
       0,
       {1, 1},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign& d) { t.RenameComponent(&d.Form, "MainForm", "Form1"); },
       {0, 0}},
      {"rename.before.pas",
       "rename_unit.after.pas",
       "PASCAL",
       0,
       {1, 1},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) { t.RenameUnit("Main"); },
       {0, 0}},
      {"uses_wrap.before.vp",
       "uses_wrap.after.vp",
       "VPASCAL",
       0,
       {1, 6},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) { t.AddUsedUnit("Unit3"); },
       {1, 7}},
      {"uses_short.before.pas",
       "uses_short.after.pas",
       "PASCAL",
       0,
       {1, 3},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) { t.AddUsedUnit("Unit3"); },
       {1, 3}},
      {"uses_short.before.pas",
       "uses_short.before.pas",
       "PASCAL",
       0,
       {1, 3},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) { t.AddUsedUnit("BETA"); },
       {1, 3}},
      {"field.before.pas",
       "uses_new.after.pas",
       "PASCAL",
       0,
       {1, 1},
       [](TCodeTools& t, TMemoryTextBuffer&, TDesign&) { t.AddUsedUnit("Unit3"); },
       {0, 0}},
      {"comment.before.pas",
       "comment.after.pas",
       "PASCAL",
       0,
       {1, 1},
       [](TCodeTools& t, TMemoryTextBuffer& b, TDesign&) {
         // A row holds just a caret, so the selection is made here. The block has to remain
         // selected after the change, with its end adjusted to the new text, so that a second
         // toggle can act on the same lines.
         b.SetSelection({3, 2}, {5, 4});
         t.ToggleComment();
         EXPECT_EQ(b.BlockBegin(), (TTextPoint{3, 2}));
         EXPECT_EQ(b.BlockEnd(), (TTextPoint{11, 4}));
       },
       {0, 0}},
      {"uncomment.before.pas",
       "uncomment.after.pas",
       "PASCAL",
       0,
       {1, 1},
       [](TCodeTools& t, TMemoryTextBuffer& b, TDesign&) {
         // The reverse direction: the selected lines are already commented, so the same call
         // removes the marks, and the end of the block moves left from column 9 to column 5.
         b.SetSelection({1, 2}, {9, 4});
         t.ToggleComment();
         EXPECT_EQ(b.BlockEnd(), (TTextPoint{5, 4}));
       },
       {0, 0}},
  };
  // Buffer, design and language scope are created anew for each row, since rows may rename
  // components or edit text. Nothing carries over, and rows can be added or reordered freely.
  for (const TToolCase& c : cases) {
    SCOPED_TRACE(std::string(c.Before) + " -> " + c.After);
    // Must come before Run, because headings are generated there, and it puts the earlier language
    // back at the end of each pass.
    TScopedLangID langID(c.LangID);
    TDesign design;
    const std::string before = tool(c.Before);
    TMemoryTextBuffer buffer(before);
    buffer.SetCaretXY(c.Caret);
    TCodeTools tools(buffer, c.Language);
    c.Run(tools, buffer, design);
    EXPECT_EQ(buffer.Text(), tool(c.After));
    // Real columns start at 1, so an X of 0 can mark a row whose caret is not compared.
    if (c.CaretAfter.X > 0) {
      EXPECT_EQ(buffer.CaretXY(), c.CaretAfter);
    }
    // A tool that changed nothing must not leave an empty undo step. Otherwise one Undo has to
    // restore the whole before-text and the next one has to fail, which shows that all edits of a
    // tool form a single step, even when they touch several places.
    if (before == tool(c.After)) {
      EXPECT_FALSE(buffer.Undo());
    } else {
      EXPECT_TRUE(buffer.Undo());
      EXPECT_EQ(buffer.Text(), before);
      EXPECT_FALSE(buffer.Undo());
    }
  }
}

// With no selection, the toggle works on the line of the caret. The mark goes in front of the
// first character that is not blank, wherever the caret stands in that line.
TEST(CodeTools, CommentOfTheCaretLine) {
  TMemoryTextBuffer buffer("begin\n  A := 1;\n\n  // B;\nend.");
  TCodeTools tools(buffer, "PASCAL");
  buffer.SetCaretXY({1, 2});
  tools.ToggleComment();
  EXPECT_EQ(buffer.Line(2), "  //A := 1;");
  // The line has no text to align with, so the caret column decides: column 3 gives two blanks and
  // then the mark.
  buffer.SetCaretXY({3, 3});  // an empty line: at the caret
  tools.ToggleComment();
  EXPECT_EQ(buffer.Line(3), "  //");
  // Just the two slashes are taken out. The blank after them stays, so "  // B;" becomes three
  // blanks and "B;".
  buffer.SetCaretXY({1, 4});
  tools.ToggleComment();
  EXPECT_EQ(buffer.Line(4), "   B;");
  buffer.SetReadOnly(true);
  tools.ToggleComment();
  EXPECT_EQ(buffer.Line(4), "   B;");
}

TEST(CodeTools, CreateEventMethodShowsAnExistingHandler) {
  TMemoryTextBuffer buffer(tool("handler_first.after.vp"));
  TCodeTools tools(buffer, "VPASCAL");
  // The name differs in case from the handler in the file, yet it is found. The placeholder texts
  // x and y must not turn up in the buffer; the call just moves the caret to the existing body,
  // shows the editor and gives it the focus.
  tools.CreateEventMethod("BUTTON1CLICK", "TForm1", "x", "y");
  EXPECT_EQ(buffer.Text(), tool("handler_first.after.vp"));
  EXPECT_EQ(buffer.CaretXY(), (TTextPoint{3, 24}));
  EXPECT_EQ(buffer.ShowRequests, 1);
  EXPECT_EQ(buffer.FocusRequests, 1);
  buffer.SetCaretXY({1, 1});
  tools.ShowMethodBody("Button1Click", "TForm1");
  EXPECT_EQ(buffer.CaretXY(), (TTextPoint{3, 24}));
  // One centring request came from CreateEventMethod and one from ShowMethodBody.
  EXPECT_EQ(buffer.CentreRequests, 2);
  // A class that the unit does not declare gives the tool nowhere to put a method, so it leaves
  // the text alone.
  tools.CreateEventMethod("X", "TNoSuchForm", "x", "y");
  EXPECT_FALSE(buffer.Modified());
}

TEST(CodeTools, JumpBetweenHeadingAndBody) {
  TMemoryTextBuffer buffer(tool("handler_first.after.vp"));
  TCodeTools tools(buffer, "VPASCAL");
  buffer.SetCaretXY({14, 8});  // Button1Click in the class
  tools.JumpHeadingBody();
  EXPECT_EQ(buffer.CaretXY(), (TTextPoint{3, 24}));
  // The way back does not return to the column the jump began from. It started at column 14,
  // inside the name, and ends at column 12, where the name begins.
  tools.JumpHeadingBody();  // back to the name
  EXPECT_EQ(buffer.CaretXY(), (TTextPoint{12, 8}));
  buffer.SetCaretXY({1, 2});
  tools.JumpHeadingBody();
  EXPECT_EQ(buffer.CaretXY(), (TTextPoint{1, 2}));

  // Completing a method that has a body goes into it.
  buffer.SetCaretXY({14, 8});
  // The line is the same as for the jump, but the caret lands in column 2 instead of 3. Since the
  // body exists, nothing may be inserted.
  tools.CompleteClassMethod();
  EXPECT_EQ(buffer.CaretXY(), (TTextPoint{2, 24}));
  EXPECT_FALSE(buffer.Modified());
}

TEST(CodeTools, UsedUnits) {
  TMemoryTextBuffer buffer("unit U;\ninterface\nuses A, B;\nimplementation\nuses C, 'x', D;\nend.");
  TCodeTools tools(buffer, "PASCAL");
  std::vector<std::string> used;
  tools.GetUsedUnits(used);
  // Names come from both uses clauses in order. Reading the second clause stops at the string
  // literal, so D, which follows it, is not listed.
  EXPECT_EQ(used, (std::vector<std::string>{"A", "B", "C"}));
  // A clause that holds something else is left alone.
  tools.AddUsedUnit("E");
  EXPECT_FALSE(buffer.Modified());
  TMemoryTextBuffer none("unit U;\ninterface\nend.");
  // This unit has no implementation section and no uses clause, and the call leaves it as it is.
  TCodeTools(none, "PASCAL").AddUsedUnit("E");
  EXPECT_EQ(none.Text(), "unit U;\ninterface\nend.");
}

TEST(CodeTools, FindDeclaration) {
  const std::string unit2 =
      "unit Unit2;\ninterface\ntype\n  TForm2 = class(TForm)\n    Edit1: TEdit;\n  end;\nvar\n  Form2: TForm2;\n"
      "implementation\nend.";
  TMemoryTextBuffer buffer(
      "unit Unit1;\ninterface\nuses Unit2;\ntype\n  TForm1 = class(TForm)\n    Button1: TButton;\n"
      "    procedure Button1Click(Sender: TObject);\n  end;\nimplementation\n"
      "procedure TForm1.Button1Click(Sender: TObject);\nvar\n  Count: Integer;\nbegin\n"
      "  Form2.Edit1.Text := Button1.Caption + Sender;\nend;\nend.");
  TCodeTools tools(buffer, "PASCAL");
  std::vector<std::string> opened;
  TDeclarationLookup lookup;
  // Answers for Unit2 alone; a null map for other names stands for a module that cannot be looked
  // into.
  lookup.BuildModuleCodeMap = [&](const std::string& name) {
    return name == "Unit2" ? BuildCodeMap(unit2, "PASCAL") : nullptr;
  };
  lookup.OpenModuleByName = [&](const std::string& name) { opened.push_back("module " + name); };
  // Form2 can be resolved here, but opening is requested and OpenDeclaration is still unset, so
  // the result is false. The handler is therefore assigned only after this check.
  EXPECT_FALSE(tools.FindDeclaration(lookup, "Form2", 3, 14, true));  // no open handler
  lookup.OpenDeclaration = [&](const std::string& unit, const std::string& name, int col, int line) {
    opened.push_back(unit + " " + name + " " + std::to_string(line) + ":" + std::to_string(col));
  };
  struct TCase {
    const char* Word;
    int Col, Line;
    bool Found;
    const char* Opened;
  };
  const TCase cases[] = {
      {"Form2", 4, 14, true, "Unit2 form2 7:2"},       // a variable of a used module
      {"Edit1", 10, 14, true, "Unit2 edit1 4:4"},      // Form2.Edit1 through TForm2
      {"Button1", 23, 14, true, "Unit1 button1 5:4"},  // a field of the method's class
      {"Sender", 43, 14, true, "Unit1 sender 6:35"},   // a parameter, where the class declares it
      {"Count", 3, 12, true, "Unit1 count 11:2"},      // a local variable
      {"TForm1", 12, 10, true, "Unit1 tform1 4:2"},    // a class
      {"Unit2", 7, 3, true, "module Unit2"},           // a used module by its name
      {"Caption", 32, 14, false, ""},                  // no member of an unknown class
      {"Nothing", 3, 14, false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Word);
    opened.clear();
    EXPECT_EQ(tools.FindDeclaration(lookup, c.Word, c.Col, c.Line, true), c.Found);
    EXPECT_EQ(opened.empty() ? "" : opened[0], c.Opened);
    opened.clear();
    // The same lookup without opening must give the same answer and call neither handler, so a
    // caller can ask whether a word leads anywhere.
    EXPECT_EQ(tools.FindDeclaration(lookup, c.Word, c.Col, c.Line, false), c.Found);
    EXPECT_TRUE(opened.empty());
  }
  // On a routine's name: found, and with open the caret goes to the body.
  buffer.SetCaretXY({16, 7});
  EXPECT_TRUE(tools.FindDeclaration(lookup, "Button1Click", 16, 7, true));
  EXPECT_EQ(buffer.CaretXY(), (TTextPoint{3, 14}));
}

TEST(EventHandlerText, HeadingsOfBothDialectsAndLanguages) {
  TScopedLangID english(0);
  TEventHandlerText text = BuildEventHandlerText(&TI_TNotifyEvent, "Button1Click", "TForm1", "PASCAL");
  EXPECT_EQ(text.Declaration, "procedure Button1Click(Sender: TObject);");
  EXPECT_EQ(text.Implementation, "procedure TForm1.Button1Click(Sender: TObject);");
  EXPECT_EQ(BuildEventHandlerText(&TI_TNotifyEvent, "B", "TF", "VPASCAL").Declaration, "method B(Sender: TObject);");
  // The dialect name is compared with case: "vpascal" is not taken for the extended dialect and
  // gets "procedure" instead of "method".
  EXPECT_EQ(BuildEventHandlerText(&TI_TNotifyEvent, "B", "TF", "vpascal").Declaration,
            "procedure B(Sender: TObject);");

  static constexpr TParamInfo oneUnnamed[] = {{0, "", "Integer", nullptr}};
  // A single parameter without a name is called AValue, with no number, and the result type
  // follows the colon without a blank.
  static constinit const TTypeInfo query = MethodTypeInfo("TQuery", mkFunction, oneUnnamed, "Boolean");
  EXPECT_EQ(BuildEventHandlerText(&query, "Q", "TF", "PASCAL").Implementation,
            "function TF.Q(AValue: Integer):Boolean;");
  // Both a null and an empty name count as unnamed. With two of them the numbers run downwards, so
  // the first becomes AValue2 and the second AValue1. The flags supply the words const and out.
  static constexpr TParamInfo twoUnnamed[] = {{pfConst, nullptr, "Integer", nullptr}, {pfOut, "", "string", nullptr}};
  static constinit const TTypeInfo pair = MethodTypeInfo("TPair", mkProcedure, twoUnnamed);
  EXPECT_EQ(BuildEventHandlerText(&pair, "P", "TF", "PASCAL").Declaration,
            "procedure P(const AValue2: Integer; out AValue1: string);");
  const TTypeInfo noParams{tkMethod, "TNone"};

  // Nested in the English scope, so the two destructors run in reverse order and the setting from
  // before the test comes back last. Keywords and made-up parameter names are translated; type
  // names and given names such as Sender are not.
  TScopedLangID russian(1);
  EXPECT_EQ(BuildEventHandlerText(&pair, "P", "TF", "PASCAL").Declaration,
            "процедура P(конст Значение2: Integer; возвр Значение1: string);");
  EXPECT_EQ(BuildEventHandlerText(&TI_TKeyEvent, "K", "TF", "VPASCAL").Implementation,
            "метод TF.K(Sender: TObject; перем Key: Word; Shift: TShiftState);");
  EXPECT_EQ(BuildEventHandlerText(&query, "Q", "TF", "PASCAL").Declaration, "функция Q(Значение: Integer):Boolean;");
  EXPECT_EQ(BuildEventHandlerText(&noParams, "N", "TF", "PASCAL").Declaration, "процедура N;");
}

}  // namespace
