#include "platform/rtl/variant.h"

#include <atomic>

#include <cstring>
#include <utility>

#include "platform/rtl/utf8.h"
#include "platform/rtl/variant_errors.h"
#include "platform/rtl/variant_heap.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VELKO_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define VELKO_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define VELKO_POISON(block, size) ((void)(block), (void)(size))
#define VELKO_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace {

// The freed text payloads one thread keeps. After the thread's pool is gone
// (its exit, static destruction), payloads go back to the allocator directly.
struct TTextPool {
  static constexpr int kKept = 64;
  void* blocks[kKept];
  int count = 0;
  ~TTextPool();
};
thread_local TTextPool textPool;
thread_local bool textPoolClosed = false;  // trivially destroyed: readable to the very end

TTextPool::~TTextPool() {
  textPoolClosed = true;
  while (count > 0) {
    void* block = blocks[--count];
    VELKO_UNPOISON(block, sizeof(Variant::Heap::Text));
    ::operator delete(block, sizeof(Variant::Heap::Text));
  }
}

}  // namespace

void* Variant::Heap::Text::operator new(std::size_t size) {
  if (size == sizeof(Text) && !textPoolClosed && textPool.count > 0) {
    void* block = textPool.blocks[--textPool.count];
    VELKO_UNPOISON(block, size);
    return block;
  }
  return ::operator new(size);
}

void Variant::Heap::Text::operator delete(void* block, std::size_t size) noexcept {
  if (size == sizeof(Text) && !textPoolClosed && textPool.count < TTextPool::kKept) {
    VELKO_POISON(block, size);  // a payload used after it is freed still shows up under the sanitizer
    textPool.blocks[textPool.count++] = block;
    return;
  }
  ::operator delete(block, size);
}

void Variant::retain() const noexcept {
  if (u_.h->refs.load(std::memory_order_relaxed) < Heap::kPermanent)
    u_.h->refs.fetch_add(1, std::memory_order_relaxed);
}

void Variant::release() noexcept {
  // Most payloads have one owner when dropped: it frees them without a locked
  // decrement, as no other Variant (and so no other thread) can still count them.
  const std::uint32_t refs = u_.h->refs.load(std::memory_order_acquire);
  if (refs < Heap::kPermanent && (refs == 1 || u_.h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1))
    delete u_.h;  // the last reference frees the shared payload
  u_.h = nullptr;
}

Variant::Heap* Variant::unshared() {
  if (u_.h->refs.load(std::memory_order_acquire) != 1) {
    Heap* own = u_.h->clone();
    release();
    u_.h = own;
  }
  return u_.h;
}

void Variant::appendText(std::string_view s) {
  if (type_ == varString) {
    auto* text = static_cast<Heap::Text*>(u_.h);
    if (text->refs.load(std::memory_order_acquire) != 1) {
      // A shared text (often the empty one) is not copied and then grown: the
      // new text is made at its full length.
      std::string joined;
      joined.reserve(text->text.size() + s.size());
      joined.append(text->text).append(s);
      auto* own = new Heap::Text(std::move(joined));
      release();
      u_.h = own;
      return;
    }
    const std::size_t from = text->text.size();
    text->text.append(s);
    text->grew(from);
    return;
  }
  std::string text = toString();
  text.append(s);
  *this = Variant(std::string_view(text));
}

Variant::Variant(const char* s) : Variant(std::string_view(s ? s : "")) {}

Variant::Variant(std::string_view s) : type_(varString) { u_.h = new Heap::Text(s); }

Variant::Variant(const SetBits& s) : type_(varSet) { u_.h = new Heap::Bits(s); }

Variant Variant::ofInt(VarType kind, std::int64_t value) {
  Variant v;
  switch (kind) {
    case varSmallint: v.u_.i = static_cast<std::int16_t>(value); break;
    case varInteger: v.u_.i = static_cast<std::int32_t>(value); break;
    case varShortInt: v.u_.i = static_cast<std::int8_t>(value); break;
    case varByte: v.u_.i = static_cast<std::uint8_t>(value); break;
    case varWord: v.u_.i = static_cast<std::uint16_t>(value); break;
    case varLongWord: v.u_.i = static_cast<std::uint32_t>(value); break;
    case varInt64:
    case varQWord: v.u_.i = value; break;
    default: RaiseVarBadType();
  }
  v.type_ = kind;
  return v;
}

Variant Variant::ofSingle(float f) { return retyped(Variant(static_cast<double>(f)), varSingle); }

Variant Variant::ofCurrency(std::int64_t scaled) {
  return retyped(Variant(static_cast<long long>(scaled)), varCurrency);
}

Variant Variant::ofDate(double dateTime) { return retyped(Variant(dateTime), varDate); }

Variant Variant::ofError(std::int32_t code) { return retyped(Variant(static_cast<long long>(code)), varError); }

Variant Variant::ofOleStr(std::string_view utf8) { return Variant(varOleStr, new Heap::Text(utf8)); }

Variant Variant::ofRecord(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  return Variant(varRecord, new Heap::Bytes(std::vector<std::uint8_t>(p, p + (p ? size : 0))));
}

Variant Variant::ofFields(const void* type, std::vector<Variant> fields) {
  return Variant(varFields, new Heap::Fields(type, std::move(fields)));
}

