// The shell's small list dialogs and the about box: TUnitForm picks a unit
// (the uses-unit service, the options dialog's data modules), TFrameListForm
// picks a frame to insert, TAboutBox names the product and its version.
#pragma once

#include "platform/gui/form.h"

class TButton;
class TLabel;
class TListBox;
class TPageControl;

class TUnitForm : public TForm {
  VELKO_CLASS_DECLARE(TUnitForm)
 public:
  explicit TUnitForm(TComponent* AOwner);
  // Hidden on close; OK is refused while the list is empty or nothing is picked.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void ListBox1DblClick(TObject* Sender);
  TListBox* ListBox1;
  TButton *Button1, *Button2;
};

class TFrameListForm : public TForm {
  VELKO_CLASS_DECLARE(TFrameListForm)
 public:
  explicit TFrameListForm(TComponent* AOwner);
  // Hidden on close; OK is refused while nothing is picked.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void ListBox1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  TListBox* ListBox1;
  TButton *Button1, *Button2;
};

class TAboutBox : public TForm {
  VELKO_CLASS_DECLARE(TAboutBox)
 public:
  explicit TAboutBox(TComponent* AOwner);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void Button1Click(TObject* Sender);
  // Opens the link with the desktop's handler for addresses.
  void Label5MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  TPageControl* PageControl1;
  TLabel* VersionLabel;
  TLabel* Label5;  // the link
  TButton* Button1;
};
