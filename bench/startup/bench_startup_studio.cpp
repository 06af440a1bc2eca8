// LumoStudio's start-up as its main block runs it, up to the main window shown
// and painted (the first showing loads the settings and starts a new
// project); then a line on the output, as bench_startup expects, and the end.
// The settings folder is a fresh temporary one, so no user settings or recent
// projects change the time.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gui/application.h"
#include "studio/shell/main_ide_form.h"

int main() {
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() / ("bench_startup_studio." + std::to_string(getpid()));
  setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  {
    TApplication application(nullptr);
    application.Initialize();
    application.CreateForm(TMainIDEDesForm::StaticClass());
    MainIDEDesForm->Show();
    application.ProcessMessages();
    std::printf("Dialog: shown\n");
    std::fflush(stdout);
  }
  std::error_code ignored;
  std::filesystem::remove_all(settings, ignored);
  return 0;
}
