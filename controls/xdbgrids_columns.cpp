// The data grid's columns: the column and title classes with their field
// bindings and defaults, the collection with automatic columns made from the
// dataset's fields, column widths (measured, by percent, sized by the user),
// the value-to-image maps and the highlight rules.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "controls/xdbgrids.h"
#include "controls/xdbgrids_impl.h"
#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_datetime.h"
#include "platform/db/field_numeric.h"
#include "platform/db/lookup_list.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;

// A creator is given for TImagesIndexes alone; the classes below pass nullptr. TxColumn, for one,
// has a constructor that takes the collection it is to join.
VELKO_CLASS_DEFINE(TImagesIndexes, TStringList, [] { return static_cast<TObject*>(new TImagesIndexes); })
VELKO_CLASS_DEFINE(TxColumnTitle, TxGridColumnTitle, nullptr)
VELKO_CLASS_DEFINE(TxColumn, TxGridColumn, nullptr)
VELKO_CLASS_DEFINE(TxDBGridColumns, TxGridColumns, nullptr)
VELKO_CLASS_DEFINE(TRowsHighLightItem, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TRowsHightLightItems, TCollection, nullptr)

namespace {
// Turns a const member predicate into the callback that StoredWhen takes. The cast from TObject is
// unchecked, so the predicate's class must be the one whose property list uses it.
template <class C>
std::function<bool(TObject*)> storedWhen(bool (C::*isStored)() const) {
  return [isStored](TObject* o) { return (static_cast<C*>(o)->*isStored)(); };
}

// The display format a numeric or date-time field carries ('' for others).
std::string fieldDisplayFormat(TField* F) {
  // The two field families have no common interface for the format here, so each is probed by
  // dynamic_cast. A null field fails both casts and gives the empty string.
  if (auto* numeric = dynamic_cast<TNumericField*>(F)) return numeric->DisplayFormat();
  if (auto* dateTime = dynamic_cast<TDateTimeField*>(F)) return dateTime->DisplayFormat();
  return {};
}

// Writes to the dataset's field itself, so whatever else shows that field sees the new format too.
// A field of another kind is left alone.
void setFieldDisplayFormat(TField* F, const std::string& Format) {
  if (auto* numeric = dynamic_cast<TNumericField*>(F)) numeric->SetDisplayFormat(Format);
  else if (auto* dateTime = dynamic_cast<TDateTimeField*>(F)) dateTime->SetDisplayFormat(Format);
}

// Every line must map a value to an integer image index.
void checkImageLines(TStrings* Lines) {
  // A null list counts as empty and passes. The split is at the first '=', so "A=3" gives 3, while
  // "A=B=3" fails because "B=3" is no integer. The first bad line throws, numbered from 1.
  for (int i = 0; Lines && i < Lines->Count(); ++i) {
    const std::string line = Lines->Get(i);
    std::size_t eq = line.find('=');
    int index = 0;
    if (eq == std::string::npos || !ParseImageIndex(line.substr(eq + 1), index))
      throw EConvertError("ImagesIndexes line " + std::to_string(i + 1) + " \"" + line +
                          "\" does not map a value to an integer image index");
  }
}
}  // namespace

