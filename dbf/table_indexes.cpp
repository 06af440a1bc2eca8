#include "dbf/table_indexes.h"

#include <unistd.h>

#include <algorithm>

#include "dbf/table_file.h"
#include "dbf/table_file_layout.h"
#include "dbf/engine_errors.h"
#include "dbf/file_paths.h"
#include "dbf/read_ahead.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/scoped_value.h"

bool IsIndexFileName(const std::string& Name) {
  std::size_t dot = Name.find_last_of("./\\");
  return dot != std::string::npos && Name[dot] == '.';
}

namespace {

// Index files follow the table's open mode; a file to create takes the
// create form of it.
TPagedOpenMode IndexMode(TPagedOpenMode TableMode, bool Create) {
  switch (TableMode) {
    case pmMemoryCreate:
    case pmMemoryOpen: return pmMemoryCreate;
    case pmReadOnly: return pmReadOnly;
    case pmExclusiveCreate:
    case pmExclusiveOpen: return Create ? pmExclusiveCreate : pmExclusiveOpen;
    default: return Create ? pmSharedCreate : pmSharedOpen;
  }
}

// Holds exclusive use of the table while a tag is made, and gives it back
// whatever happens.
class TExclusiveUse {
 public:
  explicit TExclusiveUse(TDbfFile* Table) : table_(Table), shared_(IsSharedMode(Table->Mode())) {
    if (shared_) table_->TryExclusive();
  }
  ~TExclusiveUse() {
    if (shared_) table_->EndExclusive();
  }

 private:
  TDbfFile* table_;
  bool shared_;
};

}  // namespace

TDbfIndexList::TDbfIndexList(TDbfFile* ATable) : table_(ATable) {}

TDbfIndexList::~TDbfIndexList() { Clear(); }

void TDbfIndexList::Clear() {
  indexNames_.clear();
  mdxFile_ = nullptr;
  for (auto& file : indexFiles_) file->Close();
  indexFiles_.clear();
}

void TDbfIndexList::listNames() {
  indexNames_.clear();
  for (auto& file : indexFiles_) {
    if (file->IsMdx()) file->ListTags(indexNames_);
    else indexNames_.emplace_back(file->TagName(0), file.get());
  }
}

// A name with an extension is an NDX file, found by its file name: a tag of
// the production index that shares the file's base name is another index.
TIndexFile* TDbfIndexList::GetIndexByName(const std::string& Name) const {
  if (IsIndexFileName(Name)) {
    auto fileName = [](const std::string& Path) { return Path.substr(Path.find_last_of('/') + 1); };
    for (const auto& file : indexFiles_)
      if (!file->IsMdx() && AnsiSameText(fileName(file->FileName()), fileName(Name))) return file.get();
    return nullptr;
  }
  for (const auto& [name, file] : indexNames_)
    if (AnsiSameText(name, Name)) return file;
  return nullptr;
}

std::unique_ptr<TIndexFile> TDbfIndexList::makeIndexFile(const std::string& FileName, bool Create) {
  auto file = std::make_unique<TIndexFile>(table_);
  file->SetFileName(FileName);
  file->SetMode(IndexMode(table_->Mode(), Create && !DbfFileExists(FileName)));
  file->SetAutoCreate(Create);
  file->CodePage = table_->UseCodePage;
  file->OnLocaleError = OnLocaleError;
  file->Open();
  return file;
}

void TDbfIndexList::createTag(TIndexFile* File, const std::string& Expression, const std::string& TagName,
                              TIndexOptions Options) {
  TExclusiveUse exclusive(table_);
  std::string upper = Expression;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::string selected = File->SelectedName;
  File->AddTag(upper, TagName, Options);
  // A fill that is cancelled or fails takes the new tag away again.
  TScopeExit undo([&] {
    try {
      dropNewTag(File, TagName, selected);
    } catch (const Exception&) {
      // The first failure is the one reported.
    }
  });
  RegenerateIndex(File, File->IsMdx() ? TagName : std::string());
  undo.Dismiss();
  // From now on every tag of the file takes the keys of changed records.
  File->SetSelectedOnly(false);
  listNames();
  // Only a tag of the production index makes the table name one.
  if (File->IsMdx() && table_->Mode() != pmReadOnly) {
    table_->Header()[DbfHeaderLayout::ProductionIndex] = 1;
    table_->WriteHeader();
  }
}

void TDbfIndexList::OpenIndex(const std::string& IndexName, const std::string& Expression, TIndexOptions Options,
                              bool Create) {
  TIndexFile* file = GetIndexByName(IndexName);
  if (file && file == mdxFile_ && Create) {
    file->DropTag(IndexName);
    listNames();
    file = nullptr;
  }
  if (!file && IndexName.empty()) return;
  bool isNdx = IsIndexFileName(IndexName);
  bool madeNow = false;
  if (!file && !isNdx && mdxFile_) file = mdxFile_;
  if (!file) {
    std::string fileName = isNdx ? IndexName : FindCompanionFile(table_->FileName(), ".mdx");
    bool exists = DbfFileExists(fileName);
    // Without an expression there is nothing to create a missing file from.
    if (!exists && Expression.empty()) return;
    std::unique_ptr<TIndexFile> made = makeIndexFile(fileName, Create || !Expression.empty());
    if (made->NotOpened) return;
    file = made.get();
    madeNow = !exists;
    if (exists) bringInStep(file);
    indexFiles_.push_back(std::move(made));
    if (!isNdx) mdxFile_ = file;
    listNames();
  }
  if (Expression.empty()) return;
  if (file == mdxFile_ ? !GetIndexByName(IndexName) : madeNow) createTag(file, Expression, IndexName, Options);
}

