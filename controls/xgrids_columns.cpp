// Column objects of the grid engine: columns, their titles and the collection,
// with attributes that follow the grid until they are set, and the grid-side
// lookups that fall back to the grid for columns without an object.
#include <algorithm>

#include "controls/xgrids.h"
#include "controls/xgrids_impl.h"
#include "platform/classes/publish.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;

// Columns and titles hold attributes that use a fallback until they are set, and publish them as
// properties. A title reports a change to its column, the column to its collection, and the
// collection's Update to the grid, which repaints when one column is named and lays out its column
// count again when none is. Default fonts travel the other way: the grid's fonts are copied into
// objects whose font has not been set. The grid-side lookups turn a grid column into a collection
// index by subtracting the first data column, and use the grid's defaults when no object answers.
VELKO_CLASS_DEFINE(TxGridColumnTitle, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TxGridColumn, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TxGridColumns, TCollection, nullptr)

namespace {
// Wraps a member predicate in the callback form that StoredWhen takes. The cast to C is unchecked,
// so pair it with properties published for C or its descendants.
template <class C>
std::function<bool(TObject*)> storedWhen(bool (C::*isStored)() const) {
  return [isStored](TObject* o) { return (static_cast<C*>(o)->*isStored)(); };
}
}  // namespace

// Attributes that remember whether they were set ask a predicate; others name a constant.
// IsDefault tests the same constants for ImageIndex (-1) and ImageLayout (blGlyphRight), so change
// them together.
VELKO_PUBLISH(TxGridColumnTitle) {
  using T = TxGridColumnTitle;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("Alignment", &TI_TAlignment, &T::Alignment, &T::SetAlignment).StoredWhen(storedWhen(&T::IsAlignmentStored)),
      Property("Caption", &TI_TCaption, &T::Caption, &T::SetCaption),
      Property("Color", &TI_TGraphicsColor, &T::Color, &T::SetColor).StoredWhen(storedWhen(&T::IsColorStored)),
      Property("Font", ClassTypeInfo(TFont::StaticClass()), &T::Font, &T::SetFont)
          .StoredWhen([](TObject* o) { return !static_cast<T*>(o)->IsDefaultFont(); }),
      Property("ImageIndex", &TI_LongInt, &T::ImageIndex, &T::SetImageIndex).Default(-1),
      Property("xImageIndex", &TI_LongInt, &T::xImageIndex, &T::SetxImageIndex).Default(-1),
      Property("ImageLayout", &TI_TButtonLayout, &T::ImageLayout, &T::SetImageLayout).Default(blGlyphRight),
      Property("Layout", &TI_TTextLayout, &T::Layout, &T::SetLayout).StoredWhen(storedWhen(&T::IsLayoutStored)),
      Property("PrefixOption", &TI_TxPrefixOption, &T::PrefixOption, &T::SetPrefixOption).Default(poxNone),
      Property("xCaption", &TI_TCaption, &T::xCaption, &T::SetxCaption),
      Property("WordWrap", &TI_Boolean, &T::WordWrap, &T::SetWordWrap).Default(0),
      Property("xWordWrap", &TI_Boolean, &T::xWordWrap, &T::SetxWordWrap).Default(0),
  });
  // clang-format on
}

