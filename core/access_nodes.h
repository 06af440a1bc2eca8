// Designator nodes that reach inside a value: an element of an array, one
// character of a string, and a set built from elements known only at run time.
#pragma once

#include <vector>

#include "core/expressions.h"
#include "platform/rtl/variant_heap.h"

// An element of the array ArrayObject holds, one index per dimension. A write
// to an array variable changes the element in place.
class TArrayExpression : public TIdentObject {
 public:
  explicit TArrayExpression(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {}
  void GetValue(Variant& Result) override;
  bool GetBool() override;
  void SetValue(const Variant& AValue) override;
  // The element, for writing a field of the record it holds where it lives.
  Variant* WritePlace() override;
  // Call once the indices are parsed.
  void Bind(TIdentObject* AArrayObject);
  // Working out the element's place changes nothing, so a value to store may
  // be handed over where it lives.
  bool WritesInPlace() const { return inPlace_; }
  // The element Integer index variables or constants pick in an array
  // variable of one or two dimensions, read where it lives (reading it
  // evaluates nothing); nullptr for every other case, which GetValue takes.
  const Variant* PlacedElement() const {
    if (plainIndex_) return plainElement();
    return plainPair_ ? plainElement2() : nullptr;
  }

  TIdentObject* ArrayObject = nullptr;
  std::vector<TIdentObject*> Indices;

 private:
  // The element an Integer index variable or constant picks in an array
  // variable of one dimension, read where it lives; nullptr for the general way.
  const Variant* plainElement() const;
  // The ways for every other array, index and value, out of the common path.
  [[gnu::noinline]] void getGeneral(Variant& Result);
  [[gnu::noinline]] bool getBoolGeneral();
  [[gnu::noinline]] void setGeneral(const Variant& AValue);
  // Evaluates one index per dimension of Array into Positions.
  void evalIndices(const Variant& Array, std::vector<int>& Positions);
  // The position of a one-dimensional element; an index variable is read in place.
  int singlePosition();
  // An element of an array variable of several dimensions, one index each,
  // read or written where it lives: the positions are computed into room on
  // the stack, and nothing is copied but the element.
  static constexpr std::size_t kPlacedDims = 4;
  bool placedDims() const { return inPlace_ && Indices.size() > 1 && Indices.size() <= kPlacedDims; }
  // The positions of every index, each read in place when it is a variable;
  // false (nothing evaluated) when the array has another number of dimensions.
  bool placedPositions(const Variant& Array, int* Positions);
  [[gnu::noinline]] void getPlaced(Variant& Result);
  [[gnu::noinline]] void setPlaced(const Variant& AValue);
  // The element Integer index variables or constants pick in an array
  // variable of two dimensions, read where it lives; nullptr for the ways above.
  const Variant* plainElement2() const;
  std::uint8_t plainIndices_ = 0;  // bit d: index d is read in place
  bool plainPair_ = false;         // two indices, both read in place, of an array read in place
  bool inPlace_ = false;
  bool indexPlain_ = false;
  bool recordElements_ = false;  // the elements are script records
  // The one index, when it is a plain value and the array is written in place.
  TIdentObject* plainIndex_ = nullptr;
};

inline const Variant* TArrayExpression::plainElement() const {
  const Variant& index = plainIndex_->Value;
  return index.type() == varInteger ? Variant::Heap::elementAt(ArrayObject->Value, static_cast<int>(index.rawInt()))
                                    : nullptr;
}

inline const Variant* TArrayExpression::plainElement2() const {
  const Variant& i = Indices[0]->Value;
  const Variant& j = Indices[1]->Value;
  if (i.type() != varInteger || j.type() != varInteger) return nullptr;
  return Variant::Heap::elementAt(ArrayObject->Value, static_cast<int>(i.rawInt()), static_cast<int>(j.rawInt()));
}

// One character of a string, counted from 1: a UTF-8 character of valid text,
// else a byte.
class TCharArrayExpression : public TSimpleExpression {
 public:
  using TSimpleExpression::TSimpleExpression;
  void GetValue(Variant& Result) override;
  // Replaces that character alone; a position outside the text changes nothing.
  void SetValue(const Variant& AValue) override;
  std::vector<TIdentObject*> Indices;

 private:
  // Works out on the first run how the text and the position are read.
  void choose();
  // The position the index gives; an Integer variable or constant is read
  // where it lives.
  std::int64_t position();
  // Character Pos of the text S holds into Result.
  static void characterAt(const Variant& S, std::int64_t Pos, Variant& Result);
  // The same for Text, with its index (long texts) and whether it is known
  // to be all ASCII.
  static void characterOf(const std::string& Text, const TUtf8Index* Index, bool Ascii, std::int64_t Pos,
                          Variant& Result);
  std::int8_t inPlace_ = -1;  // found on the first read or write
  bool indexPlain_ = false;
  bool operandPlain_ = false;  // the text is a variable's value, written where it lives
};

// A set constructor with elements that are not constants: the constant part is
// folded while parsing, the rest is added each time the node is evaluated.
class TSetConstructorExpression : public TIdentObject {
 public:
  explicit TSetConstructorExpression(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {}
  void GetValue(Variant& Result) override;

  struct Element {
    TIdentObject* Low;
    TIdentObject* High;  // nullptr: a single element
  };
  SetBits ConstantBits;
  std::vector<Element> Elements;
};

// The ordinal a set element stands for: a character by the code of its first
// byte, anything else by its integer value.
std::int64_t SetElementOrdinal(TIdentObject* Element, const Variant& Value);
// Adds Low, then every value up to High (none when High is below Low), each
// reduced to a byte.
void IncludeSetRange(SetBits& Bits, std::int64_t Low, std::int64_t High);
