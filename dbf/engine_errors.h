// The table engine's errors and message texts. Every layer of the engine raises
// EDbfError (EDbfWriteError for a short write) with one of these texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/db/db_error.h"

VELKO_EXCEPTION(EDbfError, EDatabaseError)
VELKO_EXCEPTION(EDbfWriteError, EDbfError)
// A tag of an index file whose bytes cannot be a key tree; the other tags
// and the table stay usable.
VELKO_EXCEPTION(EDbfIndexDamaged, EDbfError)

namespace DbfMessages {
// Raised as the general exception (not EDbfError) when a file to open is missing.
std::string FileNotFound(std::string_view fileName);
// Raised as the general exception when the name to open is a folder, a pipe or
// another thing than a file; Kind says which ("a directory" ...).
std::string NotAFile(std::string_view fileName, std::string_view kind);
inline constexpr const char* RecordLocked = "Record locked.";
inline constexpr const char* WriteError = "Error while writing occurred. (Disk full?)";
inline constexpr const char* WriteIndexError =
    "Error while writing occurred; indexes probably corrupted. (Disk full?)";
std::string KeyViolation(std::string_view indexName, int recordNo, std::string_view key);
inline constexpr const char* InvalidDbfFile = "Invalid DBF file.";
// The same text with the reason on a line of its own.
std::string InvalidDbfFileBecause(std::string_view reason);
std::string InvalidFieldCount(int count);
std::string InvalidFieldType(std::string_view typeText, std::string_view fieldName);
std::string FieldTypeNotSupported(std::string_view fieldName, int fieldType);
std::string IndexBasedOnUnknownField(std::string_view fieldName);
std::string IndexBasedOnInvalidField(std::string_view fieldName);
std::string IndexResultTooLong(std::string_view expression, int length);
inline constexpr const char* InvalidIndexType = "Invalid index type: can only be string or float.";
inline constexpr const char* TooManyIndexes = "Can not create index: too many indexes in file.";
inline constexpr const char* ExclusiveAccessRequired = "Exclusive access is required for this operation.";
// Packs and restructures build the new table in files beside the old one.
inline constexpr const char* RestructureInMemory = "A table in memory cannot be packed or restructured.";
// A wait for a lock that outlasted the lock timeout.
std::string LockTimeout(std::string_view fileName);
// A value that does not fit its numeric field.
std::string ValueTooWide(std::string_view fieldName, std::string_view text, int width);
// A field list whose records or header outgrow the 16-bit sizes of the header.
std::string TableTooLarge(int recordSize, int headerSize);
// A tag found damaged (What says how), or whose keys disagree with the table.
std::string IndexTagDamaged(std::string_view tagName, std::string_view fileName, std::string_view what);
// A memo value written while the table's memo file is missing.
std::string MemoFileMissing(std::string_view fileName);
// A memo value written into a memo file whose header gives no block length, or
// one too short for a block head.
std::string MemoBlockLengthInvalid(std::string_view fileName, int blockLength);
// A memo value that would go past the last block number there can be.
std::string MemoFileFull(std::string_view fileName);
// An append or edit of a table whose header gives no record size, or whose
// sizes do not divide the file into whole records: writing by them would land
// on the bytes of other records.
std::string RecordsNotWritable(std::string_view fileName, std::string_view reason);
}  // namespace DbfMessages
