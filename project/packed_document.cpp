/*
 * Converts application text through whichever codec is in force, looking at the hook on each call.
 */
#include "project/packed_document.h"

#include "platform/rtl/base64.h"
#include "platform/rtl/file_names.h"

TAppTextCodec AppEncodeHook;
TAppTextCodec AppDecodeHook;

void EncodeApplicationText(const std::string& Source, std::string& Dest) {
  // The hooks are independent: installing just one leaves the opposite direction on Base64, and
  // the text no longer round-trips.
  if (AppEncodeHook) AppEncodeHook(Source, Dest);
  else Dest = EncodeBase64(Source);
}

void DecodeApplicationText(const std::string& Source, std::string& Dest) {
  if (AppDecodeHook) AppDecodeHook(Source, Dest);
  else Dest = DecodeBase64(Source);
}

bool IsPackedDocumentName(std::string_view Name) { return ExtractFileExt(Name) == ".sm9"; }
