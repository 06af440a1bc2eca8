/*
 * Checks reading, setting and removing environment variables and expanding references to them
 * inside text. The fixture sets the same VT_ variables before each test and removes them
 * afterwards, since the environment belongs to the whole process. Expansion runs from a table of
 * text, mode and expected result, and a separate test covers its limit on replacements.
 */
#include "builtins/process_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VT_A", "x", 1);
    unsetenv("VT_B");
    setenv("VT_EMPTY", "", 1);
    // A value that holds a reference itself; VT_SELF below refers to its own name and would expand
    // without end if nothing limited it.
    setenv("VT_NEST", "<%VT_A%>", 1);
    setenv("VT_SELF", "[%VT_SELF%]", 1);
    setenv("VT_DIR", "/srv/mods", 1);
  }
  void TearDown() override {
    // VT_SET is made by a test, not by SetUp; it is listed so that a failed test does not leave it
    // behind.
    for (const char* n : {"VT_A", "VT_B", "VT_EMPTY", "VT_NEST", "VT_SELF", "VT_DIR", "VT_SET"}) unsetenv(n);
  }
};

TEST_F(EnvironmentTest, GetAndSetVariables) {
  EXPECT_EQ(GetEnvironmentVariable("VT_A"), "x");
  EXPECT_EQ(GetEnvironmentVariable("VT_B"), "");
  EXPECT_EQ(GetEnvironmentVariable(""), "");

  EXPECT_TRUE(SetEnvironmentVariable("VT_SET", "Привет, мир"));
  EXPECT_STREQ(std::getenv("VT_SET"), "Привет, мир");
  // An empty value removes the variable.
  EXPECT_TRUE(SetEnvironmentVariable("VT_SET", ""));
  EXPECT_EQ(std::getenv("VT_SET"), nullptr);

  EXPECT_FALSE(SetEnvironmentVariable("", "v"));
  // An entry is stored as name=value, so a name cannot hold an = sign.
  EXPECT_FALSE(SetEnvironmentVariable("A=B", "v"));
}

TEST_F(EnvironmentTest, ExpansionTable) {
  struct Case {
    const char* Expression;
    int Mode;
    const char* Expected;
  };
  // Mode is a set of bits, one for each reference form: 1 allows %NAME%, 4 allows $NAME, 15 allows
  // them all and 0 none. A variable with an empty value is treated like an unset one, and its
  // reference stays as written.
  const Case cases[] = {
      {"", 15, ""},
      {"%VT_A%", 0, "%VT_A%"},
      {"%VT_A%", 15, "x"},
      {"!VT_A!", 15, "x"},
      {"$VT_A.", 15, "x."},
      {"$VT_A", 15, "x"},
      {"${VT_A}", 15, "x"},
      {"%VT_B%", 15, "%VT_B%"},
      {"%VT_EMPTY%", 15, "%VT_EMPTY%"},
      {"a%%b", 15, "a%%b"},
      {"a$$b", 15, "a$$b"},
      {"100%", 15, "100%"},
      // Mode 1 only: the other forms stay.
      {"!VT_A! $VT_A ${VT_A} %VT_A%", 1, "!VT_A! $VT_A ${VT_A} x"},
      {"!VT_A! $VT_A", 4, "!VT_A! x"},
      // A reference to an unset variable is passed over; later ones still expand.
      {"%VT_B%;%VT_DIR%/lib", 15, "%VT_B%;/srv/mods/lib"},
      {"$VT_B/${VT_DIR}", 15, "$VT_B//srv/mods"},
      // A "{" inside a braced reference cancels it.
      {"${VT_{A}", 15, "${VT_{A}"},
      // Inserted values are scanned again.
      {"%VT_NEST%", 15, "<x>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandEnvironmentVariables(c.Expression, c.Mode), c.Expected) << c.Expression << " mode " << c.Mode;
}

TEST_F(EnvironmentTest, ExpansionStopsAfterElevenReplacements) {
  std::string twelve, expected;
  for (int i = 0; i < 12; ++i) twelve += "%VT_A%";
  for (int i = 0; i < 11; ++i) expected += "x";
  // Eleven references are replaced and the twelfth stays as text.
  EXPECT_EQ(ExpandEnvironmentVariables(twelve, 15), expected + "%VT_A%");

  std::string self = ExpandEnvironmentVariables("%VT_SELF%", 15);
  // Each replacement puts one more pair of brackets around the reference, so eleven pairs surround
  // the one that is left.
  EXPECT_EQ(self, std::string(11, '[') + "%VT_SELF%" + std::string(11, ']'));
}

}  // namespace
