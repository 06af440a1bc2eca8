// The common dialogs as components: each describes its request, hands it to the
// dialog responder (or the real dialog) through Execute, and takes the answer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/canvas_tools.h"
#include "platform/gui/control.h"
#include "platform/gui/dialogs.h"

class TStrings;
class TStringList;

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofNoResolveLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden,
  ofViewDetail,
  ofAutoPreview
};
using TOpenOptions = TSetOf<TOpenOption>;
enum TFontDialogOption {
  fdAnsiOnly,
  fdTrueTypeOnly,
  fdEffects,
  fdFixedPitchOnly,
  fdForceFontExist,
  fdNoFaceSel,
  fdNoOEMFonts,
  fdNoSimulations,
  fdNoSizeSel,
  fdNoStyleSel,
  fdNoVectorFonts,
  fdShowHelp,
  fdWysiwyg,
  fdLimitSize,
  fdScalableOnly,
  fdApplyButton
};
using TFontDialogOptions = TSetOf<TFontDialogOption>;
enum TFindOption {
  frDown,
  frFindNext,
  frHideMatchCase,
  frHideWholeWord,
  frHideUpDown,
  frMatchCase,
  frDisableMatchCase,
  frDisableUpDown,
  frDisableWholeWord,
  frReplace,
  frReplaceAll,
  frWholeWord,
  frShowHelp,
  frEntireScope,
  frHideEntireScope,
  frPromptOnReplace,
  frHidePromptOnReplace,
  frButtonsAtBottom
};
using TFindOptions = TSetOf<TFindOption>;
extern const TTypeInfo TI_TOpenOption, TI_TOpenOptions, TI_TFontDialogOption, TI_TFontDialogOptions, TI_TFindOption,
    TI_TFindOptions;

class TCommonDialog : public TLCLComponent {
  VELKO_CLASS_DECLARE(TCommonDialog)
 public:
  using TLCLComponent::TLCLComponent;
  // Shows the dialog; true when the user accepted it (OnCanClose may refuse).
  virtual bool Execute();
  std::string Title;
  // The title a new dialog of the kind has (not written in object text).
  virtual std::string DefaultTitle() const { return {}; }
  int Width = 0, Height = 0;
  int HelpContext = 0;
  TModalResult UserChoice = mrNone;
  TNotifyEvent OnClose, OnShow;
  TCloseQueryEvent OnCanClose;

 protected:
  virtual TDialogRequest Request() = 0;
  virtual void Accept(const TDialogAnswer& Answer) = 0;
};

class TFileDialog : public TCommonDialog {
  VELKO_CLASS_DECLARE(TFileDialog)
 public:
  explicit TFileDialog(TComponent* AOwner);
  ~TFileDialog() override;
  std::string DefaultExt;
  std::string FileName;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  TOpenOptions Options{ofEnableSizing, ofViewDetail};
  TStrings* Files() const;
  TStrings* HistoryList() const;
  virtual void SetHistoryList(TStrings* Value);
  TNotifyEvent OnTypeChange, OnSelectionChange, OnFolderChange;

 protected:
  TDialogRequest Request() override;
  void Accept(const TDialogAnswer& Answer) override;
  virtual TDialogKind Kind() const { return dkOpenFile; }

 private:
  std::unique_ptr<TStringList> files_, history_;
};

class TOpenDialog : public TFileDialog {
  VELKO_CLASS_DECLARE(TOpenDialog)
 public:
  explicit TOpenDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Open existing file"; }
};

class TSaveDialog : public TOpenDialog {
  VELKO_CLASS_DECLARE(TSaveDialog)
 public:
  explicit TSaveDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Save file as"; }

 protected:
  TDialogKind Kind() const override { return dkSaveFile; }
};

class TSelectDirectoryDialog : public TOpenDialog {
  VELKO_CLASS_DECLARE(TSelectDirectoryDialog)
 public:
  explicit TSelectDirectoryDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Select Directory"; }

 protected:
  TDialogKind Kind() const override { return dkSelectDirectory; }
};

