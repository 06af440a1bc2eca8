// What LumoRun's error box shows: a database user exception keeps only the
// user's own text; other errors show their whole message.
#include <gtest/gtest.h>

#include "platform/db/fb/ib_errors.h"
#include "runhost/debug_error_handler.h"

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
