// "lclstrconsts.po" beside the program translates the class library's texts
// at start-up; one in the current folder does not, and a translation whose
// placeholders differ from the original is left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/resource_strings.h"
#include "tests/studio/studio_app.h"

namespace {

TEST(Translation, PlaceholdersMustMatchInAnyOrder) {
  // In the third pair "%1:d" takes argument 1 and "%0:s" argument 0, the same types the original
  // gives those positions, so the swapped order passes. "100%%" prints a plain percent sign and
  // takes no argument. The last three pairs drop, retype or add a placeholder.
  const struct {
    const char* Original;
    const char* Translation;
    bool Same;
  } cases[] = {
      {"Cancel", "Отмена", true},
      {"File %s not found", "Файл %s не найден", true},
      {"%s of %d", "%1:d из %0:s", true},
      {"100%% of %s", "%s: 100%%", true},
      {"File %s not found", "Файл не найден", false},
      {"Row %d", "Строка %s", false},
      {"Cancel", "Отмена %s", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SamePlaceholders(c.Original, c.Translation), c.Same) << c.Translation;
}

TEST(Translation, ACatalogueNamesItsEntriesByContextOrReference) {
  // The header, with its empty msgid, counts as entry 0, so the two real entries are 1 and 2. The
  // last one puts its translation on a continuation line after an empty msgstr.
  const std::vector<TPoEntry> entries = ReadPoCatalogue(
      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "#: lclstrconsts.rsmbyes\nmsgid \"&Yes\"\nmsgstr \"&Да\"\n"
      "#, fuzzy\nmsgctxt \"lclstrconsts.rsmbno\"\nmsgid \"&No\"\nmsgstr \"\"\n\"&Нет\"\n");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].Identifiers, std::vector<std::string>{"lclstrconsts.rsmbyes"});
  EXPECT_EQ(entries[1].Translation, "&Да");
  EXPECT_FALSE(entries[1].Fuzzy);
  EXPECT_EQ(entries[2].Identifiers, std::vector<std::string>{"lclstrconsts.rsmbno"});
  EXPECT_EQ(entries[2].Original, "&No");
  EXPECT_EQ(entries[2].Translation, "&Нет");
  EXPECT_TRUE(entries[2].Fuzzy);
}

TEST(Translation, TheCatalogueBesideTheProgramTranslatesAtStartUp) {
  const std::string catalogue =
      "#: lclstrconsts.rsmbyes\nmsgid \"&Yes\"\nmsgstr \"&Да\"\n\n"
      "#: lclstrconsts.rsmterror\nmsgid \"Error\"\nmsgstr \"Ошибка\"\n\n"
      "#: lclstrconsts.rsmbno\nmsgid \"&No\"\nmsgstr \"&Нет %s\"\n";
  const std::string beside = std::filesystem::path(Application->ExeName()).parent_path().string() + "/lclstrconsts.po";
  TTempFolder current;
  current.Write("lclstrconsts.po", "#: lclstrconsts.rsmbcancel\nmsgid \"Cancel\"\nmsgstr \"Отмена\"\n");
  const std::filesystem::path started = std::filesystem::current_path();
  // The current folder has to be changed before the window is made, so that a lookup there would
  // find the "Cancel" translation.
  std::filesystem::current_path(current.Path());
  WriteFileBytes(beside, catalogue);
  {
    TStudioWindow window;
    // The file and the current folder are put back once the window exists; the checks below
    // therefore rest on what was loaded during construction.
    std::filesystem::remove(beside);
    std::filesystem::current_path(started);
    TBitBtn button(nullptr);
    button.SetKind(bkYes);
    EXPECT_EQ(button.Caption(), "&Да");
    button.SetKind(bkNo);
    // "&Нет %s" has a placeholder that "&No" lacks, so the entry is dropped and the original
    // stays.
    EXPECT_EQ(button.Caption(), "&No");
    button.SetKind(bkCancel);
    EXPECT_EQ(button.Caption(), "Cancel");
    MessageDlg("Broken", mtError, TMsgDlgButtons{mbOK}, 0);
    // The window's constructor emptied the dialog record, so this message is its single request;
    // the assertion also guards the index below.
    ASSERT_EQ(Dialogs().Requests.size(), 1u);
    EXPECT_EQ(Dialogs().Requests[0].Caption, "Ошибка");
  }
  // The translations outlive the window, so they are reset here for the tests that follow.
  ResetResourceStrings();
  EXPECT_EQ(ResourceString("lclstrconsts.rsmbyes"), "&Yes");
}

}  // namespace
