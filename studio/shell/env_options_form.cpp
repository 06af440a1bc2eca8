/*
 * Builds the settings dialog in code and shows a live sample of the Pascal colours next to the
 * controls that change them. The constructor places the controls, attaches the handlers and ends
 * with FormCreate, which adds the sample editor. FormShow fills the list with the attributes of
 * SynPasSyn1, and a click in the list loads one attribute into the colour and style controls. From
 * then on a change in those controls goes straight into the attribute, which the sample shares
 * through the same highlighter. Font name and size take a separate path, from the two text fields
 * to the sample's font.
 */
#include "studio/shell/env_options_form.h"

#include "platform/classes/string_list.h"
#include "platform/editor/syn_edit.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/check_box.h"
#include "platform/gui/color_box.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/group_box.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/panel.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/tab_control.h"
#include "platform/rtl/int_text.h"
#include "studio/shell/dialog_controls.h"
#include "studio/editor/plain_dialect_highlighter.h"

VELKO_CLASS_DEFINE(TEnvOptForm, TForm, nullptr)

const char* const TEnvOptForm::SampleLines[] = {"{Comment}",
                                                "",
                                                "procedure  TForm1.Button1Click(Sender: TObject);",
                                                "var",
                                                "  I, Num: Integer;",
                                                "begin",
                                                "  Num := 12365 + (125.36 / 25.36);",
                                                "  for I := 1 to 3 do",
                                                "  begin",
                                                "     //Comment",
                                                "    ShowMessage('Value = ' + IntToStr(I));",
                                                "  end;",
                                                "end;",
                                                nullptr};

namespace {

// Parent decides where the box shows, while Owner, the form in the calls below, decides how long
// it lives. The size is fixed at 280 by 22, so rows set closer than 22 pixels would overlap.
TCheckBox* AddCheckBox(TWinControl* Parent, TComponent* Owner, const std::string& Caption, int Left, int Top) {
  auto* box = PlaceControl<TCheckBox>(Parent, Owner, Left, Top, 280, 22);
  box->SetCaption(Caption);
  return box;
}

// The items go in before the index is set, since index 0 needs an item to point at. Each group
// therefore starts on its first entry, and a caller that wants another one sets it afterwards, as
// SizeKeyGroup does.
TRadioGroup* AddRadioGroup(TWinControl* Parent, TComponent* Owner, const std::string& Caption,
                           std::initializer_list<const char*> Items, int Top, int Height) {
  auto* group = PlaceControl<TRadioGroup>(Parent, Owner, 8, Top, 560, Height);
  group->SetCaption(Caption);
  for (const char* item : Items) group->Items()->Add(item);
  group->SetItemIndex(0);
  return group;
}

}  // namespace

