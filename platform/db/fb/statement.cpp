#include "platform/db/fb/statement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/db/fb/batch_files.h"
#include "platform/db/fb/fb_client_library.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/sql_monitor.h"
#include "platform/db/sql_scanner.h"
#include "platform/db/variant_bytes.h"
#include "platform/rtl/codepages.h"
#include "platform/rtl/scoped_value.h"

namespace {
constexpr const char* sqlTypeNames[] = {
    "SQLUnknown", "SQLSelect",     "SQLInsert",          "SQLUpdate",        "SQLDelete",
    "SQLDDL",     "SQLGetSegment", "SQLPutSegment",      "SQLExecProcedure", "SQLStartTransaction",
    "SQLCommit",  "SQLRollback",   "SQLSelectForUpdate", "SQLSetGenerator"};
}  // namespace

constinit const TTypeInfo TI_TIBSQLTypes = EnumTypeInfo("TIBSQLTypes", sqlTypeNames);

VELKO_CLASS_DEFINE(TIBXSQLVAR, TObject, nullptr)
VELKO_CLASS_DEFINE(TIBXSQLDA, TObject, nullptr)
VELKO_CLASS_DEFINE(TIBSQL, TComponent, nullptr)
VELKO_CLASS_DEFINE(TIBBase, TObject, nullptr)

using namespace Published;

VELKO_PUBLISH(TIBSQL) {
  using C = TIBSQL;
  P.List({
      Property("Database", ClassTypeInfo(TIBDatabase::StaticClass()), &C::Database, &C::SetDatabase),
      Property("Transaction", ClassTypeInfo(TIBTransaction::StaticClass()), &C::Transaction, &C::SetTransaction),
      Property("SQL", ClassTypeInfo(TStrings::StaticClass()), &C::SQL, &C::SetSQL),
      Field("ParamCheck", &TI_Boolean, &C::ParamCheck).Default(true),
  });
}

