/*
 * Turns a workbook into an OpenDocument spreadsheet, returned as the text of a zip package.
 * WriteOds builds the tables first: walking columns, rows and cells asks a shared TOdsStyles for
 * style names, and that object gathers the style definitions as a side effect. Its collected XML
 * is therefore read after the last table is built, though it stands before the tables in
 * content.xml. Page layouts, the default font and view settings come straight from the workbook
 * and go into separate parts. Sheets are tied to their page styles purely by number, counted from
 * 1 in both places.
 */
#include "platform/sheet/ods_write.h"

#include <map>

#include "platform/sheet/formula.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/ods_names.h"
#include "platform/sheet/sheet_xml.h"
#include "platform/sheet/sheet_zip.h"
#include "platform/sheet/workbook.h"

namespace {

// Ends in a newline, so the root element of each part can be appended directly.
constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The leading space lets calls be chained right after a tag name or another attribute. Names,
// links, formulas and other workbook text must pass through here or XmlEscaped, since a quote or
// ampersand would break the XML.
std::string attr(const char* AName, std::string_view AValue) {
  return std::string(" ") + AName + "=\"" + XmlEscaped(AValue) + "\"";
}
std::string rgb(TsColor AColor) { return "#" + ColorToHex(AColor); }

// Automatic styles: one cell style per workbook format in use ("ce<index>"),
// one column and row style per distinct size, one data style per number format.
class TOdsStyles {
 public:
  // Keeps a reference, so the workbook must outlive this object.
  explicit TOdsStyles(const TsWorkbook& ABook) : book_(ABook) {}

  // Returns the name a cell should refer to and builds the definition on the first request. Format
  // 0 gives an empty name, which appendCell takes as a sign to leave the style attribute out.
  std::string CellStyle(int AFormatIndex) {
    if (AFormatIndex == 0) return "";
    const std::string name = "ce" + std::to_string(AFormatIndex);
    // The emplace succeeds just once per index, so the placeholder is replaced by real XML a
    // single time and later calls fall through to the name.
    if (cellStyles_.emplace(AFormatIndex, std::string()).second)
      cellStyles_[AFormatIndex] = cellStyle(name, book_.GetCellFormat(AFormatIndex));
    return name;
  }
  // Sizes are in points and are matched by exact value; two widths that differ in the last bit get
  // two styles.
  std::string ColumnStyle(double APoints) { return sizeStyle(columns_, "co", APoints); }
  std::string RowStyle(double APoints) { return sizeStyle(rows_, "ro", APoints); }
  // Unlike the other style methods this one appends on every call, so it must be called once per
  // sheet. ASheet counts from 1 and has to match the numbering of the PageStyle masters in
  // stylesXml.
  std::string TableStyle(int ASheet, bool AHidden) {
    tables_ += "<style:style style:name=\"ta" + std::to_string(ASheet) +
               "\" style:family=\"table\" style:master-page-name=\"PageStyle" + std::to_string(ASheet) +
               "\"><style:table-properties table:display=\"" + (AHidden ? "false" : "true") + "\"/></style:style>";
    return "ta" + std::to_string(ASheet);
  }

  // Complete only after every table has been built, because the maps and strings it joins are
  // filled while tableXml runs.
  std::string Write() const {
    std::string out = dataStyles_ + tables_;
    for (const auto& [points, name] : columns_)
      out += "<style:style style:name=\"" + name +
             "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" + OdsCm(points) +
             "\"/></style:style>";
    for (const auto& [points, name] : rows_)
      out += "<style:style style:name=\"" + name +
             "\" style:family=\"table-row\"><style:table-row-properties style:row-height=\"" + OdsCm(points) +
             "\" style:use-optimal-row-height=\"false\"/></style:style>";
    // The stored strings are whole style elements already, so the index serves just to keep them
    // unique and ordered.
    for (const auto& [index, xml] : cellStyles_) out += xml;
    return out;
  }

