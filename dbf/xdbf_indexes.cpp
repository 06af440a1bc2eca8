// TxDbf's index side: the index definitions, the index that orders the
// dataset, adding and deleting indexes, key search and key ranges.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "dbf/xdbf.h"
#include "dbf/xdbf_idxcur.h"
#include "dbf/xdbf_parser.h"
#include "dbf/xdbf_paths.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/locate_match.h"
#include "platform/rtl/utf8.h"

namespace {

std::string Trimmed(const std::string& Text) {
  std::size_t first = Text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void TxDbf::SetIndexDefs(TDbfIndexDefs* Value) { FIndexDefs->Assign(Value); }

// A name with an extension is an index file beside the table; one without is
// a tag of the production index.
std::string TxDbf::ResolveIndexName(const std::string& Name) const {
  return IsIndexFileName(Name) ? GetCompleteFileName(FFilePathFull, Name) : Name;
}

// The production index named in the header, then every index the application
// defined.
void TxDbf::OpenIndexes() {
  FIndexes = std::make_unique<TDbfIndexList>(FDbfFile.get());
  // The handler is attached before the first index is opened, so that an error met while opening
  // already reaches the application.
  if (OnLocaleError.Assigned())
    FIndexes->OnLocaleError = [this](TLocaleError& Error, TLocaleSolution& Solution) { OnLocaleError(Error, Solution); };
  FDbfFile->Indexes = FIndexes.get();
  FIndexes->OpenProductionIndex();
  for (int i = 0; i < FIndexDefs->Count(); ++i) {
    TDbfIndexDef* def = FIndexDefs->Items(i);
    // Definitions marked MadeFromFile are passed over, as they came from an open index file and
    // not from the application. ReadIndexDefs runs after this loop and adds only the names still
    // missing.
    if (!def->MadeFromFile) FIndexes->OpenIndex(ResolveIndexName(def->IndexFile()), def->SortField(), def->Options(), false);
  }
  ReadIndexDefs();
}

// Every tag of the production index that the definitions do not hold yet.
void TxDbf::ReadIndexDefs() {
  if (!FIndexes || !FIndexes->MdxFile()) return;
  TIndexFile* mdx = FIndexes->MdxFile();
  for (const auto& [name, file] : FIndexes->IndexNames()) {
    // Indexes from other files are listed here too, and a name already defined is skipped so that
    // a repeated call does not double it.
    if (file != mdx || FIndexDefs->GetIndexByName(name)) continue;
    mdx->DescribeTag(name, *FIndexDefs->Add());
  }
}

void TxDbf::UpdateIndexDefs() {
  if (Active()) {
    ReadFieldDefs(*FDbfFile);
    ReadIndexDefs();
  } else {
    FieldDefs()->Update();
  }
}

void TxDbf::SetIndexName(const std::string& Value) {
  FIndexName = Value;
  if (FDbfFile) ApplyIndexName(State() == dsBrowse);
}

void TxDbf::ApplyIndexName(bool Resync) {
  std::string name = Trimmed(FIndexName);
  FIndexFile = name.empty() ? nullptr : FIndexes->GetIndexByName(ResolveIndexName(name));
  // The record number is taken before FCursor is replaced, since that destroys the old cursor. It
  // keeps the dataset on the same record in the new order; if that record is not present, the new
  // cursor starts at its first one.
  int recNo = FCursor ? FCursor->RecordNo() : 1;
  FReadAhead.Drop();
  if (FIndexFile) {
    FCursor = std::make_unique<TIndexCursor>(FIndexFile);
    // An index file is selected with an empty tag name. CheckMasterRange builds its key through
    // FCursor and the chosen tag, so it has to come after both are set.
    FIndexFile->SelectTag(IsIndexFileName(name) ? std::string() : name);
    CheckMasterRange();
  } else {
    FCursor = std::make_unique<TDbfCursor>(FDbfFile.get());
    // An empty or unknown name ends in table order, and clearing it keeps IndexName from naming an
    // index that is not in use.
    FIndexName.clear();
  }
  if (recNo > 0 && FDbfFile->IsRecordPresent(recNo)) FCursor->SetRecordNo(recNo);
  else FCursor->First();
  if (Resync) this->Resync({});
}

std::string TxDbf::IndexFieldNames() const {
  TDbfIndexDef* def = FIndexDefs->GetIndexByName(FIndexName);
  return def ? def->SortField() : std::string();
}

void TxDbf::SetIndexFieldNames(const std::string& Value) {
  TDbfIndexDef* def = FIndexDefs->GetIndexByField(Value);
  SetIndexName(def ? def->IndexFile() : std::string());
}

void TxDbf::AddIndex(const std::string& AIndexName, const std::string& AFields, TIndexOptions Options,
                     const std::string&) {
  CheckActive();
  FIndexes->OpenIndex(ResolveIndexName(AIndexName), AFields, Options, true);
  UpdateIndexDefs();
}

void TxDbf::DeleteIndex(const std::string& AIndexName) {
  CheckActive();
  std::string name = ResolveIndexName(AIndexName);
  // FCursor was built on FIndexFile, so the dataset must leave the index before it goes. Files are
  // compared here, not tags: deleting another tag of the file in use returns to table order as
  // well.
  if (FIndexFile && FIndexFile == FIndexes->GetIndexByName(name)) SetIndexName(std::string());
  FIndexes->DeleteIndex(name);
  // A definition made by the application stays in the list, so OpenIndexes asks for that index
  // again when it next runs.
  if (TDbfIndexDef* def = FIndexDefs->GetIndexByName(AIndexName); def && def->MadeFromFile) FIndexDefs->Delete(def->Index());
  UpdateIndexDefs();
}

void TxDbf::OpenIndexFile(const std::string& IndexFile) {
  CheckActive();
  FIndexes->OpenIndex(GetCompleteFileName(FFilePathFull, IndexFile), std::string(), {}, false);
}

void TxDbf::CloseIndexFile(const std::string& AIndexName) {
  CheckActive();
  std::string name = GetCompleteFileName(FFilePathFull, AIndexName);
  if (FIndexFile && FIndexFile == FIndexes->GetIndexByName(name)) SetIndexName(std::string());
  FIndexes->CloseIndex(name);
}

void TxDbf::RepageIndexFile(const std::string& AIndexFile) {
  if (FIndexes) FIndexes->RepageIndex(ResolveIndexName(AIndexFile));
}

void TxDbf::CompactIndexFile(const std::string& AIndexFile) {
  if (FIndexes) FIndexes->CompactIndex(ResolveIndexName(AIndexFile));
}

void TxDbf::RegenerateIndexes() {
  CheckBrowseMode();
  FIndexes->RegenerateIndexes();
  Resync({});
}

void TxDbf::GetIndexNames(TStrings* Strings) {
  CheckActive();
  for (const auto& entry : FIndexes->IndexNames()) Strings->Add(entry.first);
}

void TxDbf::GetAllIndexFiles(TStrings* Strings) {
  CheckActive();
  Strings->Clear();
  std::string table = TableFileName();
  std::vector<std::string> names;
  std::error_code error;
  // A directory that cannot be opened leaves the iterator at its end, and the list stays empty
  // instead of an exception being thrown.
  for (const auto& entry : std::filesystem::directory_iterator(table.substr(0, table.rfind('/') + 1), error)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && name.size() > 4 && UTF8UpperCase(name.substr(name.size() - 4)) == ".NDX")
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) Strings->Add(name);
}

int TxDbf::KeySize() { return FIndexFile ? FIndexFile->KeyLength() : 0; }

// The static cast holds only while an index orders the dataset, which is why SearchKey, SetRange
// and CheckMasterRange test FIndexFile first. Key must offer MaxKeyBytes + 1 bytes; they are
// cleared so that nothing old remains behind a short key.
bool TxDbf::MakeKey(const Variant& Value, std::uint8_t* Key) {
  std::memset(Key, 0, MaxKeyBytes + 1);
  static_cast<TIndexCursor*>(FCursor.get())->KeyFromValue(Value, Key);
  return true;
}

bool TxDbf::SearchKey(const Variant& Key, TSearchKeyType SearchType, bool) {
  if (!FIndexFile || Key.isNull()) return false;
  std::uint8_t key[MaxKeyBytes + 1];
  MakeKey(Key, key);
  CheckBrowseMode();
  if (!FIndexFile->Find(key, SearchType)) return false;
  // The found entry is compared before the buffers are filled around it.
  TIndexPage* leaf = FIndexFile->LeafLevel();
  bool onEntry = leaf && leaf->OnEntry();
  // The sign is that of the key against the entry. Searching 5 and landing on 7 gives a value
  // below 0, so stGreaterEqual and stGreater succeed and stEqual fails; landing on 5 gives 0, and
  // only stGreater fails.
  int c = onEntry ? FIndexFile->CompareCurrent(key) : 1;
  FReadAhead.Drop();
  if (onEntry) Resync({rmExact, rmCenter});
  switch (SearchType) {
    case stEqual: return onEntry && c == 0;
    case stGreaterEqual: return onEntry && c <= 0;
    case stGreater: return onEntry && c < 0;
  }
  return false;
}

void TxDbf::SetRange(const Variant& LowRange, const Variant& HighRange, bool) {
  // A null bound does not mean an open end: the call does nothing and the range in force stays.
  if (!FIndexFile || LowRange.isNull() || HighRange.isNull()) return;
  std::uint8_t low[MaxKeyBytes + 1], high[MaxKeyBytes + 1];
  MakeKey(LowRange, low);
  MakeKey(HighRange, high);
  FIndexFile->SetRange(low, high);
  if (Active()) First();
}

void TxDbf::CancelRange() {
  if (!FIndexFile) return;
  FIndexFile->CancelRange();
  if (Active()) Refresh();
}

// ---- master link

TDataSource* TxDbf::MasterSource() const { return FMasterLink->DataSource(); }

void TxDbf::SetMasterSource(TDataSource* Value) { FMasterLink->SetDataSource(Value); }

void TxDbf::MasterChanged() {
  CheckBrowseMode();
  // The range has to be in place before First, which then lands on the first record inside it.
  CheckMasterRange();
  First();
}

void TxDbf::CheckMasterRange() {
  TDbfParser* parser = FMasterLink->Parser();
  auto* master = dynamic_cast<TxDbf*>(FMasterLink->DataSet());
  // The link needs a TxDbf as master and an active index here; otherwise the range stays as it
  // was.
  if (!parser || !master || !FIndexFile) return;
  const std::uint8_t* record = master->CurrentRecord();
  if (!record) return;
  const char* result = parser->EvaluateRecord(record);
  Variant value;
  switch (parser->ResultKind()) {
    // The text is read up to its zero byte. For a single field that byte is there because
    // TDbfMasterLink sets string mode 1.
    case ekString: value = Variant(std::string(result)); break;
    case ekInteger: value = Variant(*reinterpret_cast<const std::int32_t*>(result)); break;
    case ekLargeInt: value = Variant(*reinterpret_cast<const std::int64_t*>(result)); break;
    case ekFloat: value = Variant(*reinterpret_cast<const double*>(result)); break;
    default: return;
  }
  std::uint8_t key[MaxKeyBytes + 1];
  MakeKey(value, key);
  // One key serves as both ends, so a master value of 42 gives the range 42 to 42 and the detail
  // shows just the matching entries.
  FIndexFile->SetRange(key, key);
}

// ---- Locate and Lookup through an index

template <class Body>
auto TxDbf::WithRecord(TRecordBuffer Buffer, Body body) {
  TRecordBuffer saved = FFilterBuffer;
  FFilterBuffer = Buffer;
  TDataSetState old = SetTempState(dsFilter);
  struct TRestore {
    TxDbf* Self;
    TRecordBuffer Saved;
    TDataSetState Old;
    // Runs after the result of body is computed and also when body throws, so the dataset does not
    // stay in dsFilter state on a foreign buffer.
    ~TRestore() {
      Self->RestoreState(Old);
      Self->FFilterBuffer = Saved;
    }
  } restore{this, saved, old};
  return body();
}

// An index keyed by the one field KeyFields names. A search without regard to
// letter case passes by the indexes, whose keys keep the case.
TIndexFile* TxDbf::IndexForSearch(std::string_view KeyFields, TLocateOptions Options, std::string& TagName) {
  // A list such as "A;B" names no single field, so FindField fails and the caller falls back to
  // the search of TDataSet.
  if (!FIndexes || Options.Contains(loCaseInsensitive) || !FindField(KeyFields)) return nullptr;
  std::string wanted = Trimmed(std::string(KeyFields));
  for (char& c : wanted) c = char(std::toupper(static_cast<unsigned char>(c)));
  // The index in use is tried first and needs no definition. The name was upper-cased above
  // because definitions store their key expressions that way.
  if (FIndexFile && FIndexFile->TagExpression() == wanted) {
    TagName = FIndexFile->SelectedName;
    return FIndexFile;
  }
  TDbfIndexDef* def = FIndexDefs->GetIndexByField(wanted);
  if (!def) return nullptr;
  TIndexFile* file = FIndexes->GetIndexByName(ResolveIndexName(def->IndexFile()));
  if (file) TagName = IsIndexFileName(def->IndexFile()) ? std::string() : def->IndexFile();
  return file;
}

// The first acceptable record whose field matches, in the order of the tag;
// 0 when none. The file's tag selection is given back.
int TxDbf::IndexSearch(TIndexFile* File, const std::string& TagName, TField* Field, const Variant& KeyValues,
                       TLocateOptions Options, TRecordBuffer Scratch) {
  std::string previous = File->SelectedName;
  File->SelectTag(TagName);
  struct TReselect {
    TIndexFile* File;
    std::string Name;
    ~TReselect() { File->SelectTag(Name); }
  } reselect{File, previous};
  std::uint8_t key[MaxKeyBytes + 1];
  std::memset(key, 0, sizeof key);
  // A temporary cursor makes the key, because FCursor may stand on another index or in table
  // order, where MakeKey cannot be used.
  TIndexCursor(File).KeyFromValue(KeyValues, key);
  // A partial key starts at the first entry not below it: "AB" may land on "ABEL", but also on
  // "AC". RecordMatches decides below whether the record fits.
  if (!File->Find(key, Options.Contains(loPartialKey) ? stGreaterEqual : stEqual)) return 0;
  std::vector<TField*> fields{Field};
  std::uint8_t* record = RecordOf(Scratch);
  for (;;) {
    TIndexPage* leaf = File->LeafLevel();
    if (!leaf || !leaf->OnEntry()) return 0;
    int recNo = File->CurrentRecNo();
    if (FDbfFile->ReadRecord(recNo, record) != FDbfFile->RecordSize()) return 0;
    bool deleted = record[0] == '*' && !ShowDeleted;
    if (!deleted) {
      GetCalcFields(Scratch);
      // Entries come in key order, so the first undeleted record that does not match ends the
      // search. A deleted record, or one the filter refuses, only moves on to the next entry.
      if (!WithRecord(Scratch, [&] { return RecordMatches(fields, KeyValues, Options); })) return 0;
      if (!Filtered() || FilterAccepts(Scratch)) return recNo;
    }
    if (!File->MoveNext()) return 0;
  }
}

bool TxDbf::Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  std::string tag;
  TIndexFile* file = Active() && !KeyValues.isArray() && !KeyValues.isNull()
                         ? IndexForSearch(KeyFields, Options, tag)
                         : nullptr;
  if (!file) return TDataSet::Locate(KeyFields, KeyValues, Options);
  CheckBrowseMode();
  BeforeScroll(this);
  UpdateCursorPos();
  int recNo;
  {
    // The walk must end before the dataset's own cursor is moved. The search may have used another
    // index than the one in use, so only the record number is carried over.
    TScratchWalk walk(*this);
    recNo = IndexSearch(file, tag, FindField(KeyFields), KeyValues, Options, walk.Buffer());
    if (recNo) walk.Keep();
  }
  if (!recNo) return false;
  FCursor->SetRecordNo(recNo);
  Resync({rmExact, rmCenter});
  AfterScroll(this);
  return true;
}

Variant TxDbf::Lookup(std::string_view KeyFields, const Variant& KeyValues, std::string_view ResultFields) {
  std::string tag;
  TIndexFile* file = Active() && !KeyValues.isArray() && !KeyValues.isNull()
                         ? IndexForSearch(KeyFields, {}, tag)
                         : nullptr;
  if (!file) return TDataSet::Lookup(KeyFields, KeyValues, ResultFields);
  UpdateCursorPos();
  TScratchWalk walk(*this);
  if (!IndexSearch(file, tag, FindField(KeyFields), KeyValues, {}, walk.Buffer())) return Variant::null();
  // The result fields are read from the buffer of walk, which therefore has to live until the
  // values are collected.
  return WithRecord(walk.Buffer(), [&] { return FieldValues(ResultFields); });
}
