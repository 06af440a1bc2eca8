// One field's value inside a record image: the byte layout each type letter
// stores and the forms the dataset exchanges.
//
// The value buffers the dataset passes, by value type:
//   ftString, ftFixedChar, ftWideString   char[Size + 1], zero-terminated
//   ftSmallint int16, ftWord uint16, ftInteger and ftAutoInc int32, ftLargeint int64
//   ftBoolean                              int16 (0 false, anything else true; -1 written)
//   ftFloat, ftCurrency                    double
//   ftBCD                                  int64, the value scaled by 10000
//   ftDate, ftDateTime                     double TDateTime; ftDate in native
//                                          format: int32 day number of the time stamp
#pragma once

#include <cstdint>

#include "dbf/field_defs.h"

enum TDateTimeHandling { dtDateTime, dtBDETimeStamp };

struct TFieldCodecContext {
  TXBaseVersion Level;
  TDateTimeHandling DateTimeHandling;
};

// Reads the field's bytes (Field.Size of them) into Dst; false when the field
// holds no value (Dst, when not null, then holds an empty string for a string
// value type). A null Dst only computes the answer.
bool DecodeFieldValue(const TDbfFieldDef& Field, const TFieldCodecContext& Ctx, TFieldType ValueType,
                      bool NativeFormat, const std::uint8_t* FieldBytes, void* Dst);

// Writes Src into the field's bytes; a null Src writes the field's empty form.
// Raises EDbfError naming the field when a number does not fit the field.
void EncodeFieldValue(const TDbfFieldDef& Field, const TFieldCodecContext& Ctx, TFieldType ValueType,
                      bool NativeFormat, const void* Src, std::uint8_t* FieldBytes);

// The bytes of the record that reading and writing the field's values touch
// from its offset: its size, and at least the width of a binary number.
int FieldValueWidth(const TDbfFieldDef& Field, TXBaseVersion Level);

// Letters whose bytes are binary numbers (zero bytes when empty) at this level.
bool IsBinaryField(const TDbfFieldDef& Field, TXBaseVersion Level);
