/*
 * Runs the main window inside tests, with a home folder of its own and programs placed in a
 * temporary folder. Open replaces any earlier form, WaitFor pumps messages until a condition
 * holds, and destruction closes the form and resets the shared dialog and start settings.
 */
#include "tests/manager/kestal_fixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "manager/main_window.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/screen.h"

namespace {

// A hard link where the file system allows it: the programs are large.
void placeProgram(const std::string& From, const std::string& To) {
  std::error_code error;
  // The error_code form does not throw, so a failed link falls through to a copy.
  std::filesystem::create_hard_link(From, To, error);
  if (error) std::filesystem::copy_file(From, To);
}

}  // namespace

bool WaitFor(const std::function<bool()>& Done) {
  // 1200 turns of 50 ms allow about a minute.
  for (int i = 0; i < 1200; ++i) {
    Application->ProcessMessages();
    if (Done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return Done();
}

// homeVariable_ is built from home_, so the class must declare home_ first.
KestalTest::KestalTest()
    : homeVariable_("HOME", home_.Path().string()), configVariable_("XDG_CONFIG_HOME", std::nullopt) {
  Dialogs() = {};
}

KestalTest::~KestalTest() {
  Close();
  Dialogs() = {};
  KestalStart = {};
}

TMainForm* KestalTest::Open(bool RunOnly) {
  Close();
  KestalStart = {ProgramFolder(), RunOnly};
  form_ = new TMainForm(Application);
  return form_;
}

void KestalTest::Close() {
  delete form_;
  form_ = nullptr;
  // Handles messages still queued when the form goes, so they do not reach the next one.
  Application->ProcessMessages();
}

void KestalTest::AddPrograms(bool WithStudio) {
  placeProgram(LUMORUN_PROGRAM, programs_.File("lumorun"));
  if (WithStudio) placeProgram(LUMOSTUDIO_PROGRAM, programs_.File("lumostudio"));
}

std::string KestalTest::SettingsFile(const std::string& Name) const {
  return home_.File(".config/VelkoPascal/" + Name);
}
