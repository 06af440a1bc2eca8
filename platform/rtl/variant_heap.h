// The shared payloads behind string, set, record and array Variants. A payload is
// shared between copies and counted atomically (server threads copy values too);
// a string changes only by appending while unshared, the others are copied before a
// write while shared.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/variant.h"

struct Variant::Heap {
  std::atomic<std::uint32_t> refs{1};
  virtual ~Heap() = default;
  virtual Heap* clone() const = 0;

  struct Text;
  struct Bits;
  struct Bytes;
  struct Array;
};

struct Variant::Heap::Text final : Variant::Heap {
  explicit Text(std::string s) : text(std::move(s)) {}
  // Built from the bytes where they are, without a text in between.
  explicit Text(std::string_view s) : text(s) {}
  Heap* clone() const override { return new Text(text); }
  // Scripts make and drop texts on nearly every step: each thread keeps a few
  // freed payloads for the next ones instead of going to the allocator.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  std::string text;
};

struct Variant::Heap::Bits final : Variant::Heap {
  explicit Bits(const SetBits& b) : bits(b) {}
  Heap* clone() const override { return new Bits(bits); }
  SetBits bits;
};

struct Variant::Heap::Bytes final : Variant::Heap {
  explicit Bytes(std::vector<std::uint8_t> b) : bytes(std::move(b)) {}
  Heap* clone() const override { return new Bytes(bytes); }
  std::vector<std::uint8_t> bytes;
};

// Elements are kept with the first index varying fastest, so changing the high
// bound of the last dimension only grows or shrinks the tail.
struct Variant::Heap::Array final : Variant::Heap {
  Heap* clone() const override { return new Array(*this); }
  Array() = default;
  Array(const Array& o) : Heap(), bounds(o.bounds), items(o.items) {}
  std::vector<VarArrayBound> bounds;
  std::vector<Variant> items;
};
