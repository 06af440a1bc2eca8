/*
 * Ties a control to one named field and tracks whether the control holds a value the field lacks.
 * updateField finds the field again when the name, the active state or the layout changes; record
 * notices only make the control show it again. Both drop a pending value, while UpdateData has the
 * control write it first.
 */
#include "platform/dbctrls/field_data_link.h"

#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/gui/win_control.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TFieldDataLink, TDataLink, nullptr)

void WhileSet(bool& Flag, const std::function<void()>& Action) {
  // Restoring the old value instead of false keeps the flag set for an outer call when calls nest.
  const bool old = Flag;
  Flag = true;
  TScopeExit restoreFlag([&] { Flag = old; });
  Action();
}

void TFieldDataLink::SetFieldName(const std::string& Value) {
  if (Value == fieldName_) return;
  fieldName_ = Value;
  updateField();
}

void TFieldDataLink::updateField() {
  TField* found = Active() && !fieldName_.empty() ? DataSet()->FindField(fieldName_) : nullptr;
  if (found != field_) field_ = found;
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

// A lookup field is changed through the key fields it names.
bool TFieldDataLink::CanModify() const {
  if (ReadOnly() || !field_) return false;
  if (!field_->Lookup()) return field_->CanModify();
  const std::vector<TField*> keys = DataSet()->GetFieldList(field_->KeyFields());
  // all_of answers true for an empty list, so key fields that name nothing must be ruled out
  // first.
  return !keys.empty() && std::all_of(keys.begin(), keys.end(), [](TField* f) { return f->CanModify(); });
}

bool TFieldDataLink::Edit() {
  if (Editing()) return true;
  if (!CanModify()) return false;
  WhileSet(startingEdit_, [this] { TDataLink::Edit(); });
  return Editing();
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged() { updateField(); }

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::LayoutChanged() { updateField(); }

void TFieldDataLink::RecordChanged(TField* AField) {
  // A null AField means the whole record changed; a notice about another field leaves the pending
  // value alone.
  if (startingEdit_ || (AField && AField != field_)) return;
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::UpdateData() {
  if (!modified_) return;
  if (field_ && OnUpdateData) OnUpdateData();
  modified_ = false;
}

void TFieldDataLink::FocusControl(TField*& AField) {
  auto* control = dynamic_cast<TWinControl*>(control_);
  if (!AField || AField != field_ || !control || !control->CanFocus()) return;
  // Clearing the caller's pointer marks the request as taken: a link asked with it afterwards
  // returns at the check above.
  AField = nullptr;
  control->SetFocus();
}
