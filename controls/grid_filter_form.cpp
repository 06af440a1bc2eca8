/*
 * Builds the filter dialog's controls in code and turns its buttons and keys into calls on the
 * grid that owns the form. Applying reads the edit, the check box and the first radio button and
 * hands them to the grid together with the name of FilterField, so the creator has to set that
 * field after construction. The grid is looked up through Owner() each time instead of being
 * stored. Closing frees the form, and its destruction clears the global pointer and gives the
 * focus back to the grid.
 */
#include "controls/grid_filter_form.h"

#include "controls/xdbgrids.h"
#include "platform/db/field.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/check_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/panel.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TGridFilterForm, TForm, nullptr)

TGridFilterForm* GridFilterForm = nullptr;

namespace {
// Form is passed as owner and as parent, so it both frees the control and shows it; the pointers
// kept in the form need no delete.
template <class C>
C* placed(TGridFilterForm* Form, const char* Name, int Left, int Top, int Width, int Height) {
  C* control = new C(Form);
  control->SetName(Name);
  control->SetParent(Form);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}
}  // namespace

TGridFilterForm::TGridFilterForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("GridFilterForm");
  SetBorderStyle(bsToolWindow);
  SetPosition(poScreenCenter);
  SetCaption("Фильтр");
  SetClientWidth(345);
  SetClientHeight(232);
  Font()->SetHeight(-13);
  Panel1 = placed<TPanel>(this, "Panel1", 17, 8, 312, 32);
  Panel1->SetBevelOuter(bvLowered);
  Panel1->SetCaption("");
  RadioButton1 = placed<TRadioButton>(this, "RadioButton1", 24, 48, 136, 21);
  RadioButton1->SetCaption("Содержит");
  RadioButton1->SetChecked(true);
  RadioButton1->SetTabStop(true);
  RadioButton2 = placed<TRadioButton>(this, "RadioButton2", 176, 48, 155, 21);
  RadioButton2->SetCaption("Начинается с");
  Edit1 = placed<TEdit>(this, "Edit1", 17, 80, 312, 25);
  Edit1->SetAnchors(TAnchors{akLeft, akTop, akRight});
  // Entering the field must not select the text, because Edit1Enter puts the caret behind it.
  Edit1->AutoSelect = false;
  Edit1->OnEnter = TNotifyEvent::Of<&TGridFilterForm::Edit1Enter>(this);
  Edit1->OnKeyDown = TKeyEvent::Of<&TGridFilterForm::Edit1KeyDown>(this);
  CheckBox1 = placed<TCheckBox>(this, "CheckBox1", 17, 120, 311, 26);
  CheckBox1->SetCaption("Регистрочувствительный фильтр");
  CheckBox1->OnKeyDown = TKeyEvent::Of<&TGridFilterForm::Button1KeyDown>(this);
  Button1 = placed<TButton>(this, "Button1", 16, 184, 151, 29);
  Button1->SetCaption("Включить фильтр");
  Button1->OnClick = TNotifyEvent::Of<&TGridFilterForm::Button1Click>(this);
  Button1->OnKeyDown = TKeyEvent::Of<&TGridFilterForm::Button1KeyDown>(this);
  Button2 = placed<TButton>(this, "Button2", 177, 184, 151, 29);
  Button2->SetCaption("Снять фильтр");
  Button2->OnClick = TNotifyEvent::Of<&TGridFilterForm::Button2Click>(this);
  Button2->OnKeyDown = TKeyEvent::Of<&TGridFilterForm::Button1KeyDown>(this);
  OnClose = TCloseEvent::Of<&TGridFilterForm::FormClose>(this);
  OnDestroy = TNotifyEvent::Of<&TGridFilterForm::FormDestroy>(this);
}

// Gives nullptr when the owner is not such a grid, so each caller tests the result.
TCustomXDBGrid* TGridFilterForm::grid() { return dynamic_cast<TCustomXDBGrid*>(Owner()); }

void TGridFilterForm::Button1Click(TObject*) {
  TCustomXDBGrid* owner = grid();
  if (!owner || !FilterField) return;
  // The earlier filter is dropped before the new one is set. The last argument is true for
  // "contains" and false for "starts with".
  owner->ResetFilter();
  owner->ActivateFilter(FilterField->FieldName(), Edit1->Text(), CheckBox1->Checked(), RadioButton1->Checked());
}

void TGridFilterForm::Button2Click(TObject*) {
  if (TCustomXDBGrid* owner = grid()) owner->ResetFilter();
}

void TGridFilterForm::Button1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_ESCAPE) Close();
}

void TGridFilterForm::Edit1Enter(TObject*) {
  // The caret position counts characters, not bytes: "Фильтр" takes 12 bytes in UTF-8 but gives 6.
  Edit1->SetSelStart(int(UTF8Length(Edit1->Text())));
  Edit1->SetSelLength(0);
}

void TGridFilterForm::Edit1KeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    // The click runs the filter code, which may destroy this form, so the token is taken before it
    // and tested before Close() touches the object. Shift is compared as a whole: Ctrl+Enter
    // filters and closes, while Ctrl+Shift+Enter only filters.
    std::weak_ptr<bool> alive = AliveToken();
    Button1->Click();
    if (!alive.expired() && Shift == TShiftState{ssCtrl}) Close();
  } else if (Key == VK_ESCAPE) {
    Close();
  }
}

void TGridFilterForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caFree; }

void TGridFilterForm::FormDestroy(TObject*) {
  // A newer dialog may already have taken the global pointer, and then it must stay.
  if (GridFilterForm == this) GridFilterForm = nullptr;
  TCustomXDBGrid* owner = grid();
  // The form is also destroyed when its owner is, and a grid in destruction must not receive the
  // focus.
  if (owner && !owner->ComponentState().Contains(csDestroying) && owner->CanFocus()) owner->SetFocus();
}
