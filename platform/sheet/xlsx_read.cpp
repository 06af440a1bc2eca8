/*
 * Loads an xlsx package into a workbook, following the relations from the package root to the
 * workbook part and from there to the theme, styles, shared strings and sheets. The order matters:
 * styles resolve their colours against the theme, and cells refer to styles and shared strings by
 * position, so those tables are filled before the first sheet is read. Sheet cells are then
 * streamed, charged to a read budget and written one at a time. Supporting parts that are absent
 * are skipped, while a missing workbook part, sheet list or sheet relation, or a bad cell or
 * shared string reference, stops the read with an exception.
 */
#include "platform/sheet/xlsx_read.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/rtl/date_time.h"
#include "platform/sheet/formula.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/palette.h"
#include "platform/sheet/read_budget.h"
#include "platform/sheet/sheet_xml.h"
#include "platform/sheet/sheet_zip.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsx_names.h"

namespace {

// The range is tested while the value is still a double, because converting an out-of-range double
// to int is undefined. Text that is not a number, or is too large, gives the default; a fraction
// is cut off.
int intAttr(const TXmlNode* ANode, std::string_view AName, int ADefault) {
  const std::string text = XmlAttr(ANode, AName);
  double value;
  return ParsePlainNumber(text, value) && value >= -2147483648.0 && value <= 2147483647.0 ? int(value) : ADefault;
}
double numberAttr(const TXmlNode* ANode, std::string_view AName, double ADefault) {
  double value;
  return ParsePlainNumber(XmlAttr(ANode, AName), value) ? value : ADefault;
}
// The default applies only when the attribute is absent. One that is present with text other than
// "1" or "true" counts as false even if the default is true.
bool boolAttr(const TXmlNode* ANode, std::string_view AName, bool ADefault) {
  if (!XmlHasAttr(ANode, AName)) return ADefault;
  const std::string v = XmlAttr(ANode, AName);
  return v == "1" || v == "true";
}

// A part's name from a relation's target, seen from the folder of the part
// that holds the relation.
std::string resolve(const std::string& AFolder, const std::string& ATarget) {
  if (ATarget.starts_with("/")) return ATarget.substr(1);
  std::vector<std::string> parts;
  // The path is walked piece by piece: "xl/worksheets/" with "../comments1.xml" pushes "xl" and
  // "worksheets", drops "worksheets" at "..", and ends as "xl/comments1.xml". A ".." with nothing
  // left to drop is ignored.
  std::string path = AFolder + ATarget;
  std::size_t from = 0;
  while (from <= path.size()) {
    // When no slash is left, find gives npos, which min turns into the end of the path, so the
    // last piece is handled like the others and the loop then stops.
    const std::size_t slash = std::min(path.find('/', from), path.size());
    const std::string part = path.substr(from, slash - from);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// The trailing slash is kept, since callers append a name or target directly. A part at the
// package root has the empty folder.
std::string folderOf(const std::string& APart) {
  const std::size_t slash = APart.rfind('/');
  return slash == std::string::npos ? "" : APart.substr(0, slash + 1);
}

// Target is a resolved part name, except when External is set: then it is the text exactly as the
// file gives it, such as a web address.
struct TRelation {
  std::string Type, Target;
  bool External = false;
};

// Holds the state of one read. The tables below only grow as parts are parsed, so an instance
// serves a single call of Read on one file.
class TXlsxReader {
 public:
  TXlsxReader(TsWorkbook& ABook, std::string_view AData, const std::string& ASource)
      : book_(ABook), zip_(AData, ASource), source_(ASource), budget_(ASource) {}

  void Read() {
    if (!zip_.Has("[Content_Types].xml")) fail("это не файл xlsx (нет [Content_Types].xml)");
    // This conventional name is used unless the root relations point to another part.
    std::string bookPart = "xl/workbook.xml";
    for (const auto& [id, r] : relations("", "_rels/.rels"))
      if (r.Type.ends_with("/officeDocument")) bookPart = resolve("", r.Target);
    if (!zip_.Has(bookPart)) fail("нет части книги " + bookPart);
    const std::string bookFolder = folderOf(bookPart);
    const auto bookRelations = relations(bookFolder, relsOf(bookPart));
    // The styles' theme colours come from the theme.
    for (const auto& [id, r] : bookRelations)
      if (r.Type.ends_with("/theme")) readTheme(r.Target);
    // This is a second pass because the relations are ordered by id, not by purpose: in a single
    // loop the styles could come up before the theme, and their theme colours would fall back to
    // defaults.
    for (const auto& [id, r] : bookRelations) {
      if (r.Type.ends_with("/styles")) readStyles(r.Target);
      else if (r.Type.ends_with("/sharedStrings")) readSharedStrings(r.Target);
    }
    const TXmlDocPtr doc = parse(bookPart);
    int activeTab = 0;
    if (const TXmlNode* views = XmlChild(XmlRoot(doc.get()), "bookViews"))
      if (const TXmlNode* view = XmlChild(views, "workbookView")) activeTab = intAttr(view, "activeTab", 0);
    const TXmlNode* sheets = XmlChild(XmlRoot(doc.get()), "sheets");
    if (!sheets) fail("в книге нет списка листов");
    for (const TXmlNode* s = XmlFirst(sheets); s; s = XmlNext(s)) {
      if (XmlName(s) != "sheet") continue;
      const auto rel = bookRelations.find(XmlAttr(s, "id"));
      // A sheet is tied to its part only through the relation id, so without that relation there
      // is nothing to read and the whole file is refused.
      if (rel == bookRelations.end()) fail("лист \"" + XmlAttr(s, "name") + "\" без части");
      TsWorksheet* sheet = book_.AddWorksheet(XmlAttr(s, "name"), true);
      if (XmlAttr(s, "state") == "hidden" || XmlAttr(s, "state") == "veryHidden") sheet->Options.Include(soHidden);
      readSheet(*sheet, rel->second.Target);
    }
    // The tab number counts sheets in list order, hidden ones included, so it can be looked up
    // only after all have been added. A negative number is taken as the first sheet.
    if (TsWorksheet* active = book_.GetWorksheetByIndex(std::uint32_t(std::max(activeTab, 0))))
      book_.SelectWorksheet(active);
  }

 private:
  [[noreturn]] void fail(const std::string& AWhat) const {
    throw EFPSpreadsheet("Файл \"" + source_ + "\" не читается: " + AWhat);
  }
  TXmlDocPtr parse(const std::string& APart) { return ParseSheetXml(zip_.Read(APart), source_ + ":" + APart); }
  // Relations of a part lie in a "_rels" folder beside it: "xl/workbook.xml" gives
  // "xl/_rels/workbook.xml.rels".
  static std::string relsOf(const std::string& APart) {
    return folderOf(APart) + "_rels/" + APart.substr(folderOf(APart).size()) + ".rels";
  }
  // A part without a relations file has no relations, which is not an error. If an id is repeated,
  // the last entry wins.
  std::map<std::string, TRelation> relations(const std::string& AFolder, const std::string& ARelsPart) {
    std::map<std::string, TRelation> out;
    if (!zip_.Has(ARelsPart)) return out;
    const TXmlDocPtr doc = parse(ARelsPart);
    for (const TXmlNode* r = XmlFirst(XmlRoot(doc.get())); r; r = XmlNext(r)) {
      TRelation rel{XmlAttr(r, "Type"), XmlAttr(r, "Target"), XmlAttr(r, "TargetMode") == "External"};
      if (!rel.External) rel.Target = resolve(AFolder, rel.Target);
      out[XmlAttr(r, "Id")] = rel;
    }
    return out;
  }

  // The colour scheme, in the order styles number theme colours: the light
  // and dark pairs come swapped against the order the scheme lists them.
  void readTheme(const std::string& APart) {
    if (!zip_.Has(APart)) return;
    const TXmlDocPtr doc = parse(APart);
    const TXmlNode* elements = XmlChild(XmlRoot(doc.get()), "themeElements");
    const TXmlNode* scheme = elements ? XmlChild(elements, "clrScheme") : nullptr;
    if (!scheme) return;
    theme_.clear();
    for (const TXmlNode* c = XmlFirst(scheme); c; c = XmlNext(c)) {
      const TXmlNode* value = XmlFirst(c);
      // An entry in neither of the two known forms is still pushed, as undefined, so that the
      // later colours keep their positions. colorOf then uses its caller's default for it.
      TsColor color = scNotDefined;
      if (value && XmlName(value) == "srgbClr") color = HexToColor(XmlAttr(value, "val"));
      else if (value && XmlName(value) == "sysClr") color = HexToColor(XmlAttr(value, "lastClr"));
      theme_.push_back(color);
    }
    if (theme_.size() >= 4) {
      std::swap(theme_[0], theme_[1]);
      std::swap(theme_[2], theme_[3]);
    }
  }

  // A colour element: "rgb" as "FFRRGGBB", "theme" into the workbook's colour
  // scheme, or "indexed" into the Excel palette (whose first eight colours
  // come again from index 8, and 64 and 65 are the window's text and
  // background); any of them lightened or darkened by "tint".
  TsColor colorOf(const TXmlNode* AColor, TsColor ADefault) const {
    // The default is returned without tint, both here and when the colour cannot be resolved, for
    // instance with a theme index past the end of the scheme. Only a colour found in the file is
    // tinted.
    if (!AColor) return ADefault;
    TsColor color = scNotDefined;
    if (XmlHasAttr(AColor, "rgb")) {
      color = HexToColor(XmlAttr(AColor, "rgb"));
    } else if (XmlHasAttr(AColor, "theme")) {
      const int index = intAttr(AColor, "theme", -1);
      if (index >= 0 && std::size_t(index) < theme_.size()) color = theme_[std::size_t(index)];
    } else if (const int index = intAttr(AColor, "indexed", -1); index >= 0) {
      TsPalette excel;
      excel.AddExcelColors();
      // Indexes 2 and 10 both give palette entry 2: the first directly, the second after taking
      // off 8.
      if (index < 8) color = excel.Colors(index);
      else if (index - 8 < excel.Count()) color = excel.Colors(index - 8);
      else if (index == 64) color = scBlack;
      else if (index == 65) color = scWhite;
    }
    if (color == scNotDefined) return ADefault;
    return XlsxTintedColor(color, numberAttr(AColor, "tint", 0));
  }

  // Fonts, fills and borders are first collected into lists by file position, because the cell
  // formats refer to them by number. Each format then becomes one workbook format, and its
  // workbook index is stored under the file's position. Without a format list the table stays
  // empty and cells use format 0.
  void readStyles(const std::string& APart) {
    if (!zip_.Has(APart)) return;
    const TXmlDocPtr doc = parse(APart);
    const TXmlNode* root = XmlRoot(doc.get());
    std::map<int, std::string> numFmts;
    if (const TXmlNode* list = XmlChild(root, "numFmts"))
      for (const TXmlNode* n = XmlFirst(list); n; n = XmlNext(n))
        numFmts[intAttr(n, "numFmtId", -1)] = XmlAttr(n, "formatCode");
    std::vector<int> fonts;
    // The list is empty only for the first font, which marks that one as the workbook's default.
    if (const TXmlNode* list = XmlChild(root, "fonts"))
      for (const TXmlNode* f = XmlFirst(list); f; f = XmlNext(f)) fonts.push_back(readFont(f, fonts.empty()));
    std::vector<TsFillPattern> fills;
    if (const TXmlNode* list = XmlChild(root, "fills"))
      for (const TXmlNode* f = XmlFirst(list); f; f = XmlNext(f)) fills.push_back(readFill(f));
    std::vector<std::pair<TsCellBorders, std::vector<TsCellBorderStyle>>> borders;
    if (const TXmlNode* list = XmlChild(root, "borders"))
      for (const TXmlNode* b = XmlFirst(list); b; b = XmlNext(b)) borders.push_back(readBorder(b));
    const TXmlNode* xfs = XmlChild(root, "cellXfs");
    if (!xfs) return;
    for (const TXmlNode* x = XmlFirst(xfs); x; x = XmlNext(x)) {
      TsCellFormat format;
      const int fontId = intAttr(x, "fontId", 0);
      // Workbook font 0 is the default font, so neither file font 0 nor another font that maps to
      // it sets the font field.
      if (fontId > 0 && std::size_t(fontId) < fonts.size() && fonts[std::size_t(fontId)] != 0) {
        format.FontIndex = fonts[std::size_t(fontId)];
        format.UsedFormattingFields.Include(uffFont);
      }
      const int fillId = intAttr(x, "fillId", 0);
      if (fillId >= 0 && std::size_t(fillId) < fills.size() && fills[std::size_t(fillId)].Style != fsNoFill) {
        format.Background = fills[std::size_t(fillId)];
        format.UsedFormattingFields.Include(uffBackground);
      }
      const int borderId = intAttr(x, "borderId", 0);
      if (borderId >= 0 && std::size_t(borderId) < borders.size() && !borders[std::size_t(borderId)].first.Empty()) {
        format.Border = borders[std::size_t(borderId)].first;
        // readBorder returns six styles even when few sides are shown, so copying a fixed six
        // stays inside the vector.
        std::copy_n(borders[std::size_t(borderId)].second.begin(), 6, format.BorderStyles);
        format.UsedFormattingFields.Include(uffBorder);
      }
      const int numFmtId = intAttr(x, "numFmtId", 0);
      // A code the file defines takes precedence over the built-in one with the same id. For id 14
      // without a definition the code is "mm-dd-yy"; an id found in neither place gives an empty
      // code and leaves the number format unset.
      std::string code = numFmts.count(numFmtId) ? numFmts[numFmtId] : XlsxBuiltinNumFmtCode(numFmtId);
      if (!code.empty() && code != "General") {
        format.NumberFormat = nfCustom;
        format.NumberFormatStr = code;
        format.UsedFormattingFields.Include(uffNumberFormat);
      }
      if (const TXmlNode* a = XmlChild(x, "alignment")) readAlignment(a, format);
      formatIndex_.push_back(book_.AddCellFormat(format));
    }
  }

  int readFont(const TXmlNode* AFont, bool ADefault) {
    TsFont font;
    for (const TXmlNode* p = XmlFirst(AFont); p; p = XmlNext(p)) {
      const std::string_view n = XmlName(p);
      // Switches such as bold are on by mere presence: an element without "val" means yes, and
      // only "0" or "false" turns it off. Underline is tested separately, since its "val" names a
      // kind of line and "none" is what turns it off.
      const bool on = !XmlHasAttr(p, "val") || (XmlAttr(p, "val") != "0" && XmlAttr(p, "val") != "false");
      if (n == "b" && on) font.Style.Include(fssBold);
      else if (n == "i" && on) font.Style.Include(fssItalic);
      else if (n == "strike" && on) font.Style.Include(fssStrikeOut);
      else if (n == "u" && XmlAttr(p, "val") != "none") font.Style.Include(fssUnderline);
      else if (n == "sz") font.Size = float(numberAttr(p, "val", 10));
      else if (n == "name") font.FontName = XmlAttr(p, "val", font.FontName);
      else if (n == "color") font.Color = colorOf(p, scBlack);
      else if (n == "vertAlign")
        font.Position = XmlAttr(p, "val") == "superscript" ? fpSuperscript
                        : XmlAttr(p, "val") == "subscript" ? fpSubscript
                                                           : fpNormal;
    }
    // Only the name and size pass to the default font. The returned 0 tells readStyles that cells
    // using it need no font of their own.
    if (ADefault) {
      book_.SetDefaultFont(font.FontName, font.Size);
      return 0;
    }
    // An equal font already in the workbook is reused, so several file fonts may share one index.
    const int found = book_.FindFont(font.FontName, font.Size, font.Style, font.Color, font.Position);
    return found >= 0 ? found : book_.AddFont(font.FontName, font.Size, font.Style, font.Color, font.Position);
  }

  TsFillPattern readFill(const TXmlNode* AFill) const {
    TsFillPattern fill;
    const TXmlNode* pattern = XmlChild(AFill, "patternFill");
    if (!pattern) return fill;
    fill.Style = XlsxFillFromName(XmlAttr(pattern, "patternType", "none"));
    if (fill.Style == fsGray12 && !XmlChild(pattern, "fgColor")) fill.Style = fsNoFill;  // the mandatory filler
    fill.FgColor = colorOf(XmlChild(pattern, "fgColor"), scTransparent);
    // A solid fill shows a single colour, so whichever of the two colours is missing is taken from
    // the other. For patterns a missing colour stays transparent.
    fill.BgColor = colorOf(XmlChild(pattern, "bgColor"), fill.Style == fsSolidFill ? fill.FgColor : scTransparent);
    if (fill.Style == fsSolidFill && fill.FgColor == scTransparent) fill.FgColor = fill.BgColor;
    return fill;
  }

  std::pair<TsCellBorders, std::vector<TsCellBorderStyle>> readBorder(const TXmlNode* ABorder) const {
    TsCellBorders shown;
    std::vector<TsCellBorderStyle> styles(6);
    // A side counts only if it names a style other than "none"; otherwise it is left out of the
    // shown set and its entry keeps the default style.
    auto side = [&](const char* ATag, TsCellBorder AWhich, bool AShown = true) {
      const TXmlNode* s = XmlChild(ABorder, ATag);
      if (!s || !XmlHasAttr(s, "style") || XmlAttr(s, "style") == "none" || !AShown) return;
      shown.Include(AWhich);
      styles[AWhich] = {XlsxLineStyleFromName(XmlAttr(s, "style")), colorOf(XmlChild(s, "color"), scBlack)};
    };
    side("left", cbWest);
    side("right", cbEast);
    side("top", cbNorth);
    side("bottom", cbSouth);
    // Both diagonals share one element with one style and colour. Which of them is drawn is told
    // by two attributes on the border itself, so the element alone shows neither.
    side("diagonal", cbDiagUp, boolAttr(ABorder, "diagonalUp", false));
    side("diagonal", cbDiagDown, boolAttr(ABorder, "diagonalDown", false));
    return {shown, styles};
  }

  static void readAlignment(const TXmlNode* A, TsCellFormat& F) {
    const std::string h = XmlAttr(A, "horizontal"), v = XmlAttr(A, "vertical");
    // Values without a counterpart here, such as "justify", become the default alignment and set
    // no field below.
    F.HorAlignment = h == "left" ? haLeft : h == "center" ? haCenter : h == "right" ? haRight : haDefault;
    F.VertAlignment = v == "top" ? vaTop : v == "center" ? vaCenter : v == "bottom" ? vaBottom : vaDefault;
    F.TextRotation = XlsxRotationFromDegrees(intAttr(A, "textRotation", 0));
    if (F.HorAlignment != haDefault) F.UsedFormattingFields.Include(uffHorAlign);
    if (F.VertAlignment != vaDefault) F.UsedFormattingFields.Include(uffVertAlign);
    if (F.TextRotation != trHorizontal) F.UsedFormattingFields.Include(uffTextRotation);
    if (boolAttr(A, "wrapText", false)) F.UsedFormattingFields.Include(uffWordWrap);
  }

  void readSharedStrings(const std::string& APart) {
    if (!zip_.Has(APart)) return;
    const TXmlDocPtr doc = parse(APart);
    for (const TXmlNode* si = XmlFirst(XmlRoot(doc.get())); si; si = XmlNext(si)) {
      std::string text;
      // Plain text, or the runs of rich text; phonetic hints are left out.
      for (const TXmlNode* part = XmlFirst(si); part; part = XmlNext(part)) {
        if (XmlName(part) == "t") text += XmlText(part);
        else if (XmlName(part) == "r")
          if (const TXmlNode* t = XmlChild(part, "t")) text += XmlText(t);
      }
      // Shared text is charged once, here, however many cells use it. readCell therefore counts no
      // bytes for cells of type "s".
      budget_.ChargeBytes(text.size());
      // An entry is added even when its text is empty, since cells name strings by position and a
      // skipped one would shift those after it.
      strings_.emplace_back(std::move(text));
    }
  }

  // The sheet's cells stream row by row: a sheet of a million cells never
  // stands in memory as one tree.
  void readSheet(TsWorksheet& ASheet, const std::string& APart) {
    const std::string text = zip_.Read(APart);
    const auto rels = relations(folderOf(APart), relsOf(APart));
    bool fitToPage = false;
    // Kept outside the callback so that it carries over from one row to the next, for rows that do
    // not state their number.
    std::uint32_t nextRow = 0;
    // Depth 2 means a child of "sheetData", that is, a row; the other branches handle elements
    // directly under the sheet's root. They run in file order, so fitToPage is known at
    // "pageSetup" because "sheetPr" stands earlier in a sheet.
    StreamXmlElements(text, source_ + ":" + APart, "sheetData", [&](const TXmlNode* n, int ADepth) {
      const std::string_view name = XmlName(n);
      if (ADepth == 2) {
        if (name == "row") readRow(ASheet, n, nextRow);
      } else if (name == "sheetPr") {
        if (const TXmlNode* setup = XmlChild(n, "pageSetUpPr")) fitToPage = boolAttr(setup, "fitToPage", false);
      } else if (name == "sheetViews") {
        readViews(ASheet, n);
      } else if (name == "sheetFormatPr") {
        ASheet.DefaultColWidth = float(numberAttr(n, "defaultColWidth", ASheet.DefaultColWidth));
        if (XmlHasAttr(n, "defaultRowHeight"))
          ASheet.DefaultRowHeight = float(numberAttr(n, "defaultRowHeight", 12.75) / book_.LineHeightPt());
      } else if (name == "cols") {
        readCols(ASheet, n);
      } else if (name == "sheetProtection" && boolAttr(n, "sheet", false)) {
        ASheet.Options.Include(soProtected);
      } else if (name == "mergeCells") {
        for (const TXmlNode* m = XmlFirst(n); m; m = XmlNext(m)) ASheet.MergeCells(XmlAttr(m, "ref"));
      } else if (name == "hyperlinks") {
        readHyperlinks(ASheet, n, rels);
      } else if (name == "pageMargins") {
        TsPageLayout& page = ASheet.PageLayout;
        // Margins are in inches in the file and in millimetres here: 0.75 becomes 19.05. The
        // default is divided first so that the final multiplication gives it back unchanged.
        auto mm = [&](const char* AName, double ADefault) { return numberAttr(n, AName, ADefault / 25.4) * 25.4; };
        page.LeftMargin = mm("left", page.LeftMargin);
        page.RightMargin = mm("right", page.RightMargin);
        page.TopMargin = mm("top", page.TopMargin);
        page.BottomMargin = mm("bottom", page.BottomMargin);
        page.HeaderMargin = mm("header", page.HeaderMargin);
        page.FooterMargin = mm("footer", page.FooterMargin);
      } else if (name == "pageSetup") {
        TsPageLayout& page = ASheet.PageLayout;
        page.Orientation = XmlAttr(n, "orientation") == "landscape" ? spoLandscape : spoPortrait;
        page.ScalingFactor = intAttr(n, "scale", 100);
        if (fitToPage) {
          page.SetFitWidthToPages(intAttr(n, "fitToWidth", 1));
          page.SetFitHeightToPages(intAttr(n, "fitToHeight", 1));
        }
      }
    });
    for (const auto& [id, rel] : rels)
      if (rel.Type.ends_with("/comments") && zip_.Has(rel.Target)) readComments(ASheet, rel.Target);
  }

  static void readHyperlinks(TsWorksheet& ASheet, const TXmlNode* ALinks,
                             const std::map<std::string, TRelation>& ARels) {
    for (const TXmlNode* h = XmlFirst(ALinks); h; h = XmlNext(h)) {
      std::uint32_t row, col;
      const std::string ref = XmlAttr(h, "ref");
      // A link over a range such as "B2:C4" is attached to its first cell, B2. A reference that
      // does not parse only drops that link.
      if (!ParseCellString(ref.substr(0, ref.find(':')), row, col)) continue;
      std::string target;
      if (const auto rel = ARels.find(XmlAttr(h, "id")); rel != ARels.end()) target = rel->second.Target;
      // A place inside the target follows "#". A link within the workbook has no relation, so its
      // target is just "#" and the location.
      if (XmlHasAttr(h, "location")) target += "#" + XmlAttr(h, "location");
      if (!target.empty()) ASheet.WriteHyperlink(row, col, target, XmlAttr(h, "tooltip"));
    }
  }

  static void readViews(TsWorksheet& ASheet, const TXmlNode* AViews) {
    const TXmlNode* view = XmlChild(AViews, "sheetView");
    if (!view) return;
    if (!boolAttr(view, "showGridLines", true)) ASheet.Options.Exclude(soShowGridLines);
    if (!boolAttr(view, "showRowColHeaders", true)) ASheet.Options.Exclude(soShowHeaders);
    // Only frozen panes are taken over; for these the split values count columns and rows. Other
    // splits are ignored.
    if (const TXmlNode* pane = XmlChild(view, "pane"); pane && XmlAttr(pane, "state") == "frozen") {
      ASheet.Options.Include(soHasFrozenPanes);
      ASheet.LeftPaneWidth = intAttr(pane, "xSplit", 0);
      ASheet.TopPaneHeight = intAttr(pane, "ySplit", 0);
    }
    if (const TXmlNode* selection = XmlChild(view, "selection")) {
      std::uint32_t row, col;
      if (ParseCellString(XmlAttr(selection, "activeCell"), row, col)) ASheet.SelectCell(row, col);
    }
  }

  static void readCols(TsWorksheet& ASheet, const TXmlNode* ACols) {
    for (const TXmlNode* c = XmlFirst(ACols); c; c = XmlNext(c)) {
      if (!XmlHasAttr(c, "width") || !boolAttr(c, "customWidth", false)) continue;
      // Column numbers are 1-based and both ends are included: min 2 and max 4 set columns 1 to 3
      // here. The cap is the number of columns an xlsx sheet can have, and it also bounds the loop
      // for a huge "max".
      const int first = std::max(intAttr(c, "min", 1), 1), last = std::min(intAttr(c, "max", first), 16384);
      for (int col = first; col <= last; ++col)
        ASheet.WriteColWidth(std::uint32_t(col - 1), float(numberAttr(c, "width", 0)));
    }
  }

  void readRow(TsWorksheet& ASheet, const TXmlNode* R, std::uint32_t& ANextRow) {
    // Row numbers are 1-based in the file. A row without one follows the row before it, and values
    // below 1 are read as the first row.
    const std::uint32_t row = XmlHasAttr(R, "r") ? std::uint32_t(std::max(intAttr(R, "r", 1), 1) - 1) : ANextRow;
    ANextRow = row + 1;
    if (boolAttr(R, "customHeight", false) && XmlHasAttr(R, "ht"))
      ASheet.WriteRowHeight(row, float(numberAttr(R, "ht", 12.75) / book_.LineHeightPt()));
    std::uint32_t nextCol = 0;
    for (const TXmlNode* c = XmlFirst(R); c; c = XmlNext(c)) {
      if (XmlName(c) != "c") continue;
      std::uint32_t cellRow = row, col = nextCol;
      // A cell's own reference replaces both the row and the column assumed for it. Without one
      // the cell goes right after its predecessor: after C5 in row 5 comes D5.
      if (XmlHasAttr(c, "r") && !ParseCellString(XmlAttr(c, "r"), cellRow, col))
        fail("недопустимая ссылка на ячейку \"" + XmlAttr(c, "r") + "\"");
      nextCol = col + 1;
      readCell(ASheet, c, cellRow, col);
    }
  }

  void readCell(TsWorksheet& ASheet, const TXmlNode* C, std::uint32_t ARow, std::uint32_t ACol) {
    const std::string type = XmlAttr(C, "t", "n");
    const TXmlNode* v = XmlChild(C, "v");
    const std::string value = v ? XmlText(v) : "";
    const int style = intAttr(C, "s", 0);
    // A style number outside the table falls back to format 0 instead of failing.
    const int formatIndex = style >= 0 && std::size_t(style) < formatIndex_.size() ? formatIndex_[std::size_t(style)]
                                                                                   : 0;
    const TsCellFormat& format = book_.GetCellFormat(formatIndex);
    const TXmlNode* f = XmlChild(C, "f");
    // The charge comes before anything is written, so a file over the budget is stopped before
    // this cell is made.
    budget_.Charge(1, (type == "s" ? 0 : value.size()) + (f ? formulaBytes(f) : 0));
    double number;
    if (type == "s") {
      double at;
      // The index is compared as a double before the cast, so a huge number cannot wrap into the
      // valid range.
      if (!ParsePlainNumber(value, at) || at < 0 || at >= double(strings_.size()))
        fail("ссылка на несуществующую строку в ячейке " + GetCellString(ARow, ACol));
      ASheet.WriteSharedText(ARow, ACol, strings_[std::size_t(at)]);
    } else if (type == "inlineStr") {
      if (const TXmlNode* is = XmlChild(C, "is")) ASheet.WriteUTF8Text(ARow, ACol, XmlText(is));
    } else if (type == "str") {
      ASheet.WriteUTF8Text(ARow, ACol, value);
    } else if (type == "b") {
      ASheet.WriteBoolValue(ARow, ACol, value == "1" || value == "true");
    } else if (type == "e") {
      ASheet.WriteErrorValue(ARow, ACol, ErrorValueFromText(value));
    } else if (type == "d") {
      TDateTime date;
      // A date that does not parse leaves the cell without a value, but it still receives its
      // format below.
      if (ParseIsoDateTime(value, date)) ASheet.WriteDateTime(ARow, ACol, date);
    } else if (v && ParsePlainNumber(value, number)) {
      // Dates are stored as plain numbers, so only the cell's number format tells them apart from
      // other numbers.
      if (IsDateTimeFormat(format.NumberFormat, format.NumberFormatStr)) ASheet.WriteDateTime(ARow, ACol, number);
      else ASheet.WriteNumber(ARow, ACol, number);
    }
    // Done for cells without a value too, so that an empty cell keeps its borders or fill. The
    // format is set after the value, so the file's style is the one that stays.
    TsCell* cell = ASheet.GetCell(ARow, ACol);
    cell->FormatIndex = formatIndex;
    if (f) readFormula(ASheet, *cell, f);
  }

  // The bytes of the formula a cell holds: its own, or its shared formula's
  // unless that was charged for its whole range at its master.
  std::uint64_t formulaBytes(const TXmlNode* F) {
    const std::string text = XmlText(F);
    if (XmlAttr(F, "t") != "shared") return text.size();
    if (text.empty()) {
      const auto master = sharedFormulas_.find(XmlAttr(F, "si"));
      // A cell that uses a shared formula has no text of its own, so it costs the master's length,
      // or nothing if the master is unknown or has already paid for its range.
      return master == sharedFormulas_.end() || master->second.Charged ? 0 : master->second.Text.size();
    }
    // A master declares the cells that share it: they are judged before any is made.
    std::uint32_t r1, c1, r2, c2;
    // Without a readable range only the master is charged here; the id stays out of
    // chargedShared_, so each later user pays for itself.
    if (!ParseCellRangeString(XmlAttr(F, "ref"), r1, c1, r2, c2)) return text.size();
    // The master itself is left out because readCell charges it: "B2:B101" adds 99 cells. The
    // product is taken in 64 bits, since a whole sheet of 1048576 by 16384 cells is 2^34 and would
    // overflow 32.
    budget_.Charge(std::uint64_t(r2 - r1 + 1) * (c2 - c1 + 1) - 1, text.size());
    chargedShared_.insert(XmlAttr(F, "si"));
    return text.size();
  }

  // A formula the calculator cannot parse is kept as the file's text next to
  // the value the file holds; so is a shared formula's master, whose cells
  // then keep only their values, since their references cannot be moved. A
  // shared formula is parsed once, at its master; each cell that uses it
  // takes it with its references moved.
  void readFormula(TsWorksheet& ASheet, TsCell& ACell, const TXmlNode* F) {
    const std::string text = XmlText(F);
    const TSharedFormula* shared = nullptr;
    if (XmlAttr(F, "t") == "shared") {
      const std::string id = XmlAttr(F, "si");
      if (!text.empty()) {
        TSharedFormula& master = sharedFormulas_[id];
        // The tree starts as null and stays so if parsing throws, which is how later cells learn
        // that they must keep only their values. The charged flag is ready by now because readCell
        // calls formulaBytes before this method.
        master = {ACell.Row, ACell.Col, text, nullptr, chargedShared_.count(id) != 0};
        try {
          master.Tree = ParseFormula(text, TFormulaDialect::Plain);
        } catch (const EFPSpreadsheet&) {
        }
        shared = &master;
      } else {
        const auto master = sharedFormulas_.find(id);
        if (master == sharedFormulas_.end() || !master->second.Tree) return;
        shared = &master->second;
      }
    }
    if (text.empty() && !shared) return;
    // Saved here and put back at the end, so that writing the formula cannot change the style
    // taken from the file.
    const int format = ACell.FormatIndex;
    if (shared && shared->Tree) {
      // The offsets are signed, as a cell may lie above or left of the master. With the master at
      // C2, cell C5 moves references by 3 rows and 0 columns; the master itself moves by 0 and 0.
      ASheet.WriteMovedFormula(ACell.Row, ACell.Col, *shared->Tree, std::int64_t(ACell.Row) - shared->Row,
                               std::int64_t(ACell.Col) - shared->Col);
    } else {
      try {
        ASheet.WriteFormula(ACell.Row, ACell.Col, text);
      } catch (const EFPSpreadsheet&) {
        ACell.KeptFormula = text;
        ACell.KeptFormulaFormat = sfOOXML;
      }
    }
    ACell.FormatIndex = format;
  }

  void readComments(TsWorksheet& ASheet, const std::string& APart) {
    const TXmlDocPtr doc = parse(APart);
    const TXmlNode* list = XmlChild(XmlRoot(doc.get()), "commentList");
    if (!list) return;
    for (const TXmlNode* c = XmlFirst(list); c; c = XmlNext(c)) {
      std::uint32_t row, col;
      const TXmlNode* text = XmlChild(c, "text");
      // A comment without text or with an unreadable reference is skipped, and the rest are still
      // read.
      if (!text || !ParseCellString(XmlAttr(c, "ref"), row, col)) continue;
      std::string comment;
      for (const TXmlNode* part = XmlFirst(text); part; part = XmlNext(part)) {
        if (XmlName(part) == "t") comment += XmlText(part);
        else if (XmlName(part) == "r")
          if (const TXmlNode* t = XmlChild(part, "t")) comment += XmlText(t);
      }
      ASheet.WriteComment(row, col, comment);
    }
  }

  // Row and Col are the master's position, from which the offsets of the other cells are counted.
  // Text is kept after parsing because formulaBytes needs its length for cells that pay for
  // themselves.
  struct TSharedFormula {
    std::uint32_t Row, Col;
    std::string Text;
    std::shared_ptr<const TFormulaNode> Tree;  // null when the formula does not parse
    bool Charged = false;                      // its cells' formulas were charged at the master
  };
  TsWorkbook& book_;
  TSheetZipReader zip_;
  std::string source_;
  TsReadBudget budget_;
  std::vector<TsCellText> strings_;
  std::vector<TsColor> theme_;
  // Turns a cell's style number into the workbook's format index. The two may differ, since the
  // workbook numbers its formats itself.
  std::vector<int> formatIndex_;
  std::map<std::string, TSharedFormula> sharedFormulas_;
  // Carries the ids from formulaBytes, which charges a range, to readFormula, which records that
  // in the master.
  std::set<std::string> chargedShared_;
};

}  // namespace

// Sheets go into ABook as they are read, so an exception part way leaves those already added in
// place.
void ReadXlsx(TsWorkbook& ABook, std::string_view AData, const std::string& ASource) {
  TXlsxReader(ABook, AData, ASource).Read();
}
