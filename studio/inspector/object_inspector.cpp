/*
 * Runs the object inspector: a component tree that chooses the selection, and two property grids
 * that show and change it. A selection arrives through SetSelection or a click in the tree, is
 * stored by the window and handed to both grids, which build their rows from property editors. In
 * a grid, one shared set of value controls is moved over the selected row, and changes go back
 * through the row's editor, after which the values are read again. The flags placing_ and
 * fillingTree_ keep changes made by the code itself from being taken for user input. Row indexes
 * shift when rows open or close, so the methods that do this also correct the selected index.
 */
#include "studio/inspector/object_inspector.h"

#include <algorithm>

#include "platform/classes/component.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_box.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/splitters.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/tree_view.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_CLASS_DEFINE(TOIPropertyGrid, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TObjectInspectorDlg, TForm, nullptr)

namespace {
// Paint and MouseDown both derive the sign's place from this indent, so they must stay in step: at
// level 1 the sign starts at 2 + 12 = 14 and the name at 24.
constexpr int kLevelIndent = 12;
// Taken from the right end of the value column when a row has paDialog.
constexpr int kButtonWidth = 20;
}  // namespace

// ---------------------------------------------------------------------------
// The grid.

TOIPropertyGrid::TOIPropertyGrid(TComponent* AOwner, TRowFilter Filter) : TCustomControl(AOwner), filter_(Filter) {
  SetColor(clWhite);
  SetTabStop(true);
  // The value controls are created once, hidden, and reused for whichever row is selected;
  // placeValueEditor fills and shows them.
  valueEdit_ = new TEdit(this);
  valueEdit_->SetParent(this);
  valueEdit_->SetVisible(false);
  valueEdit_->OnKeyDown = TKeyEvent::Of<&TOIPropertyGrid::valueKeyDown>(this);
  valueCombo_ = new TComboBox(this);
  valueCombo_->SetParent(this);
  valueCombo_->SetVisible(false);
  valueCombo_->OnKeyDown = TKeyEvent::Of<&TOIPropertyGrid::valueKeyDown>(this);
  valueCombo_->OnSelect = TNotifyEvent::Of<&TOIPropertyGrid::valueSelected>(this);
  valueCombo_->OnDrawItem = TDrawItemEvent::Of<&TOIPropertyGrid::valueDrawItem>(this);
  valueButton_ = new TButton(this);
  valueButton_->SetParent(this);
  valueButton_->SetCaption("...");
  valueButton_->SetVisible(false);
  valueButton_->OnClick = TNotifyEvent::Of<&TOIPropertyGrid::valueButtonClick>(this);
  scrollBar_ = new TScrollBar(this);
  scrollBar_->SetKind(sbVertical);
  scrollBar_->SetParent(this);
  scrollBar_->SetAlign(alRight);
  scrollBar_->SetTabStop(false);
  scrollBar_->SetVisible(false);
  scrollBar_->OnChange = TNotifyEvent::Of<&TOIPropertyGrid::scrolled>(this);
}

// Counts whole rows, so a height of 110 with rows of 20 gives 5. The minimum of 1 keeps the
// scrolling arithmetic valid when the grid is lower than one row.
int TOIPropertyGrid::visibleRows() const {
  return std::max(1, const_cast<TOIPropertyGrid*>(this)->ClientHeight() / rowHeight_);
}

// Holds topRow_ in range before using it, so callers may set it roughly and call this afterwards.
// With 30 rows and 10 visible, topRow_ ends between 0 and 20.
void TOIPropertyGrid::updateScrollBar() {
  const int visible = visibleRows();
  topRow_ = std::clamp(topRow_, 0, std::max(0, RowCount() - visible));
  const bool needed = RowCount() > visible;
  if (needed) {
    scrollBar_->SetPageSize(visible);
    scrollBar_->SetLargeChange(visible);
    // The position equals topRow_ here, so if this raises OnChange, scrolled finds nothing to do
    // and returns.
    scrollBar_->SetParams(topRow_, 0, RowCount() - 1);
  }
  // RowRect subtracts the bar's width while it is visible, so the value controls are laid out
  // again when the visibility flips.
  if (scrollBar_->Visible() != needed) {
    scrollBar_->SetVisible(needed);
    // The rows are narrower or wider now.
    if (itemIndex_ >= 0) {
      hideValueEditors();
      placeValueEditor();
    }
  }
}

