// The grid's layout files: the keys written (read back by python3's XML
// reader, independent of ours), loading into a fresh grid, and files refused
// before the grid changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/xml/xml_config.h"
#include "platform/xml/xml_read_limits.h"
#include "tests/controls/grid_test_support.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {
// Every value of a layout file as "path=value", sorted.
std::vector<std::string> keysOf(const std::string& FileName) {
  // Prints one line per attribute, with the element names below the root as its path, so a version
  // attribute on the grid element comes out as grid/version=3. A different root tag or XML that
  // python cannot parse ends the script with a nonzero exit code.
  static const char* script =
      "import sys, xml.etree.ElementTree as E\n"
      "r = E.parse(sys.argv[1]).getroot()\n"
      "assert r.tag == 'CONFIG'\n"
      "def walk(e, p):\n"
      "    for k, v in e.attrib.items(): print(p + k + '=' + v)\n"
      "    for c in e: walk(c, p + c.tag + '/')\n"
      "walk(r, '')\n";
  TTempFolder scratch;
  scratch.Write("keys.py", script);
  int code = 0;
  std::string out = RunCommand("python3 " + scratch.File("keys.py") + " " + FileName, &code);
  // A plain EXPECT, because gtest's ASSERT macros work only in functions returning void. The
  // output is added to show python's side of a failure.
  EXPECT_EQ(code, 0) << out;
  std::vector<std::string> keys = SplitLines(out);
  // Sorting makes the result independent of the order in the file, so expected lists in the tests
  // have to be written in sorted order too.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Saves the grid as layout.xml in the folder and returns the path, which is usable only as long as
// the caller keeps the folder. A file left by an earlier save is removed first, so the result
// holds nothing but this save.
std::string saved(TTempFolder& Folder, TCustomXGrid* Grid) {
  std::string file = Folder.File("layout.xml");
  std::filesystem::remove(file);
  TXMLConfig config(nullptr);
  config.SetFilename(file);
  Grid->SaveContent(&config);
  // Callers open the file again by its path, so the keys have to be on disk before this returns.
  config.Flush();
  return file;
}

// The version comes from the caller, not from the file's grid/version key; the default 3 is the
// number a save writes. Exceptions pass through, which the test of refused files relies on.
void load(const std::string& File, TCustomXGrid* Grid, int Version = 3) {
  TXMLConfig config(nullptr);
  config.SetFilename(File);
  Grid->LoadContent(&config, Version);
}

// Options selects the keys of single grid options when true and all other keys when false. The
// leading slash in the searched text matters: grid/saveoptions/create does not contain "/options/"
// and stays among the others. The order of the input is kept.
std::vector<std::string> optionKeys(const std::vector<std::string>& Keys, bool Options) {
  std::vector<std::string> picked;
  for (const std::string& k : Keys)
    if ((k.find("/options/") != std::string::npos) == Options) picked.push_back(k);
  return picked;
}

TEST(XGridLayout, TheDefaultFileHoldsTheVersionAndBothFlagsAndLoadsAsNothing) {
  TTempFolder folder;
  TGridOnForm g;
  std::string file = saved(folder, g.Grid);
  EXPECT_EQ(keysOf(file), (std::vector<std::string>{"grid/saveoptions/create=False", "grid/saveoptions/position=False",
                                                    "grid/version=3"}));
  // The grid now asks for the design, so it is the file's create=False that keeps the load from
  // applying one. Seven columns differ from the default five, so a reset would show.
  g.Grid->SaveOptions = TxSaveOptions{soxDesign};
  g.Grid->SetColCount(7);
  load(file, g.Grid);
  EXPECT_EQ(g.Grid->ColCount(), 7);
}

TEST(XGridLayout, ADesignSaveWritesTheKeysAndReloadsEqualIntoAFreshGrid) {
  TTempFolder folder;
  TGridOnForm g;
  g.Grid->SaveOptions = TxSaveOptions{soxDesign};
  g.Grid->SetColCount(4);
  g.Grid->SetRowCount(3);
  g.Grid->SetDefaultRowHeight(20);
  g.Grid->SetColWidths(2, 100);
  g.Grid->SetRowHeights(2, 33);
  std::string file = saved(folder, g.Grid);
  std::vector<std::string> keys = keysOf(file);
  // Only lines with a size of their own get an entry. The number in column1 or row1 counts entries
  // from 1, while index names the grid line: column 2 is the first and only entry here, hence
  // column1/index=2 and an inner columncount of 1 beside the design's columncount of 4.
  EXPECT_EQ(optionKeys(keys, false), (std::vector<std::string>{
                                         "grid/design/columncount=4",
                                         "grid/design/columns/column1/index=2",
                                         "grid/design/columns/column1/width=100",
                                         "grid/design/columns/columncount=1",
                                         "grid/design/defaultcolwidth=64",
                                         "grid/design/defaultrowheight=20",
                                         "grid/design/fixedcols=1",
                                         "grid/design/fixedrows=1",
                                         "grid/design/isdefaultrowheight=1",
                                         "grid/design/rowcount=3",
                                         "grid/design/rows/row1/height=33",
                                         "grid/design/rows/row1/index=2",
                                         "grid/design/rows/rowcount=1",
                                         "grid/saveoptions/create=True",
                                         "grid/saveoptions/position=False",
                                         "grid/version=3",
                                     }));
  std::vector<std::string> options = optionKeys(keys, true);
  // Options are written whether on or off, as the True and False samples below show, so the number
  // of keys does not depend on the grid's settings.
  EXPECT_EQ(options.size(), 21u);
  EXPECT_NE(std::find(options.begin(), options.end(), "grid/design/options/goSmoothScroll/value=True"), options.end());
  // The spelling goRowHigthLight belongs to the file format and differs from the enumerator
  // xgoRowHightLight; changing it here or in the grid would no longer match saved files.
  EXPECT_NE(std::find(options.begin(), options.end(), "grid/design/options/goRowHigthLight/value=False"),
            options.end());

  TGridOnForm fresh;
  fresh.Grid->SaveOptions = TxSaveOptions{soxDesign};
  // Starts from other options than the saved grid, so the equality at the end can come only from
  // the file.
  fresh.Grid->SetOptions(TxGridOptions{xgoEditing});
  load(file, fresh.Grid);
  EXPECT_EQ(fresh.Grid->ColCount(), 4);
  EXPECT_EQ(fresh.Grid->RowCount(), 3);
  EXPECT_EQ(fresh.Grid->DefaultRowHeight(), 20);
  EXPECT_EQ(fresh.Grid->ColWidths(2), 100);
  // Column 1 has no entry in the file and takes defaultcolwidth.
  EXPECT_EQ(fresh.Grid->ColWidths(1), 64);
  EXPECT_EQ(fresh.Grid->RowHeights(2), 33);
  EXPECT_EQ(fresh.Grid->Options(), g.Grid->Options());
}

TEST(XGridLayout, ColumnsSizePriorityTheHighlightOptionAndThePositionRoundTrip) {
  TTempFolder folder;
  TGridOnForm g(400, 200);
  g.Grid->SaveOptions = TxSaveOptions{soxDesign, soxPosition};
  for (const char* title : {"one", "two"}) g.Grid->Columns()->Add()->Title()->SetCaption(title);
  g.Grid->Columns()->Items(1)->SetSizePriority(3);
  // The quotes keep "b c" together as one item, so the list has two items, which the reloaded grid
  // is checked for.
  g.Grid->Columns()->Items(1)->PickList()->SetCommaText("a,\"b c\"");
  g.Grid->Columns()->Items(0)->Font()->SetStyle(TFontStyles{fsBold});
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoRowHightLight));
  g.Grid->SetRowCount(6);
  g.Grid->SetCol(2);
  g.Grid->SetRow(4);
  std::string file = saved(folder, g.Grid);
  std::vector<std::string> keys = keysOf(file);
  // With column objects the entries are numbered from 0 like Items, unlike the plain size entries
  // that start at 1. The font style is written as a number, bold alone giving 1.
  for (const char* key :
       {"grid/design/columns/column1/sizepriority=3", "grid/design/columns/columnsenabled=True",
        "grid/design/columns/column0/font/style/value=1", "grid/design/columns/column1/picklist/value=a,\"b c\"",
        "grid/design/options/goRowHigthLight/value=True", "grid/position/col=2"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;

  TGridOnForm fresh(400, 200);
  // Position is left out of this grid's own options on purpose: the column and row are still
  // restored below, because the saved file carries them.
  fresh.Grid->SaveOptions = TxSaveOptions{soxDesign};
  load(file, fresh.Grid);
  // Stops the test on a wrong count, since the following lines index both columns.
  ASSERT_EQ(fresh.Grid->Columns()->Count(), 2);
  EXPECT_EQ(fresh.Grid->Columns()->Items(1)->SizePriority(), 3);
  EXPECT_EQ(fresh.Grid->Columns()->Items(0)->Title()->Caption(), "one");
  EXPECT_EQ(fresh.Grid->Columns()->Items(1)->PickList()->Count(), 2);
  EXPECT_TRUE(fresh.Grid->Columns()->Items(0)->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(fresh.Grid->Options().Contains(xgoRowHightLight));
  EXPECT_EQ(fresh.Grid->Col(), 2);
  EXPECT_EQ(fresh.Grid->Row(), 4);
}

TEST(XGridLayout, SmoothScrollingIsReadOnlyFromVersionTwo) {
  TTempFolder folder;
  TGridOnForm g;
  g.Grid->SaveOptions = TxSaveOptions{soxDesign};
  std::string file = saved(folder, g.Grid);  // smooth scrolling is on by default
  // The same file is read twice and only the version argument differs. A fresh grid has the option
  // on already, so version 1 has to turn it off, not merely skip the key.
  for (int version : {1, 2}) {
    TGridOnForm fresh;
    fresh.Grid->SaveOptions = TxSaveOptions{soxDesign};
    load(file, fresh.Grid, version);
    EXPECT_EQ(fresh.Grid->Options().Contains(xgoSmoothScroll), version >= 2) << version;
  }
}

TEST(XGridLayout, BrokenFilesAreRefusedWithTheKeyNamedAndTheGridUnchanged) {
  struct Case {
    const char* text;
    const char* message;  // empty: the XML reader refuses the file
  };
  // The first two texts are not well-formed XML. The others parse, but hold one value the grid
  // refuses: a count that is no number, a count too large, words other than True or False, and an
  // alignment out of range. Their message is the full path of the offending key.
  const Case cases[] = {
      {"<CONFIG><grid version=\"3\"><saveoptions create=\"Tr", ""},
      {"\x01\x02garbage", ""},
      {"<CONFIG><grid version=\"3\"><saveoptions create=\"True\"/><design rowcount=\"abc\"/></grid></CONFIG>",
       "grid/design/rowcount"},
      {"<CONFIG><grid version=\"3\"><saveoptions create=\"True\"/><design columncount=\"999999999\"/></grid>"
       "</CONFIG>",
       "grid/design/columncount"},
      {"<CONFIG><grid version=\"3\"><saveoptions create=\"maybe\"/></grid></CONFIG>", "grid/saveoptions/create"},
      {"<CONFIG><grid version=\"3\"><saveoptions create=\"True\"/><design><options><goEditing value=\"yes\"/>"
       "</options></design></grid></CONFIG>",
       "grid/design/options/goEditing/value"},
      {"<CONFIG><grid version=\"3\"><saveoptions create=\"True\"/><design><columns columnsenabled=\"True\" "
       "columncount=\"1\"><column0><alignment value=\"9\"/></column0></columns></design></grid></CONFIG>",
       "grid/design/columns/column0/alignment/value"},
  };
  for (const Case& c : cases) {
    TTempFolder folder;
    folder.Write("bad.xml", c.text);
    TGridOnForm g;
    g.Grid->SaveOptions = TxSaveOptions{soxDesign};
    // Seven columns and a width of 90 differ from the defaults 5 and 64, so both a partly applied
    // file and a grid reset before the error would be noticed below.
    g.Grid->SetColCount(7);
    g.Grid->SetColWidths(3, 90);
    try {
      load(folder.File("bad.xml"), g.Grid);
      ADD_FAILURE() << c.text;
    } catch (const EXMLReadError&) {
      // Reached by a reader error; it passes only for cases with an empty message, so a text meant
      // to fail on a key must get past the XML reader.
      EXPECT_STREQ(c.message, "") << c.text;
    } catch (const xEGridException& e) {
      EXPECT_NE(std::string(e.Message).find(c.message), std::string::npos) << e.Message;
    }
    // Checked after either kind of exception, since both have to leave the grid as it was.
    EXPECT_EQ(g.Grid->ColCount(), 7) << c.text;
    EXPECT_EQ(g.Grid->RowCount(), 5) << c.text;
    EXPECT_EQ(g.Grid->ColWidths(3), 90) << c.text;
  }
}

TEST(XGridLayout, MissingEntriesTakeTheDefaultsAndAFixedTopLeftIsIgnored) {
  TTempFolder folder;
  folder.Write("part.xml",
               "<CONFIG><grid version=\"3\"><saveoptions create=\"True\" position=\"True\"/>"
               "<design><columns columncount=\"1\"><column1 index=\"2\"/></columns></design>"
               "<position topleftcol=\"0\" topleftrow=\"0\" col=\"3\" row=\"2\"/></grid></CONFIG>");
  TGridOnForm g;
  g.Grid->SaveOptions = TxSaveOptions{soxDesign};
  // The file's entry for column 2 has no width, so this 90 must give way to the default 64 instead
  // of surviving the load.
  g.Grid->SetColWidths(2, 90);
  load(folder.File("part.xml"), g.Grid);
  // The design has no columncount, so the grid's five columns stay; the columncount of 1 inside
  // columns only counts entries.
  EXPECT_EQ(g.Grid->ColCount(), 5);
  EXPECT_EQ(g.Grid->FixedCols(), 1);
  EXPECT_EQ(g.Grid->ColWidths(2), 64);
  // The file asks for column 0 as the first scrolled one, but that column is fixed, so the view
  // stays at 1. The cell at column 3, row 2 is still taken.
  EXPECT_EQ(g.Grid->LeftCol(), 1);
  EXPECT_EQ(g.Grid->Col(), 3);
  EXPECT_EQ(g.Grid->Row(), 2);
  // An option without an entry is read as off, not as the grid's default, so a design without
  // options clears them all.
  EXPECT_EQ(g.Grid->Options(), TxGridOptions{});
}
}  // namespace
