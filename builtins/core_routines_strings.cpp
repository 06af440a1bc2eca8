// The core table's string routines. The plain ones count characters of the
// UTF-8 text, the Ansi ones and SetLength count bytes, and the character
// classes look at the text in the selected ANSI code page.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "builtins/method_args.h"
#include "builtins/core_routines.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/variant_heap.h"
#include "platform/rtl/core_shared.h"

namespace {

// Byte offset of the 1-based character position, for deleting and inserting.
std::size_t CharOffset(const std::string& S, std::int64_t Position) {
  return UTF8CharToByteIndex(S, static_cast<std::size_t>(std::max<std::int64_t>(Position, 1)));
}

// System.Delete on bytes: nothing for a start before 1 or past the end, or a
// count below 1.
void DeleteBytes(std::string& S, std::int64_t From, std::int64_t Count) {
  if (From < 1 || Count < 1 || From > static_cast<std::int64_t>(S.size())) return;
  S.erase(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(Count));
}

// System.Insert on bytes: a position before 1 inserts at the start, one past
// the end appends.
void InsertBytes(const std::string& Source, std::string& S, std::int64_t Position) {
  const std::int64_t at = std::clamp<std::int64_t>(Position, 1, static_cast<std::int64_t>(S.size()) + 1);
  S.insert(static_cast<std::size_t>(at - 1), Source);
}

// The first byte of the text in the selected ANSI code page; -1 for no text.
int FirstAnsiByte(const std::string& S) {
  const std::string bytes = UTF8ToAnsiCP(S);
  return bytes.empty() ? -1 : static_cast<unsigned char>(bytes[0]);
}

// The UTF-16 length of valid UTF-8: a unit per character, two for a character
// beyond U+FFFF (a four-byte sequence).
std::size_t Utf16Units(std::string_view S) {
  std::size_t units = 0;
  for (const char c : S) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0) != 0x80 ? 1 : 0;
    units += byte >= 0xF0 ? 1 : 0;
  }
  return units;
}

// How the character positions of a text argument are found: from the index
// a long text keeps, byte for character in a text known to be all ASCII, else
// by a walk from the start.
struct TCharPlaces {
  const TUtf8Index* Index = nullptr;
  bool Ascii = false;
};

TCharPlaces CharPlacesOf(const Variant& S) {
  if (!S.isString()) return {};
  if (Variant::Heap::TextOf(S).size() >= TUtf8Index::kWorthFrom) {
    const TUtf8Index* index = Variant::Heap::TextIndexOf(S);
    return {index, index->Ascii()};
  }
  return {nullptr, Variant::Heap::AsciiText(S)};
}

// A short text known to be all ASCII, read where it lives (a character a
// byte, no index to ask): nullptr for any other value. Length and Copy of the
// short texts a program cuts and joins take it without their general ways.
inline const std::string* ShortAsciiText(const Variant& S) noexcept {
  if (S.type() != varString) return nullptr;
  const std::string& text = Variant::Heap::TextOf(S);
  return text.size() < TUtf8Index::kWorthFrom && Variant::Heap::AsciiText(S) ? &text : nullptr;
}

// The bytes of Count characters from the 1-based character Start (a start
// before 1 counts from the first), as UTF8Copy picks them, left in place.
// Places are the text's own.
std::string_view CharSpan(std::string_view S, std::int32_t Start, std::int32_t Count, TCharPlaces Places) {
  if (Count <= 0) return {};
  const std::size_t start = Start < 1 ? 1 : static_cast<std::size_t>(Start);
  if (Places.Ascii) {
    const std::size_t from = std::min(start - 1, S.size());
    return S.substr(from, std::min(static_cast<std::size_t>(Count), S.size() - from));
  }
  const std::size_t from = Places.Index ? Places.Index->ByteOf(S, start) : UTF8CharToByteIndex(S, start);
  std::size_t to = from;
  for (std::int32_t i = 0; i < Count && to < S.size(); ++i)
    to += static_cast<unsigned char>(S[to]) < 0x80 ? 1 : UTF8Decode(S, to).length;
  return S.substr(from, to - from);
}

