#include "project/packed_document.h"

#include <gtest/gtest.h>

#include "project/app_document.h"

namespace {

TEST(PackedDocument, StandardBase64BothWays) {
  std::string plain =
      "<?xml version=\"1.0\"?>\n<LumoEngineApp><Metadata><P><Code>Привет</Code></P></Metadata></LumoEngineApp>";
  std::string packed;
  EncodeApplicationText(plain, packed);
  EXPECT_EQ(packed.find_first_of("\r\n"), std::string::npos);
  std::string empty;
  EncodeApplicationText("", empty);
  EXPECT_EQ(empty, "");
  EncodeApplicationText("ab", empty);
  EXPECT_EQ(empty, "YWI=");

  // Line breaks added by a mail or web server on the way do not matter.
  packed.insert(20, "\r\n");
  std::string decoded;
  DecodeApplicationText(packed, decoded);
  EXPECT_EQ(decoded, plain);
  EXPECT_EQ(ReadRunDocument(decoded, "app.sm9").MainSource, "Привет");
}

TEST(PackedDocument, HooksReplaceTheCoding) {
  AppEncodeHook = [](const std::string& s, std::string& d) { d = std::string(s.rbegin(), s.rend()); };
  AppDecodeHook = [](const std::string& s, std::string& d) { d = s + "!"; };
  std::string out;
  EncodeApplicationText("abc", out);
  EXPECT_EQ(out, "cba");
  DecodeApplicationText("abc", out);
  EXPECT_EQ(out, "abc!");
  AppEncodeHook = nullptr;
  AppDecodeHook = nullptr;
}

TEST(PackedDocument, OnlyTheExactExtensionIsPacked) {
  EXPECT_TRUE(IsPackedDocumentName("/apps/app.sm9"));
  EXPECT_TRUE(IsPackedDocumentName("http://host/app.sm9"));
  EXPECT_FALSE(IsPackedDocumentName("/apps/APP.SM9"));
  EXPECT_FALSE(IsPackedDocumentName("/apps/app.lm9"));
}

}  // namespace