// Accepts a whole decimal integer with an optional sign and leaves Index untouched on failure.
// "12" gives 12 and "-1" gives -1; "12x" and "0x10" fail because strtol stops at the 'x'.
bool ParseImageIndex(const std::string& Text, int& Index) {
  // strtol would skip leading blanks, and for an empty text it would stop at the terminator and
  // look like a valid 0, so both are refused first. The cast keeps isspace defined for bytes above
  // 127.
  if (Text.empty() || std::isspace(static_cast<unsigned char>(Text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(Text.c_str(), &end, 10);
  // A long may be wider than 32 bits, so errno alone would not catch a value such as 3000000000
  // before the cast to int.
  if (*end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
  Index = int(value);
  return true;
}

VELKO_PUBLISH(TImagesIndexes) {}
VELKO_PUBLISH(TxColumnTitle) {}

VELKO_PUBLISH(TxColumn) {
  using C = TxColumn;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("FieldName", &TI_AnsiString, &C::FieldName, &C::SetFieldName),
      Property("DisplayFormat", &TI_AnsiString, &C::DisplayFormat, &C::SetDisplayFormat)
          .StoredWhen(storedWhen(&C::IsDisplayFormatStored)),
      Property("xFieldName", &TI_AnsiString, &C::xFieldName, &C::SetxFieldName),
      Property("xDisplayFormat", &TI_AnsiString, &C::xDisplayFormat, &C::SetxDisplayFormat)
          .StoredWhen(storedWhen(&C::IsxDisplayFormatStored)),
      Property("xAlignment", &TI_TAlignment, &C::xAlignment, &C::SetxAlignment)
          .StoredWhen(storedWhen(&C::IsxAlignmentStored)),
      Property("DrawImage", &TI_Boolean, &C::DrawImage, &C::SetDrawImage).Default(0),
      Property("xDrawImage", &TI_Boolean, &C::xDrawImage, &C::SetxDrawImage).Default(0),
      Property("WordWrap", &TI_Boolean, &C::WordWrap, &C::SetWordWrap).Default(0),
      Property("xWordWrap", &TI_Boolean, &C::xWordWrap, &C::SetxWordWrap).Default(0),
      Property("PrcWidth", &TI_LongInt, &C::PrcWidth, &C::SetPrcWidth).Default(0),
      Property("ImagesIndexes", ClassTypeInfo(TImagesIndexes::StaticClass()), &C::ImagesIndexes, &C::SetImagesIndexes),
      Property("xImagesIndexes", ClassTypeInfo(TImagesIndexes::StaticClass()), &C::xImagesIndexes,
               &C::SetxImagesIndexes),
  });
  // clang-format on
}

VELKO_PUBLISH(TxDBGridColumns) {}

VELKO_PUBLISH(TRowsHighLightItem) {
  using R = TRowsHighLightItem;
  P.List({
      Property("FieldName", &TI_AnsiString, &R::FieldName, &R::SetFieldName),
      Property("FieldValue", &TI_AnsiString, &R::FieldValue, &R::SetFieldValue),
      Property("Color", &TI_TGraphicsColor, &R::Color, &R::SetColor).Default(clNone),
      Property("FontColor", &TI_TGraphicsColor, &R::FontColor, &R::SetFontColor).Default(0),
      Property("CellOnly", &TI_Boolean, &R::CellOnly, &R::SetCellOnly).Default(0),
  });
}

VELKO_PUBLISH(TRowsHightLightItems) {}

// Titles -------------------------------------------------------------------

std::string TxColumnTitle::GetDefaultCaption() {
  // The cast relies on this title class being made by TxColumn::CreateTitle. A column bound to a
  // name that finds no field is captioned with the name itself.
  auto* column = static_cast<TxColumn*>(Column());
  if (column->FieldName().empty()) return TxGridColumnTitle::GetDefaultCaption();
  TField* field = column->Field();
  return field ? field->DisplayName() : column->FieldName();
}

std::string TxColumnTitle::GetDefaultxCaption() {
  auto* column = static_cast<TxColumn*>(Column());
  TField* field = column->xField();
  return field ? field->DisplayName() : column->xFieldName();
}

// Columns ------------------------------------------------------------------

// Built without a collection first, so that the collection hears of a whole column.
TxColumn::TxColumn(TCollection* ACollection)
    : TxGridColumn(nullptr), imagesIndexes_(new TImagesIndexes), xImagesIndexes_(new TImagesIndexes) {
  // A virtual call made while the base constructor runs cannot reach TxColumn::CreateTitle.
  // Creating the title again here makes it a TxColumnTitle, whose default captions come from the
  // fields.
  RecreateTitle();
  Title()->SetAlignment(taCenter);
  SetCollection(ACollection);
  FillDefaultFont();
  Title()->FillTitleDefaultFont();
}

TxColumn::~TxColumn() = default;

// Null while the column is outside a grid or in a grid of another kind, so callers test the result
// before using it.
TCustomXDBGrid* TxColumn::DBGrid() const { return dynamic_cast<TCustomXDBGrid*>(Grid()); }

TxGridColumnTitle* TxColumn::CreateTitle() { return new TxColumnTitle(this); }

// Copies from another TxColumn inside one collection update, so the setters below do not each
// cause a layout pass. The scope exit ends the update even if a setter throws. Other sources are
// left to the base class.
void TxColumn::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TxColumn*>(Source);
  if (!other) {
    TxGridColumn::Assign(Source);
    return;
  }
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  TScopeExit cleanup([&] {
    if (collection) collection->EndUpdate();
  });
  TxGridColumn::Assign(Source);
  SetFieldName(other->FieldName());
  SetDisplayFormat(other->DisplayFormat());
  SetValueChecked(other->ValueChecked());
  SetValueUnchecked(other->ValueUnchecked());
}

// Resolves one line's field by name in the grid's dataset; both lines of the column share it.
// Without a grid or an active link the target becomes null, so no pointer into a closed dataset is
// kept. A format set on the column is pushed into the field on each link.
void TxColumn::linkLine(const std::string& Name, TField*& Target, const std::string& Format, bool FormatSet) {
  TCustomXDBGrid* grid = DBGrid();
  if (!grid || !grid->DataLink()->Active()) {
    Target = nullptr;
    return;
  }
  Target = grid->DataLink()->DataSet()->FindField(Name);
  if (Target && FormatSet) setFieldDisplayFormat(Target, Format);
}

void TxColumn::LinkField() { linkLine(fieldName_, field_, displayFormat_, displayFormatSet_); }
void TxColumn::LinkxField() { linkLine(xFieldName_, xField_, xDisplayFormat_, xDisplayFormatSet_); }

// An already linked field is looked up again on each call, so a replaced field or a closed dataset
// is noticed instead of an old pointer being returned. A null link is not retried here: it is made
// by SetFieldName, SetField or LinkColumnFields.
TField* TxColumn::Field() {
  if (!fieldName_.empty() && field_) LinkField();
  return field_;
}

TField* TxColumn::xField() {
  if (!xFieldName_.empty() && xField_) LinkxField();
  return xField_;
}

// Binds by pointer and takes the name along, so that later lookups by name find the same field.
// Passing null drops the link but keeps the name, which lets a later LinkField bind again.
void TxColumn::SetField(TField* Value) {
  if (Value == field_) return;
  field_ = Value;
  if (Value) fieldName_ = Value->FieldName();
  ColumnChanged();
}

void TxColumn::SetxField(TField* Value) {
  if (Value == xField_) return;
  xField_ = Value;
  if (Value) xFieldName_ = Value->FieldName();
  ColumnChanged();
}

void TxColumn::SetFieldName(const std::string& Value) {
  fieldName_ = Value;
  LinkField();
  ColumnChanged();
}

void TxColumn::SetxFieldName(const std::string& Value) {
  xFieldName_ = Value;
  // The second line needs room, so naming a field for it switches the grid to double row height.
  // Clearing the name does not switch it back.
  if (TCustomXDBGrid* grid = DBGrid(); grid && !Value.empty()) grid->SetDoubleRowHeight(true);
  LinkxField();
  ColumnChanged();
}

// The column's own format wins; otherwise the linked field's format shows through, and without a
// field the result is empty.
std::string TxColumn::DisplayFormat() {
  if (displayFormatSet_) return displayFormat_;
  return fieldDisplayFormat(Field());
}

void TxColumn::SetDisplayFormat(const std::string& Value) {
  if (displayFormatSet_ && AsciiLowerCase(Value) == AsciiLowerCase(displayFormat_)) return;
  displayFormat_ = Value;
  // An empty format means "not set": DisplayFormat falls back to the field's and linkLine stops
  // pushing one. A new format reaches the field at the next link, which Field() also performs.
  displayFormatSet_ = !Value.empty();
  ColumnChanged();
}

std::string TxColumn::xDisplayFormat() {
  if (xDisplayFormatSet_) return xDisplayFormat_;
  return fieldDisplayFormat(xField());
}

void TxColumn::SetxDisplayFormat(const std::string& Value) {
  if (xDisplayFormatSet_ && AsciiLowerCase(Value) == AsciiLowerCase(xDisplayFormat_)) return;
  xDisplayFormat_ = Value;
  xDisplayFormatSet_ = !Value.empty();
  ColumnChanged();
}

void TxColumn::SetxAlignment(TAlignment Value) {
  if (xAlignment_.Assign(Value, GetDefaultxAlignment())) ColumnChanged();
}

void TxColumn::SetDrawImage(bool Value) {
  drawImage_ = Value;
  ColumnChanged();
}

void TxColumn::SetxDrawImage(bool Value) {
  xDrawImage_ = Value;
  ColumnChanged();
}

void TxColumn::SetWordWrap(bool Value) {
  wordWrap_ = Value;
  ColumnChanged();
}

void TxColumn::SetxWordWrap(bool Value) {
  xWordWrap_ = Value;
  ColumnChanged();
}

void TxColumn::SetPrcWidth(int Value) {
  prcWidth_ = Value;
  ColumnChanged();
}

void TxColumn::SetImagesIndexes(TStrings* Value) {
  // Checked before anything is changed, so a list with a bad line throws and leaves the present
  // map as it was. A null list clears the map. The images affect only painting, hence a repaint
  // and no layout change.
  checkImageLines(Value);
  if (Value) imagesIndexes_->Assign(Value);
  else imagesIndexes_->Clear();
  if (TCustomXGrid* grid = Grid()) grid->Invalidate();
}

void TxColumn::SetxImagesIndexes(TStrings* Value) {
  checkImageLines(Value);
  if (Value) xImagesIndexes_->Assign(Value);
  else xImagesIndexes_->Clear();
  if (TCustomXGrid* grid = Grid()) grid->Invalidate();
}

// Defaults -----------------------------------------------------------------

TAlignment TxColumn::alignmentForField(TField* F) {
  TxColumnButtonStyle style = ButtonStyle();
  if (TCustomXDBGrid* grid = DBGrid(); grid && F) {
    int gridColumn = grid->GridColumnFromColumnIndex(Index());
    if (gridColumn >= 0) style = grid->ColumnEditorStyle(gridColumn, F);
  }
  if (style == cbsxCheckboxColumn || style == cbsxButtonColumn) return taCenter;
  return F ? F->Alignment() : taLeftJustify;
}

TAlignment TxColumn::GetDefaultAlignment() { return alignmentForField(Field()); }
TAlignment TxColumn::GetDefaultxAlignment() { return alignmentForField(xField()); }

bool TxColumn::GetDefaultReadOnly() {
  TCustomXDBGrid* grid = DBGrid();
  return grid && grid->ReadOnly();
}

bool TxColumn::GetDefaultVisible() {
  TField* field = Field();
  return !field || field->Visible();
}

// Boolean fields get "-1" as the checked value and other types "1"; the unchecked value is "0" for
// both.
std::string TxColumn::GetDefaultValueChecked() {
  TField* field = Field();
  return field && field->DataType() == ftBoolean ? "-1" : "1";
}

std::string TxColumn::GetDefaultValueUnchecked() { return "0"; }

int TxColumn::GetDefaultWidth() {
  TCustomXDBGrid* grid = DBGrid();
  if (!grid) return 64;
  TField* field = Field();
  if (!field) return grid->DefaultColWidth();
  TCanvas* canvas = grid->Canvas();
  // Measuring needs the grid's font on the shared canvas. ForgetCanvasFont follows because the
  // canvas font was changed behind the grid's back, so what it remembers about that font no longer
  // holds.
  canvas->Font()->Assign(grid->Font());
  grid->ForgetCanvasFont();
  return grid->TitledFieldWidth(canvas, grid->Options().Contains(xdgTitles), Title()->Caption(), Title()->Font(),
                                field);
}

std::string TxColumn::GetDisplayName() { return fieldName_.empty() ? TxGridColumn::GetDisplayName() : fieldName_; }

bool TxColumn::IsDefault() { return !displayFormatSet_ && !xDisplayFormatSet_ && TxGridColumn::IsDefault(); }

// For a lookup field the column's own list is refilled on each call, from the field's cache if it
// has one, otherwise by walking the lookup dataset. For other fields the list is returned as it
// stands.
TStrings* TxColumn::GetPickList() {
  TStrings* list = TxGridColumn::GetPickList();
  TField* field = Field();
  if (!field || field->FieldKind() != fkLookup) return list;
  if (field->LookupCache()) {
    field->LookupList()->ValuesToStrings(list);
    return list;
  }
  TDataSet* lookup = field->LookupDataSet();
  if (!lookup) return list;
  list->Clear();
  SaveLookupPosition(field);
  // Set up before the result field is searched, since FieldByName throws on an unknown name and
  // the dataset must be put back then as well.
  TScopeExit restoreLookupPosition([&] { RestoreLookupPosition(field); });
  TField* result = lookup->FieldByName(field->LookupResultField());
  for (lookup->First(); !lookup->Eof(); lookup->Next()) list->Add(result->AsString());
  return list;
}

// Remembers in the column how the lookup dataset was found, so each call must be paired with
// RestoreLookupPosition before the next one. A closed dataset is opened and needs no bookmark. An
// open one is bookmarked and its controls are disabled, so they do not follow the walk.
void TxColumn::SaveLookupPosition(TField* F) {
  TDataSet* lookup = F->LookupDataSet();
  lookupOpenedHere_ = !lookup->Active();
  if (lookupOpenedHere_) {
    lookup->Open();
    return;
  }
  lookupBookmark_ = lookup->GetBookmark();
  lookup->DisableControls();
}

void TxColumn::RestoreLookupPosition(TField* F) {
  TDataSet* lookup = F->LookupDataSet();
  if (lookupOpenedHere_) {
    lookup->Close();
    return;
  }
  // The bookmark is freed and the controls enabled after GotoBookmark, even if that throws;
  // otherwise the controls attached to the dataset would stay frozen.
  TScopeExit cleanup([&] {
    lookup->FreeBookmark(lookupBookmark_);
    lookup->EnableControls();
  });
  lookup->GotoBookmark(lookupBookmark_);
}

// The collection -----------------------------------------------------------

TxDBGridColumns::TxDBGridColumns(TCustomXDBGrid* AGrid)
    : TxGridColumns(AGrid, TxColumn::StaticClass()), dbGrid_(AGrid) {}

TxColumn* TxDBGridColumns::Add() {
  // A column added by other code replaces the automatic ones, which are removed first.
  // AddFieldColumns raises the flag while it adds its own, or each new column would delete those
  // before it.
  if (dbGrid_ && !dbGrid_->impl_->AddingFieldColumns) RemoveFieldColumns();
  return static_cast<TxColumn*>(TCollection::Add());
}

// Changes to one column or to several lead to the same full layout pass. While the grid is loading
// they are ignored.
void TxDBGridColumns::Update(TCollectionItem*) {
  if (dbGrid_ && !dbGrid_->IsLoading()) dbGrid_->LayoutChanged();
}

void TxDBGridColumns::ResetSorted() {
  for (int i = 0; i < Count(); ++i) Items(i)->clearSortMarks();
}

// Clears both lines, as the grid marks one sort at a time across all columns and lines. An image
// index of -1 means no arrow.
void TxColumn::clearSortMarks() {
  sorted_ = soxNone;
  xSorted_ = soxNone;
  Title()->SetImageIndex(-1);
  Title()->SetxImageIndex(-1);
}

int TxColumn::sortImageIndex(TxSortOrder Order) {
  TCustomXDBGrid* grid = DBGrid();
  if (!grid || Order == soxNone) return -1;
  return Order == soxAscending ? grid->SortAscImageIndex() : grid->SortDescImageIndex();
}

void TxColumn::SetSorted(TxSortOrder Value) {
  if (Value == sorted_) return;
  // The reset also covers this column and its second line, so the new order and its image must be
  // set afterwards. The early return above keeps an unchanged order from wiping the other marks.
  if (auto* columns = dynamic_cast<TxDBGridColumns*>(Collection())) columns->ResetSorted();
  sorted_ = Value;
  Title()->SetImageIndex(sortImageIndex(Value));
  ColumnChanged();
}

void TxColumn::SetxSorted(TxSortOrder Value) {
  if (Value == xSorted_) return;
  if (auto* columns = dynamic_cast<TxDBGridColumns*>(Collection())) columns->ResetSorted();
  xSorted_ = Value;
  Title()->SetxImageIndex(sortImageIndex(Value));
  ColumnChanged();
}

bool TxDBGridColumns::HasAutomaticColumns() const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->IsAutomaticColumn()) return true;
  return false;
}

