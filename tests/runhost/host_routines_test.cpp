// The bundled example compiled and run in-process the way LumoRun does it, with
// the values it hands to the development environment collected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/compiler.h"
#include "project/app_document.h"
#include "project/host_setup.h"
#include "runhost/host_routines.h"
#include "tests/support/temp_folder.h"

TEST(HostRoutines, HelloExampleRunsWithTheHostRoutines) {
  const std::string text = ReadFileBytes(VELKO_EXAMPLES "/hello/hello.lm9");
  ASSERT_FALSE(text.empty());
  TRunDocument document = ReadRunDocument(text, "hello.lm9");

  TVpCompiler compiler(nullptr);
  std::vector<std::string> values, errors;
  SetUpScriptHost(compiler, LumoHostRoutines([&](const std::string& Text) { values.push_back(Text); }));
  compiler.OnGetUnitSource = [&](const std::string& Name) {
    return Name == "!" ? document.MainSource : std::string();
  };
  compiler.OnError = [&](TVpCompilerMessage* Message) { errors.push_back(Message->GetText()); };
  ASSERT_TRUE(compiler.Compile()) << (errors.empty() ? "" : errors.front());
  Variant result;
  compiler.Run(result);
  EXPECT_EQ(values, (std::vector<std::string>{"одна тысяча двести тридцать четыре рубля 50 копеек", "20026"}));
}
