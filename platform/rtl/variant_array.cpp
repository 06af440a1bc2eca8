// Variant arrays: one or more dimensions with their own bounds, elements of one
// type code (varVariant holds anything), shared between copies until one writes.
#include <cstdlib>
#include <memory>

#include "platform/rtl/large_pages.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/variant_errors.h"
#include "platform/rtl/variant_heap.h"

namespace {

// Allocation and release both compare against this one size (2,097,152 bytes), so a block goes
// back to the allocator it came from.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

// The size alone picks the allocator, and nothing in the block records which one it was. Failure
// raises std::bad_alloc on either path.
void* AllocateArrayElements(std::size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  void* block = nullptr;
  // posix_memalign reports failure by its return code, so that code is turned into the exception a
  // container's allocator has to throw.
  if (posix_memalign(&block, kHugePage, bytes) != 0) throw std::bad_alloc();
  // Only advice: where the kernel keeps huge pages off, the storage stays as it is.
  AdviseLargePages(block, bytes);
  return block;
}

// bytes must be the count the block was allocated with: it decides between operator delete and
// free, and the wrong one for a block is undefined behaviour.
void FreeArrayElements(void* block, std::size_t bytes) noexcept {
  if (bytes < kHugePage) ::operator delete(block);
  else std::free(block);
}

namespace {

// The element types the platform builds arrays of. Dispatch and Unknown are left
// out: this system has no automation objects to put in them.
bool elementTypeAllowed(VarType t) {
  // varInt64 is not in the list, so createArray refuses it; integerArray creates a varInteger
  // array and then changes its type code.
  switch (t) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varError:
    case varBoolean:
    case varVariant:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord: return true;
    default: return false;
  }
}

// An element of an integer array as a script's integer variable holds it.
Variant heldInteger(const Variant& value) {
  // 2147483647 stays an Integer, while 2147483648 becomes an Int64. A value toInt64 cannot
  // convert, Null for one, raises here.
  const std::int64_t v = value.toInt64();
  return v >= INT32_MIN && v <= INT32_MAX ? Variant(static_cast<int>(v)) : Variant(static_cast<long long>(v));
}

// The value new elements start with, both in createArray and when redim grows an array. The
// varInt64 case serves redim on arrays made by integerArray. The default case takes the remaining
// integer codes and keeps their own type.
Variant zeroOf(VarType t) {
  switch (t) {
    case varVariant: return Variant();
    case varInt64: return Variant(0);
    case varSingle: return Variant::ofSingle(0);
    case varDouble: return Variant(0.0);
    case varCurrency: return Variant::ofCurrency(0);
    case varDate: return Variant::ofDate(0);
    case varOleStr: return Variant::ofOleStr("");
    case varError: return Variant::ofError(0);
    case varBoolean: return Variant(false);
    default: return Variant::ofInt(t, 0);
  }
}

// A guard against sizes that cannot be meant (and products that overflow).
constexpr std::int64_t kMaxElements = std::int64_t(1) << 28;

// The limit is tested after each dimension, not once at the end: total is at most 2^28 before a
// multiplication and n at most 2^32, so the product stays within 64 bits. Bounds 1..0 give n = 0,
// a valid empty array; 1..-1 give -1 and raise.
std::int64_t elementCount(std::span<const VarArrayBound> bounds) {
  std::int64_t total = 1;
  for (const VarArrayBound& b : bounds) {
    std::int64_t n = std::int64_t(b.high) - b.low + 1;
    if (n < 0) RaiseVarArrayCreate();
    total *= n;
    if (total > kMaxElements) RaiseVarArrayCreate();
  }
  return total;
}

}  // namespace

Variant Variant::createArray(std::span<const VarArrayBound> bounds, VarType elementType) {
  if (bounds.empty() || !elementTypeAllowed(elementType)) RaiseVarArrayCreate();
  std::int64_t total = elementCount(bounds);
  // The unique_ptr owns the payload until release() hands it to the Variant, so it is freed if
  // filling the elements throws.
  auto a = std::make_unique<Heap::Array>();
  a->bounds.assign(bounds.begin(), bounds.end());
  a->items.assign(static_cast<std::size_t>(total), zeroOf(elementType));
  return Variant(static_cast<VarType>(varArray | elementType), a.release());
}

Variant Variant::Heap::integerArray(std::span<const VarArrayBound> bounds) {
  return retyped(createArray(bounds, varInteger), varArray | varInt64);
}

Variant Variant::createArray(int low, int high, VarType elementType) {
  VarArrayBound b{low, high};
  return createArray(std::span<const VarArrayBound>(&b, 1), elementType);
}

