/*
 * Fills a workbook from the zip parts of an OpenDocument spreadsheet. Styles are read first into
 * maps keyed by style name, since the tables refer to them by name. The content is then walked
 * twice: once to count and charge the cells it declares, and once to create sheets, columns, rows
 * and cells. A cell element is read once, and its content serves every repeat of it. The view
 * settings come last because they look sheets up by name. Errors leave as EFPSpreadsheet
 * exceptions, except that a formula that does not parse is kept as text.
 */
#include "platform/sheet/ods_read.h"

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/sheet/formula.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/ods_names.h"
#include "platform/sheet/read_budget.h"
#include "platform/sheet/sheet_xml.h"
#include "platform/sheet/sheet_zip.h"
#include "platform/sheet/workbook.h"

namespace {

// The sheet's size, 2^20 rows by 2^14 columns. Loops and merges below are cut off at these limits,
// whatever the file declares.
constexpr std::uint32_t kRows = 1048576, kCols = 16384;
// Repeated cells with content are made one by one, sharing their text and
// their parsed formula; a file whose repeats ask for more cells than this
// (beyond the cells it describes) is taken for a hostile one. What the whole
// file declares is judged before any cell is made.
constexpr std::uint64_t kMaxRepeatedCells = 2000000;

// Reads a repeat or span count. A missing, unreadable or smaller value means 1, since the element
// itself is there once. The upper limit is applied before the cast, because a double too large for
// the integer type has no defined result; callers counting columns apply kCols themselves.
std::uint32_t countAttr(const TXmlNode* ANode, std::string_view AName) {
  double value;
  if (!ParsePlainNumber(XmlAttr(ANode, AName), value) || value < 1) return 1;
  return value > kRows ? kRows : std::uint32_t(value);
}

// "PT12H30M15S" as a fraction of a day.
bool parseDuration(const std::string& AText, double& AValue) {
  double hours = 0, minutes = 0, seconds = 0;
  // sscanf returns how many numbers it stored, and the hours come first, so "PT12H" is accepted
  // with minutes and seconds left at 0. "PT12H30M15S" is 45015 seconds, about 0.521 of a day.
  if (std::sscanf(AText.c_str(), "PT%lfH%lfM%lfS", &hours, &minutes, &seconds) < 1) return false;
  AValue = (hours * 3600 + minutes * 60 + seconds) / 86400;
  return true;
}

struct TCellStyle {
  int FormatIndex = 0;
};

// One object reads one file: the maps, counters and cached contents belong to that file, and some
// of them point into XML documents that live only while Read runs.
class TOdsReader {
 public:
  TOdsReader(TsWorkbook& ABook, std::string_view AData, const std::string& ASource)
      : book_(ABook), zip_(AData, ASource), source_(ASource), budget_(ASource) {}

