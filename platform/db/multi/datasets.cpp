#include "platform/db/multi/datasets.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <limits>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_numeric.h"
#include "platform/db/packed_decimal.h"
#include "platform/db/index_defs.h"
#include "platform/db/multi/sql_bind.h"
#include "platform/db/multi/sql_text.h"
#include "platform/db/multi/sql_values.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/sequence.h"
#include "platform/db/multi/update_sql.h"
#include "platform/db/data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/params.h"
#include "platform/db/point_format.h"
#include "platform/db/row_memory.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

namespace {
constexpr const char* metadataTypeNames[] = {
    "mdProcedures",     "mdProcedureColumns", "mdTables",           "mdSchemas",         "mdCatalogs",
    "mdTableTypes",     "mdColumns",          "mdColumnPrivileges", "mdTablePrivileges", "mdBestRowIdentifier",
    "mdVersionColumns", "mdPrimaryKeys",      "mdImportedKeys",     "mdExportedKeys",    "mdCrossReference",
    "mdTypeInfo",       "mdIndexInfo",        "mdSequences",        "mdUserDefinedTypes"};
constexpr const char* updateModeNames[] = {"umUpdateChanged", "umUpdateAll"};
constexpr const char* whereModeNames[] = {"wmWhereKeyOnly", "wmWhereAll"};
constexpr TTypeInfo dataSetParam{tkClass, "TDataSet"};
constexpr TParamInfo updateRecordParams[] = {{0, "DataSet", "TDataSet", &dataSetParam},
                                             {0, "UpdateKind", "TUpdateKind", &TI_TUpdateKind},
                                             {pfVar, "UpdateAction", "TUpdateAction", &TI_TUpdateAction}};
// The index that IndexFieldNames orders by.
constexpr const char* sortIndexName = "ZIndexFieldNames";
}  // namespace

constinit const TTypeInfo TI_TZMetadataType = EnumTypeInfo("TZMetadataType", metadataTypeNames);
constinit const TTypeInfo TI_TZUpdateMode = EnumTypeInfo("TZUpdateMode", updateModeNames);
constinit const TTypeInfo TI_TZWhereMode = EnumTypeInfo("TZWhereMode", whereModeNames);
constinit const TTypeInfo TI_TUpdateRecordEvent =
    MethodTypeInfo("TUpdateRecordEvent", mkProcedure, updateRecordParams);

VELKO_CLASS_DEFINE(TZAbstractRODataset, TCustomBufDataset, nullptr)
VELKO_CLASS_DEFINE(TZAbstractDataset, TZAbstractRODataset, nullptr)
VELKO_CLASS_DEFINE(TZQuery, TZAbstractDataset, nullptr)
VELKO_CLASS_DEFINE(TZReadOnlyQuery, TZAbstractRODataset, nullptr)
VELKO_CLASS_DEFINE(TZTable, TZAbstractDataset, nullptr)
VELKO_CLASS_DEFINE(TZStoredProc, TZAbstractDataset, nullptr)
VELKO_CLASS_DEFINE(TZSQLMetadata, TZAbstractRODataset, nullptr)

VELKO_PUBLISH(TZAbstractRODataset) {
  P.Property("Connection", ClassTypeInfo(TZAbstractConnection::StaticClass()), &TZAbstractRODataset::Connection,
             &TZAbstractRODataset::SetConnection);
  P.Property("SQL", ClassTypeInfo(TStringList::StaticClass()), &TZAbstractRODataset::SQL,
             &TZAbstractRODataset::SetSQL);
  P.Property("Params", ClassTypeInfo(TParams::StaticClass()), &TZAbstractRODataset::Params,
             &TZAbstractRODataset::SetParams);
  P.Field("ParamCheck", &TI_Boolean, &TZAbstractRODataset::ParamCheck).Default = 1;
  P.Property("ReadOnly", &TI_Boolean, &TZAbstractRODataset::ReadOnly, &TZAbstractRODataset::SetReadOnly).Default = 0;
  P.Property("IndexFieldNames", &TI_AnsiString, &TZAbstractRODataset::IndexFieldNames,
             &TZAbstractRODataset::SetIndexFieldNames);
  P.Property("DataSource", ClassTypeInfo(TDataSource::StaticClass()), &TZAbstractRODataset::DataSource,
             &TZAbstractRODataset::SetDataSource);
  P.Property("MasterSource", ClassTypeInfo(TDataSource::StaticClass()), &TZAbstractRODataset::MasterSource,
             &TZAbstractRODataset::SetMasterSource);
  P.Property("MasterFields", &TI_AnsiString, &TZAbstractRODataset::MasterFields,
             &TZAbstractRODataset::SetMasterFields);
  P.Property("LinkedFields", &TI_AnsiString, &TZAbstractRODataset::LinkedFields,
             &TZAbstractRODataset::SetLinkedFields);
}
VELKO_PUBLISH(TZAbstractDataset) {
  P.Property("CachedUpdates", &TI_Boolean, &TZAbstractDataset::CachedUpdates, &TZAbstractDataset::SetCachedUpdates)
      .Default = 0;
  P.Field("UpdateMode", &TI_TZUpdateMode, &TZAbstractDataset::UpdateMode).Default = umUpdateChanged;
  P.Field("WhereMode", &TI_TZWhereMode, &TZAbstractDataset::WhereMode).Default = wmWhereKeyOnly;
  P.Event("OnUpdateRecord", &TZAbstractDataset::OnUpdateRecord);
  P.Property("UpdateObject", ClassTypeInfo(TZUpdateSQL::StaticClass()), &TZAbstractDataset::UpdateObject,
             &TZAbstractDataset::SetUpdateObject);
  P.Property("Sequence", ClassTypeInfo(TZSequence::StaticClass()), &TZAbstractDataset::Sequence,
             &TZAbstractDataset::SetSequence);
  P.Property("SequenceField", &TI_AnsiString, &TZAbstractDataset::SequenceField, &TZAbstractDataset::SetSequenceField);
}
VELKO_PUBLISH(TZQuery) {}
VELKO_PUBLISH(TZReadOnlyQuery) {}
VELKO_PUBLISH(TZTable) { P.Field("TableName", &TI_AnsiString, &TZTable::TableName); }
VELKO_PUBLISH(TZSQLMetadata) {
  P.Field("MetadataType", &TI_TZMetadataType, &TZSQLMetadata::MetadataType).Default = mdTables;
  P.Field("TableName", &TI_AnsiString, &TZSQLMetadata::TableName);
  P.Field("ColumnName", &TI_AnsiString, &TZSQLMetadata::ColumnName);
  P.Field("ProcedureName", &TI_AnsiString, &TZSQLMetadata::ProcedureName);
  P.Field("SequenceName", &TI_AnsiString, &TZSQLMetadata::SequenceName);
  P.Field("ForeignTableName", &TI_AnsiString, &TZSQLMetadata::ForeignTableName);
}
VELKO_PUBLISH(TZStoredProc) {
  P.Property("StoredProcName", &TI_AnsiString, &TZStoredProc::StoredProcName, &TZStoredProc::SetStoredProcName);
}

// The rows a dataset opens with, kept until they become stored rows: each row
// packed into a few bytes of its own, one after another in blocks that never
// move or are copied to grow. A row: two bits a column (a value, a null, or a
// null with the server's text of a value no field holds), then the values
// that are there, in column order: an integer in as few bytes as it needs
// (7 bits a byte, the sign in the lowest bit), a float or a date as its 8
// bytes, a text, blob or decimal as its length (as an integer) and its bytes.
class TZFetchedRows : public TSqlRowReader {
 public:
  // A cell read from a packed row: an integer's value, or where the bytes
  // of a float, a date or a text lie in the block.
  using TCell = TRowSource::TCellView;

  std::vector<TSqlColumn> Columns;
  bool Described = false;

