/*
 * Builds a dialog that gives each text value in the left grid a picture number. SetImages fills
 * the right list with one numbered item per picture; a double click or Enter there goes through
 * takeSelectedPicture, which writes the item's index as text into column 1 of the current row. The
 * grid's draw handler turns that text back into a picture. Both draw handlers use the image list
 * passed to SetImages, which must outlive its use here.
 */
#include "studio/inspector/column_images_form.h"

#include <cstdlib>

#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/image_list.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_box.h"
#include "platform/gui/value_list_editor.h"

VELKO_CLASS_DEFINE(TxColumnImagesForm, TForm, nullptr)

TxColumnImagesForm* xColumnImagesForm = nullptr;

namespace {
// The picture index a value cell holds; false for any other text.
bool pictureIndexOf(const std::string& Text, int& Index) {
  // Nine characters give at most 999999999, which fits an int, so neither strtol nor the cast
  // below can overflow. A sign is accepted: "-1" gives -1, so the caller has to check the range.
  if (Text.empty() || Text.size() > 9) return false;
  char* end = nullptr;
  long v = std::strtol(Text.c_str(), &end, 10);
  // The whole text must be a number: "12" ends at the terminator and passes, "12a" stops at the
  // "a" and fails.
  if (*end != '\0') return false;
  Index = int(v);
  return true;
}
}  // namespace

TxColumnImagesForm::TxColumnImagesForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("xColumnImagesForm");
  SetCaption("xColumn Images");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(340);
  SetClientHeight(400);
  OnClose = TCloseEvent::Of<&TxColumnImagesForm::FormClose>(this);
  OnShow = TNotifyEvent::Of<&TxColumnImagesForm::FormShow>(this);

  ValueListEditor1 = new TValueListEditor(this);
  ValueListEditor1->SetName("ValueListEditor1");
  ValueListEditor1->SetParent(this);
  ValueListEditor1->SetBounds(8, 8, 200, 320);
  ValueListEditor1->SetFixedCols(0);
  ValueListEditor1->SetColWidths(0, 64);
  ValueListEditor1->SetColWidths(1, 115);
  ValueListEditor1->SetOptions(ValueListEditor1->Options() + TGridOptions{goEditing});
  ValueListEditor1->OnDrawCell = TOnDrawCell::Of<&TxColumnImagesForm::ValueListEditor1DrawCell>(this);
  ValueListEditor1->OnKeyDown = TKeyEvent::Of<&TxColumnImagesForm::ValueListEditor1KeyDown>(this);
  ValueListEditor1->OnSelectCell = TOnSelectCellEvent::Of<&TxColumnImagesForm::ValueListEditor1SelectCell>(this);

  ListBox1 = new TListBox(this);
  ListBox1->SetName("ListBox1");
  ListBox1->SetParent(this);
  ListBox1->SetBounds(216, 8, 116, 384);
  // OnDrawItem is raised only for an owner-drawn list; the fixed style uses one height for all
  // items, which SetImages sets.
  ListBox1->SetStyle(lbOwnerDrawFixed);
  ListBox1->OnDblClick = TNotifyEvent::Of<&TxColumnImagesForm::ListBox1DblClick>(this);
  ListBox1->OnDrawItem = TDrawItemEvent::Of<&TxColumnImagesForm::ListBox1DrawItem>(this);
  ListBox1->OnKeyDown = TKeyEvent::Of<&TxColumnImagesForm::ListBox1KeyDown>(this);

  auto button = [this](const char* Name, const char* Caption, int Top, TModalResult Result) {
    auto* b = new TButton(this);
    b->SetName(Name);
    b->SetParent(this);
    b->SetCaption(Caption);
    b->SetBounds(8, Top, 203, 25);
    b->ModalResult = Result;
    return b;
  };
  Button1 = button("Button1", "ОК", 336, mrOk);
  Button2 = button("Button2", "Cancel", 367, mrCancel);
  SetCancelControl(Button2);
}

void TxColumnImagesForm::SetImages(TCustomImageList* Value) {
  // The same pointer changes nothing, so pictures added to a list already set do not appear in
  // ListBox1.
  if (Value == images_) return;
  images_ = Value;
  ListBox1->Items()->Clear();
  if (!images_) return;
  // The two extra pixels leave one above and one below the picture, which is drawn at Top + 1:
  // height 16 gives items of 18.
  ListBox1->SetItemHeight(images_->Height() + 2);
  // An item's position is its picture index; drawing and takeSelectedPicture both rely on it, so
  // the list must stay unsorted and without gaps.
  for (int i = 0; i < images_->Count(); ++i) ListBox1->Items()->Add(std::to_string(i));
}

// Hiding keeps the form object and its cells, so the pairs can still be read after closing.
void TxColumnImagesForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caHide; }

void TxColumnImagesForm::FormShow(TObject*) { ValueListEditor1->SetCol(0); }

void TxColumnImagesForm::takeSelectedPicture() {
  int picture = ListBox1->ItemIndex();
  if (picture < 0) return;
  int row = ValueListEditor1->Row();
  // A header row or a row without a pair takes no picture.
  if (row < ValueListEditor1->FixedRows() || ValueListEditor1->IsEmptyRow(row)) return;
  ValueListEditor1->SetCells(1, row, std::to_string(picture));
}

void TxColumnImagesForm::ListBox1DblClick(TObject*) { takeSelectedPicture(); }

void TxColumnImagesForm::ListBox1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  takeSelectedPicture();
  // A zero key counts as handled, so Enter goes no further.
  Key = 0;
}

void TxColumnImagesForm::ListBox1DrawItem(TObject*, int Index, TRect ARect, TOwnerDrawState State) {
  TCanvas* c = ListBox1->Canvas();
  c->Brush()->SetColor(State.Contains(odSelected) ? TColor(0xC0C0C0) : clWhite);
  c->FillRect(ARect);
  int textLeft = ARect.Left + 1;
  if (images_) {
    images_->Draw(c, ARect.Left + 1, ARect.Top + 1, Index);
    // The number follows the picture: with width 16 it starts at Left + 21.
    textLeft += images_->Width() + 4;
  }
  c->Font()->SetColor(clBlack);
  c->TextOut(textLeft, ARect.Top + 1, ListBox1->Items()->Get(Index));
}

void TxColumnImagesForm::ValueListEditor1DrawCell(TObject*, int aCol, int aRow, TRect aRect, TGridDrawState) {
  if (!images_ || aCol != 1 || aRow < ValueListEditor1->FixedRows()) return;
  // A value that is no picture index simply shows no picture.
  int picture = 0;
  if (!pictureIndexOf(ValueListEditor1->Cells(aCol, aRow), picture) || picture < 0 || picture >= images_->Count())
    return;
  images_->Draw(ValueListEditor1->Canvas(), aRect.Right - images_->Width() - 2, aRect.Top + 2, picture);
}

void TxColumnImagesForm::ValueListEditor1KeyDown(TObject*, Word& Key, TShiftState Shift) {
  // Only Ctrl+Delete removes a pair; Delete alone is left to text editing.
  if (Key != VK_DELETE || !Shift.Contains(ssCtrl)) return;
  int row = ValueListEditor1->Row();
  if (row >= ValueListEditor1->FixedRows() && row < ValueListEditor1->RowCount()) ValueListEditor1->DeleteRow(row);
  Key = 0;
}

// Refusing column 1 also keeps the current row when a picture cell of another row is clicked.
void TxColumnImagesForm::ValueListEditor1SelectCell(TObject*, int aCol, int, bool& CanSelect) {
  // Values come from the pictures only.
  if (aCol == 1) CanSelect = false;
}