  void Read() {
    // Comparing only the beginning also lets the template type through, which is the same text
    // with "-template" after it.
    if (!zip_.Has("mimetype") || !zip_.Read("mimetype").starts_with("application/vnd.oasis.opendocument.spreadsheet"))
      fail("это не файл ods");
    std::map<std::string, TMasterPage> masterPages;
    // Declared outside the block below because pageLayouts_ keeps pointers into this document, and
    // the table loop still follows them.
    TXmlDocPtr styles;
    if (zip_.Has("styles.xml")) {
      styles = parse("styles.xml");
      // Named styles go before the automatic ones, since a cell style looks its parent up among
      // the styles already read.
      readStyleList(XmlChild(XmlRoot(styles.get()), "styles"));
      readStyleList(XmlChild(XmlRoot(styles.get()), "automatic-styles"));
      if (const TXmlNode* masters = XmlChild(XmlRoot(styles.get()), "master-styles"))
        for (const TXmlNode* m = XmlFirst(masters); m; m = XmlNext(m)) {
          // A header or footer counts as shown when its element exists and is not switched off; a
          // missing display attribute means shown.
          auto shown = [&](std::string_view ABand) {
            const TXmlNode* band = XmlChild(m, ABand);
            return band && XmlAttr(band, "display") != "false";
          };
          masterPages[XmlAttr(m, "name")] = {XmlAttr(m, "page-layout-name"), shown("header"), shown("footer")};
        }
    }
    const TXmlDocPtr content = parse("content.xml");
    const TXmlNode* root = XmlRoot(content.get());
    // The content's own styles come after those of styles.xml and can build on them; a cell style
    // or number format with a name already used replaces the earlier entry.
    readStyleList(XmlChild(root, "automatic-styles"));
    const TXmlNode* body = XmlChild(root, "body");
    const TXmlNode* spreadsheet = body ? XmlChild(body, "spreadsheet") : nullptr;
    if (!spreadsheet) fail("в файле нет таблиц");
    for (const TXmlNode* t = XmlFirst(spreadsheet); t; t = XmlNext(t))
      if (XmlName(t) == "table") declaredCells(t);
    // Each described cell accounts for one copy, and only the surplus is limited. One cell
    // repeated over 1000 columns and 3000 rows makes 3000000 copies, a surplus of 2999999, and the
    // file is refused. The minimum keeps the unsigned subtraction from going below zero.
    if (copies_ - std::min(copies_, described_) > kMaxRepeatedCells) fail("слишком много повторённых ячеек");
    for (const TXmlNode* t = XmlFirst(spreadsheet); t; t = XmlNext(t)) {
      if (XmlName(t) != "table") continue;
      std::string name = XmlAttr(t, "name", "Sheet");
      TsWorksheet* sheet = book_.AddWorksheet(TsWorkbook::ValidWorksheetName(name) ? name : "Sheet", true);
      // The page setup is found in three steps: the table's style names a master page, the master
      // page names a layout, and readPageLayout looks that layout up. If a link is missing, the
      // sheet keeps its defaults.
      const auto master = masterPages.find(tableMasters_[XmlAttr(t, "style-name")]);
      if (master != masterPages.end()) readPageLayout(*sheet, master->second);
      if (hiddenTables_.count(XmlAttr(t, "style-name"))) sheet->Options.Include(soHidden);
      readTable(*sheet, t);
    }
    if (zip_.Has("settings.xml")) readSettings();
  }

 private:
  // Marked noreturn because callers go on without an else branch, for example using the
  // spreadsheet node right after the check for null.
  [[noreturn]] void fail(const std::string& AWhat) const {
    throw EFPSpreadsheet("Файл \"" + source_ + "\" не читается: " + AWhat);
  }
  TXmlDocPtr parse(const std::string& APart) { return ParseSheetXml(zip_.Read(APart), source_ + ":" + APart); }

  // Sorts one list of styles into the maps by kind and family. A null list is a section the file
  // does not have. Cell styles are resolved at once, so a data style has to come before the cell
  // styles that name it.
  void readStyleList(const TXmlNode* AList) {
    if (!AList) return;
    for (const TXmlNode* s = XmlFirst(AList); s; s = XmlNext(s)) {
      const std::string_view kind = XmlName(s);
      const std::string name = XmlAttr(s, "name");
      // The ending covers the data style elements, such as number-style, date-style and
      // currency-style; default-style ends the same way but is no number format.
      if (kind.ends_with("-style") && kind != "default-style") {
        dataFormats_[name] = OdsFormatFromDataStyle(s);
      } else if (kind == "page-layout") {
        // Only the node is kept; its properties are read when a sheet uses the layout.
        pageLayouts_[name] = s;
      } else if (kind == "style") {
        const std::string family = XmlAttr(s, "family");
        if (family == "table-column") {
          if (const TXmlNode* p = XmlChild(s, "table-column-properties"))
            columnWidths_[name] = OdsLengthPt(XmlAttr(p, "column-width"));
        } else if (family == "table-row") {
          // A row with optimal height gets no entry, so no fixed height is written for it.
          if (const TXmlNode* p = XmlChild(s, "table-row-properties"))
            if (XmlAttr(p, "use-optimal-row-height") != "true")
              rowHeights_[name] = OdsLengthPt(XmlAttr(p, "row-height"));
        } else if (family == "table") {
          tableMasters_[name] = XmlAttr(s, "master-page-name");
          if (const TXmlNode* p = XmlChild(s, "table-properties"); p && XmlAttr(p, "display") == "false")
            hiddenTables_.insert(name);
        } else if (family == "table-cell") {
          cellStyles_[name] = cellFormat(s);
        }
      }
    }
  }

