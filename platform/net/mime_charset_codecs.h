// The conversions behind CharsetConversion: the system's iconv by set name,
// and, for the sets iconv lacks, codecs to and from UTF-8 of our own (the
// escape notations, tables, HZ and the raw 94x94 forms of the East Asian sets over
// their EUC forms) or of ICU.
#pragma once

#include <string>

#include "platform/net/net_types.h"

// Value from the iconv set From to To; what To lacks is left out, and an
// invalid input byte is skipped. Value unchanged when iconv knows either not.
std::string IconvConversion(const std::string& Value, const std::string& From, const std::string& To);

struct TCharsetCodec {
  std::string (*ToUTF8)(const std::string& Value);
  // Characters the set lacks are left out.
  std::string (*FromUTF8)(const std::string& Value);
};

// The codec of a set iconv lacks, or nullptr for one iconv converts.
const TCharsetCodec* OwnCharsetCodec(TMimeChar Value);
