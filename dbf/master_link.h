// The link of a detail TxDbf to its master: the master field expression is
// compiled on the master's table, and every change of the master's record
// limits the detail to the index keys equal to the expression's value.
#pragma once

#include <memory>
#include <string>

#include "platform/db/data_link.h"

class TxDbf;
class TDbfParser;

class TDbfMasterLink : public TDetailDataLink {
 public:
  explicit TDbfMasterLink(TxDbf* ADetail);
  ~TDbfMasterLink() override;

  TDataSet* DetailDataSet() override;
  const std::string& FieldNames() const { return fieldNames_; }
  void SetFieldNames(const std::string& Value);
  // The compiled expression while the link is active, else none.
  TDbfParser* Parser() const { return validExpression_ ? parser_.get() : nullptr; }

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override { ActiveChanged(); }
  void RecordChanged(TField* Field) override;

 private:
  TxDbf* detail_;
  std::string fieldNames_;
  std::unique_ptr<TDbfParser> parser_;
  bool validExpression_ = false;
};