  // Turns a cell style into a workbook format and returns its index. It starts from a copy of the
  // parent's format and changes only what this style states, so properties left out are inherited;
  // UsedFormattingFields records which ones are in force.
  int cellFormat(const TXmlNode* AStyle) {
    TsCellFormat f;
    const auto parent = cellStyles_.find(XmlAttr(AStyle, "parent-style-name"));
    if (parent != cellStyles_.end()) f = book_.GetCellFormat(parent->second);
    const auto data = dataFormats_.find(XmlAttr(AStyle, "data-style-name"));
    // An empty format string means the data style held nothing usable; the inherited number format
    // then stays.
    if (data != dataFormats_.end() && !data->second.empty()) {
      f.NumberFormat = nfCustom;
      f.NumberFormatStr = data->second;
      f.UsedFormattingFields.Include(uffNumberFormat);
    }
    if (const TXmlNode* p = XmlChild(AStyle, "table-cell-properties")) {
      const std::string background = XmlAttr(p, "background-color");
      // Values other than a "#" colour, such as "transparent", leave the inherited background
      // alone.
      if (background.starts_with("#")) {
        const TsColor color = HexToColor(std::string_view(background).substr(1));
        f.Background = {fsSolidFill, color, color};
        f.UsedFormattingFields.Include(uffBackground);
      }
      constexpr struct {
        TsCellBorder Border;
        const char* Attr;
      } kSides[] = {{cbNorth, "border-top"},    {cbWest, "border-left"},      {cbEast, "border-right"},
                    {cbSouth, "border-bottom"}, {cbDiagUp, "diagonal-bl-tr"}, {cbDiagDown, "diagonal-tl-br"}};
      const std::string all = XmlAttr(p, "border");
      // A side's own attribute wins over the common "border", which stands in for the four outer
      // sides only; diagonals need their own. The comparison with cbSouth relies on the enum
      // placing the outer sides up to it and the diagonals after it.
      for (const auto& side : kSides) {
        bool shown;
        const std::string text = XmlHasAttr(p, side.Attr) ? XmlAttr(p, side.Attr)
                                                          : (side.Border <= cbSouth ? all : std::string());
        const TsCellBorderStyle style = OdsBorderFromText(text, shown);
        if (!shown) continue;
        f.Border.Include(side.Border);
        f.BorderStyles[side.Border] = style;
        f.UsedFormattingFields.Include(uffBorder);
      }
      const std::string angle = XmlAttr(p, "rotation-angle");
      // The file's angles run counter-clockwise, so 270 is a quarter turn clockwise. Other angles
      // keep the inherited rotation.
      if (angle == "90") f.TextRotation = rt90DegreeCounterClockwiseRotation;
      else if (angle == "270") f.TextRotation = rt90DegreeClockwiseRotation;
      // Tested after the angle, so stacked text wins when a style has both.
      if (XmlAttr(p, "direction") == "ttb") f.TextRotation = rtStacked;
      if (f.TextRotation != trHorizontal) f.UsedFormattingFields.Include(uffTextRotation);
      if (XmlAttr(p, "wrap-option") == "wrap") f.UsedFormattingFields.Include(uffWordWrap);
      const std::string vertical = XmlAttr(p, "vertical-align");
      f.VertAlignment = vertical == "top"      ? vaTop
                        : vertical == "middle" ? vaCenter
                        : vertical == "bottom" ? vaBottom
                                               : f.VertAlignment;
      if (f.VertAlignment != vaDefault) f.UsedFormattingFields.Include(uffVertAlign);
    }
    if (const TXmlNode* p = XmlChild(AStyle, "paragraph-properties")) {
      const std::string align = XmlAttr(p, "text-align");
      f.HorAlignment = align == "start" || align == "left"  ? haLeft
                       : align == "center"                  ? haCenter
                       : align == "end" || align == "right" ? haRight
                                                            : f.HorAlignment;
      if (f.HorAlignment != haDefault) f.UsedFormattingFields.Include(uffHorAlign);
    }
    if (const TXmlNode* p = XmlChild(AStyle, "text-properties")) {
      // A copy of the inherited font, or of font 0 when none is in use, so the changes below do
      // not touch the font that other cells share.
      TsFont font = *book_.GetFont(f.UsedFormattingFields.Contains(uffFont) ? f.FontIndex : 0);
      font.FontName = XmlAttr(p, "font-name", XmlAttr(p, "font-family", font.FontName));
      // A relative size such as "120%" has no length unit, so OdsLengthPt gives 0 and the
      // inherited size stays.
      if (const double size = OdsLengthPt(XmlAttr(p, "font-size")); size > 0) font.Size = float(size);
      if (XmlAttr(p, "font-weight") == "bold") font.Style.Include(fssBold);
      if (XmlAttr(p, "font-style") == "italic") font.Style.Include(fssItalic);
      if (!XmlAttr(p, "text-underline-style").empty() && XmlAttr(p, "text-underline-style") != "none")
        font.Style.Include(fssUnderline);
      if (!XmlAttr(p, "text-line-through-style").empty() && XmlAttr(p, "text-line-through-style") != "none")
        font.Style.Include(fssStrikeOut);
      const std::string position = XmlAttr(p, "text-position");
      // The attribute may have a size after the word, as in "super 58%", so only its beginning is
      // compared.
      if (position.starts_with("super")) font.Position = fpSuperscript;
      else if (position.starts_with("sub")) font.Position = fpSubscript;
      const std::string color = XmlAttr(p, "color");
      if (color.starts_with("#")) font.Color = HexToColor(std::string_view(color).substr(1));
      // An equal font already in the workbook is used again, so many styles with the same font do
      // not each add one.
      const int index = book_.FindFont(font.FontName, font.Size, font.Style, font.Color, font.Position);
      f.FontIndex = index >= 0 ? index
                               : book_.AddFont(font.FontName, font.Size, font.Style, font.Color, font.Position);
      if (f.FontIndex != 0) f.UsedFormattingFields.Include(uffFont);
    }
    return book_.AddCellFormat(f);
  }

