// UTF-8 text helpers. Script text is UTF-8 held in std::string; bytes that do not
// form a valid sequence are kept as they are and count as one character each, so
// no helper here ever loses or rejects data.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when the whole text is well-formed UTF-8 (no overlongs, no surrogates,
// nothing above U+10FFFF).
bool UTF8IsValid(std::string_view s);

// One decoded character. An invalid byte decodes as itself (code 0..255) with
// length 1 and valid false.
struct UTF8Char {
  char32_t code = 0;
  std::size_t length = 0;
  bool valid = false;
};

// Decodes the character starting at byte offset pos (pos < s.size()).
UTF8Char UTF8Decode(std::string_view s, std::size_t pos);

// Appends the UTF-8 form of a code point; codes above U+10FFFF and surrogates
// become U+FFFD.
void UTF8Append(std::string& out, char32_t code);
std::string UTF8Encode(char32_t code);

// Number of characters (an invalid byte counts as one).
std::size_t UTF8Length(std::string_view s);

// Byte offset of the 1-based character index; s.size() when the index is past
// the end, 0 for indexes below 1.
std::size_t UTF8CharToByteIndex(std::string_view s, std::size_t charIndex);
// The length of the longest start of s, at most limit bytes, that does not
// end inside a character: where a text is cut to fit limit bytes.
std::size_t UTF8CutBoundary(std::string_view s, std::size_t limit);

// Where the characters of one text start, worked out in one pass and kept with
// the text while it stays unchanged (Variant::textIndex): a loop that reads a
// long text character by character (S[I], Length, Copy) then takes a few
// steps per character instead of a walk from the start of the text. It counts
// characters exactly as the functions above do.
class TUtf8Index {
 public:
  // Shorter texts are counted directly: the walk costs less than the index.
  static constexpr std::size_t kWorthFrom = 64;
  explicit TUtf8Index(std::string_view s);
  bool Valid() const { return valid_; }           // UTF8IsValid
  bool Ascii() const { return ascii_; }           // every byte below 0x80
  std::size_t Length() const { return length_; }  // UTF8Length
  // The text grew: s is the text now, whose first From bytes the index was
  // made of. The index takes in the characters added, and false is answered
  // when it cannot (a text that was not valid UTF-8 may end in a sequence the
  // added bytes complete): the index is then to be made again.
  bool Extend(std::string_view s, std::size_t From);
  // Extend for an ASCII index whose text grew by bytes known to be ASCII: it
  // is now Size bytes (characters) long.
  void GrewAscii(std::size_t Size) noexcept { length_ = Size; }
  // UTF8CharToByteIndex for the text the index was made of.
  std::size_t ByteOf(std::string_view s, std::size_t charIndex) const {
    if (charIndex <= 1) return 0;
    if (charIndex > length_) return s.size();
    if (ascii_) return charIndex - 1;
    return walkTo(s, charIndex - 1);
  }

 private:
  // The byte offset of the 0-based character index, inside the text and not ASCII.
  std::size_t walkTo(std::string_view s, std::size_t index) const;
  static constexpr std::size_t kStep = 64;
  // The byte offset of every kStep-th character (0-based 0, kStep, ...); empty
  // for ASCII, where the offsets are the indexes.
  std::vector<std::size_t> marks_;
  // The last character found and its byte offset (0-based, 32 bits each), so
  // a scan from the first character to the last steps once per character.
  // Threads that share the text may race on it: each reads a whole pair.
  mutable std::atomic<std::uint64_t> last_{0};
  std::size_t length_ = 0;
  bool valid_ = true;
  bool ascii_ = true;
};

// 1-based character index of the character that contains byte offset pos;
// UTF8Length(s) + 1 when pos is at or past the end.
std::size_t UTF8ByteToCharIndex(std::string_view s, std::size_t pos);

// Count characters from the 1-based character index start; a start below 1 is
// taken as 1, a count running past the end is cut off.
std::string UTF8Copy(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t count);

// Simple one-to-one case mapping of a single code point; code points without a
// mapping are returned unchanged.
char32_t UnicodeToLower(char32_t c);
char32_t UnicodeToUpper(char32_t c);

// Case-mapped copies; invalid bytes are copied unchanged.
std::string UTF8LowerCase(std::string_view s);
std::string UTF8UpperCase(std::string_view s);

// UTF-8 <-> UTF-16. An invalid byte becomes the UTF-16 unit of its byte value;
// an unpaired surrogate becomes U+FFFD.
std::u16string UTF8ToUTF16(std::string_view s);
std::string UTF16ToUTF8(std::u16string_view s);
