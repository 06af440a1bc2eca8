/*
 * Follows the master's data source and keeps the detail's range in step with it. New field names,
 * activation and layout changes rebuild the parser in ActiveChanged; a change of record only makes
 * the detail apply the expression again through MasterChanged.
 */
#include "dbf/master_link.h"

#include "dbf/xdbf.h"
#include "dbf/record_expressions.h"
#include "platform/db/data_source.h"

TDbfMasterLink::TDbfMasterLink(TxDbf* ADetail) : detail_(ADetail) {}

TDbfMasterLink::~TDbfMasterLink() = default;

TDataSet* TDbfMasterLink::DetailDataSet() { return detail_; }

void TDbfMasterLink::SetFieldNames(const std::string& Value) {
  if (Value == fieldNames_) return;
  fieldNames_ = Value;
  ActiveChanged();
}

void TDbfMasterLink::ActiveChanged() {
  // Both are cleared first, so that Parser() answers none if Compile below raises.
  parser_.reset();
  validExpression_ = false;
  auto* master = Active() ? dynamic_cast<TxDbf*>(DataSet()) : nullptr;
  if (master && master->DbfFile() && !fieldNames_.empty()) {
    parser_ = std::make_unique<TDbfParser>(master->DbfFile());
    // Text values in UTF-8, so that a master of another code page gives the
    // same key.
    parser_->SetStringFieldMode(1);
    parser_->Compile(fieldNames_);
    validExpression_ = true;
  }
  if (!detail_->Active() || detail_->ComponentState().Contains(csDestroying)) return;
  if (validExpression_) detail_->MasterChanged();
  else detail_->CancelRange();
}

void TDbfMasterLink::CheckBrowseMode() {
  if (detail_->Active()) detail_->CheckBrowseMode();
}

void TDbfMasterLink::RecordChanged(TField*) {
  // In dsSetKey the master's fields hold search values, not a record.
  if (!DataSource() || DataSource()->State() == dsSetKey || !detail_->Active() || !validExpression_) return;
  detail_->MasterChanged();
}
