// The breakpoint list on its own: entries as the development environment
// sends them, garbled ones, duplicates and removal.
#include <gtest/gtest.h>

#include "runhost/debug_breakpoints.h"

TEST(DebugBreakpoints, EntriesMatchUnitWithoutCaseAndZeroBasedLine) {
  TDebugBreakpoints list;
  EXPECT_TRUE(list.Empty());
  EXPECT_FALSE(list.Hits("Unit1", 10));
  list.Add("UNIT1=10");
  list.Add("Модуль=3");
  EXPECT_FALSE(list.Empty());
  EXPECT_TRUE(list.Hits("unit1", 10));
  EXPECT_TRUE(list.Hits("Unit1", 10));
  EXPECT_FALSE(list.Hits("Unit1", 11));
  EXPECT_FALSE(list.Hits("Unit", 10));
  EXPECT_FALSE(list.Hits("Unit10", 10));
  EXPECT_TRUE(list.Hits("МОДУЛЬ", 3));
}

TEST(DebugBreakpoints, GarbledEntriesAreIgnored) {
  TDebugBreakpoints list;
  for (const char* entry : {"", "Unit1", "Unit1=", "Unit1=x", "Unit1=10x", "Unit1=99999999999", "=", "Unit1=1=2"})
    list.Add(entry);
  EXPECT_TRUE(list.Empty());
  // Hexadecimal and leading blanks are numbers as the platform reads them.
  list.Add("Unit1= $A");
  EXPECT_TRUE(list.Hits("Unit1", 10));
}

TEST(DebugBreakpoints, RemovalTakesOneEqualEntry) {
  TDebugBreakpoints list;
  list.Add("Unit1=10");
  list.Add("unit1=10");
  list.Remove("Unit1=4");  // never set: nothing changes
  list.Remove("UNIT1=10");
  EXPECT_TRUE(list.Hits("Unit1", 10));
  list.Remove("Unit1=10");
  EXPECT_FALSE(list.Hits("Unit1", 10));
  EXPECT_TRUE(list.Empty());
  list.Remove("Unit1=10");
  list.Remove("garbled");
  EXPECT_TRUE(list.Empty());
}
