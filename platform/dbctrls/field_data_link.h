// TFieldDataLink: the link of a control that shows and edits one field of a
// dataset's current record. The control names the field (FieldName) and is
// told through its callbacks when the value to show changed, when it must
// write its pending value into the field, and when editing starts or ends.
#pragma once

#include <functional>
#include <string>

#include "platform/db/data_link.h"

class TComponent;
class TField;

class TFieldDataLink : public TDataLink {
  VELKO_CLASS_DECLARE(TFieldDataLink)
 public:
  explicit TFieldDataLink(TComponent* AControl) : control_(AControl) { VisualControl = true; }

  TComponent* Control() const { return control_; }
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& Value);
  // The bound field while the link is active and the dataset has it.
  TField* Field() const { return field_; }
  // Whether the user may change the value: the link, the field and the dataset allow it.
  bool CanModify() const;
  // Puts the dataset into edit state for a change the control already shows;
  // answers whether the link is editing. The record notification that editing
  // sends does not reach the control, so the change it shows stays.
  bool Edit();
  // The control holds a value not yet written into the field.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  // Drops the pending value: the control shows the field's value again.
  void Reset();

  // The control shows Field's value (Field may be nullptr: no field).
  std::function<void()> OnDataChange;
  // The control writes its value into Field.
  std::function<void()> OnUpdateData;
  std::function<void()> OnEditingChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* AField) override;
  void UpdateData() override;
  void FocusControl(TField*& AField) override;

 private:
  void updateField();
  TComponent* control_;
  std::string fieldName_;
  TField* field_ = nullptr;
  bool modified_ = false;
  bool startingEdit_ = false;
};

// Runs Action with Flag set, so that changes the action makes are known as the
// program's own (a control showing a field's value is not a user's edit).
void WhileSet(bool& Flag, const std::function<void()>& Action);
