#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>

#include "platform/rtl/runtime_library.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/xml_library.h"

// Declared only: no library has it.
int VelkoMissingFunction();

namespace {

#define ZLIB_FUNCTIONS(X) X(zlibVersion) X(crc32)
VELKO_RUNTIME_API(TZlibApi, ZLIB_FUNCTIONS)

#define MISSING_FUNCTIONS(X) X(VelkoMissingFunction)
VELKO_RUNTIME_API(TMissingApi, MISSING_FUNCTIONS)

// A name the headers turn into another (as ICU's and PCRE2's do) is looked up
// by what it becomes.
#define velko_checksum crc32
#define RENAMED_FUNCTIONS(X) X(velko_checksum)
VELKO_RUNTIME_API(TRenamedApi, RENAMED_FUNCTIONS)

// Whether a library whose file name starts so is mapped into this process.
bool mapped(const std::string& Library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/" + Library) != std::string::npos) return true;
  return false;
}

const bool kXmlMappedAtStart = mapped("libxml2.so");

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

  const TRenamedApi& renamed = RuntimeApi<TRenamedApi, EInOutError>("libz.so.1");
  EXPECT_EQ(renamed.velko_checksum(0, bytes, 9), 0xCBF43926u);
}

// A program starts without libxml2; the first use opens it.
TEST(RuntimeLibrary, TheXmlLibraryOpensOnFirstUse) {
  EXPECT_FALSE(kXmlMappedAtStart);
  EXPECT_NE(Xml().xmlNewDoc, nullptr);
  EXPECT_TRUE(mapped("libxml2.so"));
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