namespace {

// Day 0 of a TDateTime (1899-12-30) counted in the server's days (from 1858-11-17).
constexpr int dateOffset = 15018;
constexpr double timeUnitsPerDay = 86400.0 * ISC_TIME_SECONDS_PRECISION;
constexpr int octetsCharacterSet = 1;
constexpr int utf8CharacterSet = 4;

bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::int64_t powerOfTen(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Value scaled by 10^From moved to scale 10^To, rounding half away from zero.
std::int64_t rescale(std::int64_t Value, int From, int To) {
  if (From == To) return Value;
  if (From > To) return Value * powerOfTen(From - To);
  const std::int64_t divisor = powerOfTen(To - From);
  const std::int64_t half = divisor / 2;
  return Value >= 0 ? (Value + half) / divisor : (Value - half) / divisor;
}

std::string scaledText(std::int64_t Value, int Scale) {
  if (Scale >= 0) return std::to_string(Value * powerOfTen(Scale));
  const bool negative = Value < 0;
  std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(Value) : Value);
  const std::size_t decimals = std::size_t(-Scale);
  if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
  digits.insert(digits.size() - decimals, ".");
  return (negative ? "-" : "") + digits;
}

TDateTime fromIscDate(ISC_DATE d) { return double(d - dateOffset); }
double fromIscTime(ISC_TIME t) { return double(t) / timeUnitsPerDay; }
// A TDateTime's day is its whole part (before 1899 too: -1.25 is 29 December
// 1899, 6 o'clock); a time that rounds up to midnight is the next day's.
ISC_TIMESTAMP toIscTimestamp(TDateTime v) {
  double day = std::trunc(v);
  auto time = ISC_TIME(std::llround(std::fabs(v - day) * timeUnitsPerDay));
  if (time >= ISC_TIME(timeUnitsPerDay)) {
    time -= ISC_TIME(timeUnitsPerDay);
    day += 1;
  }
  return {ISC_DATE(day) + dateOffset, time};
}
ISC_DATE toIscDate(TDateTime v) { return ISC_DATE(std::trunc(v)) + dateOffset; }
ISC_TIME toIscTime(TDateTime v) { return toIscTimestamp(v).timestamp_time; }

// Counts UTF-8 characters.
std::size_t characterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// ---- PreprocessSQL ----------------------------------------------------------------

std::string PreprocessSQL(const std::string& Text, std::vector<std::string>& Names, bool GenerateNames) {
  int generated = 0;
  std::string out;
  out.reserve(Text.size());
  std::size_t i = 0;
  const std::size_t n = Text.size();
  auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  while (i < n) {
    const char c = Text[i];
    if (const std::size_t skipped = SkipSqlQuoted(Text, i, FirebirdSqlDialect); skipped != i) {
      out.append(Text, i, skipped - i);
      i = skipped;
    } else if (c == ':' && i + 1 < n && (isNameChar(Text[i + 1]) || Text[i + 1] == '"')) {
      std::size_t start = i + 1;
      std::string name;
      if (Text[start] == '"') {
        std::size_t end = Text.find('"', start + 1);
        if (end == std::string::npos) end = n;
        name = Text.substr(start + 1, end - start - 1);
        i = end + 1;
      } else {
        std::size_t end = start;
        while (end < n && isNameChar(Text[end])) ++end;
        name = Text.substr(start, end - start);
        i = end;
      }
      Names.push_back(name);
      out += '?';
    } else if (c == '?' && GenerateNames) {
      Names.push_back("PARAM_" + std::to_string(++generated));
      out += c;
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string QuotedIdentifier(const std::string& Name) {
  std::string out = "\"";
  for (char c : Name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

// ---- TIBXSQLVAR ----------------------------------------------------------------

TIBXSQLVAR::TIBXSQLVAR(TIBSQL* AOwner, XSQLVAR* AVar, std::string AName)
    : owner_(AOwner), var_(AVar), name_(std::move(AName)) {
  relationName_.assign(AVar->relname, std::size_t(AVar->relname_length));
  sqlName_.assign(AVar->sqlname, std::size_t(AVar->sqlname_length));
  describedType_ = short(AVar->sqltype & ~1);
  describedScale_ = AVar->sqlscale;
  // Every value is nullable on our side; the server checks NOT NULL itself.
  var_->sqltype = short(var_->sqltype | 1);
  reshape(var_->sqltype, var_->sqllen, var_->sqlscale);
  nullIndicator_ = -1;
}

char* TIBXSQLVAR::reshape(short Type, int Length, short AScale) {
  var_->sqltype = short((Type & ~1) | 1);
  var_->sqlscale = AScale;
  var_->sqllen = short(Length);
  const std::size_t bytes = std::size_t(Length) + ((Type & ~1) == SQL_VARYING ? 2 : 0);
  if (data_.size() < bytes || data_.empty()) data_.resize(std::max<std::size_t>(bytes, 1));
  var_->sqldata = data_.data();
  var_->sqlind = &nullIndicator_;
  return data_.data();
}

bool TIBXSQLVAR::IsNull() const { return nullIndicator_ < 0 || SQLType() == SQL_NULL; }

void TIBXSQLVAR::setOwnNull(bool Value) { nullIndicator_ = Value ? -1 : 0; }

template <class Set>
void TIBXSQLVAR::setAll(Set set) {
  set(*this);
  modified_ = true;
  setOwnNull(false);
  for (TIBXSQLVAR* other : sameName_) {
    set(*other);
    other->setOwnNull(false);
  }
}

void TIBXSQLVAR::SetIsNull(bool Value) {
  modified_ = true;
  setOwnNull(Value);
  for (TIBXSQLVAR* other : sameName_) other->setOwnNull(Value);
}

void TIBXSQLVAR::checkValue(const char* Wanted) const {
  throw EIBError("Invalid data conversion: " + name_ + " cannot be read as " + Wanted);
}

std::int64_t TIBXSQLVAR::scaledInteger(int& AScale) const {
  AScale = var_->sqlscale;
  switch (SQLType()) {
    case SQL_SHORT: return *reinterpret_cast<const std::int16_t*>(var_->sqldata);
    case SQL_LONG: return *reinterpret_cast<const std::int32_t*>(var_->sqldata);
    case SQL_INT64: return *reinterpret_cast<const std::int64_t*>(var_->sqldata);
    default: break;
  }
  AScale = 0;
  switch (SQLType()) {
    case SQL_FLOAT: return std::llround(*reinterpret_cast<const float*>(var_->sqldata));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return std::llround(*reinterpret_cast<const double*>(var_->sqldata));
    case SQL_BOOLEAN: return *reinterpret_cast<const std::uint8_t*>(var_->sqldata) ? 1 : 0;
    case SQL_TEXT:
    case SQL_VARYING: {
      const std::string text = AsString();
      char* end = nullptr;
      const long long value = std::strtoll(text.c_str(), &end, 10);
      if (text.empty() || *end) checkValue("an integer");
      return value;
    }
    default: checkValue("a number");
  }
}

std::int64_t TIBXSQLVAR::AsInt64() const {
  if (IsNull()) return 0;
  int scale;
  const std::int64_t value = scaledInteger(scale);
  return rescale(value, scale, 0);
}

std::int64_t TIBXSQLVAR::AsCurrency() const {
  if (IsNull()) return 0;
  if (SQLType() == SQL_FLOAT || SQLType() == SQL_DOUBLE || SQLType() == SQL_D_FLOAT)
    return std::llround(AsDouble() * 10000);
  int scale;
  const std::int64_t value = scaledInteger(scale);
  return rescale(value, scale, -4);
}

double TIBXSQLVAR::AsDouble() const {
  if (IsNull()) return 0;
  switch (SQLType()) {
    case SQL_FLOAT: return *reinterpret_cast<const float*>(var_->sqldata);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *reinterpret_cast<const double*>(var_->sqldata);
    case SQL_TEXT:
    case SQL_VARYING: {
      const std::string text = AsString();
      char* end = nullptr;
      const double value = std::strtod(text.c_str(), &end);
      if (text.empty() || *end) checkValue("a float");
      return value;
    }
    default: {
      int scale;
      const std::int64_t value = scaledInteger(scale);
      return double(value) * std::pow(10.0, scale);
    }
  }
}

bool TIBXSQLVAR::AsBoolean() const {
  if (IsNull()) return false;
  if (SQLType() == SQL_BOOLEAN) return *reinterpret_cast<const std::uint8_t*>(var_->sqldata) != 0;
  return AsInt64() != 0;
}

TDateTime TIBXSQLVAR::AsDateTime() const {
  if (IsNull()) return 0;
  switch (SQLType()) {
    case SQL_TYPE_DATE: return fromIscDate(*reinterpret_cast<const ISC_DATE*>(var_->sqldata));
    case SQL_TYPE_TIME: return fromIscTime(*reinterpret_cast<const ISC_TIME*>(var_->sqldata));
    case SQL_TIMESTAMP: {
      const auto* stamp = reinterpret_cast<const ISC_TIMESTAMP*>(var_->sqldata);
      const double day = fromIscDate(stamp->timestamp_date);
      const double time = fromIscTime(stamp->timestamp_time);
      return day < 0 ? day - time : day + time;
    }
    default: checkValue("a date");
  }
}

std::string TIBXSQLVAR::blobText() const {
  const TFbClient& client = owner_->Client();
  ISC_STATUS_ARRAY status{};
  isc_blob_handle blob = 0;
  ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(var_->sqldata);
  client.open_blob2(status, owner_->DBHandle(), owner_->TRHandle(), &blob, &id, 0, nullptr);
  IBCheck(client, status);
  std::string bytes;
  char segment[32768];
  for (;;) {
    unsigned short got = 0;
    const ISC_STATUS result = client.get_segment(status, &blob, &got, sizeof segment, segment);
    if (result != 0 && result != isc_segment) {
      if (result == isc_segstr_eof) break;
      ISC_STATUS_ARRAY closing{};
      client.close_blob(closing, &blob);
      IBCheck(client, status);
    }
    bytes.append(segment, got);
  }
  client.close_blob(status, &blob);
  IBCheck(client, status);
  return bytes;
}

void TIBXSQLVAR::writeBlob(const std::string& Bytes) {
  const TFbClient& client = owner_->Client();
  ISC_STATUS_ARRAY status{};
  isc_blob_handle blob = 0;
  ISC_QUAD id{};
  client.create_blob2(status, owner_->DBHandle(), owner_->TRHandle(), &blob, &id, 0, nullptr);
  IBCheck(client, status);
  for (std::size_t at = 0; at < Bytes.size(); at += 32768) {
    const std::size_t length = std::min<std::size_t>(32768, Bytes.size() - at);
    client.put_segment(status, &blob, static_cast<unsigned short>(length), Bytes.data() + at);
    if (status[0] == 1 && status[1]) {
      ISC_STATUS_ARRAY closing{};
      client.close_blob(closing, &blob);
      IBCheck(client, status);
    }
  }
  client.close_blob(status, &blob);
  IBCheck(client, status);
  setAll([&](TIBXSQLVAR& v) { std::memcpy(v.reshape(SQL_BLOB, sizeof(ISC_QUAD)), &id, sizeof id); });
}

bool TIBXSQLVAR::isConvertedText() const {
  switch (SQLType()) {
    case SQL_TEXT:
    case SQL_VARYING: return var_->sqlsubtype != octetsCharacterSet;
    case SQL_BLOB: return var_->sqlsubtype == isc_blob_text;
    default: return false;
  }
}

std::string TIBXSQLVAR::AsString() const {
  if (IsNull()) return {};
  const int codePage = owner_->Database() ? owner_->Database()->TextCodePage() : 0;
  if (codePage != 0 && isConvertedText()) return CodePageToUTF8(codePage, rawText());
  return rawText();
}

std::string TIBXSQLVAR::rawText() const {
  switch (SQLType()) {
    case SQL_TEXT: {
      std::string text(var_->sqldata, std::size_t(var_->sqllen));
      // A UTF8 CHAR(n) arrives padded to 4n bytes: keep n characters.
      if (var_->sqlsubtype == utf8CharacterSet) {
        const std::size_t declared = std::size_t(var_->sqllen) / 4;
        while (!text.empty() && text.back() == ' ' && characterCount(text) > declared) text.pop_back();
      }
      return text;
    }
    case SQL_VARYING: {
      const auto length = *reinterpret_cast<const std::uint16_t*>(var_->sqldata);
      return std::string(var_->sqldata + 2, length);
    }
    case SQL_BLOB: return blobText();
    case SQL_BOOLEAN: return AsBoolean() ? "True" : "False";
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP: return AsVariant().toString();
    default: {
      int scale;
      const std::int64_t value = scaledInteger(scale);
      return scaledText(value, scale);
    }
  }
}

Variant TIBXSQLVAR::AsVariant() const {
  if (IsNull()) return Variant::null();
  switch (SQLType()) {
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: return Variant(AsString());
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      if (var_->sqlscale == 0) return SQLType() == SQL_INT64 ? Variant((long long)AsInt64()) : Variant(int(AsInt64()));
      if (var_->sqlscale >= -4) return Variant::ofCurrency(AsCurrency());
      return Variant(AsDouble());
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Variant(AsDouble());
    case SQL_BOOLEAN: return Variant(AsBoolean());
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP: return Variant::ofDate(AsDateTime());
    default: checkValue("a value");
  }
}

void TIBXSQLVAR::SetAsString(const std::string& Given) {
  // A date or time in the platform's text form (as AsString gives it) is read
  // here; any other text goes to the server, which reads its own forms.
  if (describedType_ == SQL_TYPE_DATE || describedType_ == SQL_TYPE_TIME || describedType_ == SQL_TIMESTAMP) {
    TDateTime parsed;
    if (TryStrToDateTime(Given, parsed)) {
      if (describedType_ == SQL_TYPE_DATE) SetAsDate(parsed);
      else if (describedType_ == SQL_TYPE_TIME) SetAsTime(parsed);
      else SetAsDateTime(parsed);
      return;
    }
  }
  const int codePage = owner_->Database() ? owner_->Database()->TextCodePage() : 0;
  bool binary = false;
  if (describedType_ == SQL_BLOB) binary = var_->sqlsubtype != isc_blob_text;
  else if (describedType_ == SQL_TEXT || describedType_ == SQL_VARYING)
    binary = var_->sqlsubtype == octetsCharacterSet;
  const std::string Value = codePage != 0 && !binary ? UTF8ToCodePage(codePage, Given) : Given;
  if (describedType_ == SQL_BLOB) return writeBlob(Value);
  setAll([&](TIBXSQLVAR& v) { std::memcpy(v.reshape(SQL_TEXT, int(Value.size())), Value.data(), Value.size()); });
}

void TIBXSQLVAR::SetAsInt64(std::int64_t Value) {
  setAll([&](TIBXSQLVAR& v) { std::memcpy(v.reshape(SQL_INT64, 8), &Value, 8); });
}

void TIBXSQLVAR::SetAsCurrency(std::int64_t Value) {
  setAll([&](TIBXSQLVAR& v) { std::memcpy(v.reshape(SQL_INT64, 8, -4), &Value, 8); });
}

void TIBXSQLVAR::SetAsDouble(double Value) {
  setAll([&](TIBXSQLVAR& v) { std::memcpy(v.reshape(SQL_DOUBLE, 8), &Value, 8); });
}

void TIBXSQLVAR::SetAsBoolean(bool Value) {
  const std::uint8_t raw = Value ? 1 : 0;
  setAll([&](TIBXSQLVAR& v) { *reinterpret_cast<std::uint8_t*>(v.reshape(SQL_BOOLEAN, 1)) = raw; });
}

void TIBXSQLVAR::SetAsDate(TDateTime Value) {
  const ISC_DATE raw = toIscDate(Value);
  setAll([&](TIBXSQLVAR& v) { std::memcpy(v.reshape(SQL_TYPE_DATE, sizeof raw), &raw, sizeof raw); });
}

void TIBXSQLVAR::SetAsTime(TDateTime Value) {
  const ISC_TIME raw = toIscTime(Value);
  setAll([&](TIBXSQLVAR& v) { std::memcpy(v.reshape(SQL_TYPE_TIME, sizeof raw), &raw, sizeof raw); });
}

void TIBXSQLVAR::SetAsDateTime(TDateTime Value) {
  const ISC_TIMESTAMP raw = toIscTimestamp(Value);
  setAll([&](TIBXSQLVAR& v) { std::memcpy(v.reshape(SQL_TIMESTAMP, sizeof raw), &raw, sizeof raw); });
}

void TIBXSQLVAR::SetAsVariant(const Variant& Value) {
  if (Value.isNull() || Value.isEmpty()) return SetIsNull(true);
  switch (Value.type()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return SetAsInt64(Value.toInt64());
    case varSingle:
    case varDouble: return SetAsDouble(Value.toDouble());
    case varCurrency: return SetAsCurrency(Value.toCurrency());
    case varBoolean: return SetAsBoolean(Value.toBool());
    case varDate:
      if (describedType_ == SQL_TYPE_DATE) return SetAsDate(Value.toDouble());
      if (describedType_ == SQL_TYPE_TIME) return SetAsTime(Value.toDouble());
      return SetAsDateTime(Value.toDouble());
    default:
      // A Variant array of bytes is a blob's content.
      if (Value.isArray()) return SetAsString(BytesFromVariant(Value));
      return SetAsString(Value.toString());
  }
}

// ---- TIBXSQLDA -----------------------------------------------------------------

TIBXSQLDA::~TIBXSQLDA() { clear(); }

void TIBXSQLDA::clear() {
  vars_.clear();
  std::free(raw_);
  raw_ = nullptr;
}

void TIBXSQLDA::resize(int N) {
  clear();
  const int entries = std::max(N, 1);
  raw_ = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(entries)));
  raw_->version = SQLDA_VERSION1;
  raw_->sqln = short(entries);
}

void TIBXSQLDA::build(const std::vector<std::string>& Names) {
  for (int i = 0; i < raw_->sqld; ++i) {
    XSQLVAR* var = &raw_->sqlvar[i];
    std::string name = std::size_t(i) < Names.size() ? Names[std::size_t(i)]
                                                     : std::string(var->aliasname, std::size_t(var->aliasname_length));
    auto item = std::make_unique<TIBXSQLVAR>(owner_, var, name);
    item->index_ = i;
    vars_.push_back(std::move(item));
  }
  linkSameNames();
}

void TIBXSQLDA::linkSameNames() {
  for (auto& a : vars_) {
    a->sameName_.clear();
    for (auto& b : vars_)
      if (a != b && !a->name_.empty() && sameName(a->name_, b->name_)) a->sameName_.push_back(b.get());
  }
}

void TIBXSQLDA::SetCount(int Value) {
  if (Value < 0 || Value > std::numeric_limits<short>::max())
    throw EIBError("Count out of range: " + std::to_string(Value));
  const int count = Count();
  if (Value == count) return;
  if (Value < count) {
    vars_.resize(std::size_t(Value));
  } else {
    if (!raw_ || raw_->sqln < Value) {
      // A larger descriptor: the entries kept move into it.
      auto* grown = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(Value)));
      if (!grown) throw std::bad_alloc();
      grown->version = SQLDA_VERSION1;
      grown->sqln = short(Value);
      for (int i = 0; i < count; ++i) {
        grown->sqlvar[i] = raw_->sqlvar[i];
        vars_[std::size_t(i)]->var_ = &grown->sqlvar[i];
      }
      std::free(raw_);
      raw_ = grown;
    }
    for (int i = count; i < Value; ++i) {
      XSQLVAR* var = &raw_->sqlvar[i];
      *var = XSQLVAR{};
      var->sqltype = SQL_NULL;
      auto item = std::make_unique<TIBXSQLVAR>(owner_, var, std::string());
      item->index_ = i;
      vars_.push_back(std::move(item));
    }
  }
  raw_->sqld = short(Value);
  linkSameNames();
}

TIBXSQLVAR* TIBXSQLDA::Vars(int Index) const {
  if (Index < 0 || Index >= Count()) throw EIBError("Index out of range: " + std::to_string(Index));
  return vars_[std::size_t(Index)].get();
}

TIBXSQLVAR* TIBXSQLDA::ByName(const std::string& Name) const {
  for (const auto& var : vars_)
    if (sameName(var->Name(), Name)) return var.get();
  return nullptr;
}

void TIBXSQLDA::AddName(const std::string& FieldName, int Idx) { Vars(Idx)->name_ = FieldName; }

bool TIBXSQLDA::Modified() const {
  return std::any_of(vars_.begin(), vars_.end(), [](const auto& var) { return var->Modified(); });
}

std::string TIBXSQLDA::Names() const {
  std::string names;
  for (const auto& var : vars_) names += var->Name() + "\n";
  return names;
}

int TIBXSQLDA::RecordSize() const { return raw_ ? int(XSQLDA_LENGTH(raw_->sqln)) : 0; }

std::string TIBXSQLDA::UniqueRelationName() const {
  std::string relation;
  for (std::size_t i = 0; i < vars_.size(); ++i) {
    const std::string& name = vars_[i]->RelationName();
    if (i == 0) relation = name;
    else if (name != relation) return {};
  }
  return relation;
}

// ---- TIBSQL --------------------------------------------------------------------

TIBSQL::TIBSQL(TComponent* AOwner) : TComponent(AOwner), sql_(std::make_unique<TStringList>()) {}

TIBSQL::~TIBSQL() {
  try {
    FreeHandle();
  } catch (...) {
    // A destructor cannot report a failed release.
  }
  if (database_) {
    database_->RemoveDetachClient(this);
    database_->RemoveSQLObject(&base_);
  }
  if (transaction_) transaction_->RemoveSQLObject(&base_);
}

void TIBSQL::SetDatabase(TIBDatabase* Value) {
  if (database_ == Value) return;
  FreeHandle();
  if (database_) {
    database_->RemoveDetachClient(this);
    database_->RemoveSQLObject(&base_);
  }
  database_ = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->AddSQLObject(&base_);
    // A statement belongs to one connection: it goes before that closes.
    Value->AddDetachClient(this, [this] { FreeHandle(); });
    if (!transaction_ && Value->DefaultTransaction()) SetTransaction(Value->DefaultTransaction());
  }
}

void TIBSQL::SetTransaction(TIBTransaction* Value) {
  if (transaction_ == Value) return;
  Close();
  if (transaction_) transaction_->RemoveSQLObject(&base_);
  transaction_ = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->AddSQLObject(&base_);
  }
}