// The fallbacks for Color and Width come from the grid and the one for Alignment from the button
// style, so no constant can describe them and a predicate decides instead.
VELKO_PUBLISH(TxGridColumn) {
  using C = TxGridColumn;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("Alignment", &TI_TAlignment, &C::Alignment, &C::SetAlignment).StoredWhen(storedWhen(&C::IsAlignmentStored)),
      Property("ButtonStyle", &TI_TxColumnButtonStyle, &C::ButtonStyle, &C::SetButtonStyle).Default(cbsxAuto),
      Property("Color", &TI_TGraphicsColor, &C::Color, &C::SetColor).StoredWhen(storedWhen(&C::IsColorStored)),
      Property("DropDownRows", &TI_LongInt, &C::DropDownRows, &C::SetDropDownRows).Default(7),
      Property("Expanded", &TI_Boolean, &C::Expanded, &C::SetExpanded).Default(1),
      Property("Font", ClassTypeInfo(TFont::StaticClass()), &C::Font, &C::SetFont)
          .StoredWhen([](TObject* o) { return !static_cast<C*>(o)->IsDefaultFont(); }),
      Property("Layout", &TI_TTextLayout, &C::Layout, &C::SetLayout).StoredWhen(storedWhen(&C::IsLayoutStored)),
      Property("MinSize", &TI_LongInt, &C::MinSize, &C::SetMinSize).StoredWhen(storedWhen(&C::IsMinSizeStored)),
      Property("MaxSize", &TI_LongInt, &C::MaxSize, &C::SetMaxSize).StoredWhen(storedWhen(&C::IsMaxSizeStored)),
      Property("PickList", ClassTypeInfo(TStrings::StaticClass()), &C::PickList, &C::SetPickList),
      Property("ReadOnly", &TI_Boolean, &C::ReadOnly, &C::SetReadOnly).StoredWhen(storedWhen(&C::IsReadOnlyStored)),
      Property("SizePriority", &TI_LongInt, &C::SizePriority, &C::SetSizePriority)
          .StoredWhen(storedWhen(&C::IsSizePriorityStored)),
      Field("Tag", &TI_PtrInt, &C::Tag).Default(0),
      Property("Title", ClassTypeInfo(TxGridColumnTitle::StaticClass()), &C::Title, &C::SetTitle),
      // The kept width, so that a hidden column's width survives the form text.
      Property("Width", &TI_LongInt, &C::StoredWidth, &C::SetWidth).StoredWhen(storedWhen(&C::IsWidthStored)),
      Property("Visible", &TI_Boolean, &C::Visible, &C::SetVisible).StoredWhen(storedWhen(&C::IsVisibleStored)),
      Property("ValueChecked", &TI_AnsiString, &C::ValueChecked, &C::SetValueChecked)
          .StoredWhen(storedWhen(&C::IsValueCheckedStored)),
      Property("ValueUnchecked", &TI_AnsiString, &C::ValueUnchecked, &C::SetValueUnchecked)
          .StoredWhen(storedWhen(&C::IsValueUncheckedStored)),
      Property("CanShowEditor", &TI_Boolean, &C::CanShowEditor, &C::SetCanShowEditor).Default(1),
  });
  // clang-format on
}

VELKO_PUBLISH(TxGridColumns) {}

// Titles -------------------------------------------------------------------

TxGridColumnTitle::TxGridColumnTitle(TxGridColumn* TheColumn) : column_(TheColumn), font_(new TFont) {
  // During the column's construction this first fill finds no grid and copies the column's own
  // font; the column fills it again once it has joined its collection.
  FillTitleDefaultFont();
  font_->OnChange = TNotifyEvent::Of<&TxGridColumnTitle::fontChanged>(this);
}

TxGridColumnTitle::~TxGridColumnTitle() = default;

TPersistent* TxGridColumnTitle::GetOwner() { return column_; }

void TxGridColumnTitle::titleChanged() {
  // A title may exist without a column; its changes are then reported to nobody.
  if (column_) column_->ColumnChanged();
}

void TxGridColumnTitle::fontChanged(TObject*) {
  // Copying the grid's font raises the same notice as an edit by the user. Without this test the
  // first default fill would mark the font as set, and it would stop following the grid.
  if (settingDefaultFont_) return;
  defaultFont_ = false;
  titleChanged();
}

// Looks for a source in order: the grid's title font, then the column's font while there is no
// grid. With neither, the font stays as it was constructed. A font that has been set is left
// alone.
void TxGridColumnTitle::FillTitleDefaultFont() {
  if (!defaultFont_) return;
  TCustomXGrid* grid = column_ ? column_->Grid() : nullptr;
  settingDefaultFont_ = true;
  if (grid) font_->Assign(grid->TitleFont());
  else if (column_) font_->Assign(column_->Font());
  settingDefaultFont_ = false;
}

