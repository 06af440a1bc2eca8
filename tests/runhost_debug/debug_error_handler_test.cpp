// The application-wide exception handler inside this test program: exceptions
// that reach the message loop are passed on (to the debugger) and then shown
// in an error box with the application's title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "project/app_error_handler.h"

TEST(LumoErrorHandler, ShowsWhatReachesTheMessageLoop) {
  TApplication application(nullptr);
  application.SetTitle("Проба");
  std::vector<std::string> events;
  TDialogRequest box;
  SetDialogResponder([&](const TDialogRequest& Request, TDialogAnswer& Answer) {
    events.push_back("box " + Request.Text);
    box = Request;
    Answer.Result = mrOk;
    return true;
  });
  TAppErrorHandler handler([&](const std::string& Message) { events.push_back("passed " + Message); });
  auto raiseInLoop = [&](const std::string& Message) {
    application.QueueAsyncCall([Message] { throw EConvertError(Message); });
    application.ProcessMessages();
  };

  raiseInLoop("Сбой в обработчике");
  EXPECT_EQ(box.Caption, "Проба");
  EXPECT_EQ(box.Type, mtError);
  EXPECT_EQ(box.Buttons, std::vector<TModalResult>{mrOk});
  // A message in the selected ANSI code page (1251) is shown as UTF-8.
  raiseInLoop("\xD1\xE1\xEE\xE9");
  // A program on its way out shows nothing more.
  application.Terminate();
  raiseInLoop("Поздно");
  EXPECT_EQ(events, (std::vector<std::string>{"passed Сбой в обработчике", "box Сбой в обработчике", "passed Сбой",
                                              "box Сбой"}));
  SetDialogResponder(nullptr);
}
