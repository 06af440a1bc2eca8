#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "platform/rtl/runtime_library.h"
#include "platform/rtl/sysutils_exceptions.h"

// Declared only: no library has it.
int VelkoMissingFunction();

namespace {

#define ZLIB_FUNCTIONS(X) X(zlibVersion) X(crc32)
VELKO_RUNTIME_API(TZlibApi, ZLIB_FUNCTIONS)

#define MISSING_FUNCTIONS(X) X(VelkoMissingFunction)
VELKO_RUNTIME_API(TMissingApi, MISSING_FUNCTIONS)

std::string messageOf(void (*Action)()) {
  try {
    Action();
  } catch (const EInOutError& e) {
    return e.Message;
  }
  return "no exception";
}

}  // namespace

TEST(RuntimeLibrary, TableCallsTheLibrarysFunctions) {
  const TZlibApi& zlib = RuntimeApi<TZlibApi, EInOutError>("libz.so.1");
  EXPECT_STREQ(zlib.zlibVersion(), ZLIB_VERSION);
  const unsigned char bytes[] = "123456789";
  EXPECT_EQ(zlib.crc32(0, bytes, 9), 0xCBF43926u);
  const TZlibApi& again = RuntimeApi<TZlibApi, EInOutError>("libz.so.1");
  EXPECT_EQ(&again, &zlib);  // opened once
}

// What is missing is named, and a failed load is tried again by the next call
// instead of leaving an empty table behind.
TEST(RuntimeLibrary, MissingLibraryOrFunctionIsNamed) {
  const std::string noLibrary = messageOf([] { RuntimeApi<TMissingApi, EInOutError>("libvelko-not-installed.so.7"); });
  EXPECT_NE(noLibrary.find("libvelko-not-installed.so.7"), std::string::npos) << noLibrary;
  EXPECT_EQ(messageOf([] { RuntimeApi<TMissingApi, EInOutError>("libvelko-not-installed.so.7"); }), noLibrary);

  const std::string noFunction = messageOf([] { RuntimeApi<TMissingApi, EInOutError>("libz.so.1"); });
  EXPECT_EQ(noFunction, "The library libz.so.1 has no function VelkoMissingFunction");
}
