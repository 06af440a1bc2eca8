/*
 * Drives the sheet library's readers and writers from workbook to file bytes and back, and
 * compares cells, formats, formulas and refusals with fixed expectations. One helper fills a
 * sample workbook and a second checks it, so the two must change together. Small archives are put
 * together in memory from literal parts, to give the readers input with exactly the traits a test
 * needs. Reads that might be costly run in forked children, where their time and peak memory can
 * be measured. The last tests exchange files with openpyxl and LibreOffice, and skip themselves
 * where the program is not installed.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <functional>
#include <cmath>

#include "platform/rtl/date_time.h"
#include "platform/sheet/formula.h"
#include "platform/sheet/sheet_files.h"
#include "platform/sheet/sheet_xml.h"
#include "platform/sheet/sheet_zip.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsx_names.h"
#include "tests/sheet/peer_programs.h"
#include "tests/support/run_command.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

// A whole day without a time part, so the tests can compare it exactly instead of within a
// tolerance.
const double kDate = EncodeDate(2024, 3, 9);

// The workbook every round trip writes: values of each kind, formats, merges,
// a comment, a link and sizes on the first sheet, a second sheet the formula reads.
void fillSample(TsWorkbook& ABook) {
  // Both sheets are held by reference while the book is still being filled, so adding the second
  // sheet must not move the first in memory.
  TsWorksheet& s = *ABook.AddWorksheet("Данные");
  TsWorksheet& other = *ABook.AddWorksheet("Other");
  other.WriteNumber(0, 0, 100);
  s.WriteUTF8Text(0, 0, "Привет, мир");
  s.WriteNumber(0, 1, 1.25);
  // The format changes only how the cell is shown: expectSample wants the text "-3.00", while
  // openpyxl reads the stored value as -3.
  s.WriteNumber(1, 1, -3, nfFixed, 2);
  s.WriteDateTime(2, 1, kDate, "dd.mm.yyyy");
  // B1 is 1.25 and B2 is -3, so the sum is -1.75, doubled -3.5, and with the 100 from the other
  // sheet 96.5. Changing any of these three cells changes the result expectSample looks for.
  s.WriteFormula(3, 1, "SUM(B1:B2)*2+Other!A1");
  s.WriteBoolValue(4, 1, true);
  // Colours here keep red in the lowest byte, so 0x0000FF is red; openpyxl prints the same colour
  // as FFFF0000, with alpha first.
  s.WriteFont(0, 0, "Times New Roman", 14, {fssBold, fssItalic}, 0x0000FF);
  s.WriteBorders(1, 1, {cbNorth, cbSouth});
  // The two sides differ in both line style and colour, so a reader or writer that mixes up top
  // and bottom is noticed. 0xFF0000 is blue in this byte order.
  s.WriteBorderStyle(1, 1, cbNorth, lsThick, 0xFF0000);
  s.WriteBorderStyle(1, 1, cbSouth, lsDashed, scBlack);
  s.WriteBackgroundColor(0, 1, 0x00FFFF);
  s.WriteHorAlignment(0, 1, haCenter);
  s.WriteVertAlignment(0, 1, vaTop);
  s.WriteWordwrap(0, 0, true);
  s.WriteTextRotation(4, 1, rt90DegreeCounterClockwiseRotation);
  // The arguments run top row, left column, bottom row, right column, all counted from 0 and
  // inclusive: this is A6:C7. The text that follows goes into the top left cell of the range.
  s.MergeCells(5, 0, 6, 2);
  s.WriteUTF8Text(5, 0, "объединено");
  s.WriteComment(0, 1, "комментарий");
  s.WriteHyperlink(7, 0, "https://example.org/", "пример");
  s.WriteColWidth(0, 20);
  s.WriteRowHeight(0, 2);
  s.Options = {soShowHeaders, soHasFrozenPanes};
  // The left pane is counted in columns and the top one in rows, and the two numbers differ so
  // that a swap would show.
  s.LeftPaneWidth = 1;
  s.TopPaneHeight = 2;
  s.SelectCell(4, 1);
  // This sheet is made hidden and also selected as the active one. expectSample wants both facts
  // back, so a reader must not choose another active sheet because this one is hidden.
  other.Options.Include(soHidden);
  ABook.SelectWorksheet(&other);
  s.PageLayout.Orientation = spoLandscape;
  s.PageLayout.SetFitWidthToPages(2);
  s.PageLayout.SetFitHeightToPages(3);
  // The four margins and distances all differ, so that a value landing in a neighbour's field
  // fails the check. This matters for header and footer, which the formats store in their own ways
  // beside the page margins.
  s.PageLayout.TopMargin = 30;
  s.PageLayout.HeaderMargin = 12;
  s.PageLayout.BottomMargin = 28;
  s.PageLayout.FooterMargin = 9;
}

// Checks a workbook against what fillSample wrote. The format serves only to label failures, since
// the expectations are the same for both file formats.
void expectSample(const TsWorkbook& ABook, TsSpreadsheetFormat AFormat) {
  SCOPED_TRACE(FormatName(AFormat));
  // A failed ASSERT leaves only this function, not the test that called it, so the caller goes on
  // to its next step.
  ASSERT_EQ(ABook.GetWorksheetCount(), 2u);
  const TsWorksheet& s = *ABook.GetWorksheetByIndex(0);
  EXPECT_EQ(s.Name(), "Данные");
  EXPECT_EQ(s.ReadAsUTF8Text(0, 0), "Привет, мир");
  EXPECT_EQ(s.ReadAsNumber(0, 1), 1.25);
  EXPECT_EQ(s.ReadAsUTF8Text(1, 1), "-3.00");
  double date;
  // The cell has to come back as a date, not just as a number: the call must report success, the
  // value must match to the day, and the text below must still follow the dd.mm.yyyy format.
  EXPECT_TRUE(s.ReadAsDateTime(2, 1, date));
  EXPECT_EQ(date, kDate);
  EXPECT_EQ(s.ReadAsUTF8Text(2, 1), "09.03.2024");
  EXPECT_EQ(s.ReadFormulaAsString(s.FindCell(3, 1)), "SUM(B1:B2)*2+Other!A1");
  // The value worked out from B1, B2 and the other sheet's A1: (1.25 - 3) * 2 + 100.
  EXPECT_EQ(s.ReadAsNumber(3, 1), 96.5);
  EXPECT_EQ(s.ReadAsUTF8Text(4, 1), "TRUE");

  const TsFont* font = s.ReadCellFont(s.FindCell(0, 0));
  EXPECT_EQ(font->FontName, "Times New Roman");
  EXPECT_EQ(font->Size, 14);
  EXPECT_EQ(font->Style, (TsFontStyles{fssBold, fssItalic}));
  EXPECT_EQ(font->Color, 0x0000FFu);
  const TsCellFormat& border = s.ReadCellFormat(s.FindCell(1, 1));
  EXPECT_EQ(border.Border, (TsCellBorders{cbNorth, cbSouth}));
  EXPECT_EQ(border.BorderStyles[cbNorth], (TsCellBorderStyle{lsThick, 0xFF0000}));
  EXPECT_EQ(border.BorderStyles[cbSouth], (TsCellBorderStyle{lsDashed, scBlack}));
  EXPECT_EQ(s.ReadBackgroundColor(s.FindCell(0, 1)), 0x00FFFFu);
  const TsCellFormat& aligned = s.ReadCellFormat(s.FindCell(0, 1));
  EXPECT_EQ(aligned.HorAlignment, haCenter);
  EXPECT_EQ(aligned.VertAlignment, vaTop);
  EXPECT_TRUE(s.ReadCellFormat(s.FindCell(0, 0)).UsedFormattingFields.Contains(uffWordWrap));
  EXPECT_EQ(s.ReadCellFormat(s.FindCell(4, 1)).TextRotation, rt90DegreeCounterClockwiseRotation);

  // The corners have no value until FindMergedRange fills them, so the ASSERT stops the function
  // before they could be read unset.
  std::uint32_t r1, c1, r2, c2;
  ASSERT_TRUE(s.FindMergedRange(s.FindCell(5, 0), r1, c1, r2, c2));
  EXPECT_EQ(std::vector<std::uint32_t>({r1, c1, r2, c2}), std::vector<std::uint32_t>({5, 0, 6, 2}));
  EXPECT_EQ(s.ReadComment(0, 1), "комментарий");
  EXPECT_EQ(s.ReadHyperlink(s.FindCell(7, 0)).Target, "https://example.org/");
  // Sizes and margins are compared within 0.01, which leaves room for rounding on the way through
  // the units a file stores.
  EXPECT_NEAR(s.GetColWidth(0), 20, 0.01);
  EXPECT_NEAR(s.GetRowHeight(0), 2, 0.01);
  // The whole set is compared, so an option that a reader adds by itself fails as much as one it
  // loses.
  EXPECT_EQ(s.Options, (TsSheetOptions{soShowHeaders, soHasFrozenPanes}));
  EXPECT_EQ(s.LeftPaneWidth, 1);
  EXPECT_EQ(s.TopPaneHeight, 2);
  EXPECT_EQ(s.ActiveCellRow(), 4u);
  EXPECT_EQ(s.ActiveCellCol(), 1u);
  EXPECT_TRUE(ABook.GetWorksheetByIndex(1)->Options.Contains(soHidden));
  EXPECT_EQ(ABook.ActiveWorksheet(), ABook.GetWorksheetByIndex(1));
  EXPECT_EQ(s.PageLayout.Orientation, spoLandscape);
  EXPECT_EQ(s.PageLayout.FitWidthToPages(), 2);
  EXPECT_EQ(s.PageLayout.FitHeightToPages(), 3);
  EXPECT_NEAR(s.PageLayout.TopMargin, 30, 0.01);
  EXPECT_NEAR(s.PageLayout.HeaderMargin, 12, 0.01);
  EXPECT_NEAR(s.PageLayout.BottomMargin, 28, 0.01);
  EXPECT_NEAR(s.PageLayout.FooterMargin, 9, 0.01);
}

// The message of a read the workbook refuses; a read that goes through is a
// failure of the test.
std::string RefusalOf(TsWorkbook& ABook, const std::string& AFile) {
  // Only EFPSpreadsheet counts as a refusal. An exception of another type passes through here and
  // fails the calling test.
  try {
    ABook.ReadFromFile(AFile);
  } catch (const EFPSpreadsheet& e) {
    return e.Message;
  }
  // ADD_FAILURE records the failure without leaving the function, so the caller still gets a
  // string and can go on with its other cases.
  ADD_FAILURE() << AFile << " was read";
  return {};
}

// Each format goes through two generations: the sample is written and read, then the workbook that
// was read is written and read again. The second pass catches details that a reader takes in but
// keeps in a form the writer cannot put out again.
TEST(SheetFiles, RoundTripsThroughXlsxAndOds) {
  TTempFolder folder;
  TsWorkbook book;
  fillSample(book);
  // The file name alone tells WriteToFile and the first read which format to use; the enum value
  // goes to the checks and to the second read. Both pairs have one type, as the list needs,
  // because std::pair deduces const char* for literals of different lengths.
  for (auto [format, name] : {std::pair{sfOOXML, "book.xlsx"}, std::pair{sfOpenDocument, "book.ods"}}) {
    book.WriteToFile(folder.File(name));
    TsWorkbook back;
    back.ReadFromFile(folder.File(name));
    expectSample(back, format);
    // What was read writes out again the same way.
    back.WriteToFile(folder.File(std::string("again_") + name));
    TsWorkbook twice;
    // The second read names the format explicitly, so both ways of opening a file are exercised.
    twice.ReadFromFileFormat(folder.File(std::string("again_") + name), format);
    expectSample(twice, format);
  }
}

// Compares the exact bytes first and then reads them back, so that writer and reader cannot agree
// on the same mistake.
TEST(SheetFiles, CsvKeepsValues) {
  TTempFolder folder;
  TsWorkbook book;
  TsWorksheet& s = *book.AddWorksheet("S");
  s.WriteUTF8Text(0, 0, "a,\"b\"");
  s.WriteNumber(0, 2, 1.5);
  s.WriteUTF8Text(1, 1, "две\nстроки");
  s.WriteFormula(2, 0, "C1*2");
  book.WriteToFile(folder.File("s.csv"));
  // The grid is three rows by three columns, and every row is written to its full width. A field
  // with a comma, a quote or a line break is put in quotes, with inner quotes doubled, and rows
  // end in CRLF while the break inside the text stays a bare LF. The formula C1*2 is written as
  // its value, 1.5 * 2 = 3.
  EXPECT_EQ(ReadFileBytes(folder.File("s.csv")), "\"a,\"\"b\"\"\",,1.5\r\n,\"две\nстроки\",\r\n3,,\r\n");
  TsWorkbook back;
  back.ReadFromFile(folder.File("s.csv"));
  const TsWorksheet& b = *back.GetFirstWorksheet();
  EXPECT_EQ(b.ReadAsUTF8Text(0, 0), "a,\"b\"");
  EXPECT_EQ(b.ReadAsNumber(0, 2), 1.5);
  EXPECT_EQ(b.ReadAsUTF8Text(1, 1), "две\nстроки");
  EXPECT_EQ(b.ReadAsNumber(2, 0), 3);
  // Nine fields were read but only four held something: an empty field must not make a cell.
  EXPECT_EQ(b.GetCellCount(), 4u);
}

// Two filled cells on a diagonal give a grid of two by two, so the empty corners must be written
// too or the columns would shift. HTML is searched for the rows only, since a page surrounds them,
// while the wiki texts are compared whole.
TEST(SheetFiles, TablesAreWrittenAsHtmlAndWiki) {
  TsWorkbook book;
  TsWorksheet& s = *book.AddWorksheet("S");
  s.WriteUTF8Text(0, 0, "a<b");
  s.WriteNumber(1, 1, 2);
  EXPECT_NE(WriteSpreadsheetData(book, sfHTML).find("<tr><td>a&lt;b</td><td></td></tr>\n<tr><td></td><td>2</td></tr>"),
            std::string::npos);
  // The "<" that HTML has to escape stays as it is in both wiki forms.
  EXPECT_EQ(WriteSpreadsheetData(book, sfWikiTable_Pipes), "|| a<b || \n||  || 2\n");
  EXPECT_EQ(WriteSpreadsheetData(book, sfWikiTable_WikiMedia), "{| class=\"wikitable\"\n| a<b\n| \n|-\n| \n| 2\n|}\n");
}

// Packs name and content pairs into a zip in the order of the list. A vector is used and not a map
// so that callers can put "mimetype" first, where OpenDocument packages have it.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& AMembers) {
  TSheetZipWriter zip;
  for (const auto& [name, data] : AMembers) zip.Add(name, data);
  return zip.Finish();
}

// Each case is a file the readers must refuse with an EFPSpreadsheet whose message holds the given
// fragment. The cases run from damage to the archive itself, through missing parts, to XML content
// that must not be acted on.
TEST(SheetFiles, BrokenAndHostileFilesAreRefused) {
  TTempFolder folder;
  TsWorkbook good;
  fillSample(good);
  const std::string xlsx = WriteSpreadsheetData(good, sfOOXML);
  // The external entity names a local file that is present on a Linux system. Were a reader to
  // resolve it, the file's text would take the place of &e; in the document.
  const std::string entity =
      "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>";
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Message;
  } cases[] = {
      {"cut.xlsx", xlsx.substr(0, xlsx.size() / 2), "zip"},
      {"foreign.xlsx", zipOf({{"readme.txt", "hello"}}), "не в известном формате"},
      {"empty.xlsx", "", "не в известном формате"},
      {"text.xlsx", "just text", "не в известном формате"},
      {"entity.xlsx", zipOf({{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", entity}}), ""},
      {"nobook.xlsx", zipOf({{"[Content_Types].xml", "<Types/>"}}), "нет части книги"},
      {"entity_sheet.xlsx",
       zipOf({{"[Content_Types].xml", "<Types/>"},
              {"xl/workbook.xml",
               "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\" "
               "xmlns:r=\"urn:r\"/></sheets></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"s.xml\"/></Relationships>"},
              {"xl/s.xml", entity}}),
       "DOCTYPE"},
      {"entity.ods", zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", entity}}),
       ""},
      // Three cells with values in a row repeated 2^31 - 1 times: refused from
      // what the row declares, before a copy is made.
      {"repeats.ods",
       zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
              {"content.xml",
               "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
               "<table:table table:name=\"S\"><table:table-row table:number-rows-repeated=\"2147483647\">"
               "<table:table-cell office:value-type=\"float\" office:value=\"1\" "
               "table:number-columns-repeated=\"3\"/></table:table-row></table:table>"
               "</office:spreadsheet></office:body></office:document-content>"}}),
       "повторённых"},
  };
  for (const auto& c : cases) {
    folder.Write(c.Name, c.Bytes);
    TsWorkbook book;
    // The workbook starts with a sheet of its own, so the count of 0 below shows that a refused
    // read leaves neither the earlier sheets nor a half-read one.
    book.AddWorksheet("old");
    const std::string message = RefusalOf(book, folder.File(c.Name));
    EXPECT_NE(message.find(c.Message), std::string::npos) << c.Name << ": " << message;
    // Lines of the file the entity names begin with account names such as "root:", so finding that
    // in the message would mean its content had been pulled in.
    EXPECT_EQ(message.find("root:"), std::string::npos) << c.Name;
    EXPECT_EQ(book.GetWorksheetCount(), 0u) << c.Name;
  }
  // A file that does not exist is reported with the same exception type as one that cannot be
  // understood.
  EXPECT_THROW(good.ReadFromFileFormat(folder.File("none.xlsx"), sfOOXML), EFPSpreadsheet);
}

// Formulas the calculator does not know, as each format writes them, with
// the values the files keep beside them.
TEST(SheetFiles, FormulasTheCalculatorCannotParseAreWrittenBackUnchanged) {
  // The separator in the second formula has "<" and ">" in it, so its text survives only if it is
  // unescaped on reading and escaped again on writing.
  const std::string stdev = "_xlfn.STDEV.S(B1:B3)", join = "_xlfn.TEXTJOIN(\"<,>\",TRUE,B1:B3)";
  // Two formula cells, each with its stored result: a number in A1 and, marked t="str", a text in
  // A2. The values have to come from here, as they cannot be calculated.
  const std::string xlsx =
      zipOf({{"[Content_Types].xml", "<Types/>"},
             {"xl/workbook.xml",
              "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\" xmlns:r=\"urn:r\"/></sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels",
              "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"s.xml\"/></Relationships>"},
             {"xl/s.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><f>" + stdev +
                              "</f><v>1.5</v></c></row><row r=\"2\"><c r=\"A2\" t=\"str\"><f>" + XmlEscaped(join) +
                              "</f><v>1&lt;,&gt;2</v></c></row></sheetData></worksheet>"}});
  // OpenDocument has its own formula syntax, with the of:= prefix and references such as [.B1].
  // The kept text is this form, prefix included, not a translation of it.
  const std::string networkDays = "of:=NETWORKDAYS([.B1];[.B2])";
  const std::string ods =
      zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
             {"content.xml",
              "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
              "<table:table table:name=\"S\"><table:table-row><table:table-cell table:formula=\"" +
                  networkDays +
                  "\" office:value-type=\"float\" office:value=\"3\"><text:p>3</text:p></table:table-cell>"
                  "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>"}});
  // Writes a workbook to bytes in one format and reads them into a new one, without a file. The
  // result sits behind a unique_ptr, so it can be returned and kept without copying or moving the
  // workbook itself.
  auto reread = [](const TsWorkbook& ABook, TsSpreadsheetFormat AFormat) {
    auto back = std::make_unique<TsWorkbook>();
    ReadSpreadsheetData(*back, WriteSpreadsheetData(ABook, AFormat), AFormat, "again");
    return back;
  };
  // Looks in column A of the first sheet. The ASSERT guards the dereference below it, and needs a
  // lambda that returns nothing.
  auto expectKept = [](const TsWorkbook& ABook, std::uint32_t ARow, const std::string& AFormula) {
    const TsCell* cell = ABook.GetFirstWorksheet()->FindCell(ARow, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->KeptFormula, AFormula);
  };

  TsWorkbook fromXlsx;
  ReadSpreadsheetData(fromXlsx, xlsx, sfOOXML, "kept.xlsx");
  const auto xlsxAgain = reread(fromXlsx, sfOOXML);
  // The workbook read from the literal parts and the one that went through the writer meet the
  // same expectations, so a change made by the writer cannot hide behind the first read.
  for (const TsWorkbook* book : {&fromXlsx, xlsxAgain.get()}) {
    expectKept(*book, 0, stdev);
    expectKept(*book, 1, join);
    EXPECT_EQ(book->GetFirstWorksheet()->ReadAsNumber(0, 0), 1.5);
    EXPECT_EQ(book->GetFirstWorksheet()->ReadAsUTF8Text(1, 0), "1<,>2");
  }

  TsWorkbook fromOds;
  ReadSpreadsheetData(fromOds, ods, sfOpenDocument, "kept.ods");
  const auto odsAgain = reread(fromOds, sfOpenDocument);
  for (const TsWorkbook* book : {&fromOds, odsAgain.get()}) {
    expectKept(*book, 0, networkDays);
    EXPECT_EQ(book->GetFirstWorksheet()->ReadAsNumber(0, 0), 3);
  }

  // Another format, or references the sheet has moved, keep only the value.
  expectKept(*reread(fromXlsx, sfOpenDocument), 0, "");
  // The workbook that reread returns is a temporary; it lives until the end of the full
  // expression, which is long enough for the check.
  expectKept(*reread(fromOds, sfOOXML), 0, "");
  // The new row pushes A1 down to A2, so the cell is looked up in row 1 from here on. Its kept
  // text would still say B1:B3 although those cells are now B2:B4, so writing it out would point
  // the formula at the wrong cells.
  fromXlsx.GetFirstWorksheet()->InsertRow(0);
  const auto moved = reread(fromXlsx, sfOOXML);
  expectKept(*moved, 1, "");
  // The stored value outlives the dropped formula.
  EXPECT_EQ(moved->GetFirstWorksheet()->ReadAsNumber(1, 0), 1.5);
}

// A formula nested far deeper than any spreadsheet allows is refused with an
// error (a file keeps its text and value); a chain of thousands of terms is
// read, calculated, moved and written; and cells whose formulas reference
// each other deeply end in an error value.
TEST(SheetFiles, DeepFormulasAreRefusedAndLongChainsWork) {
  // The two numbers test different things: depth, which a recursive parser pays for with stack,
  // and length, which must stay usable even with thousands of operators in a row.
  const int deep = 10000, terms = 3000;
  const std::string nested = std::string(deep, '(') + "1" + std::string(deep, ')');
  std::string chain = "A2";
  // The chain starts at A2 and its last term is A3001, which makes 3000 terms; hence the bound
  // terms + 1. The OpenDocument chain below names the same cells in its own syntax.
  for (int row = 3; row <= terms + 1; ++row) chain += "+A" + std::to_string(row);
  std::string odsChain = "of:=[.A2]";
  for (int row = 3; row <= terms + 1; ++row) odsChain += "+[.A" + std::to_string(row) + "]";
  const std::string xlsx = zipOf(
      {{"[Content_Types].xml", "<Types/>"},
       {"xl/workbook.xml",
        "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\" xmlns:r=\"urn:r\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"s.xml\"/></Relationships>"},
       {"xl/s.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><f>" + chain + "</f><v>0</v></c><c r=\"B1\"><f>" +
                        nested + "</f><v>1</v></c></row></sheetData></worksheet>"}});
  const std::string ods = zipOf(
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
       {"content.xml",
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
        "<table:table table:name=\"S\"><table:table-row><table:table-cell table:formula=\"" +
            odsChain +
            "\" office:value-type=\"float\" office:value=\"0\"/><table:table-cell table:formula=\"of:=" + nested +
            "\" office:value-type=\"float\" office:value=\"1\"/></table:table-row></table:table>"
            "</office:spreadsheet></office:body></office:document-content>"}});
  // The same two cells in both formats, A1 with the long chain and B1 with the nested formula, so
  // one loop can check them alike.
  const struct {
    std::string Bytes;
    TsSpreadsheetFormat Format;
  } files[] = {{xlsx, sfOOXML}, {ods, sfOpenDocument}};
  for (const auto& f : files) {
    TsWorkbook book;
    ReadSpreadsheetData(book, f.Bytes, f.Format, "deep");
    TsWorksheet& sheet = *book.GetFirstWorksheet();
    // The nested formula is kept as text and its stored value 1 is still readable: one formula too
    // deep to parse must not cost the user the rest of the file.
    EXPECT_NE(sheet.FindCell(0, 1)->KeptFormula, "");
    EXPECT_EQ(sheet.ReadAsNumber(0, 1), 1);
    // Only the first and the last term get a value, A2 = 5 and A3001 = 7 (row index 3000). The
    // empty cells between count as nothing, so 12 shows that the chain was read to its very end
    // and that the stored 0 was replaced by a calculation.
    sheet.WriteNumber(1, 0, 5);
    sheet.WriteNumber(std::uint32_t(terms), 0, 7);
    EXPECT_EQ(sheet.ReadAsNumber(0, 0), 12);
    // A row put in above A2 moves every cell the chain names. The sum stays 12 only if all 3000
    // references move along, and the text then begins with A3 instead of A2.
    sheet.InsertRow(1);
    EXPECT_EQ(sheet.ReadAsNumber(0, 0), 12);
    EXPECT_EQ(sheet.ReadFormulaAsString(sheet.FindCell(0, 0)).substr(0, 8), "A3+A4+A5");
    // The moved formula is written and read once more, and its full text is compared, not just its
    // start.
    TsWorkbook again;
    ReadSpreadsheetData(again, WriteSpreadsheetData(book, f.Format), f.Format, "again");
    EXPECT_EQ(again.GetFirstWorksheet()->ReadFormulaAsString(again.GetFirstWorksheet()->FindCell(0, 0)),
              sheet.ReadFormulaAsString(sheet.FindCell(0, 0)));
  }

  // A worksheet on its own, without a workbook, is enough for writing and calculating formulas.
  TsWorksheet sheet;
  // Four ways to go deep: brackets, prefix minus, postfix percent, and a name. The last one is a
  // single function name of about 10,000 letters, not nested calls, which is why a message about
  // an unknown name is accepted as well.
  for (const std::string& bad : {nested, std::string(deep, '-') + "1", "1" + std::string(deep, '%'),
                                 std::string(deep, 'A') + "BS(" + std::string(deep, ')')}) {
    try {
      sheet.WriteFormula(0, 0, bad);
      ADD_FAILURE() << "written: " << bad.substr(0, 20);
    } catch (const EFPSpreadsheet& e) {
      EXPECT_TRUE(e.Message.find("nested") != std::string::npos || e.Message.find("unknown") != std::string::npos)
          << e.Message.substr(0, 100);
    }
  }
  // Here the calls are truly nested, ABS(ABS(...1...)), which takes the parser through its
  // function arguments instead of plain brackets.
  std::string absCalls;
  for (int i = 0; i < deep; ++i) absCalls += "ABS(";
  absCalls += "1" + std::string(deep, ')');
  EXPECT_THROW(sheet.WriteFormula(0, 0, absCalls), EFPSpreadsheet);
  // Exactly kMaxFormulaNesting brackets must still work: the limit is inclusive, and a change that
  // makes it one stricter fails here.
  sheet.WriteFormula(0, 0, std::string(kMaxFormulaNesting, '(') + "7" + std::string(kMaxFormulaNesting, ')'));
  EXPECT_EQ(sheet.ReadAsNumber(0, 0), 7);

  // Each cell's formula nests as deep as allowed around the next cell.
  const std::string open(kMaxFormulaNesting - 1, '('), close(kMaxFormulaNesting - 1, ')');
  // Row index r holds 1+B(r+2), which in sheet numbering is the cell just below it: B1 reads B2,
  // and B60 reads B61. The sum inside the brackets takes the nesting level left free by the "- 1"
  // above.
  for (std::uint32_t row = 0; row < 60; ++row)
    sheet.WriteFormula(row, 1, open + "1+B" + std::to_string(row + 2) + close);
  // The end of the chain gets its number after all the formulas are in place, so the results have
  // to take up a value written later.
  sheet.WriteNumber(60, 1, 1);
  // Each cell adds 1 to the one below, starting from 1 in B61, so row index r gives 61 - r: 61 at
  // the top and 6 at row 55. Sixty cells deep, each at the full nesting, still end in a number.
  EXPECT_EQ(sheet.ReadAsNumber(0, 1), 61);
  EXPECT_EQ(sheet.ReadAsNumber(55, 1), 6);
}

// A workbook LibreOffice saved as .xls (data/libreoffice.xls): formula
// results of every kind on two sheets that read each other (a SUM, texts, one
// of 300 Cyrillic letters, Booleans, errors, a date) beside plain values.
TEST(SheetFiles, XlsFormulaResultsAndBooleansAreRead) {
  TsWorkbook book;
  book.ReadFromFile(std::string(VELKO_TEST_DATA) + "/libreoffice.xls");
  ASSERT_EQ(book.GetWorksheetCount(), 2u);
  std::string letters;
  // Each letter takes two bytes in UTF-8, so the expected text is 600 bytes long. With 300
  // characters its length also does not fit into one byte.
  for (int i = 0; i < 300; ++i) letters += "ж";
  const struct {
    const char* Sheet;
    const char* Cell;
    std::string Text;
  } cases[] = {
      {"Данные", "A1", "Текст"},      {"Данные", "B2", "-2"},         {"Данные", "B4", "2.5"},
      {"Данные", "C1", "TRUE"},       {"Данные", "C2", "FALSE"},      {"Данные", "C3", "TRUE"},
      {"Данные", "C4", "#DIV/0!"},    {"Данные", "D1", "Итого: 2.5"}, {"Данные", "D2", "#N/A"},
      {"Данные", "D3", "50"},         {"Данные", "D4", ""},           {"Данные", "E1", letters},
      {"Данные", "E2", "-2000000.5"}, {"Итоги", "A1", "25"},          {"Итоги", "A2", "Итого: 2.5"},
      {"Итоги", "A3", "TRUE"},        {"Итоги", "A5", "#DIV/0!"},
  };
  for (const auto& c : cases) {
    std::uint32_t row, col;
    // Turns a name such as "B4" into row 3, column 1, counted from 0; the ASSERT keeps a mistyped
    // name in the table from being used with unset numbers.
    ASSERT_TRUE(ParseCellString(c.Cell, row, col));
    EXPECT_EQ(book.GetWorksheetByName(c.Sheet)->ReadAsUTF8Text(row, col), c.Text) << c.Sheet << "!" << c.Cell;
  }
  // A4 of the second sheet is left out of the table above because it holds the date, which is
  // checked as a value and not as text.
  double date = 0;
  EXPECT_TRUE(book.GetWorksheetByName("Итоги")->ReadAsDateTime(3, 0, date));
  EXPECT_EQ(date, EncodeDate(2024, 3, 15));

  // The same file with two formula records put as Excel writes constants: a
  // Boolean cell C2 and an error cell E4.
  TsWorkbook constants;
  constants.ReadFromFile(std::string(VELKO_TEST_DATA) + "/boolean_cells.xls");
  const TsWorksheet& data = *constants.GetWorksheetByName("Данные");
  // The kind is checked besides the text, because a Boolean read as the number 0 would lose its
  // type even if something made it look right.
  EXPECT_EQ(data.CellValue(1, 2).Kind, cctBool);
  EXPECT_EQ(data.ReadAsUTF8Text(1, 2), "FALSE");
  EXPECT_EQ(data.ReadAsUTF8Text(3, 4), "#NUM!");
  // An ordinary cell beside the changed records must read as in the unchanged file.
  EXPECT_EQ(data.ReadAsUTF8Text(3, 1), "2.5");
}

// A directory entry may claim a name longer than the entry holds; libfreexl
// would read past it. Such a workbook reads as its good copy does, and bytes
// that are no compound file are refused with the file's name.
TEST(SheetFiles, XlsDirectoryNamesStayInsideTheirEntries) {
  // The test edits the raw bytes of a good workbook, finding the places from the header of the
  // compound file, the container that .xls files use.
  std::string bytes = ReadFileBytes(std::string(VELKO_TEST_DATA) + "/libreoffice.xls");
  // The step through unsigned char matters: a plain char of 0x80 or more may be negative and would
  // turn into a huge size_t.
  const auto byteAt = [&](std::size_t at) { return std::size_t(static_cast<unsigned char>(bytes[at])); };
  // The header stores the sector size as a power of two in two bytes, low byte first: a 9 there
  // means 1 << 9 = 512 bytes.
  const std::size_t sectorSize = std::size_t(1) << (byteAt(0x1E) | byteAt(0x1F) << 8);
  // The header names the directory's first sector by number, and sectors are counted from after
  // the header, hence the 1 added. With 512-byte sectors, sector 2 begins at (1 + 2) * 512 = 1536.
  const std::size_t directory =
      (1 + (byteAt(0x30) | byteAt(0x31) << 8 | byteAt(0x32) << 16 | byteAt(0x33) << 24)) * sectorSize;
  // Directory entries are 128 bytes long, with 64 bytes for the name and its length in the two
  // bytes after that. FF FF claims 65,535 bytes. Only the directory's first sector is changed,
  // which is four entries when sectors have 512 bytes.
  for (std::size_t entry = directory; entry < directory + sectorSize; entry += 128)
    bytes.replace(entry + 64, 2, "\xFF\xFF");
  TTempFolder folder;
  folder.Write("long_names.xls", bytes);
  TsWorkbook book;
  book.ReadFromFile(folder.File("long_names.xls"));
  ASSERT_EQ(book.GetWorksheetCount(), 2u);
  EXPECT_EQ(book.GetWorksheetByName("Данные")->ReadAsUTF8Text(0, 0), "Текст");
  EXPECT_EQ(book.GetWorksheetByName("Итоги")->ReadAsUTF8Text(0, 0), "25");

  // Plain text under an .xls name: the reader is chosen, finds no compound file and has to say
  // which file it was.
  folder.Write("text.xls", std::string(4096, 'x'));
  TsWorkbook other;
  const std::string message = RefusalOf(other, folder.File("text.xls"));
  EXPECT_NE(message.find(folder.File("text.xls")), std::string::npos) << message;
}

// The .xls reader works on a copy in the temporary folder the environment
// names; its messages name the user's file, and no copy is left behind.
TEST(SheetFiles, XlsCopiesGoToTmpdirAndErrorsNameTheUsersFile) {
  TTempFolder folder;
  // The copies get a folder of their own inside the test's folder, so that the test's own files
  // cannot be mistaken for them when it is checked to be empty.
  const std::string temporary = folder.File("tmp");
  std::filesystem::create_directory(temporary);
  const TScopedEnvironment tmpdir("TMPDIR", temporary);
  // Non-blocking, so that the read further down returns at once with an error if no copy was made,
  // instead of hanging the test.
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // The watch has to be in place before the first workbook is read: inotify reports only what
  // happens after it is added, and by the end the copies are gone.
  ASSERT_GE(inotify_add_watch(watch, temporary.c_str(), IN_CREATE), 0);
  std::string broken = ReadFileBytes(std::string(VELKO_TEST_DATA) + "/libreoffice.xls");
  // Cutting the file to 1024 bytes keeps its beginning, so it still looks like an .xls while most
  // of its content is missing.
  broken.resize(1024);
  folder.Write("отчёт.xls", broken);
  {
    TsWorkbook cut;
    const std::string message = RefusalOf(cut, folder.File("отчёт.xls"));
    EXPECT_NE(message.find(folder.File("отчёт.xls")), std::string::npos) << message;
    // The name of the temporary copy means nothing to the user and must not appear in the message.
    EXPECT_EQ(message.find("velko-xls"), std::string::npos) << message;
  }
  TsWorkbook book;
  book.ReadFromFile(std::string(VELKO_TEST_DATA) + "/libreoffice.xls");
  char events[4096];
  const ssize_t got = read(watch, events, sizeof events);
  // Closed before the ASSERT below, which may leave the test.
  close(watch);
  ASSERT_GT(got, 0) << "no copy was made in TMPDIR";
  // The buffer may hold several events, one after the other, and only the first is looked at. Its
  // name follows the fixed part of the structure, and len is 0 when there is none, which the next
  // line allows for.
  const auto* created = reinterpret_cast<const inotify_event*>(events);
  // rfind with position 0 can match only at the start, so a result of 0 means that the name begins
  // with the prefix.
  EXPECT_EQ(std::string(created->len ? created->name : "").rfind("velko-xls-", 0), 0u);
  // Checked after one refused and one successful read, while the second workbook still exists: a
  // copy must be gone once the read is over, not when the workbook is destroyed.
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// An ods file of one table whose rows are ARows.
std::string odsOf(const std::string& ARows) {
  // ARows goes in as markup, without escaping, so callers must pass well-formed rows using the
  // office, table and text prefixes declared here.
  return zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                {"content.xml",
                 "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                 "<table:table table:name=\"S\">" +
                     ARows + "</table:table></office:spreadsheet></office:body></office:document-content>"}});
}

// An xlsx file of one sheet whose rows are ARows.
std::string xlsxOf(const std::string& ARows) {
  // ARows is pasted in as markup here too. The id rId1 must be the same in the workbook and in its
  // relationships, since it leads from the sheet's name to the part s.xml.
  return zipOf({{"[Content_Types].xml", "<Types/>"},
                {"xl/workbook.xml",
                 "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\" xmlns:r=\"urn:r\"/></sheets></workbook>"},
                {"xl/_rels/workbook.xml.rels",
                 "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"s.xml\"/></Relationships>"},
                {"xl/s.xml", "<worksheet><sheetData>" + ARows + "</sheetData></worksheet>"}});
}

// What reading a file cost a child process: whether it was read, the time,
// and the memory it took at its peak beyond what the process started with.
struct TReadCost {
  // True only if the child ended normally with code 0, which means the file was read and its cells
  // passed the check.
  bool Read = false;
  double Seconds = 0;
  double PeakMb = 0;
};
// ACheck says whether the cells read are the ones the file holds.
TReadCost readInChild(const std::string& AFile, const std::function<bool(const TsWorksheet&)>& ACheck) {
  // Runs one child process and measures it. With ARead false the child leaves at once, which gives
  // the memory that a forked copy of this process takes before it has done anything.
  auto run = [&](bool ARead) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      // The child leaves through _exit in every branch here, so it neither runs the parent's exit
      // handlers nor flushes output buffers it inherited, and does not go on with the other tests.
      if (!ARead) _exit(0);
      try {
        TsWorkbook book;
        book.ReadFromFile(AFile);
        // The exit code carries the outcome to the parent: 0 for read with the right cells, 4 for
        // read with other cells, 3 for refused.
        _exit(ACheck(*book.GetFirstWorksheet()) ? 0 : 4);
      } catch (const EFPSpreadsheet& e) {
        // Goes to stderr, which is unbuffered on Linux, because _exit would drop text still
        // waiting in a buffer.
        std::fprintf(stderr, "%s\n", e.Message.c_str());
        _exit(3);
      }
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child. The figures getrusage collects for all children
    // together would keep the largest peak of earlier cases.
    wait4(child, &status, 0, &usage);
    TReadCost cost;
    cost.Read = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    cost.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux reports ru_maxrss in kilobytes, so this gives megabytes.
    cost.PeakMb = double(usage.ru_maxrss) / 1024;
    // A refusal with code 3 passes here and is judged by the caller. A child killed by a signal,
    // for example after running out of stack, fails even in a case that expects a refusal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 4) << AFile << ": read, with other values";
    return cost;
  };
  const TReadCost idle = run(false);
  TReadCost cost = run(true);
  // What remains is the memory that reading added. The child starts with the test process's own
  // pages, including the large strings built for the cases, so the raw peak would say little.
  cost.PeakMb -= idle.PeakMb;
  return cost;
}

// Files that ask for much more work or memory than their size: each is
// refused before the cells are made, or read sharing what its cells repeat,
// within a fixed budget of time and memory measured here; beside them,
// honest files of the same kinds are read in full.
TEST(SheetFiles, AmplifyingFilesAreRefusedOrReadWithinABudget) {
  TTempFolder folder;
  const std::string text(8000, 'x');
  // Starts at 9 bytes and grows by 8 with each term until it reaches 5500, so it ends at 9 + 687 *
  // 8 = 5505 bytes.
  std::string formula = "of:=[.B1]";
  while (formula.size() < 5500) formula += "+[.B1]*2";
  // The same kind of formula in xlsx syntax: 2 bytes and then 5 for each term, so a request for
  // 5000 gives 5002.
  auto plainFormula = [](std::size_t ABytes) {
    std::string f = "B1";
    while (f.size() < ABytes) f += "+B1*2";
    return f;
  };
  // Declares one row as standing for ARows rows, so the size of the file hardly depends on the
  // number of cells it asks for.
  auto repeated = [](const std::string& ACell, int ARows) {
    return "<table:table-row table:number-rows-repeated=\"" + std::to_string(ARows) + "\">" + ACell +
           "</table:table-row>";
  };
  // Only A1 carries the formula's text and the range it covers; the other cells just name the
  // group with si="0". Each of them costs a few dozen bytes in the file but stands for a whole
  // formula.
  auto sharedFormulas = [&](int ACells, std::size_t ABytes) {
    std::string rows = "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"0\" ref=\"A1:A" + std::to_string(ACells) +
                       "\">" + plainFormula(ABytes) + "</f></c><c r=\"B1\"><v>1</v></c></row>";
    for (int row = 2; row <= ACells; ++row)
      rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) +
              "\"><f t=\"shared\" si=\"0\"/></c></row>";
    return xlsxOf(rows);
  };
  // Many small rows, each repeated: 2.25 million cells.
  std::string smallRows;
  for (int row = 0; row < 50000; ++row)
    smallRows += repeated("<table:table-cell office:value-type=\"float\" office:value=\"1\"/>", 45);
  const std::string textCell =
      "<table:table-cell table:number-columns-repeated=\"100\" office:value-type=\"string\">"
      "<text:p>" +
      text + "</text:p></table:table-cell>";
  // One hundred formula cells side by side and then a single value cell. With 10 rows that makes
  // 1,000 formulas, with 10,000 rows a million.
  const std::string formulaCell = "<table:table-cell table:number-columns-repeated=\"100\" table:formula=\"" +
                                  formula +
                                  "\" office:value-type=\"float\" office:value=\"0\"/>"
                                  "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>";
  // Builds a check that looks at one cell far from the first. The copy in row index 9, column 1 is
  // B10, so B1 as seen from A1 must have become C10. The lambda captures by value because it is
  // called after these parameters are gone.
  auto formulaAt = [](std::uint32_t ARow, std::uint32_t ACol, const std::string& AStart) {
    return [=](const TsWorksheet& ASheet) {
      return ASheet.ReadFormulaAsString(ASheet.FindCell(ARow, ACol)).starts_with(AStart);
    };
  };
  // For files that must be refused. If such a file is read after all, the false makes the child
  // exit with 4, which counts as a failure.
  auto none = [](const TsWorksheet&) { return false; };
  const struct {
    const char* Name;
    std::string Bytes;
    bool Read;
    double MaxSeconds, MaxMb;
    std::function<bool(const TsWorksheet&)> Check;
  } cases[] = {
      // A text of 8000 bytes in 100,000 cells: one copy, not 800 MB of them.
      {"text.ods", odsOf(repeated(textCell, 1000)), true, 60, 200,
       [&](const TsWorksheet& ASheet) { return ASheet.ReadAsUTF8Text(999, 99) == text; }},
      // Refused from what the file declares, before a cell is made.
      {"rows.ods", odsOf(smallRows), false, 60, 300, none},
      // A formula of 5,500 bytes in 1,000 cells, parsed once, each copy's
      // references moved; in a million cells, refused.
      {"formula.ods", odsOf(repeated(formulaCell, 10)), true, 60, 300, formulaAt(9, 1, "C10+C10*2")},
      {"formulas.ods", odsOf(repeated(formulaCell, 10000)), false, 60, 200, none},
      // A shared formula of 5,000 bytes in 1,000 cells parsed once; one of
      // 25,000 bytes in 50,000 cells, refused.
      {"shared.xlsx", sharedFormulas(1000, 5000), true, 60, 300, formulaAt(999, 0, "B1000+B1000*2")},
      {"shared_many.xlsx", sharedFormulas(50000, 25000), false, 60, 300, none},
  };
  for (const auto& c : cases) {
    folder.Write(c.Name, c.Bytes);
    // Every file is read in a child of its own, so memory used by one case cannot raise the
    // measured peak of the next.
    const TReadCost cost = readInChild(folder.File(c.Name), c.Check);
    EXPECT_EQ(cost.Read, c.Read) << c.Name;
    EXPECT_LT(cost.Seconds, c.MaxSeconds) << c.Name;
    EXPECT_LT(cost.PeakMb, c.MaxMb) << c.Name;
    // Printed for passing cases too, so that a slow drift towards the limits can be seen before it
    // breaks the test.
    std::fprintf(stderr, "%s: %zu bytes, %s in %.2f s, %.0f MB at the peak\n", c.Name, c.Bytes.size(),
                 cost.Read ? "read" : "refused", cost.Seconds, cost.PeakMb);
  }
}

// The greys can be followed by hand: white darkened by 5% is 255 * 0.95 = 242.25, stored as F2,
// and black lightened by half is 127.5, stored as 80. Colours have red in the lowest byte, so the
// first one is 4F81BD in the usual RGB notation.
TEST(SheetFiles, TintsLightenAndDarkenColours) {
  const struct {
    TsColor Color;
    double Tint;
    TsColor Expected;
  } cases[] = {
      {0xBD814F, 0.4, 0xD7B395},   // a blue 40% lighter
      {scWhite, -0.05, 0xF2F2F2},  // 5% darker
      {scBlack, 0.5, 0x808080},    // grey: no hue to keep
      {0x0000FF, -1, scBlack},     // all the way down
      {0x123456, 0, 0x123456},     // no tint
  };
  for (const auto& c : cases) EXPECT_EQ(XlsxTintedColor(c.Color, c.Tint), c.Expected) << c.Tint;
}

TEST(SheetFiles, MemberUnpackingPastTheCapIsRefused) {
  // A run of one letter packs very small, so the limit can only be meant for the unpacked size,
  // not for the size in the archive.
  const std::string archive = zipOf({{"big.xml", std::string(100000, 'x')}});
  TSheetZipReader small(archive, "big.zip", 50000);
  try {
    small.Read("big.xml");
    FAIL() << "read past the cap";
  } catch (const EFPSpreadsheet& e) {
    EXPECT_NE(e.Message.find("слишком большой"), std::string::npos) << e.Message;
  }
  // A cap equal to the member's size lets it through: only going past the cap is refused.
  TSheetZipReader enough(archive, "big.zip", 100000);
  EXPECT_EQ(enough.Read("big.xml").size(), 100000u);
}

// The archive's member declares another size than it unpacks to: the size it
// declares is written into its local and central headers.
std::string withDeclaredSize(std::string AArchive, std::uint32_t ASize) {
  // Searches for each header by its four-byte signature and overwrites four bytes at a fixed
  // distance from it, lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00. The archive was
  // taken by value, so the caller's copy stays as it was.
  const auto patch = [&](std::string_view ASignature, std::size_t AOffset) {
    for (std::size_t at = AArchive.find(ASignature); at != std::string::npos; at = AArchive.find(ASignature, at + 4))
      for (int i = 0; i < 4; ++i) AArchive[at + AOffset + std::size_t(i)] = char((ASize >> (8 * i)) & 0xFF);
  };
  // In the zip format the unpacked size stands 22 bytes into a local header and 24 into a central
  // one, which has one more two-byte field before it. Both are changed so that they agree with
  // each other.
  patch(std::string_view("PK\x03\x04", 4), 22);
  patch(std::string_view("PK\x01\x02", 4), 24);
  return AArchive;
}

// A member declaring more than the caps allow is refused before anything is
// unpacked, and one unpacking to more than it declares is refused as broken.
TEST(SheetFiles, MembersAreJudgedByTheSizeTheyDeclare) {
  const std::string archive = zipOf({{"xl/workbook.xml", std::string(100000, 'x')}});
  // The first size lies above 2^31 - 1 and would turn negative in a signed 32-bit number, which
  // could slip under a cap. The second is one byte over, which tests the edge of the default cap,
  // as no other is passed.
  for (std::uint32_t declared : {std::uint32_t(3000000000u), std::uint32_t(SheetZipMemberCap + 1)}) {
    const std::string bomb = withDeclaredSize(archive, declared);
    try {
      TSheetZipReader(bomb, "bomb.xlsx").Read("xl/workbook.xml");
      ADD_FAILURE() << "unpacked a member declaring " << declared << " bytes";
    } catch (const EFPSpreadsheet& e) {
      EXPECT_NE(e.Message.find("слишком большой"), std::string::npos) << e.Message;
    }
  }
  // The declared 1000 bytes are well under the cap, so the header raises no objection; the refusal
  // has to come while unpacking, when the data proves to be 100,000 bytes long.
  const std::string liar = withDeclaredSize(archive, 1000);
  EXPECT_THROW(TSheetZipReader(liar, "liar.xlsx").Read("xl/workbook.xml"), EFPSpreadsheet);
}

// Goes through the ways a write can be refused and checks that the bytes already at the target are
// still there. The successful write comes last, because it replaces them.
TEST(SheetFiles, WritingKeepsTheOldFileUnlessComplete) {
  TTempFolder folder;
  const std::string target = folder.File("keep.xlsx");
  folder.Write("keep.xlsx", "old");
  TsWorkbook book;
  book.AddWorksheet("S")->WriteNumber(0, 0, 1);
  // Without the overwrite argument an existing file is refused, even though the workbook itself
  // could be written.
  EXPECT_THROW(book.WriteToFile(target), EFPSpreadsheet);
  EXPECT_EQ(ReadFileBytes(target), "old");
  // A workbook without sheets cannot be written, and permission to overwrite must not cost the old
  // file when the write fails.
  TsWorkbook empty;
  EXPECT_THROW(empty.WriteToFile(target, true), EFPSpreadsheet);
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_THROW(book.WriteToFile(folder.File("book.unknown")), EFPSpreadsheet);
  // These formats cannot be written. The message must name the format, so that the user learns
  // which choice was wrong.
  for (TsSpreadsheetFormat f : {sfExcel2, sfExcel5, sfExcel8, sfExcelXML, sfUser}) {
    try {
      book.WriteToFileFormat(target, f, true);
      ADD_FAILURE() << FormatName(f);
    } catch (const EFPSpreadsheet& e) {
      EXPECT_NE(e.Message.find(FormatName(f)), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find("не поддерживается"), std::string::npos) << e.Message;
    }
  }
  EXPECT_EQ(ReadFileBytes(target), "old");
  book.WriteToFile(target, true);
  TsWorkbook back;
  back.ReadFromFile(target);
  EXPECT_EQ(back.GetFirstWorksheet()->ReadAsNumber(0, 0), 1);
  // Makes sure that the folder lists at least one entry; otherwise the loop below would pass
  // without looking at anything.
  EXPECT_EQ(std::filesystem::directory_iterator(folder.Path()) == std::filesystem::directory_iterator(), false);
  // The dot at the end of the searched name tells a leftover such as "keep.xlsx.something" from
  // the target itself, which has nothing after its extension.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find("keep.xlsx."), std::string::npos)
        << "left behind: " << entry.path();
}

// ---- other programs ----

// Converts AFile with LibreOffice into AFormat inside AFolder; the new file's
// path. Each conversion starts LibreOffice anew, about a second each: the
// test keeps to the few conversions that show a different reader or writer.
std::string convertWithLibreOffice(const TTempFolder& AFolder, const std::string& AFile, const std::string& AFormat) {
  // The full format string becomes part of the folder name. It can hold spaces and a colon, so the
  // command puts the path in single quotes, and no path passed in may contain a single quote
  // itself.
  const std::string outDir = AFolder.File("lo_" + AFormat);
  int code = 0;
  // HOME points into the test's folder, so LibreOffice keeps its profile there and neither reads
  // nor changes the settings of the user running the tests.
  RunCommand("HOME='" + AFolder.File("lo_home") + "' soffice --headless --norestore --convert-to '" + AFormat +
                 "' --outdir '" + outDir + "' '" + AFile + "' >/dev/null 2>&1",
             &code);
  // LibreOffice picks the output name itself: the input's stem with the new extension. The
  // extension is the part of AFormat before the colon; without one, find gives npos and substr
  // keeps the whole string, as for "ods".
  const std::string stem = std::filesystem::path(AFile).stem().string();
  const std::string ext = AFormat.substr(0, AFormat.find(':'));
  return code == 0 ? outDir + "/" + stem + "." + ext : "";
}

TEST(SheetPeers, OpenpyxlReadsOurXlsx) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  TTempFolder folder;
  TsWorkbook book;
  fillSample(book);
  book.WriteToFile(folder.File("ours.xlsx"));
  // The script prints everything the test cares about, so that one string comparison covers it all
  // and a failure shows the complete difference.
  folder.Write(
      "read.py",
      "import sys, openpyxl\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "ws = wb.worksheets[0]\n"
      "print(wb.sheetnames)\n"
      "print(ws['A1'].value, ws['B1'].value, ws['B2'].value, ws['B3'].value.date(), ws['B4'].value, ws['B5'].value)\n"
      "print(ws['A1'].font.name, ws['A1'].font.sz, ws['A1'].font.b, ws['A1'].font.i, ws['A1'].font.color.rgb)\n"
      "print(ws.merged_cells.ranges[0].coord, ws['B1'].comment.text, ws['A8'].hyperlink.target)\n"
      "print(ws['B2'].border.top.style, ws['B2'].border.bottom.style, ws['B1'].fill.fgColor.rgb)\n"
      "print(ws.column_dimensions['A'].width, ws.page_setup.orientation, ws.page_setup.fitToWidth)\n");
  // Errors are sent into the same output, so a Python traceback appears in the failed comparison
  // instead of getting lost.
  const std::string out =
      RunCommand("/usr/bin/python3 '" + folder.File("read.py") + "' '" + folder.File("ours.xlsx") + "' 2>&1");
  // openpyxl shows what is stored, not what is displayed: -3 without its two decimals, and the
  // formula instead of its result, with an equals sign in front. Its colours are alpha, red,
  // green, blue, the reverse of our byte order.
  EXPECT_EQ(out,
            "['Данные', 'Other']\n"
            "Привет, мир 1.25 -3 2024-03-09 =SUM(B1:B2)*2+Other!A1 True\n"
            "Times New Roman 14.0 True True FFFF0000\n"
            "A6:C7 комментарий https://example.org/\n"
            "thick dashed FFFFFF00\n"
            "20.0 landscape 2\n");
}

TEST(SheetPeers, WeReadOpenpyxlsXlsx) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  TTempFolder folder;
  // Uses each way openpyxl can give a colour: direct ARGB, an index into the palette, and a theme
  // entry with or without a tint. The reader must turn all of them into plain colours.
  folder.Write("write.py",
               "import sys, datetime, openpyxl\n"
               "from openpyxl.styles import Font, Border, Side, PatternFill\n"
               "from openpyxl.comments import Comment\n"
               "wb = openpyxl.Workbook()\n"
               "ws = wb.active\n"
               "ws.title = 'Лист'\n"
               "ws['A1'] = 'Текст'\n"
               "ws['A2'] = 2.5\n"
               "ws['A3'] = '=A2*4'\n"
               "ws['A4'] = datetime.datetime(2023, 12, 31, 18, 30)\n"
               "ws['A5'] = False\n"
               "ws['A1'].font = Font(name='Courier New', size=9, bold=True, color='FF00FF00')\n"
               "from openpyxl.styles.colors import Color\n"
               "ws['A5'].font = Font(color=Color(indexed=10))\n"
               "ws['A2'].font = Font(color=Color(theme=4, tint=0.4))\n"
               "ws['B1'].fill = PatternFill('solid', fgColor=Color(theme=0))\n"
               "ws['B1'].border = Border(top=Side(style='thin', color=Color(theme=1)))\n"
               "ws['A2'].border = Border(left=Side(style='double', color='FF0000FF'))\n"
               "ws['A2'].fill = PatternFill('solid', fgColor='FF123456')\n"
               "ws['A1'].comment = Comment('заметка', 'автор')\n"
               "ws.merge_cells('C1:D2')\n"
               "ws.column_dimensions['B'].width = 30\n"
               "wb.create_sheet('Второй')['B2'] = 7\n"
               "wb.save(sys.argv[1])\n");
  int code = 0;
  RunCommand("/usr/bin/python3 '" + folder.File("write.py") + "' '" + folder.File("theirs.xlsx") + "'", &code);
  // Without the file nothing below makes sense, so a failing script stops the test here.
  ASSERT_EQ(code, 0);
  TsWorkbook book;
  book.ReadFromFile(folder.File("theirs.xlsx"));
  ASSERT_EQ(book.GetWorksheetCount(), 2u);
  const TsWorksheet& s = *book.GetFirstWorksheet();
  EXPECT_EQ(s.Name(), "Лист");
  EXPECT_EQ(s.ReadAsUTF8Text(0, 0), "Текст");
  // openpyxl stores a formula without a result, so the 10 has to be calculated on our side from
  // A2: 2.5 * 4.
  EXPECT_EQ(s.ReadAsNumber(2, 0), 10);
  EXPECT_EQ(s.ReadFormulaAsString(s.FindCell(2, 0)), "A2*4");
  double date;
  EXPECT_TRUE(s.ReadAsDateTime(3, 0, date));
  // The time 18:30 is 18.5 / 24 of a day, which has no exact binary form, so this date needs a
  // tolerance where whole days do not.
  EXPECT_NEAR(date, EncodeDate(2023, 12, 31) + EncodeTime(18, 30, 0, 0), 1e-9);
  EXPECT_EQ(s.ReadAsUTF8Text(4, 0), "FALSE");
  EXPECT_EQ(s.ReadCellFont(s.FindCell(4, 0))->Color, 0x0000FFu);  // Excel's palette colour 10 is red
  const TsFont* font = s.ReadCellFont(s.FindCell(0, 0));
  EXPECT_EQ(font->FontName, "Courier New");
  EXPECT_EQ(font->Size, 9);
  EXPECT_EQ(font->Color, 0x00FF00u);
  // A2 carries a border, a fill and a font colour at once. Its blue border, FF0000FF in the
  // script, is 0xFF0000 here, and the fill FF123456 becomes 0x563412 with its bytes in reverse
  // order.
  const TsCellFormat& f = s.ReadCellFormat(s.FindCell(1, 0));
  EXPECT_EQ(f.Border, TsCellBorders{cbWest});
  EXPECT_EQ(f.BorderStyles[cbWest], (TsCellBorderStyle{lsDouble, 0xFF0000}));
  EXPECT_EQ(s.ReadBackgroundColor(s.FindCell(1, 0)), 0x563412u);
  // Theme colours: the scheme's first accent lightened, then its light and dark colours.
  EXPECT_EQ(s.ReadCellFont(s.FindCell(1, 0))->Color, 0xD7B395u);
  // Theme entry 0 is expected as white and entry 1 as black. The accent above, entry 4 with a tint
  // of 0.4, gives the same 0xD7B395 as the first case of the tint test.
  EXPECT_EQ(s.ReadBackgroundColor(s.FindCell(0, 1)), scWhite);
  EXPECT_EQ(s.ReadCellFormat(s.FindCell(0, 1)).BorderStyles[cbNorth].Color, scBlack);
  EXPECT_EQ(s.ReadComment(0, 0), "заметка");
  EXPECT_EQ(s.MergedRanges().size(), 1u);
  EXPECT_NEAR(s.GetColWidth(1), 30, 0.01);
  EXPECT_EQ(book.GetWorksheetByName("Второй")->ReadAsNumber(1, 1), 7);
}

// Works in three steps: LibreOffice turns our xlsx and ods into csv, then our xlsx into its own
// ods and xls for us to read, and finally our ods into xlsx to compare the page margins.
TEST(SheetPeers, LibreOfficeReadsOursAndWritesOdsAndXls) {
  if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  TTempFolder folder;
  TsWorkbook book;
  TsWorksheet& s = *book.AddWorksheet("S");
  s.WriteUTF8Text(0, 0, "Имя");
  s.WriteNumber(0, 1, 2.5);
  s.WriteFormula(1, 1, "B1*2");
  s.WriteDateTime(2, 0, kDate, "yyyy-mm-dd");
  s.WriteBoolValue(2, 1, true);
  s.PageLayout.TopMargin = 30;
  s.PageLayout.HeaderMargin = 12;
  s.PageLayout.BottomMargin = 28;
  s.PageLayout.FooterMargin = 9;
  // Both names share the stem "ours", so both conversions write the same csv path. Each result has
  // to be read before the next conversion replaces it.
  for (const char* name : {"ours.xlsx", "ours.ods"}) {
    book.WriteToFile(folder.File(name));
    const std::string csv =
        convertWithLibreOffice(folder, folder.File(name), "csv:Text - txt - csv (StarCalc):44,34,76");
    ASSERT_FALSE(csv.empty()) << name;
    // The csv shows what LibreOffice displays: the formula as 2.5 * 2 = 5, the date in the format
    // we gave it, and the Boolean as TRUE. The empty cell A2 leaves its comma.
    EXPECT_EQ(ReadFileBytes(csv), "Имя,2.5\n,5\n2024-03-09,TRUE\n") << name;
  }
  // Takes up the ours.xlsx that the loop above wrote, so this part must stay after it.
  for (const char* format : {"ods", "xls"}) {
    const std::string theirs = convertWithLibreOffice(folder, folder.File("ours.xlsx"), format);
    ASSERT_FALSE(theirs.empty()) << format;
    TsWorkbook back;
    back.ReadFromFile(theirs);
    const TsWorksheet& b = *back.GetFirstWorksheet();
    EXPECT_EQ(b.Name(), "S") << format;
    EXPECT_EQ(b.ReadAsUTF8Text(0, 0), "Имя") << format;
    EXPECT_EQ(b.ReadAsNumber(0, 1), 2.5) << format;
    // The formula's value has now passed through another program's writer, and in the xls case
    // through a different reader of ours.
    EXPECT_EQ(b.ReadAsNumber(1, 1), 5) << format;
    double date;
    EXPECT_TRUE(b.ReadAsDateTime(2, 0, date)) << format;
    EXPECT_EQ(date, kDate) << format;
  }
  // LibreOffice lays out our ods page with the header and footer where we put
  // them: its xlsx gives the same margins back.
  const std::string theirs = convertWithLibreOffice(folder, folder.File("ours.ods"), "xlsx");
  ASSERT_FALSE(theirs.empty());
  TsWorkbook back;
  back.ReadFromFile(theirs);
  const TsPageLayout& page = back.GetFirstWorksheet()->PageLayout;
  // The tolerance is ten times wider than in our own round trip, because the sizes go through the
  // units and rounding of two programs.
  EXPECT_NEAR(page.TopMargin, 30, 0.1);
  EXPECT_NEAR(page.HeaderMargin, 12, 0.1);
  EXPECT_NEAR(page.BottomMargin, 28, 0.1);
  EXPECT_NEAR(page.FooterMargin, 9, 0.1);
}

}  // namespace
