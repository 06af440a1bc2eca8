// TxDbf's table maintenance: creating, emptying, packing, restructuring and
// copying a table.
#include <cstdio>

#include "dbf/xdbf.h"
#include "dbf/engine_errors.h"
#include "dbf/file_paths.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/rtl/scoped_value.h"

namespace {

// The letter as the "Invalid field type" message shows it.
std::string LetterText(char Letter) {
  // The detour through unsigned char keeps letters above 127 from turning negative. An X gives '
  // "X" (#58) ', 0 gives ' NULL(#0) ' and 200 gives 'ASCII 200(#c8) '.
  unsigned code = static_cast<unsigned char>(Letter);
  std::string text;
  if (code == 0) text = " NULL";
  else if (code > 127) text = "ASCII " + std::to_string(code);
  else text = std::string(" \"") + Letter + "\" ";
  char hex[8];
  std::snprintf(hex, sizeof hex, "%x", code);
  return text + "(#" + hex + ") ";
}

TXBaseVersion VersionOfLevel(int Level) {
  // Levels other than 3, 7 and 25 count as dBase 4.
  return Level == 3 ? tlDbase3 : Level == 7 ? tlDbase7 : Level == 25 ? tlFoxPro : tlDbase4;
}

}  // namespace

void TxDbf::CreateTable() { CreateTableEx(nullptr); }

// Without definitions from the caller, they are built from the dataset's FieldDefs. The table file
// is then created exclusively, its indexes are built from indexDefs_, and the file is closed
// again; the dataset itself stays closed.
void TxDbf::CreateTableEx(const TDbfFieldDefs* ADbfFieldDefs) {
  CheckInactive();
  TDbfFieldDefs built;
  built.DbfVersion = VersionOfLevel(tableLevel_);
  if (!ADbfFieldDefs) {
    for (int i = 0; i < FieldDefs()->Count(); ++i) {
      const TFieldDef& d = *FieldDefs()->Items(i);
      TDbfFieldDef* def = built.AddFieldDef();
      def->FieldName = d.Name();
      def->SetFieldType(d.DataType());
      // A size of 0 means none was given, so the size left by SetFieldType stands.
      if (d.Size() > 0) {
        def->SetSize(d.Size());
        def->SetPrecision(std::max(d.Precision(), 0));
      }
      def->Required = d.Required();
    }
    ADbfFieldDefs = &built;
  }
  std::unique_ptr<TDbfFile> table = makeTableFile(pmExclusiveCreate);
  table->CopyDateTimeAsString = copyDateTimeAsString_;
  table->DbfVersion = VersionOfLevel(tableLevel_);
  table->FileLangId = languageID_;
  table->SetAutoCreate(true);
  // Any exception before Dismiss closes the unfinished table and removes it from disk. The index
  // list is declared later and so is destroyed before this guard runs, while the table is still
  // open.
  TScopeExit deleteUnfinished([&] {
    bool onDisk = Storage == stoFile;
    table->Close();
    if (onDisk) table->DeleteFile();
  });
  table->Open();
  table->CreateTable(*ADbfFieldDefs, 512);
  TDbfIndexList indexes(table.get());
  for (int i = 0; i < indexDefs_->Count(); ++i) {
    TDbfIndexDef* def = indexDefs_->Items(i);
    indexes.OpenIndex(resolveIndexName(def->IndexFile()), def->SortField(), def->Options(), true);
  }
  deleteUnfinished.Dismiss();
  table->Close();
}

void TxDbf::EmptyTable() {
  CheckActive();
  dbfFile_->Zap();
  Refresh();
}

void TxDbf::RestructureTable(TDbfFieldDefs* ADbfFieldDefs, bool Pack) {
  CheckInactive();
  std::unique_ptr<TDbfFile> table = makeTableFile(pmExclusiveOpen);
  table->Open();
  // Field letters are checked before anything is rewritten, so a refused definition leaves the
  // table as it was. A null ADbfFieldDefs skips the check and keeps the present structure.
  if (ADbfFieldDefs && (table->DbfVersion == tlDbase3 || table->DbfVersion == tlDbase4)) {
    for (int i = 0; i < ADbfFieldDefs->Count(); ++i) {
      const TDbfFieldDef& def = *ADbfFieldDefs->Items(i);
      char letter = def.NativeFieldType();
      if (letter == 0 || std::string_view("CDFLMN").find(letter) == std::string_view::npos)
        throw EDbfError(DbfMessages::InvalidFieldType(LetterText(letter), def.FieldName));
    }
  }
  // The production index is rebuilt for the new records.
  TDbfIndexList indexes(table.get());
  indexes.OpenProductionIndex();
  // The table refers to the local index list, which lives until the end of this method.
  table->Indexes = &indexes;
  table->RestructureTable(ADbfFieldDefs, Pack);
}