// A writer that ended half-way (killed between writing a record and its keys)
// leaves tags whose entries disagree with the table. Counted under the table's
// header lock, which every append holds from its keys to its record. A file
// open for writing is rebuilt where exclusive use can be had, so the next
// search finds every record; otherwise the tag is reported as damaged and the
// file left as it is for a writer to rebuild.
void TDbfIndexList::bringInStep(TIndexFile* File) {
  std::vector<std::pair<int, std::string>> outOfStep;
  bool lockTable = table_->NeedLocks();
  if (lockTable) table_->LockPage(0, true);
  {
    TScopeExit unlockTable([&] {
      if (lockTable) table_->UnlockPage(0);
    });
    outOfStep = File->TagsOutOfStep(table_->GetRecordCount());
  }
  if (outOfStep.empty()) return;
  bool writable = table_->Mode() != pmReadOnly && File->Mode() != pmReadOnly && !File->NoEdit;
  if (writable) {
    TExclusiveUse exclusive(table_);
    if (!IsSharedMode(table_->Mode())) {
      for (const auto& [tag, what] : outOfStep)
        RegenerateIndex(File, File->IsMdx() ? File->TagName(tag) : std::string());
      return;
    }
  }
  for (const auto& [tag, what] : outOfStep) File->MarkTagDamaged(tag, what);
}

void TDbfIndexList::OpenProductionIndex() {
  if (mdxFile_ || table_->DbfVersion == tlFoxPro || table_->Header()[DbfHeaderLayout::ProductionIndex] == 0) return;
  std::string fileName = FindCompanionFile(table_->FileName(), ".mdx");
  if (!DbfFileExists(fileName)) return;
  std::unique_ptr<TIndexFile> made = makeIndexFile(fileName, false);
  if (made->NotOpened) return;
  bringInStep(made.get());
  mdxFile_ = made.get();
  indexFiles_.push_back(std::move(made));
  listNames();
}

// The index files are left as they were before the tag was added: the tag
// leaves the production index, whose tag Selected is selected again, and a
// file made for it alone goes (a production index the table's header does
// not name yet, an NDX file).
void TDbfIndexList::dropNewTag(TIndexFile* File, const std::string& TagName, const std::string& Selected) {
  const std::string fileName = File->FileName();
  if (File->IsMdx()) {
    File->DropTag(TagName);
    listNames();
    // The tag the table was ordered by is the file's selected one again.
    if (!Selected.empty()) File->SelectTag(Selected);
    if (File->TagCount() > 0 || table_->Header()[DbfHeaderLayout::ProductionIndex] != 0) return;
  }
  removeFile(File);
  ::unlink(fileName.c_str());
}

void TDbfIndexList::removeFile(TIndexFile* File) {
  if (File == mdxFile_) mdxFile_ = nullptr;
  auto at = std::find_if(indexFiles_.begin(), indexFiles_.end(), [&](auto& f) { return f.get() == File; });
  if (at == indexFiles_.end()) return;
  (*at)->Close();
  indexFiles_.erase(at);
  listNames();
}

void TDbfIndexList::CloseIndex(const std::string& IndexName) {
  TIndexFile* file = GetIndexByName(IndexName);
  if (file && file != mdxFile_) removeFile(file);
}

bool TDbfIndexList::DeleteIndex(const std::string& IndexName) {
  TIndexFile* file = GetIndexByName(IndexName);
  if (!file) return false;
  std::string fileName = file->FileName();
  if (file == mdxFile_) {
    file->DropTag(IndexName);
    listNames();
    if (file->TagCount() > 0) return true;
    removeFile(file);
    ::unlink(fileName.c_str());
    table_->Header()[DbfHeaderLayout::ProductionIndex] = 0;
    table_->WriteHeader();
    return true;
  }
  removeFile(file);
  ::unlink(fileName.c_str());
  return true;
}

void TDbfIndexList::RepageIndex(const std::string& IndexName) {
  TIndexFile* file = IndexName.empty() ? mdxFile_ : GetIndexByName(IndexName);
  if (file) file->Repage();
}

void TDbfIndexList::CompactIndex(const std::string& IndexName) {
  TIndexFile* file = IndexName.empty() ? mdxFile_ : GetIndexByName(IndexName);
  if (file) file->Compact();
}