 private:
  // The candidate name is worked out before the insertion and dropped if the size is known. With
  // two sizes stored, a new one becomes "co3", while asking again for the first still returns
  // "co1".
  std::string sizeStyle(std::map<double, std::string>& AStyles, const char* APrefix, double APoints) {
    const auto [it, added] = AStyles.try_emplace(APoints, APrefix + std::to_string(AStyles.size() + 1));
    return it->second;
  }

  // Returns the data style name for a number format, or an empty string when OdsDataStyle yields
  // no XML for it. That empty result is remembered too, so the conversion is not tried again.
  std::string dataStyle(const std::string& AFormat) {
    const auto found = dataStyleNames_.find(AFormat);
    if (found != dataStyleNames_.end()) return found->second;
    // Formats without XML also take a number, so names can have gaps: if the second of three
    // formats yields nothing, the styles written are N1 and N3.
    const std::string name = "N" + std::to_string(dataStyleNames_.size() + 1);
    const std::string xml = OdsDataStyle(name, AFormat);
    dataStyleNames_[AFormat] = xml.empty() ? "" : name;
    dataStyles_ += xml;
    return dataStyleNames_[AFormat];
  }

  // Builds one complete style element. A property is written only if its flag is in
  // UsedFormattingFields; without the flag the field's value is ignored and the cell inherits from
  // Default. May add to dataStyles_ through dataStyle.
  std::string cellStyle(const std::string& AName, const TsCellFormat& F) {
    const TsUsedFormattingFields& used = F.UsedFormattingFields;
    std::string out =
        "<style:style style:name=\"" + AName + "\" style:family=\"table-cell\" style:parent-style-name=\"Default\"";
    if (used.Contains(uffNumberFormat) && !F.NumberFormatStr.empty()) {
      const std::string data = dataStyle(F.NumberFormatStr);
      if (!data.empty()) out += " style:data-style-name=\"" + data + "\"";
    }
    // Closes the start tag of the style, so attributes of the style itself, such as the data style
    // name, must be added before this point. The children then follow in the schema's order: cell,
    // paragraph, text properties.
    out += "><style:table-cell-properties";
    if (used.Contains(uffBackground) && F.Background.Style != fsNoFill) {
      // One plain colour is all that gets written: a solid fill gives its foreground colour, and
      // every other pattern is reduced to its background colour.
      const TsColor color = F.Background.Style == fsSolidFill ? F.Background.FgColor : F.Background.BgColor;
      if (color != scTransparent && color != scNotDefined) out += " fo:background-color=\"" + rgb(color) + "\"";
    }
    if (used.Contains(uffBorder)) {
      constexpr struct {
        TsCellBorder Border;
        const char* Attr;
      } kSides[] = {{cbNorth, "fo:border-top"},         {cbWest, "fo:border-left"},
                    {cbEast, "fo:border-right"},        {cbSouth, "fo:border-bottom"},
                    {cbDiagUp, "style:diagonal-bl-tr"}, {cbDiagDown, "style:diagonal-tl-br"}};
      // Sides missing from the Border set are skipped even if BorderStyles holds a line for them.
      for (const auto& side : kSides)
        if (F.Border.Contains(side.Border)) out += attr(side.Attr, OdsBorderText(F.BorderStyles[side.Border]));
    }
    if (used.Contains(uffTextRotation)) {
      // Rotation angles count counter-clockwise, so a quarter turn clockwise is 360 - 90 = 270.
      // Stacked text is a writing direction rather than an angle.
      if (F.TextRotation == rt90DegreeClockwiseRotation) out += " style:rotation-angle=\"270\"";
      else if (F.TextRotation == rt90DegreeCounterClockwiseRotation) out += " style:rotation-angle=\"90\"";
      else if (F.TextRotation == rtStacked) out += " style:direction=\"ttb\"";
    }
    if (used.Contains(uffWordWrap)) out += " fo:wrap-option=\"wrap\"";
    // The default alignment is excluded here, which lets the last branch stand for bottom without
    // testing it.
    if (used.Contains(uffVertAlign) && F.VertAlignment != vaDefault)
      out += std::string(" style:vertical-align=\"") +
             (F.VertAlignment == vaTop      ? "top"
              : F.VertAlignment == vaCenter ? "middle"
                                            : "bottom") +
             "\"";
    out += "/>";
    // "start" and "end" are the format's words for left and right in left-to-right text.
    if (used.Contains(uffHorAlign) && F.HorAlignment != haDefault)
      out += std::string("<style:paragraph-properties fo:text-align=\"") +
             (F.HorAlignment == haLeft     ? "start"
              : F.HorAlignment == haCenter ? "center"
                                           : "end") +
             "\"/>";
    if (used.Contains(uffFont)) {
      const TsFont* font = book_.GetFont(F.FontIndex);
      if (font) {
        // The family is given directly beside the font name because content.xml carries no font
        // declarations; styles.xml declares just the default font.
        out += "<style:text-properties" + attr("style:font-name", font->FontName) +
               attr("fo:font-family", font->FontName) + " fo:font-size=\"" + PlainNumberText(font->Size) + "pt\"";
        if (font->Style.Contains(fssBold)) out += " fo:font-weight=\"bold\"";
        if (font->Style.Contains(fssItalic)) out += " fo:font-style=\"italic\"";
        if (font->Style.Contains(fssUnderline))
          out +=
              " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" "
              "style:text-underline-color=\"font-color\"";
        if (font->Style.Contains(fssStrikeOut)) out += " style:text-line-through-style=\"solid\"";
        if (font->Position == fpSuperscript) out += " style:text-position=\"super 58%\"";
        if (font->Position == fpSubscript) out += " style:text-position=\"sub 58%\"";
        if (font->Color != scNotDefined && font->Color != scTransparent)
          out += " fo:color=\"" + rgb(font->Color) + "\"";
        out += "/>";
      }
    }
    return out + "</style:style>";
  }

