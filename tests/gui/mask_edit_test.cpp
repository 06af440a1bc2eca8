// The masked edit with typed keys: characters fill the input places a mask
// accepts, in its letter case, literals are stepped over, and Backspace and
// Delete blank a place.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/gui/form.h"
#include "platform/gui/mask_edit.h"
#include "tests/gui/gui_test_support.h"

namespace {
// The form owns the edit, so only the form is held by a smart pointer. It is shown and settled
// before any key is sent.
struct TMaskFixture {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TMaskEdit* Edit = new TMaskEdit(Form.get());
  TMaskFixture() {
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 24);
    Form->Show();
    Settle();
  }
  // Backspace and Delete travel in the string as \b and \x7f; other characters are sent as typed.
  void type(const char* Keys) {
    for (const char* k = Keys; *k; ++k) {
      if (*k == '\b') QTest::keyClick(NativeWidget(Edit), Qt::Key_Backspace);
      else if (*k == '\x7f') QTest::keyClick(NativeWidget(Edit), Qt::Key_Delete);
      else QTest::keyClick(NativeWidget(Edit), *k);
    }
  }
};

TEST(MaskEdit, TypedKeysFillTheInputPlacesTheMaskAccepts) {
  // caretBefore counts only for keys that contain \x7f, since the caret is moved just before that
  // Delete.
  struct Case {
    const char* mask;
    const char* keys;
    int caretBefore;
    const char* text;
    int caret;
  };
  // In the fourth case 12345 gives 123-45, the caret goes to 1, and Delete blanks the 2 and moves
  // on to 2. In the second, the letter is refused and the caret passes the dash to 4.
  const Case cases[] = {
      {"000-00;1;_", "", 0, "___-__", 0},      {"000-00;1;_", "12a3", 0, "123-__", 4},
      {"000-00;1;_", "123\b", 0, "12_-__", 2}, {"000-00;1;_", "12345\x7f", 1, "1_3-45", 2},
      {">LL;1;*", "ab7", 0, "AB", 2},          {"", "x1", 0, "x1", 2},
  };
  for (const Case& c : cases) {
    TMaskFixture f;
    f.Edit->SetEditMask(c.mask);
    std::string keys = c.keys;
    // Without a Delete this is npos, and substr then returns all the keys.
    std::size_t del = keys.find('\x7f');
    f.type(keys.substr(0, del).c_str());
    if (del != std::string::npos) {
      f.Edit->SetSelStart(c.caretBefore);
      f.type(keys.substr(del).c_str());
    }
    EXPECT_EQ(f.Edit->Text(), c.text) << c.mask << " " << c.keys;
    EXPECT_EQ(f.Edit->SelStart(), c.caret) << c.mask << " " << c.keys;
  }
}

TEST(MaskEdit, ANewMaskLaysOutTheText) {
  TMaskFixture f;
  f.Edit->SetText("12");
  f.Edit->SetEditMask("(000);0;_");
  EXPECT_EQ(f.Edit->Text(), "(12_)");
}
}  // namespace
