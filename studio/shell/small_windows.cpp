/*
 * Builds three small dialogs in code: each constructor creates its controls and binds their events
 * to methods of the same form. The two list forms share one layout helper and one way of closing:
 * a button, a double click or Enter sets the modal result, and the close query then decides
 * whether the form may go. They hide on closing, so the list and its selection can still be read
 * afterwards, whereas the about box frees itself.
 */
#include "studio/shell/small_windows.h"

#include "builtins/desktop_launch.h"
#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/keys.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/panel.h"
#include "platform/gui/tab_control.h"
#include "project/engine_version.h"
#include "studio/shell/dialog_controls.h"

VELKO_CLASS_DEFINE(TUnitForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TFrameListForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TAboutBox, TForm, nullptr)

namespace {

// A dialog with a list filling it over an "ОК" / "Отмена" row.
TListBox* BuildListDialog(TForm* Form, TButton*& Ok, TButton*& Cancel) {
  // Both buttons come back by reference and the list as the result, so a constructor fills its
  // three fields with one call.
  Form->SetBorderStyle(bsDialog);
  Form->SetPosition(poScreenCenter);
  Form->SetClientWidth(300);
  Form->SetClientHeight(360);
  // The panel takes 42 of the 360 pixels; the list, aligned to the client area, gets the remaining
  // 318.
  TPanel* bottom = AddSidePanel(Form, Form, alBottom, 42);
  Ok = PlaceButton(bottom, Form, "ОК", 104, 8, mrOk);
  Cancel = PlaceButton(bottom, Form, "Отмена", 202, 8, mrCancel);
  auto* list = new TListBox(Form);
  list->SetParent(Form);
  list->SetAlign(alClient);
  return list;
}

}  // namespace

TUnitForm::TUnitForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("UnitForm");
  SetCaption("Units");
  ListBox1 = BuildListDialog(this, Button1, Button2);
  // With sorting on, an item's index need not match the order in which the names were added, so
  // match a pick by its text.
  ListBox1->SetSorted(true);
  ListBox1->OnDblClick = TNotifyEvent::Of<&TUnitForm::ListBox1DblClick>(this);
  OnCloseQuery = TCloseQueryEvent::Of<&TUnitForm::FormCloseQuery>(this);
  OnClose = TCloseEvent::Of<&TUnitForm::FormClose>(this);
}

void TUnitForm::FormCloseQuery(TObject*, bool& CanClose) {
  // A close with another result, such as Cancel, passes with CanClose as it came. A double click
  // that picks nothing is stopped here too, since it also sets mrOk.
  if (ModalResult() == mrOk && (ListBox1->Items()->Count() == 0 || ListBox1->ItemIndex() < 0)) CanClose = false;
}

void TUnitForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caHide; }

void TUnitForm::ListBox1DblClick(TObject*) { SetModalResult(mrOk); }

TFrameListForm::TFrameListForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("FrameListForm");
  SetCaption("Frame list");
  // Sorting is not switched on here, unlike in TUnitForm, so the items stay in the order they are
  // added.
  ListBox1 = BuildListDialog(this, Button1, Button2);
  ListBox1->OnKeyDown = TKeyEvent::Of<&TFrameListForm::ListBox1KeyDown>(this);
  OnCloseQuery = TCloseQueryEvent::Of<&TFrameListForm::FormCloseQuery>(this);
  OnClose = TCloseEvent::Of<&TFrameListForm::FormClose>(this);
}

void TFrameListForm::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() == mrOk && ListBox1->ItemIndex() < 0) CanClose = false;
}

void TFrameListForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caHide; }

void TFrameListForm::ListBox1KeyDown(TObject*, Word& Key, TShiftState) {
  // Enter with no item picked also sets mrOk; FormCloseQuery then refuses the close.
  if (Key == VK_RETURN) SetModalResult(mrOk);
}

TAboutBox::TAboutBox(TComponent* AOwner) : TForm(AOwner) {
  SetName("AboutBox");
  SetCaption("О программе");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(480);
  SetClientHeight(300);
  OnShow = TNotifyEvent::Of<&TAboutBox::FormShow>(this);
  OnClose = TCloseEvent::Of<&TAboutBox::FormClose>(this);

  TPanel* bottom = AddSidePanel(this, this, alBottom, 42);
  // This button gets no modal result; its click handler calls Close instead.
  Button1 = PlaceButton(bottom, this, "Закрыть", 382, 8);
  Button1->OnClick = TNotifyEvent::Of<&TAboutBox::Button1Click>(this);

  PageControl1 = new TPageControl(this);
  PageControl1->SetParent(this);
  PageControl1->SetAlign(alClient);
  TTabSheet* about = AddTabPage(PageControl1, this, "О программе");
  TLabel* product = PlaceLabel(about, this, "Велко-Паскаль", 16, 12, 448);
  product->Font()->SetSize(20);
  product->Font()->SetStyle(TFontStyles{fsBold});
  VersionLabel = PlaceLabel(about, this, "Версия: ", 16, 56, 448);
  PlaceLabel(about, this, "Среда разработки и исполнения приложений на языке Паскаль.", 16, 84, 448);
  PlaceLabel(about, this, "Собрано компилятором C++ с библиотекой Qt 6.", 16, 108, 448);
  Label5 = PlaceLabel(about, this, "https://velko-pascal.org", 16, 140, 448);
  Label5->Font()->SetColor(clBlue);
  Label5->Font()->SetStyle(TFontStyles{fsUnderline});
  Label5->OnMouseUp = TMouseEvent::Of<&TAboutBox::Label5MouseUp>(this);
  TTabSheet* people = AddTabPage(PageControl1, this, "Участники проекта");
  PlaceLabel(people, this, "Разработчики и тестировщики сообщества Велко-Паскаль.", 16, 12, 448);
}

void TAboutBox::FormShow(TObject*) {
  // The label holds only the prefix until the form is shown. Numbers 3, 1 and 4 would give
  // "Версия: 3.1.4".
  VersionLabel->SetCaption("Версия: " + std::to_string(EngineVMajor) + "." + std::to_string(EngineVMinor) + "." +
                           std::to_string(EngineVRevision));
}

// The form is destroyed after it closes, so a pointer kept to it must not be used or deleted
// afterwards.
void TAboutBox::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caFree; }

void TAboutBox::Button1Click(TObject*) { Close(); }

// The label's caption doubles as the address to open, so changing the visible text changes the
// target. Any mouse button triggers it.
void TAboutBox::Label5MouseUp(TObject*, TMouseButton, TShiftState, int, int) { OpenWithDesktop(Label5->Caption()); }
