#include "platform/classes/string_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/classes/encoding.h"
#include "platform/classes/filer.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/large_pages.h"
#include "platform/rtl/scoped_value.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TStrings, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TStringList, TStrings, [] { return static_cast<TObject*>(new TStringList); })
VELKO_PUBLISH(TStrings) {}
VELKO_PUBLISH(TStringList) {}

namespace {
constexpr std::uint32_t kUtf8CodePage = 65001;
constexpr std::size_t kSaveBufferBytes = 64 * 1024;
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

// ---- TStrings

TStrings::TStrings() : defaultEncoding_(TEncoding::Default()) {}

void TStrings::Error(const char* Message, int Index) const {
  std::string text = Message;
  std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(Index));
  throw EStringListError(text);
}

void TStrings::checkIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) Error("List index (%d) out of bounds", Index);
}

void TStrings::Put(int Index, const std::string& S) {
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const std::string& S) {
  int index = Count();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Source) {
  BeginUpdate();
  for (int i = 0; i < Source->Count(); ++i) AddObject(Source->Get(i), Source->GetObject(i));
  EndUpdate();
}

void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  std::string s = Get(Index1);
  TObject* obj = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s);
  PutObject(Index2, obj);
  EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  checkIndex(NewIndex, Count());
  std::string s = Get(CurIndex);
  TObject* obj = GetObject(CurIndex);
  // Insert before deleting: a list that refuses the insert (a sorted one)
  // then still has the line.
  BeginUpdate();
  TScopeExit endUpdate([&] { EndUpdate(); });
  if (NewIndex > CurIndex) {
    InsertObject(NewIndex + 1, s, obj);
    Delete(CurIndex);
  } else {
    InsertObject(NewIndex, s, obj);
    Delete(CurIndex + 1);
  }
}

int TStrings::IndexOf(const std::string& S) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i) {
    std::string s = Get(i);
    std::size_t p = s.find(NameValueSeparator);
    if (p != std::string::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const { return AnsiCompareText(S1, S2); }

std::string TStrings::Text() const {
  // The lines are read where the list keeps them, not copied out one by one.
  std::string scratch;
  std::string out;
  for (int i = 0; i < Count(); ++i) out.append(GetView(i, scratch)).append(LineBreak);
  return out;
}

namespace {

// Calls Each with every line of Value, split at CR, LF or CR LF (at LineBreak
// alone when it was changed from the default), after giving List room for
// the lines of a long text once: its lines are not moved to a new block of
// room again and again as they come.
template <class F>
void splitLines(TStrings& List, std::string_view Value, const F& Each) {
  const std::string& lineBreak = List.LineBreak;
  const bool anyBreak = lineBreak == "\n";
  if (anyBreak && Value.size() > 4096) {
    // Counted by searching for each break, which the library does many bytes
    // at a time, rather than by testing every byte.
    std::size_t breaks = 0;
    for (const char* at = Value.data();
         (at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(Value.data() + Value.size() - at)))); ++at)
      ++breaks;
    if (breaks < std::size_t(std::numeric_limits<int>::max())) List.SetCapacity(int(breaks) + 1);
  }
  // A text without a CR breaks at LF alone: each line's end is then one
  // search for a byte rather than a test of every byte for two.
  const bool lfOnly = anyBreak && Value.find('\r') == std::string_view::npos;
  const std::string_view breakText = lfOnly ? std::string_view("\n") : std::string_view(lineBreak);
  std::size_t p = 0;
  while (p < Value.size()) {
    std::size_t end;
    std::size_t next;
    if (anyBreak && !lfOnly) {
      // A plain scan: find_first_of looks each byte up in the set of two.
      end = p;
      while (end < Value.size() && Value[end] != '\n' && Value[end] != '\r') ++end;
      if (end == Value.size()) next = end;
      else next = end + (Value[end] == '\r' && end + 1 < Value.size() && Value[end + 1] == '\n' ? 2 : 1);
    } else {
      if (breakText.empty()) end = std::string_view::npos;
      else if (breakText.size() == 1) end = Value.find(breakText[0], p);
      else end = Value.find(breakText, p);
      if (end == std::string_view::npos) end = next = Value.size();
      else next = end + breakText.size();
    }
    Each(Value.substr(p, end - p));
    p = next;
  }
}

}  // namespace

