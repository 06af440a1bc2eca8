/*
 * Keeps an MDX or NDX index file open with its headers, tags, key parsers and page trees. Open
 * picks the format by the file name and reads or creates the tags. Tree and key methods then work
 * on the selected tag, so a method that selects others for its own needs has to put the selection
 * back. Blocks pass through a cache in exclusive use and go straight to the file when locks are
 * needed. Damage is recorded per tag, which leaves the other tags usable.
 */
#include "dbf/index_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "dbf/byte_order.h"
#include "dbf/table_file.h"
#include "dbf/engine_errors.h"
#include "dbf/index_def.h"
#include "platform/classes/name_compare.h"
#include "platform/rtl/scoped_value.h"

namespace {

constexpr int kNdxBlockSize = 512;
constexpr int kPageSize = 512;
constexpr int kMdxPagesPerBlock = MdxHeaderLayout::BlockSize / kPageSize;
constexpr int kDbase4EntrySize = MdxTagEntryLayout::Dbase4Size;
constexpr int kDbase7EntrySize = MdxTagEntryLayout::Dbase7Size;
// Blocks kept by the cache of an index file in exclusive use.
constexpr std::size_t kCacheBlocks = 16384;

bool HasMdxExtension(const std::string& FileName) {
  // Looking for both characters finds whichever comes last: in "a.mdx/b" that is the slash, so the
  // folder's dot is not taken for an extension.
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

TIndexFile::TIndexFile(TDbfFile* ATable) : table_(ATable) {}

TIndexFile::~TIndexFile() {
  // Closing writes the index's changed pages and header. The table and
  // CloseIndex close an index before it goes, where a failed write is raised
  // to the user; an index still open here is being dropped after another
  // failure, mostly while that one unwinds, and a destructor must not throw.
  // A write failing now leaves the index file behind its table until the
  // index is rebuilt; the failure already on its way is the one reported.
  try {
    Close();
  } catch (...) {
  }
}

// ---- opening and closing

void TIndexFile::Open() {
  if (IsOpen) return;
  OpenFile();
  // An exception raised before the Dismiss at the end closes the file again, so a failed Open
  // leaves no half-open index.
  TScopeExit closeOnFailure([&] { CloseFile(); });
  SetPageOffsetByHeader(false);
  SetVirtualLocks(false);
  LockedHeader = -1;
  RangeSet = false;
  RangeTag = -1;
  SelectedTag = -1;
  currentKey_.fill(0);
  if (CodePage == 0) CodePage = table_->UseCodePage;
  // An existing file without content is treated like a new one and gets a fresh header.
  bool creating = IsCreateMode(Mode()) || CachedSize() == 0;
  if (!HasMdxExtension(FileName())) {
    FormatVersion = 2;
    SetHeaderSize(kNdxBlockSize);
    SetRecordSize(kNdxBlockSize);
    SetPageSize(kPageSize);
    ReadHeader();  // a file opened again keeps its header size and is not read by it
    entryPrefix_ = NdxNodeLayout::Key;
    nodeHeader_ = NdxNodeLayout::Entries;
    tagCount_ = 1;
    createTagObjects(0);
  } else {
    SetHeaderSize(MdxHeaderLayout::Size);
    SetRecordSize(MdxHeaderLayout::BlockSize);
    SetPageSize(kPageSize);
    ReadHeader();
    entryPrefix_ = MdxNodeLayout::Key;
    nodeHeader_ = MdxNodeLayout::Entries;
    // A new file takes its version from the table, 6 for tlDbase7 and 3 otherwise; an existing one
    // follows its own header, whatever the table is.
    if (creating) FormatVersion = table_->DbfVersion == tlDbase7 ? 6 : 3;
    else FormatVersion = Header()[MdxHeaderLayout::Version] == MdxHeaderLayout::VersionDbase7 ? 6 : 3;
    if (FormatVersion == 6) tagEntry_ = std::make_unique<TMdx7Tag>();
    else tagEntry_ = std::make_unique<TMdx4Tag>();
    for (auto& h : tagHeaders_) h.assign(std::size_t(MdxHeaderLayout::BlockSize), 0);
  }
  // The cache writes through the base class, because this class's WriteRecord would put the block
  // back into the cache. It must exist before EmptyFile, which clears it.
  cache_ = std::make_unique<TBlockCache>(RecordSize(), kCacheBlocks, [this](int Block, const std::uint8_t* Data) {
    TPagedFile::WriteRecord(Block, Data);
  });
  if (creating) {
    std::fill(Header(), Header() + HeaderSize(), 0);
    tagCount_ = IsMdx() ? 0 : 1;
    EmptyFile();
  } else {
    checkLanguage();
    // A file refused by the language check still counts as open, but its tags are not read.
    if (!NotOpened) readTrees();
  }
  SelectedOnly = !(IsMdx() && tagCount_ >= 2);
  IsOpen = true;
  closeOnFailure.Dismiss();
}

void TIndexFile::Close() {
  if (!Active()) return;
  // Changed nodes live in the page objects, so they are written before those are dropped. The
  // pointers to the selected tag's parser, root and header are cleared along with them.
  if (IsOpen) Flush();
  for (auto& p : tagParsers_) p.reset();
  for (auto& r : tagRoots_) r.reset();
  tagParser_ = nullptr;
  rootLevel_ = nullptr;
  tagHeader_ = nullptr;
  SelectedTag = -1;
  if (cache_) cache_->Clear();
  CloseFile();
  IsOpen = false;
}

int TIndexFile::ReadRecord(int PageNo, void* Buffer) {
  if (!useCache()) return TPagedFile::ReadRecord(PageNo, Buffer);
  if (cache_->Read(PageNo, Buffer)) return RecordSize();
  int read = TPagedFile::ReadRecord(PageNo, Buffer);
  // Only whole blocks are kept. A short read is passed on with its count and asks the file again
  // next time.
  if (read == RecordSize()) cache_->Put(PageNo, Buffer, false);
  return read;
}

void TIndexFile::WriteRecord(int PageNo, const void* Buffer) {
  if (!useCache()) {
    TPagedFile::WriteRecord(PageNo, Buffer);
    return;
  }
  // A block beyond the end is written at once, so that the file holds it.
  bool beyond = PageNo + PagesPerRecord() > GetRecordCount();
  if (beyond) TPagedFile::WriteRecord(PageNo, Buffer);
  // A block just written enters the cache as clean, the others as still to be written. With 10
  // pages in the file and two to a block, block 8 is only cached while block 10 is written at
  // once.
  cache_->Put(PageNo, Buffer, !beyond);
}

// Shared use leaves the cache: whatever it holds goes to the file first.
bool TIndexFile::useCache() {
  if (!cache_) return false;
  if (!NeedLocks()) return true;
  if (!cache_->Empty()) {
    cache_->Flush();
    // Other users may change the file from now on, so cached blocks could be outdated and are
    // dropped after the flush.
    cache_->Clear();
  }
  return false;
}

void TIndexFile::createTagObjects(int Number) {
  auto n = std::size_t(Number);
  std::uint8_t* header = IsMdx() ? tagHeaders_[n].data() : Header();
  // Objects left from an earlier use of this slot are taken again; only missing ones are made. The
  // level is reset in both cases.
  if (!tagParsers_[n]) tagParsers_[n] = std::make_unique<TDbfIndexParser>(table_);
  if (!tagRoots_[n]) {
    if (IsMdx()) tagRoots_[n] = std::make_unique<TMdxPage>(this, header);
    else tagRoots_[n] = std::make_unique<TNdxPage>(this, header);
  }
  tagRoots_[n]->ResetLevel();
}

// The index's language must be the table's: a mismatch is reported to the
// handler, which decides whether the file stays unread, is only read, or is
// compared bytewise.
void TIndexFile::checkLanguage() {
  NotOpened = NoEdit = false;
  if (!IsMdx()) {
    Collation = nullptr;
    return;
  }
  int table = table_->FileLangId;
  int file = Header()[MdxHeaderLayout::LanguageId];
  TLocaleError error = leNone;
  // A table without a language takes the index's; an index without one, or with the same, takes
  // the table's. Only two different known languages are a conflict.
  if (table == 0) {
    Collation = CollationForLangId(file);
  } else if (file == 0 || file == table) {
    Collation = CollationForLangId(table);
  } else {
    error = Collation ? leNotAvailable : leTableIndexMismatch;
  }
  if (error == leNone) return;
  // Without a handler, or with one that leaves the solution alone, the conflict keeps the file
  // unread.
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

// The last entry must hold the whole entry layout inside the file header, also
// when the header gives its entries a smaller size than the layout has.
int TIndexFile::TagTableCapacity() const {
  if (!IsMdx()) return 1;
  int entry = tagEntrySize_ > 0 ? tagEntrySize_ : kDbase4EntrySize;
  int layout = FormatVersion == 6 ? kDbase7EntrySize : kDbase4EntrySize;
  // Tag t starts t + 1 entries behind TagTable. With 1000 bytes there, entries of 32 and a layout
  // of 40, (1000 - 40) / 32 allows 30 tags: the last starts at 960 and its layout ends exactly at
  // 1000.
  return std::min(MaxIndexTags, (MdxHeaderLayout::Size - MdxHeaderLayout::TagTable - layout) / entry);
}

// Holds only after readTrees or fillFileHeader has set the table's offset and entry size.
std::uint8_t* TIndexFile::tagEntryAt(int Number) { return Header() + tagTableOffset_ + Number * tagEntrySize_; }

void TIndexFile::readTrees() {
  for (auto& d : tagDamage_) d.clear();
  tagHeaderLost_.fill(false);
  if (!IsMdx()) {
    openTag(0);
    return;
  }
  ReadHeader();
  tagEntrySize_ = Header()[MdxHeaderLayout::TagEntrySize];
  if (tagEntrySize_ == 0) tagEntrySize_ = kDbase4EntrySize;
  tagTableOffset_ = MdxHeaderLayout::TagTable + tagEntrySize_;
  // The count comes from the file, so it is limited to what the header can hold before entries are
  // addressed with it.
  tagCount_ = std::clamp(int(GetWordLE(Header() + MdxHeaderLayout::TagCount)), 0, TagTableCapacity());
  for (int t = 0; t < tagCount_; ++t) {
    tagEntry_->SetEntry(tagEntryAt(t));
    int block = tagEntry_->HeaderBlock();
    createTagObjects(t);
    if (block < HeaderSize() / PageSize() || !BlockInFile(block)) {
      // There is no tag header to work from here, and this flag keeps EmptyTag from repairing a
      // key layout out of it.
      tagHeaderLost_[std::size_t(t)] = true;
      MarkTagDamaged(t, "its header block " + std::to_string(block) + " lies outside the file");
      continue;
    }
    ReadRecord(block, tagHeaders_[std::size_t(t)].data());
    openTag(t);
  }
}

// A tag damaged in its key sizes or its tree is marked and the others open;
// a key expression that does not compile fails the file as before.
void TIndexFile::openTag(int Number) {
  try {
    createTagObjects(Number);
    // The tag is selected before the checks, because validateKeyLength reads the selected header
    // and the damage text names the selected tag.
    SelectTagByNumber(Number);
    validateKeyLength();
    loadTag(Number);
  } catch (const EDbfIndexDamaged& e) {
    MarkTagDamaged(Number, e.Message);
  }
  compileTagExpression(Number);
}

void TIndexFile::validateKeyLength() {
  int length = TTagHeader(tagHeader_).KeyLength();
  bool fits = TTagHeader(tagHeader_).CheckDerivedSizes(entryPrefix_, RecordSize(), nodeHeader_);
  if (!fits)
    RaiseTagDamage("its key length " + std::to_string(length) + " is not between 1 and " +
                   std::to_string(MaxKeyBytes));
}

std::string TIndexFile::damageText(int Number, const std::string& What) {
  std::string file = FileName().substr(FileName().find_last_of('/') + 1);
  return DbfMessages::IndexTagDamaged(TagName(Number), file, What);
}

void TIndexFile::RaiseTagDamage(const std::string& What) { throw EDbfIndexDamaged(damageText(SelectedTag, What)); }

void TIndexFile::MarkTagDamaged(int Number, const std::string& What) {
  // What raised for the tag already names it.
  tagDamage_[std::size_t(Number)] = What.rfind("Index tag ", 0) == 0 ? What : damageText(Number, What);
}

// Throws the text stored by MarkTagDamaged; does nothing when no tag is selected or the tag has no
// mark.
void TIndexFile::requireSoundTag() {
  if (SelectedTag >= 0 && !tagDamage_[std::size_t(SelectedTag)].empty())
    throw EDbfIndexDamaged(tagDamage_[std::size_t(SelectedTag)]);
}

void TIndexFile::EnterNode(int Block, int Depth) {
  // One look at the file's size: in shared use it is asked of the system.
  int pages = GetRecordCount();
  auto node = [Block] { return "node " + std::to_string(Block); };
  if (Block < 0 || Block > pages - PagesPerRecord()) RaiseTagDamage(node() + " lies outside the file");
  if (Depth >= MaxTreeDepth(pages / PagesPerRecord())) RaiseTagDamage(node() + " lies deeper than the file can hold");
  // The blocks seen are remembered from StartWalk on. A new walk has to begin with it, or the
  // blocks of the walk before would count as reached twice.
  if (!visits_.Visit(Block)) RaiseTagDamage(node() + " is reached twice in one walk");
}

std::vector<std::pair<int, std::string>> TIndexFile::TagsOutOfStep(int TableRecords) {
  std::vector<std::pair<int, std::string>> result;
  int previous = SelectedTag;
  // The lock is held over the whole count, so in shared use the header cannot be changed meanwhile
  // by a user who locks it too. The inner block ends it before the old selection returns.
  lockHeaderBlock();
  {
    TScopeExit unlockHeader([&] { unlockHeaderBlock(); });
    for (int t = 0; t < tagCount_; ++t) {
      if (!tagDamage_[std::size_t(t)].empty()) continue;
      SelectTagByNumber(t);
      try {
        int entries = ScanSelectedTag(*this);
        // Every record has its entry in a plain tag; a unique tag leaves out
        // repeated keys and a distinct one deleted records.
        bool fits = DuplicateRule == 0 ? entries == TableRecords : entries <= TableRecords;
        // For a table of 100 records a plain tag needs exactly 100 entries; a unique or distinct
        // tag passes with 97, but not with 101.
        if (!fits)
          result.emplace_back(t, "it holds " + std::to_string(entries) + " keys for the " +
                                     std::to_string(TableRecords) + " records of the table");
      } catch (const EDbfIndexDamaged& e) {
        // A tag found damaged while counting is marked and does not appear in the result.
        MarkTagDamaged(t, e.Message);
      }
    }
  }
  restoreSelection(previous);
  return result;
}

void TIndexFile::loadTag(int Number) {
  createTagObjects(Number);
  SelectTagByNumber(Number);
  // Each walk starts with no blocks seen. Damage raised on the way to the first entry is caught by
  // openTag.
  visits_.StartWalk();
  rootLevel_->SetBlock(TTagHeader(tagHeader_).RootBlock());
  rootLevel_->GotoFirst();
}

void TIndexFile::compileTagExpression(int Number) {
  TTagHeader header(IsMdx() ? tagHeaders_[std::size_t(Number)].data() : Header());
  tagParsers_[std::size_t(Number)]->Compile(header.Expression());
}

void TIndexFile::Flush() {
  if (!Active()) return;
  // A tag's loaded nodes form a chain from the root down, one page per level. They are written
  // first, as their blocks may end up in the cache that is flushed further down.
  for (int t = 0; t < tagCount_; ++t)
    for (TIndexPage* p = tagRoots_[std::size_t(t)].get(); p; p = p->Child()) p->WriteBack();
  if (IsMdx()) {
    for (int t = 0; t < tagCount_; ++t) {
      tagEntry_->SetEntry(tagEntryAt(t));
      // A header without a block yet stays marked and is written by a later flush.
      if (!tagHeaderDirty_[std::size_t(t)] || tagEntry_->HeaderBlock() <= 0) continue;
      WriteRecord(tagEntry_->HeaderBlock(), tagHeaders_[std::size_t(t)].data());
      tagHeaderDirty_[std::size_t(t)] = false;
    }
    // tagEntry_ is one movable view over the tag table. It has to end on the selected tag again,
    // since other methods read and write that tag's entry through it.
    if (SelectedTag >= 0) tagEntry_->SetEntry(tagEntryAt(SelectedTag));
  }
  if (cache_) cache_->Flush();
  FlushHeader();
}

// ---- tags

void TIndexFile::SelectTagByNumber(int Number) {
  // Only the name is cleared here; the pointers to the tag stay as they are, which is why DropTag
  // resets them itself.
  if (Number < 0) {
    SelectedName.clear();
    return;
  }
  if (Number >= tagCount_) return;
  // A range belongs to its tag, so it is saved while that tag is still selected and comes back
  // when the tag is chosen again.
  if (RangeSet && Number != SelectedTag) saveRange();
  auto n = std::size_t(Number);
  // This points into the tag's own header buffer, not at a copy: changes made through TTagHeader
  // are what writeTagHeader and Flush write.
  tagHeader_ = IsMdx() ? tagHeaders_[n].data() : Header();
  tagParser_ = tagParsers_[n].get();
  rootLevel_ = tagRoots_[n].get();
  if (IsMdx()) {
    tagEntry_->SetEntry(tagEntryAt(Number));
    SelectedName = tagEntry_->TagName();
    tagHeaderBlock_ = tagEntry_->HeaderBlock();
  } else {
    tagHeaderBlock_ = 0;
  }
  SelectedTag = Number;
  applyTagFlags();
  KeysMaintained = !NoEdit;
  if (RangeTag == Number) restoreRange();
}

// Another program's NDX file keeps bytes 8 to 11 for itself: its key type is
// the key type code and its uniqueness the byte at 23.
void TIndexFile::applyTagFlags() {
  TTagHeader h(tagHeader_);
  char type = h.KeyType();
  std::uint8_t flags = h.KeyFlags();
  if (!IsMdx() && type != 'C' && type != 'N') {
    type = h.KeyTypeCode() == 1 ? 'N' : 'C';
    flags = h.Uniqueness() & 0x01 ? KeyFlagUnique : 0;
  }
  Descending = flags & KeyFlagDescending;
  // Distinct is asked first because AddTag sets both flags for a primary tag. Flags distinct and
  // unique together give 2, unique alone gives 1.
  DuplicateRule = flags & KeyFlagDistinct ? 2 : flags & KeyFlagUnique ? 1 : 0;
  keyComparer_.Descending = Descending;
  // The comparer keeps its own copy of the length, direction and collation, so this method has to
  // run again after the tag header changes.
  keyComparer_.KeyLength = h.KeyLength();
  keyComparer_.Collation = Collation;
  if (type == 'C') keyComparer_.Kind = TKeyComparer::kCharacter;
  else keyComparer_.Kind = IsMdx() ? TKeyComparer::kMdxNumeric : TKeyComparer::kNdxNumeric;
}

void TIndexFile::SelectTag(const std::string& Name) {
  if (!IsMdx()) {
    SelectTagByNumber(0);
    return;
  }
  SelectTagByNumber(findTag(Name));
}

int TIndexFile::findTag(const std::string& Name) {
  for (int t = 0; t < tagCount_; ++t)
    if (SameName(TagName(t), Name)) return t;
  return -1;
}

std::string TIndexFile::TagName(int Number) {
  if (!IsMdx()) return BaseName(FileName());
  tagEntry_->SetEntry(tagEntryAt(Number));
  std::string name = tagEntry_->TagName();
  if (SelectedTag >= 0) tagEntry_->SetEntry(tagEntryAt(SelectedTag));
  return name;
}

void TIndexFile::ListTags(std::vector<std::pair<std::string, TIndexFile*>>& List) {
  if (!IsMdx()) return;
  for (int t = 0; t < tagCount_; ++t) List.emplace_back(TagName(t), this);
}

void TIndexFile::DescribeTag(const std::string& Name, TDbfIndexDef& IndexDef) {
  int previous = SelectedTag;
  // An unknown name gives -1 and leaves IndexDef untouched.
  int number = IsMdx() ? findTag(Name) : 0;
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
  restoreSelection(previous);
}

std::string TIndexFile::TagExpression() {
  return SelectedTag >= 0 && tagHeader_ ? TTagHeader(tagHeader_).Expression() : std::string();
}

int TIndexFile::KeyLength() { return tagHeader_ ? TTagHeader(tagHeader_).KeyLength() : 0; }

char TIndexFile::KeyType() { return keyComparer_.Kind == TKeyComparer::kCharacter ? 'C' : 'N'; }

void TIndexFile::SetSelectedOnly(bool Value) { SelectedOnly = Value || !IsMdx() || tagCount_ < 2; }

void TIndexFile::writeTagHeader(int Number) {
  if (!IsMdx()) {
    WriteHeader();
    return;
  }
  tagEntry_->SetEntry(tagEntryAt(Number));
  int block = tagEntry_->HeaderBlock();
  if (SelectedTag >= 0) tagEntry_->SetEntry(tagEntryAt(SelectedTag));
  // A tag still waiting for its header block is written once it has one.
  if (NeedLocks() && block > 0) WriteRecord(block, tagHeaders_[std::size_t(Number)].data());
  else tagHeaderDirty_[std::size_t(Number)] = true;
}

void TIndexFile::AddTag(const std::string& Expression, const std::string& TagName, TIndexOptions Options) {
  table_->CheckExclusiveAccess();
  char keyType;
  {
    // The expression is compiled on a separate parser first, so a faulty one or an unsuitable
    // result type throws before the file is changed.
    TDbfIndexParser probe(table_);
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
    if (tagCount_ >= TagTableCapacity()) throw EDbfError(DbfMessages::TooManyIndexes);
    number = tagCount_;
    // The slot may still hold the header and objects of a dropped tag, which DropTag moves to the
    // end; what is left of it is cleared here.
    std::fill(tagHeaders_[std::size_t(number)].begin(), tagHeaders_[std::size_t(number)].end(), 0);
    createTagObjects(number);
    tagDamage_[std::size_t(number)].clear();
    tagHeaderLost_[std::size_t(number)] = false;
    std::uint8_t* entry = tagEntryAt(number);
    std::memset(entry, 0, std::size_t(tagEntrySize_));
    tagEntry_->SetEntry(entry);
    tagEntry_->SetTagName(TagName);
    tagEntry_->SetKeyFormat(Options.Contains(ixExpression) ? MdxTagEntryLayout::KeyFormatExpression
                                                           : MdxTagEntryLayout::KeyFormatField);
    tagEntry_->SetReservedByte();
    tagEntry_->SetKeyType(keyType);
    // The count goes up before the selection, as SelectTagByNumber ignores numbers from tagCount_
    // on.
    ++tagCount_;
    PutWordLE(Header() + MdxHeaderLayout::TagCount, std::uint16_t(tagCount_));
    // In shared use taking a block reads the header again: the new entry must
    // be written before.
    WriteHeader();
    SelectTagByNumber(number);
    // This block holds the tag's header; EmptyTag below takes another one for the root node.
    int block = AllocateBlock();
    tagEntry_->SetHeaderBlock(block);
    tagHeaderBlock_ = block;
    WriteHeader();
  } else {
    // An NDX file has a single tag whose header is the file header, so adding one replaces what
    // was there.
    std::fill(Header(), Header() + HeaderSize(), 0);
    createTagObjects(0);
    SelectTagByNumber(0);
  }
  TTagHeader h(tagHeader_);
  bool character = keyType == 'C';
  EmptyTag();
  tagParser_->Compile(Expression);
  KeysMaintained = !NoEdit;
  std::uint8_t flags = character ? KeyFlagCharacter : 0;
  if (Options.Contains(ixDescending)) flags |= KeyFlagDescending;
  // A primary tag gets both flags, and applyTagFlags reads them back as distinct.
  if (Options.Contains(ixPrimary)) flags |= KeyFlagDistinct | KeyFlagUnique;
  else if (Options.Contains(ixUnique)) flags |= KeyFlagUnique;
  h.SetKeyFlags(flags);
  h.SetKeyType(keyType);
  h.SetReservedWords(IsMdx());
  h.SetUniqueness(Options.Contains(ixPrimary) ? 0x21 : Options.Contains(ixUnique) ? 0x01 : 0);
  // For a character key the length is the one measured by the parser, so the expression has to be
  // compiled before this.
  setKeyLength(character);
  h.SetExpression(Expression);
  h.SetKeyTypeCode(character || IsMdx() ? 0 : 1);
  writeTagHeader(number);
  // Selecting the tag earlier set the comparer from a header still filled with zeros; now it takes
  // the final key type, length and direction.
  applyTagFlags();
}

void TIndexFile::setKeyLength(bool Character) {
  TTagHeader h(tagHeader_);
  h.SetKeyLength(Character ? tagParser_->MeasuredLength : IsMdx() ? MdxNumericKeyLength : NdxNumericKeyLength);
  h.SetDerivedSizes(entryPrefix_, RecordSize(), nodeHeader_);
}

void TIndexFile::repairKeyLayout() {
  // The layout is worked out again from the compiled expression. openTag compiles it for a damaged
  // tag as well, so the parser is ready here.
  setKeyLength(tagParser_->ResultKind() == ekString);
  writeTagHeader(SelectedTag);
  applyTagFlags();
}

void TIndexFile::DropTag(const std::string& TagName) {
  table_->CheckExclusiveAccess();
  if (!IsMdx()) {
    Close();
    DeleteFile();
    return;
  }
  int found = findTag(TagName);
  if (found < 0) return;
  // Pending headers are written while each entry and its header still share the same number; after
  // the shift they would no longer match the file.
  Flush();
  int last = tagCount_ - 1;
  // With five tags and found 1, the entries 2 to 4 move down to 1 to 3 and slot 4 is cleared. Only
  // the entry goes: the tag's blocks are not given back.
  std::memmove(tagEntryAt(found), tagEntryAt(found + 1), std::size_t((last - found) * tagEntrySize_));
  std::memset(tagEntryAt(last), 0, std::size_t(tagEntrySize_));
  // The removed tag's objects are kept at the end for reuse.
  auto rotate = [&](auto& a) { std::rotate(a.begin() + found, a.begin() + found + 1, a.begin() + last + 1); };
  // The per-tag arrays turn together, so one number keeps naming the same tag in each of them.
  rotate(tagParsers_);
  rotate(tagHeaders_);
  rotate(tagRoots_);
  rotate(tagHeaderDirty_);
  rotate(tagDamage_);
  rotate(tagHeaderLost_);
  for (int t = found; t < last; ++t) tagHeaderDirty_[std::size_t(t)] = true;
  tagCount_ = last;
  PutWordLE(Header() + MdxHeaderLayout::TagCount, std::uint16_t(tagCount_));
  WriteHeader();
  // Numbers above the dropped tag go down by one, for the saved range here and for the selection
  // below.
  if (RangeTag == found) RangeTag = -1;
  else if (RangeTag > found) --RangeTag;
  int selected = SelectedTag == found ? -1 : SelectedTag > found ? SelectedTag - 1 : SelectedTag;
  SelectedTag = -1;
  tagHeader_ = nullptr;
  tagParser_ = nullptr;
  rootLevel_ = nullptr;
  if (selected >= 0) SelectTagByNumber(selected);
  else SelectTagByNumber(-1);
}

// ---- blocks, headers and emptying

void TIndexFile::putToday(std::uint8_t* At) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The year is stored as years since 1900 in one byte, so 2024 becomes 124. Months count from 0
  // in tm, hence the added 1.
  At[0] = std::uint8_t(tm.tm_year);
  At[1] = std::uint8_t(tm.tm_mon + 1);
  At[2] = std::uint8_t(tm.tm_mday);
}

void TIndexFile::lockHeaderBlock() {
  // Calls may be nested, as when EmptyTag calls AllocateBlock. Only the outermost takes the lock
  // and reads the header; reading it again inside would lose changes not yet written.
  if (headerLockDepth_ == 0 && NeedLocks()) {
    LockPage(0, true);
    // If reading fails, the page is unlocked and the depth stays as it was.
    TScopeExit unlockHeader([&] { UnlockPage(0); });
    ReadHeader();
    unlockHeader.Dismiss();
  }
  ++headerLockDepth_;
}

void TIndexFile::unlockHeaderBlock() {
  if (headerLockDepth_ == 0 || --headerLockDepth_ > 0 || !NeedLocks()) return;
  // The header is written before the lock goes, so that the next user to take it reads the new
  // counters.
  FlushHeader();
  UnlockPage(0);
}

int TIndexFile::AllocateBlock() {
  lockHeaderBlock();
  int block;
  if (IsMdx()) {
    // Numbers count pages, so the counter moves by a whole block: at two pages a block, a counter
    // of 20 hands out block 20 and becomes 22. The tag's own page count grows by the same amount.
    block = int(GetIntLE(Header() + MdxHeaderLayout::PageCounter));
    PutIntLE(Header() + MdxHeaderLayout::PageCounter, std::uint32_t(block + kMdxPagesPerBlock));
    if (tagHeader_) {
      TTagHeader h(tagHeader_);
      h.SetPageCount(h.PageCount() + kMdxPagesPerBlock);
      writeTagHeader(SelectedTag);
    }
  } else {
    TTagHeader h(Header());
    block = h.PageCount();
    h.SetPageCount(block + 1);
  }
  WriteHeader();
  unlockHeaderBlock();
  return block;
}

void TIndexFile::ReserveForKeyChange() {
  if (!Active()) return;
  std::int64_t blocks = 0;
  for (int t = 0; t < tagCount_; ++t) {
    int levels = 0;
    for (TIndexPage* p = tagRoots_[std::size_t(t)].get(); p; p = p->Child()) ++levels;
    // At worst each level splits and a new root is added: a tag with three loaded levels needs
    // four blocks, one with a single level two.
    blocks += std::max(levels, 1) + 1;
  }
  const std::int64_t next = IsMdx() ? GetIntLE(Header() + MdxHeaderLayout::PageCounter)
                                    : TTagHeader(Header()).PageCount();
  Reserve(CalcPageOffset(int(next)), blocks * RecordSize());
}

bool TIndexFile::BlockInFile(int BlockNumber) {
  // The whole block has to fit: with 12 pages and two to a block, 10 is the highest number
  // allowed.
  return BlockNumber >= 0 && BlockNumber <= GetRecordCount() - PagesPerRecord();
}

TIndexPage* TIndexFile::GrowTree(TIndexPage* OldRoot) {
  if (IsMdx()) {
    // The lock outlasts this call; LockedHeader remembers it until ReleaseHeaderLock.
    LockedHeader = tagHeaderBlock_;
    LockPage(LockedHeader, true);
  } else {
    LockedHeader = 0;
    lockHeaderBlock();
  }
  auto& slot = tagRoots_[std::size_t(SelectedTag)];
  std::unique_ptr<TIndexPage> root = OldRoot->NewLevel();
  root->ResetLevel();
  root->BlockNo = AllocateBlock();
  // The old root passes from the tag's slot to the new root as its child, and the slot then takes
  // the new root. OldRoot stays valid, as only its owner changes.
  root->SetChild(std::move(slot));
  // No keys and one link make a valid inner node: its only child is the old root.
  root->SetKeyCount(0);
  root->SetLinkAt(0, 0, OldRoot->BlockNo);
  root->Dirty = true;
  root->RecalcUsable();
  root->SetSearchPosition(0);
  root->Lock();
  slot = std::move(root);
  rootLevel_ = slot.get();
  TTagHeader(tagHeader_).SetRootBlock(rootLevel_->BlockNo);
  writeTagHeader(SelectedTag);
  return rootLevel_;
}

void TIndexFile::ReleaseHeaderLock() {
  if (LockedHeader < 0) return;
  if (IsMdx()) UnlockPage(LockedHeader);
  else unlockHeaderBlock();
  LockedHeader = -1;
}

void TIndexFile::EmptyTag() {
  lockHeaderBlock();
  Flush();
  TTagHeader h(tagHeader_);
  auto tag = std::size_t(SelectedTag);
  // The key layout can be repaired only where the tag header was read. A tag whose header block
  // was lost keeps its mark.
  if (!tagDamage_[tag].empty() && !tagHeaderLost_[tag]) {
    repairKeyLayout();
    tagDamage_[tag].clear();
  }
  rootLevel_->ResetLevel();
  // In an NDX file this is the file's own counter, so the new root reuses the first block behind
  // the header. In an MDX file only the tag's count restarts; the root gets a new block at the
  // file's page counter.
  h.SetPageCount(HeaderSize() / PageSize());
  int block = AllocateBlock();
  h.SetRootBlock(block);
  rootLevel_->BlockNo = block;
  rootLevel_->RecalcUsable();
  rootLevel_->MarkBeforeFirst();
  writeTagHeader(SelectedTag);
  WriteRecord(block, rootLevel_->NodeData.data());
  unlockHeaderBlock();
}

void TIndexFile::fillFileHeader() {
  std::uint8_t* h = Header();
  int count = tagCount_;
  std::fill(h, h + MdxHeaderLayout::Size, 0);
  h[MdxHeaderLayout::Version] = FormatVersion == 6 ? MdxHeaderLayout::VersionDbase7 : MdxHeaderLayout::VersionDbase4;
  putToday(h + MdxHeaderLayout::Created);
  std::string name = BaseName(FileName()).substr(0, MdxHeaderLayout::BaseNameSize);
  std::memcpy(h + MdxHeaderLayout::BaseName, name.data(), name.size());
  PutWordLE(h + MdxHeaderLayout::PagesPerBlock, kMdxPagesPerBlock);
  PutWordLE(h + MdxHeaderLayout::BlockBytes, MdxHeaderLayout::BlockSize);
  h[MdxHeaderLayout::ProductionFlag] = 1;
  h[MdxHeaderLayout::TagSlots] = MdxHeaderLayout::TagSlotCount;
  tagEntrySize_ = FormatVersion == 6 ? kDbase7EntrySize : kDbase4EntrySize;
  tagTableOffset_ = MdxHeaderLayout::TagTable + tagEntrySize_;
  h[MdxHeaderLayout::TagEntrySize] = std::uint8_t(tagEntrySize_);
  PutWordLE(h + MdxHeaderLayout::TagCount, std::uint16_t(count));
  h[MdxHeaderLayout::LanguageId] = table_->FileLangId;
  // The counter starts right behind the header, so the first block handed out is the first one
  // after it.
  PutIntLE(h + MdxHeaderLayout::PageCounter, MdxHeaderLayout::Size / kPageSize);
  putToday(h + MdxHeaderLayout::Updated);
  h[MdxHeaderLayout::TagTableHeadMark] = 1;
}

void TIndexFile::EmptyFile() {
  lockHeaderBlock();
  if (IsMdx()) {
    // The tag table survives the new header; its entries get new blocks.
    std::vector<std::uint8_t> entries;
    // A file just created has no tags and skips this. The entries are saved because fillFileHeader
    // clears the whole header, tag table included.
    if (tagTableOffset_ > 0 && tagCount_ > 0) entries.assign(tagEntryAt(0), tagEntryAt(0) + tagCount_ * tagEntrySize_);
    fillFileHeader();
    if (!entries.empty()) std::memcpy(tagEntryAt(0), entries.data(), entries.size());
    Collation = CollationForLangId(table_->FileLangId);
    // A pass of its own gives each tag its header block before the first root is allocated, so the
    // tag headers lie together behind the file header.
    for (int t = 0; t < tagCount_; ++t) {
      SelectTagByNumber(t);
      int block = AllocateBlock();
      tagEntry_->SetHeaderBlock(block);
      tagHeaderBlock_ = block;
    }
    for (int t = 0; t < tagCount_; ++t) {
      SelectTagByNumber(t);
      EmptyTag();
      for (TIndexPage* p = rootLevel_; p; p = p->Child()) p->ClearBounds();
    }
    WriteHeader();
    Flush();
    // What is pending was just flushed; clearing the cache keeps blocks of the old trees from
    // being read after the record count is set to the page counter.
    cache_->Clear();
    SetRecordCount(int(GetIntLE(Header() + MdxHeaderLayout::PageCounter)));
  } else {
    createTagObjects(0);
    SelectTagByNumber(0);
    EmptyTag();
    WriteHeader();
    Flush();
    cache_->Clear();
    SetRecordCount(TTagHeader(Header()).PageCount());
  }
  RangeSet = false;
  unlockHeaderBlock();
}

void TIndexFile::SetTableName(const std::string& Name) {
  if (!IsMdx()) return;
  // The field is cleared first, so a shorter name leaves no rest of the old one. A name that fills
  // the field has no zero behind it.
  std::memset(Header() + MdxHeaderLayout::BaseName, 0, MdxHeaderLayout::BaseNameSize);
  std::string name = BaseName(Name).substr(0, MdxHeaderLayout::BaseNameSize);
  std::memcpy(Header() + MdxHeaderLayout::BaseName, name.data(), name.size());
  WriteHeader();
}
