// LumoRun: runs one script application, given as a document path or URL.
#include <cstdio>
#include <new>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/compiler.h"
#include "platform/gui/application.h"
#include "platform/gui/resource_strings.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "runhost/dialog_echo.h"
#include "runhost/lumo_app.h"
#include "project/russian_settings.h"

namespace {

// The compiler of the run, kept to the end of the process: freeing its tables
// (thousands of identifiers) one by one at exit changes nothing a program shows
// or writes. It stays reachable, so leak checkers do not count it.
TVpCompiler* keptCompiler = nullptr;

}  // namespace

int main(int argc, char** argv) {
  SetRussianFormatSettings();
  // A translation catalogue beside the documents a user runs from renames the
  // class library's own texts (dialog captions, button kinds).
  TranslateResourceStrings("lclstrconsts.po");
  EchoDialogsWhenAsked();
  TApplication application(nullptr);
  application.Initialize();
  try {
    auto lumo = std::make_unique<TLumoApp>(&application, ParseLumoCommandLine({argv + 1, argv + argc}));
    // A program that made no form has nothing to wait for.
    if (!StopFlag && !application.Terminated() && application.MainForm()) application.Run();
    // Forms the application still owns go when it does, with the compiler alive for their handlers.
    keptCompiler = lumo->Compiler();
    if (keptCompiler) application.RemoveComponent(keptCompiler);
    if (lumo->Failed) return 1;
  } catch (const EAbort&) {
    // The silent exception: the program was ended on purpose (a debugged
    // program whose development environment went away).
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", e.ClassName().c_str(), e.Message.c_str());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "EOutOfMemory: %s\n", SOutOfMemory);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
