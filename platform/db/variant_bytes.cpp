/*
 * Converts byte strings to Variant byte arrays and back; an empty string gives the bounds 0..-1,
 * and reading starts at the array's own low bound.
 */
#include "platform/db/variant_bytes.h"

Variant VarArrayFromBytes(std::string_view Bytes) {
  Variant array = Variant::createArray(0, int(Bytes.size()) - 1, varByte);
  // Going through unsigned char keeps high bytes positive where char is signed: 0xFF is put as
  // 255, not -1.
  for (std::size_t i = 0; i < Bytes.size(); ++i)
    array.put(int(i), Variant::ofInt(varByte, static_cast<unsigned char>(Bytes[i])));
  return array;
}

std::string BytesFromVariant(const Variant& Value) {
  if (!Value.isArray()) return Value.toString();
  std::string bytes;
  for (int i = Value.lowBound(); i <= Value.highBound(); ++i) bytes += char(Value.at(i).toInt32());
  return bytes;
}
