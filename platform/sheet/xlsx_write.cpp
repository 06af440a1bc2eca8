/*
 * Turns a workbook into the bytes of an xlsx package, a zip of XML parts built as plain strings.
 * WriteXlsx walks the sheets in order, and sheetParts returns each one's XML, relations and
 * comment parts. One shared string table passes through all the sheets down to appendCell, so it
 * can be written only after the last sheet. Styles need no such pass: a cell stores its workbook
 * format index, and TStylesWriter emits the formats in that same order. Parts refer to each other
 * by "rId" numbers counted in separate places, so the order in which relations are appended
 * matters.
 */
#include "platform/sheet/xlsx_write.h"

#include <unordered_map>
#include <vector>

#include "platform/sheet/formula.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/sheet_xml.h"
#include "platform/sheet/sheet_zip.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsx_names.h"

namespace {

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The result starts with a space, so calls can be chained right after a tag name. The value is
// escaped here; callers pass raw text, and escaping it beforehand would double the entities.
std::string attr(const char* AName, std::string_view AValue) {
  return std::string(" ") + AName + "=\"" + XmlEscaped(AValue) + "\"";
}
// The leading FF is the alpha byte, fully opaque. There is no check for scNotDefined or
// scTransparent here: font and fill leave the colour element out for those values before they get
// this far.
std::string argb(TsColor AColor) { return "FF" + ColorToHex(AColor); }

// Type holds only the last word, such as "hyperlink"; relations() puts kRelType in front of it.
// External marks a target outside the package, which must carry TargetMode or it would be looked
// up as a part.
struct TRelation {
  std::string Id, Type, Target;
  bool External = false;
};

std::string relations(const std::vector<TRelation>& ARelations) {
  std::string out = kXmlHead;
  out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const TRelation& r : ARelations)
    out += "<Relationship" + attr("Id", r.Id) + attr("Type", kRelType + r.Type) + attr("Target", r.Target) +
           (r.External ? " TargetMode=\"External\"" : "") + "/>";
  return out + "</Relationships>";
}

// The style part: fonts, fills, borders and number formats collected from
// the workbook's cell formats, one cell format record per workbook format so
// that a cell's style index is its format index.
class TStylesWriter {
 public:
  explicit TStylesWriter(const TsWorkbook& ABook) : book_(ABook) {}

  std::string Write() {
    std::string xfs;
    // Must run before any output: xf() fills fills_, borders_ and numFmts_ as it goes, and their
    // counts and contents are written ahead of the cell formats.
    for (int i = 0; i < book_.GetCellFormatCount(); ++i) xfs += xf(book_.GetCellFormat(i));
    std::string out = kXmlHead;
    out += std::string("<styleSheet xmlns=\"") + kMainNs + "\">";
    if (!numFmts_.empty()) {
      out += "<numFmts count=\"" + std::to_string(numFmts_.size()) + "\">";
      for (const auto& [code, id] : numFmtOrder_)
        out += "<numFmt numFmtId=\"" + std::to_string(id) + "\"" + attr("formatCode", code) + "/>";
      out += "</numFmts>";
    }
    // Fonts are written in workbook order and never merged, which lets xf() use FontIndex directly
    // as the fontId.
    out += "<fonts count=\"" + std::to_string(book_.GetFontCount()) + "\">";
    for (int i = 0; i < book_.GetFontCount(); ++i) out += font(*book_.GetFont(i));
    // Excel reserves the first two fills for "none" and "gray125", so they are always written and
    // collected fills start at index 2. With three collected fills the count is 5 and their
    // indexes are 2 to 4.
    out += "</fonts><fills count=\"" + std::to_string(fills_.size() + 2) +
           "\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    for (const std::string& f : fills_) out += f;
    // Index 0 is the empty border that border() returns for cells without one, so collected
    // borders start at 1.
    out += "</fills><borders count=\"" + std::to_string(borders_.size() + 1) +
           "\"><border><left/><right/><top/><bottom/><diagonal/></border>";
    for (const std::string& b : borders_) out += b;
    // The single base record that each cell format names with xfId="0"; the "Normal" style below
    // points at it as well.
    out +=
        "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    out += "<cellXfs count=\"" + std::to_string(book_.GetCellFormatCount()) + "\">" + xfs + "</cellXfs>";
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
    return out;
  }