  // The view settings: the active sheet, and each sheet's active cell, frozen
  // panes, grid lines and headers.
  void readSettings() {
    const TXmlDocPtr doc = parse("settings.xml");
    // A std::function, because the lambda calls itself. It goes down through the nested sets and
    // maps until it meets the two items it knows; a sheet name that is not in the workbook is
    // passed over.
    std::function<void(const TXmlNode*)> walk = [&](const TXmlNode* ANode) {
      for (const TXmlNode* n = XmlFirst(ANode); n; n = XmlNext(n)) {
        if (XmlName(n) == "config-item" && XmlAttr(n, "name") == "ActiveTable") {
          if (TsWorksheet* sheet = book_.GetWorksheetByName(XmlText(n))) book_.SelectWorksheet(sheet);
        } else if (XmlName(n) == "config-item-map-named" && XmlAttr(n, "name") == "Tables") {
          for (const TXmlNode* entry = XmlFirst(n); entry; entry = XmlNext(entry))
            if (TsWorksheet* sheet = book_.GetWorksheetByName(XmlAttr(entry, "name")))
              readTableSettings(*sheet, entry);
        } else {
          walk(n);
        }
      }
    };
    walk(XmlRoot(doc.get()));
  }

  static void readTableSettings(TsWorksheet& ASheet, const TXmlNode* AEntry) {
    std::map<std::string, std::string> items;
    // The entry's items are gathered by name first, so their order in the file does not matter.
    for (const TXmlNode* i = XmlFirst(AEntry); i; i = XmlNext(i)) items[XmlAttr(i, "name")] = XmlText(i);
    auto number = [&](const char* AName) {
      double v = 0;
      // A missing, unreadable, negative or too large number becomes 0, so the cast to int stays in
      // range.
      return ParsePlainNumber(items[AName], v) && v >= 0 && v < 1048576 ? int(v) : 0;
    };
    // Y is the row and X the column, and SelectCell takes the row first.
    ASheet.SelectCell(std::uint32_t(number("CursorPositionY")), std::uint32_t(number("CursorPositionX")));
    // Only mode "2" is taken as frozen here. A direction in another mode gets a pane size of 0,
    // and with neither frozen the sheet gets no panes.
    const bool horizontal = items["HorizontalSplitMode"] == "2", vertical = items["VerticalSplitMode"] == "2";
    if (horizontal || vertical) {
      ASheet.Options.Include(soHasFrozenPanes);
      ASheet.LeftPaneWidth = horizontal ? number("HorizontalSplitPosition") : 0;
      ASheet.TopPaneHeight = vertical ? number("VerticalSplitPosition") : 0;
    }
    // Only an explicit "false" hides the grid or the headers; without the item the sheet keeps its
    // default.
    if (items["ShowGrid"] == "false") ASheet.Options.Exclude(soShowGridLines);
    if (items["HasColumnRowHeaders"] == "false") ASheet.Options.Exclude(soShowHeaders);
  }

