// The shared payloads behind string, set, record and array Variants. A payload is
// shared between copies and counted atomically (server threads copy values too);
// a string changes in place only while unshared, the others are copied before a
// write while shared.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/utf8.h"
#include "platform/rtl/variant.h"

// True when every byte is below 0x80: such a text is valid UTF-8 with one
// character per byte. Read eight bytes at a time, with no early exit.
inline bool IsAsciiBytes(std::string_view s) noexcept {
  std::uint64_t bits = 0;
  std::size_t at = 0;
  for (; at + sizeof bits <= s.size(); at += sizeof bits) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + at, sizeof word);
    bits |= word;
  }
  for (; at < s.size(); ++at) bits |= static_cast<unsigned char>(s[at]);
  return (bits & 0x8080808080808080ULL) == 0;
}

struct Variant::Heap {
  std::atomic<std::uint32_t> refs{1};
  // The count of a payload made once and kept for the whole run (the shared
  // one-character texts): copies and drops of it count nothing, so no two
  // threads, and no loop over a text, contend for its count; as it is never
  // 1, it is never changed in place.
  static constexpr std::uint32_t kPermanent = 0x80000000u;
  // Marks a payload not yet shared with another thread as permanent, or as
  // counted again (to free it).
  static void SetPermanent(Variant& value, bool permanent) noexcept {
    value.u_.h->refs.store(permanent ? kPermanent : 1, std::memory_order_relaxed);
  }
  virtual ~Heap() = default;
  virtual Heap* clone() const = 0;

  struct Text;
  struct Bits;
  struct Bytes;
  struct Fields;
  struct Array;

  // The element at index of a one-dimensional array, read where it lives, for
  // the executor's element reads; nullptr when array is no such array or index
  // is out of its bounds, for the caller to take the way that raises.
  static const Variant* elementAt(const Variant& array, int index) noexcept;
  // The same element for writing in place: nullptr also while another Variant
  // shares the array, for the caller to store the way that copies it first.
  static Variant* ownElementAt(Variant& array, int index) noexcept;
  // Whether array is an array no other Variant shares: its elements may be
  // written where they live.
  static bool Unshared(const Variant& array) noexcept {
    return array.isArray() && array.u_.h->refs.load(std::memory_order_acquire) == 1;
  }
  // The element [i, j] of an array of two dimensions, read where it lives;
  // nullptr as above.
  static const Variant* elementAt(const Variant& array, int i, int j) noexcept;
  // The same for an element of an array of several dimensions, one index each.
  static const Variant* elementAt(const Variant& array, std::span<const int> indices) noexcept;
  static Variant* ownElementAt(Variant& array, std::span<const int> indices) noexcept;
  // An array of script integers and object references, for the executor's
  // integer and object arrays (type code varInt64, which VarArrayCreate
  // refuses, as the platform does): every element is held as an Integer when
  // it fits 32 bits, else as an Int64, the way a script's integer variables
  // hold their values, so nothing stored in it is cut.
  static Variant integerArray(std::span<const VarArrayBound> bounds);
  // Replaces Count bytes at byte At of the string Variant text with With,
  // where the text lives (copied first when another Variant shares it).
  // KeepsIndex: the characters keep their places (an ASCII character written
  // over an ASCII one), so the text's index stays.
  static void ReplaceText(Variant& text, std::size_t At, std::size_t Count, std::string_view With, bool KeepsIndex);
  // Puts s in front of the text of the string Variant text, where it lives
  // (copied first when another Variant shares it): a sum whose right part was
  // computed for it alone takes its left part without a new text.
  static void prependText(Variant& text, std::string_view s);
  // Result becomes the text of Parts joined, Size bytes in all, made at its
  // final length: written over Result's own text when no other Variant
  // shares it and, as the caller knows (Apart), no part lies in it (a
  // variable given a new text on every step keeps its room), else a new one.
  static void setJoined(Variant& Result, std::span<const std::string_view> Parts, std::size_t Size, bool Apart);
  // The joined texts setJoined makes on the stack and marks as ASCII or not.
  static constexpr std::size_t kShortJoin = 64;
  // The text of a string Variant (isString()), read where it lives.
  static const std::string& TextOf(const Variant& text) noexcept;
  // Whether two string Variants hold the same text: the same payload, or
  // texts of the same bytes.
  static bool SameText(const Variant& a, const Variant& b) noexcept;
  // The character index of a string Variant's text (Variant::textIndex).
  static const TUtf8Index* TextIndexOf(const Variant& text);
  // Result becomes the one-character text of C, an ASCII character (below
  // 0x80): the text CharacterText shares, given without counting it.
  static void PutAsciiCharacter(Variant& Result, unsigned char C) noexcept;
  // The texts CharacterText shares for the ASCII characters, once made.
  static std::atomic<const Variant*> asciiCharacters;
  // Whether every byte of a string Variant's text is below 0x80, so that its
  // character I is its byte I: worked out once and kept with the text until
  // the text changes, so the reads of a short text's characters (S[I], Copy)
  // take no walk over it.
  static bool AsciiText(const Variant& text) noexcept;
  // Tells a string Variant's text it is all ASCII, as its maker knows (a
  // part cut from an ASCII text), so AsciiText answers without a scan.
  static void KnownAscii(const Variant& text) noexcept;
};

