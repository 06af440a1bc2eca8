/*
 * Implements the dataset over one dBase or FoxPro table, standing between the platform's record
 * buffers and the table file, its indexes and its memo file. Opening builds the table file, then
 * the field definitions, indexes, cursor and filter, in that order, and closing takes them down
 * before the table they point into. A read moves the cursor, fetches the record through a
 * read-ahead window and tests the deleted mark and the filter. Each buffer starts with a head
 * holding the record number, bookmark flag and sequence number, which later positioning, editing
 * and deleting go by. Memo values wait in one stream per column until a post writes them and puts
 * their block numbers in the record.
 */
#include "dbf/xdbf.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "dbf/engine_errors.h"
#include "dbf/engine_settings.h"
#include "dbf/record_expressions.h"
#include "dbf/file_paths.h"
#include "dbf/code_page_text.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_numeric.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TxDbf, TDataSet, nullptr)

// Beside the dataset's own published properties and events.
VELKO_PUBLISH(TxDbf) {
  P.Field("DateTimeHandling", &TI_TDateTimeHandling, &TxDbf::DateTimeHandling).Default = dtBDETimeStamp;
  P.Field("Exclusive", &TI_Boolean, &TxDbf::Exclusive).Default = 0;
  P.Property("FilePath", &TI_AnsiString, &TxDbf::FilePath, &TxDbf::SetFilePath);
  // The full path is worked out from FilePath by the setter both share, so it is not stored: a
  // reload computes it again for the folder the program then runs from.
  P.Property("FilePathFull", &TI_AnsiString, &TxDbf::FilePathFull, &TxDbf::SetFilePath).StoredProc = [](TObject*) {
    return false;
  };
  PTypeInfo indexDefs = ClassTypeInfo(TDbfIndexDefs::StaticClass());
  P.Property("IndexDefs", indexDefs, &TxDbf::IndexDefs, &TxDbf::SetIndexDefs);
  // A second name for IndexDefs with the same getter and setter, so a change through either name
  // shows in both.
  P.Property("Indexes", indexDefs, &TxDbf::IndexDefs, &TxDbf::SetIndexDefs);
  P.Property("IndexFieldNames", &TI_AnsiString, &TxDbf::IndexFieldNames, &TxDbf::SetIndexFieldNames).StoredProc =
      [](TObject*) { return false; };
  P.Property("IndexName", &TI_AnsiString, &TxDbf::IndexName, &TxDbf::SetIndexName);
  P.Property("MasterFields", &TI_AnsiString, &TxDbf::MasterFields, &TxDbf::SetMasterFields);
  P.Property("MasterSource", ClassTypeInfo(TDataSource::StaticClass()), &TxDbf::MasterSource, &TxDbf::SetMasterSource);
  P.Field("OpenMode", &TI_TDbfOpenMode, &TxDbf::OpenMode).Default = omNormal;
  P.Field("ReadOnly", &TI_Boolean, &TxDbf::ReadOnly).Default = 0;
  P.Field("ShowDeleted", &TI_Boolean, &TxDbf::ShowDeleted).Default = 0;
  P.Field("Storage", &TI_TDbfStorage, &TxDbf::Storage).Default = stoFile;
  P.Field("StoreDefs", &TI_Boolean, &TxDbf::StoreDefs).Default = 0;
  P.Property("TableName", &TI_AnsiString, &TxDbf::TableName, &TxDbf::SetTableName);
  P.Property("TableLevel", &TI_LongInt, &TxDbf::TableLevel, &TxDbf::SetTableLevel).Default = 4;
  P.Property("Version", &TI_AnsiString, &TxDbf::Version, &TxDbf::SetVersion).StoredProc = [](TObject*) {
    return false;
  };
  P.Event("BeforeAutoCreate", &TxDbf::BeforeAutoCreate);
  P.Event("OnCompareRecord", &TxDbf::OnCompareRecord);
  P.Event("OnLanguageWarning", &TxDbf::OnLanguageWarning);
  P.Event("OnLocaleError", &TxDbf::OnLocaleError);
  P.Event("OnIndexMissing", &TxDbf::OnIndexMissing);
  P.Event("OnCopyDateTimeAsString", &TxDbf::OnCopyDateTimeAsString);
  P.Event("OnTranslate", &TxDbf::OnTranslate);
}

namespace {

// The folder of the running program, where relative table folders start.
std::string ProgramFolder() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink puts no terminating zero after the path, so the string is built from the returned
  // length. On failure the folder comes back empty.
  if (n <= 0) return std::string();
  std::string full(path, std::size_t(n));
  // Keeps the slash, so "/opt/app/run" gives "/opt/app/".
  return full.substr(0, full.rfind('/') + 1);
}

// Slots are four-byte integers counted from the start of the buffer, so slot 2 is bytes 8 to 11.
// Copying with memcpy avoids reading raw bytes through an int pointer.
std::int32_t HeadInt(const std::uint8_t* Buffer, int Slot) {
  std::int32_t v;
  std::memcpy(&v, Buffer + 4 * Slot, 4);
  return v;
}

void SetHeadInt(std::uint8_t* Buffer, int Slot, std::int32_t Value) { std::memcpy(Buffer + 4 * Slot, &Value, 4); }

// Slots of the buffer head.
constexpr int kRecNoSlot = 0, kFlagSlot = 1, kSequenceSlot = 2;

}  // namespace

TxDbf::TxDbf(TComponent* AOwner)
    : TDataSet(AOwner),
      indexDefs_(std::make_unique<TDbfIndexDefs>(this)),
      masterLink_(std::make_unique<TDbfMasterLink>(this)) {
  DbfGlobals();
}

// Closing has to happen here, while the overrides of this class still answer; in the base
// destructor a virtual call would no longer reach InternalClose.
TxDbf::~TxDbf() { Close(); }