// Copies the contents into the title's own font, so the caller keeps its object. The change notice
// goes through fontChanged, which ends the following of the grid.
void TxGridColumnTitle::SetFont(TFont* v) { font_->Assign(v); }

TColor TxGridColumnTitle::Color() const {
  TCustomXGrid* grid = column_ ? column_->Grid() : nullptr;
  // The fallback is looked up on each read and not kept, so an unset title shows a new FixedColor
  // of the grid without being told.
  return color_.Get(grid ? grid->FixedColor() : clBtnFace);
}

void TxGridColumnTitle::SetColor(TColor v) {
  TCustomXGrid* grid = column_ ? column_->Grid() : nullptr;
  // The fallback given here must be the one Color() reads with, or setting and reading would
  // disagree on what an unset title looks like.
  if (color_.Assign(v, grid ? grid->FixedColor() : clBtnFace)) titleChanged();
}

void TxGridColumnTitle::SetAlignment(TAlignment v) {
  if (alignment_.Assign(v, taLeftJustify)) titleChanged();
}

void TxGridColumnTitle::SetLayout(TTextLayout v) {
  if (layout_.Assign(v, tlCenter)) titleChanged();
}

// An assigned caption stays assigned, even when it is empty.
void TxGridColumnTitle::SetCaption(std::string v) {
  // IsSet has to be tested as well as the text. An unset caption also reads as empty here, so
  // comparing text alone would ignore a first SetCaption("") and leave the title unset.
  if (caption_.IsSet() && caption_.Get({}) == v) return;
  caption_.Force(v);
  titleChanged();
}

void TxGridColumnTitle::SetxCaption(std::string v) {
  // Same rule as for the caption: a first empty value still counts as an assignment.
  if (xCaption_.IsSet() && xCaption_.Get({}) == v) return;
  xCaption_.Force(v);
  titleChanged();
}

void TxGridColumnTitle::SetImageIndex(int v) {
  // An equal value returns before the notice, because a notice travels through column and
  // collection and ends in a refresh of the grid.
  if (v == imageIndex_) return;
  imageIndex_ = v;
  titleChanged();
}

void TxGridColumnTitle::SetxImageIndex(int v) {
  if (v == xImageIndex_) return;
  xImageIndex_ = v;
  titleChanged();
}

void TxGridColumnTitle::SetImageLayout(TButtonLayout v) {
  if (v == imageLayout_) return;
  imageLayout_ = v;
  titleChanged();
}

void TxGridColumnTitle::SetPrefixOption(TxPrefixOption v) {
  if (v == prefixOption_) return;
  prefixOption_ = v;
  titleChanged();
}

void TxGridColumnTitle::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  titleChanged();
}

void TxGridColumnTitle::SetxWordWrap(bool v) {
  if (v == xWordWrap_) return;
  xWordWrap_ = v;
  titleChanged();
}

// Asks whether attributes were set, not what they hold. The image index and image layout carry no
// such mark, so they are compared with their constants.
bool TxGridColumnTitle::IsDefault() const {
  return !alignment_.IsSet() && !color_.IsSet() && !caption_.IsSet() && !layout_.IsSet() && defaultFont_ &&
         imageIndex_ == -1 && imageLayout_ == blGlyphRight;
}

void TxGridColumnTitle::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TxGridColumnTitle*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Unset attributes of the source are skipped, so the target keeps what it has: a source without
  // a colour leaves a red title red.
  if (src->alignment_.IsSet()) SetAlignment(src->Alignment());
  if (src->layout_.IsSet()) SetLayout(src->Layout());
  if (src->caption_.IsSet()) SetCaption(src->Caption());
  if (src->color_.IsSet()) SetColor(src->Color());
  if (!src->defaultFont_) SetFont(src->Font());
  // The image index has no unset state and is copied regardless; a source holding -1 resets the
  // target to -1.
  SetImageIndex(src->imageIndex_);
}

