// Shared by the GUI tests: one application for the whole program, a responder
// that answers and records every dialog, modal forms handled while they show,
// handler objects for events, and the native window of a control for
// simulating the user.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/win_control.h"

// Every dialog asked while the test runs, answered with Answer (or its default).
struct TDialogLog {
  std::vector<TDialogRequest> Requests;
  std::function<TDialogAnswer(const TDialogRequest&)> Answer;
  std::vector<std::string> Texts() const;
};
TDialogLog& Dialogs();
// An answer with that button and value.
TDialogAnswer Answered(TModalResult Result, const std::string& Value = {});

class TCustomForm;
// Runs Action while Act handles the next modal form it shows (and closes it).
void OnNextModal(const std::function<void(TCustomForm*)>& Act, const std::function<void()>& Action);
// Runs Action while answering the next modal form it shows with Result.
void AnswerNextModal(int Result, const std::function<void()>& Action);

// Receives events and hands them to whatever the test sets.
class TEventSink : public TComponent {
 public:
  TEventSink() : TComponent(nullptr) {}
  std::function<void(TObject*)> Notify;
  std::function<void(TObject*, Word&, TShiftState)> Key;
  std::function<void(TObject*, char&)> KeyPress;
  std::function<void(TObject*, bool&)> CloseQuery;
  std::function<void(TObject*, TCloseAction&)> Close;
  std::function<void(TObject*, TObject*)> Exception;
  std::function<void(TObject*, bool)> Selection;
  std::function<void(TObject*, int)> Index;

  void OnNotify(TObject* Sender) { Notify(Sender); }
  void OnKey(TObject* Sender, Word& K, TShiftState S) { Key(Sender, K, S); }
  void OnKeyPress(TObject* Sender, char& K) { KeyPress(Sender, K); }
  void OnCloseQuery(TObject* Sender, bool& CanClose) { CloseQuery(Sender, CanClose); }
  void OnClose(TObject* Sender, TCloseAction& Action) { Close(Sender, Action); }
  void OnException(TObject* Sender, TObject* E) { Exception(Sender, E); }
  void OnSelection(TObject* Sender, bool User) { Selection(Sender, User); }
  void OnIndex(TObject* Sender, int I) { Index(Sender, I); }
};

QWidget* NativeWidget(TWinControl* Control);
// Handles pending messages a few times (posted work, deferred deletes).
void Settle();
