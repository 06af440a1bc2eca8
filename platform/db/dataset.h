// TDataSet: the platform's dataset, a cursor over records that data controls,
// scripts and reports use alike. This class holds the state machine (browse,
// edit, insert, the temporary states), the ring of record buffers that data links
// look through, navigation, editing with its events, bookmarks, filters, finding,
// Locate and Lookup, calculated and lookup fields and the notifications to data
// sources. Where records live and how they are read and written is left to a
// dataset implementation, which overrides the protected operations marked
// "implementation" below (a table engine, an in-memory store, a query).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/db/db_types.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/variant.h"

class TDataSet;
class TDataSource;
class TField;
class TFields;
class TFieldDef;
class TFieldDefs;
class TList;
class TStream;
class TStrings;
class EDatabaseError;

// A value as a row's source keeps it at hand: an integer's value, or where the
// bytes of a float, a date or a text lie. A null value may carry the server's
// text of a value no field holds.
struct TCellView {
  std::int64_t Number;   // an integer's value
  const char* At;        // the 8 bytes of a float or a date, or the bytes of a text
  std::uint32_t Length;  // of a text; no driver reads a value of 4 GiB or more
  bool Null;

  std::int64_t Integer() const { return Number; }
  double Float() const {
    double value;
    std::memcpy(&value, At, sizeof value);
    return value;
  }
  std::string_view Bytes() const { return std::string_view(At ? At : "", Length); }
  // The number in its 8-byte form, as a field stores it.
  const void* NumberBytes() const { return At ? static_cast<const void*>(At) : &Number; }
};

extern const TTypeInfo TI_TDataSetNotifyEvent, TI_TFilterRecordEvent, TI_TDataSetErrorEvent;
// Class-typed arguments travel as TObject* (the event convention of the object model).
using TDataSetNotifyEvent = TEvent<&TI_TDataSetNotifyEvent, void(TObject* DataSet)>;
using TFilterRecordEvent = TEvent<&TI_TFilterRecordEvent, void(TObject* DataSet, bool& Accept)>;
using TDataSetErrorEvent = TEvent<&TI_TDataSetErrorEvent, void(TObject* DataSet, TObject* E, TDataAction& DataAction)>;