bool AllDigits(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What Length, Copy and Pos give for their parameters' values, by the array
// handlers and the direct ways in alike.
Variant lengthOf(const Variant& S) {
  std::string holder;
  const std::string_view text = TextOf(S, holder);
  const TCharPlaces places = CharPlacesOf(S);
  if (places.Ascii) return static_cast<std::int32_t>(text.size());
  if (places.Index) return static_cast<std::int32_t>(places.Index->Length());
  return static_cast<std::int32_t>(UTF8Length(text));
}

Variant copyOf(const Variant& S, const Variant& From, const Variant& Count) {
  std::string holder;
  const TCharPlaces places = CharPlacesOf(S);
  Variant part = CharacterText(CharSpan(TextOf(S, holder), IntOf(From), IntOf(Count), places));
  // A part of an ASCII text is ASCII: the next Pos or Copy on it takes no scan.
  if (places.Ascii) Variant::Heap::KnownAscii(part);
  return part;
}

// Whether a text argument is all ASCII: a text Variant works it out once and
// keeps it, so the searches and cuts that follow on the same text (a line
// split with Pos and Copy) take no scan of their own.
bool AsciiArg(const Variant& V, std::string_view Bytes) {
  return V.isString() ? Variant::Heap::AsciiText(V) : IsAsciiBytes(Bytes);
}

// Counted in UTF-16 units, as the wide-text search does. Valid UTF-8 is
// searched as it is: a match of whole characters starts at the same character
// in either form, and the units before it are counted from the bytes. Invalid
// bytes widen to characters of their own, so such texts are searched wide.
// Pos of one ASCII character: an ASCII character stands for itself in any
// text, valid or not, and before it ASCII bytes are a character and a unit
// each. Pos(';', S) and its kind take this way. -1 when it is not that case,
// or non-ASCII bytes stand before the character: the general way decides.
inline std::int32_t asciiCharPos(std::string_view sub, const Variant& Str, std::string_view str) {
  if (sub.size() != 1 || static_cast<unsigned char>(sub[0]) >= 0x80) return -1;
  const std::size_t at = str.find(sub[0]);
  if (at == std::string_view::npos) return 0;
  return AsciiArg(Str, str) || IsAsciiBytes(str.substr(0, at)) ? static_cast<std::int32_t>(at + 1) : -1;
}

Variant posOf(const Variant& Sub, const Variant& Str) {
  std::string subHolder, strHolder;
  const std::string_view sub = TextOf(Sub, subHolder), str = TextOf(Str, strHolder);
  if (sub.empty()) return 0;
  if (const std::int32_t at = asciiCharPos(sub, Str, str); at >= 0) return at;
  if (AsciiArg(Str, str) && AsciiArg(Sub, sub)) {
    const std::size_t at = str.find(sub);
    return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1);
  }
  if (UTF8IsValid(sub) && UTF8IsValid(str)) {
    const std::size_t at = str.find(sub);
    return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(Utf16Units(str.substr(0, at)) + 1);
  }
  const std::u16string wideSub = UTF8ToUTF16(sub), wideStr = UTF8ToUTF16(str);
  const std::size_t at = wideStr.find(wideSub);
  return at == std::u16string::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

}  // namespace

// A search starts again at the beginning after each deletion, so occurrences
// that a deletion brings together go too.
Variant TMethods::Call_RemoveChar(TObject*, Variant& Params) {
  std::string text = TextArg(Params, 0);
  const std::string removed = TextArg(Params, 1);
  if (text.empty() || removed.empty()) return Variant();
  for (std::size_t at = text.find(removed); at != std::string::npos; at = text.find(removed))
    text.erase(at, removed.size());
  SetArg(Params, 0, text);
  return Variant();
}