TEnvOptForm::TEnvOptForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("EnvOptForm");
  SetCaption("Настройки среды");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(720);
  SetClientHeight(450);
  // Needed before FormCreate runs at the end of the constructor, which hands this highlighter to
  // the sample editor.
  SynPasSyn1 = new TSynRPasSyn(this);

  // The button row takes 42 of the 450 pixels at the bottom. The page control is aligned to the
  // client area and fills what is left above it.
  TPanel* bottom = AddSidePanel(this, this, alBottom, 42);
  OkButton = PlaceButton(bottom, this, "ОК", 520, 8, mrOk);
  CancelButton = PlaceButton(bottom, this, "Отмена", 620, 8, mrCancel);
  PageControl1 = new TPageControl(this);
  PageControl1->SetParent(this);
  PageControl1->SetAlign(alClient);

  TTabSheet* designer = AddTabPage(PageControl1, this, "Дизайнер");
  PlaceLabel(designer, this, "Шаг сетки", 8, 12);
  GridStepEdit = PlaceControl<TSpinEdit>(designer, this, 160, 8, 70, 24);
  // The limits keep the grid step between 1 and 100, so a step of zero cannot be chosen.
  GridStepEdit->SetMinValue(1);
  GridStepEdit->SetMaxValue(100);
  GridStepEdit->SetValue(8);
  ShowGridBox = AddCheckBox(designer, this, "Сетка", 8, 40);
  MoveMethodGroup =
      AddRadioGroup(designer, this, "Способ перемещения объектов", {"Перемещать объект", "Перемещать контур"}, 68, 70);
  ShowHintsBox = AddCheckBox(designer, this, "Показывать подсказки", 8, 146);
  SelectThenDragBox = AddCheckBox(designer, this, "Сперва выделять затем тащить     ", 8, 172);
  SingleTaskBarButtonBox = AddCheckBox(designer, this, "Одна кнопка на панели задач", 8, 198);

  TTabSheet* editor = AddTabPage(PageControl1, this, "Редактор");
  FontEdit = PlaceControl<TEdit>(editor, this, 8, 8, 180, 24);
  // Read-only for typing: the name changes through the font dialog of SpeedButton1 or when code
  // sets the text.
  FontEdit->SetReadOnly(true);
  SpeedButton1 = PlaceControl<TSpeedButton>(editor, this, 190, 8, 24, 24);
  SpeedButton1->SetCaption("...");
  FontSizeEdit = PlaceControl<TEdit>(editor, this, 220, 8, 40, 24);
  FontSizeEdit->SetReadOnly(true);
  // Set before OnChange is attached below, because FontSizeEditChange writes to SampleEditor,
  // which does not exist yet at this point.
  FontSizeEdit->SetText("10");
  ListBox1 = PlaceControl<TListBox>(editor, this, 8, 40, 180, 150);
  PlaceLabel(editor, this, "Цвет текста", 196, 40);
  ColorBox1 = PlaceControl<TColorBox>(editor, this, 196, 58, 150, 24);
  PlaceLabel(editor, this, "Фон", 196, 86);
  ColorBox2 = PlaceControl<TColorBox>(editor, this, 196, 104, 150, 24);
  CheckBox1 = AddCheckBox(editor, this, "Подчеркнутый", 196, 134);
  CheckBox2 = AddCheckBox(editor, this, "Жирный", 196, 156);
  CheckBox3 = AddCheckBox(editor, this, "Курсив", 196, 178);
  SamplePanel = PlaceControl<TPanel>(editor, this, 356, 8, 350, 300);
  SamplePanel->SetCaption("");
  auto* readOnly = PlaceControl<TGroupBox>(editor, this, 8, 200, 340, 90);
  readOnly->SetCaption("В режиме Только чтение");
  PlaceLabel(readOnly, this, "Фон редактора", 8, 8);
  ReadOnlyColorBox = PlaceControl<TColorBox>(readOnly, this, 130, 4, 150, 24);
  ReadOnlyColorBox->SetSelected(clWhite);
  GrayFontBox = AddCheckBox(readOnly, this, "Серый цвет шрифта        ", 8, 36);
  GrayFontBox->SetChecked(true);
  FontDialog1 = new TFontDialog(this);

  TTabSheet* keys = AddTabPage(PageControl1, this, "Управляющие кнопки и язык");
  CompletionKeysGroup = AddRadioGroup(
      keys, this, "Для управления автозавершением кода в редакторе и навигации по нему использовать сочетание клавиш:",
      {"<Ctrl> + <Shift>", "<Ctrl> + <Alt>", "<Alt> + <Shift>"}, 8, 90);
  MoveKeyGroup = AddRadioGroup(keys, this, "Перемещать компоненты с помощью клавиш управления курсором, удерживая:",
                               {"<Ctrl>", "<Shift>", "<Alt>"}, 104, 90);
  SizeKeyGroup = AddRadioGroup(keys, this,
                               "Изменять размер компонентов с помощью клавиш управления курсором, удерживая:",
                               {"<Ctrl>", "<Shift>", "<Alt>"}, 200, 90);
  // Moving starts on <Ctrl>, index 0, and sizing on <Shift>, index 1, so the two actions on the
  // cursor keys begin with different modifiers.
  SizeKeyGroup->SetItemIndex(1);
  LanguageGroup = AddRadioGroup(keys, this, "Язык", {"Английский", "Русский"}, 296, 70);
  PageControl1->SetActivePageIndex(0);

  // The handlers are attached once the controls have their starting values, so that building the
  // dialog runs none of them.
  ListBox1->OnClick = TNotifyEvent::Of<&TEnvOptForm::ListBox1Click>(this);
  FontEdit->OnChange = TNotifyEvent::Of<&TEnvOptForm::FontEditChange>(this);
  FontSizeEdit->OnChange = TNotifyEvent::Of<&TEnvOptForm::FontSizeEditChange>(this);
  SpeedButton1->OnClick = TNotifyEvent::Of<&TEnvOptForm::SpeedButton1Click>(this);
  attachAttributeHandlers(true);
  OnShow = TNotifyEvent::Of<&TEnvOptForm::FormShow>(this);
  OnClose = TCloseEvent::Of<&TEnvOptForm::FormClose>(this);
  // Called directly and last, as it uses SamplePanel and SynPasSyn1 and creates the SampleEditor
  // that the font handlers rely on.
  FormCreate(this);
}

