/*
 * Shows a picture over a progress bar in a form of its own and takes it down again by timer. The
 * component keeps the counts and passes them to the form, which stores them and repaints; the
 * bar's length is worked out while painting. After the timer has fired, the form pointer is null,
 * and the later calls test it.
 */
#include "runhost/splash_window.h"

#include <algorithm>

#include "platform/gui/graphics_types.h"
#include "platform/classes/timers.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/form.h"
#include "platform/gui/picture.h"

VELKO_CLASS_DEFINE(TSplashWindow, TComponent, nullptr)

namespace {
constexpr int kBarHeight = 15;
constexpr int kBelowPicture = 20;  // the bar and the gap above it
constexpr unsigned kShowMs = 3000;
}  // namespace

// A borderless window on top of the others that paints the picture and the bar.
class TSplashWindow::TSplashForm : public TForm {
 public:
  TSplashForm(TComponent* AOwner, TPicture* Picture) : TForm(AOwner), picture_(std::make_unique<TPicture>()) {
    picture_->Assign(Picture);
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(picture_->Width());
    SetClientHeight(picture_->Height() + kBelowPicture);
  }

  void SetProgress(int Position, int Max) {
    position_ = Position;
    max_ = Max;
    Invalidate();
  }

 protected:
  void Paint() override {
    TCanvas* canvas = Canvas();
    canvas->Draw(0, 0, picture_->Graphic());
    const int width = ClientWidth(), height = ClientHeight();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(TRect{0, height - kBarHeight, width, height});
    if (max_ <= 0) return;
    canvas->Brush()->SetColor(clHighlight);
    // The product is taken in 64 bits before dividing, so it can't overflow an int. Width 400 at 3
    // of 8 gives 150; a position past the maximum fills the bar and no more.
    const int filled = int(std::int64_t(width) * std::min(position_, max_) / max_);
    canvas->FillRect(TRect{0, height - kBarHeight, filled, height});
  }

 private:
  std::unique_ptr<TPicture> picture_;
  int position_ = 0;
  int max_ = 100;
};

TSplashWindow::TSplashWindow(TComponent* AOwner, TPicture* Picture) : TComponent(AOwner) {
  form_ = new TSplashForm(this, Picture);
  form_->Show();
  timer_ = new TTimer(this);
  timer_->SetInterval(kShowMs);
  timer_->SetOnTimer(TNotifyEvent::Of<&TSplashWindow::timerTick>(this));
  timer_->SetEnabled(true);
  // Lets the new form paint before the caller goes on.
  Application->ProcessMessages();
}

TSplashWindow::~TSplashWindow() = default;

void TSplashWindow::SetMaxProgress(int Max) {
  max_ = Max;
  if (form_) form_->SetProgress(position_, max_);
}

void TSplashWindow::Step() {
  if (!form_) return;
  // The form is updated before messages run, because the timer tick among them may delete it.
  form_->SetProgress(++position_, max_);
  Application->ProcessMessages();
}

void TSplashWindow::timerTick(TObject*) {
  timer_->SetEnabled(false);
  delete form_;  // owned by this window, which closes it before its own end
  form_ = nullptr;
}