  const TsWorkbook& book_;
  // Workbook format index to finished style XML.
  std::map<int, std::string> cellStyles_;
  // Size in points to style name; the XML is produced later, in Write.
  std::map<double, std::string> columns_, rows_;
  // Number format string to style name, empty where the format has no data style.
  std::map<std::string, std::string> dataStyleNames_;
  // Finished XML, appended in the order the styles were first asked for.
  std::string dataStyles_, tables_;
};

// Makes one text:p per line, since a raw newline inside a paragraph counts as mere white space.
// "a\n\nb" gives three paragraphs with the middle one empty, and empty text still gives one empty
// paragraph.
std::string paragraphs(std::string_view AText) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = AText.find('\n', from);
    out += "<text:p>" + XmlEscaped(AText.substr(from, end == std::string_view::npos ? end : end - from)) + "</text:p>";
    if (end == std::string_view::npos) return out;
    from = end + 1;
  }
}

// Writes one cell: attributes first, then the note, then the visible text. AMerge is null unless
// this cell is the top left corner of a merged range.
void appendCell(std::string& AOut, const TsWorksheet& ASheet, const TsCell& ACell, TOdsStyles& AStyles,
                const TsCellRange* AMerge) {
  AOut += "<table:table-cell";
  const std::string style = AStyles.CellStyle(ACell.FormatIndex);
  if (!style.empty()) AOut += " table:style-name=\"" + style + "\"";
  // Both ends of the range are inclusive, hence the + 1: columns 2 to 4 span 3.
  if (AMerge)
    AOut += " table:number-columns-spanned=\"" + std::to_string(AMerge->Col2 - AMerge->Col1 + 1) +
            "\" table:number-rows-spanned=\"" + std::to_string(AMerge->Row2 - AMerge->Row1 + 1) + "\"";
  // A live formula is translated to the OpenDocument dialect. A kept formula is copied unchanged,
  // and only if it came from this format; one kept from another format is dropped and the cell
  // shows its value alone.
  if (ACell.ContentType == cctFormula)
    AOut += attr("table:formula",
                 TranslateFormula(ACell.FormulaValue, TFormulaDialect::Plain, TFormulaDialect::OpenDocument));
  else if (!ACell.KeptFormula.empty() && ACell.KeptFormulaFormat == sfOpenDocument)
    AOut += attr("table:formula", ACell.KeptFormula);
  // The typed value goes into attributes for calculation, the formatted text into the paragraphs
  // for display; the two may differ, as with a rounded number.
  const TsValue v = ASheet.CellValue(&ACell);
  const std::string shown = ASheet.ReadAsText(&ACell);
  // A number is written as a date if either the content type or the number format says so. The
  // flag matters only in the number case below.
  const bool isDate = ACell.ContentType == cctDateTime ||
                      (v.Kind == cctNumber && IsDateTimeFormat(ASheet.ReadCellFormat(&ACell).NumberFormat,
                                                               ASheet.ReadCellFormat(&ACell).NumberFormatStr));
  switch (v.Kind) {
    case cctNumber:
      if (isDate) AOut += " office:value-type=\"date\" office:date-value=\"" + IsoDateTimeText(v.Number) + "\"";
      else AOut += " office:value-type=\"float\" office:value=\"" + PlainNumberText(v.Number) + "\"";
      break;
    // No value attribute is written for strings; the paragraphs below carry the text.
    case cctUTF8String: AOut += " office:value-type=\"string\""; break;
    case cctBool:
      AOut +=
          std::string(" office:value-type=\"boolean\" office:boolean-value=\"") + (v.Bool ? "true" : "false") + "\"";
      break;
    // Other kinds, such as empty cells, get no value type, but any text shown for them is still
    // written.
    default: break;
  }
  AOut += ">";
  // Notes and links are stored apart from the cells and found by this row and column key.
  const std::uint64_t key = CellKey(ACell.Row, ACell.Col);
  if (const auto c = ASheet.Comments().find(key); c != ASheet.Comments().end())
    AOut += "<office:annotation>" + paragraphs(c->second) + "</office:annotation>";
  // A linked cell gets its paragraph even when the shown text is empty, so the link is kept.
  if (const auto h = ASheet.Hyperlinks().find(key); h != ASheet.Hyperlinks().end()) {
    AOut += "<text:p><text:a xlink:type=\"simple\"" + attr("xlink:href", h->second.Target) +
            (h->second.Tooltip.empty() ? "" : attr("office:title", h->second.Tooltip)) + ">" + XmlEscaped(shown) +
            "</text:a></text:p>";
  } else if (!shown.empty()) {
    AOut += paragraphs(shown);
  }
  AOut += "</table:table-cell>";
}

