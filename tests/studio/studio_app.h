// The in-process tests' application object, dialog record and main windows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

class TCustomForm;
class TMainIDEDesForm;

// Every dialog asked so far; Answer (when set) answers them, otherwise each
// gets its default answer.
struct TDialogLog {
  std::vector<TDialogRequest> Requests;
  std::function<TDialogAnswer(const TDialogRequest&)> Answer;
  std::vector<std::string> Texts() const;
};
TDialogLog& Dialogs();
// An answer with that button and value.
TDialogAnswer Answered(TModalResult Result, const std::string& Value = {});

// A main window with its settings folder in a temporary folder of its own; the
// window goes (and with it everything it owns) with the object.
class TStudioWindow {
 public:
  TStudioWindow();
  ~TStudioWindow();
  TMainIDEDesForm* operator->() const { return form_; }
  TMainIDEDesForm* Form() const { return form_; }
  // Frees the window now.
  void Destroy();
  const TTempFolder& Folder() const { return folder_; }
  // The settings folder the window uses.
  std::string SettingsFile(const std::string& Name) const;
  // Copies a document of the test data into the temporary folder.
  std::string CopyDocument(const std::string& Name) const;

 private:
  TTempFolder folder_;
  TScopedEnvironment config_;
  TMainIDEDesForm* form_;
};

// Runs Action while Act handles the next modal form it shows (and closes it).
void OnNextModal(const std::function<void(TCustomForm*)>& Act, const std::function<void()>& Action);
// Runs Action while answering the next modal form it shows with Result.
void AnswerNextModal(int Result, const std::function<void()>& Action);
