// Packed application documents (".sm9"): the whole ".lm9" text encoded, by
// default as standard Base64 without line breaks. A program may install its own
// coding through the two hooks; LumoStudio packs with the first, LumoRun unpacks
// with the second.
#pragma once

#include <functional>
#include <string>
#include <string_view>

using TAppTextCodec = std::function<void(const std::string& Source, std::string& Dest)>;

// Unset by default.
extern TAppTextCodec AppEncodeHook;
extern TAppTextCodec AppDecodeHook;

void EncodeApplicationText(const std::string& Source, std::string& Dest);
void DecodeApplicationText(const std::string& Source, std::string& Dest);

// Whether a document name asks for unpacking: its extension is exactly ".sm9".
bool IsPackedDocumentName(std::string_view Name);