 private:
  static std::string font(const TsFont& F) {
    std::string out = "<font>";
    if (F.Style.Contains(fssBold)) out += "<b/>";
    if (F.Style.Contains(fssItalic)) out += "<i/>";
    if (F.Style.Contains(fssStrikeOut)) out += "<strike/>";
    if (F.Style.Contains(fssUnderline)) out += "<u/>";
    if (F.Position != fpNormal)
      out += std::string("<vertAlign val=\"") + (F.Position == fpSuperscript ? "superscript" : "subscript") + "\"/>";
    out += "<sz val=\"" + PlainNumberText(F.Size) + "\"/>";
    if (F.Color != scNotDefined && F.Color != scTransparent) out += "<color rgb=\"" + argb(F.Color) + "\"/>";
    return out + "<name" + attr("val", F.FontName) + "/></font>";
  }

  // Finds an equal XML fragment or appends it, so formats that look the same share one entry.
  // AFirst is the number of fixed entries written before the list: with AFirst 2, the first item
  // gets 2 and the next different one 3. It has to agree with the fixed entries in Write().
  int indexOf(std::vector<std::string>& AList, std::string AItem, int AFirst) {
    for (std::size_t i = 0; i < AList.size(); ++i)
      if (AList[i] == AItem) return AFirst + int(i);
    AList.push_back(std::move(AItem));
    return AFirst + int(AList.size()) - 1;
  }

  // Returns the fill index for a format, 0 meaning no fill. The field flag is tested first, so a
  // background left in a format whose uffBackground is off has no effect.
  int fill(const TsCellFormat& F) {
    if (!F.UsedFormattingFields.Contains(uffBackground) || F.Background.Style == fsNoFill) return 0;
    std::string out = std::string("<fill><patternFill patternType=\"") + XlsxFillName(F.Background.Style) + "\">";
    // A transparent or undefined colour gives no element at all, which leaves the choice to the
    // reading program instead of writing a false colour.
    auto color = [](const char* tag, TsColor c) {
      return c == scTransparent || c == scNotDefined ? std::string()
                                                     : std::string("<") + tag + " rgb=\"" + argb(c) + "\"/>";
    };
    out += color("fgColor", F.Background.FgColor) + color("bgColor", F.Background.BgColor);
    return indexOf(fills_, out + "</patternFill></fill>", 2);
  }

  int border(const TsCellFormat& F) {
    if (!F.UsedFormattingFields.Contains(uffBorder) || F.Border.Empty()) return 0;
    std::string out = "<border";
    if (F.Border.Contains(cbDiagUp)) out += " diagonalUp=\"1\"";
    if (F.Border.Contains(cbDiagDown)) out += " diagonalDown=\"1\"";
    out += ">";
    // A side that is not set still gets an empty element, so the border has all its children in
    // the fixed order left, right, top, bottom, diagonal.
    auto side = [&](const char* tag, TsCellBorder b) {
      if (!F.Border.Contains(b)) return std::string("<") + tag + "/>";
      const TsCellBorderStyle& s = F.BorderStyles[b];
      return std::string("<") + tag + " style=\"" + XlsxLineStyleName(s.LineStyle) + "\"><color rgb=\"" +
             argb(s.Color) + "\"/></" + tag + ">";
    };
    out += side("left", cbWest) + side("right", cbEast) + side("top", cbNorth) + side("bottom", cbSouth);
    // The format has one line style for both diagonals, while the workbook keeps one for each.
    // When both are set, both flags are written but the line takes the style and colour of
    // cbDiagUp.
    const TsCellBorder diagonal = F.Border.Contains(cbDiagUp) ? cbDiagUp : cbDiagDown;
    out += F.Border.Contains(cbDiagUp) || F.Border.Contains(cbDiagDown) ? side("diagonal", diagonal) : "<diagonal/>";
    return indexOf(borders_, out + "</border>", 1);
  }

