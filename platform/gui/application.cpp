#include "platform/gui/application.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <new>

#include "platform/classes/clipboard.h"
#include "platform/classes/publish.h"
#include "platform/classes/thread.h"
#include "platform/classes/timers.h"
#include "platform/gui/actions.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/qt_widgets_module.h"
#include "platform/gui/screen.h"
#include "platform/gui/timer_service.h"
#include "platform/gui/widget_set.h"
#include "platform/rtl/sysutils_exceptions.h"

TApplication* Application = nullptr;

namespace {
// Calls the handlers of List in turn, each only while it is still listed: a
// handler may remove itself or others.
template <class H, class F>
void callLive(const std::vector<H>& List, F&& Call) {
  auto handlers = List;
  for (const H& h : handlers)
    if (std::any_of(List.begin(), List.end(), [&](const H& live) { return live.Owner == h.Owner; })) Call(h);
}
}  // namespace

VELKO_CLASS_DEFINE(TCustomApplication, TComponent, nullptr)
VELKO_PUBLISH(TCustomApplication) {}
VELKO_CLASS_DEFINE(TApplication, TCustomApplication, nullptr)
VELKO_PUBLISH(TApplication) {}

TCustomApplication::TCustomApplication(TComponent* AOwner) : TComponent(AOwner) {}