  void ColumnsRead(const std::vector<TSqlColumn>& Value) override {
    Columns = Value;
    longest_.assign(Columns.size(), 0);
    zeroBytes_.assign(Columns.size(), 0);
    forms_.assign(Columns.size(), fText);
    for (std::size_t c = 0; c < Columns.size(); ++c) forms_[c] = formOf(Columns[c].Kind);
    headerSize_ = (Columns.size() * 2 + 7) / 8;
    // An integer takes at most 10 bytes, a text's length at most 5.
    mostBesideTexts_ = headerSize_ + 10 * Columns.size();
    Described = true;
  }
  void RowRead(const TSqlCell* Row) override {
    // Kept in locals: the bytes written could otherwise be taken for these
    // members and read anew for every cell.
    const TForm* forms = forms_.data();
    std::size_t* longest = longest_.data();
    std::uint8_t* zeroBytes = zeroBytes_.data();
    const std::size_t columns = forms_.size();
    // Room for the most the row can take (a number's cell has no bytes),
    // then the row is written and takes what it needs of it.
    std::size_t most = mostBesideTexts_;
    for (std::size_t c = 0; c < columns; ++c) most += Row[c].Bytes.size();
    char* at = room(most);
    // The room holds at least a header and ten bytes: a few columns' header
    // is cleared in one store (the values overwrite the rest).
    const std::size_t headerSize = headerSize_;
    if (headerSize <= 8 && columns > 0) std::memset(at, 0, 8);
    else std::memset(at, 0, headerSize);
    char* value = at + headerSize;
    for (std::size_t c = 0; c < columns; ++c) {
      const TSqlCell& in = Row[c];
      if (in.Null) {
        if (in.Bytes.empty()) {
          at[c / 4] = char(at[c / 4] | (nullCell << (c % 4 * 2)));
          continue;
        }
        at[c / 4] = char(at[c / 4] | (serverTextCell << (c % 4 * 2)));
        value = putText(value, in.Bytes);
        continue;
      }
      const TForm form = forms[c];
      if (form == fInteger) {
        value = putUnsigned(value, zigzag(in.Integer));
        continue;
      }
      if (form == fEightBytes) {
        std::memcpy(value, &in.Float, 8);
        value += 8;
        continue;
      }
      const std::size_t size = in.Bytes.size();
      value = putText(value, in.Bytes);
      if (size > longest[c]) longest[c] = size;
      // Looked for while the bytes are at hand, so that reading the
      // texts later need not.
      if (!zeroBytes[c] && size > 0 && std::memchr(in.Bytes.data(), 0, size)) zeroBytes[c] = 1;
    }
    take(std::size_t(value - at));
  }
  std::size_t RowCount() const { return rowCount_; }
  // Bytes no text of column C goes beyond.
  std::size_t Longest(std::size_t C) const { return longest_[C]; }
  // Whether some text of column C holds a zero byte.
  bool HasZeroByte(std::size_t C) const { return zeroBytes_[C] != 0; }
  // Fills Cells, one a column, with row R's values; their bytes last as long
  // as the rows.
  void ReadRow(std::size_t R, TSqlCell* Cells) const {
    std::vector<TCell> packed(Columns.size());
    UnpackRow(R, packed.data());
    for (std::size_t c = 0; c < Columns.size(); ++c) Cells[c] = SqlCell(Columns[c].Kind, packed[c]);
  }
  // Row R's cells, one a column, into Cells.
  void UnpackRow(std::size_t R, TCell* Cells) const {
    const char* at = rowAt(R);
    const std::size_t headerSize = headerSize_;
    // A header of up to 8 bytes is read at once (RowRead cleared 8 bytes of
    // the row's room) and gives each column's two bits in turn, the first
    // column's in its lowest bits.
    static_assert(std::endian::native == std::endian::little);
    if (headerSize <= 8 && !forms_.empty()) {
      std::uint64_t header;
      std::memcpy(&header, at, 8);
      unpackCells(at + headerSize, Cells, [&header](std::size_t) {
        const auto state = unsigned(header & 3);
        header >>= 2;
        return state;
      });
    } else {
      unpackCells(at + headerSize, Cells,
                  [at](std::size_t C) { return (static_cast<unsigned char>(at[C / 4]) >> (C % 4 * 2)) & 3; });
    }
  }
  // A packed cell as the driver read it.
  static TSqlCell SqlCell(TSqlColumnKind Kind, const TCell& Kept) {
    TSqlCell cell;
    cell.Null = Kept.Null;
    if (Kept.Null) return cell;
    switch (Kind) {
      case TSqlColumnKind::Integer:
      case TSqlColumnKind::Boolean: cell.Integer = Kept.Integer(); break;
      case TSqlColumnKind::Float:
      case TSqlColumnKind::Date:
      case TSqlColumnKind::Time:
      case TSqlColumnKind::DateTime: cell.Float = Kept.Float(); break;
      default: cell.Bytes = Kept.Bytes();
    }
    return cell;
  }

 private:
  enum : int { valueCell = 0, nullCell = 1, serverTextCell = 2 };
  // How a column's values are packed.
  enum TForm : std::uint8_t { fText, fInteger, fEightBytes };
  static TForm formOf(TSqlColumnKind Kind) {
    switch (Kind) {
      case TSqlColumnKind::Integer:
      case TSqlColumnKind::Boolean: return fInteger;
      case TSqlColumnKind::Float:
      case TSqlColumnKind::Date:
      case TSqlColumnKind::Time:
      case TSqlColumnKind::DateTime: return fEightBytes;
      default: return fText;
    }
  }
  // An integer with its sign in the lowest bit, so that small negative ones are small too.
  static std::uint64_t zigzag(std::int64_t Value) { return (std::uint64_t(Value) << 1) ^ std::uint64_t(Value >> 63); }
  static char* putUnsigned(char* At, std::uint64_t Value) {
    for (; Value >= 0x80; Value >>= 7) *At++ = char(0x80 | (Value & 0x7f));
    *At++ = char(Value);
    return At;
  }
  // The cells of a row whose values start at Value, each column's state (a
  // value, a null, a null with a server's text) from StateOf.
  template <class State>
  void unpackCells(const char* Value, TCell* Cells, State StateOf) const {
    // Kept in locals: the cells written could be taken for these members.
    const TForm* forms = forms_.data();
    const std::size_t columns = forms_.size();
    for (std::size_t c = 0; c < columns; ++c) {
      const unsigned state = StateOf(c);
      TCell& cell = Cells[c];
      cell.Length = 0;
      if (state == valueCell) {
        cell.Null = false;
        if (forms[c] == fInteger) {
          const std::uint64_t coded = takeUnsigned(Value);
          cell.Number = std::int64_t(coded >> 1) ^ -std::int64_t(coded & 1);
          cell.At = nullptr;
          continue;
        }
        if (forms[c] == fEightBytes) {
          cell.At = Value;
          Value += 8;
          continue;
        }
      } else {
        cell.Null = true;
        if (state == nullCell) {
          cell.At = nullptr;
          continue;
        }
      }
      const std::uint64_t length = takeUnsigned(Value);
      cell.At = Value;
      cell.Length = std::uint32_t(length);
      Value += length;
    }
  }
  static std::uint64_t takeUnsigned(const char*& At) {
    // Most lengths and many integers take one byte.
    if (static_cast<unsigned char>(*At) < 0x80) return static_cast<unsigned char>(*At++);
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(*At++);
      value |= std::uint64_t(byte & 0x7f) << shift;
      if (byte < 0x80) return value;
    }
  }
  static char* putText(char* At, std::string_view Bytes) {
    if (Bytes.size() >= (std::size_t(1) << 32)) DatabaseError("A value of 4 GiB or more cannot be read");
    At = putUnsigned(At, Bytes.size());
    if (!Bytes.empty()) std::memcpy(At, Bytes.data(), Bytes.size());
    return At + Bytes.size();
  }

  // Room for the next row, at most Most bytes. Blocks grow from 256 KB to
  // 16 MB (a row larger than that gets one of its own). The rows' offsets in
  // their blocks lie among the rows, a chunk of them before every
  // offsetChunkRows-th row, so that a load fills its blocks from the start
  // only and takes the same ones as the load before, every page of them
  // already written, and nothing besides.
  char* room(std::size_t Most) {
    // The usual row: no chunk of offsets is due and the block has room.
    if (rowCount_ % offsetChunkRows != 0 && blockUsed_ + Most <= blockLength_) return blockAt_ + blockUsed_;
    return roomAfterChunk(Most);
  }
  char* roomAfterChunk(std::size_t Most) {
    const bool chunk = rowCount_ % offsetChunkRows == 0;
    const std::size_t chunkRoom = chunk ? offsetChunkRows * sizeof(std::uint32_t) + alignof(std::uint32_t) : 0;
    if (blocks_.empty() || blockUsed_ + Most + chunkRoom > blockLength_) {
      const std::size_t blockSize = std::size_t(1) << (18 + std::min<std::size_t>(blocks_.size(), 6));
      blockLength_ = std::max(blockSize, Most + chunkRoom);
      if (blockLength_ > std::numeric_limits<std::uint32_t>::max())
        DatabaseError("A value of 4 GiB or more cannot be read");
      blocks_.push_back(TakeRowMemory(blockLength_));
      blockFirstRow_.push_back(rowCount_);
      blockUsed_ = 0;
    }
    char* block = blockAt_ = static_cast<char*>(blocks_.back().get());
    if (chunk) {
      blockUsed_ = (blockUsed_ + alignof(std::uint32_t) - 1) / alignof(std::uint32_t) * alignof(std::uint32_t);
      offsetChunks_.push_back(reinterpret_cast<std::uint32_t*>(block + blockUsed_));
      blockUsed_ += offsetChunkRows * sizeof(std::uint32_t);
    }
    return block + blockUsed_;
  }
  // The next row took Size bytes of its room.
  void take(std::size_t Size) {
    offsetChunks_.back()[rowCount_ % offsetChunkRows] = std::uint32_t(blockUsed_);
    blockUsed_ += Size;
    ++rowCount_;
  }
  // Where row R starts.
  const char* rowAt(std::size_t R) const {
    // The block: the last one whose first row is not after R (rows are read
    // mostly in order, so the one found last is tried first).
    if (R < blockFirstRow_[lastBlock_] ||
        (lastBlock_ + 1 < blockFirstRow_.size() && R >= blockFirstRow_[lastBlock_ + 1]))
      lastBlock_ =
          std::size_t(std::upper_bound(blockFirstRow_.begin(), blockFirstRow_.end(), R) - blockFirstRow_.begin()) - 1;
    return static_cast<const char*>(blocks_[lastBlock_].get()) +
           offsetChunks_[R / offsetChunkRows][R % offsetChunkRows];
  }

  static constexpr std::size_t offsetChunkRows = 1024;
  std::vector<std::size_t> longest_;     // per column: the longest text read
  std::vector<std::uint8_t> zeroBytes_;  // per column: whether a text held a zero byte
  std::vector<TForm> forms_;             // per column: how its values are packed
  std::size_t headerSize_ = 0;           // the bytes of a row's two bits a column
  std::size_t mostBesideTexts_ = 0;      // the most a row takes besides its texts' bytes
  std::vector<TRowMemory> blocks_;       // the packed rows, in memory a later fetch reuses
  std::vector<std::size_t> blockFirstRow_;
  std::vector<std::uint32_t*> offsetChunks_;  // per offsetChunkRows rows: their offsets in their blocks
  std::size_t blockUsed_ = 0, blockLength_ = 0;
  char* blockAt_ = nullptr;  // the last block's start
  mutable std::size_t lastBlock_ = 0;
  std::size_t rowCount_ = 0;
};

