/*
 * Builds the two read-only text windows in code. A list window is filled through SetLines, and its
 * search runs from the action to the find dialog and back into findNext, which moves the memo's
 * selection; that selection is also where the next search starts. Both windows free themselves on
 * closing. The global pointers are set by the constructors and cleared as the windows go, so they
 * have to be tested for null before use.
 */
#include "studio/shell/info_forms.h"

#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/button.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/memo.h"
#include "platform/gui/panel.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TvpInfoForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TInfoForm, TForm, nullptr)

TvpInfoForm* vpInfoForm = nullptr;
// ShowTypeDescription tests this pointer to decide whether to create a window, so it must not
// outlive the window it names.
TInfoForm* InfoForm = nullptr;

namespace {

TMemo* AddMemo(TForm* Form) {
  auto* memo = new TMemo(Form);
  memo->SetName("Memo1");
  memo->SetParent(Form);
  // Takes the space the panel leaves, whether that is aligned to the top or to the bottom.
  memo->SetAlign(alClient);
  memo->SetScrollBars(ssAutoBoth);
  memo->SetReadOnly(true);
  return memo;
}

// Owner and Parent differ on purpose: the form owns the button and frees it, while the panel
// displays it and sets the origin of Left.
TButton* AddButton(TWinControl* Parent, TComponent* Owner, const std::string& Name, const std::string& Caption,
                   int Left) {
  auto* button = new TButton(Owner);
  button->SetName(Name);
  button->SetParent(Parent);
  button->SetBounds(Left, 6, 130, 27);
  button->SetCaption(Caption);
  return button;
}

}  // namespace

TvpInfoForm::TvpInfoForm(TComponent* AOwner) : TForm(AOwner) {
  // Several list windows may be open at once; the first keeps the form name.
  if (!AOwner || !AOwner->FindComponent("vpInfoForm")) SetName("vpInfoForm");
  SetCaption("Информация");
  SetBounds(200, 150, 700, 500);
  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(39);
  Panel1->SetCaption("");
  Memo1 = AddMemo(this);
  Button1 = AddButton(Panel1, this, "Button1", "Сохранить в файл", 8);
  Button1->OnClick = TNotifyEvent::Of<&TvpInfoForm::Button1Click>(this);
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  SearchFind1 = new TAction(this);
  SearchFind1->SetName("SearchFind1");
  SearchFind1->SetCaption("&Найти ...");
  SearchFind1->SetShortCut(ShortCut('F', TShiftState{ssCtrl}));
  SearchFind1->SetActionList(ActionList1);
  SearchFind1->OnExecute = TNotifyEvent::Of<&TvpInfoForm::SearchFind1Execute>(this);
  // The caption stays empty here because the action assigned next supplies caption, shortcut and
  // click handling.
  Button2 = AddButton(Panel1, this, "Button2", "", 146);
  Button2->SetAction(SearchFind1);
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->DefaultExt = ".txt";
  SaveDialog1->Filter = "Текстовые файлы|*.TXT;*.txt";
  FindDialog1 = new TFindDialog(this);
  FindDialog1->SetName("FindDialog1");
  FindDialog1->OnFind = TNotifyEvent::Of<&TvpInfoForm::findNext>(this);
  OnClose = TCloseEvent::Of<&TvpInfoForm::FormClose>(this);
  vpInfoForm = this;
}

TvpInfoForm::~TvpInfoForm() {
  // With several windows open, closing an older one must not clear the pointer to a newer one.
  if (vpInfoForm == this) vpInfoForm = nullptr;
}

// Collects the lines first and assigns them in one go, which replaces the earlier text instead of
// adding to it.
void TvpInfoForm::SetLines(const std::vector<std::string>& Lines) {
  TStringList list;
  for (const std::string& line : Lines) list.Add(line);
  Memo1->Lines()->Assign(&list);
}

void TvpInfoForm::Button1Click(TObject*) {
  // Cancelling the dialog returns false and writes nothing.
  if (SaveDialog1->Execute()) Memo1->Lines()->SaveToFile(SaveDialog1->FileName);
}

void TvpInfoForm::SearchFind1BeforeExecute(TObject*) {
  if (FindDialog1->Width == 0) FindDialog1->Width = 500;
  // A selection in the memo becomes the search text; without one the text of the previous search
  // stays.
  const std::string selected = Memo1->SelText();
  if (!selected.empty()) FindDialog1->FindText = selected;
}

void TvpInfoForm::SearchFind1Execute(TObject* Sender) {
  SearchFind1BeforeExecute(Sender);
  FindDialog1->Execute();
}

// Finds the next match after the selection and wraps to the start once. The comparison is by bytes
// and so case-sensitive.
void TvpInfoForm::findNext(TObject*) {
  const std::string text = Memo1->Text();
  const std::string& wanted = FindDialog1->FindText;
  if (wanted.empty()) return;
  // The memo counts characters while std::string counts bytes. In "Класс Класс" with the first
  // word selected, character 5 is byte 10; the match is found at byte 11, which converts back to
  // character 6.
  const std::size_t from = UTF8CharToByteIndex(text, std::size_t(Memo1->SelStart() + Memo1->SelLength()));
  std::size_t at = text.find(wanted, from);
  if (at == std::string::npos) at = text.find(wanted);
  if (at == std::string::npos) return;
  Memo1->SetSelStart(int(UTF8Length(std::string_view(text).substr(0, at))));
  Memo1->SetSelLength(int(UTF8Length(wanted)));
}

// Callers create these windows with new and keep no pointer, so closing has to free them rather
// than hide them.
void TvpInfoForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caFree; }

TInfoForm::TInfoForm(TComponent* AOwner) : TForm(AOwner) {
  if (!AOwner || !AOwner->FindComponent("InfoForm")) SetName("InfoForm");
  SetCaption("Информация");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetBounds(300, 200, 420, 320);
  auto* bottom = new TPanel(this);
  bottom->SetParent(this);
  bottom->SetAlign(alBottom);
  bottom->SetHeight(39);
  bottom->SetCaption("");
  Memo1 = AddMemo(this);
  Button1 = AddButton(bottom, this, "Button1", "Закрыть", 8);
  Button1->OnClick = TNotifyEvent::Of<&TInfoForm::Button1Click>(this);
  OnClose = TCloseEvent::Of<&TInfoForm::FormClose>(this);
  OnDestroy = TNotifyEvent::Of<&TInfoForm::FormDestroy>(this);
  InfoForm = this;
}

TInfoForm::~TInfoForm() {
  if (InfoForm == this) InfoForm = nullptr;
}

void TInfoForm::Button1Click(TObject*) { Close(); }

void TInfoForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caFree; }

void TInfoForm::FormDestroy(TObject*) { InfoForm = nullptr; }