// A count of 1 is the format's default, so the attribute is left out.
std::string repeated(const char* AAttr, std::uint32_t ACount) {
  return ACount > 1 ? std::string(" ") + AAttr + "=\"" + std::to_string(ACount) + "\"" : "";
}

// Writes one sheet, columns before rows, and registers the styles it needs in AStyles on the way.
// AIndex counts from 1.
std::string tableXml(const TsWorkbook& ABook, const TsWorksheet& ASheet, int AIndex, TOdsStyles& AStyles) {
  std::string out = "<table:table" + attr("table:name", ASheet.Name()) + " table:style-name=\"" +
                    AStyles.TableStyle(AIndex, ASheet.Options.Contains(soHidden)) + "\">";
  // A column with its own width counts even if it lies beyond the last cell. The result is at
  // least 0, so one column is written even for an empty sheet.
  const std::uint32_t lastCol =
      std::max(ASheet.GetLastColIndex(), ASheet.ColWidths().empty() ? 0 : ASheet.ColWidths().rbegin()->first);
  // Neighbouring columns of equal width share one element. Widths 10, 10, 12 give a run of 2 from
  // column 0, then a run of 1 from column 2.
  for (std::uint32_t c = 0; c <= lastCol;) {
    const float width = ASheet.GetColWidth(c);
    std::uint32_t run = 1;
    while (c + run <= lastCol && ASheet.GetColWidth(c + run) == width) ++run;
    out += "<table:table-column table:style-name=\"" + AStyles.ColumnStyle(width * ABook.CharWidthPt()) + "\"" +
           repeated("table:number-columns-repeated", run) + "/>";
    c += run;
  }
  // Every row up to the last one with a cell or a size of its own.
  std::uint32_t lastRow = ASheet.GetCellCount() ? ASheet.GetLastRowIndex() : 0;
  if (!ASheet.RowHeights().empty()) lastRow = std::max(lastRow, ASheet.RowHeights().rbegin()->first);
  const auto& cells = ASheet.Cells();
  // One iterator serves all rows, which relies on the cells being ordered by row and then by
  // column; a cell out of order would stop the walk.
  auto it = cells.begin();
  for (std::uint32_t r = 0; r <= lastRow; ++r) {
    const bool hasCells = it != cells.end() && it->second.Row == r;
    const std::string rowStyle = AStyles.RowStyle(ASheet.GetRowHeight(r) * ABook.LineHeightPt());
    if (!hasCells) {
      // A run of empty rows of one height in one element.
      std::uint32_t run = 1;
      // A run must end before the next row that holds cells, or at the last row if no cells
      // remain.
      const std::uint32_t nextCellRow = it == cells.end() ? lastRow + 1 : it->second.Row;
      while (r + run < nextCellRow && r + run <= lastRow && ASheet.GetRowHeight(r + run) == ASheet.GetRowHeight(r))
        ++run;
      out += "<table:table-row table:style-name=\"" + rowStyle + "\"" + repeated("table:number-rows-repeated", run) +
             "><table:table-cell/></table:table-row>";
      // The loop's own ++r supplies the final step. With r = 2 and the next cells in row 5, a run
      // of 3 sets r to 4 and the loop goes on at 5.
      r += run - 1;
      continue;
    }
    out += "<table:table-row table:style-name=\"" + rowStyle + "\">";
    // The next column still to be written. A cell in column 3 after col = 0 first gets a filler
    // repeated 3 times, then col becomes 4.
    std::uint32_t col = 0;
    for (; it != cells.end() && it->second.Row == r; ++it) {
      const TsCell& cell = it->second;
      if (cell.Col > col)
        out += "<table:table-cell" + repeated("table:number-columns-repeated", cell.Col - col) + "/>";
      // The corner cell of a merged range carries the spans. Any other stored cell inside the
      // range becomes a covered cell, and its content is not written.
      const TsCellRange* merge = nullptr;
      bool covered = false;
      for (const TsCellRange& m : ASheet.MergedRanges())
        if (m.Contains(r, cell.Col)) {
          if (m.Row1 == r && m.Col1 == cell.Col) merge = &m;
          else covered = true;
        }
      if (covered) out += "<table:covered-table-cell/>";
      else appendCell(out, ASheet, cell, AStyles, merge);
      col = cell.Col + 1;
    }
    out += "</table:table-row>";
  }
  return out + "</table:table>";
}

