// The bytes of the two index file kinds. All integers are little-endian; a
// page is 512 bytes and blocks are numbered in pages from the start of the
// file, whatever the header size.
//
//                       MDX                      NDX
//   file header         2048 bytes at 0          512 bytes at 0 (the tag header)
//   block               1024 bytes (2 pages)     512 bytes (1 page)
//   tags                up to 47                 exactly 1
//   node header         8 bytes                  4 bytes
//   entry prefix        4 bytes                  8 bytes
//   numeric key         12-byte decimal form     8-byte double
//
// New blocks come from a page counter (the MDX file header's, the NDX tag
// header's page count), which grows by the pages of a block; freed blocks are
// only given back by rebuilding the file.
#pragma once

#include <cstdint>

// MDX file header:
//
//   offset  size  content
//     0       1   tag layout version: 2 dBase IV, 3 dBase VII
//     1       3   date created or last emptied: year - 1900, month, day
//     4      15   base name of the file (no folder, no extension), zero-padded
//    19       1   0
//    20       2   pages per block: 2
//    22       2   bytes per block: 1024
//    24       1   production flag: 1
//    25       1   tag slots: 48
//    26       1   tag entry size; the first entry lies at 512 + this size
//    27       1   0
//    28       2   tags in use
//    30       1   0
//    31       1   language-driver id of the table
//    32       4   page counter: pages in use, the next block handed out
//    36       8   0
//    44       3   date of the last creation, emptying, repage or compact
//    47     465   0
//   512      32   tag table head: byte 17 is 1, the rest 0
//   544 + i * entry size: tag entry i, in creation order
namespace MdxHeaderLayout {
constexpr int Size = 2048;
constexpr int Version = 0;
constexpr int Created = 1;
constexpr int BaseName = 4;
constexpr int BaseNameSize = 15;
constexpr int PagesPerBlock = 20;
constexpr int BlockBytes = 22;
constexpr int ProductionFlag = 24;
constexpr int TagSlots = 25;
constexpr int TagEntrySize = 26;
constexpr int TagCount = 28;
constexpr int LanguageId = 31;
constexpr int PageCounter = 32;
constexpr int Updated = 44;
constexpr int TagTable = 512;
constexpr int TagTableHeadMark = TagTable + 17;

constexpr std::uint8_t VersionDbase4 = 2;
constexpr std::uint8_t VersionDbase7 = 3;
constexpr int BlockSize = 1024;
constexpr int TagSlotCount = 48;
}  // namespace MdxHeaderLayout

// MDX tag entry, one per tag in the tag table:
//
//   dBase IV  dBase VII  size  content
//      0         0        4    block of the tag header
//      4         4     10/32   tag name, upper-cased, zero-terminated
//     14        36        1    0 (the name's terminator)
//     15        37        1    key format: 0x10 a plain field, 0x00 an expression
//     16        38        1    left link of the tag table's name tree: 0
//     17        39        1    right link of the name tree: 0
//     18        40        1    back link of the name tree: 0
//     19        41        1    reserved: 2
//     20        42        1    key type: 'C' or 'N'
//     21        43     rest    0
//
// The bytes after the name lie at KeyFormat + n for the layout's key format.
namespace MdxTagEntryLayout {
constexpr int HeaderBlock = 0;
constexpr int Name = 4;
constexpr int Dbase4NameLength = 10;
constexpr int Dbase4KeyFormat = 15;
constexpr int Dbase4Size = 32;
constexpr int Dbase7NameLength = 32;
constexpr int Dbase7KeyFormat = 37;
// A dBase VII entry reaches offset 42, so its entries take 48 bytes.
constexpr int Dbase7Size = 48;
// From the key format byte.
constexpr int KeyFormatToReserved = 4;
constexpr int KeyFormatToKeyType = 5;

constexpr std::uint8_t KeyFormatExpression = 0x00;
constexpr std::uint8_t KeyFormatField = 0x10;
constexpr std::uint8_t ReservedValue = 2;
}  // namespace MdxTagEntryLayout

// Tag header: a block of its own per MDX tag, the file header of an NDX file.
// The rest of the block is zero.
//
//   offset  size  content
//     0       4   block of the root node
//     4       4   page count: NDX the pages in use; MDX raised with every block
//                 the tag takes, read by nobody
//     8       1   key flags (KeyFlag... in index_tag.h)
//     9       1   key type: 'C' or 'N'
//    10       2   reserved: 0x5800 in NDX files, 0 in MDX
//    12       2   key length
//    14       2   maximum keys per node
//    16       2   key type code: 0 for 'C'; for 'N' 1 in NDX, 0 in MDX
//    18       2   key entry length (NDX: the low half of a 32-bit length)
//    20       2   MDX: reserved, 2; NDX: the high half of the entry length, 0
//    22       1   0
//    23       1   uniqueness: 0x21 primary, 0x01 unique, else 0
//    24     219   key expression, zero-terminated
//   243       3   0 (no filter condition)
//   246       1   1 (key expression present)
//
// Other programs' NDX files keep bytes 8 to 11 for themselves: there the key
// type code and the uniqueness byte tell the key type and uniqueness.
namespace TagHeaderLayout {
constexpr int RootBlock = 0;
constexpr int PageCount = 4;
constexpr int KeyFlags = 8;
constexpr int KeyType = 9;
constexpr int ReservedAfterKeyType = 10;
constexpr int KeyLength = 12;
constexpr int MaxKeys = 14;
constexpr int KeyTypeCode = 16;
constexpr int KeyEntryLength = 18;
constexpr int ReservedAfterEntryLength = 20;
constexpr int Uniqueness = 23;
constexpr int Expression = 24;
constexpr int ExpressionSize = 219;
constexpr int HasExpression = 246;

constexpr int NdxReservedValue = 0x5800;
constexpr int MdxReservedValue = 2;
}  // namespace TagHeaderLayout

// Nodes: one block each.
//
//   MDX node                              NDX node
//   offset  size  content                 offset  size  content
//     0       4   key count n               0       4   key count n
//     4       4   0                         4           entries
//     8           entries
//   MDX entry                             NDX entry
//     0       4   leaf: record number       0       4   child block (0 in a leaf)
//                 inner: child block        4       4   record number
//     4           key, padding              8           key, padding
//
// A leaf holds n entries; the link of entry n is 0 when the node has room for
// it. An inner node holds n keys and n + 1 children: entry i < n leads to the
// keys up to and including its key (the largest key below it), entry n only
// to the keys above the last one. An NDX node is inner when entry 0 has a
// child; an MDX node when n is below the maximum and entry n has a link.
namespace MdxNodeLayout {
constexpr int KeyCount = 0;
constexpr int Entries = 8;
constexpr int Link = 0;
constexpr int Key = 4;
}  // namespace MdxNodeLayout

namespace NdxNodeLayout {
constexpr int KeyCount = 0;
constexpr int Entries = 4;
constexpr int ChildBlock = 0;
constexpr int RecordNo = 4;
constexpr int Key = 8;
}  // namespace NdxNodeLayout