void TStrings::SetText(std::string_view Value) {
  BeginUpdate();
  TScopeExit endUpdate([&] { EndUpdate(); });
  Clear();
  // One buffer passes every line to Add, which keeps its own copy: a long
  // text is not one allocation more a line.
  std::string line;
  splitLines(*this, Value, [&](std::string_view Line) {
    line.assign(Line);
    Add(line);
  });
}

std::string TStrings::DelimitedText() const {
  if (Count() == 1 && Get(0).empty()) return std::string(2, QuoteChar);
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) out += Delimiter;
    std::string s = Get(i);
    bool quote = false;
    for (char c : s)
      if (c == QuoteChar || c == Delimiter || (!StrictDelimiter && isBlankOrControl(c))) quote = true;
    if (!quote) {
      out += s;
      continue;
    }
    out += QuoteChar;
    for (char c : s) {
      out += c;
      if (c == QuoteChar) out += c;
    }
    out += QuoteChar;
  }
  return out;
}

void TStrings::SetDelimitedText(std::string_view Value) {
  BeginUpdate();
  Clear();
  const std::size_t n = Value.size();
  std::size_t p = 0;
  auto skipBlanks = [&] {
    if (!StrictDelimiter)
      while (p < n && isBlankOrControl(Value[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    std::string item;
    if (Value[p] == QuoteChar) {
      // Quoted: up to the closing quote; a doubled quote stands for one.
      ++p;
      while (p < n) {
        if (Value[p] != QuoteChar) {
          item += Value[p++];
        } else if (p + 1 < n && Value[p + 1] == QuoteChar) {
          item += QuoteChar;
          p += 2;
        } else {
          ++p;
          break;
        }
      }
    } else {
      std::size_t start = p;
      while (p < n && Value[p] != Delimiter && (StrictDelimiter || !isBlankOrControl(Value[p]))) ++p;
      item = std::string(Value.substr(start, p - start));
    }
    Add(item);
    skipBlanks();
    if (p < n && Value[p] == Delimiter) {
      ++p;
      if (p == n) Add("");  // a delimiter at the very end ends an empty last item
      skipBlanks();
    }
  }
  EndUpdate();
}

std::string TStrings::CommaText() const {
  TStrings* self = const_cast<TStrings*>(this);
  char d = Delimiter, q = QuoteChar;
  bool strict = StrictDelimiter;
  self->Delimiter = ',';
  self->QuoteChar = '"';
  self->StrictDelimiter = false;
  std::string out = DelimitedText();
  self->Delimiter = d;
  self->QuoteChar = q;
  self->StrictDelimiter = strict;
  return out;
}

void TStrings::SetCommaText(std::string_view Value) {
  char d = Delimiter, q = QuoteChar;
  bool strict = StrictDelimiter;
  Delimiter = ',';
  QuoteChar = '"';
  StrictDelimiter = false;
  TScopeExit restoreDelimiter([&] { Delimiter = d, QuoteChar = q, StrictDelimiter = strict; });
  SetDelimitedText(Value);
}

std::string TStrings::Names(int Index) const {
  std::string s = Get(Index);
  std::size_t p = s.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::Values(const std::string& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  int i = IndexOfName(Name);
  std::string line = Name + NameValueSeparator + Value;
  if (i < 0) Add(line);
  else Put(i, line);
}

std::string TStrings::ValueFromIndex(int Index) const {
  std::string s = Get(Index);
  std::size_t p = s.find(NameValueSeparator);
  return p == std::string::npos ? s : s.substr(p + 1);
}

void TStrings::SetDefaultEncoding(TEncoding* Value) { defaultEncoding_ = Value ? Value : TEncoding::Default(); }

void TStrings::LoadFromStream(TStream* Stream, TEncoding* AEncoding) {
  std::string bytes = Stream->ReadAll();
  std::size_t skip = 0;
  if (AEncoding) {
    std::string bom = AEncoding->GetPreamble();
    if (!bom.empty() && bytes.compare(0, bom.size(), bom) == 0) skip = bom.size();
  } else {
    skip = TEncoding::GetBufferEncoding(bytes, AEncoding, defaultEncoding_);
  }
  encoding_ = AEncoding;
  WriteBOM = skip > 0;
  // The bytes go before the lines are made, so a long file is not held three
  // times over at once (bytes, text, lines); UTF-8 bytes are the text itself.
  std::string text;
  if (AEncoding->CodePage() == kUtf8CodePage) text = std::move(bytes.erase(0, skip));
  else text = AEncoding->GetString(std::string_view(bytes).substr(skip));
  std::string().swap(bytes);
  TakeText(std::move(text));
}

void TStrings::LoadFromFile(const std::string& FileName, TEncoding* AEncoding) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f, AEncoding);
}

void TStrings::SaveToStream(TStream* Stream, TEncoding* AEncoding) const {
  if (!AEncoding) AEncoding = encoding_ ? encoding_ : defaultEncoding_;
  // The mark and the text are written one after the other, so a long list
  // is not copied once more to join them.
  if (WriteBOM) Stream->WriteBytes(AEncoding->GetPreamble());
  if (AEncoding->CodePage() != kUtf8CodePage) {
    Stream->WriteBytes(AEncoding->GetBytes(Text()));
    return;
  }
  // UTF-8 lines are their own bytes: they go out a few pages at a time, so a
  // long list is not held once more as one text (nor twice, text and bytes).
  std::string buffer;
  buffer.reserve(kSaveBufferBytes + 256);
  std::string scratch;
  for (int i = 0; i < Count(); ++i) {
    buffer.append(GetView(i, scratch)).append(LineBreak);
    if (buffer.size() >= kSaveBufferBytes) {
      Stream->WriteBytes(buffer);
      buffer.clear();
    }
  }
  if (!buffer.empty()) Stream->WriteBytes(buffer);
}

void TStrings::SaveToFile(const std::string& FileName, TEncoding* AEncoding) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f, AEncoding);
}