bool Variant::isInteger() const noexcept {
  switch (type_) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varQWord: return true;
    default: return false;
  }
}

bool Variant::isOrdinal() const noexcept { return type_ == varBoolean || isInteger(); }

bool Variant::isFloat() const noexcept {
  return type_ == varSingle || type_ == varDouble || type_ == varCurrency || type_ == varDate;
}

namespace {
// What rawString answers for a value without text. Constant-initialised, so
// the readers of every argument text check no guard first (clang 14, which
// builds the fuzz targets, cannot evaluate the library's empty text at
// compile time: there it is initialised at start-up).
#ifndef __clang__
constinit
#endif
    const std::string kNoText;
}  // namespace

std::atomic<const Variant*> Variant::Heap::asciiCharacters{nullptr};

Variant CharacterText(std::string_view Character) {
  // Never destroyed: static destructors running late may still copy them.
  static const Variant* const shared = [] {
    auto* texts = new Variant[129];
    for (int c = 0; c < 128; ++c) texts[c] = Variant(std::string_view(std::string(1, static_cast<char>(c))));
    texts[128] = Variant(std::string_view());
    for (int c = 0; c < 129; ++c) Variant::Heap::SetPermanent(texts[c], true);
    Variant::Heap::asciiCharacters.store(texts, std::memory_order_release);
    return texts;
  }();
  if (Character.empty()) return shared[128];
  const auto lead = static_cast<unsigned char>(Character[0]);
  if (Character.size() == 1 && lead < 0x80) return shared[lead];
  // The two-byte characters (Latin letters with marks, Greek, Cyrillic...)
  // are made a lead byte's 64 at a time, when one of them is first asked for.
  static std::atomic<const Variant*> twoByte[32] = {};
  const auto trail = Character.size() == 2 ? static_cast<unsigned char>(Character[1]) : 0u;
  if (lead >= 0xC2 && lead <= 0xDF && (trail & 0xC0) == 0x80) {
    std::atomic<const Variant*>& slot = twoByte[lead - 0xC0];
    const Variant* block = slot.load(std::memory_order_acquire);
    if (!block) {
      auto* made = new Variant[64];
      for (unsigned t = 0; t < 64; ++t) {
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(0x80 | t)};
        made[t] = Variant(std::string_view(bytes, 2));
        Variant::Heap::SetPermanent(made[t], true);
      }
      if (slot.compare_exchange_strong(block, made, std::memory_order_acq_rel)) block = made;
      else {
        // Another thread made it first: these were never handed out.
        for (unsigned t = 0; t < 64; ++t) Variant::Heap::SetPermanent(made[t], false);
        delete[] made;
      }
    }
    return block[trail & 0x3F];
  }
  return Variant(Character);
}

const TUtf8Index* Variant::Heap::Text::Index() const {
  if (TUtf8Index* known = index_.load(std::memory_order_acquire)) return known;
  auto* made = new TUtf8Index(text);
  TUtf8Index* expected = nullptr;
  if (index_.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
  delete made;  // another thread made it first
  return expected;
}

bool Variant::Heap::Text::findAscii() const noexcept {
  const TUtf8Index* index = index_.load(std::memory_order_acquire);
  const bool ascii = index ? index->Ascii() : IsAsciiBytes(text);
  ascii_.store(ascii ? kAscii : kNotAscii, std::memory_order_relaxed);
  return ascii;
}

void Variant::Heap::Text::forgetIndex() noexcept {
  // Called by the text's only owner: no other thread reads the index meanwhile.
  if (TUtf8Index* known = index_.load(std::memory_order_relaxed)) {
    index_.store(nullptr, std::memory_order_relaxed);
    delete known;  // the text's only owner drops its index
  }
}

const TUtf8Index* Variant::textIndex() const {
  return isString() ? static_cast<const Heap::Text*>(u_.h)->Index() : nullptr;
}

const std::string& Variant::rawString() const {
  return isString() ? static_cast<const Heap::Text*>(u_.h)->text : kNoText;
}

const SetBits& Variant::rawSet() const {
  static const SetBits none;
  return isSet() ? static_cast<const Heap::Bits*>(u_.h)->bits : none;
}

const std::vector<std::uint8_t>& Variant::rawRecord() const {
  static const std::vector<std::uint8_t> none;
  return isRecord() ? static_cast<const Heap::Bytes*>(u_.h)->bytes : none;
}

std::vector<std::uint8_t>& Variant::mutableRecord() {
  if (!isRecord()) RaiseVarTypeCast(type_, varRecord);
  return static_cast<Heap::Bytes*>(unshared())->bytes;
}

const void* Variant::fieldsType() const noexcept {
  return isFields() ? static_cast<const Heap::Fields*>(u_.h)->type : nullptr;
}

std::span<const Variant> Variant::fields() const noexcept {
  if (!isFields()) return {};
  return static_cast<const Heap::Fields*>(u_.h)->items;
}

std::span<Variant> Variant::ownFields() {
  if (!isFields()) RaiseVarTypeCast(type_, varFields);
  return static_cast<Heap::Fields*>(unshared())->items;
}

SetBits Variant::toSet() const {
  if (type_ == varEmpty) return {};
  if (!isSet()) RaiseVarTypeCast(type_, varSet);
  return rawSet();
}