// ---- paths and properties

void TxDbf::SetFilePath(const std::string& Value) {
  CheckInactive();
  filePath_ = Value;
  // The folder must end in a separator because tableFileName simply puts the table name behind it:
  // "data" becomes "data/".
  if (!filePath_.empty() && filePath_.back() != '/' && filePath_.back() != '\\') filePath_ += '/';
  // There are three cases: an empty path means the program's folder, a full path is only
  // normalized, and a relative one is taken from the program's folder, not from the current
  // directory.
  filePathFull_ = filePath_.empty()           ? GetCompletePath(ProgramFolder(), ".")
                  : IsFullFilePath(filePath_) ? DbfNormalizePath(filePath_)
                                              : GetCompletePath(ProgramFolder(), filePath_);
}

void TxDbf::SetTableName(const std::string& Value) {
  CheckInactive();
  std::string path = DbfNormalizePath(Value);
  std::size_t slash = path.rfind('/');
  // A name with a folder replaces the file path as well: "data/cust.dbf" sets the path to "data/"
  // and the name to "cust.dbf". A bare name leaves the path as it was.
  if (slash != std::string::npos) {
    SetFilePath(path.substr(0, slash + 1));
    tableName_ = path.substr(slash + 1);
  } else {
    tableName_ = path;
  }
}

void TxDbf::SetTableLevel(int Value) {
  CheckInactive();
  // Any other number is ignored without an error and the old level stays. An open overwrites the
  // level with the one found in the file.
  if (Value == 3 || Value == 4 || Value == 7 || Value == 25) tableLevel_ = Value;
}

void TxDbf::SetLanguageID(std::uint8_t Value) {
  CheckInactive();
  languageID_ = Value;
}

std::string TxDbf::tableFileName() const {
  // Both paths are empty until SetFilePath has run once, so the program's folder is worked out
  // here for a dataset that was given only a bare name.
  std::string folder = filePathFull_.empty() && filePath_.empty() ? GetCompletePath(ProgramFolder(), ".")
                                                                  : filePathFull_;
  return folder + tableName_;
}

std::unique_ptr<TDbfFile> TxDbf::makeTableFile(TPagedOpenMode Mode) {
  auto table = std::make_unique<TDbfFile>();
  if (Storage == stoMemory) {
    // A memory table is created in a stream of the dataset's own, which stays
    // the table's stream for the later opens.
    if (!UserStream && IsCreateMode(Mode)) {
      memoryTable_ = std::make_unique<TMemoryStream>();
      UserStream = memoryTable_.get();
    }
    // The memo stream starts afresh with a newly created table but is kept for later opens, so
    // memo blocks are still there after a close and reopen.
    if (!memoryMemo_ || IsCreateMode(Mode)) memoryMemo_ = std::make_unique<TMemoryStream>();
    // The table gets plain pointers to both streams, so they must outlive it.
    table->SetStream(UserStream);
    table->MemoStream = memoryMemo_.get();
    table->SetMode(IsCreateMode(Mode) ? pmMemoryCreate : pmMemoryOpen);
  } else {
    table->SetFileName(tableFileName());
    table->SetMode(Mode);
  }
  table->DateTimeHandling = DateTimeHandling;
  // The link is made only if a handler is assigned at this moment; one first assigned after the
  // open is not heard by this table file.
  if (OnIndexMissing.Assigned()) table->OnIndexMissing = [this](bool& DeleteLink) { OnIndexMissing(DeleteLink); };
  return table;
}

// ---- opening and closing

void TxDbf::InternalOpen() {
  dbfFile_.reset();
  // Something that is there but no file is reported by the open, not replaced.
  bool missing = Storage == stoFile ? !DbfFileExists(tableFileName()) && !DbfNonFileKind(tableFileName())
                                    : UserStream == nullptr;
  // In omNormal a missing file is not created but goes on to the open below, which has to report
  // it. A memory table without a stream is created in any open mode.
  if (missing && (Storage == stoMemory || OpenMode != omNormal)) {
    bool create = true;
    BeforeAutoCreate(this, create);
    // Returning without a table file is deliberate: DoAfterOpen sees the null pointer and closes
    // the dataset.
    if (!create) return;
    CreateTable();
  }
  // ReadOnly wins over Exclusive when both are set.
  TPagedOpenMode mode = ReadOnly ? pmReadOnly : Exclusive ? pmExclusiveOpen : pmSharedOpen;
  dbfFile_ = makeTableFile(mode);
  // Until the dismissal at the end, an exception in any step below undoes the open. The cursor and
  // indexes go before the table file because they were built on it.
  TScopeExit closeHalfOpen([&] {
    cursor_.reset();
    indexFile_ = nullptr;
    indexes_.reset();
    dbfFile_.reset();
  });
  dbfFile_->Open();
  // What the file says replaces the level and language set beforehand, so the properties describe
  // the table actually opened.
  tableLevel_ = TableLevelNumber(dbfFile_->DbfVersion);
  languageID_ = dbfFile_->FileLangId;
  ReadFieldDefs(*dbfFile_);
  if (DefaultFields()) CreateFields();
  BindFields(true);
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields()->Fields(i);
    // Fields without a column in the table, such as calculated ones, have no definition to look
    // up. Column numbers start at 1 and the definitions at 0, hence the minus one below.
    if (f->FieldNo() <= 0) continue;
    if (f->DataType() == ftString) f->SetTransliterate(true);
    const TDbfFieldDef* def = dbfFile_->FieldDefs.Items(f->FieldNo() - 1);
    auto* number = dynamic_cast<TFloatField*>(f);
    // A precision of 2 gives the format "0.00". A format the field already has is left alone.
    if (number && def->Precision() > 0 && number->DisplayFormat().empty())
      number->SetDisplayFormat("0." + std::string(std::size_t(def->Precision()), '0'));
  }
  blobStreams_.clear();
  // One slot per column, found as FieldNo - 1. The slots stay empty until CreateBlobStream first
  // needs them.
  blobStreams_.resize(std::size_t(dbfFile_->FieldDefs.Count()));
  determineTranslationMode();
  SetBookmarkSizeValue(sizeof(std::int32_t));
  openIndexes();
  cursor_ = std::make_unique<TDbfCursor>(dbfFile_.get());
  // The filter is compiled before any record is read, since GetRecord rejects everything when
  // there is a filter text but no parser.
  compileFilter();
  applyIndexName(false);
  // First leaves the cursor ahead of the first record, so that the next gmNext read steps onto it.
  cursor_->First();
  closeHalfOpen.Dismiss();
}

