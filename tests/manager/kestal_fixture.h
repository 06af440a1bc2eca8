// Kestal's window in-process: HOME and the program folder are temporary
// folders of the test, the program folder holding the real lumorun and
// lumostudio; dialogs are answered and recorded by the GUI tests' responder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/dialogs.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

class TMainForm;

class KestalTest : public ::testing::Test {
 protected:
  KestalTest();
  ~KestalTest() override;

  // Makes the window (again), as Kestal started with or without "-v".
  TMainForm* Open(bool RunOnly = false);
  void Close();
  // Puts the programs into the program folder; lumostudio only when asked.
  void AddPrograms(bool WithStudio);
  // The path of a file in the settings folder.
  std::string SettingsFile(const std::string& Name) const;
  std::string Home() const { return home_.Path().string(); }
  std::string ProgramFolder() const { return programs_.Path().string() + "/"; }

  TTempFolder home_;
  TTempFolder programs_;
  TMainForm* form_ = nullptr;

 private:
  TScopedEnvironment homeVariable_;
  TScopedEnvironment configVariable_;
};

// Waits up to a minute, handling messages, until Done holds.
bool WaitFor(const std::function<bool()>& Done);
