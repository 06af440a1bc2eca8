// The splash window LumoRun shows while an application that has a picture
// compiles: the picture above a progress bar that steps once for every module
// source handed to the compiler. A timer closes it three seconds after it
// appeared, whether compiling is done or not.
#pragma once

#include "platform/classes/component.h"

class TPicture;
class TTimer;

class TSplashWindow : public TComponent {
  VELKO_CLASS_DECLARE(TSplashWindow)
 public:
  // Shows a copy of Picture at once, centred on the screen.
  TSplashWindow(TComponent* AOwner, TPicture* Picture);
  ~TSplashWindow() override;

  void SetMaxProgress(int Max);
  // One more module source: steps the bar and lets pending messages (the
  // closing timer among them) run; nothing once the window is closed.
  void Step();
  bool Showing() const { return form_ != nullptr; }

 private:
  class TSplashForm;
  void timerTick(TObject* Sender);
  TSplashForm* form_ = nullptr;
  TTimer* timer_ = nullptr;
  int position_ = 0;  // module sources handed out so far
  int max_ = 100;
};
