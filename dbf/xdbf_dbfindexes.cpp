/*
 * Owns the open index files of one table and keeps their keys in step with its records. One of
 * them may be the production index, an .mdx file with many tags, which FMdxFile also points to; an
 * NDX file counts as one index. FIndexNames maps names to files with plain pointers, so it is
 * rebuilt by ListNames after each change of files or tags. Record changes go to the files in turn,
 * and a refused addition, change or recall is undone in the files already done.
 */
#include "dbf/xdbf_dbfindexes.h"

#include <unistd.h>

#include <algorithm>

#include "dbf/xdbf_dbffile.h"
#include "dbf/xdbf_errors.h"
#include "dbf/xdbf_paths.h"
#include "platform/rtl/ansi_compare.h"

// Only a dot after the last separator counts: "dir/x.ndx" is a file name, while "a.b/x" is not,
// because the last match there is the slash.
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
    // Indexes of a memory table have nothing to reopen from, so even an open takes the create
    // form.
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
  // The mode is read once, before TryExclusive can affect it, so the destructor ends exclusive use
  // exactly when it was requested here.
  explicit TExclusiveUse(TDbfFile* Table) : FTable(Table), FShared(IsSharedMode(Table->Mode())) {
    if (FShared) FTable->TryExclusive();
  }
  ~TExclusiveUse() {
    if (FShared) FTable->EndExclusive();
  }

 private:
  TDbfFile* FTable;
  bool FShared;
};

}  // namespace

TDbfIndexList::TDbfIndexList(TDbfFile* ATable) : FTable(ATable) {}

TDbfIndexList::~TDbfIndexList() { Clear(); }

void TDbfIndexList::Clear() {
  // The names go first because they point into the files destroyed below.
  FIndexNames.clear();
  FMdxFile = nullptr;
  for (auto& file : FIndexFiles) file->Close();
  FIndexFiles.clear();
}

void TDbfIndexList::ListNames() {
  FIndexNames.clear();
  for (auto& file : FIndexFiles) {
    if (file->IsMdx()) file->ListTags(FIndexNames);
    else FIndexNames.emplace_back(file->TagName(0), file.get());
  }
}

// A name with an extension is an NDX file, found by its file name: a tag of
// the production index that shares the file's base name is another index.
TIndexFile* TDbfIndexList::GetIndexByName(const std::string& Name) const {
  if (IsIndexFileName(Name)) {
    auto fileName = [](const std::string& Path) { return Path.substr(Path.find_last_of('/') + 1); };
    for (const auto& file : FIndexFiles)
      if (!file->IsMdx() && AnsiSameText(fileName(file->FileName()), fileName(Name))) return file.get();
    return nullptr;
  }
  for (const auto& [name, file] : FIndexNames)
    if (AnsiSameText(name, Name)) return file;
  return nullptr;
}

std::unique_ptr<TIndexFile> TDbfIndexList::MakeIndexFile(const std::string& FileName, bool Create) {
  auto file = std::make_unique<TIndexFile>(FTable);
  file->SetFileName(FileName);
  // The create form is asked for only when the file is missing, so an existing file is opened even
  // if Create is set.
  file->SetMode(IndexMode(FTable->Mode(), Create && !DbfFileExists(FileName)));
  file->SetAutoCreate(Create);
  file->CodePage = FTable->UseCodePage;
  file->OnLocaleError = OnLocaleError;
  file->Open();
  return file;
}

void TDbfIndexList::CreateTag(TIndexFile* File, const std::string& Expression, const std::string& TagName,
                              TIndexOptions Options) {
  TExclusiveUse exclusive(FTable);
  std::string upper = Expression;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  File->AddTag(upper, TagName, Options);
  // In an MDX file only the new tag is filled and the other tags keep their keys; an empty name
  // makes RegenerateIndex rebuild the whole NDX file.
  RegenerateIndex(File, File->IsMdx() ? TagName : std::string());
  // From now on every tag of the file takes the keys of changed records.
  File->SetSelectedOnly(false);
  ListNames();
  // Only a tag of the production index makes the table name one.
  if (File->IsMdx() && FTable->Mode() != pmReadOnly) {
    // OpenProductionIndex looks for the .mdx file only when this byte is not 0, and DeleteIndex
    // clears it with the last tag.
    FTable->Header()[28] = 1;
    FTable->WriteHeader();
  }
}

