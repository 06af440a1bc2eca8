// The descriptions of a key tree inside an index file: the tag header (one
// block per tag in MDX files; the file header in NDX files) and the entries of
// an MDX file's tag table, in the dBase IV and the dBase VII layout.
#pragma once

#include <cstdint>
#include <string>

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
  std::uint8_t KeyFlags() const { return data_[8]; }
  void SetKeyFlags(std::uint8_t Value) { data_[8] = Value; }
  char KeyType() const { return char(data_[9]); }
  void SetKeyType(char Value) { data_[9] = std::uint8_t(Value); }
  void SetWord10(int Value);
  int KeyLength() const;
  void SetKeyLength(int Value);
  int MaxKeys() const;
  int KeyTypeCode() const;
  void SetKeyTypeCode(int Value);
  int KeyEntryLength() const;
  std::uint8_t Uniqueness() const { return data_[23]; }
  void SetUniqueness(std::uint8_t Value) { data_[23] = Value; }
  std::string Expression() const;
  void SetExpression(const std::string& Text);
  // Key entry length and maximum keys per node from the key length.
  void SetDerivedSizes(int EntryPrefix, int BlockSize, int NodeHeader);
  // Read from a file: sizes that cannot fit a block are recomputed from a key
  // length of at most 100.
  void CheckDerivedSizes(int EntryPrefix, int BlockSize, int NodeHeader);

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
  virtual std::uint8_t Zero1() const = 0;
  virtual std::uint8_t Zero2() const = 0;
  virtual std::uint8_t Zero3() const = 0;
  virtual std::uint8_t Two() const = 0;
  virtual char KeyType() const = 0;
  virtual void SetHeaderBlock(int Value) = 0;
  // Upper-cased (ASCII letters) and cut to the layout's length.
  virtual void SetTagName(const std::string& Value) = 0;
  virtual void SetKeyFormat(std::uint8_t Value) = 0;
  virtual void SetZero1(std::uint8_t Value) = 0;
  virtual void SetZero2(std::uint8_t Value) = 0;
  virtual void SetZero3(std::uint8_t Value) = 0;
  virtual void SetTwo(std::uint8_t Value) = 0;
  virtual void SetKeyType(char Value) = 0;

 protected:
  std::uint8_t* entry_ = nullptr;
};

// Tag entry layout parameters: where the fields after the name lie.
template <int NameLength, int AfterName>
class TMdxTagLayout : public TIndexTag {
 public:
  int HeaderBlock() const override;
  std::string TagName() const override;
  std::uint8_t KeyFormat() const override { return entry_[AfterName]; }
  std::uint8_t Zero1() const override { return entry_[AfterName + 1]; }
  std::uint8_t Zero2() const override { return entry_[AfterName + 2]; }
  std::uint8_t Zero3() const override { return entry_[AfterName + 3]; }
  std::uint8_t Two() const override { return entry_[AfterName + 4]; }
  char KeyType() const override { return char(entry_[AfterName + 5]); }
  void SetHeaderBlock(int Value) override;
  void SetTagName(const std::string& Value) override;
  void SetKeyFormat(std::uint8_t Value) override { entry_[AfterName] = Value; }
  void SetZero1(std::uint8_t Value) override { entry_[AfterName + 1] = Value; }
  void SetZero2(std::uint8_t Value) override { entry_[AfterName + 2] = Value; }
  void SetZero3(std::uint8_t Value) override { entry_[AfterName + 3] = Value; }
  void SetTwo(std::uint8_t Value) override { entry_[AfterName + 4] = Value; }
  void SetKeyType(char Value) override { entry_[AfterName + 5] = std::uint8_t(Value); }
};

// dBase IV: a name of 10 characters at 4, the key format at 15, the key type at 20.
class TMdx4Tag : public TMdxTagLayout<10, 15> {};
// dBase VII: a name of 32 characters at 4, the key format at 37, the key type at 42.
class TMdx7Tag : public TMdxTagLayout<32, 37> {};
