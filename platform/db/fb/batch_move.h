// TIBBatchMove: copies the records of any dataset into a TIBTable: appended,
// updating the rows with the same primary key, both, deleting those rows, or
// into a table made anew from the source's fields. Mappings pair
// destination and source fields ("DEST=SOURCE", or one name for both).
#pragma once

#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/type_info.h"

class TDataSet;
class TIBTable;
class TStringList;
class TStrings;

enum TBatchMode { batAppend, batUpdate, batAppendUpdate, batDelete, batCopy };
extern const TTypeInfo TI_TBatchMode;

class TIBBatchMove : public TComponent {
  VELKO_CLASS_DECLARE(TIBBatchMove)
 public:
  explicit TIBBatchMove(TComponent* AOwner = nullptr);
  ~TIBBatchMove() override;

  TDataSet* Source() const { return source_; }
  void SetSource(TDataSet* Value);
  TIBTable* Destination() const { return destination_; }
  void SetDestination(TIBTable* Value);
  TBatchMode Mode = batAppend;
  TStringList* Mappings() const { return mappings_.get(); }
  void SetMappings(TStrings* Value);
  // At most this many records (0: all).
  int RecordCount = 0;
  bool AbortOnKeyViol = true;
  bool AbortOnProblem = true;
  // Commits the destination's transaction (retaining) after this many records (0: never).
  int CommitCount = 0;

  void Execute();
  // Records written; of those, rows that existed and were changed or deleted;
  // records refused for a duplicate key; records refused for another reason.
  int MovedCount() const { return movedCount_; }
  int ChangedCount() const { return changedCount_; }
  int KeyViolCount() const { return keyViolCount_; }
  int ProblemCount() const { return problemCount_; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void moveRecord();
  TDataSet* source_ = nullptr;
  TIBTable* destination_ = nullptr;
  std::unique_ptr<TStringList> mappings_;
  int movedCount_ = 0, changedCount_ = 0, keyViolCount_ = 0, problemCount_ = 0;
};
