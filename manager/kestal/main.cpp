// Kestal: the application manager. A first argument containing "-v" starts it
// in run-only mode, where the list can be run but not changed.
#include <string>

#include "manager/main_window.h"
#include "platform/gui/application.h"

int main(int argc, char** argv) {
  KestalStart.RunOnly = argc > 1 && std::string(argv[1]).find("-v") != std::string::npos;
  TApplication application(nullptr);
  application.Initialize();
  application.CreateForm(TMainForm::StaticClass());
  application.Run();
  application.Terminate();
  return 0;
}