// Columns ------------------------------------------------------------------

TxGridColumn::TxGridColumn(TCollection* ACollection)
    : TCollectionItem(nullptr), font_(new TFont), pickList_(new TStringList) {
  // The title and the font exist before the collection hears of the new item.
  FillDefaultFont();
  font_->OnChange = TNotifyEvent::Of<&TxGridColumn::fontChanged>(this);
  title_.reset(CreateTitle());
  // Joining is held back until here by passing nullptr to the base constructor, since the
  // collection may notify the grid, which can then read the column's title and font.
  SetCollection(ACollection);
  // The earlier fill did nothing, because Grid() is found through the collection. Now the grid's
  // font can be reached.
  FillDefaultFont();
  // Replaces the copy of the column's font, taken while there was no grid, with the grid's title
  // font.
  title_->FillTitleDefaultFont();
}

TxGridColumn::~TxGridColumn() = default;

// Inside the constructor C++ dispatches no further than this class; RecreateTitle calls this again
// on a finished object.
TxGridColumnTitle* TxGridColumn::CreateTitle() { return new TxGridColumnTitle(this); }

// The old title is destroyed along with everything set on it, so pointers obtained earlier from
// Title() must not be used afterwards.
void TxGridColumn::RecreateTitle() {
  title_.reset(CreateTitle());
  title_->FillTitleDefaultFont();
}

// Gives nullptr for a column outside a collection, in a collection of another class, or in one
// made without a grid. Callers here test for it.
TCustomXGrid* TxGridColumn::Grid() const {
  auto* cols = dynamic_cast<TxGridColumns*>(Collection());
  return cols ? cols->Grid() : nullptr;
}

// False means that this item alone changed, so the grid repaints. SetVisible passes true, which
// reaches the grid as a null item and makes it lay out its columns.
void TxGridColumn::ColumnChanged() { Changed(false); }

void TxGridColumn::fontChanged(TObject*) {
  if (settingDefaultFont_) return;
  defaultFont_ = false;
  ColumnChanged();
}

void TxGridColumn::FillDefaultFont() {
  if (!defaultFont_) return;
  TCustomXGrid* grid = Grid();
  // Without a grid the font keeps its present contents and still counts as default, so a later
  // fill can replace it.
  if (!grid) return;
  settingDefaultFont_ = true;
  font_->Assign(grid->Font());
  settingDefaultFont_ = false;
}

void TxGridColumn::SetFont(TFont* v) { font_->Assign(v); }

// Checkbox and button columns are centred until an alignment is set. The answer depends on the
// current button style, so it is worked out on each call.
TAlignment TxGridColumn::GetDefaultAlignment() {
  return buttonStyle_ == cbsxCheckboxColumn || buttonStyle_ == cbsxButtonColumn ? taCenter : taLeftJustify;
}

TColor TxGridColumn::GetDefaultColor() {
  TCustomXGrid* grid = Grid();
  return grid ? grid->Color() : clWindow;
}

int TxGridColumn::GetDefaultWidth() {
  TCustomXGrid* grid = Grid();
  // The width of 64 applies just while the column has no grid; otherwise the grid's
  // DefaultColWidth decides.
  return grid ? grid->DefaultColWidth() : 64;
}

void TxGridColumn::SetAlignment(TAlignment v) {
  // Assign answers whether something changed, and the grid hears of it in that case alone. The
  // other setters built on Assign work the same way.
  if (alignment_.Assign(v, GetDefaultAlignment())) ColumnChanged();
}

void TxGridColumn::SetButtonStyle(TxColumnButtonStyle v) {
  if (v == buttonStyle_) return;
  buttonStyle_ = v;
  ColumnChanged();
}

void TxGridColumn::SetColor(TColor v) {
  if (color_.Assign(v, GetDefaultColor())) ColumnChanged();
}

void TxGridColumn::SetLayout(TTextLayout v) {
  if (layout_.Assign(v, GetDefaultLayout())) ColumnChanged();
}

