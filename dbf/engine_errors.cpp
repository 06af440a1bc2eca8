/*
 * Defines the engine's exception classes and composes the texts of its messages. Each message
 * function only builds and returns a string; checking the condition and throwing are left to the
 * caller, as when RestructureTable passes InvalidFieldType to an EDbfError. The functions keep no
 * state, so they can be called in any order.
 */
#include "dbf/engine_errors.h"

#include <cstdio>

// Write errors and damaged indexes descend from EDbfError, so a handler for that class catches
// them too. The lambdas let the class system create an instance without knowing the type.
VELKO_CLASS_DEFINE(EDbfError, EDatabaseError, []() -> TObject* { return new EDbfError; })
VELKO_CLASS_DEFINE(EDbfWriteError, EDbfError, []() -> TObject* { return new EDbfWriteError; })
VELKO_CLASS_DEFINE(EDbfIndexDamaged, EDbfError, []() -> TObject* { return new EDbfIndexDamaged; })

namespace DbfMessages {

namespace {
// A string_view cannot be joined to a std::string with +, and need not end in a zero; the copy
// settles both.
std::string S(std::string_view s) { return std::string(s); }
}  // namespace

std::string FileNotFound(std::string_view fileName) { return "Open: file not found: \"" + S(fileName) + "\"."; }

// The kind is given with its article: "a directory" yields 'is a directory, not a file.'
std::string NotAFile(std::string_view fileName, std::string_view kind) {
  return "Open: \"" + S(fileName) + "\" is " + S(kind) + ", not a file.";
}

std::string InvalidDbfFileBecause(std::string_view reason) { return std::string(InvalidDbfFile) + "\r\n" + S(reason); }

std::string KeyViolation(std::string_view indexName, int recordNo, std::string_view key) {
  return "Key violation. (Key already present in file).\r\nIndex: " + S(indexName) +
         "\r\nRecord=" + std::to_string(recordNo) + " Key='" + S(key) + "'.";
}

std::string InvalidFieldCount(int count) {
  return "Invalid field count: " + std::to_string(count) + " (must be between 1 and 4095).";
}

// typeText may bring its own quotes and spaces: for the letter X, LetterText makes it read ' "X"
// (#58) ' between the apostrophes.
std::string InvalidFieldType(std::string_view typeText, std::string_view fieldName) {
  return "Invalid field type '" + S(typeText) + "' for field '" + S(fieldName) + "'.";
}

std::string FieldTypeNotSupported(std::string_view fieldName, int fieldType) {
  // Eight hexadecimal digits and the closing zero fit easily; a type number of 26 is shown as 1A.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", unsigned(fieldType));
  return "Cannot create field \"" + S(fieldName) + "\", VCL field type " + hex + " not supported by DBF.";
}

std::string IndexBasedOnUnknownField(std::string_view fieldName) {
  return "Index based on unknown field \"" + S(fieldName) + "\".";
}

std::string IndexBasedOnInvalidField(std::string_view fieldName) {
  return "Field \"" + S(fieldName) + "\" is an invalid field type to base index on.";
}

// The limit is fixed text, while the length actually reached follows in brackets.
std::string IndexResultTooLong(std::string_view expression, int length) {
  return "Index result for \"" + S(expression) + "\" too long, >100 characters (" + std::to_string(length) + ").";
}

// The argument what should come without a full stop, since one is added here.
std::string IndexTagDamaged(std::string_view tagName, std::string_view fileName, std::string_view what) {
  return "Index tag \"" + S(tagName) + "\" of \"" + S(fileName) + "\" is damaged: " + S(what) +
         ". Regenerating the indexes rebuilds it.";
}

std::string LockTimeout(std::string_view fileName) { return "Lock wait timed out on file \"" + S(fileName) + "\"."; }

std::string ValueTooWide(std::string_view fieldName, std::string_view text, int width) {
  return "Value " + S(text) + " is too wide for field \"" + S(fieldName) + "\" (" + std::to_string(width) +
         " characters).";
}

std::string TableTooLarge(int recordSize, int headerSize) {
  return "Cannot create table: record size " + std::to_string(recordSize) + " and header size " +
         std::to_string(headerSize) + " must not exceed 65535 bytes.";
}

std::string MemoFileMissing(std::string_view fileName) {
  return "Cannot write a memo value: the memo file \"" + S(fileName) + "\" is missing.";
}

std::string MemoBlockLengthInvalid(std::string_view fileName, int blockLength) {
  // A length of 0 is reported as missing rather than too short; a length of 4, say, is shown with
  // its number.
  if (blockLength == 0) return "Cannot write a memo value: the memo file \"" + S(fileName) + "\" has no block length.";
  return "Cannot write a memo value: the memo file \"" + S(fileName) + "\" has the block length " +
         std::to_string(blockLength) + ", too short for a block.";
}

std::string MemoFileFull(std::string_view fileName) {
  return "Cannot write a memo value: the memo file \"" + S(fileName) + "\" has no block number left.";
}

// As with a damaged tag, the full stop is added here and not expected in the reason.
std::string RecordsNotWritable(std::string_view fileName, std::string_view reason) {
  return "Cannot write a record to \"" + S(fileName) + "\": " + S(reason) + ".";
}

}  // namespace DbfMessages