  struct TMasterPage {
    std::string Layout;
    bool Header = false, Footer = false;
  };

  // A header or footer shown sits at the page's margin, and the cells begin
  // past its height; without one the page's margin is where the cells begin.
  void readPageLayout(TsWorksheet& ASheet, const TMasterPage& AMaster) {
    const auto it = pageLayouts_.find(AMaster.Layout);
    if (it == pageLayouts_.end()) return;
    const TXmlNode* p = XmlChild(it->second, "page-layout-properties");
    if (!p) return;
    TsPageLayout& page = ASheet.PageLayout;
    // Converts through points to millimetres, so "1in" gives 25.4. A missing attribute leaves the
    // value as it was, which keeps the sheet's default.
    auto mm = [](const TXmlNode* ANode, const char* AName, double& AValue) {
      if (XmlHasAttr(ANode, AName)) AValue = OdsLengthPt(XmlAttr(ANode, AName)) / 72 * 25.4;
    };
    mm(p, "margin-left", page.LeftMargin);
    mm(p, "margin-right", page.RightMargin);
    auto edge = [&](bool AShown, const char* AMargin, const char* ABand, double& ACells, double& ABandMargin) {
      mm(p, AMargin, ACells);
      if (!AShown) return;
      // The band takes over the page's margin before the cells' margin grows by the band's height.
      // With a top margin of 10mm and a header of 8mm, HeaderMargin becomes 10 and TopMargin 18.
      // Without a header only TopMargin is set.
      ABandMargin = ACells;
      const TXmlNode* band = XmlChild(it->second, ABand);
      const TXmlNode* properties = band ? XmlChild(band, "header-footer-properties") : nullptr;
      double height = 0;
      if (properties) mm(properties, "min-height", height);
      ACells = ABandMargin + height;
    };
    edge(AMaster.Header, "margin-top", "header-style", page.TopMargin, page.HeaderMargin);
    edge(AMaster.Footer, "margin-bottom", "footer-style", page.BottomMargin, page.FooterMargin);
    page.Orientation = XmlAttr(p, "print-orientation") == "landscape" ? spoLandscape : spoPortrait;
    double pages;
    if (ParsePlainNumber(XmlAttr(p, "scale-to-X"), pages)) page.SetFitWidthToPages(int(pages));
    if (ParsePlainNumber(XmlAttr(p, "scale-to-Y"), pages)) page.SetFitHeightToPages(int(pages));
  }

  // The two counters are passed by reference through nested groups, so an element deep in a group
  // continues where the previous one stopped.
  void readTable(TsWorksheet& ASheet, const TXmlNode* ATable) {
    std::uint32_t col = 0, row = 0;
    for (const TXmlNode* n = XmlFirst(ATable); n; n = XmlNext(n)) {
      const std::string_view name = XmlName(n);
      if (name == "table-column" || name == "table-columns" || name == "table-header-columns") {
        readColumns(ASheet, n, col);
      } else if (name == "table-row" || name == "table-rows" || name == "table-header-rows" ||
                 name == "table-row-group") {
        readRows(ASheet, n, row);
      }
    }
  }

  void readColumns(TsWorksheet& ASheet, const TXmlNode* ANode, std::uint32_t& ACol) {
    // Anything but a single column is a container: its children are read with the same counter.
    if (XmlName(ANode) != "table-column") {
      for (const TXmlNode* c = XmlFirst(ANode); c; c = XmlNext(c)) readColumns(ASheet, c, ACol);
      return;
    }
    const std::uint32_t count = countAttr(ANode, "number-columns-repeated");
    const auto width = columnWidths_.find(XmlAttr(ANode, "style-name"));
    // The counter moves on for columns without a known width too, so later columns keep their
    // places. Widths are held in points and divided by the width of a character for the sheet.
    for (std::uint32_t i = 0; i < count && ACol < kCols; ++i, ++ACol)
      if (width != columnWidths_.end() && width->second > 0)
        ASheet.WriteColWidth(ACol, float(width->second / book_.CharWidthPt()));
  }

