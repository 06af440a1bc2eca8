/*
 * Checks how modules kept as separate files are found, read and written. LoadExternalModules
 * collects the source files of one extension from a folder and joins each with the form file of
 * the same name, which ReadModuleFormFile parses from XML. The write functions produce the same
 * pair of files, and ResolveExternalFolder picks the folder from a setting that may list several.
 * The tests work on real files in a temporary folder.
 */
#include "project/module_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "project/app_document.h"
#include "project/xml_tree.h"
#include "tests/support/temp_folder.h"

namespace {

const char kFormFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Object ImageIndex=\"1\" ClassName=\"TUnit1Form\">object Unit1Form: TUnit1Form\r\nend\r\n</Object>\n";

TEST(ExternalModules, LocalFolderByDialect) {
  TTempFolder dir;
  dir.Write("Unit1.pas", "\xEF\xBB\xBFunit Unit1;\r\nend.\r\n");
  dir.Write("Unit1.md", kFormFile);
  dir.Write("notes.txt", "not a module");
  dir.Write("Helper.PAS", "unit Helper; end.");
  dir.Write("Script.vp", "unit Script end");
  // Makes folder.pas a directory, so an extension that matches is not enough to be taken for a
  // module.
  dir.Write("folder.pas/inner.pas", "a folder, not a module");

  std::vector<TModuleFile> modules;
  ASSERT_TRUE(LoadExternalModules(dir.Path().string(), ModuleSourceExt(false), modules));
  // Helper.PAS matches in spite of its capitals and comes before Unit1 although it was written
  // later. The .vp file belongs to the other dialect and is left for the second load.
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[0].Name, "Helper");
  EXPECT_FALSE(modules[0].HasForm);
  EXPECT_EQ(modules[1].Name, "Unit1");
  EXPECT_EQ(modules[1].Code, "unit Unit1;\nend.\n");  // read as lines
  EXPECT_TRUE(modules[1].HasForm);
  EXPECT_EQ(modules[1].ClassName, "TUnit1Form");
  EXPECT_EQ(modules[1].Object, "object Unit1Form: TUnit1Form\nend\n");  // XML reads raw CR LF as LF

  std::vector<TModuleFile> extended;
  ASSERT_TRUE(LoadExternalModules(dir.Path().string(), ModuleSourceExt(true), extended));
  ASSERT_EQ(extended.size(), 1u);
  EXPECT_EQ(extended[0].Name, "Script");

  std::vector<TModuleFile> none;
  // A missing folder and a web address both give false instead of an exception, and the list stays
  // empty.
  EXPECT_FALSE(LoadExternalModules(dir.File("missing"), ".pas", none));
  EXPECT_FALSE(LoadExternalModules("http://example.invalid/mods", ".pas", none));
  EXPECT_TRUE(none.empty());
}

TEST(ExternalModules, FormFileWithoutObjectStopsTheLoad) {
  TTempFolder dir;
  dir.Write("A.pas", "unit A; end.");
  dir.Write("B.pas", "unit B; end.");
  dir.Write("B.md", "<Form ClassName=\"TB\">x</Form>");
  std::vector<TModuleFile> modules;
  try {
    LoadExternalModules(dir.Path().string(), ".pas", modules);
    ADD_FAILURE();
  } catch (const EAppDocumentError& e) {
    EXPECT_EQ(e.Message, dir.File("B.md") + " не содержит метаданных");
  }
  // B is already in the list when its form file fails, so a caller that catches the error holds a
  // partly filled list.
  ASSERT_EQ(modules.size(), 2u);  // what was read before stays
  EXPECT_EQ(modules[0].Name, "A");

  dir.Write("B.md", "<Object ClassName=\"TB\">x");
  modules.clear();
  EXPECT_THROW(LoadExternalModules(dir.Path().string(), ".pas", modules), EXMLReadError);
}

// An entity used many times in the form file's attribute is not expanded.
TEST(ExternalModules, FormFileEntitiesAreNotExpanded) {
  // Expanded, these uses would come to 100,000 * 20,000 = 2 * 10^9 characters in the attribute,
  // and as many again in the text.
  std::string uses;
  for (int i = 0; i < 20000; ++i) uses += "&e;";
  const std::string text = "<!DOCTYPE Object [<!ENTITY e \"" + std::string(100000, 'x') +
                           "\">]><Object ClassName=\"T" + uses + "\">object F: T" + uses + "\nend</Object>";
  std::string className, object;
  ReadModuleFormFile(text, "F.md", className, object);
  EXPECT_EQ(className, "T");
  EXPECT_EQ(object, "object F: T\nend");
}

TEST(ExternalModules, WrittenFilesReadBack) {
  TTempFolder dir;
  WriteModuleSourceFile(dir.File("Unit2.vp"), "unit Unit2\nend");
  WriteModuleFormFile(dir.File("Unit2.md"), "TUnit2Form", "object Unit2Form: TUnit2Form\n  Caption = 'Окно'\nend");
  EXPECT_EQ(ReadFileBytes(dir.File("Unit2.vp")), "unit Unit2\r\nend\r\n");

  std::string className, object;
  ReadModuleFormFile(ReadFileBytes(dir.File("Unit2.md")), "Unit2.md", className, object);
  EXPECT_EQ(className, "TUnit2Form");
  // Unlike the raw CR LF of kFormFile, which reads as LF, the line ends written here come back as
  // CR LF, so the writer must escape the CR. The last line also gains an end it did not have.
  EXPECT_EQ(object, "object Unit2Form: TUnit2Form\r\n  Caption = 'Окно'\r\nend\r\n");
  EXPECT_NE(ReadFileBytes(dir.File("Unit2.md")).find("ImageIndex=\"1\""), std::string::npos);
}

TEST(ExternalModules, FolderResolution) {
  TTempFolder dir;
  std::filesystem::create_directories(dir.Path() / "with blank");
  setenv("VELKO_TEST_MODS", dir.Path().c_str(), 1);
  struct Case {
    std::string Path, Expected;
  };
  // Entries are split at semicolons and blanks, and the first that is an existing local folder
  // wins. Both variable forms are expanded, quotes keep a blank inside a path, a closing slash is
  // dropped, and the result is empty when nothing fits.
  const Case cases[] = {
      {"", ""},
      {"http://example.invalid/mods;%VELKO_TEST_MODS%", dir.Path().string()},
      {"/no/such/folder ${VELKO_TEST_MODS}/", dir.Path().string()},
      {"\"" + (dir.File("with blank")) + "\";/tmp", dir.File("with blank")},
      {"%VELKO_TEST_UNSET%;https://example.invalid", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveExternalFolder(c.Path), c.Expected) << c.Path;
  unsetenv("VELKO_TEST_MODS");
}

}  // namespace