void TxDBGridColumns::RemoveFieldColumns() {
  // Leaving early when there is nothing to remove avoids an empty update and the layout pass it
  // would cause.
  if (!HasAutomaticColumns()) return;
  if (dbGrid_) dbGrid_->impl_->RemovingFieldColumns = true;
  BeginUpdate();
  // The update ends before the flag is lowered: the layout pass set off by EndUpdate must still
  // see it, so that AddFieldColumns refuses to create the columns again.
  TScopeExit cleanup([&] {
    EndUpdate();
    if (dbGrid_) dbGrid_->impl_->RemovingFieldColumns = false;
  });
  // Runs backwards because Delete shifts the later items down; going forwards would skip the
  // neighbour of each deleted column.
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->IsAutomaticColumn()) Delete(i);
}

// Binds both lines of each column again within one layout change. If a lookup throws, the scope
// exit only lowers the depth counter. On the normal path it is dismissed and EndLayoutChange
// closes the change instead.
void TxDBGridColumns::LinkColumnFields() {
  if (!dbGrid_) return;
  dbGrid_->BeginLayoutChange();
  TScopeExit leaveLayoutChange([&] { --dbGrid_->impl_->LayoutChangeDepth; });
  for (int i = 0; i < Count(); ++i) {
    Items(i)->LinkField();
    Items(i)->LinkxField();
  }
  leaveLayoutChange.Dismiss();
  dbGrid_->EndLayoutChange();
}

