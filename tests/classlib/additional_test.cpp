// The additional, dialog, extra-control and system importers: grid and check
// list events reaching script routines through their bridges, the members
// whose wrappers do more than call the platform (out arguments, CSV defaults,
// the ini file's constructors, a date from any value), and a multiple file
// selection.
#include <memory>
#include <string>

#include "bindings/classlib/extra_controls_importer.h"
#include "bindings/classlib/system_classes_importer.h"
#include "bindings/classlib/wrapper_args.h"
#include "platform/classes/ini_files.h"
#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "platform/gui/check_list_box.h"
#include "platform/gui/application.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/edit_buttons.h"
#include "platform/gui/form.h"
#include "platform/gui/string_grid.h"
#include "platform/gui/value_list_editor.h"
#include "platform/rtl/date_time.h"
#include "tests/classlib/classlib_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Gives each test a form holding a 5 by 5 grid whose cells contain their own column and row
// digits, so "23" starts out in column 2, row 3, and a moved or swapped cell shows in its text.
class AdditionalTest : public ClasslibTest {
 protected:
  void SetUp() override {
    // The hosts add the extra-control and system importers themselves.
    compiler.OnAddClassImporter = [](const TAddImporterProc& AddImporter) {
      AddImporter(TZoMiscImport::StaticClass());
      AddImporter(TZoSystemImport::StaticClass());
    };
    // The callback above is assigned before the base set-up runs, so it is already in place for
    // whatever importers are added there.
    ClasslibTest::SetUp();
    form->SetBounds(0, 0, 500, 300);
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 400, 200);
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 5; ++r) grid->SetCells(c, r, std::to_string(c) + std::to_string(r));
  }
  // Must stay declared before grid: members are initialised in declaration order, and the grid's
  // initialiser uses this form as its owner.
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TStringGrid* grid = new TStringGrid(form.get());
};

TEST_F(AdditionalTest, SelectionEventsPassColumnAndRowAndARefusalStopsTheCursor) {
  TTestRoutine selection(&compiler, 3), selectCell(&compiler, 4);
  BindEvent(grid, "OnSelection", selection);
  BindEvent(grid, "OnSelectCell", selectCell);
  // Slot 2 is the row and slot 3 the CanSelect answer, so a move to row 3 is refused and other
  // moves are allowed.
  selectCell.OnRun = [](TTestRoutine& r) { r.setParam(3, Variant(r.param(2).toInt32() != 3)); };
  set("TStringGrid", "Col", grid, Variant(2));
  set("TStringGrid", "Row", grid, Variant(3));
  set("TStringGrid", "Row", grid, Variant(4));
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 4);
  // Three moves are asked about but two are reported: column 2 is accepted, row 3 is refused, row
  // 4 is accepted. The refused move therefore never reaches OnSelection.
  ASSERT_EQ(selectCell.Calls.size(), 3u);
  EXPECT_EQ(selectCell.Calls[1][3].toBool(), true);  // the incoming CanSelect
  ASSERT_EQ(selection.Calls.size(), 2u);
  EXPECT_EQ(selection.Calls[0][0].toInt64(), LiveObjects::RefOf(grid));
  EXPECT_EQ(selection.Calls[0][1].toInt32(), 2);
  EXPECT_EQ(selection.Calls[1][2].toInt32(), 4);
}

TEST_F(AdditionalTest, TheCompareRoutinesResultDecidesTheSort) {
  TTestRoutine compare(&compiler, 6);
  BindEvent(grid, "OnCompareCells", compare);
  // Descending, against the text order the grid starts from.
  compare.OnRun = [this](TTestRoutine& r) {
    // Slots 1 and 2 are column and row of the first cell, slots 3 and 4 those of the second; slot
    // 5 carries the answer back.
    const std::string a = grid->Cells(r.param(1).toInt32(), r.param(2).toInt32());
    const std::string b = grid->Cells(r.param(3).toInt32(), r.param(4).toInt32());
    // The signs are turned round, so the smaller text counts as the later one and the order
    // descends.
    r.setParam(5, Variant(a < b ? 1 : a > b ? -1 : 0));
  };
  grid->SortColRow(true, 1);
  // The fixed row 0 keeps "10" while rows 1 to 4 are reversed. Whole rows move with the sorted
  // column, so column 3 now has "34" in row 1, where "31" was.
  EXPECT_EQ(grid->Cols(1)->Text(), "10\n14\n13\n12\n11\n");
  EXPECT_EQ(grid->Cells(3, 1), "34");
  ASSERT_FALSE(compare.Calls.empty());
  EXPECT_EQ(compare.Calls[0][1].toInt32(), 1);
}

