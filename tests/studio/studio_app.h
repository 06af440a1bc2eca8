// The in-process tests' main windows, on the GUI tests' application and dialog record.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

class TMainIDEDesForm;

// The code of an empty form unit Form1 (class TForm1).
extern const char* const Form1Unit;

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
