// Kestal's start-up as its main block runs it, with a list of 200 entries, up
// to the main window shown and painted; then a line on the output, as
// bench_startup expects, and the end. HOME is a fresh temporary folder holding
// only that list.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "manager/main_window.h"
#include "platform/gui/application.h"

int main() {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("bench_startup_kestal." + std::to_string(getpid()));
  std::filesystem::create_directories(home / ".config/VelkoPascal");
  {
    std::ofstream list(home / ".config/VelkoPascal/Manager.cfg");
    for (int i = 1; i <= 200; ++i) list << "Приложение " << i << "=%HOME%/apps/app" << i << ".lm9\n";
  }
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  {
    TApplication application(nullptr);
    application.Initialize();
    application.CreateForm(TMainForm::StaticClass());
    MainForm->Show();
    application.ProcessMessages();
    std::printf("Dialog: shown\n");
    std::fflush(stdout);
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return 0;
}
