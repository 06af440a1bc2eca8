/*
 * Supplies the editing dialogs for the two-dimensional barcode views and hooks them into the
 * add-in list. frRegisterBarcode2dAddIns records a factory and an initialiser for both view
 * classes; at the first lookup initialiseAddIn creates the form and puts the editing call, button
 * picture and hint into the entry. The forms are reused: Edit loads a view into the controls, runs
 * modally and writes back after OK.
 */
#include "platform/report/report_barcode2d_editors.h"

#include "platform/classes/object_text_reader.h"
#include "platform/classes/publish.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image.h"
#include "platform/gui/memo.h"
#include "platform/gui/picture.h"
#include "platform/report/report_addins.h"

// The component names must match those the TPDF417Form constructor looks up. ModalResult 1 and 2
// are mrOk and mrCancel, which Edit gets back from ShowModal.
const char* const kPDF417FormResource = R"(object PDF417Form: TPDF417Form
  Left = 300
  Height = 240
  Top = 200
  Width = 400
  BorderStyle = bsDialog
  Caption = 'PDF417'
  object Memo1: TMemo
    Left = 8
    Height = 160
    Top = 8
    Width = 384
    TabOrder = 0
  end
  object Button3: TButton
    Left = 8
    Height = 28
    Top = 200
    Width = 90
    Caption = 'DB Data'
    TabOrder = 1
  end
  object Button1: TButton
    Left = 208
    Height = 28
    Top = 200
    Width = 88
    Caption = 'OK'
    ModalResult = 1
    TabOrder = 2
  end
  object Button2: TButton
    Left = 304
    Height = 28
    Top = 200
    Width = 88
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 3
  end
  object Image1: TImage
    Left = 120
    Height = 16
    Top = 204
    Width = 16
    Visible = False
  end
end
)";

VELKO_CLASS_DEFINE(TBarCode2dForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TPDF417Form, TForm, nullptr)
VELKO_CLASS_DEFINE(TfrBarCode2d, TComponent, [] { return static_cast<TObject*>(new TfrBarCode2d); })
VELKO_CLASS_DEFINE(TfrPDF417, TComponent, [] { return static_cast<TObject*>(new TfrPDF417); })
// Published so that the designer can make them and stored forms name them.
VELKO_PUBLISH(TfrBarCode2d) {}
VELKO_PUBLISH(TfrPDF417) {}

namespace {
// The parent is also passed to the constructor as the control's owner.
template <class C>
C* placed(TWinControl* parent, const char* name, int left, int top, int width, int height) {
  auto* control = new C(parent);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// A 16 by 16 tool-button picture: a symbol's finder corner and a few modules
// (stacked: the rows of a PDF417 symbol instead).
void drawIcon(TImage* image, bool stacked) {
  TBitmap* bitmap = image->Picture()->Bitmap();
  bitmap->SetSize(16, 16);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect{0, 0, 16, 16});
  canvas->Brush()->SetColor(clBlack);
  if (stacked) {
    // The step is 1 to 3, so x always advances: at y = 2 the bars stand at 1, 2, 4, 5, 7 and so
    // on. Bars two pixels high in rows three apart leave a white line between the rows.
    for (int y = 2; y < 14; y += 3)
      for (int x = 1; x < 15; x += (x * 7 + y) % 3 + 1) canvas->FillRect(TRect{x, y, x + 1, y + 2});
    return;
  }
  canvas->FillRect(TRect{1, 1, 7, 7});
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect{2, 2, 6, 6});
  canvas->Brush()->SetColor(clBlack);
  canvas->FillRect(TRect{3, 3, 5, 5});
  for (int i = 0; i < 16; ++i) {
    // Scatters the marks by arithmetic, so the icon comes out the same each time: i = 1 gives x
    // 13, y 4. x stays within 8 to 14, clear of the corner square, and y within 1 to 14.
    int x = 8 + (i * 5) % 7, y = 1 + (i * 3) % 14;
    canvas->FillRect(TRect{x, y, x + 1, y + 1});
  }
}

void setMemoText(TMemo* memo, const std::vector<std::string>& lines) {
  memo->Lines()->Clear();
  for (const std::string& line : lines) memo->Lines()->Add(line);
}

std::vector<std::string> memoText(TMemo* memo) {
  std::vector<std::string> lines;
  for (int i = 0; i < memo->Lines()->Count(); ++i) lines.push_back(memo->Lines()->Get(i));
  return lines;
}

// "DB Data": the chosen field, in brackets, becomes the whole text.
void chooseField(TMemo* memo) {
  std::string field;
  // With no chooser installed, no choice made or an empty name, the memo keeps its text.
  // Orders.Number becomes [Orders.Number].
  if (frChooseDataField && frChooseDataField(field) && !field.empty()) setMemoText(memo, {"[" + field + "]"});
}