// Follows the bar. The value controls are child windows that do not move with the painted rows, so
// they are hidden and placed again if the selected row is still in view. The selection itself
// stays when its row is scrolled out.
void TOIPropertyGrid::scrolled(TObject*) {
  const int top = std::clamp(scrollBar_->Position(), 0, std::max(0, RowCount() - visibleRows()));
  if (top == topRow_) return;
  topRow_ = top;
  hideValueEditors();
  if (itemIndex_ >= topRow_ && itemIndex_ < topRow_ + visibleRows()) placeValueEditor();
  Invalidate();
}

TOIPropertyGrid::~TOIPropertyGrid() = default;

// Splits the properties between the two pages by type kind: method properties are events. An
// editor without type information counts as a property.
bool TOIPropertyGrid::shows(TPropertyEditor* Editor) const {
  bool isEvent = Editor->GetPropType() && Editor->GetPropType()->Kind == tkMethod;
  return (filter_ == rfEvents) == isEvent;
}

// A getter that throws must not stop the whole list from being built, so its message in brackets
// becomes the row's text.
std::string TOIPropertyGrid::valueOf(TPropertyEditor* Editor) const {
  // Differing values of several components show empty.
  try {
    return Editor->AllEqual() || Editor->PropCount() == 1 ? Editor->GetValue() : std::string();
  } catch (const Exception& e) {
    return "(" + e.Message + ")";
  }
}

// Differing values and getters that throw count as not default, which decides the colour in Paint.
bool TOIPropertyGrid::isDefault(TPropertyEditor* Editor) const {
  try {
    return Editor->AllEqual() && Editor->IsDefaultValue();
  } catch (const Exception&) {
    return false;
  }
}

