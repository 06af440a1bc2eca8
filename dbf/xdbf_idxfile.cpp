/*
 * Manages a file of index trees, either an NDX file, whose header is also the header of its single
 * tag, or an MDX file with a tag table and a header block for each tag. Open sets the block layout
 * by file extension, then builds an empty file or loads the trees. SelectTagByNumber points the
 * shared header, parser, root page and key comparer at one tag, and the methods that read or
 * change a tag work through that selection. Blocks pass through a cache while no locks are needed
 * and go directly to the file otherwise. Flush moves pending pages and headers to the file.
 */
#include "dbf/xdbf_idxfile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "dbf/xdbf_bytes.h"
#include "dbf/xdbf_dbffile.h"
#include "dbf/xdbf_errors.h"
#include "dbf/xdbf_indexdef.h"
#include "platform/classes/name_compare.h"

namespace {

// MDX file header.
constexpr int kMdxHeaderSize = 2048;
// An MDX block covers two 512-byte pages. Block numbers count pages, so consecutive blocks are 2
// apart.
constexpr int kMdxBlockSize = 1024;
constexpr int kNdxBlockSize = 512;
constexpr int kPageSize = 512;
constexpr int kTagTableStart = 512;
constexpr int kDbase4EntrySize = 32;
// A dBase VII entry reaches offset 42, so its entries take 48 bytes.
constexpr int kDbase7EntrySize = 48;
constexpr int kTagCountOffset = 28;
constexpr int kLanguageOffset = 31;
constexpr int kPageCounterOffset = 32;
// Blocks kept by the cache of an index file in exclusive use.
constexpr std::size_t kCacheBlocks = 16384;

void PutDate(std::uint8_t* p) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so March 2024 is stored as 124 and 3.
  p[0] = std::uint8_t(tm.tm_year);
  p[1] = std::uint8_t(tm.tm_mon + 1);
  p[2] = std::uint8_t(tm.tm_mday);
}

bool HasMdxExtension(const std::string& FileName) {
  // The slash is searched too, so that a dot in a folder name, as in "a.b/index", is not taken for
  // an extension.
  std::size_t dot = FileName.find_last_of("./");
  return dot != std::string::npos && FileName[dot] == '.' && SameName(FileName.substr(dot), ".MDX");
}

