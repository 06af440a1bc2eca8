/*
 * Keeps the index range of a detail table in step with the current record of its master.
 * ActiveChanged compiles the linking expression against the master's file, and later record
 * changes make the detail rebuild its range from it.
 */
#include "dbf/xdbf_masterlink.h"

#include "dbf/xdbf.h"
#include "dbf/xdbf_parser.h"
#include "platform/db/data_source.h"

TDbfMasterLink::TDbfMasterLink(TxDbf* ADetail) : FDetail(ADetail) {}

TDbfMasterLink::~TDbfMasterLink() = default;

TDataSet* TDbfMasterLink::DetailDataSet() { return FDetail; }

void TDbfMasterLink::SetFieldNames(const std::string& Value) {
  if (Value == FFieldNames) return;
  FFieldNames = Value;
  ActiveChanged();
}

void TDbfMasterLink::ActiveChanged() {
  FParser.reset();
  FValidExpression = false;
  auto* master = Active() ? dynamic_cast<TxDbf*>(DataSet()) : nullptr;
  if (master && master->DbfFile() && !FFieldNames.empty()) {
    FParser = std::make_unique<TDbfParser>(master->DbfFile());
    // Text values in UTF-8, so that a master of another code page gives the
    // same key.
    FParser->SetStringFieldMode(1);
    FParser->Compile(FFieldNames);
    FValidExpression = true;
  }
  // A detail that is closed or being destroyed is left alone. Without a valid expression the range
  // is cancelled, so the master no longer limits the detail.
  if (!FDetail->Active() || FDetail->ComponentState().Contains(csDestroying)) return;
  if (FValidExpression) FDetail->MasterChanged();
  else FDetail->CancelRange();
}

void TDbfMasterLink::CheckBrowseMode() {
  if (FDetail->Active()) FDetail->CheckBrowseMode();
}

void TDbfMasterLink::RecordChanged(TField*) {
  if (!DataSource() || DataSource()->State() == dsSetKey || !FDetail->Active() || !FValidExpression) return;
  FDetail->MasterChanged();
}
