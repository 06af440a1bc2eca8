/*
 * Gives a test a main window whose settings live in a temporary folder. The dialog record is
 * emptied when the object is made and again when it goes, so requests do not carry over between
 * tests. The window is freed before the code editor, and messages are processed after each.
 */
#include "tests/studio/studio_app.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/screen.h"
#include "studio/editor/editor_form.h"
#include "studio/shell/main_ide_form.h"

const char* const Form1Unit =
    "unit Form1;\n"
    "interface\n"
    "type\n"
    "  TForm1 = class(TForm)\n"
    "  private\n"
    "  end;\n"
    "implementation\n"
    "end.\n";

// folder_ is declared before config_, so the path exists when XDG_CONFIG_HOME is set from it.
TStudioWindow::TStudioWindow() : config_("XDG_CONFIG_HOME", folder_.Path().string()) {
  Dialogs() = {};
  form_ = new TMainIDEDesForm(Application);
}

TStudioWindow::~TStudioWindow() {
  // After an explicit Destroy() form_ is already null, and deleting null does nothing.
  Destroy();
  // The application owns the code editor window, as in the program; the
  // next test starts without one.
  delete EditorForm;
  Application->ProcessMessages();
  Dialogs() = {};
}

void TStudioWindow::Destroy() {
  delete form_;
  form_ = nullptr;
  Application->ProcessMessages();
}

std::string TStudioWindow::SettingsFile(const std::string& Name) const { return folder_.File("VelkoPascal/" + Name); }

std::string TStudioWindow::CopyDocument(const std::string& Name) const {
  const std::string copy = folder_.File(Name);
  std::filesystem::copy_file(std::string(VELKO_TEST_DATA) + "/" + Name, copy);
  return copy;
}
