#include "core/access_nodes.h"

#include <algorithm>
#include <cstdint>

#include "core/call_nodes.h"
#include "core/value_objects.h"
#include "core/type_descriptors.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/variant_errors.h"
#include "platform/rtl/variant_heap.h"

namespace {

std::int64_t integerOf(TIdentObject* node) {
  Variant v;
  node->GetValue(v);
  return v.type() == varInteger ? v.rawInt() : v.toInt64();
}

// The text of a string value without copying it when it already is one.
const std::string& textOf(const Variant& v, std::string& scratch) {
  if (v.isString()) return v.rawString();
  scratch = v.toString();
  return scratch;
}

}  // namespace

// --- array elements ----------------------------------------------------------

void TArrayExpression::Bind(TIdentObject* AArrayObject) {
  ArrayObject = AArrayObject;
  inPlace_ = HoldsPlainValue(ArrayObject);
  for (TIdentObject* i : Indices) inPlace_ = inPlace_ && IsPureExpression(i);
  indexPlain_ = Indices.size() == 1 && HoldsPlainValue(Indices[0]);
  plainIndex_ = inPlace_ && indexPlain_ ? Indices[0] : nullptr;
  for (std::size_t d = 0; d < Indices.size() && d < kPlacedDims; ++d)
    if (HoldsPlainValue(Indices[d])) plainIndices_ |= static_cast<std::uint8_t>(1u << d);
  plainPair_ = inPlace_ && Indices.size() == 2 && plainIndices_ == 3;
  recordElements_ = DataType && DataType->IsRecord;
}

bool TArrayExpression::placedPositions(const Variant& Array, int* Positions) {
  // Evaluated only once the array is known to have one dimension per index:
  // the general way checks the count before evaluating anything.
  if (!Array.isArray() || static_cast<std::size_t>(Array.dimCount()) != Indices.size()) return false;
  for (std::size_t d = 0; d < Indices.size(); ++d) {
    if (plainIndices_ & (1u << d)) {
      const Variant& index = Indices[d]->Value;
      Positions[d] = static_cast<int>(index.type() == varInteger ? index.rawInt() : index.toInt64());
    } else {
      Positions[d] = static_cast<int>(integerOf(Indices[d]));
    }
  }
  return true;
}

void TArrayExpression::getPlaced(Variant& Result) {
  const Variant& array = ArrayObject->Value;
  int positions[kPlacedDims];
  if (!placedPositions(array, positions)) return getGeneral(Result);
  const std::span<const int> at(positions, Indices.size());
  if (const Variant* element = Variant::Heap::elementAt(array, at)) Result = *element;
  else Result = array.at(at);  // raises for the index out of bounds
}

void TArrayExpression::setPlaced(const Variant& AValue) {
  Variant& array = ArrayObject->Value;
  int positions[kPlacedDims];
  if (!placedPositions(array, positions)) return setGeneral(AValue);
  const std::span<const int> at(positions, Indices.size());
  // A value of the elements' own type (or any value, into Variants) is
  // stored as it is where the element lives, unless the array is shared.
  if (!AValue.isArray() && (array.baseType() == varVariant || array.baseType() == AValue.type()))
    if (Variant* element = Variant::Heap::ownElementAt(array, at)) {
      *element = AValue;
      return;
    }
  array.put(at, AValue);
}

int TArrayExpression::singlePosition() {
  if (!indexPlain_) return static_cast<int>(integerOf(Indices[0]));
  const Variant& index = Indices[0]->Value;
  return static_cast<int>(index.type() == varInteger ? index.rawInt() : index.toInt64());
}

void TArrayExpression::evalIndices(const Variant& Array, std::vector<int>& Positions) {
  const std::size_t dims = Array.isArray() ? static_cast<std::size_t>(Array.dimCount()) : Indices.size();
  if (Indices.size() < dims) RaiseVarBounds();
  Positions.resize(dims);
  for (std::size_t d = 0; d < dims; ++d) Positions[d] = static_cast<int>(integerOf(Indices[d]));
}