TObject* TIBBase::Owner() const { return owner_->baseOwner_ ? owner_->baseOwner_ : owner_; }
TIBDatabase* TIBBase::Database() const { return owner_->Database(); }
void TIBBase::SetDatabase(TIBDatabase* Value) { owner_->SetDatabase(Value); }
TIBTransaction* TIBBase::Transaction() const { return owner_->Transaction(); }
void TIBBase::SetTransaction(TIBTransaction* Value) { owner_->SetTransaction(Value); }

void TIBBase::CheckDatabase() const {
  if (!Database()) throw EIBError("Database not assigned");
  Database()->CheckActive();
}

void TIBBase::CheckTransaction() const {
  if (!Transaction()) throw EIBError("Transaction not assigned");
  Transaction()->CheckInTransaction();
}

void TIBSQL::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == database_) {
    handle_ = 0;  // the server released it with the connection
    cursorOpen_ = false;
    database_ = nullptr;
  }
  if (AComponent == transaction_) {
    cursorOpen_ = false;
    transaction_ = nullptr;
  }
}

const TFbClient& TIBSQL::Client() const {
  checkReady();
  return database_->Client();
}

isc_db_handle* TIBSQL::DBHandle() const { return database_->Handle(); }
isc_tr_handle* TIBSQL::TRHandle() const { return transaction_->Handle(); }