Variant TMethods::Call_Length(TObject*, Variant& Params) { return lengthOf(Arg(Params, 0)); }
void TMethods::Direct_Length(std::span<const Variant* const> Args, Variant& Result) {
  if (const std::string* text = ShortAsciiText(*Args[0])) {
    Result = Variant(static_cast<std::int32_t>(text->size()));
    return;
  }
  Result = lengthOf(*Args[0]);
}
Variant TMethods::Call_AnsiStrLength(TObject*, Variant& Params) {
  return static_cast<std::int32_t>(TextArg(Params, 0).size());
}
Variant TMethods::Call_Copy(TObject*, Variant& Params) {
  return copyOf(Arg(Params, 0), Arg(Params, 1), Arg(Params, 2));
}
void TMethods::Direct_Copy(std::span<const Variant* const> Args, Variant& Result) {
  Result = copyOf(*Args[0], *Args[1], *Args[2]);
}
namespace {

// Spell_Copy for any text and numbers: the bytes are found the general way.
[[gnu::noinline]] std::size_t spellCopyOf(const Variant& S, const Variant& From, const Variant& Count, char* Into) {
  std::string holder;
  const std::string_view bytes = CharSpan(TextOf(S, holder), IntOf(From), IntOf(Count), CharPlacesOf(S));
  if (bytes.size() > TDirectNative::kSpellRoom) return TDirectNative::kNotSpelled;
  if (!bytes.empty()) std::memcpy(Into, bytes.data(), bytes.size());
  return bytes.size();
}

}  // namespace

std::size_t TMethods::Spell_Copy(std::span<const Variant* const> Args, char* Into) {
  // The bytes Copy would make its text of, when they are few. A short ASCII
  // text cut at two Integers has a character a byte: the cut is worked out
  // here and its few bytes written without a call.
  const Variant &S = *Args[0], &From = *Args[1], &Count = *Args[2];
  const std::string* ascii = ShortAsciiText(S);
  if (!ascii || From.type() != varInteger || Count.type() != varInteger) return spellCopyOf(S, From, Count, Into);
  const std::string_view bytes = CharSpan(*ascii, static_cast<std::int32_t>(From.rawInt()),
                                          static_cast<std::int32_t>(Count.rawInt()), {nullptr, true});
  if (bytes.size() > TDirectNative::kSpellRoom) return TDirectNative::kNotSpelled;
  variant_detail::writeParts(Into, {&bytes, 1});
  return bytes.size();
}
std::int64_t TMethods::Characters_Copy(std::span<const Variant* const> Args) {
  // The characters of the bytes Copy would make its text of, counted as
  // Length counts them.
  std::string holder;
  const Variant& S = *Args[0];
  const std::string_view text = TextOf(S, holder);
  const std::int32_t from = IntOf(*Args[1]), count = IntOf(*Args[2]);
  const TCharPlaces places = CharPlacesOf(S);
  // A character a byte: the count is where the span is cut.
  if (places.Ascii || (!S.isString() && IsAsciiBytes(text))) {
    if (count <= 0) return 0;
    const std::int64_t start = from < 1 ? 1 : from;
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(text.size()) - (start - 1), 0, count);
  }
  return static_cast<std::int64_t>(UTF8Length(CharSpan(text, from, count, places)));
}

Variant TMethods::Call_Pos(TObject*, Variant& Params) { return posOf(Arg(Params, 0), Arg(Params, 1)); }
void TMethods::Direct_Pos(std::span<const Variant* const> Args, Variant& Result) {
  // Two texts, read where they are, take the one-character way without posOf's layers.
  const Variant &sub = *Args[0], &str = *Args[1];
  if (sub.isString() && str.isString())
    if (const std::int32_t at = asciiCharPos(Variant::Heap::TextOf(sub), str, Variant::Heap::TextOf(str)); at >= 0) {
      Result = Variant(at);
      return;
    }
  Result = posOf(sub, str);
}

Variant TMethods::Call_Delete(TObject*, Variant& Params) {
  std::string text = TextArg(Params, 0);
  const std::int32_t from = IntArg(Params, 1), count = IntArg(Params, 2);
  if (from >= 1 && count >= 1) {
    const std::size_t start = CharOffset(text, from);
    text.erase(start, CharOffset(text, std::int64_t(from) + count) - start);
  }
  SetArg(Params, 0, text);
  return Variant();
}

Variant TMethods::Call_Insert(TObject*, Variant& Params) {
  std::string target = TextArg(Params, 1);
  target.insert(CharOffset(target, IntArg(Params, 2)), TextArg(Params, 0));
  SetArg(Params, 1, target);
  return Variant();
}