std::string TCustomApplication::ExeName() const {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

// Without a title of its own the application is called after its program file.
std::string TCustomApplication::Title() const {
  if (!title_.empty()) return title_;
  std::string name = ExeName();
  name = name.substr(name.find_last_of('/') + 1);
  return name.substr(0, name.find('.'));
}

void TCustomApplication::Terminate() { terminated_ = true; }

void TCustomApplication::HandleException(TObject* Sender) {
  std::exception_ptr ep = std::current_exception();
  if (!ep) return;
  auto deliver = [&](const Exception& e) {
    // The handlers get an object of their own that lives through the call.
    std::unique_ptr<Exception> copy(e.Clone());
    try {
      if (OnException.Assigned()) return OnException(Sender, copy.get());
      auto handlers = exceptionHandlers_;
      for (auto& h : handlers)
        if (h.Handler(Sender, copy.get())) return;
      ShowException(e);
    } catch (const Exception& inner) {
      ShowException(inner);
    }
  };
  try {
    std::rethrow_exception(ep);
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    deliver(e);
  } catch (const std::bad_alloc&) {
    // Memory nothing caught on the way is reported as the platform's error.
    deliver(EOutOfMemory(SOutOfMemory));
  } catch (const std::exception& e) {
    deliver(Exception(e.what()));
  } catch (...) {
    deliver(Exception("Unknown exception"));
  }
  if (StopOnException) Terminate();
}

void TCustomApplication::ShowException(const Exception& E) { std::fprintf(stderr, "%s\n", E.Message.c_str()); }

namespace {
// The desktop's clipboard, reached through the widget set the first time it is
// used: for programs that open the toolkit when first needed.
class TWidgetSetClipboard : public TClipboard {
 public:
  std::string AsText() override { return desktop()->AsText(); }
  void SetAsText(const std::string& Value) override { desktop()->SetAsText(Value); }

 private:
  TClipboard* desktop() {
    if (!desktop_) desktop_.reset(WidgetSet().CreateClipboard());
    return desktop_.get();
  }
  std::unique_ptr<TClipboard> desktop_;
};
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TCustomApplication(AOwner), icon_(new TIcon) {
  if (!Application) Application = this;
  const bool onDemand = WidgetSetOnDemand();
  if (!onDemand) WidgetSet();
  if (!Screen) Screen = new TScreen(this);
  if (onDemand) {
    // A toolkit not opened yet has no event loop to wake.
    WakeMainThread = [] {
      if (WidgetSetOpened()) WidgetSet().WakeUp();
    };
    delete SetClipboard(new TWidgetSetClipboard);  // SetClipboard hands back the clipboard it replaces
  } else {
    WakeMainThread = [] { WidgetSet().WakeUp(); };
    delete SetClipboard(WidgetSet().CreateClipboard());  // SetClipboard hands back the clipboard it replaces
  }
  static TWidgetTimerService timers;
  SetTimerService(&timers);
}

TApplication::~TApplication() {
  if (Application == this) {
    Application = nullptr;
    WakeMainThread = nullptr;
    SetTimerService(nullptr);
  }
}

void TApplication::SetIcon(TIcon* v) { icon_->Assign(v); }

TComponent* TApplication::CreateForm(TClass InstanceClass) {
  auto create = PublishedOf(InstanceClass).CreateComponent;
  if (!create) throw EInvalidOperation(std::string("Cannot create a component of class ") + InstanceClass->name);
  TComponent* c = create(this);
  if (!mainForm_)
    if (auto* f = dynamic_cast<TCustomForm*>(c)) mainForm_ = f;
  return c;
}

void TApplication::Run() {
  if (mainForm_ && ShowMainForm) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
  TCustomApplication::Terminate();
  WidgetSet().WakeUp();
}

void TApplication::ProcessMessages() {
  WidgetSet().ProcessMessages();
  CheckSynchronize();
}

void TApplication::HandleMessage() {
  bool handled = WidgetSet().ProcessMessages();
  handled = CheckSynchronize() || handled;
  if (!handled && !terminated_) Idle(true);
}

void TApplication::Idle(bool Wait) {
  bool done = true;
  updateActions();
  OnIdle(this, done);
  for (std::size_t i = 0; i < idleHandlers_.size(); ++i) {
    bool handlerDone = true;
    auto handler = idleHandlers_[i].Handler;
    handler(handlerDone);
    done = done && handlerDone;
  }
  if (done) TCustomIdleTimer::ApplicationEvent(itaOnIdle);
  if (Wait && done && !terminated_) {
    WidgetSet().WaitMessage();
    TCustomIdleTimer::ApplicationEvent(itaOnIdleEnd);
    notify(ahtIdleEnd, OnIdleEnd);
  }
  CheckSynchronize();
}

void TApplication::UserInput() { TCustomIdleTimer::ApplicationEvent(itaOnUserInput); }

// Idle work the platform does for every program: the actions of the shown
// forms update their state.
void TApplication::updateActions() {
  if (!Screen) return;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    if (!f->Visible()) continue;
    for (int k = 0; k < f->ComponentCount(); ++k)
      if (auto* list = dynamic_cast<TCustomActionList*>(f->Components(k))) list->UpdateActions();
  }
}

void TApplication::AddOnIdleHandler(TObject* Owner, std::function<void(bool& Done)> Handler) {
  idleHandlers_.push_back({Owner, std::move(Handler)});
}

void TApplication::RemoveOnIdleHandler(TObject* Owner) {
  std::erase_if(idleHandlers_, [Owner](const IdleHandler& h) { return h.Owner == Owner; });
}

void TCustomApplication::AddOnExceptionHandler(TObject* Owner, std::function<bool(TObject*, TObject*)> Handler) {
  exceptionHandlers_.push_back({Owner, std::move(Handler)});
}

void TCustomApplication::RemoveOnExceptionHandler(TObject* Owner) {
  std::erase_if(exceptionHandlers_, [Owner](const ExceptionHandler& h) { return h.Owner == Owner; });
}

void TApplication::AddHandler(TApplicationHandlerType Type, TObject* Owner, std::function<void()> Handler) {
  notifyHandlers_.push_back({Type, Owner, std::move(Handler)});
}

void TApplication::AddOnDropFilesHandler(TObject* Owner,
                                         std::function<void(const std::vector<std::string>&)> Handler) {
  dropFilesHandlers_.push_back({Owner, std::move(Handler)});
}

void TApplication::DropFiles(const std::vector<std::string>& FileNames) {
  OnDropFiles(this, FileNames);
  callLive(dropFilesHandlers_, [&](const DropFilesHandler& h) { h.Handler(FileNames); });
}

void TApplication::RemoveHandlers(TObject* Owner) {
  std::erase_if(notifyHandlers_, [Owner](const NotifyHandler& h) { return h.Owner == Owner; });
  std::erase_if(dropFilesHandlers_, [Owner](const DropFilesHandler& h) { return h.Owner == Owner; });
  RemoveOnIdleHandler(Owner);
  RemoveOnExceptionHandler(Owner);
}

// The application's own handler first, then the listeners (which may remove
// themselves while they run).
void TApplication::notify(TApplicationHandlerType Type, TNotifyEvent& Own) {
  Own(this);
  callLive(notifyHandlers_, [&](const NotifyHandler& h) {
    if (h.Type == Type) h.Handler();
  });
}

void TApplication::SetHint(const std::string& v) {
  if (hint_ == v) return;
  hint_ = v;
  notify(ahtHint, OnHint);
}

void TApplication::Minimize() {
  if (Screen)
    for (int i = 0; i < Screen->CustomFormCount(); ++i) Screen->CustomForms(i)->SetWindowState(wsMinimized);
  notify(ahtMinimize, OnMinimize);
}

void TApplication::Restore() {
  if (Screen)
    for (int i = 0; i < Screen->CustomFormCount(); ++i) Screen->CustomForms(i)->SetWindowState(wsNormal);
  notify(ahtRestore, OnRestore);
}

void TApplication::MainFormMinimized(bool Minimized) {
  if (Minimized) notify(ahtMinimize, OnMinimize);
  else notify(ahtRestore, OnRestore);
}

// The application is active while one of its forms is. A form that loses the
// activation to another form of ours does not deactivate the application, so the
// check waits until the activation has moved.
void TApplication::FormActivated(bool Active) {
  if (Active) {
    if (active_) return;
    active_ = true;
    notify(ahtActivate, OnActivate);
    return;
  }
  if (!active_ || deactivateQueued_) return;
  deactivateQueued_ = true;
  QueueAsyncCall([this] { checkDeactivated(); });
}

void TApplication::checkDeactivated() {
  deactivateQueued_ = false;
  if (!active_) return;
  if (Screen)
    for (int i = 0; i < Screen->CustomFormCount(); ++i)
      if (Screen->CustomForms(i)->Active()) return;
  active_ = false;
  notify(ahtDeactivate, OnDeactivate);
}

bool TApplication::HelpCommand(Word Command, std::int64_t Data) {
  bool callHelp = true;
  TCustomForm* form = Screen ? Screen->ActiveCustomForm() : nullptr;
  if (form && form->OnHelp.Assigned()) return form->OnHelp(Command, Data, callHelp);
  if (OnHelp.Assigned()) return OnHelp(Command, Data, callHelp);
  return false;
}

void TApplication::BringToFront() {
  if (mainForm_) mainForm_->BringToFront();
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  return MessageBoxFlags(Text, Caption, Flags);
}

void TApplication::ReleaseComponent(TComponent* AComponent) {
  if (!AComponent || std::find(releaseList_.begin(), releaseList_.end(), AComponent) != releaseList_.end()) return;
  releaseList_.push_back(AComponent);
  AComponent->FreeNotification(this);
  if (releaseQueued_) return;
  releaseQueued_ = true;
  QueueAsyncCall([this] { releasePending(); });
}

void TApplication::releasePending() {
  releaseQueued_ = false;
  // Freeing one may free others of the list; they leave it through Notification.
  while (!releaseList_.empty()) {
    TComponent* c = releaseList_.front();
    releaseList_.erase(releaseList_.begin());
    c->RemoveFreeNotification(this);
    delete c;  // the application frees the components queued for release
  }
}

void TApplication::QueueAsyncCall(std::function<void()> Call) { WidgetSet().QueueCall(std::move(Call)); }

// The platform's exception box: the message (with a full stop added when it
// ends in a letter or digit), the application's title, an error icon.
void TApplication::ShowException(const Exception& E) {
  std::string msg = E.Message;
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
  MessageBoxFlags(msg, Title(), MB_OK | MB_ICONERROR);
}

void TApplication::FormDestroyed(TCustomForm* Form) {
  if (mainForm_ == Form) mainForm_ = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomApplication::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  std::erase(releaseList_, AComponent);
  if (AComponent == mainForm_) mainForm_ = nullptr;
}

void GuiEntry(TObject* Sender, const std::function<void()>& Entry) {
  try {
    Entry();
  } catch (...) {
    if (!Application) {
      std::fprintf(stderr, "Unhandled exception in an event handler\n");
      return;
    }
    try {
      Application->HandleException(Sender);
    } catch (...) {
      std::fprintf(stderr, "Exception while handling an exception\n");
    }
  }
}