void TIBSQL::checkReady() const {
  if (!database_) throw EIBError("Database not assigned");
  if (!transaction_) throw EIBError("Transaction not assigned");
  database_->CheckActive();
}

void TIBSQL::Prepare() {
  const std::string text = sql_->Text();
  if (Prepared() && text == preparedText_) return;
  FreeHandle();
  checkReady();
  if (!transaction_->InTransaction()) transaction_->StartTransaction();
  std::vector<std::string> names;
  const std::string processed = ParamCheck ? PreprocessSQL(text, names, GenerateParamNames) : text;
  const TFbClient& client = database_->Client();
  ISC_STATUS_ARRAY status{};
  client.dsql_allocate_statement(status, database_->Handle(), &handle_);
  IBCheck(client, status);
  TScopeExit freeOnFailure([&] { FreeHandle(); });
  fields_.resize(1);
  client.dsql_prepare(status, transaction_->Handle(), &handle_, 0, processed.c_str(),
                      static_cast<unsigned short>(database_->SQLDialect), fields_.raw_);
  IBCheck(client, status);
  if (fields_.raw_->sqld > fields_.raw_->sqln) {
    fields_.resize(fields_.raw_->sqld);
    client.dsql_describe(status, &handle_, SQLDA_VERSION1, fields_.raw_);
    IBCheck(client, status);
  }
  fields_.build({});
  params_.resize(int(names.size()));
  client.dsql_describe_bind(status, &handle_, SQLDA_VERSION1, params_.raw_);
  IBCheck(client, status);
  if (params_.raw_->sqld > params_.raw_->sqln) {
    params_.resize(params_.raw_->sqld);
    client.dsql_describe_bind(status, &handle_, SQLDA_VERSION1, params_.raw_);
    IBCheck(client, status);
  }
  params_.build(names);
  const std::string type = statementInfo(isc_info_sql_stmt_type);
  sqlType_ = type.empty() ? SQLUnknown : TIBSQLTypes(type[0]);
  freeOnFailure.Dismiss();
  preparedText_ = text;
  trace(tfQPrepare, "Prepare");
}