void TArrayExpression::GetValue(Variant& Result) {
  if (const Variant* element = plainIndex_ ? plainElement() : plainPair_ ? plainElement2() : nullptr)
    Result = *element;
  else if (placedDims()) getPlaced(Result);
  else getGeneral(Result);
  // An element of a record array that was never assigned is the empty record.
  if (recordElements_ && Result.isEmpty()) Result = TScriptRecord::Empty(DataType);
}

Variant* TArrayExpression::WritePlace() {
  Variant* array = ArrayObject->WritePlace();
  if (!array) return nullptr;
  std::vector<int> positions;
  evalIndices(*array, positions);
  if (!array->isArray()) RaiseVarInvalidArg();
  array->elements();  // unshared first: the element is written where it lives
  if (const Variant* element = Variant::Heap::elementAt(*array, positions)) return const_cast<Variant*>(element);
  (void)array->at(positions);  // raises for an index out of bounds
  return nullptr;
}

void TArrayExpression::getGeneral(Variant& Result) {
  // One dimension is by far the most common: it needs no list of positions.
  if (Indices.size() == 1) {
    Variant copy;
    const Variant* array = &ArrayObject->Value;
    if (!inPlace_) {
      ArrayObject->GetValue(copy);
      array = &copy;
    }
    if (array->isArray() && array->dimCount() != 1) RaiseVarBounds();
    Result = array->at(singlePosition());
    return;
  }
  Variant array;
  ArrayObject->GetValue(array);
  std::vector<int> positions;
  evalIndices(array, positions);
  Result = array.at(positions);
}

bool TArrayExpression::GetBool() {
  // An element of an array variable is tested where it lives.
  if (const Variant* element = plainIndex_ ? plainElement() : nullptr)
    return element->type() == varBoolean ? element->rawInt() != 0 : element->toBool();
  return getBoolGeneral();
}

bool TArrayExpression::getBoolGeneral() {
  if (!inPlace_ || Indices.size() != 1) return TIdentObject::GetBool();
  const Variant& array = ArrayObject->Value;
  if (array.isArray() && array.dimCount() != 1) RaiseVarBounds();
  const Variant& element = array.at(singlePosition());
  return element.type() == varBoolean ? element.rawInt() != 0 : element.toBool();
}

void TArrayExpression::SetValue(const Variant& AValue) {
  // An Integer index variable or constant needs no conversion that could
  // raise; a value of the elements' own type (or any value, into Variants) is
  // stored as it is, where the element lives. An integer array's elements
  // are held as an integer variable holds them.
  if (plainIndex_) {
    const Variant& index = plainIndex_->Value;
    Variant& array = ArrayObject->Value;
    const VarType elements = array.baseType();
    if (index.type() == varInteger && !AValue.isArray() &&
        (elements == varVariant ||
         (elements == varInt64 ? StoresAsItIs(TDirectStore::Integer, AValue) : elements == AValue.type()))) {
      if (Variant* element = Variant::Heap::ownElementAt(array, static_cast<int>(index.rawInt()))) {
        *element = AValue;
        return;
      }
    }
  }
  if (plainPair_) {
    Variant& array = ArrayObject->Value;
    if (!AValue.isArray() && (array.baseType() == varVariant || array.baseType() == AValue.type()) &&
        Variant::Heap::Unshared(array))
      if (const Variant* element = plainElement2()) {
        *const_cast<Variant*>(element) = AValue;
        return;
      }
  }
  if (placedDims()) return setPlaced(AValue);
  setGeneral(AValue);
}

void TArrayExpression::setGeneral(const Variant& AValue) {
  if (inPlace_) {
    // Nothing the indices compute can change the array, so it is written where
    // it lives instead of being copied and stored back.
    Variant& array = ArrayObject->Value;
    if (Indices.size() == 1) {
      if (array.isArray() && array.dimCount() != 1) RaiseVarBounds();
      array.put(singlePosition(), AValue);
      return;
    }
    std::vector<int> positions;
    evalIndices(array, positions);
    array.put(positions, AValue);
    return;
  }
  Variant array;
  ArrayObject->GetValue(array);
  std::vector<int> positions;
  evalIndices(array, positions);
  array.put(positions, AValue);
  ArrayObject->SetValue(array);
}