void TxDBGridColumns::OrderColumns() {
  std::vector<TxColumn*> order;
  for (int i = 0; i < Count(); ++i) order.push_back(Items(i));
  // Columns with a field come first, in dataset order, and those without follow. The sort is
  // stable, so equal columns keep their places: fields 2, none, 0 become 0, 2, none.
  std::stable_sort(order.begin(), order.end(), [](TxColumn* a, TxColumn* b) {
    TField* fa = a->Field();
    TField* fb = b->Field();
    if (!fa || !fb) return fa && !fb;
    return fa->Index() < fb->Index();
  });
  // Indexes are assigned in ascending order, so moving a column to place i leaves the places
  // before it settled.
  for (int i = 0; i < int(order.size()); ++i) order[std::size_t(i)]->SetIndex(i);
}

// Returns the first match. A null F would match a column that has no field, so callers should pass
// a real one.
TxColumn* TxDBGridColumns::ColumnOfField(TField* F) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Field() == F) return Items(i);
  return nullptr;
}

// Automatic columns ---------------------------------------------------------

void TCustomXDBGrid::AddFieldColumns() {
  // Nothing is created at design time, without an active dataset, while automatic columns are
  // being removed, or with dgeAutoColumns off.
  if (ComponentState().Contains(csDesigning) || !impl_->DataLink->Active() || impl_->RemovingFieldColumns ||
      !impl_->OptionsExtra.Contains(dgeAutoColumns))
    return;
  TxDBGridColumns* columns = Columns();
  TFields* fields = impl_->DataLink->DataSet()->Fields();
  impl_->AddingFieldColumns = true;
  columns->BeginUpdate();
  TScopeExit endUpdate([&] {
    columns->EndUpdate();
    impl_->AddingFieldColumns = false;
  });
  for (int i = 0; i < fields->Count(); ++i) {
    TField* field = fields->Fields(i);
    // A field that already has a column is skipped, so repeated calls add only what is missing and
    // columns defined by hand are kept.
    if (!field || columns->ColumnOfField(field)) continue;
    TxColumn* column = columns->Add();
    column->isAutomaticColumn_ = true;
    column->SetField(field);
    column->SetVisible(field->Visible());
  }
  columns->OrderColumns();
}