TEST_F(AdditionalTest, ValidationChangesTheStoredTextButNotTheOldValue) {
  TTestRoutine validate(&compiler, 5);
  BindEvent(grid, "OnValidateEntry", validate);
  validate.OnRun = [](TTestRoutine& r) {
    // Slot 3 is the old value, whose change must have no effect; slot 4 is the new value, and what
    // is written there gets stored.
    r.setParam(3, Variant("ignored"));
    r.setParam(4, Variant(r.param(4).toString() + "!"));
  };
  grid->CommitEntry(2, 3, "typed");
  EXPECT_EQ(grid->Cells(2, 3), "typed!");
  ASSERT_EQ(validate.Calls.size(), 1u);
  // Calls holds the arguments as they arrived: the old text "23" is still there although the
  // routine overwrote its slot afterwards.
  EXPECT_EQ(validate.Calls[0][3].toString(), "23");
  EXPECT_EQ(validate.Calls[0][4].toString(), "typed");
}

TEST_F(AdditionalTest, TheHintRoutineGivesTheCellHint) {
  TTestRoutine hint(&compiler, 4);
  BindEvent(grid, "OnGetCellHint", hint);
  // The hint arrives already filled with the cell's text, "12" for column 1, row 2, and the
  // routine puts its prefix before it.
  hint.OnRun = [](TTestRoutine& r) { r.setParam(3, Variant("hint " + r.param(3).toString())); };
  EXPECT_EQ(grid->CellHint(1, 2), "hint 12");
}

TEST_F(AdditionalTest, DrawingRoutinesGetTheRectangleAndStateAsValues) {
  TTestRoutine draw(&compiler, 5), prepare(&compiler, 4);
  BindEvent(grid, "OnDrawCell", draw);
  BindEvent(grid, "OnPrepareCanvas", prepare);
  // A set parameter keeps its bytes past the draw state's four.
  SetBits old{};
  // Byte 4 holds elements 32 to 39, outside the 32 bits of the native set, so this pattern must
  // come through each call unchanged.
  old.bytes[4] = 0x5A;
  prepare.setParam(3, Variant(old));
  std::vector<TRect> rects;
  draw.OnRun = [&](TTestRoutine& r) {
    // The rectangle is noted before its slot is overwritten. The overwrite must not reach the
    // grid, which the CellRect check at the end confirms.
    rects.push_back(RecordArg<TRect>(r.param(3)));
    r.setParam(3, RecordResult(TRect{0, 0, 1, 1}));
  };
  std::vector<SetBits> states;
  prepare.OnRun = [&](TTestRoutine& r) { states.push_back(r.param(3).toSet()); };
  form->Show();
  // Without the focus the cursor cell would be drawn as selected but not as focused, and the state
  // expected below would not match.
  grid->SetFocus();
  grid->Repaint();
  Application->ProcessMessages();
  ASSERT_FALSE(rects.empty());
  // Both events fire once per drawn cell, so entry i of states and rects belongs to call i of
  // draw; the loop below depends on that pairing.
  ASSERT_EQ(states.size(), draw.Calls.size());
  // Cell (0, 0) first: fixed; the cursor cell (1, 1): selected and focused.
  EXPECT_EQ(draw.Calls[0][1].toInt32(), 0);
  EXPECT_EQ(rects[0].Right - rects[0].Left, 64);
  // The first byte has one bit per state element, so a fixed cell that is neither selected nor
  // focused has exactly this one bit.
  EXPECT_EQ(states[0].bytes[0], 1u << gdFixed);
  EXPECT_EQ(states[0].bytes[4], 0x5A);
  // Guards the loop: if cell (1, 1) were never drawn, its expectations would be skipped and the
  // test would pass without checking them.
  bool sawCursor = false;
  for (std::size_t i = 0; i < draw.Calls.size(); ++i)
    if (draw.Calls[i][1].toInt32() == 1 && draw.Calls[i][2].toInt32() == 1) {
      sawCursor = true;
      EXPECT_EQ(states[i].bytes[0], (1u << gdSelected) | (1u << gdFocused));
      EXPECT_EQ(rects[i].Left, 64);
    }
  EXPECT_TRUE(sawCursor);
  EXPECT_EQ(grid->CellRect(1, 1).Left, 64);
}

TEST_F(AdditionalTest, CellsAndObjectsTakeTheColumnFirst) {
  // Column 3, row 1; if the two indexes were swapped, the text would land in column 1, row 3,
  // which is read next and must still be "13".
  setIndexed("TStringGrid", "Cells", grid, {Variant(3), Variant(1), Variant("x")});
  EXPECT_EQ(grid->Cells(3, 1), "x");
  EXPECT_EQ(getIndexed("TStringGrid", "Cells", grid, {Variant(1), Variant(3)}).toString(), "13");
  setIndexed("TStringGrid", "Objects", grid, {Variant(4), Variant(0), Ref(form.get())});
  EXPECT_EQ(grid->Objects(4, 0), form.get());
  // A cell without an object gives reference 0.
  EXPECT_EQ(getIndexed("TStringGrid", "Objects", grid, {Variant(0), Variant(4)}).toInt64(), 0);
}