// A filter that does not compile is reported once the table is open; the
// table stays open and the text stays as written.
void TxDbf::DoAfterOpen() {
  // BeforeAutoCreate declined to make the missing table: the dataset closes
  // again instead of standing open without a table.
  if (!dbfFile_) {
    Close();
    return;
  }
  TDataSet::DoAfterOpen();
  if (!filterError_.empty()) {
    // The text is copied and cleared before the throw, so the same error is not raised a second
    // time.
    std::string error = filterError_;
    filterError_.clear();
    throw EDbfError(error);
  }
}

void TxDbf::InternalClose() {
  blobStreams_.clear();
  // A record still being edited holds a lock, which has to be given back while the table file
  // exists. The -1 afterwards says that no lock is held.
  if (dbfFile_ && editingRecNo_ > 0) dbfFile_->UnlockPage(editingRecNo_);
  editingRecNo_ = -1;
  if (IsCursorOpen()) {
    BindFields(false);
    if (DefaultFields()) DestroyFields();
  }
  filterParser_.reset();
  cursor_.reset();
  indexFile_ = nullptr;
  // Counts down because deleting an item shifts those behind it. Definitions not made from the
  // file belong to the user and survive the close.
  for (int i = indexDefs_->Count() - 1; i >= 0; --i)
    if (indexDefs_->Items(i)->MadeFromFile) indexDefs_->Delete(i);
  // The filter parser, the cursor and the indexes were built on the table file, so it goes last.
  indexes_.reset();
  dbfFile_.reset();
}

void TxDbf::InternalInitFieldDefs() {
  // With the table open its own structures are used. Otherwise a temporary read-only table file is
  // opened just for the field definitions and closes on return; index definitions are not read in
  // that case.
  if (dbfFile_) {
    ReadFieldDefs(*dbfFile_);
    readIndexDefs();
    return;
  }
  std::unique_ptr<TDbfFile> table = makeTableFile(pmReadOnly);
  table->Open();
  ReadFieldDefs(*table);
}

// The dataset's field definitions from the table's: a name used before gets
// the number 2, 3 ... appended.
void TxDbf::ReadFieldDefs(TDbfFile& Table) {
  TFieldDefs* defs = FieldDefs();
  defs->Clear();
  for (int i = 0; i < Table.FieldDefs.Count(); ++i) {
    const TDbfFieldDef& f = *Table.FieldDefs.Items(i);
    TFieldType type = f.FieldType();
    // A BCD field's size is its scale (at most 4), not the bytes it takes.
    int size = (type == ftString || type == ftBytes) ? f.Size() : type == ftBCD ? f.Precision() : 0;
    std::string name = f.FieldName;
    // Three columns named QTY become QTY, QTY2 and QTY3. The search runs over the names already
    // added, so a number that is taken is passed over.
    for (int n = 2; defs->IndexOf(name) >= 0; ++n) name = f.FieldName + std::to_string(n);
    TFieldDef* def = defs->Add(name, type, size, f.Required);
    if (type == ftFloat) def->SetPrecision(f.Precision());
  }
}

// How text of the table's code page reaches UTF-8. A code page nothing
// converts leaves the choice to OnLanguageWarning: read-only (the default),
// the OEM or the ANSI code page, or the engine's default code page.
void TxDbf::determineTranslationMode() {
  // This is a reference, so choosing a code page below also changes the one the table file itself
  // uses.
  int& codePage = dbfFile_->UseCodePage;
  // The second pass is reached only through laDefault, which puts in another code page to be
  // judged by the same tests. If that one cannot be converted either, the handler is asked once
  // more, and a second laDefault ends with tmNoneAvailable.
  for (int pass = 0; pass < 2; ++pass) {
    if (IsTranslatedCodePage(codePage)) translationMode_ = tmAdvanced;
    else if (codePage == 0 || codePage == SystemAnsiCodePage()) translationMode_ = tmNoneNeeded;
    else if (codePage == SystemOemCodePage()) translationMode_ = tmSimple;
    else if (DbfGlobals().CodePageInstalled(codePage)) translationMode_ = tmAdvanced;
    else translationMode_ = tmNoneAvailable;
    if (translationMode_ != tmNoneAvailable) return;
    TDbfLanguageAction action = laReadOnly;
    OnLanguageWarning(this, action);
    switch (action) {
      // The mode stays tmNoneAvailable, and that is what makes GetCanModify answer false.
      case laReadOnly: return;
      case laForceOEM:
        codePage = SystemOemCodePage();
        translationMode_ = tmSimple;
        return;
      case laForceANSI:
        codePage = SystemAnsiCodePage();
        translationMode_ = tmNoneNeeded;
        return;
      case laDefault: codePage = DbfGlobals().DefaultOpenCodePage; break;
    }
  }
}

// ---- record buffers and reading

int TxDbf::GetRecordSize() { return dbfFile_ ? dbfFile_->RecordSize() : 0; }