void TCustomXDBGrid::RemoveFieldColumns() { Columns()->RemoveFieldColumns(); }

TxGridColumns* TCustomXDBGrid::CreateColumns() { return new TxDBGridColumns(this); }

// Widths --------------------------------------------------------------------

int TCustomXDBGrid::AverageCharWidth(TCanvas* ACanvas) {
  // Half the width of two wide letters serves as the estimate; without a canvas handle nothing can
  // be measured and 8 pixels is assumed.
  return ACanvas->HandleAllocated() ? ACanvas->TextWidth("MX") / 2 : 8;
}

int TCustomXDBGrid::TitledFieldWidth(TCanvas* ACanvas, bool WithTitle, const std::string& Title, TFont* TitleFont,
                                     TField* F) {
  if (!F || F->DisplayWidth() == 0) return 64;
  // The title's length in characters counts even when titles are hidden. With 8 pixels a
  // character, a display width of 10 and a 13-character title give 13 * 8 = 104.
  int width = AverageCharWidth(ACanvas) * std::max(F->DisplayWidth(), int(UTF8Length(Title)));
  if (!WithTitle) return width;
  TFont* font = ACanvas->Font();
  bool swap = TitleFont && (font->Size() != TitleFont->Size() || font->Style() != TitleFont->Style() ||
                            font->CharSet() != TitleFont->CharSet() || font->Name() != TitleFont->Name());
  TFont saved;
  // The title is measured in its own font, which is swapped in only if it differs, and the
  // caller's font is put back afterwards. If the text measures 120, the 6 pixels of margin make
  // 126, which wins over 104.
  if (swap) {
    saved.Assign(font);
    font->Assign(TitleFont);
  }
  int titleWidth = ACanvas->TextWidth(Title) + 6;
  if (swap) font->Assign(&saved);
  return std::max(width, titleWidth);
}