// Builds the page layout and master page of each sheet, plus the default font and the Default cell
// style that the automatic cell styles inherit from.
std::string stylesXml(const TsWorkbook& ABook) {
  const TsFont& font = *ABook.GetDefaultFont();
  std::string layouts, masters;
  for (std::uint32_t i = 0; i < ABook.GetWorksheetCount(); ++i) {
    const TsPageLayout& page = ABook.GetWorksheetByIndex(i)->PageLayout;
    const std::string n = std::to_string(i + 1);
    // Page margins are in millimetres while OdsCm takes points: 25.4 mm is one inch, or 72 points.
    auto mm = [](double v) { return OdsCm(v / 25.4 * 72); };
    // The page's edge holds the header and footer, which take the room up to
    // the cells: an empty header shown keeps both margins, as other programs
    // lay out a page; a header margin that is not inside the top margin has
    // no header.
    const bool header = page.HeaderMargin < page.TopMargin, footer = page.FooterMargin < page.BottomMargin;
    // With a top margin of 20 and a header margin of 10, the page margin becomes 10 and the header
    // band takes the other 10, so the cells still start at 20. If the two are equal there is no
    // band and the top margin is used whole.
    layouts += "<style:page-layout style:name=\"pm" + n + "\"><style:page-layout-properties fo:margin-left=\"" +
               mm(page.LeftMargin) + "\" fo:margin-right=\"" + mm(page.RightMargin) + "\" fo:margin-top=\"" +
               mm(header ? page.HeaderMargin : page.TopMargin) + "\" fo:margin-bottom=\"" +
               mm(footer ? page.FooterMargin : page.BottomMargin) + "\" style:print-orientation=\"" +
               (page.Orientation == spoLandscape ? "landscape" : "portrait") + "\"";
    if (page.FitToPages())
      layouts += " style:scale-to-X=\"" + std::to_string(page.FitWidthToPages()) + "\" style:scale-to-Y=\"" +
                 std::to_string(page.FitHeightToPages()) + "\"";
    layouts += "/>";
    // The room is the band's spacing towards the cells, which other programs
    // add to the height of what the band holds (here nothing).
    auto band = [&](const char* AName, double AHeight, const char* ASpacing) {
      const std::string height = mm(AHeight);
      return std::string("<style:") + AName + "-style><style:header-footer-properties fo:min-height=\"" + height +
             "\" " + ASpacing + "=\"" + height + "\"/></style:" + AName + "-style>";
    };
    if (header) layouts += band("header", page.TopMargin - page.HeaderMargin, "fo:margin-bottom");
    if (footer) layouts += band("footer", page.BottomMargin - page.FooterMargin, "fo:margin-top");
    layouts += "</style:page-layout>";
    // The empty header and footer elements make the bands exist; they follow the same flags as the
    // band styles above.
    masters += "<style:master-page style:name=\"PageStyle" + n + "\" style:page-layout-name=\"pm" + n + "\">" +
               (header ? "<style:header><text:p/></style:header>" : "") +
               (footer ? "<style:footer><text:p/></style:footer>" : "") + "</style:master-page>";
  }
  return std::string(kXmlHead) + "<office:document-styles" + OdsNamespaces +
         "><office:font-face-decls><style:font-face" + attr("style:name", font.FontName) +
         attr("svg:font-family", font.FontName) +
         "/></office:font-face-decls><office:styles>"
         "<style:default-style style:family=\"table-cell\"><style:text-properties" +
         attr("style:font-name", font.FontName) + " fo:font-size=\"" + PlainNumberText(font.Size) +
         "pt\"/></style:default-style>"
         "<style:style style:name=\"Default\" style:family=\"table-cell\"/></office:styles><office:automatic-styles>" +
         layouts + "</office:automatic-styles><office:master-styles>" + masters +
         "</office:master-styles></office:document-styles>";
}