// --- string characters -------------------------------------------------------

void TCharArrayExpression::GetValue(Variant& Result) {
  // A text variable indexed by what cannot change it is read where it lives,
  // not copied for each character.
  if (inPlace_ < 0) choose();
  if (inPlace_ && Operand->Value.isString()) {
    const Variant& s = Operand->Value;
    const std::int64_t pos = position();
    // A character of a short text known to be all ASCII is its byte.
    if (s.type() == varString) {
      const std::string& text = Variant::Heap::TextOf(s);
      if (text.size() < TUtf8Index::kWorthFrom && pos >= 1 && static_cast<std::uint64_t>(pos) <= text.size() &&
          Variant::Heap::AsciiText(s))
        return Variant::Heap::PutAsciiCharacter(Result,
                                                static_cast<unsigned char>(text[static_cast<std::size_t>(pos - 1)]));
    }
    return characterAt(s, pos, Result);
  }
  Variant copy;
  if (!inPlace_) Operand->GetValue(copy);
  const std::int64_t pos = position();
  const Variant& s = inPlace_ ? Operand->Value : copy;
  if (s.isString()) return characterAt(s, pos, Result);
  std::string scratch;
  characterOf(textOf(s, scratch), nullptr, false, pos, Result);
}

void TCharArrayExpression::choose() {
  operandPlain_ = HoldsPlainValue(Operand);
  inPlace_ = operandPlain_ && ChangesNothing(Indices[0]);
  indexPlain_ = HoldsPlainValue(Indices[0]);
}

std::int64_t TCharArrayExpression::position() {
  const Variant& place = Indices[0]->Value;
  return indexPlain_ && place.type() == varInteger ? place.rawInt() : integerOf(Indices[0]);
}

void TCharArrayExpression::characterAt(const Variant& S, std::int64_t Pos, Variant& Result) {
  const std::string& text = Variant::Heap::TextOf(S);
  // A long text keeps where its characters start, so a loop over it reads
  // each one without a walk from the start; a short one whether it is all
  // ASCII, each character then being its byte.
  if (text.size() >= TUtf8Index::kWorthFrom) {
    const TUtf8Index* index = Variant::Heap::TextIndexOf(S);
    return characterOf(text, index, index->Ascii(), Pos, Result);
  }
  characterOf(text, nullptr, Variant::Heap::AsciiText(S), Pos, Result);
}

void TCharArrayExpression::characterOf(const std::string& Text, const TUtf8Index* Index, bool Ascii, std::int64_t Pos,
                                       Variant& Result) {
  const bool inside = Pos >= 1 && static_cast<std::uint64_t>(Pos) <= Text.size();
  // In a short text whose bytes up to the one at Pos are ASCII, character Pos
  // is that byte, valid text or not: nothing to walk.
  if (inside && (Ascii || (!Index && IsAsciiBytes(std::string_view(Text).substr(0, static_cast<std::size_t>(Pos)))))) {
    Variant::Heap::PutAsciiCharacter(Result, static_cast<unsigned char>(Text[static_cast<std::size_t>(Pos - 1)]));
    return;
  }
  if (Ascii) {
    Result = CharacterText("");
    return;
  }
  std::size_t at = Text.size(), length = 1;
  if (Index ? Index->Valid() : UTF8IsValid(Text)) {
    if (Pos >= 1)
      at = Index ? Index->ByteOf(Text, static_cast<std::size_t>(Pos))
                 : UTF8CharToByteIndex(Text, static_cast<std::size_t>(Pos));
    if (at < Text.size()) length = UTF8Decode(Text, at).length;
  } else if (inside) {
    at = static_cast<std::size_t>(Pos - 1);
  }
  if (at >= Text.size()) Result = CharacterText("");
  else Result = CharacterText(std::string_view(Text).substr(at, length));
}