Variant Variant::arrayOf(std::initializer_list<Variant> values) {
  auto a = std::make_unique<Heap::Array>();
  // Three values get the bounds 0..2; an empty list gets 0..-1, which counts as no elements.
  a->bounds.push_back({0, static_cast<int>(values.size()) - 1});
  a->items.assign(values.begin(), values.end());
  return Variant(varArray | varVariant, a.release());
}

int Variant::dimCount() const {
  return isArray() ? static_cast<int>(static_cast<const Heap::Array*>(u_.h)->bounds.size()) : 0;
}

namespace {
// Dimensions are numbered from 1, so dim 1 reads bounds[0]; 0 or a number past the last raises.
const VarArrayBound& boundOf(const std::vector<VarArrayBound>& bounds, int dim) {
  if (dim < 1 || dim > static_cast<int>(bounds.size())) RaiseVarBounds();
  return bounds[static_cast<std::size_t>(dim - 1)];
}

// With bounds 1..3 and 0..4, the indices 2, 3 give (2 - 1) * 1 + (3 - 0) * 3 = 10: the stride of
// each dimension is the product of the counts before it.
std::size_t offsetOf(const std::vector<VarArrayBound>& bounds, std::span<const int> indices) {
  if (indices.size() != bounds.size()) RaiseVarInvalidArg();
  std::size_t offset = 0, stride = 1;
  for (std::size_t d = 0; d < bounds.size(); ++d) {
    const VarArrayBound& b = bounds[d];
    if (indices[d] < b.low || indices[d] > b.high) RaiseVarBounds();
    offset += static_cast<std::size_t>(std::int64_t(indices[d]) - b.low) * stride;
    stride *= static_cast<std::size_t>(b.count());
  }
  return offset;
}
}  // namespace

int Variant::lowBound(int dim) const {
  if (!isArray()) RaiseVarInvalidArg();
  return boundOf(static_cast<const Heap::Array*>(u_.h)->bounds, dim).low;
}

int Variant::highBound(int dim) const {
  if (!isArray()) RaiseVarInvalidArg();
  return boundOf(static_cast<const Heap::Array*>(u_.h)->bounds, dim).high;
}

VarType Variant::elementType() const {
  if (!isArray()) RaiseVarInvalidArg();
  return baseType();
}

// The reference points into the array's own storage, so it must not be used after the array is
// resized or released.
const Variant& Variant::at(std::span<const int> indices) const {
  if (!isArray()) RaiseVarInvalidArg();
  const auto* a = static_cast<const Heap::Array*>(u_.h);
  // Native routines read every argument this way, from a one-dimensional array.
  if (indices.size() == 1 && a->bounds.size() == 1) {
    const Variant* element = Heap::elementAt(*this, indices[0]);
    if (!element) RaiseVarBounds();
    return *element;
  }
  return a->items[offsetOf(a->bounds, indices)];
}

void Variant::put(std::span<const int> indices, Variant value) {
  if (!isArray()) RaiseVarInvalidArg();
  // The index check and the conversion below both come before unshared(), so a call that raises
  // there neither copies a shared array nor changes it. The offset still fits afterwards, because
  // a copy has the same bounds.
  std::size_t offset = offsetOf(static_cast<const Heap::Array*>(u_.h)->bounds, indices);
  if (baseType() == varInt64) value = heldInteger(value);
  else if (baseType() != varVariant) value = value.castTo(baseType());
  static_cast<Heap::Array*>(unshared())->items[offset] = std::move(value);
}

// The array is detached from its copies before the span is handed out. Take a new span after a
// redim, which may move the elements, or after copying the Variant, which shares them again.
std::span<Variant> Variant::elements() {
  if (!isArray()) RaiseVarInvalidArg();
  return static_cast<Heap::Array*>(unshared())->items;
}

void Variant::redim(int newHigh) {
  if (!isArray()) RaiseVarInvalidArg();
  const auto* shared = static_cast<const Heap::Array*>(u_.h);
  std::vector<VarArrayBound> bounds = shared->bounds;
  // A high bound one below the low bound is allowed and leaves the array empty. The sum is done in
  // 64 bits because low may be the smallest int.
  if (std::int64_t(newHigh) < std::int64_t(bounds.back().low) - 1) RaiseVarInvalidArg();
  bounds.back().high = newHigh;
  // Counted on a copy of the bounds, so a size over the limit raises while the array is still
  // unchanged.
  auto total = static_cast<std::size_t>(elementCount(bounds));
  auto* a = static_cast<Heap::Array*>(unshared());
  a->bounds = std::move(bounds);
  // Going from 3 by 2 to 3 by 4 elements, the count grows from 6 to 12: the first six keep their
  // offsets and the new ones get the zero of the element type.
  a->items.resize(total, zeroOf(baseType()));
}