  // The cells the table declares, counted and charged to the file's budget
  // (a text once, a formula per copy, since each copy holds its own) before
  // any cell is made.
  void declaredCells(const TXmlNode* ANode) {
    for (const TXmlNode* n = XmlFirst(ANode); n; n = XmlNext(n)) {
      const std::string_view name = XmlName(n);
      // Goes into the same row containers as readTable, so that rows inside groups are counted as
      // well.
      if (name == "table-rows" || name == "table-header-rows" || name == "table-row-group") declaredCells(n);
      if (name != "table-row") continue;
      // 64 bits, because a full sheet of 1048576 by 16384 is 2^34 cells, which does not fit in 32.
      const std::uint64_t rows = countAttr(n, "number-rows-repeated");
      std::uint64_t columns = 0;
      for (const TXmlNode* c = XmlFirst(n); c && columns < kCols; c = XmlNext(c)) {
        const std::uint64_t count = std::min<std::uint64_t>(countAttr(c, "number-columns-repeated"), kCols - columns);
        // Empty cells take up columns too, so they are added before being skipped; once kCols is
        // reached, the rest of the row is not counted, just as readCells stops there.
        columns += count;
        if (!cellHasContent(c)) continue;
        ++described_;
        copies_ += rows * count;
        // Each copy keeps its own formula, link and comment; the text is shared.
        const std::uint64_t text = XmlText(c).size();
        budget_.Charge(rows * count, XmlAttr(c, "formula").size() + (hasLinkOrComment(c) ? text : 0));
        budget_.ChargeBytes(text);
      }
    }
  }

  void readRows(TsWorksheet& ASheet, const TXmlNode* ANode, std::uint32_t& ARow) {
    if (XmlName(ANode) != "table-row") {
      for (const TXmlNode* r = XmlFirst(ANode); r; r = XmlNext(r)) readRows(ASheet, r, ARow);
      return;
    }
    const std::uint32_t count = countAttr(ANode, "number-rows-repeated");
    const auto height = rowHeights_.find(XmlAttr(ANode, "style-name"));
    // Worked out once, since every repeat of the row comes from the same element.
    const bool hasContent = rowHasContent(ANode);
    const std::uint32_t firstRow = ARow;
    for (std::uint32_t i = 0; i < count && ARow < kRows; ++i, ++ARow) {
      if (!hasContent && i > 0 && count > 1000) {
        // A long run of empty rows only moves the row counter.
        ARow = std::min<std::uint64_t>(std::uint64_t(ARow) + (count - i), kRows) - 1;
        continue;
      }
      // A run of more than 1000 empty rows gets no heights, which spares writing them row by row.
      // Points are divided by the line height to give the sheet's unit.
      if (height != rowHeights_.end() && height->second > 0 && (hasContent || count <= 1000))
        ASheet.WriteRowHeight(ARow, float(height->second / book_.LineHeightPt()));
      // The distance from the first row tells how many copies came before this one; the formulas
      // move by it.
      if (hasContent) readCells(ASheet, ANode, ARow, ARow - firstRow);
    }
  }

  // A style alone is enough, so that an empty cell with a background or a border is still made.
  // Covered cells never count, as they lie under a merged one.
  static bool cellHasContent(const TXmlNode* C) {
    return XmlName(C) == "table-cell" &&
           (XmlFirst(C) || XmlHasAttr(C, "value-type") || XmlHasAttr(C, "formula") || XmlHasAttr(C, "style-name"));
  }
  static bool hasLinkOrComment(const TXmlNode* C) {
    for (const TXmlNode* part = XmlFirst(C); part; part = XmlNext(part))
      if (XmlName(part) == "annotation" || (XmlName(part) == "p" && XmlChild(part, "a"))) return true;
    return false;
  }

  // Tests the elements without regard to their names and also accepts a span, so it may say yes
  // for a row in which readCells then makes nothing.
  static bool rowHasContent(const TXmlNode* ARow) {
    for (const TXmlNode* c = XmlFirst(ARow); c; c = XmlNext(c))
      if (XmlFirst(c) || XmlHasAttr(c, "value-type") || XmlHasAttr(c, "formula") || XmlHasAttr(c, "style-name") ||
          XmlHasAttr(c, "number-columns-spanned"))
        return true;
    return false;
  }