void TIBSQL::trace(TTraceFlag Flag, const char* What) {
  if (!database_ || !MonitorWants(database_->TraceFlags, Flag)) return;
  std::string statement = preparedText_;
  while (!statement.empty() && (statement.back() == '\n' || statement.back() == '\r')) statement.pop_back();
  std::string text = (Name().empty() ? std::string("TIBSQL") : Name()) + ": [" + What + "] " + statement;
  if (Flag == tfQExecute)
    for (int i = 0; i < params_.Count(); ++i) {
      const TIBXSQLVAR* param = params_.Vars(i);
      text += "\n  " + param->Name() + " = " + (param->IsNull() ? std::string("<NULL>") : param->AsString());
    }
  if (Flag == tfQFetch && eof_) text += "\n  End of file reached";
  MonitorText(Flag, text);
}

void TIBSQL::FreeHandle() {
  cursorOpen_ = false;
  eof_ = bof_ = true;
  if (handle_ && database_ && database_->Connected()) {
    ISC_STATUS_ARRAY status{};
    database_->Client().dsql_free_statement(status, &handle_, DSQL_drop);
  }
  handle_ = 0;
  preparedText_.clear();
  fields_.clear();
  params_.clear();
  sqlType_ = SQLUnknown;
}

TIBXSQLDA* TIBSQL::Params() {
  Prepare();
  return &params_;
}

