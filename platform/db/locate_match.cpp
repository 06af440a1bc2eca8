/*
 * Decides whether a record's fields match the given key values, and whether two keys are equal.
 * Strings are compared as text under the locate options, other types as Variants, and null matches
 * only null.
 */
#include "platform/db/locate_match.h"

#include "platform/db/field.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"

namespace {
bool sameValue(const Variant& a, const Variant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  // Values that cannot be converted to each other count as different, so searching a number field
  // for "abc" finds nothing instead of raising.
  try {
    return VarEquals(a, b);
  } catch (EConvertError&) {
    return false;
  } catch (EVariantError&) {
    return false;
  }
}

bool fieldMatches(TField* field, const Variant& value, TLocateOptions options) {
  if (value.isNull() || value.isEmpty()) return field->IsNull();
  if (field->IsNull()) return false;
  if (!IsStringType(field->DataType())) return sameValue(field->Value(), value);
  std::string text = field->AsString();
  std::string key = VarToStr(value);
  if (options.Contains(loCaseInsensitive)) {
    text = UTF8UpperCase(text);
    key = UTF8UpperCase(key);
  }
  // Only the start of the text is compared: key "ab" matches "abc", a key longer than the text
  // fails, and an empty key matches any text that is not null.
  if (options.Contains(loPartialKey)) return text.compare(0, key.size(), key) == 0;
  return text == key;
}
}  // namespace

bool RecordMatches(const std::vector<TField*>& Fields, const Variant& KeyValues, TLocateOptions Options) {
  if (Fields.size() == 1) {
    // An array of one element is unwrapped, so it works like the bare value.
    const Variant& value = KeyValues.isArray() && KeyValues.dimCount() == 1 &&
                                   KeyValues.highBound() == KeyValues.lowBound()
                               ? KeyValues.at(KeyValues.lowBound())
                               : KeyValues;
    return fieldMatches(Fields[0], value, Options);
  }
  if (!KeyValues.isArray() || KeyValues.highBound() - KeyValues.lowBound() + 1 != int(Fields.size())) return false;
  for (std::size_t i = 0; i < Fields.size(); ++i)
    if (!fieldMatches(Fields[i], KeyValues.at(KeyValues.lowBound() + int(i)), Options)) return false;
  return true;
}

bool SameKeyValue(const Variant& A, const Variant& B) {
  if (!A.isArray() || !B.isArray()) return !A.isArray() && !B.isArray() && sameValue(A, B);
  int count = A.highBound() - A.lowBound() + 1;
  if (count != B.highBound() - B.lowBound() + 1) return false;
  // Counting from each array's own lower bound lets arrays with different bounds be equal.
  for (int i = 0; i < count; ++i)
    if (!sameValue(A.at(A.lowBound() + i), B.at(B.lowBound() + i))) return false;
  return true;
}
