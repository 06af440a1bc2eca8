// The main window made as the program makes it joins every part: no hook,
// event or registry is left for a test to assign.
#include <gtest/gtest.h>

#include "studio/shell/startup_wiring.h"
#include "tests/studio/studio_app.h"

TEST(StartupWiring, TheMainWindowLeavesNothingUnassigned) {
  TStudioWindow window;
  EXPECT_EQ(UnassignedStartupHooks(*window.Form()), std::vector<std::string>{});
}