// Each pairing of F and V has its own static form, which the lambda can therefore use without
// capturing it.
template <class F, class V>
void initialiseAddIn(const char* viewClass, const char* hint) {
  // Made once and kept for the life of the process.
  static F* form = new F(nullptr);
  TfrAddInObjectInfo* info = nullptr;
  for (TfrAddInObjectInfo& i : frAddIns())
    if (i.ClassName == viewClass) info = &i;
  if (!info) return;
  info->EditorForm = [](TfrView& view) {
    // A view of another class answers false, just like a cancelled dialog.
    auto* typed = dynamic_cast<V*>(&view);
    return typed && form->Edit(*typed);
  };
  // The entry borrows this bitmap from the form, so the form must not be deleted while the add-in
  // list is in use.
  info->ButtonBmp = form->Image1->Picture()->Bitmap();
  info->ButtonHint = hint;
}
}  // namespace

TBarCode2dForm::TBarCode2dForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("BarCode editor");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 400, 260);
  cbType = placed<TComboBox>(this, "cbType", 8, 8, 200, 28);
  cbType->SetStyle(csDropDownList);
  // Listed in the order of TBarcode2Type, because Edit converts between item index and enumerator
  // by value.
  for (const char* name :
       {"Barcode_QR", "Barcode_MicroQR", "Barcode_Aztec", "Barcode_AztecRune", "Barcode_DataMatrix"})
    cbType->Items()->Add(name);
  Memo1 = placed<TMemo>(this, "Memo1", 8, 44, 384, 160);
  Button3 = placed<TButton>(this, "Button3", 8, 220, 90, 28);
  Button3->SetCaption("DB Data");
  Button3->OnClick = TNotifyEvent::Of<&TBarCode2dForm::button3Click>(this);
  Button1 = placed<TButton>(this, "Button1", 208, 220, 88, 28);
  Button1->SetCaption("OK");
  Button1->ModalResult = mrOk;
  Button2 = placed<TButton>(this, "Button2", 304, 220, 88, 28);
  Button2->SetCaption("Cancel");
  Button2->ModalResult = mrCancel;
  Button2->SetCancel(true);
  Image1 = placed<TImage>(this, "Image1", 120, 224, 16, 16);
  Image1->SetVisible(false);
  drawIcon(Image1, false);
}

void TBarCode2dForm::button3Click(TObject*) { chooseField(Memo1); }

bool TBarCode2dForm::Edit(TfrCustomBarCode2dView& View) {
  cbType->SetItemIndex(View.BarType());
  setMemoText(Memo1, View.Memo);
  if (ShowModal() != mrOk) return false;
  // An index of -1 means nothing is selected; the view then keeps its type.
  if (cbType->ItemIndex() >= 0) View.SetBarType(TBarcode2Type(cbType->ItemIndex()));
  View.Memo = memoText(Memo1);
  return true;
}

TPDF417Form::TPDF417Form(TComponent* AOwner) : TForm(AOwner) {
  TObjectTextReader reader;
  // Creates the child controls, so it has to run before the FindComponent calls.
  reader.ReadRootComponent(kPDF417FormResource, this);
  Memo1 = dynamic_cast<TMemo*>(FindComponent("Memo1"));
  Button1 = dynamic_cast<TButton*>(FindComponent("Button1"));
  Button2 = dynamic_cast<TButton*>(FindComponent("Button2"));
  Button3 = dynamic_cast<TButton*>(FindComponent("Button3"));
  Image1 = dynamic_cast<TImage*>(FindComponent("Image1"));
  Button3->OnClick = TNotifyEvent::Of<&TPDF417Form::button3Click>(this);
  drawIcon(Image1, true);
}

void TPDF417Form::button3Click(TObject*) { chooseField(Memo1); }

bool TPDF417Form::Edit(TfrCustomPDF417View& View) {
  setMemoText(Memo1, View.Memo);
  if (ShowModal() != mrOk) return false;
  // A text the symbol cannot hold is refused, and the view keeps its own.
  std::vector<std::string> before = View.Memo;
  // Regenerate encodes the view's memo, so the new text must be in place before the trial.
  View.Memo = memoText(Memo1);
  try {
    View.Regenerate();
  } catch (const Exception&) {
    View.Memo = before;
    try {
      View.Regenerate();
    } catch (const Exception&) {
      // the text it had fails as well: it stays without a symbol
    }
    // The inner handler has ended by now, so this rethrows the first exception, the one about the
    // refused text.
    throw;
  }
  return true;
}

void frRegisterBarcode2dAddIns() {
  // No form is created at this point, only inside the initialiser. The class name appears twice
  // and must agree exactly, or initialiseAddIn finds no entry and leaves the add-in without an
  // editor.
  frRegisterObject(
      "TfrBarCode2dView", [] { return std::make_unique<TfrBarCode2dView>(); },
      [] { initialiseAddIn<TBarCode2dForm, TfrCustomBarCode2dView>("TfrBarCode2dView", "Add BarCode 2d"); });
  frRegisterObject(
      "TfrPDF417View", [] { return std::make_unique<TfrPDF417View>(); },
      [] { initialiseAddIn<TPDF417Form, TfrCustomPDF417View>("TfrPDF417View", "Add BarCode PDF417"); });
}

// The lookup is made for its side effect: it runs the add-in's initialiser if that has not
// happened yet. The result is not needed.
TfrBarCode2d::TfrBarCode2d(TComponent* AOwner) : TComponent(AOwner) { frFindAddIn("TfrBarCode2dView"); }

TfrPDF417::TfrPDF417(TComponent* AOwner) : TComponent(AOwner) { frFindAddIn("TfrPDF417View"); }