// Gathers the new rows first, then inserts them at At in one step. The page filter and the sorting
// apply at level 0; nested rows are taken unfiltered and in the order the editor gives them. It
// does not adjust itemIndex_, so a caller inserting above the selected row has to.
void TOIPropertyGrid::addRows(int At, int Level, const std::function<void(const TGetPropEditProc&)>& Enumerate) {
  std::vector<std::unique_ptr<TRow>> added;
  Enumerate([&](std::unique_ptr<TPropertyEditor> Editor) {
    if (Level == 0 && !shows(Editor.get())) return;
    auto row = std::make_unique<TRow>();
    row->Name = Editor->GetName();
    row->Attributes = Editor->GetAttributes();
    row->Value = valueOf(Editor.get());
    row->IsDefault = isDefault(Editor.get());
    row->Level = Level;
    // The move comes last because the reads above still need Editor.
    row->Editor = std::move(Editor);
    added.push_back(std::move(row));
  });
  // Properties show by name.
  std::stable_sort(added.begin(), added.end(),
                   [Level](const auto& a, const auto& b) { return Level == 0 && a->Name < b->Name; });
  // The rows are held by pointer, so a TRow reference stays valid when the vector moves its
  // elements.
  rows_.insert(rows_.begin() + At, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

// Destroys the old rows with their editors, so no pointer from RowEditor may be kept across this
// call. The selected row is remembered by path because its index may differ in the new list. New
// rows start collapsed, so a path such as "Color" can be found again while a nested one cannot.
void TOIPropertyGrid::BuildPropertyList(TPropertyEditorHook* Hook, const TPersistentSelectionList& Selection) {
  std::string selectedPath = itemIndex_ >= 0 ? RowPath(itemIndex_) : std::string();
  hideValueEditors();
  rows_.clear();
  itemIndex_ = -1;
  topRow_ = 0;
  hook_ = Hook;
  selection_ = Selection;
  addRows(0, 0, [&](const TGetPropEditProc& Proc) { GetPersistentProperties(Hook, Selection, Proc); });
  updateScrollBar();
  if (!selectedPath.empty()) {
    int row = FindRow(selectedPath);
    if (row >= 0) SetItemIndex(row);
  }
  Invalidate();
}

void TOIPropertyGrid::Clear() { BuildPropertyList(hook_, {}); }

// Updates texts and default marks in place, leaving rows, expansion and selection as they are. It
// does not call OnModified, so the pages can refresh one another without a loop.
void TOIPropertyGrid::RefreshValues() {
  for (auto& row : rows_) {
    row->Value = valueOf(row->Editor.get());
    row->IsDefault = isDefault(row->Editor.get());
  }
  // While placeValueEditor is filling the controls, they are left to it. Otherwise text typed but
  // not committed is replaced by the current value.
  if (itemIndex_ >= 0 && !placing_) {
    const std::string& value = rows_[itemIndex_]->Value;
    if (valueEdit_->Visible()) valueEdit_->SetText(value);
    if (valueCombo_->Visible()) valueCombo_->SetText(value);
  }
  Invalidate();
}

// Walks upwards and takes the nearest row of a lower level as the parent. From fsBold at level 2
// it passes its siblings, meets Style at level 1, then Font at level 0, giving
// "Font.Style.fsBold".
std::string TOIPropertyGrid::RowPath(int Index) const {
  std::string path = rows_[Index]->Name;
  int level = rows_[Index]->Level;
  for (int i = Index - 1; i >= 0 && level > 0; --i)
    if (rows_[i]->Level < level) {
      path = rows_[i]->Name + "." + path;
      level = rows_[i]->Level;
    }
  return path;
}

// Nested rows exist only while their parent is expanded, so the path of a row under a collapsed
// parent gives -1.
int TOIPropertyGrid::FindRow(const std::string& Path) const {
  for (int i = 0; i < RowCount(); ++i)
    if (RowPath(i) == Path) return i;
  return -1;
}

// Does nothing for a row that is already open or has no sub-properties. The nested editors are
// made anew at each opening.
void TOIPropertyGrid::ExpandRow(int Index) {
  TRow& row = *rows_[Index];
  if (row.Expanded || !row.Attributes.Contains(paSubProperties)) return;
  row.Expanded = true;
  TPropertyEditor* editor = row.Editor.get();
  addRows(Index + 1, row.Level + 1, [editor](const TGetPropEditProc& Proc) { editor->GetProperties(Proc); });
  // The insertion shifted the rows below, so a selection there no longer matches its index; it
  // moves to the opened row.
  if (itemIndex_ > Index) SetItemIndex(Index);
  updateScrollBar();
  Invalidate();
}

// Removes the following rows of a deeper level, at whatever depth, and their editors with them.
void TOIPropertyGrid::CollapseRow(int Index) {
  TRow& row = *rows_[Index];
  if (!row.Expanded) return;
  row.Expanded = false;
  int end = Index + 1;
  while (end < RowCount() && rows_[end]->Level > row.Level) ++end;
  // A selection inside the closed part moves to the parent, one below it shifts up. With Index 2
  // and end 5, rows 3 and 4 go: selected row 4 becomes 2, and selected row 7 becomes 7 - 2 = 5.
  if (itemIndex_ > Index) {
    hideValueEditors();
    itemIndex_ = itemIndex_ < end ? Index : itemIndex_ - (end - Index - 1);
  }
  rows_.erase(rows_.begin() + Index + 1, rows_.begin() + end);
  // No empty room below the last row while rows above are hidden.
  updateScrollBar();
  if (itemIndex_ >= 0) placeValueEditor();
  Invalidate();
}

// An index of -1 clears the selection; others out of range are ignored.
void TOIPropertyGrid::SetItemIndex(int Index) {
  if (Index < -1 || Index >= RowCount()) return;
  // Selecting the same row again is skipped only while its value control is visible; if scrolling
  // hid it, the call goes on and brings it back.
  if (Index == itemIndex_ && (Index < 0 || valueEdit_->Visible() || valueCombo_->Visible())) return;
  hideValueEditors();
  itemIndex_ = Index;
  // Must come before placeValueEditor, which takes the row's position from topRow_.
  scrollIntoView(Index);
  placeValueEditor();
  Invalidate();
}

// In client coordinates, relative to the top row: with topRow_ 3, row 5 lies from 40 to 60. Rows
// above the view get a negative top.
TRect TOIPropertyGrid::RowRect(int Index) const {
  int top = (Index - topRow_) * rowHeight_;
  int right = const_cast<TOIPropertyGrid*>(this)->ClientWidth();
  if (scrollBar_ && scrollBar_->Visible()) right -= scrollBar_->Width();
  return TRect{0, top, right, top + rowHeight_};
}

// With topRow_ 3, a Y of 45 gives 3 + 2 = 5. Y is tested for being negative because -5 / 20 is 0
// and would otherwise hit the top row.
int TOIPropertyGrid::RowAt(int Y) const {
  int row = topRow_ + Y / rowHeight_;
  return Y >= 0 && row < RowCount() ? row : -1;
}

// Scrolls no further than needed: with 10 visible rows from 0, row 15 makes the top row 6, so it
// becomes the last whole row.
void TOIPropertyGrid::scrollIntoView(int Index) {
  int visible = visibleRows();
  if (Index < topRow_) topRow_ = Index;
  else if (Index >= topRow_ + visible) topRow_ = Index - visible + 1;
  updateScrollBar();
}

void TOIPropertyGrid::hideValueEditors() {
  valueEdit_->SetVisible(false);
  valueCombo_->SetVisible(false);
  valueButton_->SetVisible(false);
}

// Fills and shows the controls for the selected row: a combo box for a value list, otherwise an
// edit, plus the button for a dialog. It shows controls but hides none, so hideValueEditors has to
// run first when the row changes.
void TOIPropertyGrid::placeValueEditor() {
  if (itemIndex_ < 0) return;
  // Setting text and item below may raise the controls' events; with this flag valueSelected does
  // not commit them as a choice.
  placing_ = true;
  TRow& row = *rows_[itemIndex_];
  TRect r = RowRect(itemIndex_);
  bool dialog = row.Attributes.Contains(paDialog);
  // With a right edge of 250 and a split at 110, a dialog row's control runs from 111 to 230 and
  // the button from 230 to 250.
  int right = r.Right - (dialog ? kButtonWidth : 0);
  if (row.Attributes.Contains(paValueList)) {
    std::vector<std::string> values;
    // Values received before an exception stay in the list, and the row can still be edited.
    try {
      row.Editor->GetValues([&values](const std::string& S) { values.push_back(S); });
    } catch (const Exception& e) {
      // A list the editor cannot make (a database that cannot be reached) is reported.
      reportError(e.Message);
    }
    if (row.Attributes.Contains(paSortList)) std::sort(values.begin(), values.end());
    valueCombo_->Items()->Clear();
    for (const std::string& v : values) valueCombo_->Items()->Add(v);
    // A pick list allows no free text; the other styles let the user type a value that is not
    // listed.
    bool pick = row.Attributes.Contains(paPickList);
    if (row.Attributes.Contains(paCustomDrawn)) {
      // The editor draws the items (pictures beside the indexes).
      valueCombo_->SetStyle(pick ? csOwnerDrawFixed : csOwnerDrawEditableFixed);
      valueCombo_->SetItemHeight(row.Editor->ListMeasureHeight("1", Canvas()));
    } else {
      valueCombo_->SetStyle(pick ? csDropDownList : csDropDown);
    }
    valueCombo_->SetBounds(splitX_ + 1, r.Top, right - splitX_ - 1, rowHeight_);
    valueCombo_->SetText(row.Value);
    valueCombo_->SetItemIndex(valueCombo_->Items()->IndexOf(row.Value));
    valueCombo_->SetVisible(true);
  } else {
    valueEdit_->SetMaxLength(row.Editor->GetEditLimit());
    valueEdit_->SetReadOnly(row.Attributes.Contains(paReadOnly));
    valueEdit_->SetBounds(splitX_ + 1, r.Top, right - splitX_ - 1, rowHeight_);
    valueEdit_->SetText(row.Value);
    valueEdit_->SetVisible(true);
  }
  if (dialog) {
    valueButton_->SetBounds(right, r.Top, kButtonWidth, rowHeight_);
    valueButton_->SetVisible(true);
  }
  placing_ = false;
}

void TOIPropertyGrid::reportError(const std::string& Message) {
  MessageDlg(Message, mtError, TMsgDlgButtons{mbOK}, 0);
}

// Called for Enter and for a choice from the list. A read-only row is skipped unless it has a
// value list.
void TOIPropertyGrid::CommitValue() {
  if (itemIndex_ < 0) return;
  TRow& row = *rows_[itemIndex_];
  if (row.Attributes.Contains(paReadOnly) && !row.Attributes.Contains(paValueList)) return;
  std::string text = valueCombo_->Visible() ? valueCombo_->Text() : valueEdit_->Text();
  // Unchanged text is not written. Components with differing values show an empty text, so leaving
  // it empty does not overwrite them.
  if (text == row.Value) return;
  try {
    // The row reference is not used after this call; the code below goes by index again, since the
    // list may have been rebuilt meanwhile.
    row.Editor->SetValue(text);
  } catch (const Exception& e) {
    reportError(e.Message);
  }
  // The editor may have changed the rows' sources (a rename, a new handler).
  if (itemIndex_ >= 0 && itemIndex_ < RowCount()) {
    // Also puts the old value back after a refused one, because the value is read from the editor
    // again.
    RefreshValues();
    const std::string& value = rows_[itemIndex_]->Value;
    valueEdit_->SetText(value);
    valueCombo_->SetText(value);
  }
  if (OnModified) OnModified();
}

// Accepts -1, which the button and Ctrl+Enter pass when no row is selected. The index is tested
// again after Edit, which may have left fewer rows.
void TOIPropertyGrid::EditRow(int Index) {
  if (Index < 0 || Index >= RowCount()) return;
  try {
    rows_[Index]->Editor->Edit();
  } catch (const Exception& e) {
    reportError(e.Message);
  }
  if (Index < RowCount()) {
    RefreshValues();
    if (OnModified) OnModified();
  }
}

// Handles keys while a value control has the focus. Setting Key to 0 marks it as used. Escape
// restores the row's text without calling the editor, and the arrows change rows only from the
// plain edit, since the combo box needs them for its own list.
void TOIPropertyGrid::valueKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    Key = 0;
    if (Shift.Contains(ssCtrl)) EditRow(itemIndex_);
    else CommitValue();
  } else if (Key == VK_ESCAPE && itemIndex_ >= 0) {
    Key = 0;
    valueEdit_->SetText(rows_[itemIndex_]->Value);
    valueCombo_->SetText(rows_[itemIndex_]->Value);
  } else if ((Key == VK_UP || Key == VK_DOWN) && !valueCombo_->Visible()) {
    int next = itemIndex_ + (Key == VK_UP ? -1 : 1);
    Key = 0;
    if (next >= 0 && next < RowCount()) SetItemIndex(next);
  }
}