TIBXSQLVAR* TIBSQL::ParamByName(const std::string& Name) {
  TIBXSQLVAR* var = Params()->ByName(Name);
  if (!var) throw EIBError("Parameter not found: " + Name);
  return var;
}

TIBXSQLVAR* TIBSQL::FieldByName(const std::string& Name) {
  TIBXSQLVAR* var = fields_.ByName(Name);
  if (!var) throw EIBError("Field not found: " + Name);
  return var;
}

void TIBSQL::ExecQuery() {
  Close();
  Prepare();
  checkReady();
  if (!transaction_->InTransaction()) transaction_->StartTransaction();
  const TFbClient& client = database_->Client();
  ISC_STATUS_ARRAY status{};
  const bool returnsRow = sqlType_ == SQLExecProcedure && fields_.Count() > 0;
  client.dsql_execute2(status, transaction_->Handle(), &handle_, static_cast<unsigned short>(database_->SQLDialect),
                       params_.Count() ? params_.raw_ : nullptr, returnsRow ? fields_.raw_ : nullptr);
  IBCheck(client, status);
  trace(tfQExecute, "Execute");
  recordCount_ = 0;
  if (sqlType_ == SQLSelect || sqlType_ == SQLSelectForUpdate) {
    cursorOpen_ = true;
    eof_ = false;
    bof_ = true;
    Next();
  } else {
    eof_ = !returnsRow;
    bof_ = true;
  }
}

