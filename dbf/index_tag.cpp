/*
 * Gives typed access to the fields of a tag header and of an MDX tag entry, straight in the
 * caller's bytes, so a setter changes the buffer and writing it to the file is left to others.
 * Numbers go through the little-endian helpers, texts are cut to their fields. Entry length and
 * keys per node derive from the key length, which therefore has to be set first.
 */
#include "dbf/index_tag.h"

#include <algorithm>
#include <cstring>

#include "dbf/byte_order.h"

namespace {

constexpr int kMaxKeyLength = 100;

}  // namespace

int TTagHeader::RootBlock() const { return int(GetIntLE(data_ + TagHeaderLayout::RootBlock)); }
void TTagHeader::SetRootBlock(int Value) { PutIntLE(data_ + TagHeaderLayout::RootBlock, std::uint32_t(Value)); }
int TTagHeader::PageCount() const { return int(GetIntLE(data_ + TagHeaderLayout::PageCount)); }
void TTagHeader::SetPageCount(int Value) { PutIntLE(data_ + TagHeaderLayout::PageCount, std::uint32_t(Value)); }
int TTagHeader::KeyLength() const { return GetWordLE(data_ + TagHeaderLayout::KeyLength); }
void TTagHeader::SetKeyLength(int Value) { PutWordLE(data_ + TagHeaderLayout::KeyLength, std::uint16_t(Value)); }
int TTagHeader::MaxKeys() const { return GetWordLE(data_ + TagHeaderLayout::MaxKeys); }
int TTagHeader::KeyTypeCode() const { return GetWordLE(data_ + TagHeaderLayout::KeyTypeCode); }
void TTagHeader::SetKeyTypeCode(int Value) { PutWordLE(data_ + TagHeaderLayout::KeyTypeCode, std::uint16_t(Value)); }
int TTagHeader::KeyEntryLength() const { return GetWordLE(data_ + TagHeaderLayout::KeyEntryLength); }

void TTagHeader::SetReservedWords(bool Mdx) {
  PutWordLE(data_ + TagHeaderLayout::ReservedAfterKeyType, std::uint16_t(Mdx ? 0 : TagHeaderLayout::NdxReservedValue));
  // For NDX the second word is left as it was.
  if (Mdx)
    PutWordLE(data_ + TagHeaderLayout::ReservedAfterEntryLength, std::uint16_t(TagHeaderLayout::MdxReservedValue));
}

std::string TTagHeader::Expression() const {
  const char* p = reinterpret_cast<const char*>(data_ + TagHeaderLayout::Expression);
  // Stops before the field's last byte, so a text without a closing zero cannot run into the next
  // field.
  return std::string(p, strnlen(p, TagHeaderLayout::ExpressionSize - 1));
}

void TTagHeader::SetExpression(const std::string& Text) {
  // Cleared first, so that a shorter text leaves no rest of the old one and a cut one still ends
  // in a zero.
  std::memset(data_ + TagHeaderLayout::Expression, 0, TagHeaderLayout::ExpressionSize);
  std::memcpy(data_ + TagHeaderLayout::Expression, Text.data(),
              std::min<std::size_t>(Text.size(), TagHeaderLayout::ExpressionSize - 1));
  data_[TagHeaderLayout::HasExpression] = 1;
}

void TTagHeader::SetDerivedSizes(int EntryPrefix, int BlockSize, int NodeHeader) {
  // Rounded up to a multiple of 4: key length 10 with prefix 4 gives 17 / 4 * 4 = 16. A block of
  // 512 with a node header of 4 then takes 508 / 16 = 31 keys, the remainder staying unused.
  int entry = (KeyLength() + EntryPrefix + 3) / 4 * 4;
  PutWordLE(data_ + TagHeaderLayout::KeyEntryLength, std::uint16_t(entry));
  PutWordLE(data_ + TagHeaderLayout::MaxKeys, std::uint16_t((BlockSize - NodeHeader) / entry));
}

// Recomputes the stored sizes instead of comparing them; the answer concerns only the key length.
// Length 0 becomes 1 and 250 becomes 100, both answering false.
bool TTagHeader::CheckDerivedSizes(int EntryPrefix, int BlockSize, int NodeHeader) {
  int length = KeyLength();
  bool fits = length >= 1 && length <= kMaxKeyLength;
  // A length that does not fit is replaced, so that nothing reads beyond a
  // node or a key buffer while the tag waits to be refused or rebuilt.
  SetKeyLength(std::clamp(length, 1, kMaxKeyLength));
  SetDerivedSizes(EntryPrefix, BlockSize, NodeHeader);
  return fits;
}

template <int NameLength, int KeyFormatAt>
int TMdxTagLayout<NameLength, KeyFormatAt>::HeaderBlock() const {
  return int(GetIntLE(entry_ + MdxTagEntryLayout::HeaderBlock));
}

template <int NameLength, int KeyFormatAt>
void TMdxTagLayout<NameLength, KeyFormatAt>::SetHeaderBlock(int Value) {
  PutIntLE(entry_ + MdxTagEntryLayout::HeaderBlock, std::uint32_t(Value));
}

template <int NameLength, int KeyFormatAt>
std::string TMdxTagLayout<NameLength, KeyFormatAt>::TagName() const {
  const char* p = reinterpret_cast<const char*>(entry_ + MdxTagEntryLayout::Name);
  // A name may fill its field with no closing zero, so the length is bounded.
  return std::string(p, strnlen(p, NameLength));
}

template <int NameLength, int KeyFormatAt>
void TMdxTagLayout<NameLength, KeyFormatAt>::SetTagName(const std::string& Value) {
  std::uint8_t* name = entry_ + MdxTagEntryLayout::Name;
  // Clears everything up to the key format byte, so no part of a longer old name remains.
  std::memset(name, 0, std::size_t(KeyFormatAt - MdxTagEntryLayout::Name));
  for (std::size_t i = 0; i < Value.size() && i < std::size_t(NameLength); ++i) {
    char c = Value[i];
    // Only a to z are raised, whatever the locale; other bytes stay as they are, and characters
    // beyond NameLength are dropped.
    name[i] = std::uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
}

// The member bodies are visible only here, so other sources can link against just these two
// layouts; a further one needs its own line.
template class TMdxTagLayout<MdxTagEntryLayout::Dbase4NameLength, MdxTagEntryLayout::Dbase4KeyFormat>;
template class TMdxTagLayout<MdxTagEntryLayout::Dbase7NameLength, MdxTagEntryLayout::Dbase7KeyFormat>;
