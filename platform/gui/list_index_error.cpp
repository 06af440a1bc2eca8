/*
 * Formats the offending index into the message of an EListError.
 */
#include "platform/gui/list_index_error.h"

#include <string>

#include "platform/rtl/sysutils_exceptions.h"

void RaiseListIndexError(int index) { throw EListError("List index (" + std::to_string(index) + ") out of bounds"); }