void TStrings::BeginUpdate() {
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TStrings::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

void TStrings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TStrings*>(Source);
  if (!src) return TPersistent::Assign(Source);
  BeginUpdate();
  TScopeExit endUpdate([&] { EndUpdate(); });
  Clear();
  LineBreak = src->LineBreak;
  Delimiter = src->Delimiter;
  QuoteChar = src->QuoteChar;
  StrictDelimiter = src->StrictDelimiter;
  NameValueSeparator = src->NameValueSeparator;
  defaultEncoding_ = src->defaultEncoding_;
  AddStrings(src);
}

// Object text keeps the lines as "Strings = ( 'a' 'b' )".
void TStrings::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(
      "Strings",
      [this](const TTextValue& v) {
        BeginUpdate();
        Clear();
        for (const TTextValue& line : v.List) Add(line.Str);
        EndUpdate();
      },
      [this] {
        TTextValue v;
        v.Kind = TTextValue::vaList;
        for (int i = 0; i < Count(); ++i) v.List.push_back(TTextValue::String(Get(i)));
        return v;
      },
      Count() > 0);
}

// ---- TStringList

TStringList::TItems::Entry TStringList::TItems::makeOwned(std::string_view S) {
  char* block = nullptr;
  if (!S.empty()) {
    block = static_cast<char*>(std::malloc(S.size()));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, S.data(), S.size());
  }
  return {block, S.size() << 1 | 1};
}

void TStringList::TItems::release(const Entry& AEntry) noexcept {
  if (AEntry.owned()) {
    std::free(const_cast<char*>(AEntry.data));
  } else if (--shared_ == 0) {
    // No line points into the adopted text any more.
    delete text_;
    text_ = nullptr;
  }
}

TStringList::TItems::TItems(const TItems& Other) : keys_(Other.keys_), objects_(Other.objects_) {
  entries_.reserve(Other.entries_.size());
  // A constructor that throws runs no destructor: the copies made so far go here.
  TScopeExit undo([this] { clear(); });
  if (Other.text_) text_ = new std::string(*Other.text_);
  for (const Entry& entry : Other.entries_) {
    if (entry.owned()) {
      entries_.push_back(makeOwned(entry.text()));
      continue;
    }
    // The same stretch of the copied text.
    Entry copy = entry;
    copy.data = text_->data() + (entry.data - Other.text_->data());
    entries_.push_back(copy);
    ++shared_;
  }
  if (shared_ == 0 && text_) {
    delete text_;
    text_ = nullptr;
  }
  undo.Dismiss();
}

void TStringList::TItems::setObject(std::size_t Index, TObject* AObject) {
  if (objects_.empty()) {
    if (!AObject) return;
    objects_.assign(entries_.size(), nullptr);
  }
  objects_[Index] = AObject;
}

