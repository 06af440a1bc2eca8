// The table file's maintenance: index upkeep for deletion marks, emptying the
// table, and rebuilding it for a new field list or without deleted records.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/byte_order.h"
#include "dbf/table_file_layout.h"
#include "dbf/table_file.h"
#include "dbf/engine_errors.h"
#include "dbf/number_text.h"
#include "dbf/file_paths.h"
#include "platform/classes/streams.h"
#include "platform/rtl/scoped_value.h"

namespace {

// "T.dbf" with number 3 gives "T_3.dbf".
std::string NumberedName(const std::string& FileName, int Number) {
  std::size_t slash = FileName.rfind('/');
  std::size_t dot = FileName.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = FileName.size();
  return FileName.substr(0, dot) + "_" + std::to_string(Number) + FileName.substr(dot);
}

void RemoveFile(const std::string& Name) {
  if (!Name.empty()) ::unlink(Name.c_str());
}

// Claims a free numbered name beside the table (and the memo name beside that
// when MemoExt is not empty) by creating the files with O_EXCL, so that no other
// program's file is ever overwritten; answers the table name.
std::string ReserveNumberedName(const std::string& FileName, const std::string& MemoExt, std::string& MemoName) {
  for (int number = 1;; ++number) {
    std::string name = NumberedName(FileName, number);
    int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw EDbfError(std::string("Cannot create \"") + name + "\": " + std::strerror(errno));
    }
    ::close(fd);
    if (MemoExt.empty()) return name;
    MemoName = FindCompanionFile(name, MemoExt);
    fd = ::open(MemoName.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    RemoveFile(name);
  }
}

// Hard-links Source under the first free numbered backup name (link() never
// replaces an existing file), with the memo file beside it under the same
// number; answers the backup's table name.
std::string LinkBackup(const std::string& Source, const std::string& Memo, const std::string& MemoExt,
                       std::string& BackupMemo) {
  for (int number = 1;; ++number) {
    std::string name = NumberedName(Source, number);
    if (::link(Source.c_str(), name.c_str()) != 0) {
      if (errno == EEXIST) continue;
      throw EDbfError(std::string("Cannot keep a backup of \"") + Source + "\": " + std::strerror(errno));
    }
    if (Memo.empty()) return name;
    BackupMemo = FindCompanionFile(name, MemoExt);
    if (::link(Memo.c_str(), BackupMemo.c_str()) == 0) return name;
    int error = errno;
    RemoveFile(name);
    BackupMemo.clear();
    if (error != EEXIST)
      throw EDbfError(std::string("Cannot keep a backup of \"") + Memo + "\": " + std::strerror(error));
  }
}

void ReplaceFile(const std::string& From, const std::string& To) {
  if (::rename(From.c_str(), To.c_str()) != 0)
    throw EDbfError(std::string("Cannot rename \"") + From + "\" to \"" + To + "\": " + std::strerror(errno));
}

bool IsNumberLetter(char c) { return c == 'N' || c == 'F'; }

bool IsBlank(const std::uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] != ' ') return false;
  return true;
}

}  // namespace

void TDbfFile::RecordDeleted(int RecNo, const std::uint8_t* RecordImage) {
  if (Indexes) Indexes->RecordDeleted(RecNo, RecordImage);
}

void TDbfFile::RecordRecalled(int RecNo, const std::uint8_t* RecordImage) {
  if (Indexes) Indexes->RecordRecalled(RecNo, RecordImage);
}

void TDbfFile::Zap() {
  CheckExclusiveAccess();
  SetRecordCount(0);
  PutIntLE(header_.data() + DbfHeaderLayout::RecordCount, 0);
  WriteHeader();
  if (Indexes) Indexes->RegenerateIndexes();
}

namespace {

// How one field of the new table gets its value from the old record.
struct TFieldCopy {
  const TDbfFieldDef* Source;
  const TDbfFieldDef* Dest;
};

// Numbers are carried by value: the old text is read and written again with the
// new width and decimals, so N(6,0) 123 becomes N(8,2) 123.00. A value the new
// width cannot hold is refused.
void CopyNumber(const TFieldCopy& c, const std::uint8_t* Src, std::uint8_t* Dst) {
  const char* text = reinterpret_cast<const char*>(Src + c.Source->Offset);
  char* out = reinterpret_cast<char*>(Dst + c.Dest->Offset);
  int width = c.Dest->Size();
  if (IsBlank(Src + c.Source->Offset, c.Source->Size())) {
    std::memset(out, ' ', std::size_t(width));
    return;
  }
  // Numbers are right-aligned: the digits start after the leading blanks.
  int blanks = 0;
  while (blanks < c.Source->Size() && text[blanks] == ' ') ++blanks;
  bool fits;
  if (c.Source->Precision() == 0 && c.Dest->Precision() == 0)
    fits = IntToText(width, ' ', out, Int64FromText(text + blanks, c.Source->Size() - blanks, 0));
  else fits = FloatToText(width, c.Dest->Precision(), out, FloatFromText(text, c.Source->Size()));
  if (!fits)
    throw EDbfError(
        DbfMessages::ValueTooWide(c.Dest->FieldName, std::string(text, std::size_t(c.Source->Size())), width));
}

void CopyBytes(const TFieldCopy& c, const std::uint8_t* Src, std::uint8_t* Dst) {
  int n = std::min(c.Source->Size(), c.Dest->Size());
  std::memcpy(Dst + c.Dest->Offset, Src + c.Source->Offset, std::size_t(n));
}

}  // namespace

