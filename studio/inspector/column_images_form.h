// The editor of a grid column's value-to-picture list: the pairs "value=picture
// index" on the left, the pictures of the grid's image list on the right. A
// picture is given to the current pair by a double click or Enter on it.
#pragma once

#include "platform/gui/control_types.h"
#include "platform/gui/form.h"
#include "platform/gui/grids.h"
#include "platform/gui/stdctrl_types.h"

class TButton;
class TCustomImageList;
class TListBox;
class TValueListEditor;

class TxColumnImagesForm : public TForm {
  VELKO_CLASS_DECLARE(TxColumnImagesForm)
 public:
  explicit TxColumnImagesForm(TComponent* AOwner);

  TValueListEditor* ValueListEditor1 = nullptr;
  TListBox* ListBox1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);

  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void FormShow(TObject* Sender);
  void ListBox1DblClick(TObject* Sender);
  void ListBox1DrawItem(TObject* Control, int Index, TRect ARect, TOwnerDrawState State);
  void ListBox1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ValueListEditor1DrawCell(TObject* Sender, int aCol, int aRow, TRect aRect, TGridDrawState aState);
  void ValueListEditor1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ValueListEditor1SelectCell(TObject* Sender, int aCol, int aRow, bool& CanSelect);

 private:
  void takeSelectedPicture();
  TCustomImageList* images_ = nullptr;  // not owned
};

// The one column-images window while it is open.
extern TxColumnImagesForm* xColumnImagesForm;
