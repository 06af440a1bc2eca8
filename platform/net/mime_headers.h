// Header fields of mail as other readers expect them: RFC 2047 encoded words
// for text beyond ASCII (at most 75 characters each, never splitting a
// character), address fields whose display names alone are encoded, lines
// folded to at most 78 characters, and MIME parameters read and written in
// their plain, quoted and RFC 2231 forms.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/net/net_types.h"

// The text of a header, as lines of at most 78 characters wherever it has a
// place to fold: "Name: ..." and continuation lines that begin with a blank.
std::vector<std::string> TextHeader(const std::string& Name, const std::string& Value, TMimeChar Charset);
// An address header (From, To, CC, Reply-To) of Addresses, each "Name
// <address>" or a bare address: display names beyond ASCII become encoded
// words, display names with special characters are quoted, addresses stay
// plain.
std::vector<std::string> AddressHeader(const std::string& Name, const std::vector<std::string>& Addresses,
                                       TMimeChar Charset);
// A header with a value and parameters (Content-Type, Content-Disposition):
// a parameter beyond ASCII, or too long for a line, in the RFC 2231 form, in
// Charset and split into numbered pieces.
std::vector<std::string> ParamHeader(const std::string& Name, const std::string& Value,
                                     const std::vector<std::pair<std::string, std::string>>& Params,
                                     TMimeChar Charset);

// The parameter Name of a header value ("text/plain; name=\"a.txt\""), in
// the system's set: plain, quoted (encoded words in it decoded) or in the RFC
// 2231 forms, split into numbered pieces or not; the extended form wins.
// "" when the value has no such parameter.
std::string HeaderParam(const std::string& Value, const std::string& Name);

// Whether Value is printable ASCII (tabs allowed), which a header carries as it is.
bool PlainAscii(const std::string& Value);

// The set a MIME charset name names (the system's set when unknown).
TMimeChar CharsetByName(const std::string& Name);

// The entries of an address field: split at commas outside quotes only
// where each piece has an address of its own ("Ivanov, Ivan <i@x.test>" is
// one entry).
std::vector<std::string> AddressEntries(const std::string& Value);
