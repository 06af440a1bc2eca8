/*
 * Turns a TBufPacket into the binary packet form and back, and holds the field type rules that the
 * XML form uses too. WriteBinaryPacket builds the complete output in one string and hands it to
 * the stream at the end. ReadBinaryPacket takes the whole stream first and parses it in the same
 * order through one TByteReader, whose position ties the steps together. Field definitions come
 * before the rows because the size of the null bitmap and the way a value is read depend on them.
 * Texts, byte strings and blobs pass through countedOf and storedOfCounted; other values travel as
 * stored.
 */
#include "platform/db/buf_packet.h"

#include <cstring>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/db/byte_reader.h"
#include "platform/db/db_error.h"
#include "platform/db/packed_decimal.h"
#include "platform/rtl/utf8.h"

namespace {
constexpr const char* packetFormatNames[] = {"dfBinary", "dfXML", "dfXMLUTF8", "dfAny", "dfDefault"};
constexpr char binarySignature[] = "BinBufDataSet";
// The terminating zero is not part of the file, so the size is 13, not 14.
constexpr std::size_t binarySignatureSize = sizeof binarySignature - 1;
constexpr std::uint8_t binaryVersion = 20;
constexpr std::uint8_t rowMarker = 0xFE;

constexpr const char* corruptPacket = "Corrupt binary data packet: %s";

std::string takeString(TByteReader& In) {
  std::int32_t n = In.Take<std::int32_t>();
  // Checked before the cast, which would turn -1 into a huge size.
  if (n < 0) In.Corrupt("negative length");
  return In.TakeBytes(std::size_t(n));
}

void putString(std::string& Out, std::string_view Text) {
  PutBytesOf(Out, std::int32_t(Text.size()));
  Out.append(Text);
}

// Types whose values travel as a length and bytes. (A GUID travels as its
// zero-terminated text of fixed size.)
bool isCountedType(TFieldType t) {
  switch (t) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftBytes:
    case ftVarBytes: return true;
    default: return IsPacketBlobType(t);
  }
}

// The bytes of a counted value as the file carries them.
std::string countedOf(const TPacketField& Field, const std::string& Stored) {
  switch (Field.DataType) {
    case ftBytes: return Stored;
    case ftVarBytes: {
      // The stored form is a 2-byte length, the data, then padding. Only the counted part goes
      // out: 03 00 41 42 43 00 00 yields the bytes 41 42 43.
      std::uint16_t n = 0;
      std::memcpy(&n, Stored.data(), 2);
      return Stored.substr(2, n);
    }
    case ftWideMemo: {
      std::u16string wide = UTF8ToUTF16(Stored);
      return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    }
    // Blobs may contain zero bytes and go out whole. A text ends at its first zero, so c_str()
    // drops the padding that storedOfCounted adds back.
    default: return IsPacketBlobType(Field.DataType) ? Stored : std::string(Stored.c_str());
  }
}

std::string storedOfCounted(const TPacketField& Field, const std::string& Bytes) {
  int size = PacketStorageSize(Field.DataType, Field.Size);
  switch (Field.DataType) {
    case ftBytes: {
      std::string s = Bytes.substr(0, std::size_t(size));
      s.resize(std::size_t(size), '\0');
      return s;
    }
    case ftVarBytes: {
      // Data too long for the field is cut before its length is taken, so the prefix tells what is
      // really kept. With Size 5 the storage is 7 bytes: 8 incoming bytes become the length 5 and
      // the first 5 bytes.
      std::string data = Bytes.substr(0, std::size_t(size - 2));
      std::string s(2, '\0');
      std::uint16_t n = std::uint16_t(data.size());
      std::memcpy(s.data(), &n, 2);
      s += data;
      s.resize(std::size_t(size), '\0');
      return s;
    }
    case ftWideMemo:
      return UTF16ToUTF8(std::u16string_view(reinterpret_cast<const char16_t*>(Bytes.data()), Bytes.size() / 2));
    default: {
      // Has to come before the cut below: an unbounded text has Size 0, hence a storage size of 1,
      // and would be cut to nothing.
      if (IsPacketBlobType(Field.DataType) || IsPacketUnboundedText(Field)) return Bytes;
      // One byte is held back for the terminating zero. An ftString of Size 3 has 4 bytes of
      // storage, so "abcde" is kept as "abc" and a zero.
      std::string s = Bytes.substr(0, std::size_t(size - 1));
      s.resize(std::size_t(size), '\0');
      return s;
    }
  }
}
}  // namespace

constinit const TTypeInfo TI_TDataPacketFormat = EnumTypeInfo("TDataPacketFormat", packetFormatNames);

bool IsPacketBlobType(TFieldType t) {
  return t == ftBlob || t == ftMemo || t == ftGraphic || t == ftFmtMemo || t == ftParadoxOle || t == ftDBaseOle ||
         t == ftTypedBinary || t == ftOraBlob || t == ftOraClob || t == ftWideMemo;
}

bool IsPacketUnboundedText(const TPacketField& Field) {
  switch (Field.DataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar: return Field.Size == 0;
    default: return false;
  }
}