TRecordBuffer TxDbf::AllocRecordBuffer() {
  // The layout is head, table record, calculated fields, spare bytes. Offsets elsewhere rely on
  // this order, with calculated values starting GetRecordSize() bytes after the record.
  std::size_t size = std::size_t(kHeadSize + GetRecordSize() + CalcFieldsSize() + kSpareSize);
  auto* buffer = new std::uint8_t[size];
  std::memset(buffer, 0, size);
  return buffer;
}

void TxDbf::FreeRecordBuffer(TRecordBuffer& Buffer) {
  delete[] Buffer;  // record buffers travel as raw bytes through the dataset's interface
  Buffer = nullptr;
}

void TxDbf::InternalInitRecord(TRecordBuffer Buffer) { dbfFile_->InitRecord(recordOf(Buffer)); }

void TxDbf::ClearCalcFields(TRecordBuffer Buffer) {
  // Zeroing also clears the flag byte in front of each calculated value, which GetFieldData reads
  // as null.
  std::memset(Buffer + kHeadSize + GetRecordSize(), 0, std::size_t(CalcFieldsSize()));
}

TGetResult TxDbf::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) {
  if (!cursor_) return grEOF;
  std::uint8_t* record = recordOf(Buffer);
  // Steps on in the asked direction until a record is accepted or an end is reached, so deleted
  // and filtered-out records are skipped without the caller noticing.
  for (;;) {
    if (GetMode == gmNext && !cursor_->Next()) return grEOF;
    if (GetMode == gmPrior && !cursor_->Prior()) return grBOF;
    int recNo = cursor_->RecordNo();
    // Steps of a walk read through the window; any other read goes to the file.
    if (GetMode == gmCurrent) readAhead_.Drop();
    bool read = readAhead_.Read(*dbfFile_, recNo, GetMode != gmPrior, record);
    if (!read) {
      // A record number of -1 marks the buffer as holding no record, so a later use of the head
      // cannot take it for the one shown before.
      SetHeadInt(Buffer, kRecNoSlot, -1);
      if (DoCheck) DatabaseError(SNoSuchRecord, this);
      return grError;
    }
    // The first byte of a record is its deleted mark, '*' when deleted.
    bool accepted = ShowDeleted || record[0] != '*';
    if (accepted) {
      // The head is filled before the calculated fields and the filter run, because handlers
      // called from there may ask for the record number.
      SetHeadInt(Buffer, kRecNoSlot, recNo);
      SetHeadInt(Buffer, kFlagSlot, bfCurrent);
      SetHeadInt(Buffer, kSequenceSlot, cursor_->SequenceNo());
      GetCalcFields(Buffer);
      // Calculated fields are worked out first so that OnFilterRecord can use them. FindRecord
      // sets finding_ to apply the filter even while Filtered is off.
      if (Filtered() || finding_) accepted = filterAccepts(Buffer);
    }
    if (accepted) return grOK;
    // gmCurrent does not move the cursor, so without this exit a rejected record would be read
    // again forever.
    if (GetMode == gmCurrent) {
      if (DoCheck) DatabaseError(SNoSuchRecord, this);
      return grError;
    }
  }
}

// ---- filtering

void TxDbf::compileFilter() {
  filterParser_.reset();
  filterError_.clear();
  // An empty filter leaves neither a parser nor an error, which filterAccepts takes as no
  // condition.
  if (!dbfFile_ || Filter().empty()) return;
  auto parser = std::make_unique<TDbfParser>(dbfFile_.get());
  parser->SetCaseInsensitive(FilterOptions().Contains(foCaseInsensitive));
  parser->SetPartialMatch(!FilterOptions().Contains(foNoPartialCompare));
  parser->SetStringFieldMode(2);
  try {
    parser->Compile(Filter());
  } catch (const Exception& e) {
    filterError_ = e.Message;
    return;
  }
  // The parser is kept only after a successful compile, so a null parser beside a non-empty filter
  // text means the text is faulty.
  filterParser_ = std::move(parser);
}

bool TxDbf::filterAccepts(TRecordBuffer Buffer) {
  bool accept = true;
  if (!Filter().empty()) {
    // A filter that did not compile lets no record through.
    if (!filterParser_) return false;
    // Only an expression with a Boolean result can accept a record; one that yields a number or
    // text rejects them all, whatever its value.
    const char* result = filterParser_->EvaluateRecord(recordOf(Buffer));
    accept = result && filterParser_->ResultKind() == ekBoolean && *reinterpret_cast<const bool*>(result);
  }
  // The handler is asked only about records the filter text has let through, and accept goes in as
  // true, so a handler that does nothing keeps the record.
  if (accept && OnFilterRecord.Assigned()) {
    // In dsFilter state currentRecord reads filterBuffer_, so field access in the handler sees the
    // record under test. The old buffer and state come back even if the handler throws, which also
    // keeps nested calls apart.
    TRecordBuffer saved = filterBuffer_;
    filterBuffer_ = Buffer;
    TDataSetState old = SetTempState(dsFilter);
    TScopeExit restoreState([&] {
      RestoreState(old);
      filterBuffer_ = saved;
    });
    OnFilterRecord(this, accept);
  }
  return accept;
}

void TxDbf::SetFilterText(const std::string& Value) {
  if (Value == Filter()) return;
  // Noted before the filter changes, since the refresh may move the dataset to another record.
  int current = shownRecordNo();
  TDataSet::SetFilterText(Value);
  // On a closed dataset the text is only stored; InternalOpen compiles it.
  if (!Active()) return;
  compileFilter();
  Refresh();
  returnToRecord(current);
  // Reported last, when the dataset has already been refreshed, so an exception does not leave it
  // halfway through the change.
  if (!filterError_.empty()) {
    std::string error = filterError_;
    filterError_.clear();
    throw EDbfError(error);
  }
}

