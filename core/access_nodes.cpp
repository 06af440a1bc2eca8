#include "core/access_nodes.h"

#include <algorithm>
#include <cstdint>

#include "core/vp_type.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/variant_errors.h"
#include "platform/rtl/variant_heap.h"
#include "platform/rtl/vputils.h"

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

const Variant* TArrayExpression::plainElement() const {
  const Variant& index = plainIndex_->Value;
  return index.type() == varInteger ? Variant::Heap::elementAt(ArrayObject->Value, static_cast<int>(index.rawInt()))
                                    : nullptr;
}

void TArrayExpression::GetValue(Variant& Result) {
  if (const Variant* element = plainIndex_ ? plainElement() : nullptr) {
    Result = *element;
    return;
  }
  getGeneral(Result);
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
  Variant s;
  Operand->GetValue(s);
  const std::int64_t pos = integerOf(Indices[0]);
  std::string scratch;
  const std::string& text = textOf(s, scratch);
  if (UTF8IsValid(text)) {
    if (pos < 1) {
      Result = Variant("");
      return;
    }
    const std::size_t at = UTF8CharToByteIndex(text, static_cast<std::size_t>(pos));
    Result = at < text.size() ? Variant(std::string_view(text).substr(at, UTF8Decode(text, at).length)) : Variant("");
    return;
  }
  Result = pos >= 1 && static_cast<std::uint64_t>(pos) <= text.size()
               ? Variant(std::string_view(text).substr(static_cast<std::size_t>(pos - 1), 1))
               : Variant("");
}

void TCharArrayExpression::SetValue(const Variant& AValue) {
  Variant s;
  Operand->GetValue(s);
  const std::int64_t pos = integerOf(Indices[0]);
  std::string text = s.toString();
  const std::string written = AValue.toString();
  // The written character passes through the selected ANSI code page, so one
  // the code page lacks is stored as its substitute.
  const std::string ansi = UTF8IsValid(written) ? UTF8ToAnsiCP(written) : written;
  const char byte = ansi.empty() ? '\0' : ansi[0];
  if (UTF8IsValid(text)) {
    if (pos < 1 || static_cast<std::uint64_t>(pos) > UTF8Length(text)) return;
    const std::size_t at = UTF8CharToByteIndex(text, static_cast<std::size_t>(pos));
    text.replace(at, UTF8Decode(text, at).length, AnsiCPToUTF8(std::string_view(&byte, 1)));
  } else {
    if (pos < 1 || static_cast<std::uint64_t>(pos) > text.size()) return;
    text[static_cast<std::size_t>(pos - 1)] = byte;
  }
  Operand->SetValue(Variant(text));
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