void TStringList::TItems::setKey(std::size_t Index, std::uint64_t Key) {
  if (keys_.empty()) {
    if (Key == 0) return;
    keys_.assign(entries_.size(), 0);
  }
  keys_[Index] = Key;
}

void TStringList::TItems::place(std::size_t Index, const Entry& AEntry, std::uint64_t Key) {
  const auto at = [Index](auto& Side) { return Side.begin() + std::ptrdiff_t(Index); };
  bool keyed = false, objected = false;
  try {
    if (Key != 0 && keys_.empty()) keys_.assign(entries_.size(), 0);
    if (!keys_.empty()) {
      keys_.insert(at(keys_), Key);
      keyed = true;
    }
    if (!objects_.empty()) {
      objects_.insert(at(objects_), nullptr);
      objected = true;
    }
    // Loading adds at the end.
    if (Index == entries_.size()) entries_.push_back(AEntry);
    else entries_.insert(at(entries_), AEntry);
  } catch (...) {
    if (keyed) keys_.erase(at(keys_));
    if (objected) objects_.erase(at(objects_));
    if (AEntry.owned()) std::free(const_cast<char*>(AEntry.data));
    throw;
  }
}

void TStringList::TItems::insert(std::size_t Index, std::string_view S, std::uint64_t Key) {
  place(Index, makeOwned(S), Key);
}

void TStringList::TItems::reserve(std::size_t Count) {
  if (!keys_.empty()) keys_.reserve(Count);
  if (!objects_.empty()) objects_.reserve(Count);
  if (Count <= entries_.capacity()) return;
  entries_.reserve(Count);
  // The entries of a long list are filled right after: in large pages.
  AdviseLargePages(entries_.data() + entries_.size(), (entries_.capacity() - entries_.size()) * sizeof(Entry));
}

std::string_view TStringList::TItems::adopt(std::string&& Value) {
  if (shared_ == 0) {
    delete text_;
    text_ = nullptr;
  }
  if (text_) throw std::logic_error("a string list adopts a text while lines point into another");
  text_ = new std::string(std::move(Value));
  return *text_;
}

void TStringList::TItems::insertShared(std::size_t Index, std::string_view S, std::uint64_t Key) {
  const Entry entry{S.data(), S.size() << 1};
  // Loading a plain list adds at the end, with no key or object to place.
  if (Index == entries_.size() && Key == 0 && keys_.empty() && objects_.empty()) entries_.push_back(entry);
  else place(Index, entry, Key);
  ++shared_;
}

void TStringList::TItems::replace(std::size_t Index, std::string_view S, std::uint64_t Key) {
  const Entry line = makeOwned(S);
  try {
    setKey(Index, Key);
  } catch (...) {
    std::free(const_cast<char*>(line.data));
    throw;
  }
  release(entries_[Index]);
  entries_[Index] = line;
}

void TStringList::TItems::erase(std::size_t Index) {
  release(entries_[Index]);
  entries_.erase(entries_.begin() + std::ptrdiff_t(Index));
  if (!keys_.empty()) keys_.erase(keys_.begin() + std::ptrdiff_t(Index));
  if (!objects_.empty()) objects_.erase(objects_.begin() + std::ptrdiff_t(Index));
}

void TStringList::TItems::swap(std::size_t Index1, std::size_t Index2) {
  std::swap(entries_[Index1], entries_[Index2]);
  if (!keys_.empty()) std::swap(keys_[Index1], keys_[Index2]);
  if (!objects_.empty()) std::swap(objects_[Index1], objects_[Index2]);
}

void TStringList::TItems::clear() noexcept {
  for (const Entry& entry : entries_)
    if (entry.owned()) std::free(const_cast<char*>(entry.data));
  entries_.clear();
  keys_.clear();
  objects_.clear();
  delete text_;
  text_ = nullptr;
  shared_ = 0;
}

