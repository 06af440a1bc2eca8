// Edits with a button: TEditButton runs OnButtonClick; TFileNameEdit,
// TDirectoryEdit, TDateEdit and TCalcEdit open the file, folder, calendar or
// calculator dialog (through the dialog responder, like every dialog) and take
// its answer into the edit. Each is a container of an inner edit and a
// button at its right.
#pragma once

#include "platform/gui/edit.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/rtl/date_time.h"

enum TEditDialogKind { dkOpen, dkSave, dkPictureOpen, dkPictureSave };
enum TDateOrder { doNone, doMDY, doDMY, doYMd };
// Scripts and object text know TEditDialogKind as TDialogKind (in C++ that name
// belongs to the kinds of dialog requests).
extern const TTypeInfo TI_TDialogKind, TI_TDateOrder;

class TCustomEditButton : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomEditButton)
 public:
  explicit TCustomEditButton(TComponent* AOwner);

  TEdit* Edit() const { return edit_; }
  TSpeedButton* Button() const { return button_; }
  std::string GetText() const override;
  void SetText(const std::string& v) override;
  std::string Text() const { return GetText(); }
  int ButtonWidth() const { return button_->Width(); }
  void SetButtonWidth(int v);
  bool ReadOnly() const { return edit_->ReadOnly(); }
  void SetReadOnly(bool v) { edit_->SetReadOnly(v); }
  std::string ButtonHint() const { return button_->Hint(); }
  void SetButtonHint(const std::string& v) { button_->SetHint(v); }

  TNotifyEvent OnButtonClick, OnChange;

 protected:
  // What the button does; the base runs OnButtonClick.
  virtual void ButtonClick();

 private:
  void buttonClicked(TObject*);
  void editChanged(TObject*);
  TEdit* edit_;
  TSpeedButton* button_;
};

class TEditButton : public TCustomEditButton {
  VELKO_CLASS_DECLARE(TEditButton)
 public:
  using TCustomEditButton::TCustomEditButton;
};

class TFileNameEdit : public TCustomEditButton {
  VELKO_CLASS_DECLARE(TFileNameEdit)
 public:
  explicit TFileNameEdit(TComponent* AOwner);
  std::string FileName() const { return Text(); }
  void SetFileName(const std::string& v) { SetText(v); }
  TEditDialogKind DialogKind = dkOpen;
  std::string DialogTitle;
  std::string Filter;
  int FilterIndex = 0;
  std::string InitialDir;
  std::string DefaultExt;
  TNotifyEvent OnAcceptFileName;

 protected:
  void ButtonClick() override;
};

class TDirectoryEdit : public TCustomEditButton {
  VELKO_CLASS_DECLARE(TDirectoryEdit)
 public:
  explicit TDirectoryEdit(TComponent* AOwner);
  std::string Directory() const { return Text(); }
  void SetDirectory(const std::string& v) { SetText(v); }
  std::string DialogTitle;
  std::string RootDir;

 protected:
  void ButtonClick() override;
};

class TDateEdit : public TCustomEditButton {
  VELKO_CLASS_DECLARE(TDateEdit)
 public:
  explicit TDateEdit(TComponent* AOwner);
  // The date the text holds (0 when it holds none); set, the text shows it in
  // the short date format. Object text keeps the text; scripts reach Date
  // through the extra controls' importer, which converts any value to a date.
  TDateTime Date() const;
  void SetDate(TDateTime v);
  TDateOrder DateOrder = doNone;
  std::string DialogTitle;

 protected:
  void ButtonClick() override;
};

class TCalcEdit : public TCustomEditButton {
  VELKO_CLASS_DECLARE(TCalcEdit)
 public:
  explicit TCalcEdit(TComponent* AOwner);
  // The number the text holds (0 when it holds none).
  double AsFloat() const;
  void SetAsFloat(double v);
  int AsInteger() const { return int(AsFloat()); }
  void SetAsInteger(int v) { SetAsFloat(v); }
  std::string DialogTitle;

 protected:
  void ButtonClick() override;
};