  // Returns the number format id, trying the cheapest answer first: 0 for general, then a built-in
  // id, then a custom id already given to the same code, and last a new one.
  int numFmt(const TsCellFormat& F) {
    if (!F.UsedFormattingFields.Contains(uffNumberFormat) || F.NumberFormatStr.empty() ||
        F.NumberFormatStr == "General")
      return 0;
    if (const int builtin = XlsxBuiltinNumFmt(F.NumberFormatStr); builtin >= 0) return builtin;
    const auto found = numFmts_.find(F.NumberFormatStr);
    if (found != numFmts_.end()) return found->second;
    // Ids below 164 are reserved for built-in formats. The first custom code gets 164, the second
    // 165; nothing is ever removed from the map, so its size gives the next free id.
    const int id = 164 + int(numFmts_.size());
    numFmts_.emplace(F.NumberFormatStr, id);
    numFmtOrder_.emplace_back(F.NumberFormatStr, id);
    return id;
  }

  // Builds one cell format record and, as a side effect, registers its fill, border and number
  // format. It has to be called once per workbook format in index order, because the position of
  // the record is what a cell's "s" attribute refers to.
  std::string xf(const TsCellFormat& F) {
    const int fontId = F.UsedFormattingFields.Contains(uffFont) ? F.FontIndex : 0;
    const int fillId = fill(F), borderId = border(F), numFmtId = numFmt(F);
    std::string out = "<xf numFmtId=\"" + std::to_string(numFmtId) + "\" fontId=\"" + std::to_string(fontId) +
                      "\" fillId=\"" + std::to_string(fillId) + "\" borderId=\"" + std::to_string(borderId) +
                      "\" xfId=\"0\"";
    // Index 0 is the default in each of these lists, so the apply flags are written only for a
    // non-zero index.
    if (numFmtId) out += " applyNumberFormat=\"1\"";
    if (fontId) out += " applyFont=\"1\"";
    if (fillId) out += " applyFill=\"1\"";
    if (borderId) out += " applyBorder=\"1\"";
    // Gathers only the attributes that differ from the default; if none do, the record closes
    // itself without an alignment child.
    std::string alignment;
    if (F.UsedFormattingFields.Contains(uffHorAlign) && F.HorAlignment != haDefault)
      alignment += std::string(" horizontal=\"") +
                   (F.HorAlignment == haLeft     ? "left"
                    : F.HorAlignment == haCenter ? "center"
                                                 : "right") +
                   "\"";
    if (F.UsedFormattingFields.Contains(uffVertAlign) && F.VertAlignment != vaDefault)
      alignment += std::string(" vertical=\"") +
                   (F.VertAlignment == vaTop      ? "top"
                    : F.VertAlignment == vaCenter ? "center"
                                                  : "bottom") +
                   "\"";
    if (F.UsedFormattingFields.Contains(uffTextRotation) && F.TextRotation != trHorizontal)
      alignment += " textRotation=\"" + std::to_string(XlsxRotation(F.TextRotation)) + "\"";
    if (F.UsedFormattingFields.Contains(uffWordWrap)) alignment += " wrapText=\"1\"";
    if (alignment.empty()) return out + "/>";
    return out + " applyAlignment=\"1\"><alignment" + alignment + "/></xf>";
  }

  // Held by reference: the workbook must outlive the writer and stay unchanged until Write()
  // returns.
  const TsWorkbook& book_;
  std::vector<std::string> fills_, borders_;
  std::unordered_map<std::string, int> numFmts_;
  // The custom formats in order of their ids, since the unordered map above has no order to write
  // them in. numFmt() adds to both together.
  std::vector<std::pair<std::string, int>> numFmtOrder_;
};

// Collects the distinct cell texts of the whole workbook, building their XML on the way. Indexes
// are given in order of first use and never change, so a cell can be written at once with its
// index.
class TSharedStrings {
 public:
  int Index(const std::string& AText) {
    // The size is read before the insertion, so the first text gets 0. For a text already present
    // nothing is inserted and the old index comes back.
    const auto [it, added] = index_.try_emplace(AText, int(index_.size()));
    if (added) {
      xml_ += "<si><t xml:space=\"preserve\">";
      AppendXmlEscaped(xml_, AText);
      xml_ += "</t></si>";
    }
    // Counts uses, not texts: "a", "b", "a" gives count 3 and uniqueCount 2.
    ++count_;
    return it->second;
  }
  std::string Write() const {
    return std::string(kXmlHead) + "<sst xmlns=\"" + kMainNs + "\" count=\"" + std::to_string(count_) +
           "\" uniqueCount=\"" + std::to_string(index_.size()) + "\">" + xml_ + "</sst>";
  }

