/*
 * Links a component to the global Application in two ways. The constructor registers listeners
 * under the component's own pointer, which pass the application's events on to the component's,
 * and the destructor removes them by that same pointer. Hint, Title, ShowMainForm and
 * CaptureExceptions keep no copy here but read and write the application directly, so several such
 * components share one value. The remaining properties are plain fields of the component.
 */
#include "platform/gui/application_properties.h"

#include "platform/classes/publish.h"
#include "platform/gui/application.h"

using namespace Published;

// The Default values in the list below repeat the initial values of the fields in the header, such
// as 2500 for HintHidePause; change both together.
VELKO_CLASS_DEFINE(TApplicationProperties, TLCLComponent, nullptr)
VELKO_PUBLISH(TApplicationProperties) {
  using A = TApplicationProperties;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("CaptureExceptions", &TI_Boolean, &A::CaptureExceptions, &A::SetCaptureExceptions).Default(1),
      Field("HelpFile", &TI_AnsiString, &A::HelpFile),
      Property("Hint", &TI_TTranslateString, &A::Hint, &A::SetHint),
      Field("HintColor", &TI_TGraphicsColor, &A::HintColor).Default(clInfoBk),
      Field("HintHidePause", &TI_LongInt, &A::HintHidePause).Default(2500),
      Field("HintPause", &TI_LongInt, &A::HintPause).Default(500),
      Field("HintShortCuts", &TI_Boolean, &A::HintShortCuts).Default(1),
      Field("HintShortPause", &TI_LongInt, &A::HintShortPause).Default(0),
      Field("ShowButtonGlyphs", &TI_Boolean, &A::ShowButtonGlyphs).Default(1),
      Field("ShowMenuGlyphs", &TI_Boolean, &A::ShowMenuGlyphs).Default(1),
      Field("ShowHint", &TI_Boolean, &A::ShowHint).Default(1),
      Property("ShowMainForm", &TI_Boolean, &A::ShowMainForm, &A::SetShowMainForm).Default(1),
      Property("Title", &TI_TTranslateString, &A::Title, &A::SetTitle),
      Event("OnActivate", &A::OnActivate),
      Event("OnDeactivate", &A::OnDeactivate),
      Event("OnDropFiles", &A::OnDropFiles),
      Event("OnException", &A::OnException),
      Event("OnHint", &A::OnHint),
      Event("OnIdle", &A::OnIdle),
      Event("OnIdleEnd", &A::OnIdleEnd),
      Event("OnMinimize", &A::OnMinimize),
      Event("OnModalBegin", &A::OnModalBegin),
      Event("OnModalEnd", &A::OnModalEnd),
      Event("OnRestore", &A::OnRestore),
  });
  // clang-format on
}

TApplicationProperties::TApplicationProperties(TComponent* AOwner) : TLCLComponent(AOwner) {
  // Registration happens only here, so a component made before the application never receives its
  // events.
  if (!Application) return;
  // Done arrives as true for each handler; one that sets it to false keeps the application from
  // waiting for the next message in that idle pass.
  Application->AddOnIdleHandler(this, [this](bool& Done) { OnIdle(this, Done); });
  Application->AddOnExceptionHandler(this, [this](TObject* Sender, TObject* E) {
    // False passes the exception on to the next listener, and to ShowException when none takes it.
    if (!OnException.Assigned()) return false;
    // E is a copy that the application frees after the call, so a handler must not keep the
    // pointer.
    OnException(Sender, E);
    return true;
  });
  const std::pair<TApplicationHandlerType, TNotifyEvent TApplicationProperties::*> events[] = {
      {ahtActivate, &TApplicationProperties::OnActivate},
      {ahtDeactivate, &TApplicationProperties::OnDeactivate},
      {ahtMinimize, &TApplicationProperties::OnMinimize},
      {ahtRestore, &TApplicationProperties::OnRestore},
      {ahtHint, &TApplicationProperties::OnHint},
      {ahtIdleEnd, &TApplicationProperties::OnIdleEnd},
      {ahtModalBegin, &TApplicationProperties::OnModalBegin},
      {ahtModalEnd, &TApplicationProperties::OnModalEnd}};
  // A named copy of the member pointer: clang 14 captures no structured binding.
  for (const auto& entry : events) {
    TNotifyEvent TApplicationProperties::*event = entry.second;
    // The lambda holds the member pointer and looks the event up when it runs, so a handler
    // assigned after construction is still called.
    Application->AddHandler(entry.first, this, [this, event] { (this->*event)(this); });
  }
  Application->AddOnDropFilesHandler(this,
                                     [this](const std::vector<std::string>& Files) { OnDropFiles(this, Files); });
}

TApplicationProperties::~TApplicationProperties() {
  // The listeners capture this, so they must go before the object does. The application's
  // destructor clears the global pointer, which skips this step for a component that outlives it.
  if (Application) Application->RemoveHandlers(this);
}

// Without an application this reads true, the same as the published default.
bool TApplicationProperties::CaptureExceptions() const { return !Application || Application->CaptureExceptions; }
void TApplicationProperties::SetCaptureExceptions(bool v) {
  if (Application) Application->CaptureExceptions = v;
}
std::string TApplicationProperties::Hint() const { return Application ? Application->Hint() : std::string(); }
// A changed text runs the application's OnHint and then the listeners, this component's OnHint
// among them; an equal text does nothing.
void TApplicationProperties::SetHint(const std::string& v) {
  if (Application) Application->SetHint(v);
}
bool TApplicationProperties::ShowMainForm() const { return !Application || Application->ShowMainForm; }
// Run reads the flag once, before its message loop, so a later change does not show or hide the
// main form.
void TApplicationProperties::SetShowMainForm(bool v) {
  if (Application) Application->ShowMainForm = v;
}
// With no title set this is the program's file name up to its first dot: /opt/demo.bin reads as
// "demo".
std::string TApplicationProperties::Title() const { return Application ? Application->Title() : std::string(); }
void TApplicationProperties::SetTitle(const std::string& v) {
  if (Application) Application->SetTitle(v);
}
