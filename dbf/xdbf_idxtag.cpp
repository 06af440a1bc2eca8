/*
 * Reads and writes the fields of a tag header and of a tag table entry in place, through a pointer
 * into the caller's buffer. Nothing is copied or written to disk here, so a change lasts only if
 * the owner of the buffer stores it. The key length has to be set before the derived sizes, which
 * are computed from it.
 */
#include "dbf/xdbf_idxtag.h"

#include <algorithm>
#include <cstring>

#include "dbf/xdbf_bytes.h"

namespace {

constexpr int kExpressionOffset = 24;
constexpr int kExpressionSize = 219;
constexpr int kMaxKeyLength = 100;

}  // namespace

int TTagHeader::RootBlock() const { return int(GetIntLE(data_)); }
void TTagHeader::SetRootBlock(int Value) { PutIntLE(data_, std::uint32_t(Value)); }
int TTagHeader::PageCount() const { return int(GetIntLE(data_ + 4)); }
void TTagHeader::SetPageCount(int Value) { PutIntLE(data_ + 4, std::uint32_t(Value)); }
void TTagHeader::SetWord10(int Value) { PutWordLE(data_ + 10, std::uint16_t(Value)); }
int TTagHeader::KeyLength() const { return GetWordLE(data_ + 12); }
void TTagHeader::SetKeyLength(int Value) { PutWordLE(data_ + 12, std::uint16_t(Value)); }
int TTagHeader::MaxKeys() const { return GetWordLE(data_ + 14); }
int TTagHeader::KeyTypeCode() const { return GetWordLE(data_ + 16); }
void TTagHeader::SetKeyTypeCode(int Value) { PutWordLE(data_ + 16, std::uint16_t(Value)); }
int TTagHeader::KeyEntryLength() const { return GetWordLE(data_ + 18); }

std::string TTagHeader::Expression() const {
  const char* p = reinterpret_cast<const char*>(data_ + kExpressionOffset);
  return std::string(p, strnlen(p, kExpressionSize - 1));
}

// Clearing the whole field first leaves no tail of a longer old text and keeps its last byte zero;
// text past 218 bytes is cut silently.
void TTagHeader::SetExpression(const std::string& Text) {
  std::memset(data_ + kExpressionOffset, 0, kExpressionSize);
  std::memcpy(data_ + kExpressionOffset, Text.data(), std::min<std::size_t>(Text.size(), kExpressionSize - 1));
}

void TTagHeader::SetDerivedSizes(int EntryPrefix, int BlockSize, int NodeHeader) {
  // Rounds the entry up to a multiple of four: a 10-byte key with a prefix of 8 takes 20 bytes, so
  // a 1024-byte block with a 4-byte node header holds 51.
  int entry = (KeyLength() + EntryPrefix + 3) / 4 * 4;
  PutWordLE(data_ + 18, std::uint16_t(entry));
  PutWordLE(data_ + 14, std::uint16_t((BlockSize - NodeHeader) / entry));
}

void TTagHeader::CheckDerivedSizes(int EntryPrefix, int BlockSize, int NodeHeader) {
  // The cap comes first because both sizes, overwritten whatever they held, follow from the
  // length.
  if (KeyLength() > kMaxKeyLength) SetKeyLength(kMaxKeyLength);
  SetDerivedSizes(EntryPrefix, BlockSize, NodeHeader);
}

template <int NameLength, int AfterName>
int TMdxTagLayout<NameLength, AfterName>::HeaderBlock() const {
  return int(GetIntLE(entry_));
}

template <int NameLength, int AfterName>
void TMdxTagLayout<NameLength, AfterName>::SetHeaderBlock(int Value) {
  PutIntLE(entry_, std::uint32_t(Value));
}

template <int NameLength, int AfterName>
std::string TMdxTagLayout<NameLength, AfterName>::TagName() const {
  const char* p = reinterpret_cast<const char*>(entry_ + 4);
  return std::string(p, strnlen(p, NameLength));
}

template <int NameLength, int AfterName>
void TMdxTagLayout<NameLength, AfterName>::SetTagName(const std::string& Value) {
  // Clears up to the key format, so a name of full length still ends in a zero.
  std::memset(entry_ + 4, 0, std::size_t(AfterName - 4));
  for (std::size_t i = 0; i < Value.size() && i < std::size_t(NameLength); ++i) {
    char c = Value[i];
    entry_[4 + i] = std::uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
}

// The member bodies are in this source file, so each layout used elsewhere needs its instantiation
// here.
template class TMdxTagLayout<10, 15>;
template class TMdxTagLayout<32, 37>;