void TxDbf::SetFiltered(bool Value) {
  if (Value == Filtered()) return;
  int current = shownRecordNo();
  // Nothing needs compiling here, because the parser is kept up to date whether or not Filtered is
  // on.
  TDataSet::SetFiltered(Value);
  returnToRecord(current);
}

void TxDbf::SetFilterOptions(TFilterOptions Value) {
  if (Value == FilterOptions()) return;
  int current = shownRecordNo();
  TDataSet::SetFilterOptions(Value);
  if (Active()) {
    compileFilter();
    Refresh();
    returnToRecord(current);
  }
}

// Answers -1 when closed or not browsing, which returnToRecord takes as nothing to return to.
int TxDbf::shownRecordNo() { return Active() && State() == dsBrowse ? PhysicalRecNo() : -1; }

// A changed filter keeps the record the user was on while it still passes;
// otherwise the dataset stays where the change left it.
void TxDbf::returnToRecord(int RecNo) {
  if (RecNo <= 0 || !Active() || State() != dsBrowse || PhysicalRecNo() == RecNo) return;
  if (!dbfFile_->IsRecordPresent(RecNo)) return;
  {
    // The block limits the walk, so it is over before Resync runs. It is kept only if the record
    // still passes, read as gmCurrent so that no neighbour is taken instead.
    TScratchWalk walk(*this);
    cursor_->SetRecordNo(RecNo);
    if (GetRecord(walk.Buffer(), gmCurrent, false) != grOK) return;
    walk.Keep();
  }
  Resync({rmExact, rmCenter});
}

bool TxDbf::FindRecord(bool Restart, bool GoForward) {
  CheckBrowseMode();
  BeforeScroll(this);
  UpdateCursorPos();
  TScratchWalk walk(*this);
  // Without Restart the search goes on from the shown record, where UpdateCursorPos has put the
  // cursor. With it, it starts from the end opposite to its direction.
  if (Restart) {
    if (GoForward) cursor_->First();
    else cursor_->Last();
  }
  finding_ = true;
  TGetResult result;
  {
    // Cleared even if a filter handler throws; otherwise ordinary reads would go on filtering with
    // Filtered off.
    TScopeExit endFinding([&] { finding_ = false; });
    result = GetRecord(walk.Buffer(), GoForward ? gmNext : gmPrior, false);
  }
  if (result != grOK) return false;
  walk.Keep();
  Resync({rmExact, rmCenter});
  AfterScroll(this);
  return true;
}

// ---- navigation and bookmarks

void TxDbf::Resync(TResyncMode Mode) {
  // InternalPost sets the flag and the first Resync after it uses it up, so DisableResyncOnPost
  // suppresses that one call and no later ones.
  bool posted = posted_;
  posted_ = false;
  if (posted && DisableResyncOnPost) return;
  TDataSet::Resync(Mode);
}

void TxDbf::InternalFirst() {
  readAhead_.Drop();
  cursor_->First();
}

void TxDbf::InternalLast() {
  readAhead_.Drop();
  cursor_->Last();
}

// By the physical record number: a sequence number goes stale as soon as a key
// changes, and the cursor would stand on another record than the one shown.
void TxDbf::InternalSetToRecord(TRecordBuffer Buffer) {
  // An inserted buffer has no record in the table yet, so the cursor stays where it is.
  if (HeadInt(Buffer, kFlagSlot) == bfInserted) return;
  cursor_->SetRecordNo(HeadInt(Buffer, kRecNoSlot));
}

void TxDbf::InternalGotoBookmark(const void* Bookmark) {
  readAhead_.Drop();
  std::int32_t recNo;
  std::memcpy(&recNo, Bookmark, sizeof recNo);
  // The record numbers 0 and INT32_MAX stand for the two ends of the table.
  if (recNo == 0) cursor_->First();
  else if (recNo == INT32_MAX) cursor_->Last();
  else cursor_->SetRecordNo(recNo);
}

bool TxDbf::BookmarkValid(const TBookmark& ABookmark) {
  if (!dbfFile_ || ABookmark.size() != sizeof(std::int32_t)) return false;
  std::int32_t recNo;
  std::memcpy(&recNo, ABookmark.data(), sizeof recNo);
  return recNo > 0 && dbfFile_->IsRecordPresent(recNo);
}

int TxDbf::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  // An empty bookmark sorts after any other, and two empty ones are equal. The rest compare by
  // physical record number, so the result does not follow the order of an active index.
  if (Bookmark1.empty() && Bookmark2.empty()) return 0;
  if (Bookmark2.empty()) return -1;
  if (Bookmark1.empty()) return 1;
  std::int32_t a, b;
  std::memcpy(&a, Bookmark1.data(), sizeof a);
  std::memcpy(&b, Bookmark2.data(), sizeof b);
  return a < b ? -1 : a > b ? 1 : 0;
}

// The bookmark is the record number, which is slot 0 of the head, so it is copied straight from
// the start of the buffer.
void TxDbf::GetBookmarkData(TRecordBuffer Buffer, void* Data) { std::memcpy(Data, Buffer, sizeof(std::int32_t)); }

void TxDbf::SetBookmarkData(TRecordBuffer Buffer, const void* Data) {
  std::memcpy(Buffer, Data, sizeof(std::int32_t));
}

TBookmarkFlag TxDbf::GetBookmarkFlag(TRecordBuffer Buffer) { return TBookmarkFlag(HeadInt(Buffer, kFlagSlot)); }

void TxDbf::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) { SetHeadInt(Buffer, kFlagSlot, Value); }

// ---- counting and positions