class TOpenPictureDialog : public TOpenDialog {
  VELKO_CLASS_DECLARE(TOpenPictureDialog)
 public:
  explicit TOpenPictureDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Open existing file"; }
};

class TSavePictureDialog : public TOpenPictureDialog {
  VELKO_CLASS_DECLARE(TSavePictureDialog)
 public:
  explicit TSavePictureDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Save file as"; }

 protected:
  TDialogKind Kind() const override { return dkSaveFile; }
};

class TFontDialog : public TCommonDialog {
  VELKO_CLASS_DECLARE(TFontDialog)
 public:
  explicit TFontDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Select a font"; }
  ~TFontDialog() override;
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  int MinFontSize = 0, MaxFontSize = 0;
  TFontDialogOptions Options{fdEffects};
  TNotifyEvent OnApplyClicked;

 protected:
  TDialogRequest Request() override;
  void Accept(const TDialogAnswer& Answer) override;

 private:
  std::unique_ptr<TFont> font_;
};

class TColorDialog : public TCommonDialog {
  VELKO_CLASS_DECLARE(TColorDialog)
 public:
  explicit TColorDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Select color"; }
  ~TColorDialog() override;
  TColor Color = clBlack;
  TStrings* CustomColors() const;
  void SetCustomColors(TStrings* v);

 protected:
  // The colour travels as "#RRGGBB".
  TDialogRequest Request() override;
  void Accept(const TDialogAnswer& Answer) override;

 private:
  std::unique_ptr<TStringList> custom_;
};

// Find and replace dialogs stay open beside the program: Execute shows the
// dialog and returns; each button the user presses runs OnFind (Find Next, with
// frFindNext in Options) or OnReplace (frReplace or frReplaceAll), until the
// dialog closes (OnClose). A responder answers one button at a time: mrOk finds,
// mrYes replaces, mrAll replaces all, anything else closes; it is asked again
// after each button, offering Close as the default from the second time on.
class TFindDialog : public TCommonDialog {
  VELKO_CLASS_DECLARE(TFindDialog)
 public:
  explicit TFindDialog(TComponent* AOwner);
  ~TFindDialog() override;
  std::string DefaultTitle() const override { return "Find"; }
  bool Execute() override;
  void CloseDialog();
  std::string FindText;
  TFindOptions Options{frDown};
  TNotifyEvent OnFind;

 protected:
  TDialogRequest Request() override;
  void Accept(const TDialogAnswer& Answer) override;
  // Runs the events of the button the answer names.
  virtual void Act(TModalResult Button);

 private:
  void ask(bool first);
  void answered(const TDialogAnswer& Answer, bool fromResponder);
  bool open_ = false;
  std::function<void()> closeReal_;
  // Gone with the dialog: work queued for it checks this first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The replacement travels in the answer's second line.
class TReplaceDialog : public TFindDialog {
  VELKO_CLASS_DECLARE(TReplaceDialog)
 public:
  explicit TReplaceDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Replace"; }
  std::string ReplaceText;
  TNotifyEvent OnReplace;

 protected:
  TDialogRequest Request() override;
  void Accept(const TDialogAnswer& Answer) override;
  void Act(TModalResult Button) override;
};

class TExtCommonDialog : public TCommonDialog {
  VELKO_CLASS_DECLARE(TExtCommonDialog)
 public:
  using TCommonDialog::TCommonDialog;
  int Left = 0, Top = 0;
};

// The date travels as its day number (days since 30 December 1899).
class TCalendarDialog : public TExtCommonDialog {
  VELKO_CLASS_DECLARE(TCalendarDialog)
 public:
  explicit TCalendarDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Select a date"; }
  double Date = 0;

 protected:
  TDialogRequest Request() override;
  void Accept(const TDialogAnswer& Answer) override;
};

class TCalculatorDialog : public TExtCommonDialog {
  VELKO_CLASS_DECLARE(TCalculatorDialog)
 public:
  explicit TCalculatorDialog(TComponent* AOwner);
  std::string DefaultTitle() const override { return "Calculator"; }
  double Value = 0;
  int Precision = 15;

 protected:
  TDialogRequest Request() override;
  void Accept(const TDialogAnswer& Answer) override;
};
