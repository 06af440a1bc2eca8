// The shared fixture files: VELKO_FIXTURES in the environment names their
// folder, else the one the build was configured with. They are not part of the
// repository, so a test that needs one skips with a message when it is absent:
//   const std::string file = FixtureFile("dbf/dbase_03.dbf");
//   if (file.empty()) GTEST_SKIP() << "fixture dbf/dbase_03.dbf is not there";
#pragma once

#include <string>

// The path of the fixture Name ("dbf/dbase_03.dbf"), or "" when it does not exist.
std::string FixtureFile(const std::string& Name);