TEST_F(AdditionalTest, CsvMembersLoadFromTheFirstLineSkippingEmptyOnes) {
  TTempFolder temp;
  // The blank middle line must not become a row, so two rows are expected and "d" is at column 1,
  // row 1.
  temp.Write("in.csv", "a;b\n\nc;d\n");
  call("TStringGrid", "LoadFromCSVFile", grid, {Variant(temp.File("in.csv")), Variant(";"), Variant(true)});
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->Cells(1, 1), "d");
  call("TStringGrid", "SaveToCSVFile", grid,
       {Variant(temp.File("out.csv")), Variant(","), Variant(true), Variant(false)});
  // The grid still has its five columns although the file filled two, so each line ends in three
  // empty fields.
  EXPECT_EQ(ReadFileBytes(temp.File("out.csv")), "a,b,,,\nc,d,,,\n");
}

TEST_F(AdditionalTest, FindRowWritesTheRowBackIntoItsArgumentSlot) {
  TValueListEditor* editor = new TValueListEditor(form.get());
  editor->InsertRow("one", "1", true);
  editor->InsertRow("two", "2", true);
  // Receives the argument array as it stands after the call, which is where the row written back
  // can be read.
  Variant params;
  EXPECT_TRUE(call("TValueListEditor", "FindRow", editor, {Variant("TWO"), Variant(0)}, &params).toBool());
  // "TWO" matches "two" in row 2, as the first key is in row 1. A miss writes -1 over whatever was
  // passed in, here 5.
  EXPECT_EQ(params.at(1).toInt32(), 2);
  EXPECT_FALSE(call("TValueListEditor", "FindRow", editor, {Variant("three"), Variant(5)}, &params).toBool());
  EXPECT_EQ(params.at(1).toInt32(), -1);
  setIndexed("TValueListEditor", "Values", editor, {Variant("one"), Variant("uno")});
  EXPECT_EQ(getIndexed("TValueListEditor", "Keys", editor, {Variant(1)}).toString(), "one");
  EXPECT_EQ(editor->Cells(1, 1), "uno");
}

TEST_F(AdditionalTest, CheckListClicksReachTheRoutineWithTheIndex) {
  auto* list = new TCheckListBox(form.get());
  list->Items()->Add("a");
  list->Items()->Add("b");
  TTestRoutine clicked(&compiler, 2);
  BindEvent(list, "OnItemClick", clicked);
  // Fires the event directly instead of simulating a mouse click, so this checks the bridge and
  // not the control's input handling.
  list->OnItemClick(list, 1);
  ASSERT_EQ(clicked.Calls.size(), 1u);
  EXPECT_EQ(clicked.Calls[0][1].toInt32(), 1);
  setIndexed("TCheckListBox", "Checked", list, {Variant(1), Variant(true)});
  EXPECT_TRUE(list->Checked(1));
  call("TCheckListBox", "Toggle", list, {Variant(1)});
  EXPECT_FALSE(getIndexed("TCheckListBox", "Checked", list, {Variant(1)}).toBool());
}

TEST_F(AdditionalTest, FilesOfAMultipleSelectionAndAWrittenHistoryList) {
  auto* dialog = new TOpenDialog(form.get());
  dialog->Options.Include(ofAllowMultiSelect);
  // Replaces the responder that answers dialogs, so Execute returns without a user; the previous
  // one is kept for restoring.
  TDialogResponder previous = SetDialogResponder([](const TDialogRequest& r, TDialogAnswer& a) {
    a = DefaultDialogAnswer(r);
    a.Result = mrOk;
    a.Files = {"/tmp/a.txt", "/tmp/b.txt"};
    return true;
  });
  const bool executed = call("TOpenDialog", "Execute", dialog, {}).toBool();
  // Restored before the first expectation, so a failed ASSERT below cannot leave the replacement
  // active for later tests.
  SetDialogResponder(std::move(previous));
  EXPECT_TRUE(executed);
  auto* files = static_cast<TStrings*>(LiveObjects::Resolve(get("TOpenDialog", "Files", dialog).toInt64()));
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->Text(), "/tmp/a.txt\n/tmp/b.txt\n");
  TStringList history;
  history.Add("/tmp/old.txt");
  set("TOpenDialog", "HistoryList", dialog, Ref(&history));
  EXPECT_EQ(dialog->HistoryList()->Text(), "/tmp/old.txt\n");
  EXPECT_THROW(set("TOpenDialog", "Files", dialog, Variant(0LL)), std::runtime_error);
}

