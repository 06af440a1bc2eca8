// TApplication: the program's one application object. It owns the main form,
// runs the message loop (with idle work: idle handlers, action updates, work
// queued by threads), frees released components once their messages are done,
// and is where every exception from the toolkit's event dispatch ends up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/gui/control_types.h"

class TCustomForm;
class TIcon;
class Exception;

// The application events that components (TApplicationProperties) can listen to
// besides the application's own handler.
enum TApplicationHandlerType {
  ahtActivate,
  ahtDeactivate,
  ahtMinimize,
  ahtRestore,
  ahtHint,
  ahtIdleEnd,
  ahtModalBegin,
  ahtModalEnd
};

// Help commands with the platform's values.
constexpr Word HELP_CONTEXT = 1, HELP_KEY = 0x101;

class TCustomApplication : public TComponent {
  VELKO_CLASS_DECLARE(TCustomApplication)
 public:
  explicit TCustomApplication(TComponent* AOwner);
  std::string Title() const;
  void SetTitle(const std::string& v) { title_ = v; }
  // The program file's full path.
  std::string ExeName() const;
  bool Terminated() const { return terminated_; }
  virtual void Terminate();
  // Hands the exception being handled now (call inside a catch) to OnException,
  // or shows it when nobody handles it; EAbort is dropped silently.
  void HandleException(TObject* Sender);
  virtual void ShowException(const Exception& E);
  TExceptionEvent OnException;
  bool StopOnException = false;
  // Asked in turn for an exception when OnException is not assigned; a
  // handler answers whether it took the exception.
  void AddOnExceptionHandler(TObject* Owner, std::function<bool(TObject* Sender, TObject* E)> Handler);
  void RemoveOnExceptionHandler(TObject* Owner);

 protected:
  bool terminated_ = false;

 private:
  std::string title_;
  struct ExceptionHandler {
    TObject* Owner;
    std::function<bool(TObject*, TObject*)> Handler;
  };
  std::vector<ExceptionHandler> exceptionHandlers_;
};

class TApplication : public TCustomApplication {
  VELKO_CLASS_DECLARE(TApplication)
 public:
  // The first application made becomes the global Application.
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize() {}
  // Makes a component of the class owned by the application; the first form
  // made this way becomes the main form.
  TComponent* CreateForm(TClass InstanceClass);
  TCustomForm* MainForm() const { return mainForm_; }
  // Shows the main form (when ShowMainForm) and handles messages until Terminate.
  void Run();
  void Terminate() override;
  // Handles everything pending, without waiting.
  void ProcessMessages();
  // Handles what is pending; when nothing was, does the idle work and waits
  // for the next message.
  void HandleMessage();
  // The idle work (OnIdle, idle handlers, action updates); with Wait, and when
  // every handler is done, waits for the next message.
  void Idle(bool Wait);
  void Minimize();
  void Restore();
  void BringToFront();
  // The platform's message box: MB_ flags in, an ID answer out.
  int MessageBox(const std::string& Text, const std::string& Caption, int Flags);
  // Frees AComponent after the messages pending now (safe from its own handlers).
  void ReleaseComponent(TComponent* AComponent);
  // Runs Call from the message loop.
  void QueueAsyncCall(std::function<void()> Call);
  void ShowException(const Exception& E) override;

  // Runs on every idle pass until the handler object is gone.
  void AddOnIdleHandler(TObject* Owner, std::function<void(bool& Done)> Handler);
  void RemoveOnIdleHandler(TObject* Owner);
  // Runs after the application's own handler of that event.
  void AddHandler(TApplicationHandlerType Type, TObject* Owner, std::function<void()> Handler);
  void AddOnDropFilesHandler(TObject* Owner, std::function<void(const std::vector<std::string>&)> Handler);
  void RemoveHandlers(TObject* Owner);

  std::int64_t Handle = 0;
  bool ShowMainForm = true;
  bool CaptureExceptions = true;
  // The long hint of the control under the mouse; a change runs OnHint.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& v);
  bool Active() const { return active_; }
  TIcon* Icon() const { return icon_.get(); }
  void SetIcon(TIcon* v);

  TIdleEvent OnIdle;
  TNotifyEvent OnActivate, OnDeactivate, OnMinimize, OnRestore, OnHint, OnIdleEnd, OnModalBegin, OnModalEnd;
  // Files dropped on the main form, after the form's own OnDropFiles.
  TDropFilesEvent OnDropFiles;
  void DropFiles(const std::vector<std::string>& FileNames);
  // A form starts and ends its modal state.
  void ModalStarted(bool Begin) { notify(Begin ? ahtModalBegin : ahtModalEnd, Begin ? OnModalBegin : OnModalEnd); }

  // Forms tell the application when they go, when one of them is activated or
  // deactivated, and when the main form is minimized or restored by the user.
  void FormDestroyed(TCustomForm* Form);
  void FormActivated(bool Active);
  void MainFormMinimized(bool Minimized);
  // Asks the active form's OnHelp, or without one the application's; answers
  // whether the request was handled.
  bool HelpCommand(Word Command, std::int64_t Data);
  bool HelpContext(int Context) { return HelpCommand(HELP_CONTEXT, Context); }
  THelpEvent OnHelp;
  // Controls tell it when the user presses a key or a mouse button.
  void UserInput();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void updateActions();
  void releasePending();
  void notify(TApplicationHandlerType Type, TNotifyEvent& Own);
  void checkDeactivated();
  TCustomForm* mainForm_ = nullptr;
  std::unique_ptr<TIcon> icon_;
  std::vector<TComponent*> releaseList_;
  bool releaseQueued_ = false;
  struct IdleHandler {
    TObject* Owner;
    std::function<void(bool&)> Handler;
  };
  std::vector<IdleHandler> idleHandlers_;
  struct NotifyHandler {
    TApplicationHandlerType Type;
    TObject* Owner;
    std::function<void()> Handler;
  };
  std::vector<NotifyHandler> notifyHandlers_;
  struct DropFilesHandler {
    TObject* Owner;
    std::function<void(const std::vector<std::string>&)> Handler;
  };
  std::vector<DropFilesHandler> dropFilesHandlers_;
  std::string hint_;
  bool active_ = false;
  bool deactivateQueued_ = false;
};

// The program's application object (nullptr until one is made).
extern TApplication* Application;
