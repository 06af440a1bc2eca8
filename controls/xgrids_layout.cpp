// The grid's layout in an XML configuration: counts, sizes, options, columns
// with their fonts and titles, and the position. A layout file is outside
// input: loading reads and checks every value first and changes the grid only
// when all of them make sense, so a bad file leaves the grid as it was.
#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <vector>

#include "controls/xgrids.h"
#include "controls/xgrids_impl.h"
#include "platform/xml/xml_config.h"

namespace {
// Writes the grid's design and position under slash-separated keys and restores them from there.
// TLayoutReader turns texts into checked values and throws through refuse; the read functions
// gather these values in plain structs, and LoadContent then hands the structs to the grid's
// setters. Saving and loading share optionKeys but spell the other key paths separately, so a path
// changed on one side must be changed on the other. The setters are called in a fixed order,
// because several of them reset what others have set.
constexpr int layoutVersion = 3;
// Counts a layout file may ask for; beyond these it is refused.
constexpr int maxCellCount = 10'000'000;
// Bounds the loops that look up keys and store a struct for each entry, while the limit above is
// for plain numbers.
constexpr int maxEntryCount = 1'000'000;

// Ties an option to its key below grid/design/options/. SaveContent and readDesign both walk the
// table, so an option without a row here is neither written nor read.
struct TOptionKey {
  TxGridOption Option;
  const char* Key;
};
// Spelled as the files have them, "goRowHigthLight" included.
constexpr TOptionKey optionKeys[] = {
    {xgoFixedVertLine, "goFixedVertLine/value"},
    {xgoFixedHorzLine, "goFixedHorzLine/value"},
    {xgoVertLine, "goVertLine/value"},
    {xgoHorzLine, "goHorzLine/value"},
    {xgoRangeSelect, "goRangeSelect/value"},
    {xgoDrawFocusSelected, "goDrawFocusSelected/value"},
    {xgoRowSizing, "goRowSizing/value"},
    {xgoColSizing, "goColSizing/value"},
    {xgoRowMoving, "goRowMoving/value"},
    {xgoColMoving, "goColMoving/value"},
    {xgoEditing, "goEditing/value"},
    {xgoAutoAddRows, "goAutoAddRows/value"},
    {xgoTabs, "goTabs/value"},
    {xgoRowSelect, "goRowSelect/value"},
    {xgoAlwaysShowEditor, "goAlwaysShowEditor/value"},
    {xgoThumbTracking, "goThumbTracking/value"},
    {xgoColSpanning, "goColSpanning/value"},
    {xgoRelaxedRowSelect, "goRelaxedRowSelect/value"},
    {xgoDblClickAutoSize, "goDblClickAutoSize/value"},
    {xgoSmoothScroll, "goSmoothScroll/value"},
    {xgoRowHightLight, "goRowHigthLight/value"},
};

// Gives the colour's name when ColorToIdent has one, else a dollar sign and eight hex digits, so
// 0x123456 becomes "$00123456". parseColor reads both forms back.
std::string colorText(TColor Color) {
  std::string ident;
  if (ColorToIdent(Color, ident)) return ident;
  char hex[16];
  // The unsigned cast makes a colour with the top bit set print as eight plain digits. With the
  // dollar sign and the closing zero that takes 10 of the 16 bytes.
  std::snprintf(hex, sizeof hex, "$%.8" PRIX32, std::uint32_t(Color));
  return hex;
}

// The whole text must be one decimal number that fits an int. "-3" gives -3, while "12px", " 12",
// "+5", an empty text and an overflowing number give no value.
std::optional<int> parseInt(const std::string& Text) {
  int value = 0;
  const char* end = Text.data() + Text.size();
  auto [stop, error] = std::from_chars(Text.data(), end, value);
  if (Text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Tries a colour name first, then a number: hexadecimal after a dollar sign, else decimal. The
// number is read as unsigned, so "$FF" gives 255 and "-1" gives no value.
std::optional<TColor> parseColor(const std::string& Text) {
  std::int64_t color = 0;
  if (IdentToColor(Text, color)) return TColor(color);
  std::uint32_t value = 0;
  const char* first = Text.data();
  const char* end = first + Text.size();
  int base = 10;
  if (!Text.empty() && Text[0] == '$') {
    ++first;
    base = 16;
  }
  auto [stop, error] = std::from_chars(first, end, value, base);
  // The first test catches an empty text and a dollar sign with nothing behind it; the last one
  // catches trailing characters, as in "$FFxy".
  if (first == end || error != std::errc() || stop != end) return std::nullopt;
  return TColor(value);
}

// Since this never returns, callers need no value to return after it. The exception leaves
// LoadContent during its reading phase, before any setter has run.
[[noreturn]] void refuse(const std::string& Key, const std::string& Why) {
  throw xEGridException("Grid layout: key \"" + Key + "\" " + Why);
}

// Reads values of the configuration, refusing texts that do not parse.
class TLayoutReader {
 public:
  explicit TLayoutReader(TXMLConfig* Config) : config_(Config) {}
  // A missing key gives no value, which callers can tell from a key that is there with an empty
  // text.
  std::optional<std::string> Text(const std::string& Key) {
    std::string value;
    if (!config_->FindValue(Key, value)) return std::nullopt;
    return value;
  }
  // The default stands in for a missing key only; a key with a text that is empty, not a number or
  // out of range is refused. The default itself is returned without the range test.
  int Int(const std::string& Key, int Default, int Min = INT32_MIN, int Max = INT32_MAX) {
    std::optional<std::string> text = Text(Key);
    if (!text) return Default;
    std::optional<int> value = parseInt(*text);
    if (!value) refuse(Key, "holds \"" + *text + "\", not a whole number");
    if (*value < Min || *value > Max)
      refuse(Key, "holds " + *text + ", outside " + std::to_string(Min) + " to " + std::to_string(Max));
    return *value;
  }
  bool Bool(const std::string& Key, bool Default) {
    std::optional<std::string> text = Text(Key);
    if (!text) return Default;
    std::string lower;
    // Lowers ASCII letters by hand, independent of the locale, so "True", "TRUE" and "true" read
    // alike. Other words, "1" and "yes" among them, are refused.
    for (char ch : *text) lower += char(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    if (lower == "true") return true;
    if (lower == "false") return false;
    refuse(Key, "holds \"" + *text + "\", not True or False");
  }
  // Takes a text that has already been read; the key serves only to name the place in the error.
  TColor Color(const std::string& Key, const std::string& Text) {
    std::optional<TColor> color = parseColor(Text);
    if (!color) refuse(Key, "holds \"" + Text + "\", not a colour");
    return *color;
  }

 private:
  // Borrowed from the caller, so the configuration must outlive the reader.
  TXMLConfig* config_;
};

struct TFontLayout {
  std::string Name;
  int Size = 0;
  TColor Color = clWindowText;
  // A bit mask in which bit n stands for the TFontStyle with ordinal n, from 0 to 3.
  int Style = 0;
};

TFontLayout readFont(TLayoutReader& Reader, const std::string& Prefix) {
  TFontLayout font;
  font.Name = Reader.Text(Prefix + "/name/value").value_or("default");
  font.Size = Reader.Int(Prefix + "/size/value", 0);
  std::string color = Reader.Text(Prefix + "/color/value").value_or("clWindowText");
  // The fallback name goes through the same parser as a text from the file.
  font.Color = Reader.Color(Prefix + "/color/value", color);
  // 15 is all four style bits set; a larger number would name a style that does not exist here.
  font.Style = Reader.Int(Prefix + "/style/value", 0, 0, 15);
  return font;
}

void applyFont(const TFontLayout& Layout, TFont* Font) {
  Font->SetName(Layout.Name);
  Font->SetSize(Layout.Size);
  Font->SetColor(Layout.Color);
  TFontStyles style;
  // A style of 5 sets bits 0 and 2, so the styles with ordinals 0 and 2 are included.
  for (int bit = 0; bit < 4; ++bit)
    if (Layout.Style >> bit & 1) style.Include(TFontStyle(bit));
  Font->SetStyle(style);
}

// A column entry as read, each value applied only when the file has it.
struct TColumnEntry {
  std::optional<int> Index, Width, Alignment, Layout, ButtonStyle, SizePriority;
  std::optional<TColor> Color;
  std::optional<std::string> ValueChecked, ValueUnchecked, PickList;
  std::optional<TFontLayout> Font, TitleFont;
  // Has no absent state: a missing caption is read as "title 0", "title 1" and so on, by the
  // column's number.
  std::string Caption;
};

// The keys that hold a number with a stated fallback for texts that are not.
int intOr(const std::string& Text, int Fallback) { return parseInt(Text).value_or(Fallback); }

// Reads the entry numbered I, counted from 0 as SaveContent writes it. Most values stay unset when
// their key is missing, so the new column keeps its own default for them.
TColumnEntry readColumn(TLayoutReader& Reader, int I, int Count) {
  std::string p = "grid/design/columns/column" + std::to_string(I);
  TColumnEntry column;
  // Treats an empty text like a missing key. Without this, an empty alignment would count as 0 and
  // an empty index would be refused.
  auto present = [&](const std::string& Key) {
    std::optional<std::string> text = Reader.Text(Key);
    return text && !text->empty() ? text : std::nullopt;
  };
  // The index must name a place among the Count columns of the file, so 3 columns allow 0 to 2.
  if (present(p + "/index/value")) column.Index = Reader.Int(p + "/index/value", I, 0, Count - 1);
  // A text that is not a number, or one too large for an int, gives 64 instead of an error.
  if (auto t = present(p + "/width/value")) column.Width = intOr(*t, 64);
  // Not a number gives 0; a number beyond the ordinals is refused.
  if (auto t = present(p + "/alignment/value"))
    column.Alignment = parseInt(*t) ? Reader.Int(p + "/alignment/value", 0, 0, taCenter) : 0;
  if (auto t = present(p + "/layout/value"))
    column.Layout = parseInt(*t) ? Reader.Int(p + "/layout/value", 0, 0, tlBottom) : 0;
  // Read without the presence test, so this optional always holds a value after reading: 0 for a
  // missing key.
  column.ButtonStyle = Reader.Int(p + "/buttonstyle/value", 0, cbsxAuto, cbsxButtonColumn);
  if (auto t = present(p + "/color/value")) column.Color = Reader.Color(p + "/color/value", *t);
  column.ValueChecked = present(p + "/valuechecked/value");
  column.ValueUnchecked = present(p + "/valueunchecked/value");
  column.PickList = present(p + "/picklist/value");
  // This key has no "/value" at its end, unlike its neighbours; SaveContent writes it the same
  // way.
  if (auto t = present(p + "/sizepriority")) column.SizePriority = intOr(*t, 0);
  // The name decides whether a font is read at all; a size or colour stored without a name is
  // ignored.
  if (present(p + "/font/name/value")) column.Font = readFont(Reader, p + "/font");
  column.Caption = Reader.Text(p + "/title/caption/value").value_or("title " + std::to_string(I));
  if (present(p + "/title/font/name/value")) column.TitleFont = readFont(Reader, p + "/title/font");
  return column;
}

// A missing index is read as -1 and the entry is skipped on loading. A missing size is read as -1,
// which the size setters take as "no own size".
struct TSizeEntry {
  int Index, Size;
};

// The design part of a file before it touches the grid. With ColumnsEnabled the number of Columns
// gives the column count, while ColCount keeps its initial 5 unused and Widths stays empty.
struct TDesignLayout {
  bool ColumnsEnabled = false;
  int ColCount = 5, RowCount = 5, FixedCols = 1, FixedRows = 1;
  // SaveContent writes 1 in IsDefaultRowHeight when the default row height was set explicitly and
  // 0 when it was not. Only 0 makes loading leave the height alone; the -1 of a missing key still
  // applies it.
  int IsDefaultRowHeight = -1, DefaultRowHeight = 20, DefaultColWidth = 64;
  std::vector<TColumnEntry> Columns;
  std::vector<TSizeEntry> Widths, Heights;
  TxGridOptions Options;
};

struct TPositionLayout {
  // -1 marks a missing coordinate. It lies outside the cells, so the bounds test in LoadContent
  // drops the whole point.
  TPoint TopLeft{-1, -1}, Cell{-1, -1};
  // Sides the file lacks; LoadContent puts the current cell's column or row in their place.
  std::optional<int> Left, Top, Right, Bottom;
};

std::vector<TSizeEntry> readSizes(TLayoutReader& Reader, const std::string& Prefix, const char* Entry,
                                  const char* SizeKey) {
  int count = Reader.Int(Prefix + "/" + Entry + "count", 0, 0, maxEntryCount);
  std::vector<TSizeEntry> sizes;
  // Size entries are numbered from 1, unlike column entries, which start at 0. For columns the
  // keys run column1/index, column1/width, column2/index and so on.
  for (int n = 1; n <= count; ++n) {
    std::string p = Prefix + "/" + Entry + std::to_string(n);
    sizes.push_back({Reader.Int(p + "/index", -1), Reader.Int(p + "/" + SizeKey, -1)});
  }
  return sizes;
}

TDesignLayout readDesign(TLayoutReader& Reader, int Version) {
  TDesignLayout d;
  d.ColumnsEnabled = Reader.Bool("grid/design/columns/columnsenabled", false);
  if (d.ColumnsEnabled) {
    // The same key counts column entries here and width entries in readSizes, so columnsenabled
    // has to be read first to tell which is meant.
    int count = Reader.Int("grid/design/columns/columncount", 0, 0, maxEntryCount);
    for (int i = 0; i < count; ++i) d.Columns.push_back(readColumn(Reader, i, count));
  } else {
    d.ColCount = Reader.Int("grid/design/columncount", 5, 0, maxCellCount);
  }
  d.RowCount = Reader.Int("grid/design/rowcount", 5, 0, maxCellCount);
  // With columns the final count is known only after they have been built, so the limit is loose
  // here and LoadContent cuts the value down. Without them ColCount, read just above, is the
  // limit.
  d.FixedCols = Reader.Int("grid/design/fixedcols", 1, 0, d.ColumnsEnabled ? maxCellCount : d.ColCount);
  d.FixedRows = Reader.Int("grid/design/fixedrows", 1, 0, d.RowCount);
  d.IsDefaultRowHeight = Reader.Int("grid/design/isdefaultrowheight", -1);
  d.DefaultRowHeight = Reader.Int("grid/design/defaultrowheight", 20, 0, maxCellCount);
  d.DefaultColWidth = Reader.Int("grid/design/defaultcolwidth", 64, 0, maxCellCount);
  if (!d.ColumnsEnabled) d.Widths = readSizes(Reader, "grid/design/columns", "column", "width");
  d.Heights = readSizes(Reader, "grid/design/rows", "row", "height");
  for (const TOptionKey& o : optionKeys) {
    // For versions below 2 this key is not looked up, so the option stays out of the set.
    if (o.Option == xgoSmoothScroll && Version < 2) continue;
    if (Reader.Bool(std::string("grid/design/options/") + o.Key, false)) d.Options.Include(o.Option);
  }
  return d;
}

TPositionLayout readPosition(TLayoutReader& Reader, bool RangeSelect) {
  TPositionLayout p;
  p.TopLeft = {Reader.Int("grid/position/topleftcol", -1), Reader.Int("grid/position/topleftrow", -1)};
  p.Cell = {Reader.Int("grid/position/col", -1), Reader.Int("grid/position/row", -1)};
  if (RangeSelect) {
    auto side = [&](const char* Key) -> std::optional<int> {
      std::string key = std::string("grid/position/selection/") + Key;
      // Looks for the key before reading it, so a stored 0 is kept apart from a missing side.
      if (!Reader.Text(key)) return std::nullopt;
      return Reader.Int(key, 0);
    };
    p.Left = side("left");
    p.Top = side("top");
    p.Right = side("right");
    p.Bottom = side("bottom");
  }
  return p;
}
}  // namespace

// Saving ----------------------------------------------------------------------

void TCustomXGrid::SaveFont(TXMLConfig* Config, const std::string& Prefix, TFont* AFont) {
  Config->SetValue(Prefix + "/name/value", AFont->Name());
  Config->SetValue(Prefix + "/size/value", AFont->Size());
  Config->SetValue(Prefix + "/color/value", colorText(AFont->Color()));
  // Builds the mask that applyFont takes apart: the styles with ordinals 0 and 2 give 1 + 4 = 5.
  int style = 0;
  for (int bit = 0; bit < 4; ++bit)
    if (AFont->Style().Contains(TFontStyle(bit))) style |= 1 << bit;
  Config->SetValue(Prefix + "/style/value", style);
}

void TCustomXGrid::SaveContent(TXMLConfig* Config) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  Config->SetValue("grid/version", layoutVersion);
  bool design = SaveOptions.Contains(soxDesign);
  // These two saveoptions values tell LoadContent which parts to look for, so they are written
  // even when they are false.
  Config->SetValue("grid/saveoptions/create", design);
  if (design) {
    // Written with columns as well, though readDesign looks at it only when columns are not
    // enabled.
    Config->SetValue("grid/design/columncount", geo.ColCount());
    Config->SetValue("grid/design/rowcount", geo.RowCount());
    Config->SetValue("grid/design/fixedcols", geo.FixedCols);
    Config->SetValue("grid/design/fixedrows", geo.FixedRows);
    Config->SetValue("grid/design/defaultcolwidth", geo.DefaultColWidth);
    Config->SetValue("grid/design/isdefaultrowheight", impl_->GridFlags.Contains(gfxDefRowHeightChanged) ? 1 : 0);
    Config->SetValue("grid/design/defaultrowheight", DefaultRowHeight());
    if (ColumnsEnabled()) {
      Config->SetValue("grid/design/columns/columnsenabled", true);
      Config->SetValue("grid/design/columns/columncount", Columns()->Count());
      for (int i = 0; i < Columns()->Count(); ++i) {
        TxGridColumn* c = Columns()->Items(i);
        std::string p = "grid/design/columns/column" + std::to_string(i);
        Config->SetValue(p + "/index/value", c->Index());
        // Values the column reports as not stored get no key; on loading, the missing key leaves
        // the new column's default in place.
        if (c->IsWidthStored()) Config->SetValue(p + "/width/value", c->StoredWidth());
        if (c->IsAlignmentStored()) Config->SetValue(p + "/alignment/value", int(c->Alignment()));
        if (c->IsLayoutStored()) Config->SetValue(p + "/layout/value", int(c->Layout()));
        Config->SetValue(p + "/buttonstyle/value", int(c->ButtonStyle()));
        if (c->IsColorStored()) Config->SetValue(p + "/color/value", colorText(c->Color()));
        if (c->IsValueCheckedStored()) Config->SetValue(p + "/valuechecked/value", c->ValueChecked());
        if (c->IsValueUncheckedStored()) Config->SetValue(p + "/valueunchecked/value", c->ValueUnchecked());
        if (c->PickList()->Count() > 0) Config->SetValue(p + "/picklist/value", c->PickList()->CommaText());
        if (c->IsSizePriorityStored()) Config->SetValue(p + "/sizepriority", c->SizePriority());
        if (!c->IsDefaultFont()) SaveFont(Config, p + "/font", c->Font());
        Config->SetValue(p + "/title/caption/value", c->Title()->Caption());
        if (!c->Title()->IsDefaultFont()) SaveFont(Config, p + "/title/font", c->Title()->Font());
      }
    } else {
      int n = 0;
      for (auto [index, width] : geo.ColSizes.OwnSizes()) {
        // Entries without an own width, or with one equal to the default, are left out. The rest
        // are numbered without gaps: widths of columns 3 and 7 become column1 and column2, each
        // with its real index.
        if (width < 0 || width == geo.DefaultColWidth) continue;
        std::string p = "grid/design/columns/column" + std::to_string(++n);
        // Rewritten for each entry, so the last one leaves the right count. With no entries the
        // key is not written and reading takes it as 0.
        Config->SetValue("grid/design/columns/columncount", n);
        Config->SetValue(p + "/index", index);
        Config->SetValue(p + "/width", width);
      }
    }
    int n = 0;
    for (auto [index, height] : geo.RowSizes.OwnSizes()) {
      if (height < 0 || height == DefaultRowHeight()) continue;
      std::string p = "grid/design/rows/row" + std::to_string(++n);
      Config->SetValue("grid/design/rows/rowcount", n);
      Config->SetValue(p + "/index", index);
      Config->SetValue(p + "/height", height);
    }
    for (const TOptionKey& o : optionKeys)
      Config->SetValue(std::string("grid/design/options/") + o.Key, impl_->Options.Contains(o.Option));
  }
  bool position = SaveOptions.Contains(soxPosition);
  Config->SetValue("grid/saveoptions/position", position);
  if (!position) return;
  Config->SetValue("grid/position/topleftcol", LeftCol());
  Config->SetValue("grid/position/topleftrow", TopRow());
  Config->SetValue("grid/position/col", sel.Col);
  Config->SetValue("grid/position/row", sel.Row);
  if (impl_->Options.Contains(xgoRangeSelect)) {
    Config->SetValue("grid/position/selection/left", sel.Range.Left);
    Config->SetValue("grid/position/selection/top", sel.Range.Top);
    Config->SetValue("grid/position/selection/right", sel.Range.Right);
    Config->SetValue("grid/position/selection/bottom", sel.Range.Bottom);
  }
}

// Loading ---------------------------------------------------------------------

void TCustomXGrid::LoadFont(TXMLConfig* Config, const std::string& Prefix, TFont* AFont) {
  TLayoutReader reader(Config);
  // The font is read completely before it is applied, so a refused value leaves AFont unchanged.
  applyFont(readFont(reader, Prefix), AFont);
}

void TCustomXGrid::LoadContent(TXMLConfig* Config, int Version) {
  TxGridSelection& sel = impl_->Sel;
  if (!SaveOptions.Contains(soxDesign)) return;
  TLayoutReader reader(Config);
  // Everything is read and checked before the grid changes.
  bool create = reader.Bool("grid/saveoptions/create", false);
  std::optional<TDesignLayout> design;
  if (create) design = readDesign(reader, Version);
  bool position = reader.Bool("grid/saveoptions/position", false);
  std::optional<TPositionLayout> place;
  if (position) {
    // The position is applied after the design, so the options of the file decide here when it
    // brings them, else the grid's present ones.
    bool rangeSelect = design ? design->Options.Contains(xgoRangeSelect) : impl_->Options.Contains(xgoRangeSelect);
    place = readPosition(reader, rangeSelect);
  }

  if (design) {
    const TDesignLayout& d = *design;
    Clear();
    Columns()->Clear();
    // Clear has just remembered the old fixed counts for the next growth. Setting 0 on the emptied
    // grid overwrites that memory, so the counts set below are not measured against the old fixed
    // ones.
    SetFixedCols(0);
    SetFixedRows(0);
    if (d.ColumnsEnabled) {
      Columns()->BeginUpdate();
      for (std::size_t i = 0; i < d.Columns.size(); ++i) Columns()->Add();
      for (std::size_t i = 0; i < d.Columns.size(); ++i) {
        const TColumnEntry& l = d.Columns[i];
        TxGridColumn* c = Columns()->Items(int(i));
        if (l.Width) c->SetWidth(*l.Width);
        if (l.Alignment) c->SetAlignment(TAlignment(*l.Alignment));
        if (l.Layout) c->SetLayout(TTextLayout(*l.Layout));
        if (l.ButtonStyle) c->SetButtonStyle(TxColumnButtonStyle(*l.ButtonStyle));
        if (l.Color) c->SetColor(*l.Color);
        if (l.ValueChecked) c->SetValueChecked(*l.ValueChecked);
        if (l.ValueUnchecked) c->SetValueUnchecked(*l.ValueUnchecked);
        if (l.PickList) c->PickList()->SetCommaText(*l.PickList);
        if (l.SizePriority) c->SetSizePriority(*l.SizePriority);
        if (l.Font) applyFont(*l.Font, c->Font());
        c->Title()->SetCaption(l.Caption);
        if (l.TitleFont) applyFont(*l.TitleFont, c->Title()->Font());
      }
      // The stored collection indexes last, once every column is there.
      for (std::size_t i = 0; i < d.Columns.size(); ++i) {
        TxGridColumn* c = Columns()->Items(int(i));
        if (d.Columns[i].Index && c->Index() != *d.Columns[i].Index) c->SetIndex(*d.Columns[i].Index);
      }
      Columns()->EndUpdate();
    } else {
      SetColCount(d.ColCount);
    }
    SetRowCount(d.RowCount);
    // The reader could not bound this with columns enabled: a file asking for 4 fixed columns in a
    // grid that ends up with 3 gets 3.
    SetFixedCols(std::min(d.FixedCols, ColCount()));
    SetFixedRows(d.FixedRows);
    // The default sizes must come before the single ones: setting a default row height clears the
    // own heights, and a new default width normally clears the own widths.
    if (d.IsDefaultRowHeight != 0) SetDefaultRowHeight(d.DefaultRowHeight);
    SetDefaultColWidth(d.DefaultColWidth);
    // Entries for cells beyond the counts are passed over. The setters would throw for them, when
    // the grid has already been changed.
    for (const TSizeEntry& w : d.Widths)
      if (w.Index >= 0 && w.Index < ColCount()) SetColWidths(w.Index, w.Size);
    for (const TSizeEntry& h : d.Heights)
      if (h.Index >= 0 && h.Index < RowCount()) SetRowHeights(h.Index, h.Size);
    // Set once counts and sizes are in place, because SetOptions may show the editor at once on
    // the current cell.
    SetOptions(d.Options);
  }

  if (place) {
    // True for a cell that is neither fixed nor beyond the counts. With 1 fixed column and 5
    // columns, X may run from 1 to 4.
    auto inside = [this](TPoint P) {
      return P.X >= impl_->Geo.FixedCols && P.X < ColCount() && P.Y >= impl_->Geo.FixedRows && P.Y < RowCount();
    };
    if (inside(place->TopLeft) && CellToGridZone(place->TopLeft.X, place->TopLeft.Y) == xgzNormal)
      SetTopLeft(place->TopLeft.X, place->TopLeft.Y);
    if (inside(place->Cell)) MoveExtend(false, place->Cell.X, place->Cell.Y);
    // Comes after the move to the stored cell, as a missing side falls back on the cell just
    // reached.
    if (impl_->Options.Contains(xgoRangeSelect))
      sel.Range = Rect(place->Left.value_or(sel.Col), place->Top.value_or(sel.Row), place->Right.value_or(sel.Col),
                       place->Bottom.value_or(sel.Row));
  }
}
