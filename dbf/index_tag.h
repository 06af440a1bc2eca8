// The descriptions of a key tree inside an index file: the tag header (one
// block per tag in MDX files; the file header in NDX files) and the entries of
// an MDX file's tag table, in the dBase IV and the dBase VII layout. The bytes
// are laid out in index_file_layout.h.
#pragma once

#include <cstdint>
#include <string>

#include "dbf/index_file_layout.h"

// Flags of a tag header's key-flags byte.
constexpr std::uint8_t KeyFlagDescending = 0x08;
constexpr std::uint8_t KeyFlagCharacter = 0x10;
constexpr std::uint8_t KeyFlagDistinct = 0x20;
constexpr std::uint8_t KeyFlagUnique = 0x40;

// A view of a tag header block.
class TTagHeader {
 public:
  explicit TTagHeader(std::uint8_t* AData) : data_(AData) {}

  int RootBlock() const;
  void SetRootBlock(int Value);
  int PageCount() const;
  void SetPageCount(int Value);
  std::uint8_t KeyFlags() const { return data_[TagHeaderLayout::KeyFlags]; }
  void SetKeyFlags(std::uint8_t Value) { data_[TagHeaderLayout::KeyFlags] = Value; }
  char KeyType() const { return char(data_[TagHeaderLayout::KeyType]); }
  void SetKeyType(char Value) { data_[TagHeaderLayout::KeyType] = std::uint8_t(Value); }
  // The reserved words: the one after the key type and, in MDX tag headers,
  // the one after the key entry length (an NDX entry length runs over it).
  void SetReservedWords(bool Mdx);
  int KeyLength() const;
  void SetKeyLength(int Value);
  int MaxKeys() const;
  int KeyTypeCode() const;
  void SetKeyTypeCode(int Value);
  int KeyEntryLength() const;
  std::uint8_t Uniqueness() const { return data_[TagHeaderLayout::Uniqueness]; }
  void SetUniqueness(std::uint8_t Value) { data_[TagHeaderLayout::Uniqueness] = Value; }
  std::string Expression() const;
  // Also marks the expression as present.
  void SetExpression(const std::string& Text);
  // Key entry length and maximum keys per node from the key length.
  void SetDerivedSizes(int EntryPrefix, int BlockSize, int NodeHeader);
  // Read from a file: the sizes are recomputed from the key length; false
  // when it is 0 or beyond the 100 bytes a key may have (it is then clamped).
  bool CheckDerivedSizes(int EntryPrefix, int BlockSize, int NodeHeader);

  std::uint8_t* Data() const { return data_; }

 private:
  std::uint8_t* data_;
};

// One entry of an MDX file's tag table.
class TIndexTag {
 public:
  virtual ~TIndexTag() = default;
  void SetEntry(std::uint8_t* AEntry) { entry_ = AEntry; }
  std::uint8_t* Entry() const { return entry_; }

  virtual int HeaderBlock() const = 0;
  virtual std::string TagName() const = 0;
  virtual std::uint8_t KeyFormat() const = 0;
  virtual char KeyType() const = 0;
  virtual void SetHeaderBlock(int Value) = 0;
  // Upper-cased (ASCII letters) and cut to the layout's length.
  virtual void SetTagName(const std::string& Value) = 0;
  virtual void SetKeyFormat(std::uint8_t Value) = 0;
  // The reserved byte before the key type takes its fixed value.
  virtual void SetReservedByte() = 0;
  virtual void SetKeyType(char Value) = 0;

 protected:
  std::uint8_t* entry_ = nullptr;
};

// Tag entry layout parameters: the name's length and where the key format
// byte after it lies; the name-tree links stay 0 as the entry was cleared.
template <int NameLength, int KeyFormatAt>
class TMdxTagLayout : public TIndexTag {
 public:
  int HeaderBlock() const override;
  std::string TagName() const override;
  std::uint8_t KeyFormat() const override { return entry_[KeyFormatAt]; }
  char KeyType() const override { return char(entry_[kKeyTypeAt]); }
  void SetHeaderBlock(int Value) override;
  void SetTagName(const std::string& Value) override;
  void SetKeyFormat(std::uint8_t Value) override { entry_[KeyFormatAt] = Value; }
  void SetReservedByte() override { entry_[kReservedAt] = MdxTagEntryLayout::ReservedValue; }
  void SetKeyType(char Value) override { entry_[kKeyTypeAt] = std::uint8_t(Value); }

 private:
  static constexpr int kReservedAt = KeyFormatAt + MdxTagEntryLayout::KeyFormatToReserved;
  static constexpr int kKeyTypeAt = KeyFormatAt + MdxTagEntryLayout::KeyFormatToKeyType;
};

class TMdx4Tag : public TMdxTagLayout<MdxTagEntryLayout::Dbase4NameLength, MdxTagEntryLayout::Dbase4KeyFormat> {};
class TMdx7Tag : public TMdxTagLayout<MdxTagEntryLayout::Dbase7NameLength, MdxTagEntryLayout::Dbase7KeyFormat> {};
