// Teaches the XML parser (libxml2) the Russian single-byte encodings that stored
// documents declare: "IBM866" (aliases "cp866", "866", "csIBM866") and
// "windows-1251" (aliases "windows1251", "cp1251", "1251", "win-1251", "win1251").
// Names are matched without regard to ASCII letter case.
#pragma once

struct TXmlApi;

// Registers both encodings with the opened library (Xml() does, when it opens
// it); safe to call more than once.
void RegisterXmlCodePageDecoders(const TXmlApi& Api);
