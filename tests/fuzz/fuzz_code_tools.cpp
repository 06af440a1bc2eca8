// Feeds arbitrary text to the IDE tokenizer, the code map and the code tools in
// both dialects and checks what their callers rely on: the token list ends in
// one end token, reads outside it give that token, and the tools neither fail
// nor lose text (one undo step brings back the text before each tool).
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/classes/component.h"
#include "platform/editor/memory_text_buffer.h"
#include "studio/editor/code_tools.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/ide_keywords.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void checkTokens(const std::string& text, const std::string& language) {
  TZoMemoParser parser;
  parser.Init(text, language);
  TMemoTokens tokens;
  parser.Tokenize(tokens);
  check(tokens.Count() > 0 && tokens.Item(tokens.Count() - 1).Code == icEndOfText);
  for (int i = 0; i + 1 < tokens.Count(); ++i) check(tokens.Item(i).Code != icEndOfText);
  check(tokens.Item(-1).Code == icEndOfText && tokens.Item(tokens.Count()).Code == icEndOfText);
  TZoCodeMap map;
  TZoProcItem* root = map.Build(tokens);
  TZoCodeMap::ImplementationInsertLine(tokens);
  for (const auto& cls : root->Classes) {
    TCodePoint point;
    int bodyLine = 0;
    cls->HandlerInsertPoint(point, bodyLine);
  }
}

// Runs one tool and checks that it is at most one undo step.
template <typename Tool>
void runTool(TMemoryTextBuffer& buffer, Tool tool) {
  const std::string before = buffer.Text();
  tool();
  if (buffer.Text() != before) {
    check(buffer.Undo());
    check(buffer.Text() == before);
  }
}

void runTools(const std::string& text, const std::string& language, std::uint8_t seed) {
  TMemoryTextBuffer buffer(text);
  TCodeTools tools(buffer, language);
  TComponent root(nullptr), holder(nullptr);
  root.SetName("Form1");
  auto* component = new TComponent(&holder);
  component->SetName("Button1");
  const int line = 1 + seed % std::max(buffer.LineCount(), 1);
  buffer.SetCaretXY({1 + seed / 16, line});
  runTool(buffer, [&] { tools.AddComponentField(&root, component); });
  runTool(buffer, [&] { tools.RemoveComponentField(&root, component); });
  runTool(buffer, [&] { tools.CreateEventMethod("Button1Click", "TForm1", "procedure B;", "procedure TForm1.B;"); });
  runTool(buffer, [&] { tools.CompleteClassMethod(); });
  runTool(buffer, [&] { tools.JumpHeadingBody(); });
  runTool(buffer, [&] { tools.AddUsedUnit("Unit2"); });
  runTool(buffer, [&] { tools.RenameComponent(component, "OkButton", "Button1"); });
  runTool(buffer, [&] { tools.RenameComponent(&root, "MainForm", "Form1"); });
  runTool(buffer, [&] { tools.RenameUnit("Main"); });
  runTool(buffer, [&] { tools.ToggleComment(); });
  buffer.SetSelection({1, 1}, {1 + seed % 7, line});
  runTool(buffer, [&] { tools.ToggleComment(); });
  std::vector<std::string> used;
  tools.GetUsedUnits(used);
  TDeclarationLookup lookup;
  lookup.OpenDeclaration = [](const std::string&, const std::string&, int, int) {};
  lookup.BuildModuleCodeMap = [&](const std::string&) { return BuildCodeMap(text, language); };
  tools.FindDeclaration(lookup, "Button1", 1 + seed / 16, line, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t seed = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  EditorSettings().LangID = seed & 1;
  for (const char* language : {"PASCAL", "VPASCAL"}) {
    checkTokens(text, language);
    runTools(text, language, seed);
  }
  return 0;
}
