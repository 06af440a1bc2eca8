// The Firebird test server that scripts/test-servers starts, and a fresh
// database on it for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/db/fb/database.h"

struct TFbServer {
  std::string Host, Data, User, Password;
  // Empty when scripts/test-servers did not start Firebird.
  static TFbServer FromEnvironment();
  bool Present() const { return !Host.empty(); }
  std::string DatabaseName(const std::string& File) const { return Host + ":" + Data + "/" + File; }
  // A connected database made for the test, with a transaction, dropped at the end.
  std::unique_ptr<TIBDatabase> CreateDatabase(const std::string& File) const;
};

#define SKIP_WITHOUT_FIREBIRD(server) \
  if (!(server).Present()) GTEST_SKIP() << "Firebird test server is not running (scripts/test-servers)"

// A test on a fresh database of its own (skipped without the server), dropped
// at the end.
class TFbDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs a statement (as written: ":name" is no parameter) in the default
  // transaction and commits it.
  void exec(const std::string& text);

  TFbServer server_ = TFbServer::FromEnvironment();
  std::unique_ptr<TIBDatabase> database_;
};