// Opens the index if needed, and makes it when an expression is given. A plain name such as BYNAME
// goes into the production index, opened or created on demand, while a name with an extension is a
// file of its own. An index that is already there is left as it is, except that Create drops a
// production tag and builds it again.
void TDbfIndexList::OpenIndex(const std::string& IndexName, const std::string& Expression, TIndexOptions Options,
                              bool Create) {
  TIndexFile* file = GetIndexByName(IndexName);
  if (file && file == FMdxFile && Create) {
    file->DropTag(IndexName);
    // The list must lose the dropped tag, or the GetIndexByName test at the end would still find
    // it and skip CreateTag.
    ListNames();
    file = nullptr;
  }
  if (!file && IndexName.empty()) return;
  bool isNdx = IsIndexFileName(IndexName);
  bool madeNow = false;
  if (!file && !isNdx && FMdxFile) file = FMdxFile;
  if (!file) {
    std::string fileName = isNdx ? IndexName : FindCompanionFile(FTable->FileName(), ".mdx");
    // Checked before MakeIndexFile, which may create the file; madeNow depends on the state before
    // that.
    bool exists = DbfFileExists(fileName);
    // Without an expression there is nothing to create a missing file from.
    if (!exists && Expression.empty()) return;
    std::unique_ptr<TIndexFile> made = MakeIndexFile(fileName, Create || !Expression.empty());
    if (made->NotOpened) return;
    file = made.get();
    madeNow = !exists;
    FIndexFiles.push_back(std::move(made));
    if (!isNdx) FMdxFile = file;
    ListNames();
  }
  if (Expression.empty()) return;
  // A production tag is made when its name is not listed yet, an NDX index only when this call
  // created its file.
  if (file == FMdxFile ? !GetIndexByName(IndexName) : madeNow) CreateTag(file, Expression, IndexName, Options);
}

// Does nothing if the production index is already open, the table is FoxPro or the header byte is
// 0. A file that is missing or cannot be opened is passed over without an error.
void TDbfIndexList::OpenProductionIndex() {
  if (FMdxFile || FTable->DbfVersion == tlFoxPro || FTable->Header()[28] == 0) return;
  std::string fileName = FindCompanionFile(FTable->FileName(), ".mdx");
  if (!DbfFileExists(fileName)) return;
  std::unique_ptr<TIndexFile> made = MakeIndexFile(fileName, false);
  if (made->NotOpened) return;
  FMdxFile = made.get();
  FIndexFiles.push_back(std::move(made));
  ListNames();
}

void TDbfIndexList::RemoveFile(TIndexFile* File) {
  if (File == FMdxFile) FMdxFile = nullptr;
  auto at = std::find_if(FIndexFiles.begin(), FIndexFiles.end(), [&](auto& f) { return f.get() == File; });
  if (at == FIndexFiles.end()) return;
  (*at)->Close();
  // This destroys the file object, so callers must not use File afterwards; ListNames then drops
  // the names that pointed to it.
  FIndexFiles.erase(at);
  ListNames();
}

void TDbfIndexList::CloseIndex(const std::string& IndexName) {
  TIndexFile* file = GetIndexByName(IndexName);
  // The production index stays open here, since closing it would take all its other tags along.
  if (file && file != FMdxFile) RemoveFile(file);
}

bool TDbfIndexList::DeleteIndex(const std::string& IndexName) {
  TIndexFile* file = GetIndexByName(IndexName);
  if (!file) return false;
  // Copied now because RemoveFile destroys the object before the unlink.
  std::string fileName = file->FileName();
  if (file == FMdxFile) {
    file->DropTag(IndexName);
    ListNames();
    // With three tags, deleting one leaves two and the file stays; only deleting the last one
    // removes the file and clears the header byte.
    if (file->TagCount() > 0) return true;
    RemoveFile(file);
    ::unlink(fileName.c_str());
    FTable->Header()[28] = 0;
    FTable->WriteHeader();
    return true;
  }
  RemoveFile(file);
  ::unlink(fileName.c_str());
  return true;
}

