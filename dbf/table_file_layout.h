// The bytes of a table file and its memo file. Integers are little-endian
// except where a table says big-endian.
#pragma once

#include <cstdint>

// Table file header:
//
//   offset  size  content
//     0       1   version byte: the level in its low bits, memo flags
//     1       3   date of the last header write: year - 1900, month, day
//     4       4   record count
//     8       2   header size: the bytes before the first record
//    10       2   record size, the deletion flag byte included
//    12      16   0
//    28       1   production index flag: the table's own ".mdx" belongs to it
//    29       1   language id (0 in dBase III tables)
//    30       2   0
//    32      32   dBase VII: language-driver name, zero-terminated
//    64       4   dBase VII: 0
//
// Then the field descriptors, from offset 32 (dBase VII: 68), and the end byte
// 0D. A FoxPro header counts 263 bytes more (zero); a dBase VII header may hold
// the field-properties structure after the end byte. Records follow at the
// header size, each starting with its deletion flag (' ' or '*'); the byte 1A
// follows the last record.
namespace DbfHeaderLayout {
constexpr int Version = 0;
constexpr int Updated = 1;
constexpr int RecordCount = 4;
constexpr int HeaderSize = 8;
constexpr int RecordSize = 10;
constexpr int ProductionIndex = 28;
constexpr int LanguageId = 29;
constexpr int LanguageDriverName = 32;
constexpr int LanguageDriverNameLength = 31;
// Where the field descriptors start.
constexpr int Descriptors = 32;
constexpr int Dbase7Descriptors = 68;

// dBase III and IV (told apart by the language id).
constexpr std::uint8_t VersionDbase = 3;
constexpr std::uint8_t VersionDbase7 = 4;
constexpr std::uint8_t VersionFoxPro = 2;
}  // namespace DbfHeaderLayout

// Field descriptor of dBase III, IV and FoxPro tables (32 bytes):
//
//   offset  size  content
//     0      11   field name, zero-padded (at most 10 characters)
//    11       1   type letter
//    12       4   FoxPro: offset of the field in the record; else 0
//    16       1   length (FoxPro character fields: its low byte)
//    17       1   decimal count (FoxPro character fields: the length's high byte)
//    18       1   FoxPro field flags: 0x02 the field may be null
//    19      13   0
namespace FieldDescriptorLayout {
constexpr int Size = 32;
constexpr int Name = 0;
constexpr int NameSize = 11;
constexpr int NameLength = 10;
constexpr int Letter = 11;
constexpr int FoxProOffset = 12;
constexpr int Length = 16;
constexpr int Decimals = 17;
constexpr int FoxProFlags = 18;

constexpr std::uint8_t FoxProNullable = 0x02;
}  // namespace FieldDescriptorLayout

// Field descriptor of dBase VII tables (48 bytes):
//
//   offset  size  content
//     0      32   field name, zero-padded (at most 31 characters)
//    32       1   type letter
//    33       1   length
//    34       1   decimal count
//    35       7   0
//    42       4   next value of an autoincrement field
//    46       2   0
namespace Dbase7DescriptorLayout {
constexpr int Size = 48;
constexpr int Name = 0;
constexpr int NameSize = 32;
constexpr int NameLength = 31;
constexpr int Letter = 32;
constexpr int Length = 33;
constexpr int Decimals = 34;
constexpr int NextAutoInc = 42;
}  // namespace Dbase7DescriptorLayout

// dBase VII field-properties structure, right after the header's end byte when
// at least a head's worth of header remains. Offsets of entries and values
// count from the start of the structure.
//
//   head (16 bytes)                  entry (15 bytes)
//   offset  size  content            offset  size  content
//     0       2   entry count          2       2   field number, from 1
//     2       2   offset of entry 0    4       1   kind: 1 required, 2 minimum,
//                                                  3 maximum, 4 default
//                                     11       2   offset of the value
//                                     13       2   length of the value
namespace FieldPropertiesLayout {
constexpr int HeadSize = 16;
constexpr int EntryCount = 0;
constexpr int FirstEntry = 2;
constexpr int EntrySize = 15;
constexpr int FieldNo = 2;
constexpr int Kind = 4;
constexpr int ValueAt = 11;
constexpr int ValueLength = 13;

constexpr int KindRequired = 1;
constexpr int KindMinimum = 2;
constexpr int KindMaximum = 3;
constexpr int KindDefault = 4;
}  // namespace FieldPropertiesLayout

// Memo files: a 512-byte header at offset 0; block n starts at n times the
// block length, so the header fills the first blocks.
//
//   ".dbt" header                           ".fpt" header (big-endian)
//   offset  size  content                   offset  size  content
//     0       4   next free block             0       4   next free block
//    16       1   3 in dBase III files        6       2   block length
//    20       2   block length (dBase IV
//                 and VII; dBase III: 512)
//
// ".dbt" blocks of dBase III hold the value, then 1A 1A. The other blocks start
// with an 8-byte head before the value:
//
//   ".dbt" block head (dBase IV, VII)       ".fpt" block head (big-endian)
//     0       4   FF FF 08 00                 0       4   type: 1
//     4       4   value length + 8            4       4   value length
//
// The rest of a value's last block is spaces.
namespace MemoHeaderLayout {
constexpr int Size = 512;
constexpr int NextFreeBlock = 0;
constexpr int DbaseVersion = 16;
constexpr int DbaseBlockLength = 20;
constexpr int FoxProBlockLength = 6;

constexpr std::uint8_t DbaseVersion3 = 3;
constexpr int Dbase3BlockLength = 512;
}  // namespace MemoHeaderLayout

namespace MemoBlockLayout {
constexpr int HeadSize = 8;
constexpr int Signature = 0;
constexpr int DbaseLength = 4;
constexpr int FoxProType = 0;
constexpr int FoxProLength = 4;

constexpr std::uint32_t FoxProTypeText = 1;
}  // namespace MemoBlockLayout