void TDbfIndexList::RegenerateIndex(TIndexFile* IndexFile, const std::string& TagName) {
  std::string previous = IndexFile->SelectedName;
  bool selectedOnly = IndexFile->SelectedOnly;
  IndexFile->SelectTag(TagName);
  if (TagName.empty()) {
    IndexFile->EmptyFile();
    IndexFile->SetSelectedOnly(false);
  } else {
    IndexFile->EmptyTag();
    IndexFile->SetSelectedOnly(true);
  }
  TScopeExit restoreSelection([&] {
    IndexFile->SetSelectedOnly(selectedOnly);
    IndexFile->SelectTag(previous);
  });
  // The table is read in windows of records; a record the file lacks gives
  // the key of the one read before, as a short read always has.
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table_->RecordSize()));
  TRecordReadAhead window;
  auto recordAt = [&](int RecNo) {
    window.Read(*table_, RecNo, true, record.data());
    return static_cast<const std::uint8_t*>(record.data());
  };
  int count = table_->GetRecordCount();
  const int tags = TagName.empty() ? std::max(IndexFile->TagCount(), 1) : 1;
  TIndexFillProgress filled(BuildProgress, TIndexFile::FillSteps(count) * tags);
  // The table held alone keeps every other process from the index file too.
  const bool alone = !IsSharedMode(table_->Mode());
  if (!IndexFile->FillEmptyTags(count, recordAt, alone, filled)) {
    TIndexFillProgress oneByOne(BuildProgress, count);
    for (int recNo = 1; recNo <= count; ++recNo) {
      if (!IndexFile->AddRecordKeys(recNo, recordAt(recNo))) IndexFile->RaiseStoredError();
      oneByOne.Advance(1);
    }
  }
  IndexFile->Flush();
}

void TDbfIndexList::RegenerateIndexes() {
  for (auto& file : indexFiles_) RegenerateIndex(file.get(), std::string());
}

void TDbfIndexList::TableReopened() {
  for (auto& file : indexFiles_) {
    file->Close();
    file->DisableForceCreate();
    file->Open();
  }
  listNames();
}

// ---- keys of changed records

void TDbfIndexList::ReserveForKeys() {
  for (auto& file : indexFiles_) file->ReserveForKeyChange();
}

// A block the file did not take whole: the keys of the record go out of every
// index again and the write error is raised.
void TDbfIndexList::checkWritten(std::size_t Last, const std::function<void(TIndexFile&)>& TakeBack) {
  if (!indexFiles_[Last]->WriteError()) return;
  for (std::size_t j = 0; j <= Last; ++j) TakeBack(*indexFiles_[j]);
  for (std::size_t j = 0; j <= Last; ++j) indexFiles_[j]->ResetError();
  table_->ResetError();
  throw EDbfWriteError(DbfMessages::WriteIndexError);
}

void TDbfIndexList::AddRecordKeys(int RecNo, const std::uint8_t* Image) {
  for (std::size_t i = 0; i < indexFiles_.size(); ++i) {
    bool added = false;
    TScopeExit removeKeysAdded([&] {
      for (std::size_t j = 0; j < i; ++j) indexFiles_[j]->RemoveRecordKeys(RecNo, Image);
    });
    added = indexFiles_[i]->AddRecordKeys(RecNo, Image);
    removeKeysAdded.Dismiss();
    checkWritten(i, [&](TIndexFile& AFile) { AFile.RemoveRecordKeys(RecNo, Image); });
    if (added) continue;
    for (std::size_t j = 0; j < i; ++j) indexFiles_[j]->RemoveRecordKeys(RecNo, Image);
    table_->ResetError();
    indexFiles_[i]->RaiseStoredError();
  }
}

void TDbfIndexList::RemoveRecordKeys(int RecNo, const std::uint8_t* Image) {
  for (auto& file : indexFiles_) file->RemoveRecordKeys(RecNo, Image);
}

void TDbfIndexList::ChangeRecordKeys(int RecNo, const std::uint8_t* OldImage, const std::uint8_t* NewImage) {
  for (std::size_t i = 0; i < indexFiles_.size(); ++i) {
    const bool changed = indexFiles_[i]->ChangeRecordKeys(RecNo, OldImage, NewImage);
    checkWritten(i, [&](TIndexFile& AFile) { AFile.ChangeRecordKeys(RecNo, NewImage, OldImage); });
    if (changed) continue;
    for (std::size_t j = 0; j < i; ++j) indexFiles_[j]->ChangeRecordKeys(RecNo, NewImage, OldImage);
    indexFiles_[i]->RaiseStoredError();
  }
}

void TDbfIndexList::RecordDeleted(int RecNo, const std::uint8_t* Image) {
  for (auto& file : indexFiles_) file->UnindexDeletedRecord(RecNo, Image);
}

void TDbfIndexList::RecordRecalled(int RecNo, const std::uint8_t* Image) {
  for (std::size_t i = 0; i < indexFiles_.size(); ++i) {
    if (indexFiles_[i]->ReindexRecalledRecord(RecNo, Image)) continue;
    for (std::size_t j = 0; j < i; ++j) indexFiles_[j]->UnindexDeletedRecord(RecNo, Image);
    indexFiles_[i]->RaiseStoredError();
  }
}