void TDbfIndexList::RepageIndex(const std::string& IndexName) {
  TIndexFile* file = IndexName.empty() ? FMdxFile : GetIndexByName(IndexName);
  if (file) file->Repage();
}

void TDbfIndexList::CompactIndex(const std::string& IndexName) {
  TIndexFile* file = IndexName.empty() ? FMdxFile : GetIndexByName(IndexName);
  if (file) file->Compact();
}

// Empties one tag, or the whole file for an empty TagName, then adds the keys of records 1 to the
// record count. The tag selection and the SelectedOnly setting are changed for the work and put
// back on success and on error alike.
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
  try {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(FTable->RecordSize()));
    int count = FTable->GetRecordCount();
    for (int recNo = 1; recNo <= count; ++recNo) {
      FTable->ReadRecord(recNo, record.data());
      if (!IndexFile->AddRecordKeys(recNo, record.data())) IndexFile->RaiseStoredError();
    }
  } catch (...) {
    IndexFile->SetSelectedOnly(selectedOnly);
    IndexFile->SelectTag(previous);
    throw;
  }
  IndexFile->Flush();
  IndexFile->SetSelectedOnly(selectedOnly);
  IndexFile->SelectTag(previous);
}

void TDbfIndexList::RegenerateIndexes() {
  for (auto& file : FIndexFiles) RegenerateIndex(file.get(), std::string());
}

void TDbfIndexList::TableReopened() {
  for (auto& file : FIndexFiles) {
    file->Close();
    file->DisableForceCreate();
    file->Open();
  }
  // The names are listed last, since they are read from the reopened files.
  ListNames();
}

// ---- keys of changed records

void TDbfIndexList::AddRecordKeys(int RecNo, const std::uint8_t* Image) {
  for (std::size_t i = 0; i < FIndexFiles.size(); ++i) {
    bool added = false;
    try {
      added = FIndexFiles[i]->AddRecordKeys(RecNo, Image);
    } catch (...) {
      for (std::size_t j = 0; j < i; ++j) FIndexFiles[j]->RemoveRecordKeys(RecNo, Image);
      throw;
    }
    if (added) continue;
    for (std::size_t j = 0; j < i; ++j) FIndexFiles[j]->RemoveRecordKeys(RecNo, Image);
    FTable->ResetError();
    FIndexFiles[i]->RaiseStoredError();
  }
}

void TDbfIndexList::RemoveRecordKeys(int RecNo, const std::uint8_t* Image) {
  for (auto& file : FIndexFiles) file->RemoveRecordKeys(RecNo, Image);
}

void TDbfIndexList::ChangeRecordKeys(int RecNo, const std::uint8_t* OldImage, const std::uint8_t* NewImage) {
  for (std::size_t i = 0; i < FIndexFiles.size(); ++i) {
    if (FIndexFiles[i]->ChangeRecordKeys(RecNo, OldImage, NewImage)) continue;
    // Swapping the two images turns the change round, so the files before the failing one get
    // their old keys back.
    for (std::size_t j = 0; j < i; ++j) FIndexFiles[j]->ChangeRecordKeys(RecNo, NewImage, OldImage);
    FIndexFiles[i]->RaiseStoredError();
  }
}

void TDbfIndexList::RecordDeleted(int RecNo, const std::uint8_t* Image) {
  // Unlike the other record calls, this one checks no result and has no undo.
  for (auto& file : FIndexFiles) file->UnindexDeletedRecord(RecNo, Image);
}

void TDbfIndexList::RecordRecalled(int RecNo, const std::uint8_t* Image) {
  for (std::size_t i = 0; i < FIndexFiles.size(); ++i) {
    if (FIndexFiles[i]->ReindexRecalledRecord(RecNo, Image)) continue;
    // A failed recall is undone with the same call RecordDeleted makes, so the earlier files again
    // treat the record as deleted.
    for (std::size_t j = 0; j < i; ++j) FIndexFiles[j]->UnindexDeletedRecord(RecNo, Image);
    FIndexFiles[i]->RaiseStoredError();
  }
}