struct Variant::Heap::Text final : Variant::Heap {
  // What is known of the text's bytes (AsciiText): not worked out yet, all
  // below 0x80, or not.
  enum : std::uint8_t { kAsciiUnknown, kAscii, kNotAscii };
  explicit Text(std::string s) : text(std::move(s)) {}
  // Built from the bytes where they are, without a text in between.
  explicit Text(std::string_view s) : text(s) {}
  ~Text() override { dropIndex(); }
  Heap* clone() const override { return new Text(text); }
  // The text's character index, made when first asked for (by any thread
  // that shares the text).
  const TUtf8Index* Index() const;
  // Forgets the index before the text changes (only an unshared text does).
  // Most texts never had one: that check stays inline.
  void dropIndex() noexcept {
    ascii_.store(kAsciiUnknown, std::memory_order_relaxed);
    if (index_.load(std::memory_order_relaxed)) forgetIndex();
  }
  // The text grew at its end from byte From (only an unshared text does): an
  // index it has takes in the characters added, so the length and places of
  // a text built up by appending stay known.
  void grew(std::size_t From) {
    std::uint8_t known = ascii_.load(std::memory_order_relaxed);
    if (known == kAscii && !IsAsciiBytes(std::string_view(text).substr(From))) {
      known = kNotAscii;
      ascii_.store(kNotAscii, std::memory_order_relaxed);
    }
    if (TUtf8Index* index = index_.load(std::memory_order_relaxed)) {
      // Bytes already seen to be ASCII are not walked again: a text grown
      // line by line and asked its length after each stays O(1) a step.
      if (known == kAscii && index->Ascii()) index->GrewAscii(text.size());
      else if (!index->Extend(text, From)) forgetIndex();
    }
  }
  // Scripts make and drop texts on nearly every step: each thread keeps a few
  // freed payloads for the next ones instead of going to the allocator.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  std::string text;

 private:
  friend struct Variant::Heap;
  void forgetIndex() noexcept;
  // Tells AsciiText from Bytes, the text's own bytes just written.
  void knowAscii(std::string_view Bytes) noexcept {
    ascii_.store(IsAsciiBytes(Bytes) ? kAscii : kNotAscii, std::memory_order_relaxed);
  }
  // Works out AsciiText and keeps it.
  bool findAscii() const noexcept;
  mutable std::atomic<TUtf8Index*> index_{nullptr};
  // Threads that share the text may each work it out: they store the same.
  mutable std::atomic<std::uint8_t> ascii_{kAsciiUnknown};
};

struct Variant::Heap::Bits final : Variant::Heap {
  explicit Bits(const SetBits& b) : bits(b) {}
  Heap* clone() const override { return new Bits(bits); }
  SetBits bits;
};

struct Variant::Heap::Fields final : Variant::Heap {
  Fields(const void* t, std::vector<Variant> f) : type(t), items(std::move(f)) {}
  Heap* clone() const override { return new Fields(type, items); }
  const void* type;
  std::vector<Variant> items;
};

struct Variant::Heap::Bytes final : Variant::Heap {
  explicit Bytes(std::vector<std::uint8_t> b) : bytes(std::move(b)) {}
  Heap* clone() const override { return new Bytes(bytes); }
  std::vector<std::uint8_t> bytes;
};

// Storage for array elements. Storage of 2 MB and more starts on a huge-page
// boundary and asks the kernel for huge pages: a script striding through a
// large array would otherwise spend much of its time on a page fault per 4 KB
// and on address-translation misses.
void* AllocateArrayElements(std::size_t bytes);
void FreeArrayElements(void* block, std::size_t bytes) noexcept;