// ---- TZAbstractRODataset

TZAbstractRODataset::TZAbstractRODataset(TComponent* AOwner)
    : TCustomBufDataset(AOwner),
      sql_(std::make_unique<TStringList>()),
      params_(std::make_unique<TParams>(this)),
      paramLink_(std::make_unique<TMasterDataLink>(this)),
      masterLink_(std::make_unique<TMasterDataLink>(this)) {
  paramLink_->OnMasterChange = TNotifyEvent::Of<&TZAbstractRODataset::masterChanged>(this);
  masterLink_->OnMasterChange = TNotifyEvent::Of<&TZAbstractRODataset::masterChanged>(this);
}

TZAbstractRODataset::~TZAbstractRODataset() {
  Close();
  SetConnection(nullptr);
}

// ---- master and detail

TDataSource* TZAbstractRODataset::DataSource() const { return paramLink_->DataSource(); }

void TZAbstractRODataset::SetDataSource(TDataSource* Value) {
  if (Value && Value->IsLinkedTo(this)) DatabaseError("Circular datalinks are not allowed", this);
  paramLink_->SetDataSource(Value);
}

TDataSource* TZAbstractRODataset::MasterSource() const { return masterLink_->DataSource(); }

void TZAbstractRODataset::SetMasterSource(TDataSource* Value) {
  if (Value && Value->IsLinkedTo(this)) DatabaseError("Circular datalinks are not allowed", this);
  masterLink_->SetDataSource(Value);
}

const std::string& TZAbstractRODataset::MasterFields() const { return masterLink_->FieldNames(); }

void TZAbstractRODataset::SetMasterFields(const std::string& Value) { masterLink_->SetFieldNames(Value); }

void TZAbstractRODataset::SetLinkedFields(const std::string& Value) {
  linkedFields_ = Value;
  if (Active()) masterChanged(this);
}

void TZAbstractRODataset::takeMasterParams() {
  TDataSet* master = paramLink_->DataSet();
  if (!master || !master->Active()) return;
  std::string linked;
  for (int i = 0; i < params_->Count(); ++i) {
    TParam* p = params_->Items(i);
    if (TField* f = master->FindField(p->Name())) {
      p->SetValue(f->AsVariant());
      linked += (linked.empty() ? "" : ";") + f->FieldName();
    }
  }
  // The link follows the master fields the parameters name.
  paramLink_->SetFieldNames(linked);
}

void TZAbstractRODataset::masterChanged(TObject*) {
  if (!Active()) return;
  Close();
  Open();
}

std::vector<std::pair<std::size_t, TField*>> TZAbstractRODataset::masterColumns(const TZFetchedRows& Fetched) {
  std::vector<std::pair<std::size_t, TField*>> links;
  const std::vector<TField*>& masters = masterLink_->Fields();
  if (!masterLink_->Active() || masters.empty()) return links;
  std::string names = linkedFields_.empty() ? masterLink_->FieldNames() : linkedFields_;
  std::size_t i = 0;
  for (std::string_view name : SplitFieldNames(names)) {
    if (i >= masters.size()) break;
    std::size_t c = 0;
    while (c < Fetched.Columns.size() && !AnsiSameText(Fetched.Columns[c].Name, name)) ++c;
    if (c == Fetched.Columns.size()) DatabaseErrorFmt("Field '%s' not found", {std::string(name)}, this);
    links.emplace_back(c, masters[i++]);
  }
  return links;
}

namespace {
bool matchesMaster(const std::vector<std::pair<std::size_t, TField*>>& Links, const std::vector<TSqlColumn>& Columns,
                   const TSqlCell* Row) {
  for (const auto& [column, master] : Links) {
    Variant wanted = master->AsVariant(), value = SqlCellValue(Columns[column].Kind, Row[column]);
    if (wanted.isNull() || value.isNull() || wanted.toString() != value.toString()) return false;
  }
  return true;
}
}  // namespace

void TZAbstractRODataset::DoOnNewRecord() {
  const std::vector<TField*>& masters = masterLink_->Fields();
  if (masterLink_->Active() && !masters.empty()) {
    std::string names = linkedFields_.empty() ? masterLink_->FieldNames() : linkedFields_;
    std::size_t i = 0;
    for (std::string_view name : SplitFieldNames(names)) {
      if (i >= masters.size()) break;
      if (TField* f = FindField(name)) f->SetAsVariant(masters[i]->AsVariant());
      ++i;
    }
  }
  TCustomBufDataset::DoOnNewRecord();
}

void TZAbstractRODataset::SetConnection(TZAbstractConnection* Value) {
  if (Value == connection_) return;
  if (Active()) Close();
  if (connection_) {
    connection_->UnregisterDataSet(this);
    connection_->RemoveFreeNotification(this);
  }
  connection_ = Value;
  if (connection_) {
    connection_->RegisterDataSet(this);
    connection_->FreeNotification(this);
  }
}

void TZAbstractRODataset::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomBufDataset::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == connection_) {
    if (Active()) Close();
    connection_ = nullptr;
  }
}

void TZAbstractRODataset::SetSQL(TStringList* Value) {
  if (Active()) Close();
  sql_->Assign(Value);
}