// Unlike TitledFieldWidth, this ignores the title unless the field reports no display width; then
// the display name plus 3 pixels decides.
int TCustomXDBGrid::FieldColumnWidth(TField* F) {
  if (!HandleAllocated() || !F) return DefaultColWidth();
  TCanvas* canvas = Canvas();
  if (F->DisplayWidth() == 0)
    return canvas->HandleAllocated() ? canvas->TextWidth(F->DisplayName()) + 3 : DefaultColWidth();
  return F->DisplayWidth() * AverageCharWidth(canvas);
}

void TCustomXDBGrid::applyColumnWidths() {
  // HeaderSized clears this flag, so widths dragged by the user are not overwritten by later
  // layout passes.
  if (!impl_->DefaultColumnWidths) return;
  if (impl_->Options.Contains(xdgIndicator)) SetColWidths(0, indicatorWidth);
  if (impl_->Options.Contains(xdgAutoSizeColumns)) {
    applyPercentWidths();
    return;
  }
  // Only grid columns without a column object are sized here; the others carry their own width.
  for (int c = FirstGridColumn(); c < ColCount(); ++c)
    if (!ColumnFromGridColumn(c)) SetColWidths(c, GetColumnWidth(c));
}

void TCustomXDBGrid::applyPercentWidths() {
  TxDBGridColumns* columns = Columns();
  int clientWidth = ClientWidth();
  int used = impl_->Options.Contains(xdgIndicator) ? indicatorWidth : 0;
  for (int i = 0; i < columns->Count(); ++i) {
    TxColumn* column = columns->Items(i);
    int percent = column->PrcWidth();
    if (percent <= 0) continue;
    // The last column takes what is left, whatever its percentage, so that rounding leaves no gap.
    // At a client width of 250 with no indicator, 25, 25 and 50 percent give 62, 62 (from 62.5)
    // and 250 - 124 = 126. If nothing is left, it is sized by its percentage.
    if (i == columns->Count() - 1 && used < clientWidth) {
      column->SetWidth(clientWidth - used);
    } else {
      // Rounded to the nearest, a half to the even neighbour.
      int width = int(std::nearbyint(clientWidth / 100.0 * percent));
      column->SetWidth(width);
      used += width;
    }
  }
}