void TEnvOptForm::FormCreate(TObject*) {
  // The sample is coloured by the attributes being edited, line for line as
  // the code editor shows it.
  SampleEditor = new TSynEdit(this);
  SampleEditor->SetParent(SamplePanel);
  SampleEditor->SetAlign(alClient);
  SampleEditor->SetHighlighter(SynPasSyn1);
  std::string text;
  // The loop stops at the null pointer that closes SampleLines, so a line added to the array has
  // to stand before it. The test is on the pointer, not on the text.
  for (const char* const* line = SampleLines; *line; ++line) text += std::string(*line) + "\n";
  SampleEditor->SetText(text);
  SampleEditor->SetReadOnly(true);
  SampleEditor->Font()->SetName("Courier New");
  // Agrees with the "10" in FontSizeEdit, whose text was set before its handler was attached and
  // so never reached the sample.
  SampleEditor->Font()->SetSize(10);
}

// Runs at each showing, and since closing merely hides the form, the list still holds the entries
// of the last time; without Clear, five entries would become ten. Each entry carries a pointer to
// the highlighter's own attribute, so edits need no copying back into SynPasSyn1.
void TEnvOptForm::FormShow(TObject*) {
  ListBox1->Items()->Clear();
  ListBox1->Items()->AddObject("Комментарии", SynPasSyn1->CommentAttri);
  ListBox1->Items()->AddObject("Ключевые слова", SynPasSyn1->KeyAttri);
  ListBox1->Items()->AddObject("Строки", SynPasSyn1->StringAttri);
  ListBox1->Items()->AddObject("Числа", SynPasSyn1->NumberAttri);
  ListBox1->Items()->AddObject("Символы", SynPasSyn1->SymbolAttri);
}

// Hiding keeps the form and its controls alive, so the chosen values can still be read after the
// dialog has closed.
void TEnvOptForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caHide; }

// Gives null when nothing is selected (index -1), and the callers then leave everything as it is.
// The cast relies on FormShow adding nothing but highlighter attributes to the list.
TSynHighlighterAttributes* TEnvOptForm::selectedAttribute() const {
  const int index = ListBox1->ItemIndex();
  if (index < 0 || index >= ListBox1->Items()->Count()) return nullptr;
  return static_cast<TSynHighlighterAttributes*>(ListBox1->Items()->GetObject(index));
}

// Lets ListBox1Click fill the five attribute controls quietly. With the handlers attached, a value
// set by code could be taken for a user's change and be written back to the attribute it was just
// read from.
void TEnvOptForm::attachAttributeHandlers(bool Attach) {
  if (Attach) {
    ColorBox1->OnChange = TNotifyEvent::Of<&TEnvOptForm::ColorBox1Change>(this);
    ColorBox2->OnChange = TNotifyEvent::Of<&TEnvOptForm::ColorBox2Change>(this);
    CheckBox1->OnChange = TNotifyEvent::Of<&TEnvOptForm::CheckBox1Change>(this);
    CheckBox2->OnChange = TNotifyEvent::Of<&TEnvOptForm::CheckBox2Change>(this);
    CheckBox3->OnChange = TNotifyEvent::Of<&TEnvOptForm::CheckBox3Change>(this);
    return;
  }
  // Goes through pointers so that the controls' own events are cleared, not copies. The five
  // events must be the same as those attached above.
  for (TNotifyEvent* event :
       {&ColorBox1->OnChange, &ColorBox2->OnChange, &CheckBox1->OnChange, &CheckBox2->OnChange, &CheckBox3->OnChange})
    event->Clear();
}