int PacketStorageSize(TFieldType t, int Size) {
  switch (t) {
    case ftString:
    case ftFixedChar:
    case ftGuid: return Size + 1;
    case ftWideString:
    // A character takes up to four bytes in UTF-8, and a terminating zero follows: Size 10 gives
    // 41 bytes.
    case ftFixedWideChar: return Size * 4 + 1;
    case ftSmallint:
    case ftWord:
    case ftBoolean: return 2;
    case ftInteger:
    case ftAutoInc: return 4;
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime: return 8;
    case ftBytes: return Size;
    case ftVarBytes: return Size + 2;
    case ftFMTBcd: return BCDByteSize;
    default:
      // Any other type that gets here has no storage form and raises; ReadBinaryPacket relies on
      // this to refuse such fields.
      if (IsPacketBlobType(t)) return 0;
      DatabaseErrorFmt(SUnknownFieldType, {GetEnumName(&TI_TFieldType, t)});
  }
}

TDataPacketFormat DetectPacketFormat(TStream* Stream) {
  std::int64_t start = Stream->GetPosition();
  char head[64] = {};
  std::int64_t n = Stream->Read(head, sizeof head - 1);
  // Put back before the checks, so the position is restored even when the format is unknown and
  // the call raises.
  Stream->SetPosition(start);
  std::string_view text(head, std::size_t(n));
  if (text.substr(0, binarySignatureSize) == binarySignature) return dfBinary;
  // Blanks and the bytes of a UTF-8 byte order mark may come before the first "<".
  std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first != std::string_view::npos && text[first] == '<') return dfXML;
  std::string shown;
  for (char c : text.substr(0, 16)) shown += (c >= 32 && c < 127) ? c : '.';
  DatabaseErrorFmt("Unknown data packet format: the data starts with \"%s\"", {shown});
}

void WriteBinaryPacket(TStream* Stream, const TBufPacket& Packet) {
  std::string out(binarySignature);
  out += char(binaryVersion);
  PutBytesOf(out, std::uint16_t(Packet.Fields.size()));
  for (const TPacketField& f : Packet.Fields) {
    putString(out, f.Name);
    putString(out, f.Name);  // the display name
    PutBytesOf(out, std::uint16_t(f.Size));
    PutBytesOf(out, std::uint16_t(f.DataType));
    PutBytesOf(out, std::uint8_t(f.Required ? 1 : 0));
  }
  PutBytesOf(out, Packet.AutoIncValue);
  std::size_t maskSize = (Packet.Fields.size() + 7) / 8;
  for (const TPacketRow& row : Packet.Rows) {
    out += char(rowMarker);
    out += char(row.State);
    if (row.State != prsUnchanged) PutBytesOf(out, row.LogOrder);
    // The bitmap is reserved before the values and filled in while they are appended. Its place is
    // kept as an index, since appending can move the string's buffer. A null at index 10 sets bit
    // 2 of the second byte.
    std::size_t maskAt = out.size();
    out.append(maskSize, '\0');
    for (std::size_t i = 0; i < Packet.Fields.size(); ++i) {
      const TPacketValue& v = row.Values[i];
      if (v.Null) {
        out[maskAt + i / 8] = char(std::uint8_t(out[maskAt + i / 8]) | (1u << (i % 8)));
        continue;
      }
      // Uncounted values carry no length, so their Bytes must already have exactly
      // PacketStorageSize bytes; otherwise the reader loses its place in the rest of the file.
      if (isCountedType(Packet.Fields[i].DataType)) putString(out, countedOf(Packet.Fields[i], v.Bytes));
      else out += v.Bytes;
    }
  }
  Stream->WriteBytes(out);
}

TBufPacket ReadBinaryPacket(TStream* Stream) {
  std::string data = Stream->ReadAll();
  TByteReader in(data, corruptPacket);
  if (in.TakeBytes(binarySignatureSize) != binarySignature) in.Corrupt("wrong signature");
  in.Take<std::uint8_t>();  // the version
  TBufPacket packet;
  int count = in.Take<std::uint16_t>();
  for (int i = 0; i < count; ++i) {
    TPacketField f;
    f.Name = takeString(in);
    // TPacketField has no display name, but it must be taken to reach the size.
    takeString(in);
    f.Size = in.Take<std::uint16_t>();
    // The stored number is checked before it becomes a field type.
    const std::uint16_t type = in.Take<std::uint16_t>();
    f.Required = in.Take<std::uint8_t>() != 0;
    if (type > ftWideMemo) in.Corrupt("unknown field type");
    f.DataType = TFieldType(type);
    PacketStorageSize(f.DataType, f.Size);  // refuses a type no field keeps
    packet.Fields.push_back(std::move(f));
  }
  packet.AutoIncValue = in.Take<std::int32_t>();
  std::size_t maskSize = (packet.Fields.size() + 7) / 8;
  // The file holds no row count: rows follow until the data ends, and the marker confirms that a
  // row starts where the previous one stopped.
  while (!in.AtEnd()) {
    if (in.Take<std::uint8_t>() != rowMarker) in.Corrupt("a row does not start with its marker");
    TPacketRow row;
    row.State = TPacketRowState(in.Take<std::uint8_t>());
    if (row.State != prsUnchanged) row.LogOrder = in.Take<std::int32_t>();
    std::string mask = in.TakeBytes(maskSize);
    row.Values.resize(packet.Fields.size());
    for (std::size_t i = 0; i < packet.Fields.size(); ++i) {
      // No bytes follow for a null field; the value keeps its default, Null.
      if (std::uint8_t(mask[i / 8]) & (1u << (i % 8))) continue;
      const TPacketField& f = packet.Fields[i];
      TPacketValue& v = row.Values[i];
      v.Null = false;
      if (isCountedType(f.DataType)) v.Bytes = storedOfCounted(f, takeString(in));
      else v.Bytes = in.TakeBytes(std::size_t(PacketStorageSize(f.DataType, f.Size)));
    }
    packet.Rows.push_back(std::move(row));
  }
  return packet;
}
