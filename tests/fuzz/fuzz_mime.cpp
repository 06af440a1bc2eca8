// Takes arbitrary bytes apart as a mail message and decodes every part of it
// (headers, transfer encodings, character sets, nested parts).
#include <cstdint>
#include <string>

#include "platform/classes/string_list.h"
#include "platform/net/mime_part.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {
void decodeAll(TMimePart* Part, int Depth) {
  Part->DecodePart();
  if (Depth > 80) return;
  for (int i = 0; i < Part->GetSubPartCount(); ++i) decodeAll(Part->GetSubPart(i), Depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMimeMess message;
  message.Lines()->SetText(std::string(reinterpret_cast<const char*>(data), size));
  try {
    message.DecodeMessage();
    decodeAll(message.MessagePart(), 0);
  } catch (const Exception&) {
  }
  return 0;
}