void TDbfFile::RestructureTable(const TDbfFieldDefs* NewFieldDefs, bool Pack) {
  if (recordSize_ <= 0 || (!NewFieldDefs && !Pack)) return;
  if (IsMemoryMode(mode_)) throw EDbfError(DbfMessages::RestructureInMemory);
  CheckExclusiveAccess();
  const TDbfFieldDefs& dest = NewFieldDefs ? *NewFieldDefs : FieldDefs;
  bool destBlobs = false;
  for (int i = 0; i < dest.Count(); ++i) destBlobs = destBlobs || dest.Items(i)->IsBlob();
  std::string memoExt = MemoExtension();
  std::string oldMemo = MemoFile ? FindCompanionFile(fileName_, memoExt) : std::string();
  if (!DbfFileExists(oldMemo)) oldMemo.clear();
  // A new field list keeps the old table under the first free numbered name;
  // the new table is built under the next one.
  std::string backup, backupMemo;
  if (NewFieldDefs) backup = LinkBackup(fileName_, oldMemo, memoExt, backupMemo);
  std::string tempMemo;
  std::string tempName;
  TScopeExit removeBackups([&] {
    RemoveFile(backup);
    RemoveFile(backupMemo);
  });
  tempName = ReserveNumberedName(fileName_, destBlobs ? memoExt : std::string(), tempMemo);

  TDbfFile target;
  int written = 0;
  TScopeExit removeCopy([&] {
    target.Close();
    RemoveFile(tempName);
    RemoveFile(tempMemo);
  });
  {
    // The new list takes over the next autoincrement values of the fields it copies.
    TDbfFieldDefs defs;
    defs.DbfVersion = DbfVersion;
    for (int i = 0; i < dest.Count(); ++i) {
      TDbfFieldDef* def = defs.AddFieldDef();
      def->Assign(dest.Items(i));
      int from = NewFieldDefs ? dest.Items(i)->CopyFrom : i;
      if (from >= 0 && from < FieldDefs.Count()) def->AutoInc = FieldDefs.Items(from)->AutoInc;
    }
    target.SetFileName(tempName);
    target.SetMode(pmExclusiveCreate);
    target.SetAutoCreate(true);
    target.DbfVersion = DbfVersion;
    target.FileLangId = FileLangId;
    target.DateTimeHandling = DateTimeHandling;
    target.Open();
    target.CreateTable(defs, MemoFile && MemoFile->BlockSize > 0 ? MemoFile->BlockSize : 512);

    std::vector<TFieldCopy> plan;
    std::vector<TFieldCopy> memos;
    for (int i = 0; i < dest.Count(); ++i) {
      int from = NewFieldDefs ? dest.Items(i)->CopyFrom : i;
      if (from < 0 || from >= FieldDefs.Count()) continue;
      TFieldCopy c{FieldDefs.Items(from), target.FieldDefs.Items(i)};
      if (c.Dest->IsBlob() && c.Source->IsBlob()) memos.push_back(c);
      else plan.push_back(c);
    }

    std::vector<std::uint8_t> src(static_cast<std::size_t>(recordSize_));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(target.RecordSize()));
    TMemoryStream memo;
    int count = GetRecordCount();
    for (int recNo = 1; recNo <= count; ++recNo) {
      ReadRecord(recNo, src.data());
      if (Pack && src[0] == '*') continue;
      if (NewFieldDefs) {
        target.InitRecord(out.data());
        out[0] = src[0];
        for (const TFieldCopy& c : plan) {
          if (IsNumberLetter(c.Source->NativeFieldType()) && IsNumberLetter(c.Dest->NativeFieldType()))
            CopyNumber(c, src.data(), out.data());
          else CopyBytes(c, src.data(), out.data());
        }
      } else {
        out = src;
      }
      for (const TFieldCopy& c : memos) {
        std::int32_t block = 0;
        if (!MemoFile || !GetFieldData(*c.Source, ftInteger, false, src.data(), &block) || block <= 0) {
          target.SetFieldData(c.Dest->Index() + 1, ftInteger, false, nullptr, out.data());
          continue;
        }
        MemoFile->ReadMemo(block, &memo);
        int newBlock = 0;
        target.MemoFile->WriteMemo(newBlock, 0, &memo);
        std::int32_t value = newBlock;
        target.SetFieldData(c.Dest->Index() + 1, ftInteger, false, newBlock ? &value : nullptr, out.data());
      }
      target.WriteRecord(++written, out.data());
    }
    PutIntLE(target.Header() + DbfHeaderLayout::RecordCount, std::uint32_t(written));
    // The production index stays with the table and is rebuilt once the new
    // table has replaced the old one.
    target.Header()[DbfHeaderLayout::ProductionIndex] = header_[DbfHeaderLayout::ProductionIndex];
    target.WriteHeader();
    if (target.WriteError()) throw EDbfWriteError(DbfMessages::WriteError);
    target.Close();
  }
  removeCopy.Dismiss();
  removeBackups.Dismiss();

  // The old files stay in place until the new ones replace them by rename():
  // at every moment the table's name holds either the old or the new table.
  Close();
  DisableForceCreate();
  ReplaceFile(tempName, fileName_);
  if (destBlobs) ReplaceFile(tempMemo, oldMemo.empty() ? FindCompanionFile(fileName_, memoExt) : oldMemo);
  else RemoveFile(oldMemo);
  Open();
  if (Indexes) {
    Indexes->TableReopened();
    Indexes->RegenerateIndexes();
  }
}
