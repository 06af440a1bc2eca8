// A database's login routine: it gets a copy of Params before connecting,
// fills in the login, and the password it gives never stays in Params.
#include <gtest/gtest.h>

#include "platform/classes/string_list.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "tests/db_fb/fb_server.h"

namespace {

struct TLogin : TObject {
  std::string Password;
  TObject* Seen = nullptr;
  int Calls = 0;
  void Login(TObject* Database, TObject* LoginParams) {
    Seen = Database;
    ++Calls;
    static_cast<TStrings*>(LoginParams)->Add("password=" + Password);
  }
};

using LoginTest = TFbDatabaseTest;

TEST_F(LoginTest, RoutineFillsTheLoginForOneConnect) {
  TIBDatabase other;
  other.DatabaseName = database_->DatabaseName;
  other.Params()->Add("user_name=" + server_.User);
  TLogin login;
  login.Password = server_.Password;
  other.OnLogin = TIBDatabaseLoginEvent::Of<&TLogin::Login>(&login);
  EXPECT_THROW(other.Open(), EIBInterBaseError);  // without LoginPrompt the routine is not asked
  EXPECT_EQ(login.Calls, 0);
  other.LoginPrompt = true;
  other.Open();
  EXPECT_TRUE(other.Connected());
  EXPECT_EQ(login.Seen, &other);
  EXPECT_EQ(other.Params()->Text(), "user_name=" + server_.User + "\n");
  other.Close();
  login.Password = "wrong";
  EXPECT_THROW(other.Open(), EIBInterBaseError);
  EXPECT_EQ(login.Calls, 2);
}

}  // namespace