// Choosing an item commits at once, without Enter.
void TOIPropertyGrid::valueSelected(TObject*) {
  if (!placing_) CommitValue();
}

void TOIPropertyGrid::valueButtonClick(TObject*) { EditRow(itemIndex_); }

// The combo box holds the selected row's values, so that row's editor draws them; without a
// selection there is no editor to ask.
void TOIPropertyGrid::valueDrawItem(TObject*, int Index, TRect ARect, TOwnerDrawState State) {
  if (itemIndex_ < 0 || Index < 0 || Index >= valueCombo_->Items()->Count()) return;
  rows_[itemIndex_]->Editor->ListDrawValue(valueCombo_->Items()->Get(Index), Index, valueCombo_->Canvas(), ARect,
                                           State.Contains(odSelected), State.Contains(odComboBoxEdit));
}

void TOIPropertyGrid::Paint() {
  TCanvas* c = Canvas();
  TRect all = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(all);
  // One row more than fits whole, so that a partly visible last row is painted: a height of 110
  // gives 5 + 1 rows.
  int visibleEnd = std::min(RowCount(), topRow_ + all.Bottom / rowHeight_ + 1);
  c->Pen()->SetColor(clSilver);
  for (int i = topRow_; i < visibleEnd; ++i) {
    const TRow& row = *rows_[i];
    TRect r = RowRect(i);
    if (i == itemIndex_) {
      c->Brush()->SetColor(clHighlight);
      c->FillRect(TRect{0, r.Top, splitX_, r.Bottom});
      c->Font()->SetColor(HighlightFontColor);
    } else {
      c->Font()->SetColor(clWindowText);
    }
    // Text is drawn without a background so that it does not cover the highlight; the solid style
    // is restored below for the next row's fill.
    c->Brush()->SetStyle(bsClear);
    int x = 2 + row.Level * kLevelIndent;
    if (row.Attributes.Contains(paSubProperties)) c->TextOut(x, r.Top + 2, row.Expanded ? "-" : "+");
    c->TextRect(TRect{0, r.Top, splitX_, r.Bottom}, x + 10, r.Top + 2, row.Name);
    c->Font()->SetColor(row.IsDefault ? DefaultValueColor : ValueColor);
    c->TextRect(TRect{splitX_ + 1, r.Top, r.Right, r.Bottom}, splitX_ + 4, r.Top + 2, row.Value);
    c->Brush()->SetStyle(bsSolid);
    c->MoveTo(0, r.Bottom - 1);
    c->LineTo(r.Right, r.Bottom - 1);
  }
  c->MoveTo(splitX_, 0);
  // The dividing line ends with the last row instead of running through the empty area.
  c->LineTo(splitX_, std::min(all.Bottom, (visibleEnd - topRow_) * rowHeight_));
}

void TOIPropertyGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  int row = RowAt(Y);
  // Kept for DblClick, which receives no position. A click below the rows stores -1, so a double
  // click there does nothing.
  lastClickRow_ = row;
  if (row < 0) return;
  if (CanFocus()) SetFocus();
  // The "+" or "-" before the name opens or closes the nested rows.
  int signRight = 2 + rows_[row]->Level * kLevelIndent + 10;
  if (X < signRight && rows_[row]->Attributes.Contains(paSubProperties)) {
    // Opening and closing change only the rows after this one, so the index is still right for
    // SetItemIndex below.
    if (rows_[row]->Expanded) CollapseRow(row);
    else ExpandRow(row);
  }
  SetItemIndex(row);
}

// A row with sub-properties opens or closes, unless it also has a dialog; that one, like a plain
// row, goes to its editor's Edit.
void TOIPropertyGrid::DblClick() {
  TCustomControl::DblClick();
  if (lastClickRow_ < 0) return;
  TRow& row = *rows_[lastClickRow_];
  if (row.Attributes.Contains(paSubProperties) && !row.Attributes.Contains(paDialog)) {
    if (row.Expanded) CollapseRow(lastClickRow_);
    else ExpandRow(lastClickRow_);
    return;
  }
  EditRow(lastClickRow_);
}

