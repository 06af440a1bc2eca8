// LumoStudio with the document named as argument 1 open and the start
// parameter "--demo": presses F9 argument 2 times, each after the previous
// program has ended. Before each press it writes "F9" on the output; the
// program it starts inherits the output and writes its "Dialog:" line there
// once its window has been painted, so bench_studio_run times the run from
// the one line to the other. The settings folder is a fresh temporary one.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "project/project_options.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_manager.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() / ("bench_studio_run." + std::to_string(getpid()));
  setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  int code = 0;
  {
    TApplication application(nullptr);
    application.Initialize();
    application.CreateForm(TMainIDEDesForm::StaticClass());
    MainIDEDesForm->StartDocument = argv[1];
    MainIDEDesForm->Show();
    application.ProcessMessages();
    ProjectManagerForm->ProjectOptions->StartParametrs = "--demo";
    for (int run = 0, runs = std::atoi(argv[2]); run < runs && code == 0; ++run) {
      std::printf("F9\n");
      std::fflush(stdout);
      MainIDEDesForm->ActRun->Execute();
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (MainIDEDesForm->ProgramRunning()) {
        if (std::chrono::steady_clock::now() > limit) {
          code = 1;
          break;
        }
        // As the message loop runs: the main window's timer wakes it at least
        // every few tens of milliseconds.
        application.HandleMessage();
      }
    }
    ProjectManagerForm->Modified = false;
    MainIDEDesForm->Close();
    application.ProcessMessages();
  }
  std::error_code ignored;
  std::filesystem::remove_all(settings, ignored);
  return code;
}
