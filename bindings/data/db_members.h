// Members of the dataset layer's classes as scripts see them, and the table of
// bookmark handles scripts hold.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/db/db_types.h"

class TVpType;
class Variant;

// The first 32 bits of a set argument, which scripts pass by value.
std::uint32_t SetArgBits(const Variant& Value);

// The key values a script passes for KeyFields (Locate, LocateNext): an
// array the script wrote as a literal carries one empty element after its
// values, which is dropped when the fields are one fewer.
Variant KeyValuesArg(std::string_view KeyFields, const Variant& Value);

void ImportFieldDefMembers(TVpType* AType);
void ImportFieldDefsMembers(TVpType* AType);
void ImportFieldMembers(TVpType* AType);
void ImportBlobFieldMembers(TVpType* AType);
void ImportFieldsMembers(TVpType* AType);
void ImportParamMembers(TVpType* AType);
void ImportParamsMembers(TVpType* AType);
void ImportDataSetMembers(TVpType* AType);
void ImportCustomConnectionMembers(TVpType* AType);

// Bookmarks travel to scripts as integer handles from one table; a handle stays
// valid until FreeBookmark. A handle never issued or already freed is refused.
namespace BookmarkHandles {
std::int64_t Issue(TBookmark Bookmark);
// nullptr when the handle is not a live one.
const TBookmark* Find(std::int64_t Handle);
void Free(std::int64_t Handle);
}  // namespace BookmarkHandles
