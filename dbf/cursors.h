// Cursors walk a table's records in some order: TDbfCursor in record-number
// order; the index cursors in key order.
#pragma once

class TPagedFile;

class TVirtualCursor {
 public:
  explicit TVirtualCursor(TPagedFile* AFile) : file_(AFile) {}
  virtual ~TVirtualCursor() = default;

  TPagedFile* PagedFile() const { return file_; }

  virtual int RecordNo() = 0;
  virtual int SequenceNo() = 0;
  virtual int SequenceCount() = 0;
  virtual void SetRecordNo(int Value) = 0;
  virtual void SetSequenceNo(int Value) = 0;
  virtual bool Next() = 0;
  virtual bool Prior() = 0;
  virtual void First() = 0;
  virtual int Last() = 0;

 protected:
  TPagedFile* file_;
};

// Record numbers 1..count; 0 stands before the first record, count + 1 after
// the last.
class TDbfCursor : public TVirtualCursor {
 public:
  using TVirtualCursor::TVirtualCursor;

  int RecordNo() override { return physicalRecNo_; }
  int SequenceNo() override { return physicalRecNo_; }
  int SequenceCount() override;
  void SetRecordNo(int Value) override { physicalRecNo_ = Value; }
  void SetSequenceNo(int Value) override { physicalRecNo_ = Value; }
  bool Next() override;
  bool Prior() override;
  void First() override { physicalRecNo_ = 0; }
  int Last() override;

 private:
  int physicalRecNo_ = 0;
};
