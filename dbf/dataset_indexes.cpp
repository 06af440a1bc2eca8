// TxDbf's index side: the index definitions, the index that orders the
// dataset, adding and deleting indexes, key search and key ranges.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "dbf/xdbf.h"
#include "dbf/index_cursor.h"
#include "dbf/record_expressions.h"
#include "dbf/file_paths.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/locate_match.h"
#include "platform/rtl/scoped_value.h"
#include "platform/rtl/utf8.h"

namespace {

// Cuts spaces alone; tabs and other blanks stay. Text of nothing but spaces gives an empty string
// before substr is reached, which would throw on npos.
std::string Trimmed(const std::string& Text) {
  std::size_t first = Text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void TxDbf::SetIndexDefs(TDbfIndexDefs* Value) { indexDefs_->Assign(Value); }

// A name with an extension is an index file beside the table; one without is
// a tag of the production index.
std::string TxDbf::resolveIndexName(const std::string& Name) const {
  return IsIndexFileName(Name) ? GetCompleteFileName(filePathFull_, Name) : Name;
}

// The production index named in the header, then every index the application
// defined.
void TxDbf::openIndexes() {
  indexes_ = std::make_unique<TDbfIndexList>(dbfFile_.get());
  // The handler is attached before the first index is opened, so that a language question raised
  // during opening reaches the application.
  if (OnLocaleError.Assigned())
    indexes_->OnLocaleError = [this](TLocaleError& Error, TLocaleSolution& Solution) {
      OnLocaleError(Error, Solution);
    };
  dbfFile_->Indexes = indexes_.get();
  indexes_->OpenProductionIndex();
  for (int i = 0; i < indexDefs_->Count(); ++i) {
    TDbfIndexDef* def = indexDefs_->Items(i);
    // Definitions that were read from a file are passed over. The final false, against the true in
    // AddIndex, opens an index rather than building one.
    if (!def->MadeFromFile)
      indexes_->OpenIndex(resolveIndexName(def->IndexFile()), def->SortField(), def->Options(), false);
  }
  readIndexDefs();
}

// Every tag of the production index that the definitions do not hold yet.
void TxDbf::readIndexDefs() {
  if (!indexes_ || !indexes_->MdxFile()) return;
  TIndexFile* mdx = indexes_->MdxFile();
  for (const auto& [name, file] : indexes_->IndexNames()) {
    // Entries of other index files and names already defined are skipped, so repeated calls add no
    // duplicates.
    if (file != mdx || indexDefs_->GetIndexByName(name)) continue;
    mdx->DescribeTag(name, *indexDefs_->Add());
  }
}

void TxDbf::UpdateIndexDefs() {
  if (Active()) {
    ReadFieldDefs(*dbfFile_);
    readIndexDefs();
  } else {
    FieldDefs()->Update();
  }
}

void TxDbf::SetIndexName(const std::string& Value) {
  indexName_ = Value;
  // Before the table is open the name is merely stored. The buffers are refilled only while
  // browsing, so a pending edit is not disturbed.
  if (dbfFile_) applyIndexName(State() == dsBrowse);
}

void TxDbf::applyIndexName(bool Resync) {
  std::string name = Trimmed(indexName_);
  // A blank name or one that no index answers to leaves indexFile_ null; the table then falls back
  // to record order and indexName_ is cleared below.
  indexFile_ = name.empty() ? nullptr : indexes_->GetIndexByName(resolveIndexName(name));
  // The record shown as current, not where filling the buffers left the
  // cursor (after Last that is the first record of the window).
  int recNo = PhysicalRecNo();
  // The position is taken before cursor_ is replaced, since the old cursor is the fallback when no
  // record is current. On the first call there is no cursor either, and record 1 is tried.
  if (recNo <= 0) recNo = cursor_ ? cursor_->RecordNo() : 1;
  readAhead_.Drop();
  if (indexFile_) {
    cursor_ = std::make_unique<TIndexCursor>(indexFile_);
    // An index file named by its file name has no tag to choose, so the empty tag is selected; a
    // plain name is itself the tag of the production index.
    indexFile_->SelectTag(IsIndexFileName(name) ? std::string() : name);
    // Must follow the creation of the index cursor: the master range is turned into a key by
    // makeKey, which casts cursor_ to TIndexCursor.
    CheckMasterRange();
  } else {
    cursor_ = std::make_unique<TDbfCursor>(dbfFile_.get());
    indexName_.clear();
  }
  // The same record stays current under the new order if it still exists; otherwise the cursor
  // starts before the first one.
  if (recNo > 0 && dbfFile_->IsRecordPresent(recNo)) cursor_->SetRecordNo(recNo);
  else cursor_->First();
  if (Resync) this->Resync({});
}

std::string TxDbf::IndexFieldNames() const {
  TDbfIndexDef* def = indexDefs_->GetIndexByName(indexName_);
  return def ? def->SortField() : std::string();
}

void TxDbf::SetIndexFieldNames(const std::string& Value) {
  TDbfIndexDef* def = indexDefs_->GetIndexByField(Value);
  // Fields without a matching definition give an empty name, which returns the dataset to record
  // order.
  SetIndexName(def ? def->IndexFile() : std::string());
}

void TxDbf::AddIndex(const std::string& AIndexName, const std::string& AFields, TIndexOptions Options,
                     const std::string&) {
  CheckActive();
  // The progress handler is lent to the index list for this one build and taken back when the
  // scope ends, also after an exception.
  TScopedValue progress(indexes_->BuildProgress, OnIndexProgress);
  indexes_->OpenIndex(resolveIndexName(AIndexName), AFields, Options, true);
  UpdateIndexDefs();
}

void TxDbf::DeleteIndex(const std::string& AIndexName) {
  CheckActive();
  std::string name = resolveIndexName(AIndexName);
  // If the doomed index orders the dataset, the order is given up first, so that neither
  // indexFile_ nor the cursor still refers to it when it goes.
  if (indexFile_ && indexFile_ == indexes_->GetIndexByName(name)) SetIndexName(std::string());
  indexes_->DeleteIndex(name);
  // Only a definition that came from a file goes with its index; one made by the application stays
  // in the list.
  if (TDbfIndexDef* def = indexDefs_->GetIndexByName(AIndexName); def && def->MadeFromFile)
    indexDefs_->Delete(def->Index());
  UpdateIndexDefs();
}

void TxDbf::OpenIndexFile(const std::string& IndexFile) {
  CheckActive();
  indexes_->OpenIndex(GetCompleteFileName(filePathFull_, IndexFile), std::string(), {}, false);
}

void TxDbf::CloseIndexFile(const std::string& AIndexName) {
  CheckActive();
  // Unlike DeleteIndex, the name is completed as a file name in every case, so tags of the
  // production index are not addressed here.
  std::string name = GetCompleteFileName(filePathFull_, AIndexName);
  if (indexFile_ && indexFile_ == indexes_->GetIndexByName(name)) SetIndexName(std::string());
  indexes_->CloseIndex(name);
}

void TxDbf::RepageIndexFile(const std::string& AIndexFile) {
  if (indexes_) indexes_->RepageIndex(resolveIndexName(AIndexFile));
}

void TxDbf::CompactIndexFile(const std::string& AIndexFile) {
  if (indexes_) indexes_->CompactIndex(resolveIndexName(AIndexFile));
}

void TxDbf::RegenerateIndexes() {
  CheckBrowseMode();
  indexes_->RegenerateIndexes();
  Resync({});
}

void TxDbf::GetIndexNames(TStrings* Strings) {
  CheckActive();
  for (const auto& entry : indexes_->IndexNames()) Strings->Add(entry.first);
}

void TxDbf::GetAllIndexFiles(TStrings* Strings) {
  CheckActive();
  Strings->Clear();
  std::string table = tableFileName();
  std::vector<std::string> names;
  std::error_code error;
  // The directory is the table's path up to its last slash: "/data/a.dbf" gives "/data/". With the
  // error code passed in, a directory that cannot be opened gives no names instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(table.substr(0, table.rfind('/') + 1), error)) {
    std::string name = entry.path().filename().string();
    // The size test keeps out a file called just ".ndx", and the extension matches in either
    // letter case.
    if (entry.is_regular_file(error) && name.size() > 4 && UTF8UpperCase(name.substr(name.size() - 4)) == ".NDX")
      names.push_back(name);
  }
  // Directory iteration has no defined order; sorting makes the list repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) Strings->Add(name);
}

int TxDbf::KeySize() { return indexFile_ ? indexFile_->KeyLength() : 0; }

// Precondition: indexFile_ is set, because only then is cursor_ a TIndexCursor and the static_cast
// valid. Its callers check this first. Key must have room for MaxKeyBytes + 1 bytes, all of which
// are cleared so that a short key leaves no stray bytes behind.
bool TxDbf::makeKey(const Variant& Value, std::uint8_t* Key) {
  std::memset(Key, 0, MaxKeyBytes + 1);
  static_cast<TIndexCursor*>(cursor_.get())->KeyFromValue(Value, Key);
  return true;
}

bool TxDbf::SearchKey(const Variant& Key, TSearchKeyType SearchType, bool) {
  if (!indexFile_ || Key.isNull()) return false;
  std::uint8_t key[MaxKeyBytes + 1];
  makeKey(Key, key);
  CheckBrowseMode();
  if (!indexFile_->Find(key, SearchType)) return false;
  // The found entry is compared before the buffers are filled around it.
  TIndexPage* leaf = indexFile_->LeafLevel();
  bool onEntry = leaf && leaf->OnEntry();
  // The comparison is of the sought key with the entry found: searching 10 and standing on 12
  // gives c < 0, which satisfies stGreaterEqual and stGreater but not stEqual. Without an entry c
  // is 1, which fails all three tests.
  int c = onEntry ? indexFile_->CompareCurrent(key) : 1;
  readAhead_.Drop();
  if (onEntry) Resync({rmExact, rmCenter});
  switch (SearchType) {
    case stEqual: return onEntry && c == 0;
    case stGreaterEqual: return onEntry && c <= 0;
    case stGreater: return onEntry && c < 0;
  }
  return false;
}

void TxDbf::SetRange(const Variant& LowRange, const Variant& HighRange, bool) {
  // A null bound leaves the present range as it is; there are no half-open ranges here.
  if (!indexFile_ || LowRange.isNull() || HighRange.isNull()) return;
  std::uint8_t low[MaxKeyBytes + 1], high[MaxKeyBytes + 1];
  makeKey(LowRange, low);
  makeKey(HighRange, high);
  indexFile_->SetRange(low, high);
  if (Active()) First();
}

void TxDbf::CancelRange() {
  if (!indexFile_) return;
  indexFile_->CancelRange();
  if (Active()) Refresh();
}

// ---- master link

TDataSource* TxDbf::MasterSource() const { return masterLink_->DataSource(); }

void TxDbf::SetMasterSource(TDataSource* Value) { masterLink_->SetDataSource(Value); }

void TxDbf::MasterChanged() {
  // The browse check comes first, so that an edit in progress is settled before the range moves
  // away from its record. First then goes to the start of the new range.
  CheckBrowseMode();
  CheckMasterRange();
  First();
}

// Limits the dataset to the records belonging to the master's current one. The link expression is
// evaluated on the master's raw record, hence the master must be a TxDbf too, and the result
// serves as both bounds: a master value of 7 gives the range 7 to 7. Without a parser, such a
// master, an index or a current record, the former range stays.
void TxDbf::CheckMasterRange() {
  TDbfParser* parser = masterLink_->Parser();
  auto* master = dynamic_cast<TxDbf*>(masterLink_->DataSet());
  if (!parser || !master || !indexFile_) return;
  const std::uint8_t* record = master->currentRecord();
  if (!record) return;
  const char* result = parser->EvaluateRecord(record);
  Variant value;
  // The parser returns a bare pointer; the result kind tells what it points to. A kind not listed
  // here sets no range.
  switch (parser->ResultKind()) {
    case ekString: value = Variant(std::string(result)); break;
    case ekInteger: value = Variant(*reinterpret_cast<const std::int32_t*>(result)); break;
    case ekLargeInt: value = Variant(*reinterpret_cast<const std::int64_t*>(result)); break;
    case ekFloat: value = Variant(*reinterpret_cast<const double*>(result)); break;
    default: return;
  }
  std::uint8_t key[MaxKeyBytes + 1];
  makeKey(value, key);
  indexFile_->SetRange(key, key);
}

// ---- Locate and Lookup through an index

template <class Body>
auto TxDbf::withRecord(TRecordBuffer Buffer, Body body) {
  // While body runs, the filter buffer and the dsFilter state make field reads take their values
  // from Buffer. Both are given back on leaving, even when body throws.
  TScopedValue<TRecordBuffer> filter(filterBuffer_, Buffer);
  const TDataSetState old = SetTempState(dsFilter);
  TScopeExit restore([&] { RestoreState(old); });
  return body();
}

// An index keyed by the one field KeyFields names. A search without regard to
// letter case passes by the indexes, whose keys keep the case.
TIndexFile* TxDbf::indexForSearch(std::string_view KeyFields, TLocateOptions Options, std::string& TagName) {
  // A list such as "A;B" is not the name of a field, so FindField rejects searches over several
  // fields as well.
  if (!indexes_ || Options.Contains(loCaseInsensitive) || !FindField(KeyFields)) return nullptr;
  std::string wanted = Trimmed(std::string(KeyFields));
  for (char& c : wanted) c = char(std::toupper(static_cast<unsigned char>(c)));
  // The index already ordering the dataset is preferred to one from the definitions. Names are
  // compared in capitals and without outer spaces: " name" becomes "NAME".
  if (indexFile_ && indexFile_->TagExpression() == wanted) {
    TagName = indexFile_->SelectedName;
    return indexFile_;
  }
  TDbfIndexDef* def = indexDefs_->GetIndexByField(wanted);
  if (!def) return nullptr;
  TIndexFile* file = indexes_->GetIndexByName(resolveIndexName(def->IndexFile()));
  if (file) TagName = IsIndexFileName(def->IndexFile()) ? std::string() : def->IndexFile();
  return file;
}

// The first acceptable record whose field matches, in the order of the tag;
// 0 when none. The file's tag selection is given back.
int TxDbf::indexSearch(TIndexFile* File, const std::string& TagName, TField* Field, const Variant& KeyValues,
                       TLocateOptions Options, TRecordBuffer Scratch) {
  std::string previous = File->SelectedName;
  File->SelectTag(TagName);
  // A destructor gives the tag back, since the loop below has several returns and the calls in it
  // may throw.
  struct TReselect {
    TIndexFile* File;
    std::string Name;
    ~TReselect() { File->SelectTag(Name); }
  } reselect{File, previous};
  std::uint8_t key[MaxKeyBytes + 1];
  std::memset(key, 0, sizeof key);
  // A temporary cursor converts the value, because File need not be the index that cursor_ walks.
  TIndexCursor(File).KeyFromValue(KeyValues, key);
  // A partial key starts at the first entry not below it: "Sm" may land on "Smith". A full key
  // must be found exactly.
  if (!File->Find(key, Options.Contains(loPartialKey) ? stGreaterEqual : stEqual)) return 0;
  std::vector<TField*> fields{Field};
  std::uint8_t* record = recordOf(Scratch);
  for (;;) {
    TIndexPage* leaf = File->LeafLevel();
    if (!leaf || !leaf->OnEntry()) return 0;
    int recNo = File->CurrentRecNo();
    if (dbfFile_->ReadRecord(recNo, record) != dbfFile_->RecordSize()) return 0;
    // The first byte of a record is its deletion mark. A deleted record is stepped over without
    // ending the search.
    bool deleted = record[0] == '*' && !ShowDeleted;
    if (!deleted) {
      GetCalcFields(Scratch);
      // Entries come in key order, so matching ones stand together and the first mismatch ends the
      // search. Calculated fields are filled beforehand, as the filter may read them.
      if (!withRecord(Scratch, [&] { return RecordMatches(fields, KeyValues, Options); })) return 0;
      // A match refused by the filter does not end the search: the next entry may hold the same
      // key for another record.
      if (!Filtered() || filterAccepts(Scratch)) return recNo;
    }
    if (!File->MoveNext()) return 0;
  }
}

bool TxDbf::Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  std::string tag;
  // Arrays, null values and a closed dataset are left to the general search of TDataSet, as are
  // fields without a usable index.
  TIndexFile* file = Active() && !KeyValues.isArray() && !KeyValues.isNull() ? indexForSearch(KeyFields, Options, tag)
                                                                             : nullptr;
  if (!file) return TDataSet::Locate(KeyFields, KeyValues, Options);
  CheckBrowseMode();
  BeforeScroll(this);
  UpdateCursorPos();
  int recNo;
  {
    // The inner block ends the walk before SetRecordNo is called, so that nothing the walk does on
    // leaving can displace the new position. Keep is called only for a record found.
    TScratchWalk walk(*this);
    recNo = indexSearch(file, tag, FindField(KeyFields), KeyValues, Options, walk.Buffer());
    if (recNo) walk.Keep();
  }
  if (!recNo) return false;
  cursor_->SetRecordNo(recNo);
  Resync({rmExact, rmCenter});
  AfterScroll(this);
  return true;
}

Variant TxDbf::Lookup(std::string_view KeyFields, const Variant& KeyValues, std::string_view ResultFields) {
  std::string tag;
  TIndexFile* file = Active() && !KeyValues.isArray() && !KeyValues.isNull() ? indexForSearch(KeyFields, {}, tag)
                                                                             : nullptr;
  if (!file) return TDataSet::Lookup(KeyFields, KeyValues, ResultFields);
  UpdateCursorPos();
  // The dataset stays where it is: the record is read into the walk's scratch buffer, and walk
  // must live until FieldValues has read the results from it.
  TScratchWalk walk(*this);
  if (!indexSearch(file, tag, FindField(KeyFields), KeyValues, {}, walk.Buffer())) return Variant::null();
  return withRecord(walk.Buffer(), [&] { return FieldValues(ResultFields); });
}