  void readCells(TsWorksheet& ASheet, const TXmlNode* ARowNode, std::uint32_t ARow, std::uint32_t ARowCopy) {
    std::uint32_t col = 0;
    for (const TXmlNode* c = XmlFirst(ARowNode); c && col < kCols; c = XmlNext(c)) {
      const std::string_view name = XmlName(c);
      // Other elements are not cells and must not move the column counter.
      if (name != "table-cell" && name != "covered-table-cell") continue;
      const std::uint32_t count = countAttr(c, "number-columns-repeated");
      const bool content = cellHasContent(c);
      if (!content) {
        // Cells without content, covered ones included, only move the column on. The sum is made
        // in 64 bits and cut to the sheet's width before it is stored.
        col = std::min<std::uint64_t>(std::uint64_t(col) + count, kCols);
        continue;
      }
      // The reference stays good through the loop, because the elements of an unordered_map do not
      // move when others are added.
      const TCellContent& what = contentOf(c);
      for (std::uint32_t i = 0; i < count && col < kCols; ++i, ++col)
        readCell(ASheet, c, what, ARow, col, ARowCopy, i);
    }
  }

  // What a cell element holds, read once for all its copies: the copies share
  // its text and its parsed formula.
  struct TCellContent {
    std::string Type;
    TsCellText Text;
    std::string Link, LinkTitle, Comment;
    std::shared_ptr<const TFormulaNode> Formula;  // null when there is none or it does not parse
  };
  // Cached by node, because readRows comes back to the same elements for each repeat of a row; the
  // text and the formula are then not parsed again.
  const TCellContent& contentOf(const TXmlNode* C) {
    const auto known = contents_.find(C);
    if (known != contents_.end()) return known->second;
    TCellContent& content = contents_[C];
    content.Type = XmlAttr(C, "value-type");
    std::string text;
    for (const TXmlNode* part = XmlFirst(C); part; part = XmlNext(part)) {
      if (XmlName(part) == "p") {
        // Paragraphs become lines. The break goes in only once there is text, so empty paragraphs
        // at the start leave no blank lines.
        if (!text.empty()) text += '\n';
        text += XmlText(part);
        // A cell has room for one link, so the first one found is kept.
        if (const TXmlNode* a = XmlChild(part, "a"); a && content.Link.empty()) {
          content.Link = XmlAttr(a, "href");
          content.LinkTitle = XmlAttr(a, "title");
        }
      } else if (XmlName(part) == "annotation") {
        for (const TXmlNode* p = XmlFirst(part); p; p = XmlNext(p))
          if (XmlName(p) == "p") content.Comment += (content.Comment.empty() ? "" : "\n") + XmlText(p);
      }
    }
    // The attribute holds the exact string and replaces the text put together from the paragraphs.
    if (XmlHasAttr(C, "string-value") && (content.Type == "string" || !text.empty()))
      text = XmlAttr(C, "string-value");
    content.Text = TsCellText(std::move(text));
    if (XmlHasAttr(C, "formula")) {
      // A formula that does not parse is not an error for the file: Formula stays null, and
      // readCell keeps the formula's text instead.
      try {
        content.Formula = ParseFormula(XmlAttr(C, "formula"), TFormulaDialect::OpenDocument);
      } catch (const EFPSpreadsheet&) {
      }
    }
    return content;
  }

