// Kestal's entry dialog: the name and the path of one application.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/form.h"

class TButton;
class TxEditButton;
class TxLabeledEdit;
class TOpenDialog;

class TManEditForm : public TForm {
  VELKO_CLASS_DECLARE(TManEditForm)
 public:
  explicit TManEditForm(TComponent* AOwner);
  ~TManEditForm() override;

  void SetEntry(const std::string& Name, const std::string& Path);
  std::string EntryName() const;
  std::string EntryPath() const;

  bool IsNew = false;  // adding: the name must be new
  // Whether an entry already has this name.
  std::function<bool(const std::string& Name)> NameTaken;

  TxEditButton* xEditButton1 = nullptr;
  TxLabeledEdit* xLabeledEdit1 = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;

 private:
  void buildControls();
  void xEditButton1ButtonClick(TObject* Sender);
  void xLabeledEdit1Enter(TObject* Sender);
  void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  // The first thing that keeps the entry from being accepted, with the field
  // to correct; empty when there is none.
  std::string entryProblem(TWinControl*& Field);
};

extern TManEditForm* ManEditForm;
