// TIBSQL: one statement on a Firebird database, with its input parameters and
// output columns (TIBXSQLDA of TIBXSQLVAR). Parameters are written ":name" in
// the text and always travel bound, never pasted into it.
#pragma once

#include <ibase.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/sql_monitor.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/variant.h"

class TIBDatabase;
class TIBTransaction;
class TIBSQL;
class TIBBatchInput;
class TIBBatchOutput;
class TStream;
struct TFbClient;

// One parameter or column: its description and its value.
class TIBXSQLVAR : public TObject {
  VELKO_CLASS_DECLARE(TIBXSQLVAR)
 public:
  TIBXSQLVAR(TIBSQL* AOwner, XSQLVAR* AVar, std::string AName);

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  // The type without the null flag.
  int SQLType() const { return var_->sqltype & ~1; }
  int SQLSubtype() const { return var_->sqlsubtype; }
  int Scale() const { return var_->sqlscale; }
  int Size() const { return var_->sqllen; }
  bool IsNullable() const { return (var_->sqltype & 1) != 0; }
  const std::string& RelationName() const { return relationName_; }
  const std::string& SQLName() const { return sqlName_; }

  bool IsNull() const;
  void SetIsNull(bool Value);
  // Whether a value was given since the statement was prepared (or the flag cleared).
  bool Modified() const { return modified_; }
  void SetModified(bool Value) { modified_ = Value; }
  // Takes Source's value.
  void Assign(TIBXSQLVAR* Source);
  // The value as bytes (blobs as they are stored), to and from streams and files.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  void Clear() { SetIsNull(true); }

  Variant AsVariant() const;
  void SetAsVariant(const Variant& Value);
  std::string AsString() const;
  void SetAsString(const std::string& Value);
  std::int16_t AsShort() const { return std::int16_t(AsInt64()); }
  void SetAsShort(std::int16_t Value) { SetAsInt64(Value); }
  std::int32_t AsLong() const { return std::int32_t(AsInt64()); }
  void SetAsLong(std::int32_t Value) { SetAsInt64(Value); }
  std::int32_t AsInteger() const { return AsLong(); }
  void SetAsInteger(std::int32_t Value) { SetAsInt64(Value); }
  std::int64_t AsInt64() const;
  void SetAsInt64(std::int64_t Value);
  double AsDouble() const;
  void SetAsDouble(double Value);
  double AsFloat() const { return AsDouble(); }
  void SetAsFloat(double Value) { SetAsDouble(Value); }
  // Scaled by 10000, exact for up to four decimals.
  std::int64_t AsCurrency() const;
  void SetAsCurrency(std::int64_t Value);
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value);
  TDateTime AsDate() const { return AsDateTime(); }
  void SetAsDate(TDateTime Value);
  TDateTime AsTime() const { return AsDateTime(); }
  void SetAsTime(TDateTime Value);

 private:
  friend class TIBXSQLDA;
  friend class TIBSQL;
  // Gives the value storage Type (with the null flag kept), Length bytes.
  char* reshape(short Type, int Length, short AScale = 0);
  void setOwnNull(bool Value);
  template <class Set>
  void setAll(Set set);
  std::int64_t scaledInteger(int& AScale) const;
  std::string blobText() const;
  // Whether the value is text in the connection's character set (not OCTETS).
  bool isConvertedText() const;
  std::string rawText() const;
  void writeBlob(const std::string& Bytes);
  [[noreturn]] void checkValue(const char* Wanted) const;

  TIBSQL* owner_;
  XSQLVAR* var_;
  std::string name_;
  std::string relationName_;
  std::string sqlName_;
  int index_ = 0;
  short describedType_ = 0;
  short describedScale_ = 0;
  std::vector<char> data_;
  short nullIndicator_ = 0;
  bool modified_ = false;
  std::vector<TIBXSQLVAR*> sameName_;  // other parameters with this name
};

// The parameters or the columns of a statement.
class TIBXSQLDA : public TObject {
  VELKO_CLASS_DECLARE(TIBXSQLDA)
 public:
  explicit TIBXSQLDA(TIBSQL* AOwner) : owner_(AOwner) {}
  ~TIBXSQLDA() override;
  int Count() const { return int(vars_.size()); }
  // Drops the entries past Value, or adds entries without a name, type or
  // value up to Value (the client sends that many).
  void SetCount(int Value);
  TIBXSQLVAR* Vars(int Index) const;
  // Case-insensitive; nullptr when there is none.
  TIBXSQLVAR* ByName(const std::string& Name) const;
  // Gives entry Idx the name FieldName (ByName finds it under it).
  void AddName(const std::string& FieldName, int Idx);
  // Whether any entry was given a value.
  bool Modified() const;
  // The entries' names, one a line.
  std::string Names() const;
  // The bytes the client's descriptor of the entries takes.
  int RecordSize() const;
  // The table every entry comes from; empty when they come from several.
  std::string UniqueRelationName() const;
  XSQLDA* AsXSQLDA() const { return raw_; }

 private:
  friend class TIBSQL;
  // Sizes the descriptor for N entries (the client describes into it).
  void resize(int N);
  // Makes the variables once the client has described the entries.
  void build(const std::vector<std::string>& Names);
  // Links the entries that share a name, so that they take one value.
  void linkSameNames();
  void clear();