void TxGridColumn::SetMinSize(int v) {
  if (minSize_.Assign(v, GetDefaultMinSize())) ColumnChanged();
}

void TxGridColumn::SetMaxSize(int v) {
  if (maxSize_.Assign(v, GetDefaultMaxSize())) ColumnChanged();
}

// Copies the strings, and null empties the list. No change is reported: GetDefaultEditor reads the
// list when an editor is next chosen for the column.
void TxGridColumn::SetPickList(TStrings* v) {
  if (v) pickList_->Assign(v);
  else pickList_->Clear();
}

void TxGridColumn::SetReadOnly(bool v) {
  // An unset column reads as false here, yet a first SetReadOnly(false) counts as a change: it
  // fixes the value on the column, and later calls with false are silent.
  bool changed = !readOnly_.IsSet() || readOnly_.Get(false) != v;
  readOnly_.Force(v);
  if (changed) ColumnChanged();
}

void TxGridColumn::SetSizePriority(int v) {
  if (sizePriority_.Assign(v, 1)) ColumnChanged();
}

void TxGridColumn::SetWidth(int v) {
  // A zero width on a hidden column is dropped so that it can't overwrite the kept width. A column
  // hidden at 120 still has 120 after SetWidth(0).
  if (v == 0 && !Visible()) return;
  if (width_.Assign(v, GetDefaultWidth())) ColumnChanged();
}

// Visibility changes the layout of every column after this one.
void TxGridColumn::SetVisible(bool v) {
  if (visible_.Assign(v, GetDefaultVisible())) Changed(true);
}

void TxGridColumn::SetValueChecked(std::string v) {
  if (valueChecked_.Assign(v, GetDefaultValueChecked())) ColumnChanged();
}

void TxGridColumn::SetValueUnchecked(std::string v) {
  if (valueUnchecked_.Assign(v, GetDefaultValueUnchecked())) ColumnChanged();
}

std::string TxGridColumn::GetDisplayName() {
  std::string caption = title_->Caption();
  // An unset or empty caption gives the generic name, so the result is not empty.
  return caption.empty() ? "GridColumn" : caption;
}

bool TxGridColumn::IsDefault() {
  return title_->IsDefault() && !alignment_.IsSet() && !color_.IsSet() && !visible_.IsSet() && !readOnly_.IsSet() &&
         !width_.IsSet() && !layout_.IsSet() && !minSize_.IsSet() && !maxSize_.IsSet() && !sizePriority_.IsSet() &&
         defaultFont_;
}

// Moving a column moves its grid column first; the grid must not route that
// move back to the collection.
void TxGridColumn::SetIndex(int Value) {
  TCustomXGrid* grid = Grid();
  int old = Index();
  // Out-of-range targets, an unchanged index and a column without a grid skip the grid move and go
  // straight to the base class.
  if (grid && old >= 0 && Value != old && Value >= 0 && Value < Collection()->Count()) {
    // Both positions are worked out before anything moves. With one fixed column, moving index 0
    // to 2 moves grid column 1 to 3.
    int from = grid->GridColumnFromColumnIndex(old), to = grid->GridColumnFromColumnIndex(Value);
    // The lookup gives -1 when column objects are disabled; then the collection alone is
    // reordered.
    if (from >= 0 && to >= 0) {
      grid->impl_->GridFlags.Include(gfxColumnsLocked);
      // The flag comes off at the end of this block, even on an exception, and so before the base
      // class reorders the collection and sends its own notice.
      TScopeExit cleanup([&] { grid->impl_->GridFlags.Exclude(gfxColumnsLocked); });
      grid->DoOPMoveColRow(true, from, to);
    }
  }
  TCollectionItem::SetIndex(Value);
}