void TCustomXDBGrid::HeaderSized(bool IsColumn, int Index) {
  TCustomXGrid::HeaderSized(IsColumn, Index);
  if (!IsColumn) return;
  // The dragged width is stored in the column object, so it survives the next layout. Row sizing
  // returns above and leaves automatic widths on.
  if (TxGridColumn* column = ColumnFromGridColumn(Index)) column->SetWidth(ColWidths(Index));
  impl_->DefaultColumnWidths = false;
  OnColumnSized(this);
}

// Grid columns without column objects ---------------------------------------

TAlignment TCustomXDBGrid::GetDefaultColumnAlignment(int Column) {
  TField* field = DataSetFieldOfGridColumn(Column);
  return field ? field->Alignment() : taLeftJustify;
}

int TCustomXDBGrid::GetDefaultColumnWidth(int Column) { return FieldColumnWidth(DataSetFieldOfGridColumn(Column)); }

bool TCustomXDBGrid::GetDefaultColumnReadOnly(int Column) {
  TField* field = DataSetFieldOfGridColumn(Column);
  // A grid column with no field behind it counts as read-only, as does every column while the link
  // is inactive.
  return impl_->ReadOnly || !impl_->DataLink->Active() || impl_->DataLink->ReadOnly() || !field || field->ReadOnly();
}