namespace {

constexpr std::size_t kKeyBytes = 7;

// The first bytes of a line as the list orders it, packed high to low above a
// low byte that tells how the line ends: two keys that differ order their
// lines as CompareStrings does, since UTF-8 bytes order as their code points
// do. The low byte is kWhole + the bytes used when the key holds the whole
// line, which a shorter line orders first, and kLonger when the line goes on:
// lines whose keys are alike and whole compare equal, others need the full
// comparison. Case-insensitive keys hold the lower-case form; a line whose
// first characters hold an invalid byte gets the key 0, as its place in that
// order is not told by its bytes.
constexpr unsigned kWhole = 1, kLonger = 0xFF;

bool wholeKey(std::uint64_t Key) { return (Key & 0xFF) != kLonger; }

std::uint64_t orderKey(std::string_view S, bool CaseSensitive) {
  unsigned char bytes[kKeyBytes] = {};
  std::size_t n = 0;
  bool whole = true;
  if (CaseSensitive) {
    n = std::min(kKeyBytes, S.size());
    std::memcpy(bytes, S.data(), n);
    whole = S.size() <= kKeyBytes;
  } else {
    std::size_t at = 0;
    for (; at < S.size() && n < kKeyBytes;) {
      const auto c = static_cast<unsigned char>(S[at]);
      if (c < 0x80) {
        bytes[n++] = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
        ++at;
        continue;
      }
      UTF8Char ch;
      const auto next = at + 1 < S.size() ? static_cast<unsigned char>(S[at + 1]) : 0u;
      if (c >= 0xC2 && c <= 0xDF && (next & 0xC0) == 0x80) ch = {char32_t((c & 0x1Fu) << 6 | (next & 0x3Fu)), 2, true};
      else ch = UTF8Decode(S, at);
      if (!ch.valid) return 0;
      at += ch.length;
      const char32_t lower = UnicodeToLower(ch.code);
      if (lower < 0x800) {
        // The common case, written without a text in between.
        if (lower < 0x80) {
          bytes[n++] = static_cast<unsigned char>(lower);
          continue;
        }
        bytes[n++] = static_cast<unsigned char>(0xC0 | lower >> 6);
        if (n < kKeyBytes) bytes[n++] = static_cast<unsigned char>(0x80 | (lower & 0x3F));
        else whole = false;
        continue;
      }
      for (const char b : UTF8Encode(lower)) {
        if (n < kKeyBytes) bytes[n++] = static_cast<unsigned char>(b);
        else whole = false;  // the last character's bytes did not all fit
      }
    }
    whole = whole && at == S.size();
  }
  std::uint64_t key = 0;
  for (const unsigned char b : bytes) key = key << 8 | b;
  return key << 8 | (whole ? kWhole + n : kLonger);
}

}  // namespace

// Only a sorted list searches by key: an unsorted one leaves its keys 0 (not
// told by the bytes) and makes them all when it becomes sorted.
std::uint64_t TStringList::keyOf(std::string_view S) const { return sorted_ ? orderKey(S, caseSensitive_) : 0; }

std::string TStringList::Get(int Index) const {
  checkIndex(Index, Count());
  return std::string(items_.text(std::size_t(Index)));
}

std::string_view TStringList::GetView(int Index, std::string&) const {
  checkIndex(Index, Count());
  return items_.text(std::size_t(Index));
}

void TStringList::TakeText(std::string&& Value) {
  BeginUpdate();
  TScopeExit endUpdate([&] { EndUpdate(); });
  Clear();
  if (Value.empty()) return;
  // The lines are made as Add makes them (sorted, duplicates), each pointing
  // into the kept text instead of a block of its own.
  splitLines(*this, items_.adopt(std::move(Value)), [this](std::string_view Line) { addLine(Line, true); });
}

void TStringList::Put(int Index, const std::string& S) {
  if (sorted_) Error("Operation not allowed on sorted list", 0);
  checkIndex(Index, Count());
  Changing();
  items_.replace(std::size_t(Index), S, keyOf(S));
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  checkIndex(Index, Count());
  return items_.object(std::size_t(Index));
}

void TStringList::PutObject(int Index, TObject* AObject) {
  checkIndex(Index, Count());
  Changing();
  items_.setObject(std::size_t(Index), AObject);
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) {
  if (sorted_) Error("Operation not allowed on sorted list", 0);
  checkIndex(Index, Count() + 1);
  insertItem(Index, S, false, keyOf(S));
}

void TStringList::insertItem(int Index, std::string_view S, bool Shared, std::uint64_t Key) {
  Changing();
  if (Shared) items_.insertShared(std::size_t(Index), S, Key);
  else items_.insert(std::size_t(Index), S, Key);
  LineInserted(Index);
  Changed();
}