TEST_F(AdditionalTest, IniConstructorsSetOnlyTheEscapingOfLineFeeds) {
  TTempFolder temp;
  TObject* ini = create("TIniFile", {Variant(temp.File("a.ini")), Variant(true)});
  ASSERT_NE(dynamic_cast<TIniFile*>(ini), nullptr);
  EXPECT_TRUE(get("TIniFile", "EscapeLineFeeds", ini).toBool());
  EXPECT_FALSE(get("TIniFile", "StripQuotes", ini).toBool());
  // With escaping on, the line feed is written as a backslash and an n, which keeps the value on a
  // single line of the file.
  call("TIniFile", "WriteString", ini, {Variant("S"), Variant("K"), Variant("a\nb")});
  call("TIniFile", "UpdateFile", ini, {});
  free(ini);
  EXPECT_EQ(ReadFileBytes(temp.File("a.ini")), "[S]\nK=a\\nb\n");
  ini = create("TIniFile", {Variant(temp.File("a.ini")), Variant(false)});
  EXPECT_FALSE(get("TIniFile", "EscapeLineFeeds", ini).toBool());
  // With escaping off the same file gives back the two characters, backslash and n, and not a line
  // feed.
  EXPECT_EQ(call("TIniFile", "ReadString", ini, {Variant("S"), Variant("K"), Variant("?")}).toString(), "a\\nb");
  free(ini);
}

TEST_F(AdditionalTest, ADateEditTakesItsDateFromAnyValueThatIsADate) {
  // The date goes in as text and comes back as a varDate value; 29 February also shows that a leap
  // day survives the conversion.
  auto* edit = new TDateEdit(form.get());
  set("TDateEdit", "Date", edit, Variant(DateToStr(EncodeDate(2024, 2, 29))));
  const Variant date = get("TDateEdit", "Date", edit);
  EXPECT_EQ(date.type(), varDate);
  EXPECT_EQ(date.toDouble(), EncodeDate(2024, 2, 29));
  EXPECT_ANY_THROW(set("TDateEdit", "Date", edit, Variant("no date")));
}

TEST_F(AdditionalTest, ProcessMembersAndAMissingProgram) {
  auto* p = static_cast<TProcess*>(create("TProcess", {Variant(0LL)}));
  p->Executable = "/bin/sh";
  p->Parameters()->Add("-c");
  // The pause leaves time to see an empty pipe first; after the exit the pipe holds "out" and its
  // line feed, 4 bytes.
  p->Parameters()->Add("sleep 0.2; echo out");
  p->Options.Include(poUsePipes);
  call("TProcess", "Execute", p, {});
  TObject* output = LiveObjects::Resolve(get("TProcess", "Output", p).toInt64());
  EXPECT_EQ(get("TInputPipeStream", "NumBytesAvailable", output).toInt64(), 0);
  EXPECT_EQ(get("TProcess", "Handle", p).toInt64(), get("TProcess", "ProcessHandle", p).toInt64());
  EXPECT_TRUE(call("TProcess", "WaitOnExit", p, {}).toBool());
  EXPECT_EQ(get("TInputPipeStream", "NumBytesAvailable", output).toInt64(), 4);
  EXPECT_EQ(get("TProcess", "ExitStatus", p).toInt32(), 0);
  free(p);

  // A fresh process object, again made without an owner, so it has to be freed here even though
  // Execute fails.
  p = static_cast<TProcess*>(create("TProcess", {Variant(0LL)}));
  p->Executable = "/nonexistent/program";
  EXPECT_ANY_THROW(call("TProcess", "Execute", p, {}));
  free(p);
}

TEST_F(AdditionalTest, ImportersRegisterTheirTypesAndClaimTheirClasses) {
  EXPECT_EQ(constant("bfError").toInt32(), 3);
  // The set type is registered but its element names are not, so scripts know TGridDrawState
  // without a global gdFixed.
  EXPECT_EQ(compiler.Globals.Find("gdFixed"), nullptr);
  EXPECT_EQ(type("TGridDrawState")->BaseType, btSet);
  EXPECT_EQ(constant("frReplaceAll").toInt32(), 10);
  // The importer is recorded on the ancestor class and is null on the descendant, here and for the
  // dialogs below.
  EXPECT_NE(type("TCustomStringGrid")->Importer, nullptr);
  EXPECT_EQ(type("TStringGrid")->Importer, nullptr);
  EXPECT_NE(type("TCommonDialog")->Importer, nullptr);
  EXPECT_EQ(type("TOpenDialog")->Importer, nullptr);
}

}  // namespace
