/*
 * Copies records from a source dataset into a table, one at a time, through the datasets' own
 * Edit, Append, Post and Delete. Execute opens what is closed, rebuilds the table for batCopy,
 * resolves the field pairs and the primary key once, and then walks the source from its first
 * record. Each record is looked up by key where the mode needs it, written, and counted. Server
 * errors are counted by kind and either end the run or let it go on with the next record, as the
 * two Abort flags say.
 */
#include "platform/db/fb/batch_move.h"

#include <vector>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/dataset.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/table_dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/index_defs.h"

VELKO_CLASS_DEFINE(TIBBatchMove, TComponent, [] { return static_cast<TObject*>(new TIBBatchMove(nullptr)); })

namespace {
// Listed in the order of TBatchMode, so that each name stands at the position of its value.
constexpr const char* batchModeNames[] = {"batAppend", "batUpdate", "batAppendUpdate", "batDelete", "batCopy"};
// The server's SQL code for a duplicate key.
constexpr int duplicateKeySQLCode = -803;

// One column of the copy, resolved before the loop so that no names are looked up per record. The
// same pairs supply the key values for finding an existing row.
struct TFieldPair {
  TField* Destination;
  TField* Source;
};
}  // namespace

constinit const TTypeInfo TI_TBatchMode = EnumTypeInfo("TBatchMode", batchModeNames);

using namespace Published;

VELKO_PUBLISH(TIBBatchMove) {
  using C = TIBBatchMove;
  P.List({
      Property("Source", ClassTypeInfo(TDataSet::StaticClass()), &C::Source, &C::SetSource),
      Property("Destination", ClassTypeInfo(TIBTable::StaticClass()), &C::Destination, &C::SetDestination),
      Field("Mode", &TI_TBatchMode, &C::Mode).Default(batAppend),
      Property("Mappings", ClassTypeInfo(TStrings::StaticClass()), &C::Mappings, &C::SetMappings),
      Field("RecordCount", &TI_LongInt, &C::RecordCount).Default(0),
      Field("AbortOnKeyViol", &TI_Boolean, &C::AbortOnKeyViol).Default(true),
      Field("AbortOnProblem", &TI_Boolean, &C::AbortOnProblem).Default(true),
      Field("CommitCount", &TI_LongInt, &C::CommitCount).Default(0),
  });
}

TIBBatchMove::TIBBatchMove(TComponent* AOwner) : TComponent(AOwner), mappings_(std::make_unique<TStringList>()) {}

// Defined here because mappings_ holds a TStringList, which the header only forward declares.
TIBBatchMove::~TIBBatchMove() {}

// The free notification makes the source report its own destruction to Notification, which then
// clears the pointer; the old source is released from that first.
void TIBBatchMove::SetSource(TDataSet* Value) {
  if (source_) source_->RemoveFreeNotification(this);
  source_ = Value;
  if (source_) source_->FreeNotification(this);
}

void TIBBatchMove::SetDestination(TIBTable* Value) {
  if (destination_) destination_->RemoveFreeNotification(this);
  destination_ = Value;
  if (destination_) destination_->FreeNotification(this);
}

void TIBBatchMove::SetMappings(TStrings* Value) { mappings_->Assign(Value); }

void TIBBatchMove::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == source_) source_ = nullptr;
  if (AComponent == destination_) destination_ = nullptr;
}

