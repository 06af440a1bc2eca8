// Text helpers the protocol clients share: URL coding, splitting of URLs,
// mail addresses and recipient lists, host and port texts, and the RFC 822
// date the mail headers carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TStrings;

// Percent-encodes every byte outside the unreserved set; EncodeURL also keeps
// the characters that structure a URL.
std::string EncodeURLElement(const std::string& Value);
std::string EncodeURL(const std::string& Value);
std::string DecodeURL(const std::string& Value);

struct TParsedURL {
  std::string Protocol, User, Pass, Host, Port, Path, Para;
  // Path with "?" and the query, as the request line carries it.
  std::string Document() const { return Para.empty() ? Path : Path + "?" + Para; }
};
// "proto://user:pass@host:port/path?para"; the port defaults by protocol
// (http 80, https 443, ftp 21).
TParsedURL ParseURL(const std::string& URL);

// The address inside "<...>" of one entry, or the whole entry, trimmed.
std::string GetEmailAddr(const std::string& Value);
// Takes the next element of a recipient list from Value: up to the first ","
// outside double quotes, trimmed; the "," is removed.
std::string FetchRecipient(std::string& Value);
// Host and port of "host:port": Port is left alone when the port text is
// empty or the text has no ":".
void SplitHostPort(const std::string& Value, std::string& Host, std::string& Port);
// Value as a quoted string of the mail and mailbox protocols: in double
// quotes, with quotes and backslashes escaped by a backslash.
std::string QuotedString(const std::string& Value);
// True when Value has CR or LF, which would inject protocol lines.
bool HasLineBreak(const std::string& Value);
// The current local time as "Mon, 14 Dec 2026 18:40:00 +0000".
std::string Rfc822DateTime();
std::string TrimText(const std::string& Value);
// ASCII case folding, for protocol words.
std::string UpperText(std::string Value);
std::string LowerText(std::string Value);
// The first of a server's capability lines that begins with Value (any case), or "".
std::string FindCapability(TStrings* Capabilities, const std::string& Value);

enum class TPeerNumber { Ok, TooLarge, Bad };
// A number a peer sent: digits of Base (10 or 16) only, blanks around
// trimmed. TooLarge past Max (judged digit by digit, so nothing overflows);
// Bad for anything else (empty, a sign, other characters).
TPeerNumber ReadPeerNumber(std::string_view Text, int Base, std::uint64_t Max, std::uint64_t& Value);