// Moves the selection while the grid itself has the focus; valueKeyDown does so from the edit. At
// the first or last row the key is left unhandled.
void TOIPropertyGrid::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_UP && itemIndex_ > 0) SetItemIndex(itemIndex_ - 1);
  else if (Key == VK_DOWN && itemIndex_ + 1 < RowCount()) SetItemIndex(itemIndex_ + 1);
  else return;
  Key = 0;
}

bool TOIPropertyGrid::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  int visible = visibleRows();
  // A wheel step of 120 moves three rows, upwards when positive. The division drops the rest, so a
  // delta below 40 moves nothing.
  topRow_ = std::clamp(topRow_ - WheelDelta / 40, 0, std::max(0, RowCount() - visible));
  updateScrollBar();
  hideValueEditors();
  if (itemIndex_ >= topRow_ && itemIndex_ < topRow_ + visible) placeValueEditor();
  Invalidate();
  return true;
}

void TOIPropertyGrid::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  // The test of scrollBar_ covers a size change that comes before the constructor has made the
  // bar.
  if (ClientSizeChanged && scrollBar_) updateScrollBar();
  if (ClientSizeChanged && itemIndex_ >= 0) {
    hideValueEditors();
    placeValueEditor();
  }
}

// ---------------------------------------------------------------------------
// The window.