int TxDbf::GetRecNo() {
  if (!cursor_ || State() == dsInsert || BufferRecordCount() == 0) return 0;
  TRecordBuffer buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
  // This is the number noted when the record was read or added, not one asked of the cursor now.
  return HeadInt(buffer, kSequenceSlot);
}

void TxDbf::SetRecNo(int Value) {
  CheckBrowseMode();
  BeforeScroll(this);
  cursor_->SetSequenceNo(Value);
  Resync({rmCenter});
  AfterScroll(this);
}

int TxDbf::GetRecordCount() { return cursor_ ? cursor_->SequenceCount() : 0; }

int TxDbf::PhysicalRecNo() {
  if (!cursor_ || State() == dsInsert || BufferRecordCount() == 0) return -1;
  TRecordBuffer buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
  return HeadInt(buffer, kRecNoSlot);
}

void TxDbf::SetPhysicalRecNo(int Value) {
  CheckBrowseMode();
  BeforeScroll(this);
  cursor_->SetRecordNo(Value);
  Resync({rmCenter});
  AfterScroll(this);
}

int TxDbf::PhysicalRecordCount() { return dbfFile_ ? dbfFile_->GetRecordCount() : 0; }

int TxDbf::ExactRecordCount() {
  if (!cursor_) return 0;
  // Counts by reading each record from the start, so deleted records and the filter are treated as
  // in browsing, at the cost of a pass over the whole table. The walk is not kept, as the user's
  // position is not meant to change.
  UpdateCursorPos();
  TScratchWalk walk(*this);
  int count = 0;
  cursor_->First();
  while (GetRecord(walk.Buffer(), gmNext, false) == grOK) ++count;
  return count;
}

// ---- field values

std::uint8_t* TxDbf::currentRecord() {
  switch (State()) {
    case dsCalcFields: return recordOf(CalcBuffer());
    case dsFilter: return recordOf(filterBuffer_);
    // An empty dataset has no record to show while browsing, but during an insert the active
    // buffer is valid even with a count of 0.
    default: return BufferRecordCount() == 0 && State() == dsBrowse ? nullptr : recordOf(ActiveBuffer());
  }
}

bool TxDbf::GetFieldData(TField* Field, void* Buffer, bool NativeFormat) {
  std::uint8_t* record = currentRecord();
  if (!record) return false;
  if (Field->FieldNo() <= 0) {
    // Calculated values lie behind the table record, each as one flag byte (0 for null) followed
    // by the data. The record pointer is already past the head, so the head size is not added.
    const std::uint8_t* slot = record + GetRecordSize() + Field->Offset();
    if (!slot[0]) return false;
    if (Buffer) std::memcpy(Buffer, slot + 1, std::size_t(Field->DataSize()));
    return true;
  }
  if (Field->IsBlob()) {
    std::int32_t block = 0;
    // For a memo column the record holds only a block number, read here as an integer.
    bool present = dbfFile_->GetFieldData(Field->FieldNo(), ftInteger, false, record, &block);
    TDbfBlobStream* stream = blobStreams_[std::size_t(Field->FieldNo() - 1)].get();
    // A changed value has no block in the record until the post, so its stream decides whether the
    // field is null.
    if (stream && stream->Changed) return stream->GetSize() > 0;
    return present && block > 0;
  }
  if (IsDateTimeType(Field->DataType()) && NativeFormat && Buffer) {
    // The table file hands over date-times as a double, which DataConvert turns into the field's
    // native form. SetFieldData goes the opposite way.
    double value = 0;
    if (!dbfFile_->GetFieldData(Field->FieldNo(), Field->DataType(), false, record, &value)) return false;
    DataConvert(Field, &value, Buffer, true);
    return true;
  }
  return dbfFile_->GetFieldData(Field->FieldNo(), Field->DataType(), false, record, Buffer);
}

void TxDbf::SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) {
  TDataSetState state = State();
  // Validation comes before the buffer is touched, so a value refused by an exception leaves the
  // record unchanged.
  if (state == dsEdit || state == dsInsert || state == dsNewValue) Field->Validate(Buffer);
  std::uint8_t* record = currentRecord();
  if (!record) return;
  if (Field->FieldNo() <= 0) {
    std::uint8_t* slot = record + GetRecordSize() + Field->Offset();
    slot[0] = Buffer ? 1 : 0;
    if (Buffer) std::memcpy(slot + 1, Buffer, std::size_t(Field->DataSize()));
  } else if (IsDateTimeType(Field->DataType()) && NativeFormat && Buffer) {
    double value = 0;
    DataConvert(Field, Buffer, &value, false);
    dbfFile_->SetFieldData(Field->FieldNo(), Field->DataType(), false, &value, record);
  } else {
    dbfFile_->SetFieldData(Field->FieldNo(), Field->DataType(), false, Buffer, record);
  }
  // No change event goes out while calculating or filtering, since those states fill or test a
  // buffer and are not edits by the user.
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(Field));
}

int TxDbf::Translate(const char* Src, char* Dest, bool ToOem) {
  if (!Src || !Dest) return 0;
  if (OnTranslate.Assigned()) {
    int n = OnTranslate(this, Src, Dest, ToOem);
    // A handler answering -1 has written a zero-terminated text and leaves the counting to this
    // method.
    return n == -1 ? int(std::strlen(Dest)) : n;
  }
  std::string text = TranslateText(CodePage(), Src, ToOem);
  // Copies the terminating zero too, so Dest needs room for the translated text plus one byte.
  std::memcpy(Dest, text.c_str(), text.size() + 1);
  return int(text.size());
}

// ---- memo values

