// Matching records against key values, as Locate, Lookup and lookup caches do.
#pragma once

#include <vector>

#include "platform/db/db_types.h"
#include "platform/rtl/variant.h"

class TField;

// Whether the fields' current values match KeyValues: one field takes a single
// value, several take a Variant array with one element each. Text fields compare
// as text (loCaseInsensitive: without regard to letter case; loPartialKey: the
// value may be the start of the field's text); other fields compare by value.
// Null matches only a null field.
bool RecordMatches(const std::vector<TField*>& Fields, const Variant& KeyValues, TLocateOptions Options);

// Two key values, single or arrays, equal element by element; a comparison the
// values do not allow (text against a number that is not one) is inequality.
bool SameKeyValue(const Variant& A, const Variant& B);