void TStringList::Delete(int Index) {
  checkIndex(Index, Count());
  Changing();
  items_.erase(std::size_t(Index));
  LineDeleted(Index);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  items_.clear();
  LinesCleared();
  Changed();
}

void TStringList::SetCapacity(int Capacity) {
  if (Capacity > Count()) items_.reserve(std::size_t(Capacity));
}

int TStringList::Add(const std::string& S) { return addLine(S, false); }

int TStringList::addLine(std::string_view S, bool Shared) {
  int index = Count();
  // The key the search works out is the one the line keeps.
  const std::uint64_t key = keyOf(S);
  if (sorted_ && find(S, key, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) Error("String list does not allow duplicates", 0);
  }
  insertItem(index, S, Shared, key);
  return index;
}

void TStringList::Exchange(int Index1, int Index2) {
  checkIndex(Index1, Count());
  checkIndex(Index2, Count());
  Changing();
  items_.swap(std::size_t(Index1), std::size_t(Index2));
  LinesExchanged(Index1, Index2);
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  if (!sorted_) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const { return compare(S1, S2); }

int TStringList::compare(std::string_view S1, std::string_view S2) const {
  return caseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

bool TStringList::Find(const std::string& S, int& Index) const { return find(S, Index); }

bool TStringList::find(std::string_view S, int& Index) const {
  if (!sorted_) throw EListError("Cannot use find on unsorted list");
  return find(S, keyOf(S), Index);
}

bool TStringList::find(std::string_view S, std::uint64_t key, int& Index) const {
  // The first position whose line is not below S; keys that differ decide
  // without the texts.
  // Alike whole keys stand for equal lines.
  const bool whole = key && wholeKey(key);
  auto below = [&](std::size_t At) {
    const std::uint64_t atKey = items_.key(At);
    if (key && atKey && (atKey != key || whole)) [[likely]]
      return atKey < key;
    return compare(items_.text(At), S) < 0;
  };
  // The halving takes the upper or lower half by a selection rather than a
  // jump, which a search over a long list mispredicts at every step.
  const std::size_t count = items_.size();
  std::size_t base = 0;
  for (std::size_t n = count; n > 1;) {
    const std::size_t half = n / 2;
    base = below(base + half) ? base + half : base;
    n -= half;
  }
  const std::size_t lo = count > 0 && below(base) ? base + 1 : base;
  Index = int(lo);
  if (lo >= count) return false;
  if (whole && items_.key(lo) == key) return true;
  return compare(items_.text(lo), S) == 0;
}

void TStringList::Sort() {
  if (Count() < 2) return;
  Changing();
  quickSort(0, Count() - 1);
  Changed();
}

// The classic in-place quicksort with the middle line as pivot: not stable, and
// kept so because equal lines (under case-insensitive comparison) then end up
// in the order the platform's own sort gives them.
void TStringList::quickSort(int L, int R) {
  while (L < R) {
    int i = L, j = R;
    // The pivot's bytes stay where they are while the entries around it are swapped.
    const std::string_view pivot = items_.text(std::size_t((L + R) / 2));
    while (i <= j) {
      while (compare(items_.text(std::size_t(i)), pivot) < 0) ++i;
      while (compare(items_.text(std::size_t(j)), pivot) > 0) --j;
      if (i <= j) {
        items_.swap(std::size_t(i), std::size_t(j));
        LinesExchanged(i, j);
        ++i;
        --j;
      }
    }
    // Recurse into the smaller part, loop over the larger one.
    if (j - L < R - i) {
      if (L < j) quickSort(L, j);
      L = i;
    } else {
      if (i < R) quickSort(i, R);
      R = j;
    }
  }
}

void TStringList::SetSorted(bool Value) {
  if (Value == sorted_) return;
  if (Value) {
    for (std::size_t i = 0; i < items_.size(); ++i) items_.setKey(i, orderKey(items_.text(i), caseSensitive_));
    Sort();
  }
  sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == caseSensitive_) return;
  caseSensitive_ = Value;
  for (std::size_t i = 0; i < items_.size(); ++i) items_.setKey(i, keyOf(items_.text(i)));
  if (sorted_) Sort();
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

void TStringList::Changing() {
  if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0) OnChange(this);
}
