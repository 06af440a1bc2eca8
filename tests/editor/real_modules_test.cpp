// The modules of the script cases and of the examples go through the tokenizer
// and the code map: every token list ends in one end token with positions that
// only move forward, and every map knows the module's own name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "project/app_document.h"
#include "studio/editor/code_map.h"
#include "studio/editor/ide_keywords.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Three levels up from the test data folder must be the folder that holds both "tests" and
// "examples"; a trailing slash in the macro would use up one of those levels.
const fs::path kSourceRoot = fs::path(VELKO_TEST_DATA).parent_path().parent_path().parent_path();

// A failed ASSERT leaves only this helper, so the caller goes on to the next module; the trace
// names the module in the failure text.
void checkModule(const std::string& text, const std::string& language, const std::string& source) {
  SCOPED_TRACE(source);
  TZoMemoParser parser;
  parser.Init(text, language);
  TMemoTokens tokens;
  parser.Tokenize(tokens);
  ASSERT_GT(tokens.Count(), 0);
  for (int i = 1; i < tokens.Count(); ++i) {
    const TMemoToken& t = tokens.Item(i);
    const TMemoToken& previous = tokens.Item(i - 1);
    // EndCol is the column just past a token, so neighbours on one line may touch but not overlap.
    ASSERT_TRUE(t.Line > previous.Line || (t.Line == previous.Line && t.Col >= previous.EndCol)) << t.Text;
    ASSERT_EQ(t.Code == icEndOfText, i == tokens.Count() - 1);
  }
  TZoCodeMap map;
  const TZoProcItem* root = map.Build(tokens);
  const TMemoToken& name = tokens.Item(1);
  // A module that opens in another way, without a program or unit header and a name, skips the
  // name check.
  if ((tokens.Item(0).Code == icProgram || tokens.Item(0).Code == icUnit) && name.Code == icIdentifier) {
    EXPECT_EQ(root->Name, name.Text);
  }
  for (const auto& routine : root->Routines) EXPECT_LE(routine->NameLine, tokens.Item(-1).Line);
}

TEST(RealModules, ScriptCasesAndExamples) {
  int modules = 0;
  for (const auto& entry : fs::directory_iterator(kSourceRoot / "tests" / "scripts")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".pas" && ext != ".vp") continue;
    checkModule(ReadFileBytes(entry.path().string()), ext == ".vp" ? "VPASCAL" : "PASCAL", entry.path().string());
    ++modules;
  }
  for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / "examples")) {
    if (entry.path().extension() != ".lm9") continue;
    const TProjectDocument document = ReadProjectDocument(ReadFileBytes(entry.path().string()), entry.path().string());
    // An explicit stack walks the node tree. It holds plain pointers into the document, which
    // therefore has to outlive the loop.
    std::vector<const TProjectNode*> pending;
    for (const auto& node : document.Nodes) pending.push_back(node.get());
    while (!pending.empty()) {
      const TProjectNode* node = pending.back();
      pending.pop_back();
      // A node without data has no code to check, but its children are still visited.
      if (node->Data) {
        checkModule(node->Data->Code, "PASCAL", entry.path().string() + ": " + node->Text);
        ++modules;
      }
      for (const auto& child : node->Children) pending.push_back(child.get());
    }
  }
  // Without this floor the test would pass when neither folder gave a module to check.
  EXPECT_GT(modules, 50);
}

}  // namespace
