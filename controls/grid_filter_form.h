// TGridFilterForm: the small dialog of the data grid's user filter. It asks for
// a value, whether records must contain it or start with it and whether letter
// case matters, and switches the owning grid's filter on or off. Built in code
// and created for each use; it frees itself when closed.
#pragma once

#include <string>

#include "platform/gui/form.h"

class TPanel;
class TRadioButton;
class TEdit;
class TCheckBox;
class TButton;
class TField;
class TCustomXDBGrid;

class TGridFilterForm : public TForm {
  VELKO_CLASS_DECLARE(TGridFilterForm)
 public:
  explicit TGridFilterForm(TComponent* AOwner);
  // The field the filter applies to.
  TField* FilterField = nullptr;

  TPanel* Panel1;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;
  TEdit* Edit1;
  TCheckBox* CheckBox1;
  TButton* Button1;
  TButton* Button2;

  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Edit1Enter(TObject* Sender);
  void Edit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void FormDestroy(TObject* Sender);

 private:
  TCustomXDBGrid* grid();
};

// The last filter dialog made (nullptr once it is gone).
extern TGridFilterForm* GridFilterForm;