namespace {

// The character a write puts into a text: the first of the value's text,
// exactly as it is (an invalid byte alone); character 0 for an empty text.
std::string_view writtenCharacter(const std::string& Text) {
  if (Text.empty()) return std::string_view("\0", 1);
  return std::string_view(Text).substr(0, static_cast<unsigned char>(Text[0]) < 0x80 ? 1 : UTF8Decode(Text, 0).length);
}

// Writes Character over the character at position Pos (from 1) of the text
// Text holds, where the text lives: a character of valid text, else a byte.
// A position outside the text changes nothing.
void writeCharacter(Variant& Text, std::int64_t Pos, std::string_view Character) {
  const std::string& text = Variant::Heap::TextOf(Text);
  const TUtf8Index* index = text.size() >= TUtf8Index::kWorthFrom ? Variant::Heap::TextIndexOf(Text) : nullptr;
  std::size_t at, length = 1;
  if (index ? index->Ascii() : Variant::Heap::AsciiText(Text)) {
    if (Pos < 1 || static_cast<std::uint64_t>(Pos) > text.size()) return;
    at = static_cast<std::size_t>(Pos - 1);
  } else if (index ? index->Valid() : UTF8IsValid(text)) {
    const std::size_t count = index ? index->Length() : UTF8Length(text);
    if (Pos < 1 || static_cast<std::uint64_t>(Pos) > count) return;
    at = index ? index->ByteOf(text, static_cast<std::size_t>(Pos))
               : UTF8CharToByteIndex(text, static_cast<std::size_t>(Pos));
    length = UTF8Decode(text, at).length;
  } else {
    if (Pos < 1 || static_cast<std::uint64_t>(Pos) > text.size()) return;
    at = static_cast<std::size_t>(Pos - 1);
  }
  // An ASCII character over an ASCII one leaves every character where it was.
  const bool keepsPlaces = length == 1 && Character.size() == 1 && static_cast<unsigned char>(text[at]) < 0x80 &&
                           static_cast<unsigned char>(Character[0]) < 0x80;
  Variant::Heap::ReplaceText(Text, at, length, Character, keepsPlaces);
}

}  // namespace

void TCharArrayExpression::SetValue(const Variant& AValue) {
  std::string scratch;
  const std::string_view character = writtenCharacter(textOf(AValue, scratch));
  // A text a variable, an element or a field keeps is written where it lives.
  if (inPlace_ < 0) choose();
  if (Variant* place = operandPlain_ ? &Operand->Value : Operand->WritePlace(); place && place->isString())
    return writeCharacter(*place, position(), character);
  Variant s;
  Operand->GetValue(s);
  const std::int64_t pos = position();
  Variant text(s.toString());
  writeCharacter(text, pos, character);
  Operand->SetValue(text);
}

// --- run-time sets -----------------------------------------------------------

std::int64_t SetElementOrdinal(TIdentObject* Element, const Variant& Value) {
  if (Element->DataType && Element->DataType->BaseType == btChar) {
    std::string scratch;
    const std::string& text = textOf(Value, scratch);
    return text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  }
  return Value.type() == varInteger ? Value.rawInt() : Value.toInt64();
}

void IncludeSetRange(SetBits& Bits, std::int64_t Low, std::int64_t High) {
  // Counted in unsigned arithmetic, so a range reaching either end of Int64
  // neither overflows nor runs on; the low 8 bits of an element are its bit.
  const auto first = static_cast<std::uint64_t>(Low);
  Bits.include(static_cast<unsigned>(first & 0xFF));
  if (High < Low) return;
  // Past 256 values every bit is set; the loop need not run further.
  const std::uint64_t steps = std::min<std::uint64_t>(static_cast<std::uint64_t>(High) - first, 255);
  for (std::uint64_t i = 1; i <= steps; ++i) Bits.include(static_cast<unsigned>((first + i) & 0xFF));
}

void TSetConstructorExpression::GetValue(Variant& Result) {
  SetBits bits = ConstantBits;
  for (const Element& e : Elements) {
    Variant v;
    e.Low->GetValue(v);
    const std::int64_t low = SetElementOrdinal(e.Low, v);
    if (!e.High) {
      bits.include(static_cast<unsigned>(low & 0xFF));
      continue;
    }
    e.High->GetValue(v);
    IncludeSetRange(bits, low, SetElementOrdinal(e.High, v));
  }
  Result = Variant(bits);
}
