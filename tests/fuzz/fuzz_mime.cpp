// Takes arbitrary bytes apart as a mail message and decodes every part of it
// (headers, transfer encodings, character sets, nested parts and parameters),
// then writes the message's header and each part's header back from what was
// read, and checks that no line it writes carries a line break (a decoded
// value with CR or LF must not add a header line).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/classes/string_list.h"
#include "platform/net/mime_part.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void checkLines(TStrings* Lines) {
  for (int i = 0; i < Lines->Count(); ++i) check(Lines->Get(i).find_first_of("\r\n") == std::string::npos);
}

void decodeAll(TMimePart* Part, int Depth) {
  Part->DecodePart();
  Part->EncodePartHeader();
  checkLines(Part->Headers());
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
    TStringList header;
    message.Header()->EncodeHeaders(&header);
    checkLines(&header);
  } catch (const Exception&) {
  }
  return 0;
}