TIBXSQLDA* TIBSQL::Next() {
  if (!cursorOpen_ || eof_) return nullptr;
  const TFbClient& client = database_->Client();
  ISC_STATUS_ARRAY status{};
  const ISC_STATUS result = client.dsql_fetch(status, &handle_, SQLDA_VERSION1, fields_.raw_);
  if (result == 100) {
    eof_ = true;
    trace(tfQFetch, "Fetch");
    return nullptr;
  }
  IBCheck(client, status);
  trace(tfQFetch, "Fetch");
  ++recordCount_;
  bof_ = recordCount_ == 1;
  return &fields_;
}

void TIBSQL::Close() {
  if (cursorOpen_ && handle_ && database_ && database_->Connected()) {
    ISC_STATUS_ARRAY status{};
    database_->Client().dsql_free_statement(status, &handle_, DSQL_close);
  }
  cursorOpen_ = false;
  eof_ = bof_ = true;
}

std::string TIBSQL::statementInfo(char Item) {
  const TFbClient& client = database_->Client();
  ISC_STATUS_ARRAY status{};
  std::vector<char> answer(Item == isc_info_sql_get_plan ? 32000 : 256);
  client.dsql_sql_info(status, &handle_, 1, &Item, short(answer.size()), answer.data());
  IBCheck(client, status);
  if (answer[0] != Item) return {};
  const auto length = std::size_t(client.vax_integer(answer.data() + 1, 2));
  if (Item == isc_info_sql_stmt_type)
    return std::string(1, char(client.vax_integer(answer.data() + 3, short(length))));
  return std::string(answer.data() + 3, length);
}