void TIBBatchMove::Execute() {
  if (!source_ || !destination_) throw EIBError("A batch move needs a Source and a Destination");
  // The counts describe one run. When Execute raises, they keep what was reached up to that
  // record.
  movedCount_ = changedCount_ = keyViolCount_ = problemCount_ = 0;
  const bool sourceWasActive = source_->Active();
  if (!sourceWasActive) source_->Open();
  if (Mode == batCopy) {
    if (destination_->Active()) destination_->Close();
    if (destination_->Exists()) destination_->DeleteTable();
    // The new table takes its columns from the source's definitions. The index definitions are
    // emptied, so none of the dropped table's remain when CreateTable runs.
    destination_->FieldDefs()->Assign(source_->FieldDefs());
    destination_->IndexDefs()->Clear();
    destination_->CreateTable();
  }
  const bool destinationWasActive = destination_->Active();
  if (!destinationWasActive) destination_->Open();

  std::vector<TFieldPair> pairs;
  // Without mappings, fields pair by equal name, and destination fields the source lacks are left
  // out. With mappings, both names are looked up by FieldByName.
  if (mappings_->Count() == 0) {
    for (int i = 0; i < destination_->FieldCount(); ++i) {
      TField* target = destination_->Fields()->Fields(i);
      if (TField* from = source_->FindField(target->FieldName())) pairs.push_back({target, from});
    }
  } else {
    for (int i = 0; i < mappings_->Count(); ++i) {
      const std::string line = mappings_->Get(i);
      const auto equals = line.find('=');
      // "ID=CUST_NO" gives target "ID" and source "CUST_NO". In a line without '=', find returns
      // npos, so substr takes the whole line and both names are the same.
      const std::string target = line.substr(0, equals);
      const std::string from = equals == std::string::npos ? target : line.substr(equals + 1);
      pairs.push_back({destination_->FieldByName(target), source_->FieldByName(from)});
    }
  }
  // Existing rows are found by the destination's primary key.
  std::string keyNames;
  for (int i = 0; i < destination_->IndexDefs()->Count(); ++i)
    if (destination_->IndexDefs()->Items(i)->Options().Contains(ixPrimary))
      keyNames = destination_->IndexDefs()->Items(i)->Fields();
  // Appending needs no lookup, so only the other three modes insist on a primary key.
  if (Mode != batAppend && Mode != batCopy && keyNames.empty())
    throw EIBError("Table " + destination_->TableName() + " has no primary key to find its rows by");
  const std::vector<TField*> keys = destination_->GetFieldList(keyNames);

  source_->First();
  // A RecordCount of 0 or less sets no limit. The limit counts records read, so records skipped by
  // the continue statements below use it up as well.
  for (int read = 0; !source_->Eof() && (RecordCount <= 0 || read < RecordCount); ++read, source_->Next()) {
    try {
      bool exists = false;
      if (Mode != batAppend && Mode != batCopy) {
        Variant values = Variant::createArray(0, int(keys.size()) - 1);
        for (std::size_t k = 0; k < keys.size(); ++k)
          for (const TFieldPair& pair : pairs)
            if (pair.Destination == keys[k]) values.put(int(k), pair.Source->Value());
        // A key of one field is looked up by its plain value, a longer key by an array in the
        // order of keyNames.
        exists = destination_->Locate(keyNames, keys.size() == 1 ? values.at(0) : values, {});
      }
      if (Mode == batDelete) {
        if (!exists) continue;
        destination_->Delete();
        ++changedCount_;
      } else if (Mode == batUpdate && !exists) {
        continue;
      } else {
        // In batAppendUpdate a found row is edited and a missing one appended; batAppend and
        // batCopy never look, so exists stays false and they append.
        const bool update = exists && (Mode == batUpdate || Mode == batAppendUpdate);
        if (update) destination_->Edit();
        else destination_->Append();
        for (const TFieldPair& pair : pairs) pair.Destination->SetValue(pair.Source->Value());
        destination_->Post();
        if (update) ++changedCount_;
      }
      ++movedCount_;
      // Only records that were written advance movedCount_: with CommitCount 100 a commit follows
      // the 100th and the 200th of them. Retaining keeps the transaction's context, so open
      // cursors survive it.
      if (CommitCount > 0 && movedCount_ % CommitCount == 0) destination_->Transaction()->CommitRetaining();
    } catch (const EIBInterBaseError& e) {
      // A refused Post can leave the destination in edit or insert state; cancelling drops that
      // record before the next one begins.
      if (destination_->State() == dsEdit || destination_->State() == dsInsert) destination_->Cancel();
      if (e.SQLCode == duplicateKeySQLCode) {
        ++keyViolCount_;
        if (AbortOnKeyViol) throw;
      } else {
        ++problemCount_;
        if (AbortOnProblem) throw;
      }
    }
  }
  if (!sourceWasActive) source_->Close();
  if (!destinationWasActive) destination_->Close();
}