  // One copy of a cell element; ARowCopy and AColCopy count the copies made
  // before it, which its formula's relative references move by.
  void readCell(TsWorksheet& ASheet, const TXmlNode* C, const TCellContent& AContent, std::uint32_t ARow,
                std::uint32_t ACol, std::uint32_t ARowCopy, std::uint32_t AColCopy) {
    // The order matters: the value first, then the style, which replaces the format index, then
    // the formula, then link, comment and merge. A value that cannot be read is not written, but
    // the cell still gets its style.
    const std::string& type = AContent.Type;
    double number;
    if (type == "float" || type == "percentage" || type == "currency") {
      if (ParsePlainNumber(XmlAttr(C, "value"), number)) ASheet.WriteNumber(ARow, ACol, number);
    } else if (type == "date") {
      if (ParseIsoDateTime(XmlAttr(C, "date-value"), number)) ASheet.WriteDateTime(ARow, ACol, number);
    } else if (type == "time") {
      if (parseDuration(XmlAttr(C, "time-value"), number)) ASheet.WriteDateTime(ARow, ACol, number);
    } else if (type == "boolean") {
      ASheet.WriteBoolValue(ARow, ACol, XmlAttr(C, "boolean-value") == "true");
    } else if (type == "string" || !AContent.Text.empty()) {
      // A cell without a type but with text in it is taken as a string.
      ASheet.WriteSharedText(ARow, ACol, AContent.Text);
    }
    TsCell* cell = ASheet.GetCell(ARow, ACol);
    // A date's own format would be lost to the cell style's below.
    const TsCellFormat before = book_.GetCellFormat(cell->FormatIndex);
    const auto style = cellStyles_.find(XmlAttr(C, "style-name"));
    if (style != cellStyles_.end()) cell->FormatIndex = style->second;
    if (type == "date" || type == "time") {
      const TsCellFormat& now = book_.GetCellFormat(cell->FormatIndex);
      // A date format in the cell's style wins. If the style has none, the format that writing the
      // date gave is put into a copy of the style's format, so font, borders and the rest stay;
      // without it the date would show as a plain number.
      if (!IsDateTimeFormat(now.NumberFormat, now.NumberFormatStr)) {
        TsCellFormat f = now;
        f.NumberFormat = before.NumberFormat;
        f.NumberFormatStr = before.NumberFormatStr;
        f.UsedFormattingFields.Include(uffNumberFormat);
        cell->FormatIndex = book_.AddCellFormat(f);
      }
    }
    if (AContent.Formula) {
      // The style's index is saved and put back, so writing the formula cannot change the cell's
      // format. For the third copy down ARowCopy is 2, and a relative reference to A1 becomes A3.
      const int format = cell->FormatIndex;
      ASheet.WriteMovedFormula(ARow, ACol, *AContent.Formula, ARowCopy, AColCopy);
      cell->FormatIndex = format;
    } else if (XmlHasAttr(C, "formula")) {
      // Kept as the file's text, next to the value the file holds.
      cell->KeptFormula = XmlAttr(C, "formula");
      cell->KeptFormulaFormat = sfOpenDocument;
    }
    if (!AContent.Link.empty()) ASheet.WriteHyperlink(ARow, ACol, AContent.Link, AContent.LinkTitle);
    if (!AContent.Comment.empty()) ASheet.WriteComment(ARow, ACol, AContent.Comment);
    // Spans count the cell itself: 3 columns starting at column 2 end at column 4, hence the minus
    // 1. A missing span reads as 1 and merges nothing, and a span past the sheet's edge is cut
    // there.
    const std::uint32_t cols = countAttr(C, "number-columns-spanned"), rows = countAttr(C, "number-rows-spanned");
    if (cols > 1 || rows > 1)
      ASheet.MergeCells(ARow, ACol, std::min(ARow + rows - 1, kRows - 1), std::min(ACol + cols - 1, kCols - 1));
  }

  TsWorkbook& book_;
  TSheetZipReader zip_;
  std::string source_;
  // Maps from a style's name: dataFormats_ to a format string, tableMasters_ to the name of a
  // master page.
  std::map<std::string, std::string> dataFormats_, tableMasters_;
  // Nodes owned by the styles document that Read holds; they must not be followed after Read
  // returns.
  std::map<std::string, const TXmlNode*> pageLayouts_;
  // Both in points; the sheet's own units are worked out when a column or row is written.
  std::map<std::string, double> columnWidths_, rowHeights_;
  // Indexes into the workbook's cell formats, as AddCellFormat returned them.
  std::map<std::string, int> cellStyles_;
  std::set<std::string> hiddenTables_;
  TsReadBudget budget_;
  // copies_ counts the cells with content after all repeats, described_ the elements they come
  // from; Read compares the two before making any cell.
  std::uint64_t copies_ = 0, described_ = 0;
  std::unordered_map<const TXmlNode*, TCellContent> contents_;
};

}  // namespace

// Uses a new reader for each call, so nothing carries over from one file to the next. The workbook
// is filled in place: when an exception comes partway, the formats and sheets added until then are
// still in it.
void ReadOds(TsWorkbook& ABook, std::string_view AData, const std::string& ASource) {
  TOdsReader(ABook, AData, ASource).Read();
}
