#include "tests/e2e/studio/studio_e2e.h"

const char kStudioTitle[] = "Велко-Паскаль";

namespace {

std::string XmlText(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

TE2EProgram& StudioE2E::StartStudio(const std::string& Document) {
  TE2ESession& s = Session();
  studio_ = &s.Start("lumostudio", Document.empty() ? std::vector<std::string>{} : std::vector{Document});
  const TE2EWindow main = s.WaitForWindow(kStudioTitle, std::chrono::seconds(90), studio_->Pid());
  EXPECT_TRUE(main) << "LumoStudio's main bar never showed\n" << s.Report();
  return *studio_;
}

TE2EWindow StudioE2E::MainBar() { return Session().FindWindow(kStudioTitle, studio_ ? studio_->Pid() : 0); }

TE2EWindow StudioE2E::WaitForEditor() { return Session().WaitForWindow("CodeEditor"); }

std::string StudioE2E::WriteDocument(const std::string& FileName, const std::string& Language,
                                     const std::string& Program, const std::string& ProgramCode,
                                     const std::vector<TE2EModule>& Modules) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumoEngineApp Version=\"1\">\n"
      "  <Options>object ProjOption: TProjectOptions\n  Title = '" +
      Program + "'\n  AppName = '" + Program + "'\n  Language = '" + Language +
      "'\nend\n</Options>\n  <Metadata>\n    <" + Program + " ImageIndex=\"2\">\n      <Code>" + XmlText(ProgramCode) +
      "</Code>\n";
  if (!Modules.empty()) {
    text += "      <Child>\n";
    for (const TE2EModule& module : Modules)
      text += "        <" + module.Name + " ImageIndex=\"2\">\n          <Code>" + XmlText(module.Code) +
              "</Code>\n        </" + module.Name + ">\n";
    text += "      </Child>\n";
  }
  text += "    </" + Program + ">\n  </Metadata>\n</LumoEngineApp>\n";
  Session().Home().Write(FileName, text);
  return Session().Home().File(FileName);
}
