/*
 * Checks the spreadsheet model from the outside: cell names and formula dialects first, then
 * calculation, number and date texts, shared formats and fonts, and edits of rows, columns and
 * sheet names. A test writes through a TsWorksheet, alone or owned by a TsWorkbook, and reads back
 * the text, number, formula or format that results. Rows and columns are zero-based in the calls,
 * while formulas use letters and one-based rows, so (10, 0) is A11. The regional settings behind
 * FormatSettings() are shared by the whole process, so a test that changes them must put them
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/utf8.h"
#include "platform/sheet/formula.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/workbook.h"

namespace {

// Regional settings of a Russian desktop for the length of one test.
class TRussianSettings {
 public:
  // The copy is taken in the initialiser, before the assignments below overwrite the shared
  // settings.
  TRussianSettings() : saved_(FormatSettings()) {
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = ' ';
    FormatSettings().ListSeparator = ';';
    FormatSettings().CurrencyString = "р.";
    // Format 3 puts the symbol after the number with a space between, as in "1,23 р.".
    FormatSettings().CurrencyFormat = 3;
    FormatSettings().ShortDateFormat = "dd.mm.yyyy";
    FormatSettings().DateSeparator = '.';
  }
  // Runs on an early return from a failed ASSERT too. Without it a later test such as Calculation,
  // which expects "2.5", would see a decimal comma.
  ~TRussianSettings() { FormatSettings() = saved_; }

 private:
  // Held by value: a reference would follow the changes and restore nothing.
  TFormatSettings saved_;
};

TEST(SheetNames, ColumnLettersAndCellReferences) {
  // Letters have no zero digit, so the count carries after Z: 25 is "Z", 26 is "AA", and 701 = 26
  // * 26 + 25 is the last two-letter name. A negative column gives an empty string.
  const struct {
    int Col;
    const char* Letters;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(GetColString(c.Col), c.Letters) << c.Col;
  EXPECT_EQ(GetCellString(9, 27), "AB10");
  EXPECT_EQ(GetCellString(0, 0, true, true), "$A$1");
  std::uint32_t r1, c1, r2, c2;
  // Lower case and dollar signs are accepted, and the corners come out sorted: C5 and A2 become
  // rows 1 to 4, columns 0 to 2.
  ASSERT_TRUE(ParseCellRangeString("c5:$A$2", r1, c1, r2, c2));
  EXPECT_EQ(std::vector<std::uint32_t>({r1, c1, r2, c2}), std::vector<std::uint32_t>({1, 0, 4, 2}));
  // The last two lie one step outside the grid, whose final column is XFD and final row 1048576.
  for (const char* bad : {"", "A", "1", "A0", "A1B", "XFE1", "A1048577"})
    EXPECT_FALSE(ParseCellString(bad, r1, c1)) << bad;
}

TEST(SheetFormulas, DialectsTranslateIntoEachOther) {
  // Must be in place before translating, because the localized dialect takes its list and decimal
  // separators from these settings. The OpenDocument one keeps ";" and "." regardless.
  TRussianSettings russian;
  const struct {
    const char* Plain;
    const char* Localized;
    const char* Ods;
  } cases[] = {
      {"SUM(A1:B2,1.5)", "SUM(A1:B2;1,5)", "of:=SUM([.A1:.B2];1.5)"},
      {"IF($A$1>0,\"a\"\"b\",)", "IF($A$1>0;\"a\"\"b\";)", "of:=IF([.$A$1]>0;\"a\"\"b\";)"},
      {"Data!B3*-2%", "Data!B3*-2%", "of:=[$Data.B3]*-2%"},
      {"'My sheet'!A1&\"x\"", "'My sheet'!A1&\"x\"", "of:=[$'My sheet'.A1]&\"x\""},
      // Names in other scripts need no quotes, as other programs write them;
      // names like a cell or with a quote of their own keep theirs.
      {"Данные!B2*2+Итог_1!$A$1", "Данные!B2*2+Итог_1!$A$1", "of:=[$Данные.B2]*2+[$Итог_1.$A$1]"},
      {"'A1'!B2+'It''s'!C3", "'A1'!B2+'It''s'!C3", "of:=[$'A1'.B2]+[$'It''s'.C3]"},
  };
  // The plain form is the hub: it is translated to and from both others, so a loss in either
  // direction shows up.
  for (const auto& c : cases) {
    EXPECT_EQ(TranslateFormula(c.Plain, TFormulaDialect::Plain, TFormulaDialect::Localized), c.Localized);
    EXPECT_EQ(TranslateFormula(c.Localized, TFormulaDialect::Localized, TFormulaDialect::Plain), c.Plain);
    EXPECT_EQ(TranslateFormula(c.Plain, TFormulaDialect::Plain, TFormulaDialect::OpenDocument), c.Ods);
    EXPECT_EQ(TranslateFormula(c.Ods, TFormulaDialect::OpenDocument, TFormulaDialect::Plain), c.Plain);
  }
}

TEST(SheetFormulas, BadFormulasAreRefusedWhenWritten) {
  TsWorksheet sheet;
  for (const char* bad : {"SUM(A1", "1+", "NOSUCH(1)", "\"open", "ABS(1,2)", "A1 B1", "#WHAT"})
    EXPECT_THROW(sheet.WriteFormula(0, 0, bad), EFPSpreadsheet) << bad;
  // A refused formula must leave no trace, not even an empty cell at the target.
  EXPECT_EQ(sheet.GetCellCount(), 0u);
  // The text read back is normalised: the leading "=" goes and names and references turn upper
  // case.
  sheet.WriteFormula(0, 0, "=sum(a1:a2)");
  EXPECT_EQ(sheet.ReadFormulaAsString(sheet.FindCell(0, 0)), "SUM(A1:A2)");
  // What is wrong is named whole, and every message is UTF-8.
  const struct {
    const char* Formula;
    const char* Message;
  } messages[] = {
      {"1+§", "Ошибка в формуле \"1+§\": unknown name \"§\""},
      {"Сумма(1)", "Ошибка в формуле \"Сумма(1)\": unknown function \"Сумма\""},
      {"1+\xD0", "Ошибка в формуле \"1+\\xD0\": unknown name \"\\xD0\""},
      {"1+;", "Ошибка в формуле \"1+;\": unexpected \";\""},
  };
  for (const auto& m : messages) {
    // The type alone is not enough here, so the exception is caught to compare its text. A stray
    // byte such as D0 appears spelled out as \xD0, which keeps the message valid UTF-8.
    try {
      sheet.WriteFormula(0, 0, m.Formula);
      // Reached only if nothing was thrown; it records a failure and lets the loop go on.
      ADD_FAILURE() << m.Formula;
    } catch (const EFPSpreadsheet& e) {
      EXPECT_EQ(e.Message, m.Message);
      EXPECT_TRUE(UTF8IsValid(e.Message));
    }
  }
}

TEST(SheetFormulas, Calculation) {
  TsWorkbook book;
  TsWorksheet& s = *book.AddWorksheet("Data");
  TsWorksheet& other = *book.AddWorksheet("Other");
  // A1 to A4 hold 2, 3, a text and a boolean. SUM and COUNT over them skip the last two, giving 5
  // and 2, while COUNTA counts four.
  s.WriteNumber(0, 0, 2);
  s.WriteNumber(1, 0, 3);
  s.WriteUTF8Text(2, 0, "x");
  s.WriteBoolValue(3, 0, true);
  other.WriteNumber(0, 0, 10);
  const struct {
    const char* Formula;
    const char* Text;
  } cases[] = {
      {"A1+A2*2", "8"},
      {"-2^2", "4"},
      {"SUM(A1:A4)", "5"},
      {"AVERAGE(A1:A3)", "2.5"},
      {"COUNT(A1:A4)", "2"},
      {"COUNTA(A1:A4)", "4"},
      {"A1/0", "#DIV/0!"},
      {"A3+1", "#VALUE!"},
      {"IF(A1>A2,\"big\",\"small\")", "small"},
      {"IF(A4,,1)", ""},
      {"A3&A1", "x2"},
      {"ROUND(2.456,1)", "2.5"},
      {"Other!A1*A1", "20"},
      {"Gone!A1", "#REF!"},
      {"UPPER(\"абв\")&LEN(\"абв\")", "АБВ3"},
      {"MID(\"абвгд\",2,3)", "бвг"},
      {"IFERROR(1/0,7)", "7"},
      {"50%*A1", "1"},
      {"\"b\">\"A\"", "TRUE"},
      {"MAX(A1:A4,9)", "9"},
      {"D1", ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A11 lies outside the ranges the formulas read, so reusing it for each case never makes a
    // circle. Unary minus binds tighter than the power, so -2^2 is 4.
    s.WriteFormula(10, 0, cases[i].Formula);
    EXPECT_EQ(s.ReadAsUTF8Text(10, 0), cases[i].Text) << cases[i].Formula;
  }
  // A circular reference gives an error value instead of running away.
  s.WriteFormula(20, 0, "A22+1");
  // This second write closes the circle: A21 reads A22 and A22 reads A21.
  s.WriteFormula(21, 0, "A21+1");
  EXPECT_EQ(s.ReadAsUTF8Text(20, 0), "#REF!");
}

// Running totals of any length, written in either order and running either
// way, across sheets too: every cell is right, a changed value reaches the
// end, and circles of any length still give an error.
TEST(SheetFormulas, ChainsOfAnyLengthAreCalculated) {
  // Long enough that one level of recursion per cell would go thousands of calls deep.
  constexpr std::uint32_t kRows = 5000;
  TsWorkbook book;
  TsWorksheet& down = *book.AddWorksheet("Down");
  TsWorksheet& up = *book.AddWorksheet("Up");
  TsWorksheet& across = *book.AddWorksheet("Across");
  down.WriteNumber(0, 0, 1);
  // The zero-based row doubles as the one-based number of the row above: row 1 gets "A1+1", so row
  // n holds n + 1.
  for (std::uint32_t row = 1; row < kRows; ++row) down.WriteFormula(row, 0, "A" + std::to_string(row) + "+1");
  // Written from the bottom, each cell adds to the one below it.
  up.WriteNumber(kRows - 1, 0, 1);
  // The test decrements before the body runs, so the unsigned counter goes from 4998 down to 0
  // without wrapping. Row + 2 names the row below in one-based terms.
  for (std::uint32_t row = kRows - 1; row-- > 0;) up.WriteFormula(row, 0, "A" + std::to_string(row + 2) + "+1");
  // Column B of Across counts on from Down's column A, row by row through both sheets.
  for (std::uint32_t row = 0; row < kRows; ++row)
    across.WriteFormula(row, 1, "Down!A" + std::to_string(row + 1) + "+" + (row ? "B" + std::to_string(row) : "0"));

  // The far ends are read first, so a single read has to work through the entire chain.
  EXPECT_EQ(down.ReadAsNumber(kRows - 1, 0), kRows);
  EXPECT_EQ(up.ReadAsNumber(0, 0), kRows);
  // The sum of 1 to 5000, which is 12502500.
  EXPECT_EQ(across.ReadAsNumber(kRows - 1, 1), double(kRows) * (kRows + 1) / 2);
  for (std::uint32_t row = 0; row < kRows; ++row) {
    ASSERT_EQ(down.ReadAsNumber(row, 0), row + 1) << row;
    ASSERT_EQ(up.ReadAsNumber(row, 0), kRows - row) << row;
  }
  // Raising the start from 1 to 101 must add 100 to cells already calculated, on the other sheet
  // as well.
  down.WriteNumber(0, 0, 101);
  EXPECT_EQ(down.ReadAsNumber(kRows - 1, 0), kRows + 100);
  EXPECT_EQ(across.ReadAsNumber(0, 1), 101);
  // The formula that read A1 loses its target, and the error travels down to the last cell, now
  // one row higher.
  down.DeleteRow(0);
  EXPECT_EQ(down.ReadAsUTF8Text(kRows - 2, 0), "#REF!");

  // A circle closed through the whole chain, and a cell that reads itself.
  up.WriteFormula(kRows - 1, 0, "A1+1");
  EXPECT_EQ(up.ReadAsUTF8Text(0, 0), "#REF!");
  EXPECT_EQ(up.ReadAsUTF8Text(kRows / 2, 0), "#REF!");
  up.WriteFormula(0, 3, "SUM(D1:D2)");
  EXPECT_EQ(up.ReadAsUTF8Text(0, 3), "#REF!");
}

TEST(SheetFormats, NumberTexts) {
  TRussianSettings russian;
  TsWorksheet s;
  s.WriteNumber(0, 0, 1234.5678, nfFixed, 2);
  s.WriteNumber(1, 0, 1234.5678, nfFixedTh, 1);
  s.WriteNumber(2, 0, 0.256, nfPercentage, 1);
  s.WriteNumber(3, 0, 12345, nfExp, 2);
  // "?" asks for the currency symbol of the settings, while the next line names its own symbol
  // and, with format 0, puts it in front.
  s.WriteCurrency(4, 0, 1.23456, nfCurrency, 2, "?");
  s.WriteCurrency(5, 0, -5, nfCurrency, 2, "$", 0);
  s.WriteDateTime(6, 0, EncodeDate(2024, 3, 9));
  s.WriteDateTime(7, 0, EncodeDate(2024, 3, 9) + EncodeTime(14, 5, 0, 0), "dd.mm.yyyy hh:mm");
  // The value counts days, so 1.5 shows as 36 hours.
  s.WriteNumber(8, 0, 1.5, nfTimeInterval, "");
  s.WriteNumber(9, 0, 2.75, nfFraction, "");
  s.WriteNumber(10, 0, 0.1 + 0.2);
  const char* expected[] = {"1234,57",    "1 234,6",          "25,6%",    "1,23E+04", "1,23 р.", "-$5,00",
                            "09.03.2024", "09.03.2024 14:05", "36:00:00", "2 3/4",    "0,3"};
  for (std::uint32_t r = 0; r < std::size(expected); ++r) EXPECT_EQ(s.ReadAsUTF8Text(r, 0), expected[r]) << r;

  // Decimals change the format, not the value.
  s.WriteNumber(11, 0, 1.5);
  s.WriteDecimals(11, 0, 3);
  EXPECT_EQ(s.ReadAsUTF8Text(11, 0), "1,500");
  // The currency picture survives the change: 1.23456 shows as "1 р.".
  s.WriteDecimals(4, 0, 0);
  EXPECT_EQ(s.ReadAsUTF8Text(4, 0), "1 р.");
}

// The regional date and time pictures go into files in the codes other
// programs read: separators written out, "yy" or "yyyy", minutes as "mm".
TEST(SheetFormats, RegionalDatePicturesBecomeFileCodes) {
  const TFormatSettings saved = FormatSettings();
  // Starts from the built-in defaults, so the first expectations do not depend on the machine.
  FormatSettings() = TFormatSettings{};
  EXPECT_EQ(BuildNumberFormatString(nfShortDate), "d-m-yy");
  EXPECT_EQ(BuildNumberFormatString(nfShortDateTime), "d-m-yy hh:mm");
  EXPECT_EQ(BuildNumberFormatString(nfLongDate), "dd mmmm yyyy");
  FormatSettings().DateSeparator = '.';
  // The slash stands for the date separator, here a dot, and the quoted literal is merged with the
  // spaces around it into one double-quoted piece.
  FormatSettings().ShortDateFormat = "yyyy/m/d 'г.' ampm";
  FormatSettings().ShortTimeFormat = "h:nn:ss.zzz";
  EXPECT_EQ(BuildNumberFormatString(nfShortDateTime), "yyyy.m.d\" г. \"AM/PM h:mm:ss.000");
  TsWorksheet s;
  s.WriteDateTime(0, 0, EncodeDate(2024, 3, 15) + EncodeTime(9, 5, 7, 250));
  EXPECT_EQ(s.ReadAsUTF8Text(0, 0), "2024.3.15 г. AM 9:05:07.250");
  // Pictures a script gives go into the same codes, whichever writer takes
  // them; the files' own codes stay.
  FormatSettings().TimeSeparator = ':';
  const struct {
    const char* Picture;
    const char* Code;
  } pictures[] = {
      {"dd/mm/yyyy hh:nn", "dd.mm.yyyy hh:mm"},
      {"h:nn:ss ampm", "h:mm:ss AM/PM"},
      {"[h]:mm:ss", "[h]:mm:ss"},
      {"yyyy-mm-dd", "yyyy-mm-dd"},
      {"hh:mm:ss.000", "hh:mm:ss.000"},
      {"d\\-mmm", "d\\-mmm"},
  };
  for (const auto& p : pictures) {
    // Both writers must store the same code. Dashes stay as they are although the date separator
    // is a dot.
    s.WriteDateTime(1, 0, 45000.5, p.Picture);
    EXPECT_EQ(s.ReadCellFormat(s.FindCell(1, 0)).NumberFormatStr, p.Code) << p.Picture;
    s.WriteNumberFormat(2, 0, nfCustom, p.Picture);
    EXPECT_EQ(s.ReadCellFormat(s.FindCell(2, 0)).NumberFormatStr, p.Code) << p.Picture;
  }
  // The checks above are non-fatal, so a failed one still gets here; an ASSERT would return with
  // the settings changed.
  FormatSettings() = saved;
}

TEST(SheetModel, FormatsAndFontsAreShared) {
  TsWorkbook book;
  TsWorksheet& s = *book.AddWorksheet("S");
  const int bold = s.WriteFont(0, 0, "Arial", 12, {fssBold}, scRed);
  EXPECT_EQ(s.WriteFont(1, 1, "Arial", 12, {fssBold}, scRed), bold);
  // The default font plus one bold font: the second identical request added nothing.
  EXPECT_EQ(book.GetFontCount(), 2);
  EXPECT_EQ(s.FindCell(0, 0)->FormatIndex, s.FindCell(1, 1)->FormatIndex);
  // Changing one field of a cell's font keeps the others.
  const int italic = s.WriteFontStyle(0, 0, {fssItalic});
  EXPECT_NE(italic, bold);
  EXPECT_EQ(book.GetFont(italic)->Color, scRed);
  EXPECT_EQ(book.GetFont(italic)->Size, 12);
  // The italic change had to make a new font, since editing the shared one would have altered this
  // cell too.
  EXPECT_EQ(s.ReadCellFont(s.FindCell(1, 1))->Style, TsFontStyles{fssBold});

  s.WriteBorders(2, 2, {cbNorth, cbSouth});
  s.WriteBorderStyle(2, 2, cbNorth, lsThick, scRed);
  const TsCellFormat& f = s.ReadCellFormat(s.FindCell(2, 2));
  EXPECT_TRUE(f.UsedFormattingFields.Contains(uffBorder));
  EXPECT_EQ(f.BorderStyles[cbNorth], (TsCellBorderStyle{lsThick, scRed}));
  // Styling the north edge leaves the south one at its thin black default.
  EXPECT_EQ(f.BorderStyles[cbSouth], (TsCellBorderStyle{lsThin, scBlack}));
  s.WriteBackgroundColor(2, 2, 0x00FF00);
  EXPECT_EQ(s.ReadBackgroundColor(s.FindCell(2, 2)), 0x00FF00u);
  EXPECT_EQ(s.ReadBackgroundColor(s.FindCell(0, 0)), scTransparent);
}

TEST(SheetModel, InsertingAndDeletingRowsMovesEverything) {
  TsWorkbook book;
  TsWorksheet& s = *book.AddWorksheet("S");
  s.WriteNumber(0, 0, 1);
  s.WriteNumber(2, 0, 3);
  s.WriteFormula(3, 0, "SUM(A1:A3)+$A$3");
  s.WriteComment(2, 0, "note");
  s.WriteRowHeight(2, 2);
  s.MergeCells(2, 1, 3, 2);
  // Everything from row 2 down moves by one: the range end and the absolute reference follow to
  // row 4, and the result stays 1 + 3 + 3 = 7.
  s.InsertRow(1);
  EXPECT_EQ(s.ReadAsNumber(3, 0), 3);
  EXPECT_EQ(s.ReadFormulaAsString(s.FindCell(4, 0)), "SUM(A1:A4)+$A$4");
  EXPECT_EQ(s.ReadAsNumber(4, 0), 7);
  EXPECT_EQ(s.ReadComment(3, 0), "note");
  EXPECT_EQ(s.GetRowHeight(3), 2);
  // Fatal on purpose, as the next line indexes the first range.
  ASSERT_EQ(s.MergedRanges().size(), 1u);
  EXPECT_EQ(s.MergedRanges()[0].Row1, 3u);
  // Removes the cell holding 3. The range merely shrinks, but the single reference has lost its
  // target and becomes #REF!. The merge over rows 3 and 4 is cut to row 3 and survives because it
  // still spans two columns.
  s.DeleteRow(3);
  EXPECT_EQ(s.ReadFormulaAsString(s.FindCell(3, 0)), "SUM(A1:A3)+#REF!");
  EXPECT_EQ(s.ReadAsUTF8Text(3, 0), "#REF!");
  ASSERT_EQ(s.MergedRanges().size(), 1u);
  EXPECT_EQ(s.MergedRanges()[0].Row2, 3u);
  s.InsertCol(0);
  EXPECT_EQ(s.ReadAsNumber(0, 1), 1);
  // An empty cell reads as NaN, which keeps it distinct from a stored zero.
  EXPECT_TRUE(std::isnan(s.ReadAsNumber(0, 0)));
}

TEST(SheetModel, WorksheetNamesAreChecked) {
  TsWorkbook book;
  book.AddWorksheet("Лист");
  // Names differing only in case count as duplicates, Cyrillic included; passing true asks for a
  // numbered name instead of the exception.
  EXPECT_THROW(book.AddWorksheet("лист"), EFPSpreadsheet);
  EXPECT_EQ(book.AddWorksheet("Лист", true)->Name(), "Лист_1");
  for (const char* bad : {"", "a/b", "a[1]", "12345678901234567890123456789012"})
    EXPECT_THROW(book.AddWorksheet(bad), EFPSpreadsheet) << bad;
  TsWorksheet loose;
  EXPECT_EQ(loose.Workbook(), nullptr);
  // A sheet without a workbook can still register fonts; the new one gets index 1, after the
  // default at 0.
  EXPECT_EQ(loose.WriteFontSize(0, 0, 14), 1);
}

}  // namespace
