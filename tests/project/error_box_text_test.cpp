// What the error box of LumoRun and LumoStudio shows: a database user exception
// keeps only the user's own text; other errors show their whole message as UTF-8.
#include <gtest/gtest.h>

#include "platform/db/fb/firebird_errors.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "project/app_error_handler.h"

TEST(ErrorBoxText, UserExceptionShowsItsOwnTextOnly) {
  const std::string threeLines = "exception 1\nE_NO_STOCK\nНет товара на складе\nAt procedure 'TAKE' line: 3, col: 5";
  struct Case {
    int SQLCode, IBErrorCode;
    std::string Message, Shown;
  } cases[] = {
      {-836, 335544517, threeLines, "Нет товара на складе"},
      {-836, 335544848, "exception 2\nE_X\ncustom text", "custom text"},
      {-836, 335544517, "exception 1\nE_X", "exception 1\nE_X"},
      {-803, 335544665, "violation of PRIMARY KEY\nline two\nline three",
       "violation of PRIMARY KEY\nline two\nline three"},
      {-836, 335544665, threeLines, threeLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(ErrorBoxText(EIBInterBaseError(c.Message, c.SQLCode, c.IBErrorCode)), c.Shown);
  }
  EXPECT_EQ(ErrorBoxText(EIBError(threeLines, -836, 335544517)), threeLines);
}

TEST(ErrorBoxText, OnlyMalformedUTF8CountsAsAnsiText) {
  struct Case {
    std::string Text;
    bool Malformed;
  } cases[] = {
      {"plain", false},
      {"Ошибка", false},
      {"\xD1\xE1\xEE\xE9", true},     // Cyrillic in code page 1251 from the first letter on
      {"ok \xD0", true},              // cut off by the end
      {"\xC0\x80", true},             // overlong
      {"\xF4\x90\x80\x80", true},     // beyond the last code point
      {"\xE2\x82\xAC", false},        // a whole three-byte sequence
      {"dash \x96 and \xFF", false},  // stray continuation and high bytes pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(HasMalformedUTF8(c.Text), c.Malformed);
  }
  EXPECT_EQ(ErrorBoxText(EConvertError("\xD1\xE1\xEE\xE9")), "Сбой");
  EXPECT_EQ(ErrorBoxText(EConvertError("dash \x96")), "dash \x96");
}