// The view settings other programs keep beside the content: the active sheet,
// and for each sheet its active cell, frozen panes and grid lines.
std::string settingsXml(const TsWorkbook& ABook) {
  // Values are escaped here, so callers pass plain text such as sheet names.
  auto item = [](const char* AName, const char* AType, const std::string& AValue) {
    return std::string("<config:config-item config:name=\"") + AName + "\" config:type=\"" + AType + "\">" +
           XmlEscaped(AValue) + "</config:config-item>";
  };
  std::string tables;
  for (std::uint32_t i = 0; i < ABook.GetWorksheetCount(); ++i) {
    const TsWorksheet& sheet = *ABook.GetWorksheetByIndex(i);
    // Pane sizes count only while the sheet is marked frozen; otherwise modes and positions are
    // written as 0. Each direction is decided separately, so freezing just the top rows leaves the
    // horizontal mode at 0.
    const bool frozen = sheet.Options.Contains(soHasFrozenPanes);
    tables += "<config:config-item-map-entry" + attr("config:name", sheet.Name()) + ">" +
              item("CursorPositionX", "int", std::to_string(sheet.ActiveCellCol())) +
              item("CursorPositionY", "int", std::to_string(sheet.ActiveCellRow())) +
              item("HorizontalSplitMode", "short", frozen && sheet.LeftPaneWidth > 0 ? "2" : "0") +
              item("VerticalSplitMode", "short", frozen && sheet.TopPaneHeight > 0 ? "2" : "0") +
              item("HorizontalSplitPosition", "int", std::to_string(frozen ? sheet.LeftPaneWidth : 0)) +
              item("VerticalSplitPosition", "int", std::to_string(frozen ? sheet.TopPaneHeight : 0)) +
              item("ShowGrid", "boolean", sheet.Options.Contains(soShowGridLines) ? "true" : "false") +
              item("HasColumnRowHeaders", "boolean", sheet.Options.Contains(soShowHeaders) ? "true" : "false") +
              "</config:config-item-map-entry>";
  }
  // Falls back to the first sheet if none is active. WriteOds has already refused a workbook
  // without sheets, so there is one to name.
  const TsWorksheet* active = ABook.ActiveWorksheet() ? ABook.ActiveWorksheet() : ABook.GetFirstWorksheet();
  return std::string(kXmlHead) + "<office:document-settings" + OdsNamespaces +
         " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
         "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item-map-indexed "
         "config:name=\"Views\"><config:config-item-map-entry>" +
         item("ViewId", "string", "view1") + "<config:config-item-map-named config:name=\"Tables\">" + tables +
         "</config:config-item-map-named>" + item("ActiveTable", "string", active->Name()) +
         "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
         "</office:settings></office:document-settings>";
}

}  // namespace

