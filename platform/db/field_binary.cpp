/*
 * Moves byte values between std::string and the field's data buffer. Each read or write passes
 * through a zero-filled buffer of DataSize() bytes, so the plain version pads or cuts a value to
 * that width, while TVarBytesField stores a two-byte length in front of the bytes. A Variant is
 * turned into bytes first and then goes through the virtual storeValue, so it reaches the layout
 * of the actual class.
 */
#include "platform/db/field_binary.h"

#include <cstring>

#include "platform/classes/publish.h"
#include "platform/db/db_error.h"
#include "platform/db/variant_bytes.h"

VELKO_CLASS_DEFINE(TBinaryField, TField, nullptr)
VELKO_CLASS_DEFINE(TBytesField, TBinaryField, nullptr)
VELKO_CLASS_DEFINE(TVarBytesField, TBytesField, nullptr)

VELKO_PUBLISH(TBinaryField) {
  P.Property("Size", &TI_LongInt, &TBinaryField::Size, &TBinaryField::SetSize).Default = 16;
}
VELKO_PUBLISH(TBytesField) {}
VELKO_PUBLISH(TVarBytesField) {}

// The 16 matches the Default published for Size above, so change both together.
TBinaryField::TBinaryField(TComponent* AOwner) : TTypedField(AOwner) { SetSize(16); }
TBytesField::TBytesField(TComponent* AOwner) : TBinaryField(AOwner) { SetDataType(ftBytes); }
TVarBytesField::TVarBytesField(TComponent* AOwner) : TBytesField(AOwner) { SetDataType(ftVarBytes); }

void TBinaryField::CheckTypeSize(int ASize) {
  if (ASize < 0) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}

bool TBinaryField::GetValue(std::string& Value) {
  std::string buffer(std::size_t(DataSize()), '\0');
  if (!GetData(buffer.data())) return false;
  Value = std::move(buffer);
  return true;
}

void TBinaryField::storeValue(const std::string& Value) {
  // The zero fill is the padding: with a DataSize() of 4, "ab" is stored as 'a', 'b', 0, 0, and
  // GetValue returns all four bytes.
  std::string buffer(std::size_t(DataSize()), '\0');
  std::memcpy(buffer.data(), Value.data(), std::min(Value.size(), buffer.size()));
  SetData(buffer.data());
}

bool TVarBytesField::GetValue(std::string& Value) {
  std::string buffer(std::size_t(DataSize()), '\0');
  if (!GetData(buffer.data())) return false;
  // Bytes 2C 01 give 0x2C | 0x01 << 8 = 300. The std::uint8_t casts keep bytes above 7F from
  // sign-extending.
  std::size_t length = std::uint8_t(buffer[0]) | std::size_t(std::uint8_t(buffer[1])) << 8;
  Value = buffer.substr(2, std::min(length, std::size_t(Size())));
  return true;
}

void TVarBytesField::storeValue(const std::string& Value) {
  std::size_t length = std::min(Value.size(), std::size_t(Size()));
  std::string buffer(std::size_t(DataSize()), '\0');
  buffer[0] = char(length & 0xFF);
  buffer[1] = char(length >> 8);
  std::memcpy(buffer.data() + 2, Value.data(), length);
  SetData(buffer.data());
}

Variant TBinaryField::toVariant(const std::string& Value) const { return VarArrayFromBytes(Value); }

void TBinaryField::SetVarValue(const Variant& Value) { storeValue(BytesFromVariant(Value)); }