void TEnvOptForm::ListBox1Click(TObject*) {
  TSynHighlighterAttributes* attribute = selectedAttribute();
  if (!attribute) return;
  // No return may come between this call and the one that attaches the handlers again, or later
  // edits would be lost without notice.
  attachAttributeHandlers(false);
  ColorBox1->SetSelected(attribute->Foreground);
  ColorBox2->SetSelected(attribute->Background);
  CheckBox1->SetChecked(attribute->Style.Contains(fsUnderline));
  CheckBox2->SetChecked(attribute->Style.Contains(fsBold));
  CheckBox3->SetChecked(attribute->Style.Contains(fsItalic));
  attachAttributeHandlers(true);
}

// Without a selected attribute the attribute controls change nothing.
void TEnvOptForm::ColorBox1Change(TObject*) {
  if (TSynHighlighterAttributes* attribute = selectedAttribute()) {
    attribute->Foreground = ColorBox1->Selected();
    // The colour is written directly into the attribute, which tells nobody; this call announces
    // the change to the highlighter.
    SynPasSyn1->DefHighlightChange();
  }
}

void TEnvOptForm::ColorBox2Change(TObject*) {
  if (TSynHighlighterAttributes* attribute = selectedAttribute()) {
    attribute->Background = ColorBox2->Selected();
    SynPasSyn1->DefHighlightChange();
  }
}

// Changes one style and leaves the others alone: with bold set, ticking italic gives bold and
// italic, and unticking bold then leaves italic. Style is a TFontStyle passed as int, hence the
// casts.
void TEnvOptForm::setStyle(int Style, bool On) {
  TSynHighlighterAttributes* attribute = selectedAttribute();
  if (!attribute) return;
  if (On) attribute->Style.Include(TFontStyle(Style));
  else attribute->Style.Exclude(TFontStyle(Style));
  SynPasSyn1->DefHighlightChange();
}

// The box already holds its new state when the event comes, so that state is passed on and nothing
// is toggled.
void TEnvOptForm::CheckBox1Change(TObject*) { setStyle(fsUnderline, CheckBox1->Checked()); }
void TEnvOptForm::CheckBox2Change(TObject*) { setStyle(fsBold, CheckBox2->Checked()); }
void TEnvOptForm::CheckBox3Change(TObject*) { setStyle(fsItalic, CheckBox3->Checked()); }

void TEnvOptForm::FontEditChange(TObject*) { SampleEditor->Font()->SetName(FontEdit->Text()); }

void TEnvOptForm::FontSizeEditChange(TObject*) {
  // An empty field skips the parsing and shows the sample in size 10; "12" shows it in size 12.
  int size = 10;
  if (!FontSizeEdit->Text().empty()) TryStrToInt(FontSizeEdit->Text(), size);
  SampleEditor->Font()->SetSize(size);
}

// Opens the font dialog on the current name and size. Cancelling returns before either field is
// touched; otherwise the new texts fire the two OnChange handlers, which is how the sample gets
// the font.
void TEnvOptForm::SpeedButton1Click(TObject*) {
  FontDialog1->Font()->SetName(FontEdit->Text());
  int size = 10;
  TryStrToInt(FontSizeEdit->Text(), size);
  FontDialog1->Font()->SetSize(size);
  if (!FontDialog1->Execute()) return;
  FontEdit->SetText(FontDialog1->Font()->Name());
  FontSizeEdit->SetText(std::to_string(FontDialog1->Font()->Size()));
}