// Builds all parts in memory and returns the finished package. Throws EFPSpreadsheet for a
// workbook without sheets, before anything is built.
std::string WriteOds(const TsWorkbook& ABook) {
  if (ABook.GetWorksheetCount() == 0) throw EFPSpreadsheet("В книге нет листов: записывать нечего");
  // One object for all sheets, so equal sizes and formats on different sheets share a style.
  TOdsStyles styles(ABook);
  std::string tables;
  for (std::uint32_t i = 0; i < ABook.GetWorksheetCount(); ++i)
    tables += tableXml(ABook, *ABook.GetWorksheetByIndex(i), int(i) + 1, styles);
  // By now the loop has registered every style the tables use; calling Write any earlier would
  // leave references without definitions.
  const std::string content = std::string(kXmlHead) + "<office:document-content" + OdsNamespaces +
                              "><office:automatic-styles>" + styles.Write() +
                              "</office:automatic-styles><office:body><office:spreadsheet>" + tables +
                              "</office:spreadsheet></office:body></office:document-content>";
  TSheetZipWriter zip;
  // The media type goes first and unpacked, so programs can recognise the file.
  zip.Add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", true);
  zip.Add("content.xml", content);
  zip.Add("styles.xml", stylesXml(ABook));
  zip.Add("settings.xml", settingsXml(ABook));
  zip.Add("meta.xml", std::string(kXmlHead) + "<office:document-meta" + OdsNamespaces +
                          "><office:meta><meta:generator>Velko Pascal</meta:generator></office:meta>"
                          "</office:document-meta>");
  // Lists the package itself and its XML parts, so a part added to the zip above needs an entry
  // here as well.
  zip.Add("META-INF/manifest.xml",
          std::string(kXmlHead) +
              "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
              "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
              "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/><manifest:file-entry "
              "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/><manifest:file-entry "
              "manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/><manifest:file-entry "
              "manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/><manifest:file-entry "
              "manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>");
  return zip.Finish();
}