void TxDbf::PackTable() {
  CheckBrowseMode();
  // The name is saved because the next line clears it. Leaving the index order first keeps the
  // cursor off an index while the file is rebuilt; the order returns once the filter has been
  // compiled against the new field definitions.
  std::string indexName = indexName_;
  SetIndexName(std::string());
  dbfFile_->RestructureTable(nullptr, true);
  // The table was reopened: its field definitions are new objects.
  blobStreams_.clear();
  blobStreams_.resize(std::size_t(dbfFile_->FieldDefs.Count()));
  compileFilter();
  SetIndexName(indexName);
  First();
}

// Closes this dataset, creates the table FileName with the source's structure and copies the
// source's records from first to last. The source is opened if need be and is left open.
void TxDbf::CopyFrom(TDataSet* DataSet, const std::string& FileName, bool DateTimeAsString, int Level) {
  TScopedValue<bool> mark(copyDateTimeAsString_, DateTimeAsString);
  Close();
  SetTableName(FileName);
  SetTableLevel(Level);
  if (!DataSet->Active()) DataSet->Open();
  DataSet->FieldDefs()->Update();
  // A table keeps its indexes in the copy.
  auto* sourceDbf = dynamic_cast<TxDbf*>(DataSet);
  if (sourceDbf) indexDefs_->Assign(sourceDbf->IndexDefs());
  else indexDefs_->Clear();
  TDbfFieldDefs defs;
  defs.DbfVersion = VersionOfLevel(tableLevel_);
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    TField* f = DataSet->Fields()->Fields(i);
    TDbfFieldDef* def = defs.AddFieldDef();
    def->FieldName = f->FieldName();
    def->SetFieldType(f->DataType());
    def->Required = f->Required();
    int at = DataSet->FieldDefs()->IndexOf(f->FieldName());
    if (at >= 0) {
      const TFieldDef& source = *DataSet->FieldDefs()->Items(at);
      if (source.Size() > 0) def->SetSize(source.Size());
      if (source.Precision() >= 0) def->SetPrecision(source.Precision());
    }
    // From another TxDbf the native letter, size and precision are taken over. This comes last so
    // that it overrides the values derived from the general field type, which need not lead back
    // to the same letter.
    if (sourceDbf && sourceDbf->DbfFieldDefs()) {
      if (TDbfFieldDef* native = sourceDbf->DbfFile()->FindFieldDef(f->FieldName())) {
        def->SetNativeFieldType(native->NativeFieldType());
        def->SetSize(native->Size());
        def->SetPrecision(native->Precision());
      }
    }
  }
  CreateTableEx(&defs);
  Open();
  // If copying fails, a half-filled record is cancelled and the table closed; the records posted
  // so far remain in the file.
  TScopeExit cancelCopy([&] {
    if (State() != dsBrowse && Active()) Cancel();
    Close();
  });
  DataSet->First();
  while (!DataSet->Eof()) {
    Append();
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
      TField* source = DataSet->Fields()->Fields(i);
      // Fields are paired by position, which relies on the new table having its fields in the
      // order in which defs was filled.
      TField* dest = Fields()->Fields(i);
      if (source->IsNull()) continue;
      // Only ftDateTime fields become text, and the event may then adjust the result. Other date
      // and time types are copied as such.
      if (source->DataType() == ftDateTime && DateTimeAsString) {
        dest->SetAsString(source->AsString());
        OnCopyDateTimeAsString(this, dest, source);
      } else if (IsDateTimeType(source->DataType())) {
        dest->SetAsDateTime(source->AsDateTime());
      } else {
        dest->SetAsVariant(source->AsVariant());
      }
    }
    Post();
    DataSet->Next();
  }
  cancelCopy.Dismiss();
  Close();
}
