// Pascal sets of a small enumeration (at most 32 elements, element n is bit n),
// the width type information gives them.
#pragma once

#include <cstdint>
#include <initializer_list>

// Packs enumerators into one 32-bit word: each operation builds or combines masks, so including
// elements 0 and 3 gives 1 | 8 = 9, and removing element 0 leaves 8.
template <class E>
struct TSetOf {
  std::uint32_t Bits = 0;

  constexpr TSetOf() = default;
  constexpr TSetOf(std::initializer_list<E> items) {
    for (E e : items) Bits |= bit(e);
  }
  // Takes the word as it is: bits that match no enumerator are kept and count in Empty and ==.
  static constexpr TSetOf FromOrdinal(std::uint32_t v) {
    TSetOf s;
    s.Bits = v;
    return s;
  }

  constexpr bool Contains(E e) const { return (Bits & bit(e)) != 0; }
  constexpr TSetOf& Include(E e) {
    Bits |= bit(e);
    return *this;
  }
  constexpr TSetOf& Exclude(E e) {
    Bits &= ~bit(e);
    return *this;
  }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr bool operator==(const TSetOf&) const = default;
  constexpr TSetOf operator+(TSetOf o) const { return FromOrdinal(Bits | o.Bits); }
  constexpr TSetOf operator-(TSetOf o) const { return FromOrdinal(Bits & ~o.Bits); }
  constexpr TSetOf operator*(TSetOf o) const { return FromOrdinal(Bits & o.Bits); }

 private:
  // The enumerator's value must be 0 to 31, since shifting a 32-bit word further is undefined.
  static constexpr std::uint32_t bit(E e) { return std::uint32_t(1) << unsigned(e); }
};