template <class T>
struct ArrayElementAllocator {
  using value_type = T;
  ArrayElementAllocator() = default;
  template <class U>
  ArrayElementAllocator(const ArrayElementAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateArrayElements(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeArrayElements(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ArrayElementAllocator<U>&) const noexcept {
    return true;
  }
};

// Elements are kept with the first index varying fastest, so changing the high
// bound of the last dimension only grows or shrinks the tail.
struct Variant::Heap::Array final : Variant::Heap {
  Heap* clone() const override { return new Array(*this); }
  Array() = default;
  Array(const Array& o) : Heap(), bounds(o.bounds), items(o.items) {}
  std::vector<VarArrayBound> bounds;
  std::vector<Variant, ArrayElementAllocator<Variant>> items;
};

inline const Variant* Variant::Heap::elementAt(const Variant& array, int index) noexcept {
  if (!array.isArray()) return nullptr;
  const auto* a = static_cast<const Array*>(array.u_.h);
  if (a->bounds.size() != 1) return nullptr;
  const VarArrayBound& b = a->bounds.front();
  if (index < b.low || index > b.high) return nullptr;
  return &a->items[static_cast<std::size_t>(std::int64_t(index) - b.low)];
}

inline Variant* Variant::Heap::ownElementAt(Variant& array, int index) noexcept {
  if (!array.isArray() || array.u_.h->refs.load(std::memory_order_acquire) != 1) return nullptr;
  return const_cast<Variant*>(elementAt(array, index));
}

inline const Variant* Variant::Heap::elementAt(const Variant& array, int i, int j) noexcept {
  if (!array.isArray()) return nullptr;
  const auto* a = static_cast<const Array*>(array.u_.h);
  if (a->bounds.size() != 2) return nullptr;
  const VarArrayBound& b0 = a->bounds[0];
  const VarArrayBound& b1 = a->bounds[1];
  if (i < b0.low || i > b0.high || j < b1.low || j > b1.high) return nullptr;
  const auto rows = static_cast<std::size_t>(std::int64_t(b0.high) - b0.low + 1);
  return &a->items[static_cast<std::size_t>(std::int64_t(i) - b0.low) +
                   static_cast<std::size_t>(std::int64_t(j) - b1.low) * rows];
}

inline const Variant* Variant::Heap::elementAt(const Variant& array, std::span<const int> indices) noexcept {
  if (!array.isArray()) return nullptr;
  const auto* a = static_cast<const Array*>(array.u_.h);
  if (a->bounds.size() != indices.size()) return nullptr;
  std::size_t offset = 0, stride = 1;
  for (std::size_t d = 0; d < indices.size(); ++d) {
    const VarArrayBound& b = a->bounds[d];
    if (indices[d] < b.low || indices[d] > b.high) return nullptr;
    offset += static_cast<std::size_t>(std::int64_t(indices[d]) - b.low) * stride;
    stride *= static_cast<std::size_t>(std::int64_t(b.high) - b.low + 1);
  }
  return &a->items[offset];
}

inline Variant* Variant::Heap::ownElementAt(Variant& array, std::span<const int> indices) noexcept {
  if (!array.isArray() || array.u_.h->refs.load(std::memory_order_acquire) != 1) return nullptr;
  return const_cast<Variant*>(elementAt(array, indices));
}

inline void Variant::Heap::ReplaceText(Variant& text, std::size_t At, std::size_t Count, std::string_view With,
                                       bool KeepsIndex) {
  auto* own = static_cast<Text*>(text.u_.h->refs.load(std::memory_order_acquire) == 1 ? text.u_.h : text.unshared());
  if (!KeepsIndex) own->dropIndex();
  if (Count == 1 && With.size() == 1) own->text[At] = With[0];
  else if (Count == With.size()) std::memmove(own->text.data() + At, With.data(), Count);
  else own->text.replace(At, Count, With);
}

inline void Variant::Heap::prependText(Variant& text, std::string_view s) {
  if (text.u_.h->refs.load(std::memory_order_acquire) != 1) {
    // A shared text (a one-character one, often) is not copied and then
    // grown: the new text is made at its full length.
    const std::string_view parts[2] = {s, TextOf(text)};
    setJoined(text, parts, parts[0].size() + parts[1].size(), false);
    return;
  }
  auto* own = static_cast<Text*>(text.u_.h);
  own->dropIndex();
  own->text.insert(0, s);
}

namespace variant_detail {

// Bytes becomes the parts joined, Size bytes in all. The parts of a sum are
// mostly a few bytes long: those are copied in two overlapping words.
inline void writeParts(char* out, std::span<const std::string_view> Parts) {
  for (const std::string_view part : Parts) {
    const std::size_t n = part.size();
    const char* in = part.data();
    if (n > 16) {
      std::memcpy(out, in, n);
    } else if (n >= 8) {
      std::memcpy(out, in, 8);
      std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(out, in, 4);
      std::memcpy(out + n - 4, in + n - 4, 4);
    } else if (n >= 2) {
      std::memcpy(out, in, 2);
      std::memcpy(out + n - 2, in + n - 2, 2);
    } else if (n == 1) {
      // Not a loop: the compiler would make a loop of a few bytes a call.
      out[0] = in[0];
    }
    out += n;
  }
}

inline void writeJoined(std::string& Bytes, std::span<const std::string_view> Parts, std::size_t Size) {
  Bytes.resize(Size);  // grows, should it fail, before anything is written over
  writeParts(Bytes.data(), Parts);
}

}  // namespace variant_detail

inline void Variant::Heap::setJoined(Variant& Result, std::span<const std::string_view> Parts, std::size_t Size,
                                     bool Apart) {
  // A text that once was long is not kept at its size for short ones.
  if (Apart && Result.type_ == varString && Result.u_.h->refs.load(std::memory_order_acquire) == 1 &&
      static_cast<Text*>(Result.u_.h)->text.capacity() <= 4 * Size + 64) {
    auto* own = static_cast<Text*>(Result.u_.h);
    own->dropIndex();
    variant_detail::writeJoined(own->text, Parts, Size);
    if (Size <= kShortJoin) own->knowAscii(own->text);
    return;
  }
  Variant joined;
  if (Size <= kShortJoin) {
    // A short text is joined on the stack and made at once, without the
    // string first filling its room; whether it is all ASCII is told while
    // its bytes are at hand, so its first character read takes no scan.
    char bytes[kShortJoin];
    variant_detail::writeParts(bytes, Parts);
    const std::string_view made(bytes, Size);
    auto* text = new Text(made);
    text->knowAscii(made);
    joined.u_.h = text;
    joined.type_ = varString;
  } else {
    auto* text = new Text(std::string_view());
    joined.u_.h = text;
    joined.type_ = varString;  // dropped, should growing it fail
    variant_detail::writeJoined(text->text, Parts, Size);
  }
  Result = std::move(joined);
}

inline const std::string& Variant::Heap::TextOf(const Variant& text) noexcept {
  return static_cast<const Text*>(text.u_.h)->text;
}

inline bool Variant::Heap::SameText(const Variant& a, const Variant& b) noexcept {
  if (a.u_.h == b.u_.h) return true;
  const std::string& x = TextOf(a);
  const std::string& y = TextOf(b);
  // Texts that differ mostly differ in length or first byte.
  return x.size() == y.size() &&
         (x.empty() || (x[0] == y[0] && std::memcmp(x.data() + 1, y.data() + 1, x.size() - 1) == 0));
}

inline void Variant::Heap::PutAsciiCharacter(Variant& Result, unsigned char C) noexcept {
  const Variant* texts = asciiCharacters.load(std::memory_order_acquire);
  if (!texts) [[unlikely]] {
    const char c = static_cast<char>(C);
    Result = CharacterText(std::string_view(&c, 1));
    return;
  }
  if (ownsHeap(Result.type_)) Result.release();
  Result.type_ = texts[C].type_;
  Result.u_ = texts[C].u_;
}

inline bool Variant::Heap::AsciiText(const Variant& text) noexcept {
  const auto* own = static_cast<const Text*>(text.u_.h);
  if (const std::uint8_t known = own->ascii_.load(std::memory_order_relaxed)) return known == Text::kAscii;
  return own->findAscii();
}

inline void Variant::Heap::KnownAscii(const Variant& text) noexcept {
  const auto* own = static_cast<const Text*>(text.u_.h);
  if (own->ascii_.load(std::memory_order_relaxed) == Text::kAsciiUnknown)
    own->ascii_.store(Text::kAscii, std::memory_order_relaxed);
}

inline const TUtf8Index* Variant::Heap::TextIndexOf(const Variant& text) {
  const auto* own = static_cast<const Text*>(text.u_.h);
  if (const TUtf8Index* known = own->index_.load(std::memory_order_acquire)) return known;
  return own->Index();
}