  TIBSQL* owner_;
  XSQLDA* raw_ = nullptr;
  std::vector<std::unique_ptr<TIBXSQLVAR>> vars_;
};

enum TIBSQLTypes {
  SQLUnknown,
  SQLSelect,
  SQLInsert,
  SQLUpdate,
  SQLDelete,
  SQLDDL,
  SQLGetSegment,
  SQLPutSegment,
  SQLExecProcedure,
  SQLStartTransaction,
  SQLCommit,
  SQLRollback,
  SQLSelectForUpdate,
  SQLSetGenerator
};
extern const TTypeInfo TI_TIBSQLTypes;

// A statement's link to its database and transaction as scripts reach it
// (TIBSQL.Base): the statement keeps the two, the base reads and sets them
// through it.
class TIBBase : public TObject {
  VELKO_CLASS_DECLARE(TIBBase)
 public:
  explicit TIBBase(TIBSQL* AOwner) : owner_(AOwner) {}
  TObject* Owner() const;
  TIBDatabase* Database() const;
  void SetDatabase(TIBDatabase* Value);
  TIBTransaction* Transaction() const;
  void SetTransaction(TIBTransaction* Value);
  // Raise unless the database is assigned and connected, or the transaction
  // assigned and started.
  void CheckDatabase() const;
  void CheckTransaction() const;

 private:
  TIBSQL* owner_;
};

class TIBSQL : public TComponent {
  VELKO_CLASS_DECLARE(TIBSQL)
 public:
  explicit TIBSQL(TComponent* AOwner = nullptr);
  ~TIBSQL() override;

  TIBDatabase* Database() const { return database_; }
  void SetDatabase(TIBDatabase* Value);
  TIBTransaction* Transaction() const { return transaction_; }
  void SetTransaction(TIBTransaction* Value);
  TIBBase* Base() { return &base_; }
  TStringList* SQL() const { return sql_.get(); }
  void SetSQL(TStrings* Value) { sql_->Assign(Value); }
  // Off: the text goes to the server as it is, ":name" included (procedure
  // and trigger bodies, EXECUTE BLOCK with variables).
  bool ParamCheck = true;
  // On: each "?" of the text is a parameter too, named "PARAM_1", "PARAM_2" ...
  // in its order among them.
  bool GenerateParamNames = false;
  // Statement-level parameters and columns (preparing on first use).
  TIBXSQLDA* Params();
  TIBXSQLVAR* ParamByName(const std::string& Name);
  TIBXSQLDA* Current() { return &fields_; }
  TIBXSQLVAR* Fields(int Index) { return fields_.Vars(Index); }
  TIBXSQLVAR* FieldByName(const std::string& Name);
  int FieldCount() const { return fields_.Count(); }
  // The column's position, -1 when there is none of that name.
  int FieldIndex(const std::string& Name) const;
  // The table every column comes from; empty when they come from several.
  std::string UniqueRelationName() const;
  void CheckClosed() const;
  void CheckOpen() const;
  // Raises unless the statement is prepared.
  void CheckValidStatement() const;

  bool Prepared() const { return handle_ != 0; }
  void Prepare();
  void Unprepare() { FreeHandle(); }
  // Runs the statement; a select opens its cursor and reads the first row.
  void ExecQuery();
  // The next row (nullptr after the last).
  TIBXSQLDA* Next();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool Open() const { return cursorOpen_; }
  int RecordCount() const { return recordCount_; }
  void Close();
  void FreeHandle();
  TIBSQLTypes SQLType() const { return sqlType_; }
  std::string Plan();
  // Rows the last insert, update or delete touched.
  int RowsAffected();
  // Runs the statement once per row InputObject reads into its parameters.
  void BatchInput(TIBBatchInput* InputObject);
  // Runs the select and hands each row to OutputObject.
  void BatchOutput(TIBBatchOutput* OutputObject);

  const TFbClient& Client() const;
  isc_db_handle* DBHandle() const;
  isc_tr_handle* TRHandle() const;
  // The client's handle of the prepared statement.
  isc_stmt_handle* Handle() { return &handle_; }
  // What the statement's Base names as its owner (the dataset whose select it
  // is; the statement itself when not set).
  void SetBaseOwner(TObject* Value) { baseOwner_ = Value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TIBBase;
  void checkReady() const;
  std::string statementInfo(char Item);
  // Reports the statement to the SQL monitors when its database asks for Flag.
  void trace(TTraceFlag Flag, const char* What);

  TIBDatabase* database_ = nullptr;
  TIBTransaction* transaction_ = nullptr;
  TIBBase base_{this};
  TObject* baseOwner_ = nullptr;
  std::unique_ptr<TStringList> sql_;
  std::string preparedText_;
  isc_stmt_handle handle_ = 0;
  TIBXSQLDA params_{this};
  TIBXSQLDA fields_{this};
  TIBSQLTypes sqlType_ = SQLUnknown;
  bool cursorOpen_ = false;
  bool eof_ = true;
  bool bof_ = true;
  int recordCount_ = 0;
};

// The statement text with each ":name" parameter made "?", and the names in
// order (quoted texts, quoted names and comments are left alone); with
// GenerateNames each "?" of the text is named too (see GenerateParamNames).
std::string PreprocessSQL(const std::string& Text, std::vector<std::string>& Names, bool GenerateNames = false);

// A name written as a quoted identifier, so that no name can change a statement.
std::string QuotedIdentifier(const std::string& Name);
