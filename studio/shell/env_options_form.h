// The environment options dialog ("Настройки среды"): designer settings, the
// editor's font and highlighter colours, the completion and designer keys and
// the keyword language. It edits a copy of the highlighter's attributes; the
// main window takes the values over when the dialog closes with OK.
#pragma once

#include "platform/gui/form.h"

class TButton;
class TCheckBox;
class TColorBox;
class TEdit;
class TFontDialog;
class TGroupBox;
class TListBox;
class TPageControl;
class TPanel;
class TRadioGroup;
class TSpeedButton;
class TSpinEdit;
class TSynHighlighterAttributes;
class TSynEdit;
class TSynRPasSyn;
class TTabSheet;

class TEnvOptForm : public TForm {
  VELKO_CLASS_DECLARE(TEnvOptForm)
 public:
  explicit TEnvOptForm(TComponent* AOwner);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void ListBox1Click(TObject* Sender);
  void ColorBox1Change(TObject* Sender);
  void ColorBox2Change(TObject* Sender);
  void CheckBox1Change(TObject* Sender);
  void CheckBox2Change(TObject* Sender);
  void CheckBox3Change(TObject* Sender);
  void FontEditChange(TObject* Sender);
  void FontSizeEditChange(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);

  // The dialog's own highlighter, holding the attributes being edited.
  TSynRPasSyn* SynPasSyn1 = nullptr;
  TPageControl* PageControl1 = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;
  // "Дизайнер"
  TSpinEdit* GridStepEdit = nullptr;
  TCheckBox* ShowGridBox = nullptr;
  TRadioGroup* MoveMethodGroup = nullptr;
  TCheckBox* ShowHintsBox = nullptr;
  TCheckBox* SelectThenDragBox = nullptr;
  TCheckBox* SingleTaskBarButtonBox = nullptr;
  // "Редактор"
  TEdit* FontEdit = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TEdit* FontSizeEdit = nullptr;
  TListBox* ListBox1 = nullptr;
  TColorBox* ColorBox1 = nullptr;  // text colour
  TColorBox* ColorBox2 = nullptr;  // background
  TCheckBox* CheckBox1 = nullptr;  // underline
  TCheckBox* CheckBox2 = nullptr;  // bold
  TCheckBox* CheckBox3 = nullptr;  // italic
  TPanel* SamplePanel = nullptr;
  TSynEdit* SampleEditor = nullptr;
  TColorBox* ReadOnlyColorBox = nullptr;
  TCheckBox* GrayFontBox = nullptr;
  TFontDialog* FontDialog1 = nullptr;
  // "Управляющие кнопки и язык"
  TRadioGroup* CompletionKeysGroup = nullptr;
  TRadioGroup* MoveKeyGroup = nullptr;
  TRadioGroup* SizeKeyGroup = nullptr;
  TRadioGroup* LanguageGroup = nullptr;

  // The sample text the editor page shows.
  static const char* const SampleLines[];

 private:
  TSynHighlighterAttributes* selectedAttribute() const;
  void setStyle(int Style, bool On);
  void attachAttributeHandlers(bool Attach);
};
