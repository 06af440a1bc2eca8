// The data packets of the buffered dataset: what a packet holds (field
// definitions, rows with their change-log state, the next auto-increment
// value) and its two file forms, binary and XML, the forms the platform's
// buffered dataset reads and writes. A packet is read whole before the dataset
// takes it, so a damaged file never leaves a dataset half loaded.
//
// Binary (numbers little-endian): "BinBufDataSet", version byte 20, the field
// count (2 bytes), per field its name and display name (4-byte length and
// bytes), size and type (2 bytes each) and a required byte; the next
// auto-increment value (4 bytes); then per row the byte FE, the row state
// (TPacketRowState), its change-log place (4 bytes, only when the state is not
// 0), a bitmap of the null fields (bit set: null) and each other field's value:
// texts, byte strings and blobs as a 4-byte length and bytes (wide memos in
// UTF-16), other types in their storage form (Boolean 2 bytes, dates and times
// as TDateTime floats, BCD as currency scaled by 10000, FMTBcd in its 34-byte
// packed form, a GUID as its text ending in a zero byte, 39 bytes). An
// original row comes right before the modified row that replaces it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/classes/type_info.h"

class TStream;

enum TDataPacketFormat { dfBinary, dfXML, dfXMLUTF8, dfAny, dfDefault };
extern const TTypeInfo TI_TDataPacketFormat;

// The change-log state of a row in a packet.
enum TPacketRowState : std::uint8_t {
  prsUnchanged = 0,
  prsOriginal = 1,  // the row as it was before the modified row that follows
  prsDeleted = 2,
  prsInserted = 4,
  prsModified = 8
};

struct TPacketField {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
};

// A field value in a row: Null, or the value in the field's storage form (the
// bytes a dataset field keeps; a blob's content).
struct TPacketValue {
  bool Null = true;
  std::string Bytes;
};

struct TPacketRow {
  std::vector<TPacketValue> Values;
  TPacketRowState State = prsUnchanged;
  std::int32_t LogOrder = 0;  // the change's place in the change log
};

struct TBufPacket {
  std::vector<TPacketField> Fields;
  std::vector<TPacketRow> Rows;
  std::int32_t AutoIncValue = 1;
};

// The size of a field's storage form (0 for blobs), as the dataset's fields keep it.
int PacketStorageSize(TFieldType DataType, int Size);
bool IsPacketBlobType(TFieldType DataType);
// Whether a field's values are texts of any length (a text type of size 0),
// stored as they are.
bool IsPacketUnboundedText(const TPacketField& Field);

// The format of the packet at the stream's position, told by its first bytes
// (the position stays); raises naming what it found when it is neither.
TDataPacketFormat DetectPacketFormat(TStream* Stream);

void WriteBinaryPacket(TStream* Stream, const TBufPacket& Packet);
TBufPacket ReadBinaryPacket(TStream* Stream);
void WriteXmlPacket(TStream* Stream, const TBufPacket& Packet);
TBufPacket ReadXmlPacket(TStream* Stream);