void TxGridColumn::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TxGridColumn*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The setters below each report a change; the update bracket holds these back so that the grid
  // reacts once, at EndUpdate.
  if (Collection()) Collection()->BeginUpdate();
  // As with titles, unset attributes of the source leave the target's own values in place. Button
  // style, drop-down rows and pick list have no unset state here and are copied regardless.
  if (src->alignment_.IsSet()) SetAlignment(src->Alignment());
  SetButtonStyle(src->buttonStyle_);
  if (src->color_.IsSet()) SetColor(src->Color());
  SetDropDownRows(src->dropDownRows_);
  if (!src->defaultFont_) SetFont(src->Font());
  if (src->layout_.IsSet()) SetLayout(src->Layout());
  if (src->minSize_.IsSet()) SetMinSize(src->MinSize());
  if (src->maxSize_.IsSet()) SetMaxSize(src->MaxSize());
  SetPickList(src->PickList());
  if (src->readOnly_.IsSet()) SetReadOnly(src->ReadOnly());
  if (src->sizePriority_.IsSet()) SetSizePriority(src->sizePriority_.Get(1));
  title_->Assign(src->title_.get());
  // Takes the kept width and not the shown one, so a hidden source passes on its real width.
  if (src->width_.IsSet()) SetWidth(src->StoredWidth());
  if (src->visible_.IsSet()) SetVisible(src->Visible());
  if (Collection()) Collection()->EndUpdate();
}

// The collection -----------------------------------------------------------

TxGridColumns::TxGridColumns(TCustomXGrid* AGrid, TClass AItemClass) : TCollection(AItemClass), grid_(AGrid) {}

TPersistent* TxGridColumns::GetOwner() { return grid_; }

// Compares pointers, not contents, and gives -1 for a column that is not in this collection or for
// null.
int TxGridColumns::IndexOf(TxGridColumn* Column) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i) == Column) return i;
  return -1;
}

void TxGridColumns::MoveColumn(int FromIndex, int ToIndex) {
  // Both indexes are checked before anything moves, so a failed call leaves the order as it was.
  if (!IsValidIndex(FromIndex)) throw Exception("FromIndex out of range");
  if (!IsValidIndex(ToIndex)) throw Exception("ToIndex out of range");
  // Goes through the column's SetIndex, which also moves the grid column; reordering the
  // collection directly would leave the two out of step.
  Items(FromIndex)->SetIndex(ToIndex);
}

// A null item stands for a change to the whole collection, and the cast keeps it null for
// ColumnsChanged to recognise.
void TxGridColumns::Update(TCollectionItem* Item) {
  if (grid_) grid_->ColumnsChanged(static_cast<TxGridColumn*>(Item));
}

// Titles whose font was set skip the fill themselves, so the loop can visit them all.
void TxGridColumns::TitleFontChanged() {
  for (int i = 0; i < Count(); ++i) Items(i)->Title()->FillTitleDefaultFont();
}

// The fill silences the font's change handler, so this loop sends no column notices back to the
// grid.
void TxGridColumns::FontChanged() {
  for (int i = 0; i < Count(); ++i) Items(i)->FillDefaultFont();
}

// The grid's side ----------------------------------------------------------

bool TCustomXGrid::ColumnsEnabled() const { return impl_->Columns && impl_->Columns->Enabled(); }

// A virtual called from a constructor reaches only this class's version, so
// the collection is made on first use, when a descendant's CreateColumns
// answers. Until then the grid has no column objects, as with an empty one.
TxGridColumns* TCustomXGrid::Columns() const {
  // The const_cast allows creation on first use from a const accessor; later calls return the same
  // collection, which the grid owns.
  if (!impl_->Columns) impl_->Columns.reset(const_cast<TCustomXGrid*>(this)->CreateColumns());
  return impl_->Columns.get();
}

int TCustomXGrid::ColumnIndexFromGridColumn(int aCol) const {
  // Tested first so that a mere lookup doesn't create the collection: ColumnsEnabled is false
  // until it exists.
  if (!ColumnsEnabled()) return -1;
  // With one fixed column, grid column 3 is index 2, while grid column 0 gives -1, fails the range
  // check and has no object.
  int index = aCol - const_cast<TCustomXGrid*>(this)->FirstGridColumn();
  return Columns()->IsValidIndex(index) ? index : -1;
}

