/*
 * Builds and runs the statement that reads or advances a sequence in the dialect the connection's
 * protocol name picks. GetCurrentValue and GetNextValue both go through valueOf, which binds the
 * name for PostgreSQL and otherwise runs the text of the public SQL methods. The dialect is worked
 * out anew on each call, so a changed connection or protocol takes effect at once.
 */
#include "platform/db/multi/sequence.h"

#include <algorithm>
#include <cctype>

#include "platform/classes/publish.h"
#include "platform/db/db_error.h"
#include "platform/db/multi/connection.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TZSequence, TComponent, nullptr)

VELKO_PUBLISH(TZSequence) {
  P.Property("Connection", ClassTypeInfo(TZAbstractConnection::StaticClass()), &TZSequence::Connection,
             &TZSequence::SetConnection);
  P.Field("SequenceName", &TI_AnsiString, &TZSequence::SequenceName);
  P.Field("BlockSize", &TI_LongInt, &TZSequence::BlockSize).Default = 1;
}

void TZSequence::SetConnection(TZAbstractConnection* Value) {
  if (Value == connection_) return;
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = Value;
  if (connection_) connection_->FreeNotification(this);
}

void TZSequence::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == connection_) connection_ = nullptr;
}

// Matches lower-cased prefixes, so "PostgreSQL-9" counts as PostgreSql. A missing connection
// raises here, which is why callers ask for the dialect before they use connection_.
TZSequence::Dialect TZSequence::dialect() {
  if (!connection_) DatabaseError("Database connection component is not assigned", this);
  std::string protocol = UTF8LowerCase(connection_->Protocol);
  if (protocol.rfind("postgresql", 0) == 0) return Dialect::PostgreSql;
  if (protocol.rfind("mysql", 0) == 0 || protocol.rfind("mariadb", 0) == 0) return Dialect::MariaDb;
  if (protocol.rfind("firebird", 0) == 0 || protocol.rfind("interbase", 0) == 0) return Dialect::Firebird;
  DatabaseError("Sequences are not supported by the protocol " + connection_->Protocol, this);
}

namespace {
// Doubles each single quote, so it's becomes 'it''s' and the text cannot end the literal early.
std::string quotedLiteral(const std::string& Text) {
  std::string quoted = "'";
  for (char c : Text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}


// A generator's name as written when it is a plain one (the server folds it
// to upper case), else quoted, so that it names a generator and nothing more.
std::string generatorName(TSqlSession& Session, const std::string& Name) {
  // An empty name is not plain and gets quoted. The cast is needed because isalnum is undefined
  // for negative char values, which UTF-8 bytes can be.
  bool plain = !Name.empty() && std::all_of(Name.begin(), Name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
  });
  return plain ? Name : Session.QuoteName(Name);
}
}  // namespace

// GEN_ID with a step of 0 reads the generator without moving it. PostgreSQL's currval raises until
// nextval has run for that sequence in the same session.
std::string TZSequence::GetCurrentValueSQL() {
  if (dialect() == Dialect::Firebird)
    return "SELECT GEN_ID(" + generatorName(connection_->Session(), SequenceName) + ", 0) FROM RDB$DATABASE";
  if (dialect() == Dialect::PostgreSql) return "SELECT currval(" + quotedLiteral(SequenceName) + ")";
  return "SELECT LASTVAL(" + connection_->Session().QuoteName(SequenceName) + ")";
}

// Running this text uses up a value: a step of 1 moves a Firebird generator at once, and a
// rollback does not give the number back.
std::string TZSequence::GetNextValueSQL() {
  if (dialect() == Dialect::Firebird)
    return "SELECT GEN_ID(" + generatorName(connection_->Session(), SequenceName) + ", 1) FROM RDB$DATABASE";
  if (dialect() == Dialect::PostgreSql) return "SELECT nextval(" + quotedLiteral(SequenceName) + ")";
  return "SELECT NEXTVAL(" + connection_->Session().QuoteName(SequenceName) + ")";
}

std::int64_t TZSequence::valueOf(bool Next) {
  TSqlResult result =
      dialect() == Dialect::PostgreSql
          ? connection_->Session().Execute(Next ? "SELECT nextval($1)" : "SELECT currval($1)", {Variant(SequenceName)})
          : connection_->Session().Execute(Next ? GetNextValueSQL() : GetCurrentValueSQL(), {});
  // The checks run from left to right, so no row or cell is touched before it is known to exist. A
  // Null answer raises too instead of passing for 0.
  if (result.Rows.empty() || result.Rows[0].empty() || result.Rows[0][0].isNull())
    DatabaseError("The sequence " + SequenceName + " has no value", this);
  return result.Rows[0][0].toInt64();
}

std::int64_t TZSequence::GetCurrentValue() { return valueOf(false); }
std::int64_t TZSequence::GetNextValue() { return valueOf(true); }
