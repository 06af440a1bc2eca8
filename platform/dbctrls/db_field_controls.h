// The data-aware editions of the standard controls: each shows one field of
// its data source's current record and, where the user can change it, puts the
// dataset into edit state and writes the new value into the field when the
// record is updated (leaving the control, posting the record).
#pragma once

#include <memory>
#include <string>

#include "platform/dbctrls/field_binding.h"
#include "platform/gui/calendar.h"
#include "platform/gui/check_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/group_box.h"
#include "platform/gui/image.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"

class TItemStrings;

class TDBEdit : public TEdit, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBEdit)
 public:
  explicit TDBEdit(TComponent* AOwner);

 protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void UTF8KeyPress(std::string& UTF8Key) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  void dataChange();
};

class TDBText : public TLabel, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBText)
 public:
  explicit TDBText(TComponent* AOwner);
};

// Checked when the field's value is one of ValueChecked's ";"-separated texts
// (a Boolean field: when it is true), grayed for a null value when grayed is allowed.
class TDBCheckBox : public TCheckBox, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBCheckBox)
 public:
  explicit TDBCheckBox(TComponent* AOwner);
  std::string ValueChecked = "True";
  std::string ValueUnchecked = "False";
  bool ReadOnly() const { return dataLink_->ReadOnly(); }
  void SetReadOnly(bool Value) { dataLink_->SetReadOnly(Value); }

 protected:
  void StateChanged() override;
  void DoExit() override;

 private:
  void dataChange();
  void updateData();
};

class TDBComboBox : public TComboBox, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBComboBox)
 public:
  explicit TDBComboBox(TComponent* AOwner);
  bool ReadOnly() const { return dataLink_->ReadOnly(); }
  void SetReadOnly(bool Value) { dataLink_->SetReadOnly(Value); }

  void WidgetSelectionChanged() override;
  void WidgetTextChanged() override;

 protected:
  void DoExit() override;
};

// Selects the item equal to the field's text; the chosen item's text is written.
class TDBListBox : public TListBox, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBListBox)
 public:
  explicit TDBListBox(TComponent* AOwner);
  bool ReadOnly() const { return dataLink_->ReadOnly(); }
  void SetReadOnly(bool Value) { dataLink_->SetReadOnly(Value); }

 protected:
  void SelectionChange(bool User) override;
  void DoExit() override;

 private:
  void dataChange();
};

// Item i stands for Values[i] (for the item's own text when Values has no
// line i); a value no item stands for selects nothing.
class TDBRadioGroup : public TRadioGroup, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBRadioGroup)
 public:
  explicit TDBRadioGroup(TComponent* AOwner);
  ~TDBRadioGroup() override;
  TStrings* Values() const;
  void SetValues(TStrings* Value);
  bool ReadOnly() const { return dataLink_->ReadOnly(); }
  void SetReadOnly(bool Value) { dataLink_->SetReadOnly(Value); }
  // The value the selected item stands for ("" without a selection).
  std::string Value() const;
  TNotifyEvent OnChange;

 protected:
  void Click() override;

 private:
  void dataChange();
  std::unique_ptr<TItemStrings> values_;
};

class TDBMemo : public TMemo, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBMemo)
 public:
  explicit TDBMemo(TComponent* AOwner);

 protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void UTF8KeyPress(std::string& UTF8Key) override;
  void DoExit() override;
};

// Shows a graphic field's picture; a picture put into the image is written
// into the field.
class TDBImage : public TImage, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBImage)
 public:
  explicit TDBImage(TComponent* AOwner);
  bool ReadOnly() const { return dataLink_->ReadOnly(); }
  void SetReadOnly(bool Value) { dataLink_->SetReadOnly(Value); }

 private:
  void pictureChanged(TObject*);
  void dataChange();
  void updateData();
};

class TDBCalendar : public TCalendar, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBCalendar)
 public:
  explicit TDBCalendar(TComponent* AOwner);
  bool ReadOnly() const { return dataLink_->ReadOnly(); }
  void SetReadOnly(bool Value) { dataLink_->SetReadOnly(Value); }

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;

 private:
  // The user moved the day: the record takes it.
  void dayMoved(TDateTime Before);
};

// A group box whose caption is its field's display text; without a field it
// keeps the caption it was given.
class TDBGroupBox : public TGroupBox, public TFieldBinding {
  VELKO_CLASS_DECLARE(TDBGroupBox)
 public:
  explicit TDBGroupBox(TComponent* AOwner);
};

// Writes the control's pending value on leaving it; a value the field refuses
// keeps the focus in the control and raises.
void UpdateOnExit(TWinControl* Control, TFieldDataLink* Link);
