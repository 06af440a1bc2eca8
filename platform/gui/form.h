// Forms and frames: top-level windows with a caption, border, menu and modal
// result, shown, closed and freed the platform's way (close actions, close
// queries, deferred release); frames are designed roots placed inside forms.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/scrolling_control.h"

class TMainMenu;
class TIcon;
class TIDesigner;
class TFormHandle;

// The roots the designer works on: they know the resolution they were designed at.
class TCustomDesignControl : public TScrollingWinControl {
  VELKO_CLASS_DECLARE(TCustomDesignControl)
 public:
  using TScrollingWinControl::TScrollingWinControl;
  int DesignTimePPI = 96;
  int PixelsPerInch() const { return 96; }
  void SetPixelsPerInch(int) {}
  std::string LCLVersion;
};

enum TShowInTaskbar { stDefault, stAlways, stNever };
extern const TTypeInfo TI_TShowInTaskbar;

class TCustomForm : public TCustomDesignControl {
  VELKO_CLASS_DECLARE(TCustomForm)
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  void BeforeDestruction() override;

  void Show();
  void Hide() { SetVisible(false); }
  // The Visible that the form's text holds. A form in design state keeps it
  // apart from its design window, which the designer shows and hides as it
  // needs; otherwise it is the form's visibility.
  bool StoredVisible() const;
  void SetStoredVisible(bool Value);
  // Shows the form and handles messages until ModalResult is set (and the form
  // agrees to close); answers the result.
  int ShowModal();
  // Asks OnCloseQuery, runs OnClose and does what its close action says.
  void Close();
  bool CloseQuery();
  // Frees the form once the messages pending now are handled.
  void Release();
  void BringToFront();
  bool Active() const { return active_; }
  void SetFocus();

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v) { modalResult_ = v; }
  TFormState FormState() const { return formState_; }

  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* v);
  // The focused control in this form changed (OnExit of the old one, OnEnter of the new).
  void ControlFocused(TWinControl* AControl);
  void ControlRemoved(TControl* AControl);
  // The default and cancel buttons answer Enter and Escape.
  void SetDefaultControl(TControl* v) { defaultControl_ = v; }
  void SetCancelControl(TControl* v) { cancelControl_ = v; }
  TControl* DefaultControl() const { return defaultControl_; }
  TControl* CancelControl() const { return cancelControl_; }

  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* v);
  // The menu's items changed.
  void MenuChanged();
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons v);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle v);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition v) { position_ = v; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState v);
  TDefaultMonitor DefaultMonitor = dmActiveForm;
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool v);
  int AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(int v);
  TShowInTaskbar ShowInTaskBar() const { return showInTaskBar_; }
  void SetShowInTaskBar(TShowInTaskbar v);
  TIcon* Icon() const { return icon_.get(); }
  void SetIcon(TIcon* v);
  bool KeyPreview = false;
  // Whether files dropped on the form from other programs reach OnDropFiles.
  bool AllowDropFiles() const { return allowDropFiles_; }
  void SetAllowDropFiles(bool v);
  // False for windows that pop up beside a control to serve it (a completion
  // list): shown or clicked, they leave the keyboard where it is.
  bool TakesFocus() const { return takesFocus_; }
  void SetTakesFocus(bool v);

  // Keys the form treats as shortcuts (OnShortCut, the menu, its action lists).
  bool IsShortCut(Word Key, TShiftState Shift);
  // Tab, Enter and Escape on behalf of Control.
  bool DialogKey(TWinControl* Control, Word Key, TShiftState Shift);

  TNotifyEvent OnActivate, OnDeactivate, OnCreate, OnDestroy, OnHide, OnShow, OnWindowStateChange;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  THelpEvent OnHelp;
  TDropFilesEvent OnDropFiles;
  TShortCutEvent OnShortCut;

  // Runs OnCreate: whoever makes the form calls it once its design is read.
  void DoCreate();

  // The designer slot: set while the form is designed (not owned). Messages of
  // the form and its designed controls go to it first.
  TIDesigner* Designer() const { return designer_; }
  void SetDesigner(TIDesigner* Value);
  // The designer's overlay is painted again.
  void InvalidateDesignOverlay();

  // The components written inside the form: its controls, then the components
  // it owns that have no parent.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

  bool WidgetCloseQuery() override;
  void WidgetBoundsChanged(const TRect& Bounds) override;
  void WidgetActivated(bool Active) override;
  void WidgetWindowStateChanged(TWindowState State) override;
  void WidgetDropFiles(const std::vector<std::string>& FileNames) override;

 protected:
  TWidgetHandle* CreateWidget() override;
  void InitializeWidget() override;
  TRect ClientArea() override;
  void VisibleChanged() override;
  void TextChanged() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TColor DefaultColor() const override { return clBtnFace; }
  virtual void DoClose(TCloseAction& CloseAction);
  friend class TWinControl;

 private:
  TFormHandle* formHandle();
  void closeModal();
  void installDesignOverlay();
  void endModal();
  void placeOnFirstShow();
  void focusFirstControl();
  int menuHeight() const;
  bool showHelp(TWinControl* Control);
  TModalResult modalResult_ = mrNone;
  TFormState formState_;
  TWinControl* activeControl_ = nullptr;
  TControl* defaultControl_ = nullptr;
  TControl* cancelControl_ = nullptr;
  TMainMenu* menu_ = nullptr;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  bool alphaBlend_ = false;
  int alphaBlendValue_ = 255;
  TShowInTaskbar showInTaskBar_ = stDefault;
  std::unique_ptr<TIcon> icon_;
  bool active_ = false;
  bool shownOnce_ = false;
  bool allowDropFiles_ = false;
  bool takesFocus_ = true;
  bool designedVisible_ = false;
  TIDesigner* designer_ = nullptr;
};

class TForm : public TCustomForm {
  VELKO_CLASS_DECLARE(TForm)
 public:
  using TCustomForm::TCustomForm;
};

class TCustomFrame : public TCustomDesignControl {
  VELKO_CLASS_DECLARE(TCustomFrame)
 public:
  explicit TCustomFrame(TComponent* AOwner);
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
};

class TFrame : public TCustomFrame {
  VELKO_CLASS_DECLARE(TFrame)
 public:
  using TCustomFrame::TCustomFrame;
};