TStream* TxDbf::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  if (Mode != bmRead && State() != dsEdit && State() != dsInsert) throw EDbfError(SDbfNotEditing);
  // A field without a column, or a closed table, gets an empty stream of its own that the caller
  // owns and that is saved nowhere.
  if (Field->FieldNo() <= 0 || !dbfFile_) return new TMemoryStream;
  auto& slot = blobStreams_[std::size_t(Field->FieldNo() - 1)];
  if (!slot) slot = std::make_unique<TDbfBlobStream>(Field);
  TDbfBlobStream* stream = slot.get();
  stream->Mode = Mode;
  std::uint8_t* record = currentRecord();
  std::int32_t block = 0;
  if (record) dbfFile_->GetFieldData(Field->FieldNo(), ftInteger, false, record, &block);
  // Writing starts from an empty value, but the old block number is remembered for the post.
  if (Mode == bmWrite) {
    stream->Clear();
    stream->MemoBlock = block;
  } else if (block > 0 && stream->MemoBlock != block) {
    dbfFile_->MemoFile->ReadMemo(block, stream);
    // The size is taken before translation because it must be the length in the file;
    // writeBlobStreams passes it on, and the translated text may be longer or shorter.
    stream->ReadSize = int(stream->GetSize());
    stream->MemoBlock = block;
    stream->Changed = false;
    if (Field->Transliterate()) {
      std::string text = TranslateText(
          CodePage(),
          std::string_view(reinterpret_cast<const char*>(stream->Memory()), std::size_t(stream->GetSize())), false);
      stream->Clear();
      stream->WriteBytes(text);
    }
  } else if (block <= 0 && !stream->Changed) {
    stream->Clear();
    stream->MemoBlock = block;
  }
  // Opening for writing counts as a change by itself, so a handle released without writing still
  // has its value posted.
  if (Mode != bmRead) stream->Changed = true;
  stream->SetPosition(0);
  ++stream->RefCount;
  // The caller owns only the handle. The stream stays in its slot so that the value lasts until
  // the post, and releasing the handle comes back to releaseBlob.
  return new TDbfBlobHandle(stream, this, &TxDbf::releaseBlob);
}

void TxDbf::releaseBlob(void* Owner, TDbfBlobStream* Stream) {
  auto* self = static_cast<TxDbf*>(Owner);
  --Stream->RefCount;
  TDataSetState state = self->State();
  // The event waits until the count is down to 1: a release from 3 to 2 sends nothing, the next
  // one from 2 to 1 does.
  if (Stream->Changed && Stream->RefCount == 1 && state != dsCalcFields && state != dsFilter)
    self->DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(Stream->BlobField));
}

void TxDbf::resetBlobStreams() {
  for (auto& stream : blobStreams_)
    if (stream) stream->Cancel();
}

std::vector<std::string> TxDbf::changedBlobValues() {
  // The values keep the column order of blobStreams_, and unchanged columns leave an empty string;
  // writeBlobStreams depends on the matching index.
  std::vector<std::string> values(blobStreams_.size());
  for (std::size_t i = 0; i < blobStreams_.size(); ++i) {
    TDbfBlobStream* stream = blobStreams_[i].get();
    if (!stream || !stream->Changed) continue;
    values[i].assign(reinterpret_cast<const char*>(stream->Memory()), std::size_t(stream->GetSize()));
    // Translated back to the table's code page here, so that the sizes reserved for the post are
    // those really written.
    if (stream->BlobField->Transliterate()) values[i] = TranslateText(CodePage(), values[i], true);
  }
  return values;
}

void TxDbf::writeBlobStreams(std::uint8_t* Record, const std::vector<std::string>& Values) {
  for (std::size_t i = 0; i < blobStreams_.size(); ++i) {
    TDbfBlobStream* stream = blobStreams_[i].get();
    if (!stream || !stream->Changed) continue;
    TMemoryStream value;
    value.WriteBytes(Values[i]);
    // The old block goes in, and after the call the variable holds the block the record must point
    // to. A negative number, meaning no block, is raised to 0.
    int block = std::max(stream->MemoBlock, 0);
    dbfFile_->MemoFile->WriteMemo(block, stream->MemoBlock > 0 ? stream->ReadSize : 0, &value);
    std::int32_t number = block;
    // A block of 0 is stored as null, so an emptied memo reads as having no value.
    dbfFile_->SetFieldData(stream->BlobField->FieldNo(), ftInteger, false, block > 0 ? &number : nullptr, Record);
  }
}

// ---- changes

bool TxDbf::GetCanModify() {
  return !ReadOnly && translationMode_ != tmNoneAvailable && !ComponentState().Contains(csDesigning);
}

void TxDbf::InternalEdit() {
  readAhead_.Drop();
  resetBlobStreams();
  int recNo = HeadInt(ActiveBuffer(), kRecNoSlot);
  dbfFile_->LockRecord(recNo, recordOf(ActiveBuffer()));
  // Set only once the lock is obtained, so after a failed lock neither cancel nor close tries to
  // release it.
  editingRecNo_ = recNo;
}

void TxDbf::InternalCancel() {
  resetBlobStreams();
  if (editingRecNo_ > 0) dbfFile_->UnlockPage(editingRecNo_);
  editingRecNo_ = -1;
}

