// LumoStudio: the development environment. The first argument, when given and
// not empty, names an application document (path or URL) to open.
#include "platform/gui/application.h"
#include "studio/shell/main_ide_form.h"

int main(int argc, char** argv) {
  TApplication application(nullptr);
  application.Initialize();
  application.CreateForm(TMainIDEDesForm::StaticClass());
  if (argc > 1) MainIDEDesForm->StartDocument = argv[1];
  application.Run();
  application.Terminate();
  return 0;
}
