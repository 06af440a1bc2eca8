/*
 * Creates tables from a short field list and fills record images for them, so that tests can hand
 * the same bytes to a table and to its indexes. TRecord writes its fields through the table's own
 * SetFieldData, and nothing reaches the table until a test passes Data() on. A record keeps a
 * reference to its table and takes its buffer size at construction, so the table must already have
 * its fields and must outlive the record. TScratchFolder owns a folder on disk from construction
 * to destruction.
 */
#include "index_test_util.h"

#include <stdexcept>
#include <filesystem>

#include "dbf/xdbf_translate.h"
#include "platform/rtl/date_time.h"

std::unique_ptr<TDbfFile> MakeTable(const std::vector<TFieldSpec>& Fields, const std::string& FileName,
                                    TXBaseVersion Level, std::uint8_t LangId) {
  auto table = std::make_unique<TDbfFile>();
  table->SetFileName(FileName);
  table->SetMode(FileName.empty() ? pmMemoryCreate : pmExclusiveCreate);
  table->DbfVersion = Level;
  table->FileLangId = LangId;
  TDbfFieldDefs defs;
  defs.DbfVersion = Level;
  for (const TFieldSpec& f : Fields) {
    TDbfFieldDef* def = defs.AddFieldDef();
    def->FieldName = f.Name;
    def->SetSize(f.Size);
    def->SetPrecision(f.Decimals);
    def->SetNativeFieldType(f.Letter);
  }
  table->Open();
  table->CreateTable(defs, 512);
  return table;
}

TRecord::TRecord(TDbfFile& ATable) : FTable(ATable), FData(std::size_t(ATable.RecordSize())) {
  FTable.InitRecord(FData.data());
}

int TRecord::FieldNo(const std::string& Field) const {
  TDbfFieldDef* def = FTable.FindFieldDef(Field);
  if (!def) throw std::runtime_error("no field " + Field);
  // Index() counts from 0, while SetFieldData takes field numbers from 1.
  return def->Index() + 1;
}

TRecord& TRecord::Text(const std::string& Field, std::string_view Utf8) {
  std::string bytes = TranslateText(FTable.UseCodePage, Utf8, true);
  FTable.SetFieldData(FieldNo(Field), ftString, false, bytes.c_str(), FData.data());
  return *this;
}

TRecord& TRecord::Int(const std::string& Field, std::int64_t Value) {
  FTable.SetFieldData(FieldNo(Field), ftLargeint, false, &Value, FData.data());
  return *this;
}

TRecord& TRecord::Float(const std::string& Field, double Value) {
  FTable.SetFieldData(FieldNo(Field), ftFloat, false, &Value, FData.data());
  return *this;
}

TRecord& TRecord::Date(const std::string& Field, int Year, int Month, int Day) {
  double value = EncodeDate(Year, Month, Day);
  FTable.SetFieldData(FieldNo(Field), ftDateTime, false, &value, FData.data());
  return *this;
}

TRecord& TRecord::Bool(const std::string& Field, bool Value) {
  std::int16_t v = Value ? -1 : 0;
  FTable.SetFieldData(FieldNo(Field), ftBoolean, false, &v, FData.data());
  return *this;
}

TRecord& TRecord::Null(const std::string& Field) {
  FTable.SetFieldData(FieldNo(Field), ftString, false, nullptr, FData.data());
  return *this;
}

TRecord& TRecord::Deleted(bool Value) {
  FData[0] = Value ? '*' : ' ';
  return *this;
}

TScratchFolder::TScratchFolder() {
  // mkdtemp replaces the six X in place, so pattern must be writable and afterwards holds the real
  // path.
  std::string pattern = (std::filesystem::temp_directory_path() / "velko-dbfidx-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
  Path = pattern;
}

TScratchFolder::~TScratchFolder() {
  // With an error code remove_all reports failure instead of throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(Path, ec);
}