 private:
  std::unordered_map<std::string, int> index_;
  std::string xml_;
  std::size_t count_ = 0;
};

// Appends one <c> element. The helper lambda returns the rest of the element from the type
// attribute on, including the ">" that ends the opening tag, so the caller can still decide how to
// close it or put a formula inside.
void appendCell(std::string& AOut, const TsWorksheet& ASheet, const TsCell& ACell, TSharedStrings& AStrings) {
  AOut += "<c r=\"";
  AOut += GetColString(int(ACell.Col));
  AOut += std::to_string(ACell.Row + 1);
  AOut += '"';
  // Format 0 is what a cell without "s" gets anyway, so the attribute is left out to save space.
  if (ACell.FormatIndex) AOut += " s=\"" + std::to_string(ACell.FormatIndex) + "\"";
  auto value = [&](const TsValue& v, bool AFormula) {
    switch (v.Kind) {
      case cctNumber: return "><v>" + PlainNumberText(v.Number) + "</v>";
      // The text result of a formula is written in place with t="str". A plain text goes to the
      // shared table and the cell holds only its index there.
      case cctUTF8String:
        return AFormula ? " t=\"str\"><v>" + XmlEscaped(v.Text) + "</v>"
                        : " t=\"s\"><v>" + std::to_string(AStrings.Index(v.Text)) + "</v>";
      case cctBool: return std::string(" t=\"b\"><v>") + (v.Bool ? "1" : "0") + "</v>";
      case cctError: return " t=\"e\"><v>" + ErrorValueText(v.Error) + "</v>";
      default: return std::string(">");
    }
  };
  // A formula kept in its original OOXML text wins over FormulaValue. Such a cell is written as a
  // formula even when its content type is something else.
  const bool kept = !ACell.KeptFormula.empty() && ACell.KeptFormulaFormat == sfOOXML;
  if (ACell.ContentType == cctFormula || kept) {
    const TsValue result = ASheet.CellValue(&ACell);
    std::string v = value(result, true);
    // The formula goes before the cached value.
    const std::size_t close = v.find('>');
    // The first ">" is the end of the opening tag, because a ">" in the value can only come after
    // it. For the number 5 and formula A1+1, "><v>5</v>" becomes "><f>A1+1</f><v>5</v>".
    AOut += v.substr(0, close + 1) + "<f>" + XmlEscaped(kept ? ACell.KeptFormula : ACell.FormulaValue) + "</f>" +
            v.substr(close + 1) + "</c>";
    return;
  }
  const std::string v = value(ASheet.CellValue(&ACell), false);
  // A bare ">" means there is no value, as in a cell that has only a format; it is written as an
  // empty element.
  if (v == ">") AOut += "/>";
  else AOut += v + "</c>";
}

// Comments and hyperlinks are keyed by row in the upper 32 bits and column in the lower 32, both
// counted from zero. The narrowing cast on the second argument drops the row.
std::string cellRef(std::uint64_t AKey) { return GetCellString(std::uint32_t(AKey >> 32), std::uint32_t(AKey)); }

// What one sheet adds to the package. Comments and Vml are both empty or both filled; WriteXlsx
// tests only Comments.
struct TSheetParts {
  std::string Xml;
  std::vector<TRelation> Relations;
  std::string Comments, Vml;
};

std::string commentsXml(const TsWorksheet& ASheet) {
  std::string out =
      std::string(kXmlHead) + "<comments xmlns=\"" + kMainNs + "\"><authors><author></author></authors><commentList>";
  for (const auto& [key, text] : ASheet.Comments())
    out += "<comment ref=\"" + cellRef(key) + "\" authorId=\"0\"><text><t xml:space=\"preserve\">" + XmlEscaped(text) +
           "</t></text></comment>";
  return out + "</commentList></comments>";
}

