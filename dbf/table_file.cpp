/*
 * Opens, creates and updates dBase and FoxPro table files. Open works from the fixed part of the
 * header outwards: level, sizes, code page, field definitions, memo file, then corrections of the
 * header. CreateTable builds the same header in a local buffer and takes it over once its sizes
 * are known to fit. Record changes go through Insert, or through LockRecord followed by
 * UnlockRecord, which keep the index keys, the record and the header in step and undo them after a
 * write error. Page 0 is the lock for the header; other pages are record numbers.
 */
#include "dbf/table_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "dbf/byte_order.h"
#include "dbf/table_file_layout.h"
#include "dbf/engine_errors.h"
#include "dbf/engine_settings.h"
#include "dbf/language_drivers.h"
#include "dbf/file_paths.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/scoped_value.h"

namespace {

// Stands where the next descriptor's name would begin and so ends the field list.
constexpr std::uint8_t kEndOfHeader = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr int kFoxProBacklink = 263;  // the FoxPro header's bytes after the descriptors
constexpr int kMaxFieldCount = 4095;

std::string UpperAscii(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A zero-terminated name of at most Max bytes.
std::string NameAt(const std::uint8_t* p, int Max) {
  int n = 0;
  while (n < Max && p[n]) ++n;
  return std::string(reinterpret_cast<const char*>(p), std::size_t(n));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits up to the first other character: "866" gives 866, "43x" gives 43, and text without a
// leading digit gives 0. Callers pass at most three characters, so the sum cannot overflow.
int LeadingNumber(std::string_view s) {
  int v = 0, n = 0;
  for (char c : s) {
    if (!IsDigit(c)) break;
    v = v * 10 + (c - '0');
    ++n;
  }
  return n ? v : 0;
}

bool IsBlobType(TFieldType t) {
  return t == ftBlob || t == ftMemo || t == ftGraphic || t == ftFmtMemo || t == ftDBaseOle;
}

}  // namespace

TDbfFile::TDbfFile() {}

TDbfFile::~TDbfFile() { Close(); }

void TDbfFile::Open() {
  if (active_) return;
  OpenFile();
  // A table being created has no header to read yet; CreateTable supplies it.
  if (IsCreateMode(mode_)) return;
  // From here to the Dismiss at the end, an exception closes the file again, so a failed Open
  // leaves nothing half open.
  TScopeExit closeOnFailure([&] { Close(); });
  // The level and both sizes lie in the fixed part, so that is taken first; the full length is set
  // once it has been read and checked.
  SetHeaderSize(DbfHeaderLayout::Descriptors);
  detectLevel();
  FieldDefs.DbfVersion = DbfVersion;
  int recordSize = GetWordLE(header_.data() + DbfHeaderLayout::RecordSize);
  int headerSize = GetWordLE(header_.data() + DbfHeaderLayout::HeaderSize);
  // A header without sizes is accepted as a table with no records, and nothing more is read from
  // it. checkRecordsWritable refuses writes to it later.
  if (recordSize == 0 || headerSize == 0) {
    SetRecordSize(0);
    SetHeaderSize(0);
    recordCount_ = 0;
    needRecalc_ = false;
    closeOnFailure.Dismiss();
    return;
  }
  if (headerSize < DbfHeaderLayout::Descriptors)
    throw EDbfError(DbfMessages::InvalidDbfFileBecause("The header size " + std::to_string(headerSize) +
                                                       " is smaller than the table header (32 bytes)."));
  if (headerSize > cachedSize_)
    throw EDbfError(DbfMessages::InvalidDbfFileBecause("The header size " + std::to_string(headerSize) +
                                                       " runs past the end of the file (" +
                                                       std::to_string(cachedSize_) + " bytes)."));
  SetHeaderSize(headerSize);
  SetRecordSize(recordSize);
  detectCodePage();
  // The default serves only when the file names no code page.
  UseCodePage = FileCodePage != 0 ? FileCodePage : DbfGlobals().DefaultOpenCodePage;
  ReadFieldDefs();
  // Has to follow ReadFieldDefs, because the field types decide whether there is a memo file.
  if (HasBlobs()) openMemoFile(false, 0);
  bool dropIndexLink = false;
  if (DbfVersion != tlFoxPro && header_[DbfHeaderLayout::ProductionIndex] != 0 &&
      !DbfFileExists(FindCompanionFile(fileName_, ".mdx"))) {
    // Without a handler the link to the missing index is dropped.
    dropIndexLink = true;
    if (OnIndexMissing) OnIndexMissing(dropIndexLink);
  }
  // Corrections of the header: a count the file size contradicts (a writer
  // that died between counting and writing), the memo bit of the version
  // byte, and a production index that is gone.
  auto correct = [&] {
    bool changed = false;
    int count = GetRecordCount();
    // Sizes that do not divide the file leave its count alone: by them the
    // count would drop records that are there.
    if (!recordsMisaligned() && std::uint32_t(count) != GetIntLE(header_.data() + DbfHeaderLayout::RecordCount)) {
      PutIntLE(header_.data() + DbfHeaderLayout::RecordCount, std::uint32_t(count));
      changed = true;
    }
    std::uint8_t version = header_[DbfHeaderLayout::Version];
    // With a memo field 0x03 becomes 0x83, and without one 0x83 goes back to 0x03. FoxPro's
    // version bytes are left as they are.
    if (DbfVersion != tlFoxPro) version = HasBlobs() ? version | 0x80 : version & 0x7F;
    if (version != header_[DbfHeaderLayout::Version]) {
      header_[DbfHeaderLayout::Version] = version;
      changed = true;
    }
    if (dropIndexLink && header_[DbfHeaderLayout::ProductionIndex] != 0) {
      header_[DbfHeaderLayout::ProductionIndex] = 0;
      changed = true;
    }
    return changed;
  };
  // A read-only table keeps its corrections in memory only; a shared one
  // makes them again under the header lock on the header as it is now.
  if (correct() && mode_ != pmReadOnly) {
    if (needLocks_) {
      LockPage(0, true);
      // Reading the header again overwrites the corrections made above, which is why they are
      // repeated before the write.
      ReadHeader();
      correct();
    }
    WriteHeader();
    if (needLocks_) UnlockPage(0);
  }
  closeOnFailure.Dismiss();
}

void TDbfFile::Close() {
  // The memo file goes first, as it was built with a pointer to this table.
  if (MemoFile) {
    MemoFile->CloseMemo();
    MemoFile.reset();
  }
  CloseFile();
  PrevBuffer.clear();
  // InitRecord tells a stale default record only by its size, so without this the next table with
  // equally long records would start with this one's defaults.
  defaultBuffer_.clear();
  // CreateTable picks the default language only when this is 0; a value left behind would pass to
  // the next table.
  FileLangId = 0;
}

// A dBase II file starts with the version byte 2 like FoxBASE tables but keeps
// its field descriptors (16 bytes each) from offset 8, where a FoxBASE header
// keeps its header size.
bool TDbfFile::isDbase2Layout() {
  int headerSize = GetWordLE(header_.data() + DbfHeaderLayout::HeaderSize);
  // A header size that cannot be true means these bytes are something else, namely dBase II
  // descriptors.
  if (headerSize <= DbfHeaderLayout::Descriptors || headerSize > cachedSize_) return true;
  std::vector<std::uint8_t> header(static_cast<std::size_t>(headerSize));
  ReadBlock(header.data(), headerSize, 0);
  // Only descriptor boundaries are tested, since the same byte value inside a descriptor proves
  // nothing.
  for (int at = DbfHeaderLayout::Descriptors; at < headerSize; at += FieldDescriptorLayout::Size)
    if (header[std::size_t(at)] == kEndOfHeader) return false;
  return true;
}

void TDbfFile::detectLevel() {
  std::uint8_t b = header_[DbfHeaderLayout::Version];
  // The low three bits give the family: 0x83 and 0x8B both give 3, and 0xF5 gives 5. Visual
  // FoxPro's 0x30 and 0x31 give 0 and 1 and are caught in the default branch.
  switch (b & 7) {
    case 2:
      if (b == 0x02 && isDbase2Layout()) throw EDbfError(DbfMessages::InvalidDbfFile);
      DbfVersion = tlFoxPro;
      return;
    case 5: DbfVersion = tlFoxPro; return;
    case 3:
      // The 08 bit marks dBase IV's memo layout whatever the language byte says.
      DbfVersion = (header_[DbfHeaderLayout::LanguageId] != 0 || (b & 0x08)) ? tlDbase4 : tlDbase3;
      return;
    case 4: DbfVersion = tlDbase7; return;
    default:
      if ((b & 0xFE) == 0x30) {
        DbfVersion = tlFoxPro;
        return;
      }
      throw EDbfError(DbfMessages::InvalidDbfFile);
  }
}

std::string TDbfFile::LanguageStr() const {
  // Other levels have no driver name, and a header too short to hold one would be read past its
  // end.
  if (DbfVersion != tlDbase7 || headerSize_ < DbfHeaderLayout::LanguageDriverName + Dbase7DescriptorLayout::NameSize)
    return std::string();
  return NameAt(header_.data() + DbfHeaderLayout::LanguageDriverName, DbfHeaderLayout::LanguageDriverNameLength);
}

void TDbfFile::detectCodePage() {
  // Before dBase VII the header holds a language byte that indexes the code page table; dBase VII
  // stores a driver name that has to be taken apart.
  if (DbfVersion != tlDbase7) {
    FileLangId = header_[DbfHeaderLayout::LanguageId];
    FileCodePage = LangIdToCodePage[FileLangId];
    return;
  }
  std::string name = LanguageStr();
  FileCodePage = 0;
  if (name.rfind("DB", 0) == 0) {
    if (name.compare(2, 3, "WIN") == 0 || name.compare(2, 6, "HEBREW") == 0) {
      FileCodePage = 1251;
    } else {
      std::string_view digits = std::string_view(name).substr(2, 3);
      FileCodePage = LeadingNumber(digits);
      // Code pages may have four digits: "DB125" followed by "2" gives 125 and then 125 * 10 + 2 =
      // 1252, while "DB437US0" stays at 437 because a letter follows.
      if (FileCodePage != 0 && digits.size() == 3 && name.size() > 5 && IsDigit(name[5]))
        FileCodePage = FileCodePage * 10 + (name[5] - '0');
    }
  } else if (name.rfind("FOX", 0) == 0) {
    FileCodePage = name.compare(5, 3, "WIN") == 0 ? 1251 : LeadingNumber(std::string_view(name).substr(5, 3));
  }
  // A name whose code-page part is no number names no language id.
  try {
    FileLangId = LangIdFromDriverName(name);
  } catch (const EConvertError&) {
    FileLangId = 0;
  }
}

void TDbfFile::ReadFieldDefs() {
  bool level7 = DbfVersion == tlDbase7;
  int descSize = level7 ? Dbase7DescriptorLayout::Size : FieldDescriptorLayout::Size;
  int fixed = level7 ? DbfHeaderLayout::Dbase7Descriptors : DbfHeaderLayout::Descriptors;
  FieldDefs.Clear();
  FieldDefs.DbfVersion = DbfVersion;
  // Both pointed at definitions that Clear has just removed.
  LockField = nullptr;
  NullField = nullptr;
  HasAutoInc = false;
  // The most descriptors the header has room for; the end mark normally stops the loop earlier.
  int total = std::max(0, (headerSize_ - fixed) / descSize);
  // Byte 0 of a record is its deletion mark, so the first field starts at 1.
  int offset = 1;
  int nullPosition = 0;
  int count = 0;
  for (int i = 0; i < total; ++i) {
    int at = fixed + i * descSize;
    if (header_[std::size_t(at)] == kEndOfHeader) break;
    if (++count > kMaxFieldCount) throw EDbfError(DbfMessages::InvalidFieldCount(total));
    const std::uint8_t* d = header_.data() + at;
    std::string name =
        UpperAscii(NameAt(d, level7 ? Dbase7DescriptorLayout::NameSize : FieldDescriptorLayout::NameSize));
    char letter = char(d[level7 ? Dbase7DescriptorLayout::Letter : FieldDescriptorLayout::Letter]);
    int length = d[level7 ? Dbase7DescriptorLayout::Length : FieldDescriptorLayout::Length];
    int decimals = d[level7 ? Dbase7DescriptorLayout::Decimals : FieldDescriptorLayout::Decimals];
    std::uint32_t autoInc = level7 ? GetIntLE(d + Dbase7DescriptorLayout::NextAutoInc) : 0;
    // FoxPro keeps the high byte of a character field's length in the decimals byte: length 44
    // with decimals 1 means 300.
    if (DbfVersion == tlFoxPro && (letter == 'C' || letter == 'c')) {
      length += 256 * decimals;
      decimals = 0;
    }
    TDbfFieldDef* def = FieldDefs.AddFieldDef();
    def->FieldName = name;
    def->Offset = offset;
    def->SetSize(length);
    def->SetPrecision(decimals);
    def->AutoInc = autoInc;
    def->SetNativeFieldType(letter);
    if (name.empty() || def->FieldType() == ftUnknown) throw EDbfError(DbfMessages::InvalidDbfFile);
    checkFieldFits(*def, length);
    if (def->NativeFieldType() == '+') HasAutoInc = true;
    bool nullable = DbfVersion == tlFoxPro &&
                    (d[FieldDescriptorLayout::FoxProFlags] & FieldDescriptorLayout::FoxProNullable) &&
                    name != "_NULLFLAGS";
    // Counts nullable fields only, in descriptor order; the number is the field's bit in
    // _NULLFLAGS, and -1 means the field has none.
    def->NullPosition = nullable ? nullPosition++ : -1;
    if (name == "_DBASELOCK") {
      LockField = def;
      def->IsLockField = true;
      // The first 8 bytes of the lock field hold the counter, time and date, so a field of 24
      // leaves at most 16 for the user name.
      LockUserLen = std::min(length - 8, DbfGlobals().UserNameLen);
    } else if (name == "_NULLFLAGS") {
      NullField = def;
    }
    // The stored lengths place the fields, whatever the letter's rules say.
    offset += length;
  }
  // Comes after the loop because the entries refer to fields by number, and the structure starts
  // behind the last descriptor.
  if (level7) readFieldProperties(count);
}

// A field longer than its letter allows, or one whose bytes (as stored, and as
// its values are read and written) end past the record, makes the file
// invalid: its values would be read from and written to other fields' and
// records' bytes. Records longer than their fields are fine.
void TDbfFile::checkFieldFits(const TDbfFieldDef& Field, int StoredLength) const {
  auto refuse = [&](const std::string& why) {
    throw EDbfError(DbfMessages::InvalidDbfFileBecause("Field \"" + Field.FieldName + "\" " + why));
  };
  int width = FieldValueWidth(Field, DbfVersion);
  // Binary fields must also not be shorter than their value, since reading one takes the full
  // width whatever length is stored.
  if (StoredLength > Field.Size() || (StoredLength < width && IsBinaryField(Field, DbfVersion)))
    refuse("is " + std::to_string(StoredLength) + " bytes long, which a '" + std::string(1, Field.NativeFieldType()) +
           "' field cannot be.");
  // One past the field's last byte: a field at offset 1 of length 10 ends at 11 and just fits a
  // record of 11 bytes.
  int end = Field.Offset + std::max(StoredLength, width);
  if (end > recordSize_)
    refuse("ends at byte " + std::to_string(end) + ", past the record size " + std::to_string(recordSize_) + ".");
}

// The dBase VII field-properties structure after the descriptors: required
// flags and default, minimum and maximum values.
void TDbfFile::readFieldProperties(int FieldCount) {
  using namespace FieldPropertiesLayout;
  // The extra byte is the end mark after the descriptors.
  int start = DbfHeaderLayout::Dbase7Descriptors + FieldCount * Dbase7DescriptorLayout::Size + 1;
  if (headerSize_ - start < HeadSize) return;
  const std::uint8_t* s = header_.data() + start;
  int available = headerSize_ - start;
  int entries = GetWordLE(s + EntryCount);
  int first = GetWordLE(s + FirstEntry);
  for (int i = 0; i < entries; ++i) {
    int at = first + i * EntrySize;
    // An entry outside the header ends the walk, so a false entry count cannot lead past the
    // buffer.
    if (at < 0 || at + EntrySize > available) break;
    const std::uint8_t* e = s + at;
    int fieldNo = GetWordLE(e + FieldNo);
    // Field numbers start at 1; an entry for a field that does not exist is skipped.
    if (fieldNo < 1 || fieldNo > FieldDefs.Count()) continue;
    TDbfFieldDef* def = FieldDefs.Items(fieldNo - 1);
    int kind = e[Kind];
    int valueAt = GetWordLE(e + ValueAt);
    int valueLen = GetWordLE(e + ValueLength);
    if (kind == KindRequired) {
      def->Required = true;
      continue;
    }
    // Value positions count from the start of this structure, as entry positions do, and a value
    // running past the header is ignored.
    if (kind < KindMinimum || kind > KindDefault || valueAt + valueLen > available) continue;
    def->AllocBuffers();
    std::uint8_t* target = kind == KindMinimum   ? def->MinBuf()
                           : kind == KindMaximum ? def->MaxBuf()
                                                 : def->DefaultBuf();
    if (!target) continue;
    // The shorter of the stored value and the field size is copied.
    std::memcpy(target, s + valueAt, std::size_t(std::min(valueLen, def->Size())));
    (kind == KindMinimum ? def->HasMin : kind == KindMaximum ? def->HasMax : def->HasDefault) = true;
  }
}

bool TDbfFile::HasBlobs() const {
  for (int i = 0; i < FieldDefs.Count(); ++i)
    if (IsBlobType(FieldDefs.Items(i)->FieldType())) return true;
  return false;
}

void TDbfFile::openMemoFile(bool Create, int BlockSize) {
  std::string name = IsMemoryMode(mode_) ? std::string() : FindCompanionFile(fileName_, MemoExtension());
  // A table whose memo file is missing still opens, with a null memo file in its place. In memory
  // mode there is no file to look for, and the memo works on MemoStream.
  if (!Create && !IsMemoryMode(mode_) && !DbfFileExists(name)) MemoFile = std::make_unique<TNullMemoFile>(this);
  else if (DbfVersion == tlFoxPro) MemoFile = std::make_unique<TFoxProMemoFile>(this);
  else MemoFile = std::make_unique<TDbaseMemoFile>(this);
  MemoFile->SetFileName(name);
  if (IsMemoryMode(mode_)) MemoFile->SetStream(MemoStream);
  MemoFile->SetMode(mode_);
  MemoFile->SetAutoCreate(Create && autoCreate_);
  // Open passes 0 for an existing memo; CreateTable passes the wanted size. All settings have to
  // be made before OpenMemo.
  MemoFile->BlockSize = BlockSize;
  MemoFile->DbfVersion = DbfVersion;
  MemoFile->OpenMemo();
}

void TDbfFile::CreateTable(const TDbfFieldDefs& AFieldDefs, int MemoBlockSize) {
  bool level7 = DbfVersion == tlDbase7;
  bool fox = DbfVersion == tlFoxPro;
  int descSize = level7 ? Dbase7DescriptorLayout::Size : FieldDescriptorLayout::Size;
  int fixed = level7 ? DbfHeaderLayout::Dbase7Descriptors : DbfHeaderLayout::Descriptors;
  if (FileLangId == 0) FileLangId = DbfGlobals().DefaultCreateLangId;
  FileCodePage = UseCodePage = LangIdToCodePage[FileLangId];

  // AFieldDefs must not be this table's own list, which is emptied here before the other is read.
  FieldDefs.Clear();
  FieldDefs.DbfVersion = DbfVersion;
  int count = AFieldDefs.Count();
  // Descriptors, fixed part and end mark, plus FoxPro's tail: two FoxPro fields make 2 * 32 + 32 +
  // 1 + 263 = 360 bytes.
  int headerSize = count * descSize + fixed + 1 + (fox ? kFoxProBacklink : 0);
  std::vector<std::uint8_t> header(std::size_t(headerSize), 0);
  // A reference into the buffer, so the later changes for field letters and memos land in the
  // header itself.
  std::uint8_t& version = header[DbfHeaderLayout::Version];
  version = level7 ? DbfHeaderLayout::VersionDbase7
            : fox  ? DbfHeaderLayout::VersionFoxPro
                   : DbfHeaderLayout::VersionDbase;
  if (level7) {
    std::string driver = LangDriverName(FileCodePage, LangIdToLocale[FileLangId], false)
                             .substr(0, DbfHeaderLayout::LanguageDriverNameLength);
    std::memcpy(header.data() + DbfHeaderLayout::LanguageDriverName, driver.data(), driver.size());
  } else if (DbfVersion != tlDbase3) {
    // dBase III gets no language byte, because detectLevel takes a nonzero one as the sign of
    // dBase IV.
    header[DbfHeaderLayout::LanguageId] = FileLangId;
  }
  int offset = 1;
  bool blobs = false;
  for (int i = 0; i < count; ++i) {
    const TDbfFieldDef& src = *AFieldDefs.Items(i);
    TDbfFieldDef* def = FieldDefs.AddFieldDef();
    def->Assign(const_cast<TDbfFieldDef*>(&src));
    if (CopyDateTimeAsString && def->FieldType() == ftDateTime) {
      def->SetNativeFieldType('C');
      def->SetSize(22);
    }
    def->FieldName = UpperAscii(def->FieldName);
    def->Offset = offset;
    char letter = def->NativeFieldType();
    // Numbering starts at 1 in a new autoincrement field.
    def->AutoInc = letter == '+' ? std::max<std::uint32_t>(src.AutoInc, 1) : 0;
    int length = def->Size(), decimals = def->Precision();
    // The counterpart of the split length in ReadFieldDefs: 300 is stored as decimals 1 and length
    // 44.
    if (fox && letter == 'C') {
      decimals = length >> 8;
      length &= 0xFF;
    }
    std::uint8_t* d = header.data() + fixed + i * descSize;
    if (level7) {
      // Names longer than the descriptor allows are cut; shorter ones are padded by the zeroed
      // buffer.
      std::memcpy(d + Dbase7DescriptorLayout::Name, def->FieldName.data(),
                  std::min<std::size_t>(def->FieldName.size(), Dbase7DescriptorLayout::NameLength));
      d[Dbase7DescriptorLayout::Letter] = std::uint8_t(letter);
      d[Dbase7DescriptorLayout::Length] = std::uint8_t(length);
      d[Dbase7DescriptorLayout::Decimals] = std::uint8_t(decimals);
      PutIntLE(d + Dbase7DescriptorLayout::NextAutoInc, def->AutoInc);
    } else {
      std::memcpy(d + FieldDescriptorLayout::Name, def->FieldName.data(),
                  std::min<std::size_t>(def->FieldName.size(), FieldDescriptorLayout::NameLength));
      d[FieldDescriptorLayout::Letter] = std::uint8_t(letter);
      // ReadFieldDefs does not use this stored offset; it adds up the lengths instead.
      if (fox) PutIntLE(d + FieldDescriptorLayout::FoxProOffset, std::uint32_t(offset));
      d[FieldDescriptorLayout::Length] = std::uint8_t(length);
      d[FieldDescriptorLayout::Decimals] = std::uint8_t(decimals);
    }
    // Letters only Visual FoxPro knows make it a Visual FoxPro table; its
    // double 'B' and integer 'I' fields too, which older readers would take
    // for memo and unknown fields.
    if (fox && version == DbfHeaderLayout::VersionFoxPro && std::strchr("+0OTYBI", letter) && letter) version = 0x30;
    // Follows the step to 0x30, so a first field of type '+' goes through both. Later fields leave
    // 0x31 alone, as neither test matches it.
    if (fox && version == 0x30 && letter == '+') version = 0x31;
    blobs = blobs || IsBlobType(def->FieldType());
    // The full size is added, not length, which for a long FoxPro text field now holds just the
    // low byte.
    offset += def->Size();
  }
  header[std::size_t(fixed + count * descSize)] = kEndOfHeader;
  if (blobs) {
    // Marks the memo. The 0x08 part of 0x88 is the bit by which detectLevel knows dBase IV, so
    // dBase III gets 0x80 alone; a Visual FoxPro byte stays unchanged.
    if (DbfVersion == tlDbase3) version |= 0x80;
    else if (fox) version = version == DbfHeaderLayout::VersionFoxPro ? 0xF5 : version;
    else version |= 0x88;
  }
  // Both sizes are stored in 16 bits, so 65535 is the limit. The test comes before header_ or the
  // file is touched, and a refused table keeps no field definitions.
  if (offset > 0xFFFF || headerSize > 0xFFFF) {
    FieldDefs.Clear();
    throw EDbfError(DbfMessages::TableTooLarge(offset, headerSize));
  }
  PutWordLE(header.data() + DbfHeaderLayout::RecordSize, std::uint16_t(offset));
  PutWordLE(header.data() + DbfHeaderLayout::HeaderSize, std::uint16_t(headerSize));
  // header_ must have its full length before the copy below writes into it.
  SetHeaderSize(headerSize);
  std::copy(header.begin(), header.end(), header_.begin());
  SetRecordSize(offset);
  markHeaderModified();
  FlushHeader();
  WriteHeader();
  if (blobs && !MemoFile) openMemoFile(true, MemoBlockSize);
}

TDbfFieldDef* TDbfFile::FindFieldDef(const std::string& Name) const {
  // Names are stored in upper case, so only the argument needs converting. Of two fields with the
  // same name the first is found, and an unknown name gives null.
  std::string upper = UpperAscii(Name);
  for (int i = 0; i < FieldDefs.Count(); ++i)
    if (FieldDefs.Items(i)->FieldName == upper) return FieldDefs.Items(i);
  return nullptr;
}

void TDbfFile::WriteHeader() {
  if (headerSize_ == 0) return;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::uint8_t* updated = header_.data() + DbfHeaderLayout::Updated;
  // Years count from 1900, so 2024 is stored as 124.
  updated[0] = std::uint8_t(tm.tm_year);
  updated[1] = std::uint8_t(tm.tm_mon + 1);
  updated[2] = std::uint8_t(tm.tm_mday);
  TPagedFile::WriteHeader();
  // The end mark follows the last record: in shared use the file's records,
  // which may run ahead of the count while others append. Sizes that do not
  // divide the file give no place for it that is sure to be past the records.
  if (recordsMisaligned()) return;
  int last = int(GetIntLE(header_.data() + DbfHeaderLayout::RecordCount));
  if (needLocks_) last = GetRecordCount();
  std::uint8_t eof = kEndOfFile;
  // The mark lies where the next record would begin, and an append overwrites it.
  WriteBlock(&eof, 1, CalcPageOffset(last + 1));
}

void TDbfFile::SetRecordSize(int Size) {
  TPagedFile::SetRecordSize(Size);
  // LockRecord copies as many bytes as this buffer holds, so its size must follow the record size.
  PrevBuffer.assign(std::size_t(std::max(Size, 0)), 0);
}

void TDbfFile::TryExclusive() {
  TPagedFile::TryExclusive();
  if (MemoFile) MemoFile->TryExclusive();
}

void TDbfFile::EndExclusive() {
  TPagedFile::EndExclusive();
  if (MemoFile) MemoFile->EndExclusive();
}

// ---- field values

bool TDbfFile::isNullFlagged(const TDbfFieldDef& Field, const std::uint8_t* Record) const {
  if (!NullField || Field.NullPosition < 0) return false;
  int p = Field.NullPosition;
  // A position outside the flag field counts as not null. Position 10 is byte 1, bit 2.
  if (p / 8 >= NullField->Size()) return false;
  return (Record[NullField->Offset + p / 8] >> (p % 8)) & 1;
}

bool TDbfFile::GetFieldData(int FieldNo, TFieldType ValueType, bool NativeFormat, const std::uint8_t* Src,
                            void* Dst) const {
  return GetFieldData(*FieldDefs.Items(FieldNo - 1), ValueType, NativeFormat, Src, Dst);
}

bool TDbfFile::GetFieldData(const TDbfFieldDef& Field, TFieldType ValueType, bool NativeFormat,
                            const std::uint8_t* Src, void* Dst) const {
  if (!Src) return false;
  if (isNullFlagged(Field, Src)) {
    // Only text results are emptied for a null field; for other types Dst stays as it was, and the
    // caller must go by the false result.
    if (Dst && (ValueType == ftString || ValueType == ftFixedChar || ValueType == ftWideString))
      *static_cast<char*>(Dst) = '\0';
    return false;
  }
  return DecodeFieldValue(Field, codecContext(), ValueType, NativeFormat, Src + Field.Offset, Dst);
}

void TDbfFile::SetFieldData(int FieldNo, TFieldType ValueType, bool NativeFormat, const void* Src, std::uint8_t* Dst) {
  const TDbfFieldDef& field = *FieldDefs.Items(FieldNo - 1);
  EncodeFieldValue(field, codecContext(), ValueType, NativeFormat, Src, Dst + field.Offset);
  // A null Src marks the field null; any other value clears the mark, so a field once null becomes
  // readable again.
  if (NullField && field.NullPosition >= 0 && field.NullPosition / 8 < NullField->Size()) {
    std::uint8_t& flags = Dst[NullField->Offset + field.NullPosition / 8];
    std::uint8_t bit = std::uint8_t(1u << (field.NullPosition % 8));
    flags = Src ? std::uint8_t(flags & ~bit) : std::uint8_t(flags | bit);
  }
}

void TDbfFile::InitRecord(std::uint8_t* Dst) {
  if (defaultBuffer_.size() != std::size_t(recordSize_)) {
    // The blank in byte 0 also marks the record as not deleted.
    defaultBuffer_.assign(std::size_t(recordSize_), ' ');
    for (int i = 0; i < FieldDefs.Count(); ++i) {
      const TDbfFieldDef& f = *FieldDefs.Items(i);
      std::uint8_t* at = defaultBuffer_.data() + f.Offset;
      if (f.Offset + f.Size() > recordSize_) continue;
      // Binary fields start as zero bytes, their empty form.
      if (&f == NullField) std::memset(at, 0xFF, std::size_t(f.Size()));
      else if (f.NativeFieldType() == '0' || IsBinaryField(f, DbfVersion)) std::memset(at, 0, std::size_t(f.Size()));
    }
    // A second pass, because the first fills the null flags with ones and would undo the bits
    // cleared here.
    for (int i = 0; i < FieldDefs.Count(); ++i) {
      TDbfFieldDef& f = *FieldDefs.Items(i);
      if (!f.HasDefault || !f.DefaultBuf() || f.Offset + f.Size() > recordSize_) continue;
      std::memcpy(defaultBuffer_.data() + f.Offset, f.DefaultBuf(), std::size_t(std::min(f.Size(), f.AllocSize)));
      // A field with a default does not start as null, so its bit is cleared.
      if (NullField && f.NullPosition >= 0 && f.NullPosition / 8 < NullField->Size())
        defaultBuffer_[std::size_t(NullField->Offset + f.NullPosition / 8)] &=
            std::uint8_t(~(1u << (f.NullPosition % 8)));
    }
  }
  std::copy(defaultBuffer_.begin(), defaultBuffer_.end(), Dst);
}

// ---- records under shared use

bool TDbfFile::recordsMisaligned() {
  if (recordSize_ <= 0) return false;
  std::int64_t data = streamSize() - headerOffset_ - headerSize_;
  // A remainder of 1 is the end mark. With records of 50 bytes, 500 and 501 data bytes are fine
  // and 502 are not.
  return data > 0 && data % recordSize_ > 1;
}

void TDbfFile::checkRecordsWritable() {
  // Tested first, because recordsMisaligned answers false when there is no record size.
  if (recordSize_ <= 0 || headerSize_ <= 0)
    throw EDbfError(DbfMessages::RecordsNotWritable(fileName_, "the table header gives no record size"));
  if (recordsMisaligned())
    throw EDbfError(DbfMessages::RecordsNotWritable(fileName_, "the header size " + std::to_string(headerSize_) +
                                                                   " and record size " + std::to_string(recordSize_) +
                                                                   " do not divide the file into whole records"));
}

int TDbfFile::Insert(std::uint8_t* RecordImage) {
  // Appends go one at a time under the header lock: the number is the first
  // past the records in the file, and the record, the next autoincrement
  // values and the count are written before another process may append, so
  // numbers follow each other without holes and no record is written twice.
  LockPage(0, true);
  int n = 0;
  // Guards run in reverse order, so the header stays locked until the rollback declared below has
  // finished.
  TScopeExit unlockHeader([&] { UnlockPage(0); });
  // Another process may have appended since the header was last read; the checks and the new
  // number must rest on its present state.
  ReadHeader();
  checkRecordsWritable();
  n = GetRecordCount() + 1;
  while (!LockPage(n, false)) ++n;  // held by an edit of a record beyond the end
  // A record not written whole is not appended: its bytes are cut off again,
  // and the header (count, autoincrement values) and the keys are as before.
  const std::vector<std::uint8_t> headerBefore = header_;
  const std::int64_t sizeBefore = streamSize();
  bool keysAdded = false;
  TScopeExit rollBackAppend([&] {
    // The keys come out with the same image they were added with. If adding them threw, keysAdded
    // is still false and nothing is removed here.
    if (keysAdded) Indexes->RemoveRecordKeys(n, RecordImage);
    if (writeError_) {
      // Reset before the repair writes, and again after them, so that neither the first error nor
      // one from the repair sticks to later work.
      ResetError();
      header_ = headerBefore;
      WriteHeader();
      TruncateTo(sizeBefore);
      ResetError();
    }
    UnlockPage(n);
  });
  // Must precede the keys, so that an index over an autoincrement field sees the final value.
  takeAutoIncValues(RecordImage);
  if (Indexes) {
    Indexes->AddRecordKeys(n, RecordImage);
    keysAdded = true;
  }
  PutIntLE(header_.data() + DbfHeaderLayout::RecordCount, std::uint32_t(n));
  if (LockField) stampLockField(RecordImage);
  // The record is written before the header that counts it, so a failure between the two does not
  // leave a stored count that includes a missing record.
  WriteRecord(n, RecordImage);
  if (writeError_) throw EDbfWriteError(DbfMessages::WriteError);
  WriteHeader();
  if (writeError_) throw EDbfWriteError(DbfMessages::WriteError);
  rollBackAppend.Dismiss();
  // The dismissed guard would have released this page, so it is done by hand; the header lock goes
  // on return.
  UnlockPage(n);
  return n;
}

void TDbfFile::ReserveForPost(bool Append, const std::vector<std::int64_t>& MemoSizes) {
  // One byte more than the record, for the end mark behind it.
  if (Append) Reserve(CalcPageOffset(GetRecordCount() + 1), std::int64_t(RecordSize()) + 1);
  if (MemoFile) MemoFile->ReserveAppends(MemoSizes);
  if (Indexes) Indexes->ReserveForKeys();
}

void TDbfFile::LockRecord(int RecNo, std::uint8_t* RecordImage) {
  checkRecordsWritable();
  // The lock comes before the read, so the image is the current one and stays so during the edit.
  if (!LockPage(RecNo, false)) throw EDbfError(DbfMessages::RecordLocked);
  ReadRecord(RecNo, RecordImage);
  // Saved before the lock stamp: UnlockRecord takes the old keys from this image and writes it
  // back after a failure. There is one such buffer, so a second LockRecord replaces the image of
  // the first.
  std::memcpy(PrevBuffer.data(), RecordImage, PrevBuffer.size());
  if (LockField) {
    stampLockField(RecordImage);
    WriteRecord(RecNo, RecordImage);
  }
}

void TDbfFile::UnlockRecord(int RecNo, const std::uint8_t* RecordImage) {
  // A key violation leaves the record locked and unwritten: the edit goes on.
  if (Indexes) Indexes->ChangeRecordKeys(RecNo, PrevBuffer.data(), RecordImage);
  WriteRecord(RecNo, RecordImage);
  if (writeError_) {
    ResetError();
    // With the two images swapped the call puts the old keys back, and then the old record
    // follows. The exception leaves the record locked, as a key violation does.
    if (Indexes) Indexes->ChangeRecordKeys(RecNo, RecordImage, PrevBuffer.data());
    WriteRecord(RecNo, PrevBuffer.data());
    ResetError();
    throw EDbfWriteError(DbfMessages::WriteError);
  }
  UnlockPage(RecNo);
}

void TDbfFile::ApplyAutoInc(std::uint8_t* RecordImage) {
  if (DbfVersion != tlDbase7 || !HasAutoInc) return;
  LockPage(0, true);
  TScopeExit unlockPage([&] { UnlockPage(0); });
  // The whole header again: another process may have moved the count and the
  // next values since this one read it.
  if (needLocks_) ReadHeader();
  takeAutoIncValues(RecordImage);
  // Written before the guard releases page 0, so the next process reads the advanced values.
  WriteHeader();
}

// Gives the '+' fields their next values and advances them in the held header
// (the caller holds the header lock and writes the header).
void TDbfFile::takeAutoIncValues(std::uint8_t* RecordImage) {
  // Tested here as well because Insert calls this directly, without ApplyAutoInc.
  if (DbfVersion != tlDbase7 || !HasAutoInc) return;
  for (int i = 0; i < FieldDefs.Count(); ++i) {
    TDbfFieldDef& f = *FieldDefs.Items(i);
    if (f.NativeFieldType() != '+') continue;
    // Definition i belongs to descriptor i, since both lists are built in the same order.
    std::uint8_t* stored = header_.data() + DbfHeaderLayout::Dbase7Descriptors + Dbase7DescriptorLayout::Size * i +
                           Dbase7DescriptorLayout::NextAutoInc;
    // In shared use the header just read under the lock decides, as others may have taken numbers;
    // otherwise the definition holds the next value.
    std::uint32_t v = needLocks_ ? GetIntLE(stored) : f.AutoInc;
    std::int32_t value = std::int32_t(v);
    EncodeFieldValue(f, codecContext(), ftAutoInc, false, &value, RecordImage + f.Offset);
    // With 7 as the next value the record gets 7, and both the definition and the header move on
    // to 8.
    f.AutoInc = v + 1;
    PutIntLE(stored, f.AutoInc);
  }
}

void TDbfFile::stampLockField(std::uint8_t* RecordImage) {
  std::uint8_t* p = RecordImage + LockField->Offset;
  int size = LockField->Size();
  // Without room for the counter, time and date nothing is stamped.
  if (size < 8) return;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The change counter wraps from 65535 to 0.
  PutWordLE(p, std::uint16_t(GetWordLE(p) + 1));
  p[2] = std::uint8_t(tm.tm_hour);
  p[3] = std::uint8_t(tm.tm_min);
  p[4] = std::uint8_t(tm.tm_sec);
  p[5] = std::uint8_t(tm.tm_year);
  p[6] = std::uint8_t(tm.tm_mon + 1);
  p[7] = std::uint8_t(tm.tm_mday);
  // Blanks go in first, so a shorter name leaves nothing of the previous user's.
  std::memset(p + 8, ' ', std::size_t(size - 8));
  const std::string& user = DbfGlobals().UserName;
  // With room for 16 and a name of 5 characters, 5 bytes are copied; a negative room counts as 0.
  std::memcpy(p + 8, user.data(), std::size_t(std::clamp(LockUserLen, 0, int(user.size()))));
}
