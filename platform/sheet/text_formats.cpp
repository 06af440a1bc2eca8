/*
 * Writes workbooks as CSV, HTML or wiki tables and reads CSV into a new sheet. The writers share
 * eachPosition, which walks a sheet row by row and calls back for each row and then for each
 * position in it, gaps included; the callbacks add separators, markup and text. CSV and wiki
 * output take one sheet, HTML takes them all. ReadCsv works alone, scanning the bytes once and
 * writing a cell as each field ends.
 */
#include "platform/sheet/text_formats.h"

#include "platform/sheet/number_format.h"
#include "platform/sheet/sheet_xml.h"
#include "platform/sheet/workbook.h"

namespace {

// The active sheet wins over the first one.
const TsWorksheet& firstSheet(const TsWorkbook& ABook) {
  const TsWorksheet* sheet = ABook.ActiveWorksheet() ? ABook.ActiveWorksheet() : ABook.GetFirstWorksheet();
  if (!sheet) throw EFPSpreadsheet("В книге нет листов: записывать нечего");
  return *sheet;
}

// Calls ARow(row) then ACell(cell text, cell) for every position of the
// sheet's used rectangle, row by row.
template <class R, class C>
void eachPosition(const TsWorksheet& ASheet, R&& ARow, C&& ACell) {
  // GetLastRowIndex gives 0 for an empty sheet as well as for one with a single row, so without
  // this test an empty sheet would yield one position.
  if (ASheet.GetCellCount() == 0) return;
  const std::uint32_t lastRow = ASheet.GetLastRowIndex(), lastCol = ASheet.GetLastColIndex();
  for (std::uint32_t r = 0; r <= lastRow; ++r) {
    ARow(r);
    for (std::uint32_t c = 0; c <= lastCol; ++c) {
      const TsCell* cell = ASheet.FindCell(r, c);
      ACell(cell ? ASheet.ReadAsText(cell) : std::string(), cell, c);
    }
  }
}

// Quotes inside a quoted field are doubled: a"b becomes "a""b".
std::string csvField(const std::string& AText) {
  if (AText.find_first_of(",\"\r\n") == std::string::npos) return AText;
  std::string out = "\"";
  for (char c : AText) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::string WriteCsv(const TsWorkbook& ABook) {
  const TsWorksheet& sheet = firstSheet(ABook);
  std::string out;
  eachPosition(
      sheet,
      [&](std::uint32_t r) {
        if (r) out += "\r\n";
      },
      [&](const std::string& text, const TsCell* cell, std::uint32_t c) {
        if (c) out += ',';
        // Numbers go out as files store them, so another program reads them back.
        const TsValue v = cell ? sheet.CellValue(cell) : TsValue{};
        // Tests the computed value, so formulas with numeric results count too; dates and times
        // keep their shown text.
        if (v.Kind == cctNumber && cell->ContentType != cctDateTime &&
            !IsDateTimeFormat(sheet.ReadCellFormat(cell).NumberFormat, sheet.ReadCellFormat(cell).NumberFormatStr))
          out += PlainNumberText(v.Number);
        else out += csvField(text);
      });
  if (!out.empty()) out += "\r\n";
  return out;
}

void ReadCsv(TsWorkbook& ABook, std::string_view AData) {
  TsWorksheet* sheet = ABook.AddWorksheet("Sheet1", true);
  // A UTF-8 byte order mark would otherwise become part of the first field.
  if (AData.starts_with("\xEF\xBB\xBF")) AData.remove_prefix(3);
  std::uint32_t row = 0, col = 0;
  std::size_t at = 0;
  // Each pass reads one field and the separator after it, so a line break at the end of the data
  // adds no row.
  while (at < AData.size()) {
    std::string field;
    bool quoted = false;
    if (AData[at] == '"') {
      quoted = true;
      for (++at; at < AData.size(); ++at) {
        if (AData[at] == '"') {
          if (at + 1 < AData.size() && AData[at + 1] == '"') {
            field += '"';
            ++at;
          } else {
            ++at;
            break;
          }
        } else {
          field += AData[at];
        }
      }
    }
    while (at < AData.size() && AData[at] != ',' && AData[at] != '\n' && AData[at] != '\r') field += AData[at++];
    double number;
    // Quotes keep a field as text: "007" in quotes stays as written, while a bare 12 becomes a
    // number. Empty fields write no cell but still take up a column.
    if (!quoted && ParsePlainNumber(field, number)) sheet->WriteNumber(row, col, number);
    else if (!field.empty()) sheet->WriteUTF8Text(row, col, field);
    if (at >= AData.size()) break;
    if (AData[at] == ',') {
      ++at;
      ++col;
      continue;
    }
    // CR LF counts as one break; a lone CR or LF also ends the row.
    if (AData[at] == '\r' && at + 1 < AData.size() && AData[at + 1] == '\n') ++at;
    ++at;
    ++row;
    col = 0;
  }
}

std::string WriteHtml(const TsWorkbook& ABook) {
  std::string out = "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n";
  for (std::uint32_t i = 0; i < ABook.GetWorksheetCount(); ++i) {
    const TsWorksheet& sheet = *ABook.GetWorksheetByIndex(i);
    out += "<table border=\"1\">\n<caption>" + XmlEscaped(sheet.Name()) + "</caption>\n";
    bool open = false;
    eachPosition(
        sheet,
        [&](std::uint32_t) {
          if (open) out += "</tr>\n";
          out += "<tr>";
          open = true;
        },
        [&](const std::string& text, const TsCell*, std::uint32_t) { out += "<td>" + XmlEscaped(text) + "</td>"; });
    // A sheet without cells never opened a row, so there is none to close.
    if (open) out += "</tr>\n";
    out += "</table>\n";
  }
  return out + "</body>\n</html>\n";
}

std::string WriteWikiTable(const TsWorkbook& ABook, bool AWikiMedia) {
  const TsWorksheet& sheet = firstSheet(ABook);
  std::string out = AWikiMedia ? "{| class=\"wikitable\"\n" : "";
  bool first = true;
  eachPosition(
      sheet,
      [&](std::uint32_t) {
        if (AWikiMedia) out += first ? "" : "|-\n";
        else if (!first) out += "\n";
        first = false;
      },
      [&](const std::string& text, const TsCell*, std::uint32_t c) {
        if (AWikiMedia) out += "| " + text + "\n";
        else out += (c ? " || " : "|| ") + text;
      });
  if (!AWikiMedia && !first) out += "\n";
  return out + (AWikiMedia ? "|}\n" : "");
}
