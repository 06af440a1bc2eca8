/*
 * Checks two start-up decisions against tables of cases: whether the arguments ask for a debug
 * run, and whether a required version is met by engine 2.0.26.
 */
#include <gtest/gtest.h>

#include "project/engine_version.h"
#include "runhost/lumo_app.h"

TEST(LumoCommandLine, ModeLetterAndServerMakeADebugRun) {
  struct Case {
    std::vector<std::string> Args;
    bool Debug;
  };
  const Case cases[] = {
      {{"app.lm9"}, false},
      {{"app.lm9", "D", "{id}"}, true},
      {{"app.lm9", "T", "{id}"}, true},
      {{"app.lm9", "D", ""}, false},      // no server: a normal run
      {{"app.lm9", "d", "{id}"}, false},  // the letters are upper case
      {{"app.lm9", "X", "{id}"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseLumoCommandLine(c.Args).DebugRun(), c.Debug) << c.Args.size() << c.Args.back();

  // Arguments go by position: document, mode letter, server, and from the fourth on they pass to
  // the script in order.
  TLumoCommandLine line = ParseLumoCommandLine({"http://h/a.lm9", "D", "{id}", "-x", "y"});
  EXPECT_EQ(line.Document, "http://h/a.lm9");
  EXPECT_EQ(line.IdeServerId, "{id}");
  EXPECT_EQ(line.ScriptArgs, (std::vector<std::string>{"-x", "y"}));
  EXPECT_EQ(ParseLumoCommandLine({}).Document, "");
}

TEST(EngineVersion, RequiredVersionNotAboveTheEngine) {
  struct Case {
    int Major, Minor, Revision;
    bool Accepted;
  };
  // The first differing part decides, from major down: 1.99.99 passes since 1 is below 2, while
  // 2.1.0 fails on its minor though revision 0 is below 26. Negative parts compare as plain
  // numbers.
  const Case cases[] = {{2, 0, 26, true},  {2, 0, 27, false}, {2, 1, 0, false}, {3, 0, 0, false},
                        {1, 99, 99, true}, {2, -1, 99, true}, {0, 0, 0, true},  {2, 0, -5, true}};
  for (const Case& c : cases)
    EXPECT_EQ(CheckEngineVersion(c.Major, c.Minor, c.Revision), c.Accepted)
        << c.Major << "." << c.Minor << "." << c.Revision;
  EXPECT_EQ(EngineUpdateMessage(2, 1, 0),
            "Программа не может работать с этой версией машины Велко-Паксаль.\r\n\r\n"
            "Требуется обновление до версии: 2.1.0\r\nТекущая версия: 2.0.26");
}