std::string TIBSQL::Plan() {
  Prepare();
  std::string plan = statementInfo(isc_info_sql_get_plan);
  while (!plan.empty() && (plan.front() == '\n' || plan.front() == ' ')) plan.erase(0, 1);
  return plan;
}

int TIBSQL::RowsAffected() {
  if (!Prepared()) return -1;
  const TFbClient& client = database_->Client();
  ISC_STATUS_ARRAY status{};
  char item = isc_info_sql_records;
  char answer[128];
  client.dsql_sql_info(status, &handle_, 1, &item, sizeof answer, answer);
  IBCheck(client, status);
  if (answer[0] != isc_info_sql_records) return -1;
  int total = 0;
  for (const char* p = answer + 3; *p != isc_info_end;) {
    const char kind = *p;
    const auto length = short(client.vax_integer(p + 1, 2));
    const auto count = int(client.vax_integer(p + 3, length));
    if ((kind == isc_info_req_update_count && (sqlType_ == SQLUpdate || sqlType_ == SQLExecProcedure)) ||
        (kind == isc_info_req_delete_count && (sqlType_ == SQLDelete || sqlType_ == SQLExecProcedure)) ||
        (kind == isc_info_req_insert_count && (sqlType_ == SQLInsert || sqlType_ == SQLExecProcedure)) ||
        (kind == isc_info_req_select_count && sqlType_ == SQLSelect))
      total += count;
    p += 3 + length;
  }
  return total;
}

void TIBSQL::BatchInput(TIBBatchInput* InputObject) {
  if (!InputObject) throw EIBError("BatchInput needs an input object");
  Prepare();
  InputObject->Params = Params();
  InputObject->ReadyFile();
  TScopeExit releaseFile([&] { InputObject->ReleaseFile(); });
  while (InputObject->ReadParameters()) {
    ExecQuery();
    Close();
  }
}

void TIBSQL::BatchOutput(TIBBatchOutput* OutputObject) {
  if (!OutputObject) throw EIBError("BatchOutput needs an output object");
  ExecQuery();
  TScopeExit closeAndRelease([&] {
    Close();
    OutputObject->ReleaseFile();
  });
  OutputObject->Columns = Current();
  OutputObject->ReadyFile();
  while (!Eof() && OutputObject->WriteColumns()) Next();
}

int TIBSQL::FieldIndex(const std::string& Name) const {
  const TIBXSQLVAR* var = fields_.ByName(Name);
  return var ? var->Index() : -1;
}

std::string TIBSQL::UniqueRelationName() const { return fields_.UniqueRelationName(); }

void TIBSQL::CheckClosed() const {
  if (cursorOpen_) throw EIBError("The statement's cursor is open");
}

void TIBSQL::CheckOpen() const {
  if (!cursorOpen_) throw EIBError("The statement's cursor is not open");
}

void TIBSQL::CheckValidStatement() const {
  if (!Prepared()) throw EIBError("The statement is not prepared");
}

// ---- TIBXSQLVAR values as bytes

void TIBXSQLVAR::Assign(TIBXSQLVAR* Source) {
  if (!Source) throw EIBError("Assign needs a source");
  if (Source->IsNull()) SetIsNull(true);
  else if (Source->SQLType() == SQL_BLOB) SetAsString(Source->AsString());
  else SetAsVariant(Source->AsVariant());
}

void TIBXSQLVAR::LoadFromStream(TStream* Stream) {
  if (!Stream) throw EIBError("LoadFromStream needs a stream");
  std::string bytes(std::size_t(Stream->GetSize() - Stream->GetPosition()), '\0');
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
  SetAsString(bytes);
}

void TIBXSQLVAR::SaveToStream(TStream* Stream) const {
  if (!Stream) throw EIBError("SaveToStream needs a stream");
  const std::string bytes = AsString();
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
}

void TIBXSQLVAR::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead);
  LoadFromStream(&file);
}

void TIBXSQLVAR::SaveToFile(const std::string& FileName) const {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}