TxGridColumn* TCustomXGrid::ColumnFromGridColumn(int aCol) const {
  int index = ColumnIndexFromGridColumn(aCol);
  return index >= 0 ? Columns()->Items(index) : nullptr;
}

// The inverse of ColumnIndexFromGridColumn: with one fixed column, index 2 is grid column 3.
// Visibility plays no part, so a hidden column keeps its grid column.
int TCustomXGrid::GridColumnFromColumnIndex(int ColumnIndex) const {
  if (!ColumnsEnabled() || !Columns()->IsValidIndex(ColumnIndex)) return -1;
  return ColumnIndex + const_cast<TCustomXGrid*>(this)->FirstGridColumn();
}

TAlignment TCustomXGrid::GetColumnAlignment(int aCol, bool IsTitle) {
  if (TxGridColumn* c = ColumnFromGridColumn(aCol)) return IsTitle ? c->Title()->Alignment() : c->Alignment();
  // Without a column object, titles and cells share one default here, as they do for the layout;
  // colour and font have separate defaults for titles.
  return GetDefaultColumnAlignment(aCol);
}

TColor TCustomXGrid::GetColumnColor(int aCol, bool IsTitle) {
  if (TxGridColumn* c = ColumnFromGridColumn(aCol)) return IsTitle ? c->Title()->Color() : c->Color();
  return IsTitle ? GetFixedColor() : Color();
}

TFont* TCustomXGrid::GetColumnFont(int aCol, bool IsTitle) {
  if (TxGridColumn* c = ColumnFromGridColumn(aCol)) return IsTitle ? c->Title()->Font() : c->Font();
  return IsTitle ? TitleFont() : Font();
}

TTextLayout TCustomXGrid::GetColumnLayout(int aCol, bool IsTitle) {
  if (TxGridColumn* c = ColumnFromGridColumn(aCol)) return IsTitle ? c->Title()->Layout() : c->Layout();
  return GetDefaultColumnLayout(aCol);
}

bool TCustomXGrid::GetColumnReadonly(int aCol) {
  if (TxGridColumn* c = ColumnFromGridColumn(aCol)) return c->ReadOnly();
  return GetDefaultColumnReadOnly(aCol);
}

std::string TCustomXGrid::GetColumnTitle(int aCol) {
  if (TxGridColumn* c = ColumnFromGridColumn(aCol)) return c->Title()->Caption();
  return GetDefaultColumnTitle(aCol);
}

int TCustomXGrid::GetColumnWidth(int aCol) {
  if (TxGridColumn* c = ColumnFromGridColumn(aCol)) return c->Width();
  return GetDefaultColumnWidth(aCol);
}

bool TCustomXGrid::GetColumnPrefix(int aCol) {
  TxGridColumn* c = ColumnFromGridColumn(aCol);
  // A grid column without an object has no prefix.
  return c && c->Title()->PrefixOption() != poxNone;
}

void TCustomXGrid::ColumnsChanged(TxGridColumn* Item) {
  // Columns can still send notices while the grid is being torn down; laying out then would touch
  // state that is going away.
  if (impl_->Destroying || IsDestroying()) return;
  if (Item) {
    // A notice from a column that belongs to another grid, or to none, is ignored.
    if (Item->Grid() == this) VisualChange();
    return;
  }
  // An empty collection during loading says nothing about the final count. Going on would cut the
  // grid down to its FirstGridColumn() leading columns.
  if (Columns()->Count() == 0 && IsLoading()) return;
  layoutColumns();
}

// The grid's column count follows the column objects.
void TCustomXGrid::layoutColumns() {
  int wanted = FirstGridColumn() + Columns()->Count();
  // An equal count still needs a refresh, since order or visibility may have changed. With one
  // fixed column and four objects the wanted count is 5.
  if (wanted == ColCount()) VisualChange();
  else adjustCount(true, ColCount(), wanted);
}