void TxDbf::InternalPost() {
  TDataSet::InternalPost();
  readAhead_.Drop();
  // Read and cleared by the next Resync.
  posted_ = true;
  std::uint8_t* record = recordOf(ActiveBuffer());
  const bool editing = State() == dsEdit;
  // A full disk refuses the post before anything is written; a write that
  // fails all the same leaves the table, the memo file and the indexes as
  // they were, and the record with its values to post again.
  const std::vector<std::string> values = changedBlobValues();
  std::vector<std::int64_t> memoSizes;
  for (const std::string& value : values)
    if (!value.empty()) memoSizes.push_back(std::int64_t(value.size()));
  // The first argument tells whether a record will be appended; an edit rewrites one in place and
  // needs room only for its memo values.
  dbfFile_->ReserveForPost(!editing, memoSizes);
  // writeBlobStreams puts new block numbers in the record, so a failed post has to restore the old
  // bytes, or the record would point to memo blocks that were taken back.
  const std::vector<std::uint8_t> before(record, record + dbfFile_->RecordSize());
  const std::int64_t memoMark = dbfFile_->MemoFile ? dbfFile_->MemoFile->AppendMark() : 0;
  TScopeExit restoreRecord([&] {
    std::copy(before.begin(), before.end(), record);
    if (dbfFile_->MemoFile) dbfFile_->MemoFile->TakeBackAppends(memoMark);
  });
  writeBlobStreams(record, values);
  if (editing) {
    // Writes the record and gives up the lock taken by InternalEdit. Clearing the number
    // afterwards keeps InternalClose from unlocking it again.
    dbfFile_->UnlockRecord(editingRecNo_, record);
    editingRecNo_ = -1;
  } else {
    InternalAddRecord(ActiveBuffer(), true);
  }
  restoreRecord.Dismiss();
  // The streams are reset only after success, so a failed post still has the changed values to try
  // again.
  for (auto& stream : blobStreams_)
    if (stream && stream->Changed) stream->Cancel();
}

void TxDbf::InternalAddRecord(TRecordBuffer Buffer, bool) {
  readAhead_.Drop();
  int recNo = dbfFile_->Insert(recordOf(Buffer));
  // The cursor moves to the new record first, because the sequence number stored below is the
  // cursor's own and depends on where the record falls in the order.
  cursor_->SetRecordNo(recNo);
  SetHeadInt(Buffer, kRecNoSlot, recNo);
  SetHeadInt(Buffer, kSequenceSlot, cursor_->SequenceNo());
}

void TxDbf::InternalDelete() {
  readAhead_.Drop();
  int recNo = HeadInt(ActiveBuffer(), kRecNoSlot);
  std::uint8_t* record = recordOf(ActiveBuffer());
  dbfFile_->LockRecord(recNo, record);
  // If the index upkeep or the write throws, the lock is released without writing the record.
  TScopeExit releaseRecordLock([&] { dbfFile_->UnlockPage(recNo); });
  // Deleting only marks the record; it keeps its place and number in the file, which is why
  // Undelete can bring it back.
  record[0] = '*';
  dbfFile_->RecordDeleted(recNo, record);
  dbfFile_->UnlockRecord(recNo, record);
  releaseRecordLock.Dismiss();
}

bool TxDbf::IsDeleted() {
  std::uint8_t* record = Active() ? currentRecord() : nullptr;
  // With no current record the answer is true, so callers treat it as nothing usable.
  return !record || record[0] == '*';
}

void TxDbf::Undelete() {
  CheckActive();
  if (State() != dsEdit) UpdateCursorPos();
  std::uint8_t* record = currentRecord();
  if (!record || record[0] != '*') return;
  readAhead_.Drop();
  int recNo = HeadInt(ActiveBuffer(), kRecNoSlot);
  // In dsEdit the lock is already held from InternalEdit and must last until the post or cancel,
  // so here it is neither taken nor released and the record is just written.
  bool ownLock = State() != dsEdit;
  if (ownLock) dbfFile_->LockRecord(recNo, record);
  TScopeExit releaseRecordLock([&] {
    if (ownLock) dbfFile_->UnlockPage(recNo);
  });
  // The indexes hear of the recall before the mark is cleared, so the image they are handed still
  // carries the '*'.
  dbfFile_->RecordRecalled(recNo, record);
  record[0] = ' ';
  if (ownLock) dbfFile_->UnlockRecord(recNo, record);
  else dbfFile_->WriteRecord(recNo, record);
  releaseRecordLock.Dismiss();
}

// ---- locks

bool TxDbf::LockTable(bool Wait) {
  CheckActive();
  return dbfFile_->LockAllPages(Wait);
}

void TxDbf::UnlockTable() {
  CheckActive();
  dbfFile_->UnlockAllPages();
}

void TxDbf::TryExclusive() {
  if (!Active()) {
    // On a closed dataset this only prepares the next open. ReadOnly has to be cleared because
    // InternalOpen would prefer it to Exclusive.
    Exclusive = true;
    ReadOnly = false;
    return;
  }
  dbfFile_->TryExclusive();
  // The properties are read back from the mode the table file ended up in, so they show what was
  // obtained rather than what was asked for.
  Exclusive = !IsSharedMode(dbfFile_->Mode());
  ReadOnly = dbfFile_->Mode() == pmReadOnly;
}

void TxDbf::EndExclusive() {
  if (!Active()) {
    Exclusive = false;
    return;
  }
  dbfFile_->EndExclusive();
  // As in TryExclusive, the properties follow the mode the file is in after the call.
  Exclusive = !IsSharedMode(dbfFile_->Mode());
  ReadOnly = dbfFile_->Mode() == pmReadOnly;
}

void TxDbf::GetFileNames(TStrings* Strings, TDbfFileNames Files) {
  Strings->Clear();
  // A closed dataset knows only the path of its table and returns that whichever kinds were asked
  // for.
  if (!dbfFile_) {
    Strings->Add(tableFileName());
    return;
  }
  if (Files.Contains(dfDbf)) Strings->Add(dbfFile_->FileName());
  // The memo is listed only if it has a file name and that file exists, which leaves out memos
  // kept in memory.
  if (Files.Contains(dfMemo) && dbfFile_->MemoFile && !dbfFile_->MemoFile->FileName().empty() &&
      DbfFileExists(dbfFile_->MemoFile->FileName()))
    Strings->Add(dbfFile_->MemoFile->FileName());
  if (Files.Contains(dfIndex) && indexes_)
    for (const auto& file : indexes_->IndexFiles()) Strings->Add(file->FileName());
}