TObjectInspectorDlg::TObjectInspectorDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName("ObjectInspectorDlg");
  SetCaption("Object Inspector");
  SetBounds(0, 130, 250, 560);
  ComponentTree = new TTreeView(this);
  ComponentTree->SetParent(this);
  ComponentTree->SetAlign(alTop);
  ComponentTree->SetHeight(150);
  ComponentTree->SetMultiSelect(true);
  ComponentTree->SetReadOnly(true);
  ComponentTree->SetMultiSelectStyle(TMultiSelectStyle{msControlSelect, msShiftSelect});
  ComponentTree->OnSelectionChanged = TNotifyEvent::Of<&TObjectInspectorDlg::treeSelectionChanged>(this);
  Splitter1 = new TSplitter(this);
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alTop);
  // Equal to the tree's height, which puts the splitter directly beneath the tree.
  Splitter1->SetTop(150);
  NoteBook = new TPageControl(this);
  NoteBook->SetParent(this);
  NoteBook->SetAlign(alClient);
  // Grid is a reference to the member, so the lambda sets PropertyGrid or EventGrid itself as well
  // as returning the sheet.
  auto page = [this](const std::string& Caption, TOIPropertyGrid::TRowFilter Filter, TOIPropertyGrid*& Grid) {
    TTabSheet* sheet = NoteBook->AddTabSheet();
    sheet->SetCaption(Caption);
    Grid = new TOIPropertyGrid(this, Filter);
    Grid->SetParent(sheet);
    Grid->SetAlign(alClient);
    return sheet;
  };
  PropertiesPage = page("Properties", TOIPropertyGrid::rfProperties, PropertyGrid);
  EventsPage = page("Events", TOIPropertyGrid::rfEvents, EventGrid);
  // The changed grid has already refreshed itself, so its handler refreshes the other one before
  // telling the program.
  PropertyGrid->OnModified = [this] {
    EventGrid->RefreshValues();
    if (OnModified) OnModified();
  };
  EventGrid->OnModified = [this] {
    PropertyGrid->RefreshValues();
    if (OnEventsModified) OnEventsModified();
  };
  NoteBook->SetActivePage(PropertiesPage);
}

// The hook's handlers capture this window, so they must be removed before it is gone.
TObjectInspectorDlg::~TObjectInspectorDlg() { detachHook(); }

// Can be called repeatedly: without a hook it returns at once. The handler numbers belong to the
// hook that gave them, so they are removed before hook_ changes.
void TObjectInspectorDlg::detachHook() {
  if (!hook_) return;
  hook_->RemoveHandlerModified(modifiedHandler_);
  hook_->RemoveHandlerPersistentDeleting(deletingHandler_);
  hook_ = nullptr;
}

// Switching hooks ends with an empty selection, so no rows remain that were built with the old
// hook.
void TObjectInspectorDlg::SetPropertyEditorHook(TPropertyEditorHook* Hook) {
  if (Hook == hook_) return;
  detachHook();
  hook_ = Hook;
  if (hook_) {
    modifiedHandler_ = hook_->AddHandlerModified([this](TObject*) { RefreshPropertyValues(); });
    // A deleted component leaves the selection before its editors can reach it.
    deletingHandler_ = hook_->AddHandlerPersistentDeleting([this](TPersistent* APersistent) {
      auto at = std::find(selection_.begin(), selection_.end(), APersistent);
      if (at == selection_.end()) return;
      // Works on a copy, with the position taken from the original, and lets SetSelection replace
      // the list and rebuild both grids without the deleted object.
      TPersistentSelectionList rest = selection_;
      rest.erase(rest.begin() + (at - selection_.begin()));
      SetSelection(rest);
    });
  }
  SetSelection({});
}

// Sets the selection from code; it does not call OnSelectPersistentsInOI, so the sender gets no
// echo. Components added under the same root do not appear in the tree through this call; that
// takes FillComponentList.
void TObjectInspectorDlg::SetSelection(const TPersistentSelectionList& Selection) {
  selection_ = Selection;
  // The tree is made again only for another root; else its selection follows.
  if ((hook_ ? hook_->LookupRoot() : nullptr) != treeRoot_) FillComponentList();
  else selectTreeNodes();
  PropertyGrid->BuildPropertyList(hook_, selection_);
  EventGrid->BuildPropertyList(hook_, selection_);
}

void TObjectInspectorDlg::RefreshPropertyValues() {
  PropertyGrid->RefreshValues();
  EventGrid->RefreshValues();
}

