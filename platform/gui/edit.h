// TEdit: a single-line text editor. The text lives in the native window once
// there is one; OnChange runs for every change, the user's or the program's.
#pragma once

#include "platform/gui/stdctrl_types.h"
#include "platform/gui/win_control.h"

class TEditHandle;

// Holds the behaviour but publishes no properties of its own; a descendant such as TEdit chooses
// what to publish.
class TCustomEdit : public TWinControl {
  VELKO_CLASS_DECLARE(TCustomEdit)
 public:
  explicit TCustomEdit(TComponent* AOwner);

  std::string GetText() const override;
  void SetText(const std::string& v) override;
  std::string Text() const { return GetText(); }

  // Positions and lengths count characters, not bytes. The getters are not const and may ask the
  // native window.
  int SelStart();
  void SetSelStart(int v);
  int SelLength();
  void SetSelLength(int v);
  std::string SelText();
  void SetSelText(const std::string& v);
  void SelectAll();
  // Puts an empty text in place of the selection, which leaves the caret at the old start.
  void ClearSelection() { SetSelText(""); }
  void Clear() { SetText(""); }
  void Undo();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  bool AutoSelect = true;
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase v);
  TEchoMode EchoMode() const { return echoMode_; }
  void SetEchoMode(TEchoMode v);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  // Checked on each key press, so text set by the program or pasted is not filtered by it.
  bool NumbersOnly = false;
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  std::string TextHint() const { return textHint_; }
  void SetTextHint(const std::string& v);
  bool HideSelection = true;

  TNotifyEvent OnChange;

  // Brings the window's text into the stored text. It needs an existing window, since it reads the
  // handle without a test.
  void WidgetTextChanged() override;
  void CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) override;

 protected:
  TWidgetHandle* CreateWidget() override;
  void InitializeWidget() override;
  void TextChanged() override;
  virtual void Change();
  // Read when the window is created, so an override should give the same answer throughout the
  // object's life.
  virtual bool MultiLine() const { return false; }
  void KeyPress(char& Key) override;
  void UTF8KeyPress(std::string& UTF8Key) override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  void DoEnter() override;
  TColor DefaultColor() const override { return clWindow; }
  // This and TabStopDefault repeat what the constructor sets; keep them equal.
  bool ParentColorDefault() const override { return false; }
  bool TabStopDefault() const override { return true; }
  TEditHandle* editHandle() const;
  std::string applyCharCase(const std::string& s) const;

 private:
  void pushPassword();
  TAlignment alignment_ = taLeftJustify;
  TBorderStyle borderStyle_ = bsSingle;
  TEditCharCase charCase_ = ecNormal;
  TEchoMode echoMode_ = emNormal;
  int maxLength_ = 0;
  char passwordChar_ = 0;
  bool readOnly_ = false;
  std::string textHint_;
  // Text written while the native window takes it over.
  bool settingText_ = false;
  // Reliable only until the window exists. After that the user can move the caret without these
  // changing, so read through SelStart and SelLength.
  int selStart_ = 0, selLength_ = 0;
};

// Adds the published properties to the base and leaves the editing to it.
class TEdit : public TCustomEdit {
  VELKO_CLASS_DECLARE(TEdit)
 public:
  using TCustomEdit::TCustomEdit;

 protected:
  bool CaptionFollowsName() const override { return true; }
};