// The base name of a path: without folder and extension.
std::string BaseName(const std::string& Path) {
  std::size_t slash = Path.find_last_of('/');
  std::string name = slash == std::string::npos ? Path : Path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

TIndexFile::TIndexFile(TDbfFile* ATable) : FTable(ATable) {}

TIndexFile::~TIndexFile() {
  // An exception must not leave a destructor, so errors from this Close are lost. Call Close
  // beforehand to see them.
  try {
    Close();
  } catch (...) {
  }
}

// ---- opening and closing

void TIndexFile::Open() {
  if (IsOpen) return;
  OpenFile();
  try {
    SetPageOffsetByHeader(false);
    SetVirtualLocks(false);
    LockedHeader = -1;
    RangeSet = false;
    RangeTag = -1;
    SelectedTag = -1;
    FCurrentKey.fill(0);
    if (CodePage == 0) CodePage = FTable->UseCodePage;
    // An existing file of zero length is built like a new one, as it has no header to read.
    bool creating = IsCreateMode(Mode()) || CachedSize() == 0;
    if (!HasMdxExtension(FileName())) {
      FormatVersion = 2;
      SetHeaderSize(kNdxBlockSize);
      SetRecordSize(kNdxBlockSize);
      SetPageSize(kPageSize);
      ReadHeader();  // a file opened again keeps its header size and is not read by it
      // These two sizes go into CheckDerivedSizes and SetDerivedSizes, so they must be set before
      // trees are read or tags are added.
      FEntryPrefix = 8;
      FNodeHeader = 4;
      FTagCount = 1;
      CreateTagObjects(0);
    } else {
      SetHeaderSize(kMdxHeaderSize);
      SetRecordSize(kMdxBlockSize);
      SetPageSize(kPageSize);
      ReadHeader();
      FEntryPrefix = 4;
      FNodeHeader = 8;
      // A new file follows the table's version. An existing one tells its layout by its first
      // byte, where 3 stands for format 6, as FillFileHeader writes it.
      if (creating) FormatVersion = FTable->DbfVersion == tlDbase7 ? 6 : 3;
      else FormatVersion = Header()[0] == 3 ? 6 : 3;
      if (FormatVersion == 6) FTagEntry = std::make_unique<TMdx7Tag>();
      else FTagEntry = std::make_unique<TMdx4Tag>();
      for (auto& h : FTagHeaders) h.assign(std::size_t(kMdxBlockSize), 0);
    }
    // The cache writes back through the base class. This class's own WriteRecord would put the
    // block into the cache again.
    FCache = std::make_unique<TBlockCache>(RecordSize(), kCacheBlocks, [this](int Block, const std::uint8_t* Data) {
      TPagedFile::WriteRecord(Block, Data);
    });
    if (creating) {
      std::fill(Header(), Header() + HeaderSize(), 0);
      FTagCount = IsMdx() ? 0 : 1;
      EmptyFile();
    } else {
      CheckLanguage();
      // After a refused language the trees stay unread, though the file still counts as open.
      if (!NotOpened) ReadTrees();
    }
    SelectedOnly = !(IsMdx() && FTagCount >= 2);
    IsOpen = true;
  } catch (...) {
    CloseFile();
    throw;
  }
}

void TIndexFile::Close() {
  if (!Active()) return;
  // IsOpen is false when Open did not finish, and then there is no complete state to write. The
  // flush comes first because it needs the roots and tag headers released below.
  if (IsOpen) Flush();
  for (auto& p : FTagParsers) p.reset();
  for (auto& r : FTagRoots) r.reset();
  FTagParser = nullptr;
  FRootLevel = nullptr;
  FTagHeader = nullptr;
  SelectedTag = -1;
  if (FCache) FCache->Clear();
  CloseFile();
  IsOpen = false;
}

int TIndexFile::ReadRecord(int PageNo, void* Buffer) {
  if (!UseCache()) return TPagedFile::ReadRecord(PageNo, Buffer);
  if (FCache->Read(PageNo, Buffer)) return RecordSize();
  int read = TPagedFile::ReadRecord(PageNo, Buffer);
  // Only full blocks are cached. A short read at the end of the file is passed on, and the next
  // request goes to the file again.
  if (read == RecordSize()) FCache->Put(PageNo, Buffer, false);
  return read;
}

void TIndexFile::WriteRecord(int PageNo, const void* Buffer) {
  if (!UseCache()) {
    TPagedFile::WriteRecord(PageNo, Buffer);
    return;
  }
  // A block beyond the end is written at once, so that the file holds it.
  bool beyond = PageNo + PagesPerRecord() > GetRecordCount();
  // With two pages per record and a count of 10, block 9 needs 11 and is written now, while block
  // 8 just fits. The copy cached afterwards is clean, as the file already has it.
  if (beyond) TPagedFile::WriteRecord(PageNo, Buffer);
  FCache->Put(PageNo, Buffer, !beyond);
}

// Shared use leaves the cache: whatever it holds goes to the file first.
bool TIndexFile::UseCache() {
  if (!FCache) return false;
  if (!NeedLocks()) return true;
  if (!FCache->Empty()) {
    FCache->Flush();
    FCache->Clear();
  }
  return false;
}

void TIndexFile::CreateTagObjects(int Number) {
  auto n = std::size_t(Number);
  std::uint8_t* header = IsMdx() ? FTagHeaders[n].data() : Header();
  // Existing objects are reused, and only the page level is reset. The page is built with a
  // pointer to its tag's header buffer, so the two must stay paired.
  if (!FTagParsers[n]) FTagParsers[n] = std::make_unique<TDbfIndexParser>(FTable);
  if (!FTagRoots[n]) {
    if (IsMdx()) FTagRoots[n] = std::make_unique<TMdxPage>(this, header);
    else FTagRoots[n] = std::make_unique<TNdxPage>(this, header);
  }
  FTagRoots[n]->ResetLevel();
}

// The index's language must be the table's: a mismatch is reported to the
// handler, which decides whether the file stays unread, is only read, or is
// compared bytewise.
void TIndexFile::CheckLanguage() {
  NotOpened = NoEdit = false;
  if (!IsMdx()) {
    Collation = nullptr;
    return;
  }
  int table = FTable->FileLangId;
  int file = Header()[kLanguageOffset];
  TLocaleError error = leNone;
  if (table == 0) {
    Collation = CollationForLangId(file);
  } else if (file == 0 || file == table) {
    Collation = CollationForLangId(table);
  } else {
    error = Collation ? leNotAvailable : leTableIndexMismatch;
  }
  if (error == leNone) return;
  // Without a handler the answer stays lsNotOpen, so a mismatch leaves the trees unread.
  TLocaleSolution solution = lsNotOpen;
  if (OnLocaleError) OnLocaleError(error, solution);
  switch (solution) {
    case lsNotOpen: NotOpened = true; break;
    // Searching follows the order the file was built in.
    case lsNoEdit:
      NoEdit = true;
      Collation = CollationForLangId(file);
      break;
    case lsBinary: Collation = nullptr; break;
  }
}

int TIndexFile::TagTableCapacity() const {
  if (!IsMdx()) return 1;
  int entry = FTagEntrySize > 0 ? FTagEntrySize : kDbase4EntrySize;
  // One entry's space lies unused before the table. With 32-byte entries (2048 - 512 - 32) / 32
  // gives 47 tags, with 48-byte entries 31, both limited by MaxIndexTags.
  return std::min(MaxIndexTags, (kMdxHeaderSize - kTagTableStart - entry) / entry);
}

std::uint8_t* TIndexFile::TagEntryAt(int Number) { return Header() + FTagTableOffset + Number * FTagEntrySize; }

void TIndexFile::ReadTrees() {
  if (!IsMdx()) {
    TTagHeader(Header()).CheckDerivedSizes(FEntryPrefix, RecordSize(), FNodeHeader);
    LoadTag(0);
    CompileTagExpression(0);
    return;
  }
  ReadHeader();
  FTagEntrySize = Header()[26];
  if (FTagEntrySize == 0) FTagEntrySize = kDbase4EntrySize;
  FTagTableOffset = kTagTableStart + FTagEntrySize;
  // The count comes from the file and indexes the tag arrays and the header, so it is held to the
  // table's capacity.
  FTagCount = std::clamp(int(GetWordLE(Header() + kTagCountOffset)), 0, TagTableCapacity());
  for (int t = 0; t < FTagCount; ++t) {
    FTagEntry->SetEntry(TagEntryAt(t));
    ReadRecord(FTagEntry->HeaderBlock(), FTagHeaders[std::size_t(t)].data());
    TTagHeader(FTagHeaders[std::size_t(t)].data()).CheckDerivedSizes(FEntryPrefix, RecordSize(), FNodeHeader);
    CreateTagObjects(t);
    LoadTag(t);
    CompileTagExpression(t);
  }
}

void TIndexFile::LoadTag(int Number) {
  CreateTagObjects(Number);
  // The selection must come first: the next two lines work on the root page and header that it
  // sets.
  SelectTagByNumber(Number);
  FRootLevel->SetBlock(TTagHeader(FTagHeader).RootBlock());
  FRootLevel->GotoFirst();
}

void TIndexFile::CompileTagExpression(int Number) {
  TTagHeader header(IsMdx() ? FTagHeaders[std::size_t(Number)].data() : Header());
  FTagParsers[std::size_t(Number)]->Compile(header.Expression());
}

void TIndexFile::Flush() {
  if (!Active()) return;
  // The order matters: pages and tag headers may only reach the cache here, so the cache is
  // flushed after them and the file header is written last.
  for (int t = 0; t < FTagCount; ++t)
    for (TIndexPage* p = FTagRoots[std::size_t(t)].get(); p; p = p->Child()) p->WriteBack();
  if (IsMdx()) {
    for (int t = 0; t < FTagCount; ++t) {
      FTagEntry->SetEntry(TagEntryAt(t));
      if (!FTagHeaderDirty[std::size_t(t)] || FTagEntry->HeaderBlock() <= 0) continue;
      WriteRecord(FTagEntry->HeaderBlock(), FTagHeaders[std::size_t(t)].data());
      FTagHeaderDirty[std::size_t(t)] = false;
    }
    // FTagEntry is one view moved over the tag table, so it goes back to the selected tag after
    // the loop.
    if (SelectedTag >= 0) FTagEntry->SetEntry(TagEntryAt(SelectedTag));
  }
  if (FCache) FCache->Flush();
  FlushHeader();
}

// ---- tags

void TIndexFile::SelectTagByNumber(int Number) {
  // A negative number clears only the name. Header, parser and root of the former tag remain set,
  // as they do for a number beyond the last tag.
  if (Number < 0) {
    SelectedName.clear();
    return;
  }
  if (Number >= FTagCount) return;
  // A range belongs to one tag: it is saved when another tag is selected and restored when its own
  // tag comes back.
  if (RangeSet && Number != SelectedTag) SaveRange();
  auto n = std::size_t(Number);
  FTagHeader = IsMdx() ? FTagHeaders[n].data() : Header();
  FTagParser = FTagParsers[n].get();
  FRootLevel = FTagRoots[n].get();
  if (IsMdx()) {
    FTagEntry->SetEntry(TagEntryAt(Number));
    SelectedName = FTagEntry->TagName();
    FTagHeaderBlock = FTagEntry->HeaderBlock();
  } else {
    FTagHeaderBlock = 0;
  }
  SelectedTag = Number;
  ApplyTagFlags();
  KeysMaintained = !NoEdit;
  if (RangeTag == Number) RestoreRange();
}

// Another program's NDX file keeps bytes 8 to 11 for itself: its key type is
// the key type code and its uniqueness the byte at 23.
void TIndexFile::ApplyTagFlags() {
  TTagHeader h(FTagHeader);
  char type = h.KeyType();
  std::uint8_t flags = h.KeyFlags();
  if (!IsMdx() && type != 'C' && type != 'N') {
    type = h.KeyTypeCode() == 1 ? 'N' : 'C';
    flags = h.Uniqueness() & 0x01 ? KeyFlagUnique : 0;
  }
  Descending = flags & KeyFlagDescending;
  // The distinct flag is tested first because AddTag sets both flags for a primary index. The rule
  // is 2 for primary, 1 for unique and 0 for no restriction.
  DuplicateRule = flags & KeyFlagDistinct ? 2 : flags & KeyFlagUnique ? 1 : 0;
  FKeyComparer.Descending = Descending;
  FKeyComparer.KeyLength = h.KeyLength();
  FKeyComparer.Collation = Collation;
  // Any type other than 'C' compares as a number, and the two file kinds encode numbers
  // differently.
  if (type == 'C') FKeyComparer.Kind = TKeyComparer::kCharacter;
  else FKeyComparer.Kind = IsMdx() ? TKeyComparer::kMdxNumeric : TKeyComparer::kNdxNumeric;
}

void TIndexFile::SelectTag(const std::string& Name) {
  if (!IsMdx()) {
    SelectTagByNumber(0);
    return;
  }
  SelectTagByNumber(FindTag(Name));
}

int TIndexFile::FindTag(const std::string& Name) {
  for (int t = 0; t < FTagCount; ++t)
    if (SameName(TagName(t), Name)) return t;
  return -1;
}

std::string TIndexFile::TagName(int Number) {
  if (!IsMdx()) return BaseName(FileName());
  FTagEntry->SetEntry(TagEntryAt(Number));
  std::string name = FTagEntry->TagName();
  if (SelectedTag >= 0) FTagEntry->SetEntry(TagEntryAt(SelectedTag));
  return name;
}

void TIndexFile::ListTags(std::vector<std::pair<std::string, TIndexFile*>>& List) {
  if (!IsMdx()) return;
  for (int t = 0; t < FTagCount; ++t) List.emplace_back(TagName(t), this);
}

void TIndexFile::DescribeTag(const std::string& Name, TDbfIndexDef& IndexDef) {
  // Expression, order and duplicate rule can be read only from the selected tag, so the tag is
  // selected for a moment and the former selection restored. An unknown name leaves IndexDef
  // unchanged.
  int previous = SelectedTag;
  int number = IsMdx() ? FindTag(Name) : 0;
  if (number >= 0) {
    SelectTagByNumber(number);
    IndexDef.SetIndexFile(Name);
    IndexDef.SetSortField(TagExpression());
    TIndexOptions options{ixExpression};
    if (Descending) options.Include(ixDescending);
    if (DuplicateRule == 1) options.Include(ixUnique);
    if (DuplicateRule == 2) options.Include(ixPrimary);
    IndexDef.SetOptions(options);
    IndexDef.MadeFromFile = true;
  }
  RestoreSelection(previous);
}

std::string TIndexFile::TagExpression() {
  return SelectedTag >= 0 && FTagHeader ? TTagHeader(FTagHeader).Expression() : std::string();
}

int TIndexFile::KeyLength() { return FTagHeader ? TTagHeader(FTagHeader).KeyLength() : 0; }

char TIndexFile::KeyType() {
  return FKeyComparer.Kind == TKeyComparer::kCharacter ? 'C' : 'N';
}

// Selected-only mode cannot be switched off for an NDX file or with fewer than two tags.
void TIndexFile::SetSelectedOnly(bool Value) { SelectedOnly = Value || !IsMdx() || FTagCount < 2; }

// In shared use the header goes to the file at once, so that other users see it. In exclusive use
// it is only marked, and Flush writes it.
void TIndexFile::WriteTagHeader(int Number) {
  if (!IsMdx()) {
    WriteHeader();
    return;
  }
  FTagEntry->SetEntry(TagEntryAt(Number));
  int block = FTagEntry->HeaderBlock();
  if (SelectedTag >= 0) FTagEntry->SetEntry(TagEntryAt(SelectedTag));
  // A tag still waiting for its header block is written once it has one.
  if (NeedLocks() && block > 0) WriteRecord(block, FTagHeaders[std::size_t(Number)].data());
  else FTagHeaderDirty[std::size_t(Number)] = true;
}

void TIndexFile::AddTag(const std::string& Expression, const std::string& TagName, TIndexOptions Options) {
  FTable->CheckExclusiveAccess();
  char keyType;
  {
    // A trial compile finds a bad expression or an unsupported result type before anything in the
    // file has changed.
    TDbfIndexParser probe(FTable);
    probe.Compile(Expression);
    switch (probe.ResultKind()) {
      case ekString: keyType = 'C'; break;
      case ekInteger:
      case ekLargeInt:
      case ekFloat: keyType = 'N'; break;
      default: throw EDbfError(DbfMessages::InvalidIndexType);
    }
  }
  int number = 0;
  if (IsMdx()) {
    if (FTagCount >= TagTableCapacity()) throw EDbfError(DbfMessages::TooManyIndexes);
    number = FTagCount;
    // The slot may still hold the header of a dropped tag.
    std::fill(FTagHeaders[std::size_t(number)].begin(), FTagHeaders[std::size_t(number)].end(), 0);
    CreateTagObjects(number);
    std::uint8_t* entry = TagEntryAt(number);
    std::memset(entry, 0, std::size_t(FTagEntrySize));
    FTagEntry->SetEntry(entry);
    FTagEntry->SetTagName(TagName);
    FTagEntry->SetKeyFormat(Options.Contains(ixExpression) ? 0x00 : 0x10);
    FTagEntry->SetTwo(2);
    FTagEntry->SetKeyType(keyType);
    // The count must grow before the selection, because SelectTagByNumber ignores numbers not
    // below FTagCount.
    ++FTagCount;
    PutWordLE(Header() + kTagCountOffset, std::uint16_t(FTagCount));
    // In shared use taking a block reads the header again: the new entry must
    // be written before.
    WriteHeader();
    // AllocateBlock also raises the page count of the selected tag, so the new tag must be
    // selected before it takes its header block.
    SelectTagByNumber(number);
    int block = AllocateBlock();
    FTagEntry->SetHeaderBlock(block);
    FTagHeaderBlock = block;
    WriteHeader();
  } else {
    // An NDX file has room for one tag, so adding one starts from a blank header and replaces the
    // former index.
    std::fill(Header(), Header() + HeaderSize(), 0);
    CreateTagObjects(0);
    SelectTagByNumber(0);
  }
  TTagHeader h(FTagHeader);
  bool character = keyType == 'C';
  EmptyTag();
  FTagParser->Compile(Expression);
  KeysMaintained = !NoEdit;
  std::uint8_t flags = character ? KeyFlagCharacter : 0;
  if (Options.Contains(ixDescending)) flags |= KeyFlagDescending;
  if (Options.Contains(ixPrimary)) flags |= KeyFlagDistinct | KeyFlagUnique;
  else if (Options.Contains(ixUnique)) flags |= KeyFlagUnique;
  h.SetKeyFlags(flags);
  h.SetKeyType(keyType);
  h.SetWord10(IsMdx() ? 0 : 0x5800);
  h.SetUniqueness(Options.Contains(ixPrimary) ? 0x21 : Options.Contains(ixUnique) ? 0x01 : 0);
  // The length of a character key is known only after the compile above. Numeric keys have a fixed
  // length for each file kind.
  h.SetKeyLength(character ? FTagParser->MeasuredLength : IsMdx() ? MdxNumericKeyLength : NdxNumericKeyLength);
  h.SetDerivedSizes(FEntryPrefix, RecordSize(), FNodeHeader);
  h.SetExpression(Expression);
  h.SetKeyTypeCode(character || IsMdx() ? 0 : 1);
  // In an NDX header bytes 18 to 21 are one 32-bit entry length for other
  // programs, so the 2 that MDX tag headers keep at 20 stays out of it.
  if (IsMdx()) PutWordLE(FTagHeader + 20, 2);
  FTagHeader[246] = 1;
  WriteTagHeader(number);
  // Selecting the tag applied the flags of a still empty header, so they are applied again from
  // the finished one.
  ApplyTagFlags();
}

void TIndexFile::DropTag(const std::string& TagName) {
  FTable->CheckExclusiveAccess();
  if (!IsMdx()) {
    // The file is the tag here, so dropping it closes and deletes the whole file.
    Close();
    DeleteFile();
    return;
  }
  int found = FindTag(TagName);
  if (found < 0) return;
  // Pending pages and headers are written while tag numbers still match their table entries.
  Flush();
  int last = FTagCount - 1;
  // Dropping tag 1 of 4 moves entries 2 and 3 down one place and clears the last. The dropped
  // tree's blocks stay in the file, since the page counter is not lowered.
  std::memmove(TagEntryAt(found), TagEntryAt(found + 1), std::size_t((last - found) * FTagEntrySize));
  std::memset(TagEntryAt(last), 0, std::size_t(FTagEntrySize));
  // The removed tag's objects are kept at the end for reuse.
  auto rotate = [&](auto& a) { std::rotate(a.begin() + found, a.begin() + found + 1, a.begin() + last + 1); };
  // The four arrays must turn together. A root page points into its own tag's header buffer, and
  // the dirty flags go by the same number.
  rotate(FTagParsers);
  rotate(FTagHeaders);
  rotate(FTagRoots);
  rotate(FTagHeaderDirty);
  for (int t = found; t < last; ++t) FTagHeaderDirty[std::size_t(t)] = true;
  FTagCount = last;
  PutWordLE(Header() + kTagCountOffset, std::uint16_t(FTagCount));
  WriteHeader();
  if (RangeTag == found) RangeTag = -1;
  else if (RangeTag > found) --RangeTag;
  // Tags behind the dropped one move down, so a selected 3 becomes 2 when tag 1 goes. If the
  // selected tag itself is dropped, none is selected.
  int selected = SelectedTag == found ? -1 : SelectedTag > found ? SelectedTag - 1 : SelectedTag;
  SelectedTag = -1;
  FTagHeader = nullptr;
  FTagParser = nullptr;
  FRootLevel = nullptr;
  if (selected >= 0) SelectTagByNumber(selected);
  else SelectTagByNumber(-1);
}

// ---- blocks, headers and emptying

void TIndexFile::LockHeaderBlock() {
  // Calls may nest, as when EmptyTag calls AllocateBlock. Only the outermost one locks, and it
  // reads the header again because another user may have changed the page counter meanwhile.
  if (FHeaderLockDepth == 0 && NeedLocks()) {
    LockPage(0, true);
    try {
      ReadHeader();
    } catch (...) {
      UnlockPage(0);
      throw;
    }
  }
  ++FHeaderLockDepth;
}

void TIndexFile::UnlockHeaderBlock() {
  if (FHeaderLockDepth == 0 || --FHeaderLockDepth > 0 || !NeedLocks()) return;
  // The header must reach the file before the lock is released, or the next user would read an old
  // page counter.
  FlushHeader();
  UnlockPage(0);
}

int TIndexFile::AllocateBlock() {
  LockHeaderBlock();
  int block;
  if (IsMdx()) {
    // The counter holds the next free page. A new file starts at 2048 / 512 = 4, so the first
    // block is 4 and the counter becomes 6.
    block = int(GetIntLE(Header() + kPageCounterOffset));
    PutIntLE(Header() + kPageCounterOffset, std::uint32_t(block + 2));
    if (FTagHeader) {
      TTagHeader h(FTagHeader);
      h.SetPageCount(h.PageCount() + 2);
      WriteTagHeader(SelectedTag);
    }
  } else {
    TTagHeader h(Header());
    // In an NDX file the page count itself is the next free block: after EmptyTag sets it to 1,
    // the root gets block 1 and the count becomes 2.
    block = h.PageCount();
    h.SetPageCount(block + 1);
  }
  WriteHeader();
  UnlockHeaderBlock();
  return block;
}

bool TIndexFile::BlockInFile(int BlockNumber) { return BlockNumber + PagesPerRecord() <= GetRecordCount(); }

TIndexPage* TIndexFile::GrowTree(TIndexPage* OldRoot) {
  if (IsMdx()) {
    // The lock on the tag's header outlasts this method. LockedHeader remembers it until
    // ReleaseHeaderLock is called.
    LockedHeader = FTagHeaderBlock;
    LockPage(LockedHeader, true);
  } else {
    LockedHeader = 0;
    LockHeaderBlock();
  }
  auto& slot = FTagRoots[std::size_t(SelectedTag)];
  std::unique_ptr<TIndexPage> root = OldRoot->NewLevel();
  root->ResetLevel();
  root->BlockNo = AllocateBlock();
  // Only ownership of the old root moves, so OldRoot stays valid for the lines below. The new root
  // starts with no keys and a single link to the old root's block.
  root->SetChild(std::move(slot));
  root->SetKeyCount(0);
  root->SetLinkAt(0, 0, OldRoot->BlockNo);
  root->Dirty = true;
  root->RecalcUsable();
  root->SetSearchPosition(0);
  root->Lock();
  slot = std::move(root);
  FRootLevel = slot.get();
  TTagHeader(FTagHeader).SetRootBlock(FRootLevel->BlockNo);
  WriteTagHeader(SelectedTag);
  return FRootLevel;
}

void TIndexFile::ReleaseHeaderLock() {
  // A negative value means that no header lock is held, so calling this without one does nothing.
  if (LockedHeader < 0) return;
  if (IsMdx()) UnlockPage(LockedHeader);
  else UnlockHeaderBlock();
  LockedHeader = -1;
}

void TIndexFile::EmptyTag() {
  LockHeaderBlock();
  // Pending changes are written before the tree is reset to an empty root.
  Flush();
  TTagHeader h(FTagHeader);
  FRootLevel->ResetLevel();
  // This restarts the count just behind the header. For an NDX file the tree thereby begins again
  // at block 1, while an MDX tag takes its new root from the file's own counter.
  h.SetPageCount(HeaderSize() / PageSize());
  int block = AllocateBlock();
  h.SetRootBlock(block);
  FRootLevel->BlockNo = block;
  FRootLevel->RecalcUsable();
  FRootLevel->MarkBeforeFirst();
  WriteTagHeader(SelectedTag);
  WriteRecord(block, FRootLevel->NodeData.data());
  UnlockHeaderBlock();
}

void TIndexFile::FillFileHeader() {
  std::uint8_t* h = Header();
  int count = FTagCount;
  std::fill(h, h + kMdxHeaderSize, 0);
  h[0] = FormatVersion == 6 ? 3 : 2;
  PutDate(h + 1);
  // The name is cut to 15 bytes, and the header was zeroed above, so a shorter name is padded with
  // zeros.
  std::string name = BaseName(FileName()).substr(0, 15);
  std::memcpy(h + 4, name.data(), name.size());
  PutWordLE(h + 20, 2);
  PutWordLE(h + 22, kMdxBlockSize);
  h[24] = 1;
  h[25] = 48;
  FTagEntrySize = FormatVersion == 6 ? kDbase7EntrySize : kDbase4EntrySize;
  FTagTableOffset = kTagTableStart + FTagEntrySize;
  h[26] = std::uint8_t(FTagEntrySize);
  PutWordLE(h + kTagCountOffset, std::uint16_t(count));
  h[kLanguageOffset] = FTable->FileLangId;
  PutIntLE(h + kPageCounterOffset, kMdxHeaderSize / kPageSize);
  PutDate(h + 44);
  h[kTagTableStart + 17] = 1;
}

void TIndexFile::EmptyFile() {
  LockHeaderBlock();
  if (IsMdx()) {
    // The tag table survives the new header; its entries get new blocks.
    std::vector<std::uint8_t> entries;
    // On a new file the table offset is still 0 and there are no entries to keep.
    if (FTagTableOffset > 0 && FTagCount > 0)
      entries.assign(TagEntryAt(0), TagEntryAt(0) + FTagCount * FTagEntrySize);
    FillFileHeader();
    if (!entries.empty()) std::memcpy(TagEntryAt(0), entries.data(), entries.size());
    Collation = CollationForLangId(FTable->FileLangId);
    // All tags get their header blocks before any is emptied. EmptyTag calls Flush, which could
    // otherwise write a later tag's header to the old block number in its saved entry. With two
    // tags the headers take blocks 4 and 6 and the roots 8 and 10.
    for (int t = 0; t < FTagCount; ++t) {
      SelectTagByNumber(t);
      int block = AllocateBlock();
      FTagEntry->SetHeaderBlock(block);
      FTagHeaderBlock = block;
    }
    for (int t = 0; t < FTagCount; ++t) {
      SelectTagByNumber(t);
      EmptyTag();
      for (TIndexPage* p = FRootLevel; p; p = p->Child()) p->ClearBounds();
    }
    WriteHeader();
    Flush();
    FCache->Clear();
    // The counter is the page behind the last block taken, 12 in that example, so the file ends
    // exactly there.
    SetRecordCount(int(GetIntLE(Header() + kPageCounterOffset)));
  } else {
    CreateTagObjects(0);
    SelectTagByNumber(0);
    EmptyTag();
    WriteHeader();
    Flush();
    FCache->Clear();
    SetRecordCount(TTagHeader(Header()).PageCount());
  }
  RangeSet = false;
  UnlockHeaderBlock();
}

void TIndexFile::SetTableName(const std::string& Name) {
  if (!IsMdx()) return;
  // The whole field is cleared first, so that a shorter name leaves no rest of the old one.
  std::memset(Header() + 4, 0, 15);
  std::string name = BaseName(Name).substr(0, 15);
  std::memcpy(Header() + 4, name.data(), name.size());
  WriteHeader();
}