// Builds the rows anew from the same selection, which also collapses expanded rows;
// RefreshPropertyValues keeps them.
void TObjectInspectorDlg::RefreshSelection() { SetSelection(selection_); }

// Nodes carry the component's address as their data. This and the cast in treeSelectionChanged
// rely on a component having the same address as its TPersistent base.
TTreeNode* TObjectInspectorDlg::NodeOf(TPersistent* APersistent) const {
  return ComponentTree->Items()->FindNodeWithData(PtrInt(APersistent));
}

// Adds the components that belong under Parent, scanning all of Root's components at each level.
// With Button1 on Panel1, the pass for the root adds Panel1 and the nested pass adds Button1. A
// control whose parent is not owned by Root is listed under the root, as that parent has no node.
void TObjectInspectorDlg::addComponentNodes(TTreeNode* ParentNode, TComponent* Parent, TComponent* Root) {
  // Controls under their parent control, everything else under the root.
  for (int i = 0; i < Root->ComponentCount(); ++i) {
    TComponent* c = Root->Components(i);
    auto* control = dynamic_cast<TControl*>(c);
    TComponent* parent = control && control->Parent() && control->Parent() != Root &&
                                 control->Parent()->Owner() == Root
                             ? control->Parent()
                             : Root;
    if (parent != Parent) continue;
    TTreeNode* node = ComponentTree->Items()->AddChildObject(ParentNode, c->Name() + ": " + c->ClassName(), PtrInt(c));
    // Only window controls can be parents, so the others need no further pass.
    if (dynamic_cast<TWinControl*>(c)) addComponentNodes(node, c, Root);
  }
}

void TObjectInspectorDlg::FillComponentList() {
  fillingTree_ = true;
  ComponentTree->BeginUpdate();
  ComponentTree->Items()->Clear();
  TComponent* root = hook_ ? hook_->LookupRoot() : nullptr;
  // Remembered so that SetSelection can tell whether the tree still shows the current root.
  treeRoot_ = root;
  if (root) {
    TTreeNode* rootNode =
        ComponentTree->Items()->AddChildObject(nullptr, root->Name() + ": " + root->ClassName(), PtrInt(root));
    addComponentNodes(rootNode, root, root);
    ComponentTree->FullExpand();
  }
  ComponentTree->EndUpdate();
  // Clearing the tree lost its selection, so it is set again while fillingTree_ still blocks the
  // change event.
  selectTreeNodes();
  fillingTree_ = false;
}

// Shows selection_ in the tree; objects without a node are passed over.
void TObjectInspectorDlg::selectTreeNodes() {
  // The former flag is restored at the end instead of being cleared, because FillComponentList
  // calls this while its own filling is still going on.
  bool filling = fillingTree_;
  fillingTree_ = true;
  ComponentTree->Items()->ClearMultiSelection(true);
  bool first = true;
  for (TPersistent* p : selection_)
    if (TTreeNode* node = NodeOf(p)) {
      if (first) ComponentTree->SetSelected(node);
      else node->SetMultiSelected(true);
      first = false;
    }
  fillingTree_ = filling;
}

// Takes over a selection made by the user. It updates the grids directly instead of calling
// SetSelection, which would set the tree's selection again while the user is changing it.
void TObjectInspectorDlg::treeSelectionChanged(TObject*) {
  if (fillingTree_) return;
  TPersistentSelectionList chosen;
  for (int i = 0; i < ComponentTree->Items()->SelectionCount(); ++i)
    chosen.push_back(reinterpret_cast<TPersistent*>(ComponentTree->Items()->GetSelections(i)->Data()));
  // If the multiple selection is empty, the tree's single selected node counts.
  if (chosen.empty() && ComponentTree->Selected())
    chosen.push_back(reinterpret_cast<TPersistent*>(ComponentTree->Selected()->Data()));
  // An event that leaves the same objects in the same order causes no rebuild and no notification.
  if (chosen == selection_) return;
  selection_ = chosen;
  PropertyGrid->BuildPropertyList(hook_, selection_);
  EventGrid->BuildPropertyList(hook_, selection_);
  if (OnSelectPersistentsInOI) OnSelectPersistentsInOI(selection_);
}