std::string TZAbstractRODataset::sqlText() const {
  std::string text = sql_->Text();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void TZAbstractRODataset::syncParams() {
  std::string text = sqlText();
  if (!ParamCheck || text == paramsText_) return;
  paramsText_ = text;
  TParams kept;
  kept.Assign(params_.get());
  params_->Clear();
  for (const std::string& name : SplitSqlParams(text).Names) {
    if (params_->FindParam(name)) continue;
    TParam* p = params_->CreateParam(ftUnknown, name, ptInput);
    if (TParam* old = kept.FindParam(name)) p->Assign(old);
  }
}

TParams* TZAbstractRODataset::Params() {
  syncParams();
  return params_.get();
}

void TZAbstractRODataset::SetParams(TParams* Value) { Params()->AssignValues(Value); }

TParam* TZAbstractRODataset::ParamByName(const std::string& Value) { return Params()->ParamByName(Value); }

void TZAbstractRODataset::Prepare() {
  syncParams();
  prepared_ = true;
}

TSqlSession& TZAbstractRODataset::session() {
  if (!connection_) DatabaseError("Database connection component is not assigned", this);
  return connection_->Session();
}

TSqlResult TZAbstractRODataset::execute(const std::string& Sql) {
  TSqlSession& s = session();
  if (!ParamCheck) return s.Execute(Sql, {});
  syncParams();
  takeMasterParams();
  return ExecuteBound(s, Sql, *params_);
}

void TZAbstractRODataset::ExecSQL() {
  if (Active()) Close();
  rowsAffected_ = int(execute(sqlText()).RowsAffected);
}

std::int64_t TZAbstractRODataset::read(const std::string& Sql, TSqlRowReader& Reader) {
  TSqlSession& s = session();
  if (!ParamCheck) return s.Read(Sql, {}, Reader);
  syncParams();
  takeMasterParams();
  return ReadBound(s, Sql, *params_, Reader);
}

void TZAbstractRODataset::readOpenRows(TSqlRowReader& Reader) {
  std::string sql = SelectSql();
  if (sql.empty()) DatabaseError("SQL statement is empty", this);
  read(sql, Reader);
  tableName_ = SelectTableName(sql);
}

void TZAbstractRODataset::InternalOpen() {
  fetched_ = std::make_unique<TZFetchedRows>();
  readOpenRows(*fetched_);
  if (!fetched_->Described || fetched_->Columns.empty()) {
    fetched_.reset();
    DatabaseError("Can not open a Resultset", this);
  }
  rowsAffected_ = int(fetched_->RowCount());
  defineFields();
  applyIndexFieldNames();
  TCustomBufDataset::InternalOpen();
}

void TZAbstractRODataset::defineFields() {
  FieldDefs()->Clear();
  for (std::size_t c = 0; c < fetched_->Columns.size(); ++c) {
    const TSqlColumn& column = fetched_->Columns[c];
    switch (column.Kind) {
      case TSqlColumnKind::Integer: FieldDefs()->Add(column.Name, ftLargeint); break;
      case TSqlColumnKind::Float: FieldDefs()->Add(column.Name, ftFloat); break;
      case TSqlColumnKind::Boolean: FieldDefs()->Add(column.Name, ftBoolean); break;
      case TSqlColumnKind::Blob: FieldDefs()->Add(column.Name, ftBlob); break;
      case TSqlColumnKind::Date: FieldDefs()->Add(column.Name, ftDate); break;
      case TSqlColumnKind::Time: FieldDefs()->Add(column.Name, ftTime); break;
      case TSqlColumnKind::DateTime: FieldDefs()->Add(column.Name, ftDateTime); break;
      case TSqlColumnKind::Decimal: {
        // A currency holds every value of up to four places and fourteen
        // integer digits exactly; wider decimals keep all their digits.
        const bool currency = column.Precision > 0 && column.Scale >= 0 && column.Scale <= 4 &&
                              column.Precision - column.Scale <= 14;
        const int scale = std::clamp(column.Scale, 0, currency ? 4 : BCDMaxDigits);
        TFieldDef* def = FieldDefs()->Add(column.Name, currency ? ftBCD : ftFMTBcd, scale);
        def->SetPrecision(column.Precision > 0 ? column.Precision : BCDMaxDigits);
        break;
      }
      // A text of no declared length may be of any length (size 0).
      case TSqlColumnKind::Text:
        FieldDefs()->Add(column.Name, ftString,
                         column.Size > 0 ? std::max(column.Size, int(fetched_->Longest(c))) : 0);
    }
  }
}

namespace {

template <class T>
void putNumber(std::uint8_t* Slot, T Value) {
  std::memcpy(Slot, &Value, sizeof Value);
}

// How one fetched column goes into the rows: straight into the field's
// storage form when the field has the column's own type, else through a
// Variant. Each store writes its field's whole slot, null flag and value,
// zeros after a value included: the images start unwritten. It keeps what it
// needs of the field, not the field, as it may outlive it (see TZRowWriter).
struct TColumnStore {
  // wBeside: a blob's or a text's bytes, kept beside the image.
  enum TWay { wText, wBeside, wInt64, wDouble, wDate, wCurrency, wDecimal, wConverted };
  TSqlColumnKind Kind;
  TWay Way;
  TFieldType Type;
  bool Blob;
  bool Beside;  // the field's values are kept beside the image
  int FieldNo;
  std::string FieldName;
  int Offset;            // of the field's slot in a row's image
  std::size_t Size;      // the longest text the slot keeps
  std::size_t SlotSize;  // the null flag and the value's bytes

  TColumnStore(TField* Field, TSqlColumnKind AKind, int AOffset)
      : Kind(AKind),
        Way(wConverted),
        Type(Field->DataType()),
        Blob(Field->IsBlob()),
        Beside(TRowStoreDataSet::KeptBeside(Field)),
        FieldNo(Field->FieldNo()),
        FieldName(Field->FieldName()),
        Offset(AOffset),
        Size(std::size_t(Field->Size())),
        SlotSize(SlotSizeOf(Field)) {
    bool bytes = Kind == TSqlColumnKind::Text || Kind == TSqlColumnKind::Blob;
    bool dated = Kind == TSqlColumnKind::Date || Kind == TSqlColumnKind::Time || Kind == TSqlColumnKind::DateTime;
    if (bytes && Beside) Way = wBeside;
    else if (bytes && (Type == ftString || Type == ftFixedChar)) Way = wText;
    else if (Kind == TSqlColumnKind::Integer && Type == ftLargeint) Way = wInt64;
    else if (Kind == TSqlColumnKind::Float && Type == ftFloat) Way = wDouble;
    else if (dated && IsDateTimeType(Type)) Way = wDate;
    else if (Kind == TSqlColumnKind::Decimal && Type == ftBCD) Way = wCurrency;
    else if (Kind == TSqlColumnKind::Decimal && Type == ftFMTBcd) Way = wDecimal;
  }

  // The bytes a field's slot takes in a row's image, as the row store lays
  // them out: a null flag, then the value unless it is a blob (kept beside).
  static std::size_t SlotSizeOf(TField* Field) {
    return 1 + (TRowStoreDataSet::KeptBeside(Field) ? 0 : std::size_t(Field->DataSize()));
  }

  // Whether a value is stored without fail, so that it may be stored at any
  // later time as well as at once (bytes kept beside the image when the row
  // is made).
  bool Deferrable() const {
    switch (Way) {
      case wText:
      case wBeside:
      case wInt64:
      case wDouble:
      case wDate: return true;
      // A decimal's digits are read when it is stored, which may fail.
      case wCurrency:
      case wDecimal: return false;
      case wConverted: break;
    }
    if (Beside || (Kind != TSqlColumnKind::Integer && Kind != TSqlColumnKind::Boolean)) return false;
    switch (Type) {
      case ftSmallint:
      case ftWord:
      case ftInteger:
      case ftAutoInc:
      case ftLargeint:
      case ftFloat:
      case ftCurrency:
      case ftBoolean: return true;
      default: return false;
    }
  }

  // Stores a fetched cell at the field's Slot; the usual kinds straight,
  // without a Variant. Blobs: the row's values beside the image, null when
  // they come later (see StoreBeside).
  void Store(const TZFetchedRows::TCell& Fetched, std::uint8_t* Slot, std::vector<std::string>* Blobs) const {
    if (Fetched.Null || Way == wConverted) {
      std::memset(Slot, 0, SlotSize);
      if (!Fetched.Null) storeValue(SqlCellValue(Kind, TZFetchedRows::SqlCell(Kind, Fetched)), Slot, Blobs);
      else if (Blobs) StoreBeside(Fetched, *Blobs);
      return;
    }
    switch (Way) {
      case wBeside:
        if (Blobs) StoreBeside(Fetched, *Blobs);
        break;
      case wText: {
        std::string_view bytes = Fetched.Bytes();
        std::size_t n = textBytes(bytes);
        if (n > 0) std::memcpy(Slot + 1, bytes.data(), n);
        std::memset(Slot + 1 + n, 0, SlotSize - 1 - n);
        break;
      }
      case wInt64:
      case wDouble:
      case wDate: std::memcpy(Slot + 1, Fetched.NumberBytes(), 8); break;
      case wCurrency: {
        std::int64_t scaled;
        if (!TryStrToCurr(Fetched.Bytes(), scaled, PointFormatSettings())) notDecimal(Fetched.Bytes());
        putNumber(Slot + 1, scaled);
        break;
      }
      case wDecimal: {
        std::string canonical;
        if (!TryCanonicalDecimal(Fetched.Bytes(), '.', canonical)) notDecimal(Fetched.Bytes());
        const std::string packed = BCDBytesOf(canonical);
        std::memcpy(Slot + 1, packed.data(), std::min(packed.size(), SlotSize - 1));
        break;
      }
      case wConverted: break;
    }
    Slot[0] = 1;
  }

  // Writes a fetched value kept beside the image into the row's Blobs; for a
  // field of another kind, the server's text of a value it cannot hold (see
  // TRowStoreDataSet::FieldText).
  void StoreBeside(const TZFetchedRows::TCell& Fetched, std::vector<std::string>& Blobs) const {
    if (Way != wBeside) {
      if (!Fetched.Null || Fetched.Length == 0) return;
      if (Blobs.size() <= std::size_t(FieldNo)) Blobs.resize(std::size_t(FieldNo) + 1);
      Blobs[std::size_t(FieldNo)].assign(Fetched.Bytes());
      return;
    }
    std::string& value = Blobs[std::size_t(FieldNo)];
    if (Fetched.Null) value.clear();
    else value.assign(Fetched.Bytes());
  }

  // Whether the field's AsString text comes straight from the fetched value
  // (see Text): a string's bytes, a large integer's or a float's text.
  bool TextAtHand() const {
    return ((Way == wText || (Way == wBeside && !Blob)) && Type == ftString) || Way == wInt64 || Way == wDouble;
  }

  // Whether the text AsString answers for column C of Fetched is always the
  // fetched bytes whole: a string field's text that no value overflows and
  // that holds no zero byte.
  bool PlainText(const TZFetchedRows& Fetched, std::size_t C) const {
    if (!TextAtHand() || (Way != wText && Way != wBeside) || Fetched.HasZeroByte(C)) return false;
    return Way == wBeside || Fetched.Longest(C) <= Size;
  }

  // The text AsString answers for the fetched value Cell of column C, made
  // without the row's image.
  void Text(const TZFetchedRows& Fetched, const TZFetchedRows::TCell& cell, std::size_t C, std::string& Out) const {
    if (cell.Null) Out.clear();
    else if (Way == wText || Way == wBeside)
      setText(Out,
              Fetched.HasZeroByte(C) ? storedText(cell.Bytes()) : cell.Bytes().substr(0, textBytes(cell.Bytes())));
    else if (Way == wInt64) Out = IntToStr(cell.Integer());
    else Out = FloatToStr(cell.Float());
  }

 private:
  // The bytes of Text a text field keeps: all of them beside the image,
  // else as many whole characters as its size holds.
  std::size_t textBytes(std::string_view Text) const {
    if (Way == wBeside || Text.size() <= Size) return Text.size();
    return UTF8CutBoundary(Text, Size);
  }
  [[noreturn]] void notDecimal(std::string_view Text) const {
    DatabaseError("The value \"" + std::string(Text) + "\" of column " + FieldName + " is not a decimal number");
  }
  // Out = Text, without the general assignment's care for overlapping bytes.
  static void setText(std::string& Out, std::string_view Text) {
    Out.clear();
    Out.append(Text.data(), Text.size());
  }
  // What a text slot gives back: the bytes it keeps, up to the first zero.
  std::string_view storedText(std::string_view Bytes) const {
    Bytes = Bytes.substr(0, textBytes(Bytes));
    if (const void* zero = std::memchr(Bytes.data(), 0, Bytes.size()))
      Bytes = Bytes.substr(0, std::size_t(static_cast<const char*>(zero) - Bytes.data()));
    return Bytes;
  }

  // Writes a fetched value in the field's storage form.
  void storeValue(const Variant& Value, std::uint8_t* Slot, std::vector<std::string>* Blobs) const {
    if (Value.isNull()) return;
    if (Beside) {
      (*Blobs)[std::size_t(FieldNo)] = Value.toString();
      Slot[0] = 1;
      return;
    }
    std::uint8_t* data = Slot + 1;
    switch (Type) {
      case ftString:
      case ftFixedChar: {
        std::string converted;
        const std::string& text = Value.isString() ? Value.rawString() : (converted = Value.toString());
        std::size_t n = textBytes(text);
        std::memcpy(data, text.data(), n);
        data[n] = 0;
        break;
      }
      case ftSmallint: putNumber(data, std::int16_t(Value.toInt64())); break;
      case ftWord: putNumber(data, std::uint16_t(Value.toInt64())); break;
      case ftInteger:
      case ftAutoInc: putNumber(data, std::int32_t(Value.toInt64())); break;
      case ftLargeint: putNumber(data, std::int64_t(Value.toInt64())); break;
      case ftFloat:
      case ftCurrency: putNumber(data, Value.toDouble()); break;
      case ftBoolean: putNumber(data, std::int16_t(Value.toBool() ? -1 : 0)); break;
      case ftDate:
      case ftTime:
      case ftDateTime: putNumber(data, Value.castTo(varDate).rawDouble()); break;
      case ftBCD: putNumber(data, Value.toCurrency()); break;
      case ftFMTBcd: {
        std::string canonical;
        const std::string text = Value.type() == varCurrency ? SqlCurrencyText(Value.toCurrency())
                                 : Value.isFloat()           ? SqlShortestDecimalText(Value.toDouble())
                                                             : Value.toString();
        if (!TryCanonicalDecimal(text, '.', canonical)) notDecimal(text);
        const std::string packed = BCDBytesOf(canonical);
        std::memcpy(data, packed.data(), std::min(packed.size(), SlotSize - 1));
        break;
      }
      default:
        DatabaseErrorFmt("Field \"%s\" of type %s cannot hold a fetched value",
                         {FieldName, GetEnumName(&TI_TFieldType, Type)});
    }
    Slot[0] = 1;
  }
};

// Writes the fetched rows into row images. The rows of a load take their
// images from it at once or, when every store is deferrable, keep it as the
// source that writes an image when one is first needed: a row that is only
// read then never has one of its own.
class TZRowWriter : public TRowSource {
 public:
  TZRowWriter(std::unique_ptr<TZFetchedRows> Fetched, std::vector<std::pair<std::size_t, TColumnStore>> Stores,
              std::size_t ImageSize, std::vector<std::size_t> Kept)
      : fetched_(std::move(Fetched)), stores_(std::move(Stores)), kept_(std::move(Kept)) {
    for (const auto& [column, store] : stores_) {
      const auto fieldNo = std::size_t(store.FieldNo);
      if (reads_.size() <= fieldNo) reads_.resize(fieldNo + 1);
      const bool number = store.Way == TColumnStore::wInt64 || store.Way == TColumnStore::wDouble;
      const bool plain = store.PlainText(*fetched_, column);
      reads_[fieldNo] = {column, &store, number ? rNumber : plain ? rPlainText : store.TextAtHand() ? rText : rOther};
    }
    // Numbers and whole texts are read straight from their cell views.
    std::vector<TQuickRead> quick(reads_.size());
    for (std::size_t fieldNo = 0; fieldNo < reads_.size(); ++fieldNo) {
      const TFieldRead& read = reads_[fieldNo];
      if (read.Way == rNumber || read.Way == rPlainText)
        quick[fieldNo] = {read.Way == rNumber ? qNumber : qText, std::uint32_t(read.Column)};
    }
    SetQuickReads(std::move(quick), fetched_->Columns.size());
    // The bytes of an image no store writes (fields without a column): cleared.
    std::vector<bool> written(ImageSize, false);
    for (const auto& [column, store] : stores_) std::fill_n(written.begin() + store.Offset, store.SlotSize, true);
    for (std::size_t at = 0; at < written.size(); ++at) {
      if (written[at]) continue;
      if (!unwritten_.empty() && unwritten_.back().first + unwritten_.back().second == at) ++unwritten_.back().second;
      else unwritten_.emplace_back(at, 1);
    }
  }

  bool Deferrable() const {
    return std::all_of(stores_.begin(), stores_.end(), [](const auto& s) { return s.second.Deferrable(); });
  }
  std::size_t RowCount() const { return kept_.empty() ? fetched_->RowCount() : kept_.size(); }

  void WriteImage(std::size_t Row, std::uint8_t* Image) override { Write(Row, Image, nullptr); }
  bool WriteField(std::size_t Row, int FieldNo, std::uint8_t* Image) override {
    const TFieldRead& read = readOf(FieldNo);
    if (read.Way == rNone) return false;  // a field without a column: the image's zeros
    read.Store->Store(cellsOf(Row)[read.Column], Image + read.Store->Offset, nullptr);
    return true;
  }
  bool FieldValue(std::size_t Row, int FieldNo, const void*& Data) override {
    const TFieldRead& read = readOf(FieldNo);
    if (read.Way != rNumber) return false;
    // The packed row keeps the integer or float as the field stores it.
    const TZFetchedRows::TCell& cell = cellsOf(Row)[read.Column];
    Data = cell.Null ? nullptr : cell.NumberBytes();
    return true;
  }
  bool FieldText(std::size_t Row, int FieldNo, std::string& Text) override {
    const TFieldRead& read = readOf(FieldNo);
    if (read.Way == rNone) return false;
    const TZFetchedRows::TCell& cell = cellsOf(Row)[read.Column];
    // A value no field holds answers the server's text (see TSqlCell).
    if (cell.Null && cell.Length > 0) {
      Text.assign(cell.Bytes());
      return true;
    }
    if (read.Way == rOther) return false;
    if (read.Way == rPlainText) {
      Text.clear();
      if (!cell.Null) Text.append(cell.At, cell.Length);
      return true;
    }
    read.Store->Text(*fetched_, cell, read.Column, Text);
    return true;
  }
  void ViewRow(std::size_t Row, TCellView* Views) override {
    fetched_->UnpackRow(kept_.empty() ? Row : kept_[Row], Views);
  }
  void WriteBeside(std::size_t Row, std::vector<std::string>& Values) override {
    const TZFetchedRows::TCell* cells = cellsOf(Row);
    for (const auto& [column, store] : stores_) store.StoreBeside(cells[column], Values);
  }
  // Writes row Row's whole image, and its values kept beside into Blobs.
  void Write(std::size_t Row, std::uint8_t* Image, std::vector<std::string>* Blobs) {
    for (const auto& [offset, length] : unwritten_) std::memset(Image + offset, 0, length);
    const TZFetchedRows::TCell* cells = cellsOf(Row);
    for (const auto& [column, store] : stores_) store.Store(cells[column], Image + store.Offset, Blobs);
  }

 private:
  std::unique_ptr<TZFetchedRows> fetched_;
  std::vector<std::pair<std::size_t, TColumnStore>> stores_;  // by column
  std::vector<std::size_t> kept_;  // the fetched row of each row, when a master admits only some
  std::vector<std::pair<std::size_t, std::size_t>> unwritten_;  // offset, length
  // How a field is read straight from the fetched rows: rNumber, an integer
  // or float in the field's own form (its text too); rText, only its text;
  // rPlainText, a text that is the fetched bytes whole; rOther, neither (only
  // the server's text of a value the field cannot hold); rNone, a field
  // without a column.
  enum TReadWay : std::uint8_t { rNone, rNumber, rText, rPlainText, rOther };
  struct TFieldRead {
    std::size_t Column = 0;
    const TColumnStore* Store = nullptr;
    TReadWay Way = rNone;
  };
  std::vector<TFieldRead> reads_;  // per field number
  const TFieldRead& readOf(int FieldNo) const {
    static const TFieldRead none;
    return std::size_t(FieldNo) < reads_.size() ? reads_[std::size_t(FieldNo)] : none;
  }
  // Row Row's cells, one a column; a row is read a field at a time, so the
  // last one is kept at hand.
  const TZFetchedRows::TCell* cellsOf(std::size_t Row) { return CellViews(Row); }
};

// How the fetched columns go into DataSet's rows: a store for each column
// that has a data field.
std::vector<std::pair<std::size_t, TColumnStore>> columnStores(TZAbstractRODataset& DataSet,
                                                               const TZFetchedRows& Fetched) {
  std::vector<std::pair<std::size_t, TColumnStore>> stores;
  for (std::size_t c = 0; c < Fetched.Columns.size(); ++c) {
    TField* f = DataSet.FindField(Fetched.Columns[c].Name);
    if (f && f->FieldNo() > 0)
      stores.emplace_back(c, TColumnStore(f, Fetched.Columns[c].Kind, DataSet.FieldOffset(f->FieldNo())));
  }
  return stores;
}

}  // namespace

void TZAbstractRODataset::LoadRows() {
  TCustomBufDataset::LoadRows();
  if (!fetched_) return;
  // The fetched rows go to the writer, also when storing fails.
  std::unique_ptr<TZFetchedRows> fetched = std::move(fetched_);
  loadedColumns_ = fetched->Columns;
  std::vector<std::pair<std::size_t, TColumnStore>> stores = columnStores(*this, *fetched);
  // The fetched rows that the master record admits (all of them without one).
  std::vector<std::pair<std::size_t, TField*>> links = masterColumns(*fetched);
  std::vector<std::size_t> kept;
  if (!links.empty()) {
    std::vector<TSqlCell> cells(fetched->Columns.size());
    for (std::size_t r = 0, count = fetched->RowCount(); r < count; ++r) {
      fetched->ReadRow(r, cells.data());
      if (matchesMaster(links, fetched->Columns, cells.data())) kept.push_back(r);
    }
    // None admitted: no row to map (an empty list would mean every row).
    if (kept.empty()) {
      TakeLoadedRows({});
      return;
    }
  }
  auto writer = std::make_shared<TZRowWriter>(std::move(fetched), std::move(stores), std::size_t(RowImageSize()),
                                              std::move(kept));
  if (writer->Deferrable()) {
    TakeLoadedRows(NewRows(writer->RowCount(), writer));
    return;
  }
  TStoredRows rows = NewRows(writer->RowCount());
  for (std::size_t i = 0; i < rows.size(); ++i) writer->Write(i, rows[i]->Image.data(), &rows[i]->Blobs);
  TakeLoadedRows(std::move(rows));
}

bool TZAbstractRODataset::fitsFields(const TZFetchedRows& Fetched) {
  if (Fetched.Columns.size() != loadedColumns_.size()) return false;
  for (std::size_t c = 0; c < Fetched.Columns.size(); ++c) {
    const TSqlColumn& now = Fetched.Columns[c];
    if (now.Name != loadedColumns_[c].Name || now.Kind != loadedColumns_[c].Kind) return false;
    TField* f = FindField(now.Name);
    if (f && f->FieldNo() > 0 && (f->DataType() == ftString || f->DataType() == ftFixedChar) && !f->UnboundedText() &&
        Fetched.Longest(c) > std::size_t(f->Size()))
      return false;
  }
  return true;
}

std::vector<TField*> TZAbstractRODataset::primaryKeyFields() {
  std::vector<TField*> keys;
  if (tableName_.empty()) return keys;
  for (const std::string& name : session().PrimaryKey(tableName_)) {
    TField* f = FindField(name);
    if (!f) return {};
    keys.push_back(f);
  }
  return keys;
}

namespace {
bool sameKey(const std::vector<Variant>& A, const std::vector<Variant>& B) {
  for (std::size_t i = 0; i < A.size(); ++i)
    if (A[i].isNull() != B[i].isNull() || (!A[i].isNull() && A[i].toString() != B[i].toString())) return false;
  return true;
}
}  // namespace

void TZAbstractRODataset::InternalRefresh() {
  // The current row is found again by its key, else by its place.
  const std::vector<TField*> keys = primaryKeyFields();
  const int position = cursorPosition();
  const bool onRow = position >= 0 && position < int(view().size());
  std::vector<Variant> wanted;
  std::vector<std::string> keyNames;
  for (TField* k : keys) {
    keyNames.push_back(k->FieldName());
    if (onRow) wanted.push_back(RowFieldValue(view()[std::size_t(position)], k));
  }
  auto fetched = std::make_unique<TZFetchedRows>();
  readOpenRows(*fetched);
  if (fitsFields(*fetched)) {
    fetched_ = std::move(fetched);
    LoadRows();
    ForgetUnusedSources();
  } else {
    // Other columns, or a text longer than its field: the fields are made anew.
    Close();
    Open();
  }
  // A reopened dataset has fields of its own.
  std::vector<TField*> keysNow;
  for (const std::string& name : keyNames)
    if (TField* f = FindField(name)) keysNow.push_back(f);
  if (keysNow.size() != keyNames.size()) keysNow.clear();
  int found = -1;
  if (onRow && !keysNow.empty())
    for (std::size_t i = 0; i < view().size() && found < 0; ++i) {
      std::vector<Variant> key;
      for (TField* k : keysNow) key.push_back(RowFieldValue(view()[i], k));
      if (sameKey(key, wanted)) found = int(i);
    }
  if (found < 0) found = std::min(onRow ? position : -1, int(view().size()) - 1);
  setCursorPosition(found);
}

bool TZAbstractRODataset::GetCanModify() { return !readOnly_ && !tableName_.empty(); }

namespace {

// "name DESC; id" -> fields "name;id", descending "name".
void splitOrder(const std::string& Value, std::string& Fields, std::string& DescFields) {
  std::string item;
  auto take = [&] {
    std::vector<std::string> words;
    std::string word;
    for (char c : item + " ") {
      if (c == ' ' || c == '\t') {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    item.clear();
    if (words.empty()) return;
    std::string last = words.size() > 1 ? UTF8LowerCase(words.back()) : std::string();
    bool descending = last == "desc" || last == "descending";
    if (descending || last == "asc" || last == "ascending") words.pop_back();
    std::string name;
    for (const std::string& w : words) name += (name.empty() ? "" : " ") + w;
    Fields += (Fields.empty() ? "" : ";") + name;
    if (descending) DescFields += (DescFields.empty() ? "" : ";") + name;
  };
  for (char c : Value) {
    if (c == ';' || c == ',') take();
    else item += c;
  }
  take();
}

}  // namespace

void TZAbstractRODataset::SetIndexFieldNames(const std::string& Value) {
  std::string previous = zIndexFieldNames_;
  zIndexFieldNames_ = Value;
  TScopeExit restoreIndexFieldNames([&] {
    zIndexFieldNames_ = previous;
    applyIndexFieldNames();
  });
  applyIndexFieldNames();
  restoreIndexFieldNames.Dismiss();
}

void TZAbstractRODataset::applyIndexFieldNames() {
  std::string fields, descFields;
  splitOrder(zIndexFieldNames_, fields, descFields);
  if (fields.empty()) {
    if (!IndexName().empty()) SetIndexName(std::string());
    return;
  }
  TIndexDef* def = nullptr;
  for (int i = 0; i < IndexDefs()->Count(); ++i)
    if (IndexDefs()->Items(i)->Name() == sortIndexName) def = IndexDefs()->Items(i);
  if (!def) def = IndexDefs()->Add(sortIndexName, fields, {});
  def->SetFields(fields);
  def->SetDescFields(descFields);
  // Ordering an open dataset checks the names; a closed one checks them on opening.
  SetIndexName(sortIndexName);
}

// ---- TZAbstractDataset

namespace {
bool sameValue(const Variant& A, const Variant& B) {
  if (A.isNull() || B.isNull()) return A.isNull() == B.isNull();
  return A.type() == B.type() && A.toString() == B.toString();
}

bool isPlainName(const std::string& Name) {
  return !Name.empty() && std::all_of(Name.begin(), Name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
}
}  // namespace

void TZAbstractDataset::SetCachedUpdates(bool Value) {
  if (Value == cachedUpdates_) return;
  if (!Value && Active() && UpdatesPending()) ApplyUpdates();
  cachedUpdates_ = Value;
}

void TZAbstractDataset::SetUpdateObject(TZUpdateSQL* Value) {
  if (Value == updateObject_) return;
  if (updateObject_) {
    updateObject_->RemoveFreeNotification(this);
    if (updateObject_->DataSet() == this) updateObject_->SetDataSet(nullptr);
  }
  updateObject_ = Value;
  if (updateObject_) {
    updateObject_->FreeNotification(this);
    updateObject_->SetDataSet(this);
  }
}

void TZAbstractDataset::Notification(TComponent* AComponent, TOperation Operation) {
  TZAbstractRODataset::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == updateObject_) updateObject_ = nullptr;
  if (Operation == opRemove && AComponent == sequence_) sequence_ = nullptr;
}

void TZAbstractDataset::SetSequence(TZSequence* Value) {
  if (Value == sequence_) return;
  if (sequence_) sequence_->RemoveFreeNotification(this);
  sequence_ = Value;
  if (sequence_) sequence_->FreeNotification(this);
}

void TZAbstractDataset::InternalPost() {
  if (State() == dsInsert && sequence_ && !sequenceField_.empty()) {
    TField* field = FieldByName(sequenceField_);
    if (field->IsNull()) field->SetAsLargeInt(sequence_->GetNextValue());
  }
  TZAbstractRODataset::InternalPost();
}

void TZAbstractDataset::runUpdateObject(const TPendingUpdate& Update) {
  TParams* own = updateObject_->Params();
  auto valueOf = [&](const std::string& Name) {
    bool old = Name.size() > 4 && UTF8LowerCase(Name.substr(0, 4)) == "old_";
    TField* f = FindField(old ? std::string_view(Name).substr(4) : std::string_view(Name));
    if (!f || f->FieldNo() <= 0) return SqlParamOf(*own->ParamByName(Name));
    return rowParam(old && Update.Original ? *Update.Original : *Update.Row, f);
  };
  for (const std::string& statement : SplitSqlScript(updateObject_->SQLFor(Update.Kind), TSqlScriptEnd::Delimiter))
    ExecuteBound(session(), statement, valueOf);
}

void TZAbstractDataset::InternalClose() {
  pending_.clear();
  TZAbstractRODataset::InternalClose();
}

void TZAbstractDataset::RowPosted(const TStoredRowPtr& Row, const TStoredRowPtr& Previous) {
  if (!cachedUpdates_) {
    // The server takes the change first: a refused one leaves the record in edit.
    applyUpdate({Previous ? ukModify : ukInsert, Row, Previous});
    TZAbstractRODataset::RowPosted(Row, Previous);
    Row->Status = usUnmodified;
    Row->Original.reset();
    Row->LogOrder = -1;
    return;
  }
  TZAbstractRODataset::RowPosted(Row, Previous);
  auto logged = std::find_if(pending_.begin(), pending_.end(),
                             [&](const TPendingUpdate& u) { return Previous && u.Row == Previous; });
  if (logged != pending_.end()) logged->Row = Row;
  else pending_.push_back({Previous ? ukModify : ukInsert, Row, Previous});
}

void TZAbstractDataset::RowDeleting(const TStoredRowPtr& Row) {
  if (!cachedUpdates_) {
    applyUpdate({ukDelete, Row, Row});
    TZAbstractRODataset::RowDeleting(Row);
    MergeChangeLog();
    return;
  }
  auto logged = std::find_if(pending_.begin(), pending_.end(), [&](const TPendingUpdate& u) { return u.Row == Row; });
  if (logged == pending_.end()) {
    pending_.push_back({ukDelete, Row, Row});
  } else if (logged->Kind == ukInsert) {
    pending_.erase(logged);
  } else {
    logged->Kind = ukDelete;
  }
  TZAbstractRODataset::RowDeleting(Row);
}

void TZAbstractDataset::ApplyUpdates() {
  CheckBrowseMode();
  if (pending_.empty()) return;
  TZAbstractConnection* connection = Connection();
  if (!connection) DatabaseError("Database connection component is not assigned", this);
  bool ownTransaction = !connection->InTransaction();
  if (ownTransaction) connection->StartTransaction();
  // An update refused or failed takes back the ones before it.
  TScopeExit rollBack([&] {
    if (ownTransaction) connection->Rollback();
  });
  for (const TPendingUpdate& update : pending_)
    if (!applyUpdate(update)) return;
  rollBack.Dismiss();
  if (ownTransaction) connection->Commit();
  clearChangeLog();
}

void TZAbstractDataset::CommitUpdates() {
  CheckBrowseMode();
  clearChangeLog();
}

void TZAbstractDataset::clearChangeLog() {
  pending_.clear();
  MergeChangeLog();
}

void TZAbstractDataset::CancelUpdates() {
  pending_.clear();
  TZAbstractRODataset::CancelUpdates();
}

void TZAbstractDataset::RevertRecord() {
  CheckBrowseMode();
  if (!Active() || IsEmpty()) return;
  UpdateCursorPos();
  int position = cursorPosition();
  if (position < 0 || position >= int(view().size())) return;
  TStoredRowPtr row = view()[std::size_t(position)];
  auto logged = std::find_if(pending_.begin(), pending_.end(), [&](const TPendingUpdate& u) { return u.Row == row; });
  if (logged == pending_.end()) return;
  if (logged->Kind == ukInsert) {
    // Deleting a row that was only inserted here drops it and its change.
    Delete();
    return;
  }
  // The row takes back the values the server has; the buffered dataset keeps
  // the same row object, so the change is undone in place.
  row->Image = logged->Original->Image;
  row->Blobs = logged->Original->Blobs;
  row->Status = usUnmodified;
  row->Original.reset();
  row->LogOrder = -1;
  pending_.erase(logged);
  Resync({});
}

void TZAbstractDataset::EmptyDataSet() {
  CheckBrowseMode();
  DisableControls();
  TScopeExit enableControls([&] { EnableControls(); });
  First();
  while (!IsEmpty()) Delete();
}

void TZAbstractDataset::InternalRefresh() {
  if (!pending_.empty()) DatabaseError("Cannot refresh a dataset with updates not yet applied", this);
  TZAbstractRODataset::InternalRefresh();
}

// The current row is read anew by its key, through the dataset's own SELECT;
// a dataset without one reads all its rows anew.
void TZAbstractDataset::RefreshCurrentRow(bool) {
  CheckBrowseMode();
  if (IsEmpty()) return;
  UpdateCursorPos();
  const int position = cursorPosition();
  if (position < 0 || position >= int(view().size())) return;
  TStoredRowPtr row = view()[std::size_t(position)];
  const std::vector<TField*> keys = primaryKeyFields();
  if (tableName_.empty() || keys.empty()) {
    Refresh();
    return;
  }
  if (row->Status != usUnmodified) DatabaseError("Cannot refresh a record with updates not yet applied", this);
  // The SELECT with its own parameters, narrowed to the row by its key.
  TSqlSession& s = session();
  TParams params;
  params.Assign(Params());
  std::string where;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string name = "zrefresh_key_" + std::to_string(i + 1);
    TSqlParam key = rowParam(*row, keys[i]);
    where += std::string(where.empty() ? "" : " AND ") + "zrefresh." + s.QuoteName(keys[i]->FieldName()) +
             (key.IsNull() ? std::string(" IS NULL") : " = :" + name);
    TParam* p = params.CreateParam(keys[i]->DataType(), name, ptInput);
    p->SetValue(key.Value);
  }
  auto fetched = std::make_unique<TZFetchedRows>();
  std::string select = SelectSql();
  while (!select.empty() && (select.back() == ';' || std::isspace(static_cast<unsigned char>(select.back()))))
    select.pop_back();
  ReadBound(s, "SELECT * FROM (" + select + ") zrefresh WHERE " + where, params, *fetched);
  if (fetched->RowCount() == 0) DatabaseError("The record was deleted by another user", this);
  if (!fitsFields(*fetched)) {
    Refresh();
    return;
  }
  std::vector<std::pair<std::size_t, TColumnStore>> stores = columnStores(*this, *fetched);
  TZRowWriter writer(std::move(fetched), std::move(stores), std::size_t(RowImageSize()), {});
  writer.Write(0, row->Image.data(), &row->Blobs);
  Resync({});
}

bool TZAbstractDataset::applyUpdate(const TPendingUpdate& Update) {
  if (!OnUpdateRecord.Assigned()) {
    writeUpdate(Update);
    return true;
  }
  TUpdateAction action = uaFail;
  OnUpdateRecord(this, Update.Kind, action);
  switch (action) {
    case uaApplied:
    case uaSkip: return true;
    case uaAbort: return false;
    case uaRetry: writeUpdate(Update); return true;
    default: DatabaseError("The update of a record failed", this);
  }
}

TSqlParam TZAbstractDataset::rowParam(const TStoredRow& Row, TField* Field) {
  Variant value;
  withRowAsRecord(Row, [&] {
    value = ExactFieldValue(Field);
    return true;
  });
  return TSqlParam(value, SqlParamKind(value, Field->DataType()));
}

std::vector<TField*> TZAbstractDataset::keyFields() {
  std::vector<TField*> keys;
  if (WhereMode == wmWhereKeyOnly)
    for (const std::string& name : session().PrimaryKey(tableName_))
      if (TField* f = FindField(name)) keys.push_back(f);
  if (keys.empty())
    for (int i = 0; i < FieldCount(); ++i) {
      TField* f = Fields()->Fields(i);
      if (f->FieldNo() > 0 && !f->IsBlob()) keys.push_back(f);
    }
  return keys;
}

void TZAbstractDataset::writeUpdate(const TPendingUpdate& Update) {
  if (updateObject_) {
    runUpdateObject(Update);
    return;
  }
  TSqlSession& s = session();
  TSqlParams values;
  auto placeholder = [&](const TSqlParam& Value) {
    values.push_back(Value);
    return s.Placeholder(int(values.size()));
  };
  std::vector<TField*> dataFields;
  for (int i = 0; i < FieldCount(); ++i)
    if (Fields()->Fields(i)->FieldNo() > 0) dataFields.push_back(Fields()->Fields(i));
  std::string sql;
  if (Update.Kind == ukInsert) {
    std::string names, marks;
    for (TField* f : dataFields) {
      TSqlParam value = rowParam(*Update.Row, f);
      if (value.IsNull()) continue;  // the server's default applies
      names += (names.empty() ? "" : ", ") + s.QuoteName(f->FieldName());
      marks += (marks.empty() ? "" : ", ") + placeholder(value);
    }
    sql = names.empty() ? "INSERT INTO " + tableName_ + " DEFAULT VALUES"
                        : "INSERT INTO " + tableName_ + " (" + names + ") VALUES (" + marks + ")";
  } else {
    if (Update.Kind == ukModify) {
      std::string assignments;
      for (TField* f : dataFields) {
        // A value no field holds stays on the server until a script writes the field.
        if (HeldServerText(*Update.Row, f)) continue;
        TSqlParam value = rowParam(*Update.Row, f);
        if (UpdateMode == umUpdateChanged && sameValue(value.Value, rowParam(*Update.Original, f).Value)) continue;
        assignments += (assignments.empty() ? "" : ", ") + s.QuoteName(f->FieldName()) + " = " + placeholder(value);
      }
      if (assignments.empty()) return;
      sql = "UPDATE " + tableName_ + " SET " + assignments;
    } else {
      sql = "DELETE FROM " + tableName_;
    }
    std::string where;
    for (TField* f : keyFields()) {
      const std::string column = s.QuoteName(f->FieldName());
      // Such a value is found by the server's text of it (only PostgreSQL's
      // and SQLite's values come as texts, and both cast to TEXT).
      if (const std::string* text = HeldServerText(*Update.Original, f)) {
        where += (where.empty() ? " WHERE " : " AND ") + std::string("CAST(") + column +
                 " AS TEXT) = " + placeholder(TSqlParam(Variant(*text), TSqlColumnKind::Text));
        continue;
      }
      TSqlParam old = rowParam(*Update.Original, f);
      where +=
          (where.empty() ? " WHERE " : " AND ") +
          (old.IsNull() ? column + " IS NULL" : s.EqualsCondition(column, old.Kind, [&] { return placeholder(old); }));
    }
    sql += where;
  }
  TSqlResult result = s.Execute(sql, values);
  // A row that another user changed or removed must not count as written.
  if (Update.Kind != ukInsert && result.RowsAffected == 0)
    DatabaseError("The record was changed or deleted by another user", this);
}

// ---- TZTable

std::string TZTable::SelectSql() {
  if (TableName.empty()) DatabaseError("Table name is not set", this);
  // A name that is not a plain identifier is quoted, so it names a table and nothing more.
  return "SELECT * FROM " + (isPlainName(TableName) ? TableName : session().QuoteName(TableName));
}

// ---- TZStoredProc

void TZStoredProc::SetStoredProcName(const std::string& Value) {
  if (Value == storedProcName_) return;
  if (Active()) Close();
  storedProcName_ = Value;
  described_ = false;
  Params()->Clear();
  // With the connection open the parameters are there at once, for
  // ParamByName; a name the server does not know yet raises at the call.
  if (!Value.empty() && Connection() && Connection()->Connected()) {
    try {
      describe();
    } catch (const EDatabaseError&) {
    }
  }
}

void TZStoredProc::describe() {
  if (storedProcName_.empty()) DatabaseError("Stored procedure name is empty", this);
  if (described_ || Params()->Count() > 0) return;
  static constexpr TParamType types[] = {ptInput, ptOutput, ptInputOutput, ptResult};
  for (const TSqlProcParam& p : session().ProcedureParams(storedProcName_))
    Params()->CreateParam(ftUnknown, p.Name, types[int(p.Mode)]);
  described_ = true;
}

TSqlResult TZStoredProc::call() {
  describe();
  // Params the script made itself stand for the procedure's own.
  std::vector<TSqlProcParam> params;
  TSqlParams values;
  for (int i = 0; i < Params()->Count(); ++i) {
    TParam* p = Params()->Items(i);
    TSqlParamMode mode = p->ParamType() == ptOutput        ? TSqlParamMode::Out
                         : p->ParamType() == ptInputOutput ? TSqlParamMode::InOut
                         : p->ParamType() == ptResult      ? TSqlParamMode::Result
                                                           : TSqlParamMode::In;
    params.push_back({p->Name(), mode});
    values.push_back(SqlParamOf(*p));
  }
  TSqlResult result = session().CallProcedure(storedProcName_, params, values);
  if (!result.Rows.empty()) {
    std::size_t column = 0;
    for (int i = 0; i < Params()->Count() && column < result.Rows[0].size(); ++i)
      if (Params()->Items(i)->ParamType() != ptInput) Params()->Items(i)->SetValue(result.Rows[0][column++]);
  }
  return result;
}

void TZStoredProc::ExecProc() {
  if (Active()) Close();
  call();
}

void TZStoredProc::readOpenRows(TSqlRowReader& Reader) {
  tableName_.clear();
  ReadSqlResult(call(), Reader);
}

// ---- TZSQLMetadata

void TZSQLMetadata::readOpenRows(TSqlRowReader& Reader) {
  tableName_.clear();
  auto text = [](std::string Name) { return TSqlColumn{std::move(Name), TSqlColumnKind::Text}; };
  TSqlCatalogKind kind;
  switch (MetadataType) {
    case mdTables: kind = TSqlCatalogKind::Tables; break;
    case mdColumns: kind = TSqlCatalogKind::Columns; break;
    case mdPrimaryKeys: kind = TSqlCatalogKind::PrimaryKeys; break;
    case mdIndexInfo: kind = TSqlCatalogKind::Indexes; break;
    case mdProcedures: kind = TSqlCatalogKind::Procedures; break;
    case mdSchemas: kind = TSqlCatalogKind::Schemas; break;
    case mdCatalogs: kind = TSqlCatalogKind::Catalogs; break;
    case mdSequences: kind = TSqlCatalogKind::Sequences; break;
    case mdTablePrivileges: kind = TSqlCatalogKind::TablePrivileges; break;
    case mdImportedKeys:
    case mdExportedKeys:
    case mdCrossReference: kind = TSqlCatalogKind::ForeignKeys; break;
    case mdBestRowIdentifier: {
      // The primary key identifies a row for the whole session (scope 2);
      // none of its columns is a pseudo column (1).
      if (TableName.empty()) DatabaseError("Table name is not defined", this);
      TSqlResult best;
      best.Columns = {
          {"SCOPE", TSqlColumnKind::Integer}, text("COLUMN_NAME"), {"PSEUDO_COLUMN", TSqlColumnKind::Integer}};
      for (const std::vector<Variant>& key : session().Catalog(TSqlCatalogKind::PrimaryKeys, TableName).Rows)
        best.Rows.push_back({Variant(2), key[3], Variant(1)});
      ReadSqlResult(best, Reader);
      return;
    }
    case mdTableTypes: {
      TSqlResult types;
      types.Columns = {text("TABLE_TYPE")};
      types.Rows = {{Variant("TABLE")}, {Variant("VIEW")}};
      ReadSqlResult(types, Reader);
      return;
    }
    case mdProcedureColumns: {
      // Column types as the library numbers them: 1 in, 2 in-out, 3 out, 4 return value.
      if (ProcedureName.empty()) DatabaseError("Procedure name is not defined", this);
      TSqlResult columns;
      columns.Columns = {text("PROCEDURE_CAT"),
                         text("PROCEDURE_SCHEM"),
                         text("PROCEDURE_NAME"),
                         text("COLUMN_NAME"),
                         {"COLUMN_TYPE", TSqlColumnKind::Integer}};
      static constexpr int columnTypes[] = {1, 3, 2, 4};  // by TSqlParamMode: In, Out, InOut, Result
      for (const TSqlProcParam& p : session().ProcedureParams(ProcedureName))
        columns.Rows.push_back({Variant::null(), Variant::null(), Variant(ProcedureName), Variant(p.Name),
                                Variant(columnTypes[int(p.Mode)])});
      ReadSqlResult(columns, Reader);
      return;
    }
    default: DatabaseErrorFmt("Metadata type %s is not supported", {GetEnumName(&TI_TZMetadataType, MetadataType)});
  }
  bool perTable = kind == TSqlCatalogKind::Columns || kind == TSqlCatalogKind::PrimaryKeys ||
                  kind == TSqlCatalogKind::Indexes || kind == TSqlCatalogKind::ForeignKeys;
  if (perTable && TableName.empty()) DatabaseError("Table name is not defined", this);
  std::string narrowing = kind == TSqlCatalogKind::Procedures  ? ProcedureName
                          : kind == TSqlCatalogKind::Sequences ? SequenceName
                                                               : TableName;
  TSqlResult result = session().Catalog(kind, narrowing);
  if (kind == TSqlCatalogKind::Columns && !ColumnName.empty())
    std::erase_if(result.Rows, [&](const std::vector<Variant>& Row) { return Row[3].toString() != ColumnName; });
  // Imported keys are the table's own (FKTABLE_NAME), exported ones those
  // that refer to it (PKTABLE_NAME), the cross reference those of
  // ForeignTableName that refer to it; the catalog may fold the names' case.
  if (kind == TSqlCatalogKind::ForeignKeys) {
    auto unquoted = [](const std::string& Name) {
      return Name.size() >= 2 && Name.front() == '"' ? Name.substr(1, Name.size() - 2) : Name;
    };
    std::string name = unquoted(TableName), foreign = unquoted(ForeignTableName);
    std::size_t side = MetadataType == mdImportedKeys ? 2 : 0;
    std::erase_if(result.Rows, [&](const std::vector<Variant>& Row) {
      return !AnsiSameText(Row[side].toString(), name) ||
             (MetadataType == mdCrossReference && !AnsiSameText(Row[2].toString(), foreign));
    });
  }
  ReadSqlResult(result, Reader);
}
