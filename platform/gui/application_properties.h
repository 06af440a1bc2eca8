// TApplicationProperties: a component placed on a form that sets the
// application's properties and adds its own idle and exception handlers, so a
// designed form can configure the application.
#pragma once

#include <string>

#include "platform/gui/control.h"

class TApplicationProperties : public TLCLComponent {
  VELKO_CLASS_DECLARE(TApplicationProperties)
 public:
  explicit TApplicationProperties(TComponent* AOwner);
  ~TApplicationProperties() override;

  bool CaptureExceptions() const;
  void SetCaptureExceptions(bool v);
  std::string Hint() const;
  void SetHint(const std::string& v);
  bool ShowMainForm() const;
  void SetShowMainForm(bool v);
  std::string Title() const;
  void SetTitle(const std::string& v);
  std::string HelpFile;
  TColor HintColor = clInfoBk;
  int HintHidePause = 2500, HintPause = 500, HintShortPause = 0;
  bool HintShortCuts = true;
  bool ShowButtonGlyphs = true, ShowMenuGlyphs = true;
  bool ShowHint = true;

  // Run by the application: OnException when the application has no handler of
  // its own, the others after the application's own handlers.
  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TNotifyEvent OnActivate, OnDeactivate, OnHint, OnMinimize, OnRestore, OnIdleEnd, OnModalBegin, OnModalEnd;
  TDropFilesEvent OnDropFiles;
};