// The drawing Excel needs to show comments: one hidden note shape per comment.
std::string commentsVml(const TsWorksheet& ASheet) {
  std::string out =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
      "data=\"1\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
      "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
      "o:connecttype=\"rect\"/></v:shapetype>";
  int id = 1025;
  for (const auto& [key, text] : ASheet.Comments()) {
    // Row and column go into the drawing counted from zero, unlike the cell references in the
    // comments part. Both parts must name the same cell for the note to be attached to it.
    const std::uint32_t row = std::uint32_t(key >> 32), col = std::uint32_t(key);
    out += "<v:shape id=\"_x0000_s" + std::to_string(id++) +
           "\" type=\"#_x0000_t202\" style=\"position:absolute;width:108pt;height:59.25pt;z-index:1;"
           "visibility:hidden\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/>"
           "<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/><v:textbox/>"
           "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:AutoFill>False</x:AutoFill>"
           "<x:Row>" +
           std::to_string(row) + "</x:Row><x:Column>" + std::to_string(col) + "</x:Column></x:ClientData></v:shape>";
  }
  return out + "</xml>";
}

// Builds the worksheet XML from top to bottom. The schema fixes the order of the child elements,
// from sheetPr to legacyDrawing, and Excel may reject a sheet that breaks it, so a new element has
// to go in at its proper place.
TSheetParts sheetParts(const TsWorkbook& ABook, const TsWorksheet& ASheet, bool ASelected, TSharedStrings& AStrings) {
  TSheetParts parts;
  std::string& out = parts.Xml;
  out = std::string(kXmlHead) + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
  const TsPageLayout& page = ASheet.PageLayout;
  if (page.FitToPages()) out += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
  out += "<dimension ref=\"A1:" + GetCellString(ASheet.GetLastRowIndex(), ASheet.GetLastColIndex()) + "\"/>";
  out += "<sheetViews><sheetView workbookViewId=\"0\"";
  if (!ASheet.Options.Contains(soShowGridLines)) out += " showGridLines=\"0\"";
  if (!ASheet.Options.Contains(soShowHeaders)) out += " showRowColHeaders=\"0\"";
  if (ASelected) out += " tabSelected=\"1\"";
  out += ">";
  // The split is a number of columns and rows. With LeftPaneWidth 1 and TopPaneHeight 2 the
  // scrolling part starts at row 2, column 1 counted from zero, which is cell B3. A negative size
  // counts as zero, and with neither size positive no pane is written.
  if (ASheet.Options.Contains(soHasFrozenPanes) && (ASheet.LeftPaneWidth > 0 || ASheet.TopPaneHeight > 0)) {
    out += "<pane";
    if (ASheet.LeftPaneWidth > 0) out += " xSplit=\"" + std::to_string(ASheet.LeftPaneWidth) + "\"";
    if (ASheet.TopPaneHeight > 0) out += " ySplit=\"" + std::to_string(ASheet.TopPaneHeight) + "\"";
    out += " topLeftCell=\"" +
           GetCellString(std::uint32_t(std::max(ASheet.TopPaneHeight, 0)),
                         std::uint32_t(std::max(ASheet.LeftPaneWidth, 0))) +
           "\" state=\"frozen\"/>";
  }
  const std::string active = GetCellString(ASheet.ActiveCellRow(), ASheet.ActiveCellCol());
  out += "<selection activeCell=\"" + active + "\" sqref=\"" + active + "\"/></sheetView></sheetViews>";
  // Row heights are kept in text lines and the file wants points, hence the factor: 2 lines at 15
  // points give 30. Column widths are written as they are.
  out += "<sheetFormatPr defaultColWidth=\"" + PlainNumberText(ASheet.DefaultColWidth) + "\" defaultRowHeight=\"" +
         PlainNumberText(ASheet.DefaultRowHeight * ABook.LineHeightPt()) + "\"/>";
  if (!ASheet.ColWidths().empty()) {
    out += "<cols>";
    for (const auto& [col, width] : ASheet.ColWidths())
      out += "<col min=\"" + std::to_string(col + 1) + "\" max=\"" + std::to_string(col + 1) + "\" width=\"" +
             PlainNumberText(width) + "\" customWidth=\"1\"/>";
    out += "</cols>";
  }
  out += "<sheetData>";
  const auto& cells = ASheet.Cells();
  // Walks the custom heights alongside the cells. Both sequences must be sorted by row, since rows
  // in the file have to be in ascending order and each may appear once.
  auto heights = ASheet.RowHeights().begin();
  const auto heightsEnd = ASheet.RowHeights().end();
  auto rowStart = [&](std::uint32_t ARow) {
    out += "<row r=\"" + std::to_string(ARow + 1) + "\"";
    if (ASheet.HasCustomRowHeight(ARow))
      out += " ht=\"" + PlainNumberText(ASheet.GetRowHeight(ARow) * ABook.LineHeightPt()) + "\" customHeight=\"1\"";
    out += ">";
  };
  // Rows with a height but no cells are written too.
  auto emptyRowsBefore = [&](std::uint64_t ALimit) {
    for (; heights != heightsEnd && heights->first < ALimit; ++heights) {
      rowStart(heights->first);
      out += "</row>";
    }
  };
  for (auto it = cells.begin(); it != cells.end();) {
    const std::uint32_t row = it->second.Row;
    emptyRowsBefore(row);
    // The row about to be written takes its height in rowStart, so its entry is passed over here;
    // otherwise the next call would write the row a second time, empty. With heights for rows 1, 4
    // and 9 and cells in row 4, row 1 comes out empty, 4 with its cells, and 9 after the loop.
    if (heights != heightsEnd && heights->first == row) ++heights;
    rowStart(row);
    for (; it != cells.end() && it->second.Row == row; ++it) appendCell(out, ASheet, it->second, AStrings);
    out += "</row>";
  }
  // The limit lies above any 32-bit row index, so this writes all the heights left below the last
  // row with cells.
  emptyRowsBefore(std::uint64_t(1) << 33);
  out += "</sheetData>";
  if (ASheet.Options.Contains(soProtected)) out += "<sheetProtection sheet=\"1\"/>";
  if (!ASheet.MergedRanges().empty()) {
    out += "<mergeCells count=\"" + std::to_string(ASheet.MergedRanges().size()) + "\">";
    for (const TsCellRange& r : ASheet.MergedRanges())
      out += "<mergeCell ref=\"" + GetCellString(r.Row1, r.Col1) + ":" + GetCellString(r.Row2, r.Col2) + "\"/>";
    out += "</mergeCells>";
  }
  if (!ASheet.Hyperlinks().empty()) {
    out += "<hyperlinks>";
    for (const auto& [key, link] : ASheet.Hyperlinks()) {
      out += "<hyperlink ref=\"" + cellRef(key) + "\"";
      // A target such as "#Sheet2!A1" points inside the workbook and is written as a location
      // without the "#". Other targets go through an external relation, numbered from rId1 in each
      // sheet because each has its own relations part.
      if (link.Target.starts_with("#")) {
        out += attr("location", link.Target.substr(1));
      } else {
        const std::string id = "rId" + std::to_string(parts.Relations.size() + 1);
        parts.Relations.push_back({id, "hyperlink", link.Target, true});
        out += " r:id=\"" + id + "\"";
      }
      if (!link.Tooltip.empty()) out += attr("tooltip", link.Tooltip);
      out += "/>";
    }
    out += "</hyperlinks>";
  }
  // Margins are kept in millimetres and written in inches: 25.4 becomes 1.
  auto inches = [](double mm) { return PlainNumberText(mm / 25.4); };
  out += "<pageMargins left=\"" + inches(page.LeftMargin) + "\" right=\"" + inches(page.RightMargin) + "\" top=\"" +
         inches(page.TopMargin) + "\" bottom=\"" + inches(page.BottomMargin) + "\" header=\"" +
         inches(page.HeaderMargin) + "\" footer=\"" + inches(page.FooterMargin) + "\"/>";
  out +=
      std::string("<pageSetup orientation=\"") + (page.Orientation == spoLandscape ? "landscape" : "portrait") + "\"";
  // Fitting to pages and a fixed scale exclude each other, so only one is written; fitting also
  // needs the fitToPage flag set in sheetPr above. A scale of 100 is the default and is left out.
  if (page.FitToPages())
    out += " fitToWidth=\"" + std::to_string(page.FitWidthToPages()) + "\" fitToHeight=\"" +
           std::to_string(page.FitHeightToPages()) + "\"";
  else if (page.ScalingFactor != 100) out += " scale=\"" + std::to_string(page.ScalingFactor) + "\"";
  out += "/>";
  if (!ASheet.Comments().empty()) {
    // Takes the next free id but does not add the relation. WriteXlsx must append the drawing's
    // relation first after this call, or the id would point at another part. With two external
    // links it is rId3 in both places.
    const std::string id = "rId" + std::to_string(parts.Relations.size() + 1);
    out += "<legacyDrawing r:id=\"" + id + "\"/>";
    parts.Comments = commentsXml(ASheet);
    parts.Vml = commentsVml(ASheet);
  }
  out += "</worksheet>";
  return parts;
}

}  // namespace

