// The completion list of the code editor: a popup list under the caret that
// the program fills (OnExecute), filters while the user types
// (OnSearchPosition), paints row by row (OnPaintItem) and accepts into the
// text (OnCodeCompletion). While it is open the editor's keys reach it first:
// Up, Down, Page keys move the selection, Enter and Tab accept, Escape closes,
// Left and Right run OnKeyPrevChar and OnKeyNextChar, typed characters run the
// key hook (OnUTF8KeyPress) and then extend the text typed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/editor/syn_edit.h"

class TForm;
class TListBox;

class TSynCompletion : public TLCLComponent, public TSynEditKeyHook {
  VELKO_CLASS_DECLARE(TSynCompletion)
 public:
  explicit TSynCompletion(TComponent* AOwner);
  ~TSynCompletion() override;

  TCustomSynEdit* Editor() const { return editor_; }
  void SetEditor(TCustomSynEdit* Value);

  // The rows shown and the selected one (-1: none).
  std::vector<std::string> ItemList;
  int Position() const { return position_; }
  void SetPosition(int Value);
  // The part of the word typed so far; setting it runs OnSearchPosition.
  const std::string& CurrentString() const { return currentString_; }
  void SetCurrentString(const std::string& Value);

  int Width = 262;
  int LinesInWindow = 8;
  TColor Color = clWindow;
  TColor SelectedColor = clHighlight;
  TFont* Font() const { return font_.get(); }
  // Rows wider than the list show in full in a hint beside it.
  bool LongLineHint = true;
  // Opens the list in the editor; Ctrl+Space.
  TShortCut ShortCut = 0x4000 + 32;

  bool IsActive() const { return active_; }
  // Opens the list for the word part S at the screen point (X, Y).
  void Execute(const std::string& S, int X, int Y);
  // Opens the list under the caret for the word part before it.
  void ExecuteAtCaret();
  void Deactivate();
  // Accepts the selected row as typing KeyChar would (0: Enter or Tab).
  void Accept(const std::string& KeyChar = "");
  // Shows the rows again after ItemList or Position changed.
  void Refresh();

  std::function<void(TObject* Sender)> OnExecute;
  std::function<void(int& APosition)> OnSearchPosition;
  // Paints row Index; false lets the list paint the text itself.
  std::function<bool(const std::string& AKey, TCanvas* ACanvas, int X, int Y, bool Selected, int Index)> OnPaintItem;
  std::function<void(std::string& Value, const std::string& SourceValue, TTextPoint& SourceStart,
                     TTextPoint& SourceEnd, const std::string& KeyChar, TShiftState Shift)>
      OnCodeCompletion;
  std::function<void(TObject*Sender)> OnKeyPrevChar, OnKeyNextChar;
  // Sees every typed character first; emptying it consumes the key.
  std::function<void(TObject* Sender, std::string& UTF8Key)> OnUTF8KeyPress;

  // TSynEditKeyHook.
  bool HookKeyDown(Word& Key, TShiftState Shift) override;
  bool HookKeyPress(std::string& UTF8Key) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void drawItem(TObject* Control, int Index, TRect ARect, TOwnerDrawState State);
  void ensurePopup();
  // The word part before the caret and where the word under it ends.
  TTextPoint wordStart() const;

  TCustomSynEdit* editor_ = nullptr;
  std::unique_ptr<TFont> font_;
  std::string currentString_;
  int position_ = -1;
  bool active_ = false;
  TForm* popup_ = nullptr;
  TListBox* list_ = nullptr;
};
