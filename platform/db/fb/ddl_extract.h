// TIBExtract: the DDL of a database's objects, read from its system tables,
// into Items as a script isql runs back (procedure and trigger bodies between
// SET TERM lines). Object names reach the metadata queries as parameters,
// never pasted into their text; names in the DDL are quoted where they need it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"

class TIBDatabase;
class TIBTransaction;
class TIBSQL;
class TStringList;
class TStrings;

enum TExtractObjectTypes {
  eoDatabase,
  eoDomain,
  eoTable,
  eoView,
  eoProcedure,
  eoFunction,
  eoGenerator,
  eoException,
  eoBLOBFilter,
  eoRole,
  eoTrigger,
  eoForeign,
  eoIndexes,
  eoChecks,
  eoData
};
enum TExtractType { etDomain, etTable, etRole, etTrigger, etForeign, etIndex, etData, etGrant, etCheck, etAlterProc };
using TExtractTypes = TSetOf<TExtractType>;
extern const TTypeInfo TI_TExtractObjectTypes, TI_TExtractType, TI_TExtractTypes;

class TIBExtract : public TComponent {
  VELKO_CLASS_DECLARE(TIBExtract)
 public:
  explicit TIBExtract(TComponent* AOwner = nullptr);
  ~TIBExtract() override;

  TIBDatabase* Database() const { return database_; }
  void SetDatabase(TIBDatabase* Value);
  TIBTransaction* Transaction() const { return transaction_; }
  void SetTransaction(TIBTransaction* Value);
  // The script the last ExtractObject made.
  TStringList* Items() const { return items_.get(); }
  bool ShowSystem = false;

  // ObjectName narrows the extract to one object where the type has names;
  // ExtractTypes adds what belongs to it (a table's indexes, grants, its rows
  // with etData ...). eoData gives the rows of a table (of every user table
  // without a name) as INSERT statements.
  void ExtractObject(TExtractObjectTypes ObjectType, const std::string& ObjectName = "",
                     TExtractTypes ExtractTypes = {});
  // The SQL type the system tables describe: FieldType, FieldSubType and
  // FieldScale as stored, FieldSize the byte length (the segment size for
  // blobs), FieldPrec the precision, FieldLen the length in characters.
  std::string GetFieldType(int FieldType, int FieldSubType, int FieldScale, int FieldSize, int FieldPrec,
                           int FieldLen);
  // " CHARACTER SET name" and " COLLATE name" when not the default.
  std::string GetCharacterSets(int CharSetId, int Collation, bool ACollateOnly);
  // The bounds of an array column or domain ("[1:10]"), empty for others.
  std::string GetArrayField(const std::string& FieldName);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // A statement on the database with its text; Bind gives the parameters.
  std::unique_ptr<TIBSQL> query(const std::string& Text);
  void add(const std::string& Statement);
  void addTerminated(const std::string& Body);
  std::string columnType(TIBSQL& Field, int TypeColumn);
  std::string defaultCharacterSet();
  // The columns of an index, in order.
  std::vector<std::string> indexSegments(const std::string& Index);

  void extractDomains(const std::string& Name);
  void extractGenerators(const std::string& Name);
  void extractExceptions(const std::string& Name);
  void extractTables(const std::string& Name, TExtractTypes Types);
  void extractTable(const std::string& Name);
  void extractViews(const std::string& Name);
  void extractProcedures(const std::string& Name, bool Stubs, bool Bodies);
  std::string procedureParameters(const std::string& Name, int Kind);
  void extractTriggers(const std::string& Relation, const std::string& Name);
  void extractIndexes(const std::string& Relation);
  void extractForeignKeys(const std::string& Relation);
  void extractChecks(const std::string& Relation);
  void extractRoles(const std::string& Name);
  void extractGrants(const std::string& Object);
  // Every row of the table (of each user table when Name is empty) as an INSERT.
  void extractData(const std::string& Name);

  TIBDatabase* database_ = nullptr;
  TIBTransaction* transaction_ = nullptr;
  std::unique_ptr<TStringList> items_;
  std::string defaultCharset_;
};

// A name as DDL writes it: bare when it is a plain upper-case identifier,
// else quoted.
std::string DDLName(const std::string& Name);