std::string TCustomXDBGrid::GetDefaultColumnTitle(int Column) {
  TField* field = DataSetFieldOfGridColumn(Column);
  return field ? field->DisplayName() : std::string();
}

// The order of the two tests matters: a boolean field first turns cbsxAuto into a check box, then
// a missing dgeCheckboxColumn turns it back. An explicitly chosen check box falls back to cbsxAuto
// in the same way.
TxColumnButtonStyle TCustomXDBGrid::ColumnEditorStyle(int aCol, TField* F) {
  TxGridColumn* column = ColumnFromGridColumn(aCol);
  TxColumnButtonStyle style = column ? column->ButtonStyle() : cbsxAuto;
  if (style == cbsxAuto && F && F->DataType() == ftBoolean) style = cbsxCheckboxColumn;
  if (style == cbsxCheckboxColumn && !impl_->OptionsExtra.Contains(dgeCheckboxColumn)) style = cbsxAuto;
  return style;
}

// Highlight rules -----------------------------------------------------------

void TRowsHighLightItem::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TRowsHighLightItem*>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  fieldName_ = other->fieldName_;
  fieldValue_ = other->fieldValue_;
  color_ = other->color_;
  Changed(false);
  if (collection) collection->EndUpdate();
}

// Like the setters below, this stores the value and reports through Changed, by which the owning
// collection's Update has the grid lay itself out again.
void TRowsHighLightItem::SetFieldName(const std::string& Value) {
  fieldName_ = Value;
  Changed(false);
}

void TRowsHighLightItem::SetFieldValue(const std::string& Value) {
  fieldValue_ = Value;
  Changed(false);
}

void TRowsHighLightItem::SetColor(TColor Value) {
  color_ = Value;
  Changed(false);
}

void TRowsHighLightItem::SetFontColor(TColor Value) {
  fontColor_ = Value;
  Changed(false);
}

void TRowsHighLightItem::SetCellOnly(bool Value) {
  cellOnly_ = Value;
  Changed(false);
}

TRowsHightLightItems::TRowsHightLightItems(TCustomXDBGrid* AGrid)
    : TCollection(TRowsHighLightItem::StaticClass()), grid_(AGrid) {}

TPersistent* TRowsHightLightItems::GetOwner() { return grid_; }

void TRowsHightLightItems::Update(TCollectionItem*) {
  // The grid may be null, and during loading rules arrive one by one, so no layout is done for
  // them then.
  if (grid_ && !grid_->IsLoading()) grid_->LayoutChanged();
}