Variant TMethods::Call_Uppercase(TObject*, Variant& Params) { return UTF8UpperCase(TextArg(Params, 0)); }
Variant TMethods::Call_Lowercase(TObject*, Variant& Params) { return UTF8LowerCase(TextArg(Params, 0)); }
void TMethods::Direct_Uppercase(std::span<const Variant* const> Args, Variant& Result) {
  std::string holder;
  Result = Variant(UTF8UpperCase(TextOf(*Args[0], holder)));
}
void TMethods::Direct_Lowercase(std::span<const Variant* const> Args, Variant& Result) {
  std::string holder;
  Result = Variant(UTF8LowerCase(TextOf(*Args[0], holder)));
}

Variant TMethods::Call_AnsiPos(TObject*, Variant& Params) {
  const std::string sub = TextArg(Params, 0), str = TextArg(Params, 1);
  if (sub.empty()) return 0;
  const std::size_t at = str.find(sub);
  return at == std::string::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

Variant TMethods::Call_AnsiDelete(TObject*, Variant& Params) {
  std::string text = TextArg(Params, 0);
  DeleteBytes(text, IntArg(Params, 1), IntArg(Params, 2));
  SetArg(Params, 0, text);
  return Variant();
}

Variant TMethods::Call_AnsiInsert(TObject*, Variant& Params) {
  std::string target = TextArg(Params, 1);
  InsertBytes(TextArg(Params, 0), target, IntArg(Params, 2));
  SetArg(Params, 1, target);
  return Variant();
}

Variant TMethods::Call_AnsiUppercase(TObject*, Variant& Params) { return UTF8UpperCase(TextArg(Params, 0)); }
Variant TMethods::Call_AnsiLowercase(TObject*, Variant& Params) { return UTF8LowerCase(TextArg(Params, 0)); }
Variant TMethods::Call_Trim(TObject*, Variant& Params) { return Trim(TextArg(Params, 0)); }
void TMethods::Direct_Trim(std::span<const Variant* const> Args, Variant& Result) {
  std::string holder;
  Result = Variant(Trim(TextOf(*Args[0], holder)));
}

Variant TMethods::Call_CompareText(TObject*, Variant& Params) {
  const int order = UTF8LowerCase(TextArg(Params, 0)).compare(UTF8LowerCase(TextArg(Params, 1)));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Only a to z match their capitals; every other byte must be equal.
Variant TMethods::Call_SameText(TObject*, Variant& Params) {
  const std::string a = TextArg(Params, 0), b = TextArg(Params, 1);
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// Bytes: a cut may split a character; a longer text is filled with zero bytes.
Variant TMethods::Call_SetLength(TObject*, Variant& Params) {
  std::string text = TextArg(Params, 0);
  text.resize(static_cast<std::size_t>(std::max(IntArg(Params, 1), 0)));
  SetArg(Params, 0, text);
  return Variant();
}

Variant TMethods::Call_LastDelimiter(TObject*, Variant& Params) {
  const std::string delimiters = UTF8ToAnsiCP(TextArg(Params, 0)), text = UTF8ToAnsiCP(TextArg(Params, 1));
  const std::size_t at = delimiters.empty() ? std::string::npos : text.find_last_of(delimiters);
  return at == std::string::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

Variant TMethods::Call_IsDigit(TObject*, Variant& Params) {
  const std::string text = TextArg(Params, 0);
  return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// With code page 1251 the upper half holds Ё, ё and А to я.
Variant TMethods::Call_IsLetter(TObject*, Variant& Params) {
  const int b = FirstAnsiByte(TextArg(Params, 0));
  return b == 32 || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == 168 || b == 184 || b >= 192;
}

Variant TMethods::Call_IsSimbol(TObject*, Variant& Params) {
  const int b = FirstAnsiByte(TextArg(Params, 0));
  return (b >= 33 && b <= 47) || (b >= 58 && b <= 64) || (b >= 91 && b <= 96) || (b >= 123 && b <= 126) ||
         (b >= 128 && b <= 191);
}

Variant TMethods::Call_IsNumericStr(TObject*, Variant& Params) { return AllDigits(TextArg(Params, 0)); }