std::string WriteXlsx(const TsWorkbook& ABook) {
  if (ABook.GetWorksheetCount() == 0) throw EFPSpreadsheet("В книге нет листов: записывать нечего");
  TSheetZipWriter zip;
  TSharedStrings strings;
  std::string types =
      std::string(kXmlHead) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
      "officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-"
      "officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-"
      "officedocument.spreadsheetml.sharedStrings+xml\"/>";
  std::string sheetsXml;
  std::vector<TRelation> bookRelations;
  const std::uint32_t count = ABook.GetWorksheetCount();
  // A negative index, when the active sheet is not found, falls back to the first sheet.
  int activeIndex = std::max(0, ABook.GetWorksheetIndex(ABook.ActiveWorksheet()));
  for (std::uint32_t i = 0; i < count; ++i) {
    const TsWorksheet& sheet = *ABook.GetWorksheetByIndex(i);
    const std::string n = std::to_string(i + 1);
    TSheetParts parts = sheetParts(ABook, sheet, int(i) == activeIndex, strings);
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    if (!parts.Comments.empty()) {
      types += "<Override PartName=\"/xl/comments" + n +
               ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml\"/>";
      // The drawing comes before the comments so that it gets the id already written in
      // legacyDrawing.
      parts.Relations.push_back(
          {"rId" + std::to_string(parts.Relations.size() + 1), "vmlDrawing", "../drawings/vmlDrawing" + n + ".vml"});
      parts.Relations.push_back(
          {"rId" + std::to_string(parts.Relations.size() + 1), "comments", "../comments" + n + ".xml"});
      zip.Add("xl/comments" + n + ".xml", std::move(parts.Comments));
      zip.Add("xl/drawings/vmlDrawing" + n + ".vml", std::move(parts.Vml));
    }
    if (!parts.Relations.empty()) zip.Add("xl/worksheets/_rels/sheet" + n + ".xml.rels", relations(parts.Relations));
    zip.Add("xl/worksheets/sheet" + n + ".xml", std::move(parts.Xml));
    sheetsXml += "<sheet" + attr("name", sheet.Name()) + " sheetId=\"" + n + "\"" +
                 (sheet.Options.Contains(soHidden) ? " state=\"hidden\"" : "") + " r:id=\"rId" + n + "\"/>";
    // Sheets take rId1 to rIdN in the workbook's relations, matching the ids in sheetsXml; styles
    // and shared strings follow. For three sheets those are rId4 and rId5.
    bookRelations.push_back({"rId" + n, "worksheet", "worksheets/sheet" + n + ".xml"});
  }
  bookRelations.push_back({"rId" + std::to_string(count + 1), "styles", "styles.xml"});
  bookRelations.push_back({"rId" + std::to_string(count + 2), "sharedStrings", "sharedStrings.xml"});
  // Added after the loop because each sheet puts its own overrides into the list.
  zip.Add("[Content_Types].xml", types + "</Types>");
  zip.Add("_rels/.rels", relations({{"rId1", "officeDocument", "xl/workbook.xml"}}));
  zip.Add("xl/workbook.xml", std::string(kXmlHead) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
                                 "\"><bookViews><workbookView activeTab=\"" + std::to_string(activeIndex) +
                                 "\"/></bookViews><sheets>" + sheetsXml + "</sheets></workbook>");
  zip.Add("xl/_rels/workbook.xml.rels", relations(bookRelations));
  zip.Add("xl/styles.xml", TStylesWriter(ABook).Write());
  zip.Add("xl/sharedStrings.xml", strings.Write());
  return zip.Finish();
}