class TDataSet : public TComponent {
  VELKO_CLASS_DECLARE(TDataSet)
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // Opening and closing.
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }

  // Navigation.
  void First();
  void Last();
  // One record on. A step that nothing observes (see quietStep) skips the
  // general machinery of MoveBy; any other goes through it.
  void Next() {
    if (!quietStep()) MoveBy(1);
  }
  void Prior() { MoveBy(-1); }
  // Moves Distance records (negative: backwards) and answers how far it got.
  int MoveBy(int Distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const;
  int RecNo() { return GetRecNo(); }
  virtual void SetRecNo(int) {}
  int RecordCount() { return GetRecordCount(); }
  virtual bool IsSequenced() { return true; }
  bool IsUniDirectional() const { return isUniDirectional_; }
  // Re-reads the buffers around the cursor; rmExact: the current record must still
  // exist; rmCenter: place it in the middle of the buffers.
  virtual void Resync(TResyncMode Mode);
  void Refresh();
  void UpdateCursorPos();
  void CursorPosChanged() { currentRecord_ = -1; }

  // Editing.
  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void ClearFields();
  // Asks the data controls to write pending edits into the fields.
  void UpdateRecord();
  void CheckBrowseMode();
  bool Modified() const { return modified_; }
  bool CanModify() { return GetCanModify(); }
  virtual TUpdateStatus UpdateStatus();

  // Bookmarks.
  TBookmark GetBookmark();
  void GotoBookmark(const TBookmark& ABookmark);
  void FreeBookmark(TBookmark& ABookmark) { ABookmark.clear(); }
  virtual bool BookmarkValid(const TBookmark& ABookmark);
  // Order of two bookmarks: both missing 0, only the first missing -1, only the
  // second missing 1; otherwise byte by byte over the bookmark size.
  virtual int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2);
  TBookmark Bookmark() { return GetBookmark(); }
  void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }
  int BookmarkSize() const { return bookmarkSize_; }

  // Fields.
  TFields* Fields() const { return fields_.get(); }
  int FieldCount() const;
  TFieldDefs* FieldDefs() const { return fieldDefs_.get(); }
  void SetFieldDefs(TFieldDefs* Value);
  TField* FieldByName(std::string_view FieldName);
  TField* FindField(std::string_view FieldName);
  TField* FieldByNumber(int FieldNo);
  void GetFieldNames(TStrings* List);
  // The fields named in a ";"-separated list, in order (raises for a missing one).
  void GetFieldList(TList* List, std::string_view FieldNames);
  std::vector<TField*> GetFieldList(std::string_view FieldNames);
  // One field's value, or a Variant array of several (";"-separated names).
  Variant FieldValues(std::string_view FieldName);
  void SetFieldValues(std::string_view FieldName, const Variant& Value);
  bool DefaultFields() const { return defaultFields_; }
  bool AutoCalcFields() const { return autoCalcFields_; }
  void SetAutoCalcFields(bool Value) { autoCalcFields_ = Value; }
  // Reads the field definitions from the implementation (opening the cursor just
  // for that when the dataset is closed).
  virtual void InitFieldDefs();
  // Reads the index definitions again (implementations with indexes).
  virtual void UpdateIndexDefs() {}
  // Whether the published field definitions are written with the form.
  virtual bool IsFieldDefsStored() { return fieldDefsCount() > 0; }

  // Filtering.
  const std::string& Filter() const { return filterText_; }
  void SetFilter(const std::string& Value) { SetFilterText(Value); }
  bool Filtered() const { return filtered_; }
  // Changing the filter of an open dataset moves it to its first accepted record.
  virtual void SetFiltered(bool Value);
  TFilterOptions FilterOptions() const { return filterOptions_; }
  virtual void SetFilterOptions(TFilterOptions Value);

  // Searching. FindFirst and its kin apply the filter even when it is off.
  bool FindFirst();
  bool FindLast();
  bool FindNext();
  bool FindPrior();
  bool Found() const { return found_; }
  virtual bool Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options);
  virtual Variant Lookup(std::string_view KeyFields, const Variant& KeyValues, std::string_view ResultFields);

  // Data sources and controls.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableControlsCount_ > 0; }
  // Whether DataSource shows this dataset, directly or through master sources.
  bool IsLinkedTo(TDataSource* DataSource);
  // The master source a detail dataset follows (none by default).
  virtual TDataSource* GetDataSource() { return nullptr; }
  // The class of the fields the dataset makes for a type (the platform's by default).
  virtual TClass GetFieldClass(TFieldType DataType);
  // The buffers data links see: how many are allocated and filled, and which one
  // is the current record.
  int BufferCount() const { return bufferCount_; }
  int BufferRecordCount() const { return recordCount_; }
  int ActiveRecord() const { return activeRecord_; }
  void SetActiveRecord(int Value);
  TRecordBuffer Buffers(int Index) const { return buffers_[std::size_t(Index)]; }
  TRecordBuffer ActiveBuffer() const { return buffers_.empty() ? nullptr : buffers_[std::size_t(activeRecord_)]; }

  // Values of fields (the implementation's storage of a record; see TField).
  // Native format: date and time values as TDateTimeRec; otherwise as TDateTime.
  virtual bool GetFieldData(TField* Field, void* Buffer);
  virtual bool GetFieldData(TField* Field, void* Buffer, bool NativeFormat);
  // A direct look at Field's value in the record being read, for readers that
  // go often: true with Data at the value in the field's data form (null for a
  // null value), or false when the dataset offers none and the value is read
  // through GetFieldData. A dataset offers it only where GetFieldData would copy
  // those bytes as they are and its text needs no translation.
  virtual bool FieldDataView(TField*, const void*&) { return false; }
  // Field's AsString text in the record being read, where the dataset has it
  // at hand without the value (a client library's own text of it): true with
  // Text set (empty for a null value, or a server's text of a value the
  // field cannot hold: "infinity"), or false when AsString reads the value.
  virtual bool FieldText(TField*, std::string&) { return false; }
  virtual void SetFieldData(TField* Field, const void* Buffer);
  virtual void SetFieldData(TField* Field, const void* Buffer, bool NativeFormat);
  // Converts a field value between native format and the TDateTime form.
  virtual void DataConvert(TField* Field, const void* Source, void* Dest, bool ToNative);
  // A stream over a blob field's value of the current record (the caller frees it).
  virtual TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode);
  // Text conversion between the storage's code page and UTF-8 for transliterated
  // fields; answers the length of Dest. The base copies.
  virtual int Translate(const char* Src, char* Dest, bool ToOem);

  // Temporary states (reading old or new values, setting a key).
  TDataSetState SetTempState(TDataSetState Value);
  void RestoreState(TDataSetState Value);

  // Tells the data sources (and the fields) about a change.
  virtual void DataEvent(TDataEvent Event, std::intptr_t Info);

  // Bound reads: while a dataset that nothing observes is browsed, a field
  // may read the current record's cell through a view bound to it once (see
  // TField::BindCell). A binding holds while the dataset's read stamp is the
  // one it was made with; anything that may change what a field reads (a
  // state change, a move of the buffers other than a quiet step, a row
  // written, a filter, a data event) takes a new stamp; the first is 1.
  std::uint64_t ReadStamp() const { return readStamp_; }

  // Events.
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit, AfterEdit,
      BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll,
      BeforeRefresh, AfterRefresh, OnCalcFields, OnNewRecord;
  TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;
  TFilterRecordEvent OnFilterRecord;

 protected:
  // ---- implementation: record buffers and records --------------------------------
  virtual TRecordBuffer AllocRecordBuffer() { return nullptr; }
  virtual void FreeRecordBuffer(TRecordBuffer& Buffer) { Buffer = nullptr; }
  virtual void InternalInitRecord(TRecordBuffer) {}
  // Reads the record the cursor reaches in the given direction into Buffer;
  // DoCheck: raise on a failure instead of answering grError.
  virtual TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck);
  virtual int GetRecordSize() { return 0; }
  // ---- implementation: the cursor -------------------------------------------------
  virtual void InternalOpen() {}
  virtual void InternalClose() {}
  virtual bool IsCursorOpen() { return false; }
  virtual void InternalInitFieldDefs() {}
  virtual void InternalFirst() {}
  virtual void InternalLast() {}
  virtual void InternalSetToRecord(TRecordBuffer) {}
  virtual void InternalGotoBookmark(const void*) {}
  virtual void InternalRefresh() {}
  // ---- implementation: changes ----------------------------------------------------
  virtual void InternalAddRecord(TRecordBuffer, bool /*Append*/) {}
  virtual void InternalDelete() {}
  // The base checks that every required field has a value.
  virtual void InternalPost();
  virtual void InternalEdit() {}
  virtual void InternalCancel() {}
  virtual void InternalInsert() {}
  // ---- implementation: bookmarks --------------------------------------------------
  virtual void GetBookmarkData(TRecordBuffer, void*) {}
  virtual void SetBookmarkData(TRecordBuffer, const void*) {}
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer) { return bfCurrent; }
  virtual void SetBookmarkFlag(TRecordBuffer, TBookmarkFlag) {}
  // ---- implementation: counting, filters, finding --------------------------------
  virtual bool GetCanModify() { return true; }
  virtual int GetRecNo() { return -1; }
  virtual int GetRecordCount() { return -1; }
  virtual void SetFilterText(const std::string& Value);
  // Moves to the first/last/next/prior record the filter accepts; the base finds nothing.
  virtual bool FindRecord(bool Restart, bool GoForward);
  // Clears the calculated-field area of a buffer.
  virtual void ClearCalcFields(TRecordBuffer) {}

  // ---- services for implementations ----------------------------------------------
  // Fills the calculated and lookup fields of Buffer (call from GetRecord).
  void GetCalcFields(TRecordBuffer Buffer);
  virtual void CalculateFields(TRecordBuffer Buffer);
  void RefreshLookupFields();
  TRecordBuffer CalcBuffer() const { return calcBuffer_; }
  int CalcFieldsSize() const { return calcFieldsSize_; }
  // Creates the fields of the field definitions (default fields).
  virtual void CreateFields();
  virtual void DestroyFields();
  // Binds (or unbinds) the fields: field numbers, calculated-field offsets, lookups.
  virtual void BindFields(bool Binding);
  void SetDefaultFields(bool Value) { defaultFields_ = Value; }
  void SetBookmarkSizeValue(int Value) { bookmarkSize_ = Value; }
  void SetUniDirectional(bool Value) { isUniDirectional_ = Value; }
  void SetState(TDataSetState Value);
  // Every bound read goes stale (see ReadStamp).
  void InvalidateReads();
  // Whether fields are bound to the current record's cells; a quiet step then
  // asks RebindCells to put the new record's cells in the same places, and
  // the bindings go stale when it cannot.
  bool CellsBound() const { return cellsBound_; }
  void MarkCellsBound() { cellsBound_ = true; }
  virtual bool RebindCells() { return false; }
  void SetModified(bool Value) { modified_ = Value; }
  void CheckActive();
  void CheckInactive();
  void CheckBiDirectional();
  void ClearBuffers();
  // Puts the cursor on the record of buffer Index.
  void SetCurrentRecord(int Index);
  // Reads one more record after the last buffer / before the first one.
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  // Takes the implementation's record into a fresh buffer for a new record.
  void InitRecord(TRecordBuffer Buffer);
  virtual void OpenCursor(bool InfoQuery);
  virtual void CloseCursor();
  // Runs when the dataset has opened, before the first scroll notice; an
  // implementation may raise here and leave the dataset open.
  virtual void DoAfterOpen() { AfterOpen(this); }
  virtual void DoOnNewRecord();
  virtual void SetBufListSize(int Value);
  void RecalcBufListSize();
  void Loaded() override;

 private:
  friend class TDataSource;
  friend class TDataLink;
  friend class TField;
  int fieldDefsCount() const;
  void addDataSource(TDataSource* Source);
  void removeDataSource(TDataSource* Source);
  void openDataSet();
  void closeDataSet();
  void doInternalOpen();
  void activateBuffers();
  void freeBuffers();
  int moveForward(int Distance, int& Moved);
  bool quietStep();
  int moveBackward(int Distance, int& Moved);
  void insertBuffer(bool AtEnd);
  void startNewRecord();
  template <class Op>
  void tryDoing(Op operation, TDataSetErrorEvent& ErrorEvent);
  void calculateLookupField(TField* Field);
  template <class Visit>
  bool scanRecords(Visit visit);
  void notifyDataSources(TDataEvent Event, std::intptr_t Info);

  // The buffers moved: bound reads go stale, except in a quiet step, which
  // rebinds them itself.
  void buffersMoved() {
    if (!quietStepping_) InvalidateReads();
  }

  TDataSetState state_ = dsInactive;
  std::uint64_t readStamp_ = 0;
  bool cellsBound_ = false;
  bool quietStepping_ = false;
  TDataSetState disableControlsState_ = dsInactive;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool found_ = false;
  bool filtered_ = false;
  bool autoCalcFields_ = true;
  bool defaultFields_ = false;
  bool isUniDirectional_ = false;
  bool streamedActive_ = false;
  int disableControlsCount_ = 0;
  int bufferCount_ = 0;
  int recordCount_ = 0;
  int activeRecord_ = 0;
  int currentRecord_ = -1;
  int bookmarkSize_ = 0;
  int calcFieldsSize_ = 0;
  int calcFieldsCount_ = 0;
  std::string filterText_;
  TFilterOptions filterOptions_;
  std::vector<TRecordBuffer> buffers_;  // bufferCount_ + 1 (the last one is scratch)
  TRecordBuffer calcBuffer_ = nullptr;
  std::unique_ptr<TFields> fields_;
  std::unique_ptr<TFieldDefs> fieldDefs_;
  std::vector<TDataSource*> dataSources_;
};

// How many records a dataset reads ahead when no data link asks for more.
constexpr int DefaultBufferCount = 10;
