// The update-SQL editor of the designer: for a dataset's statements (an
// update object's modify, insert, delete and refresh statements, a Firebird
// dataset's select statement too), the user picks a table of the live
// connection, its key fields and the fields to write, and has the statements
// generated through the SQL design link; each statement can be changed by
// hand on its page. OK writes the statements into the component.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gui/form.h"
#include "studio/designer/sql_design_link.h"

class TCheckListBox;
class TComboBox;
class TMemo;
class TPageControl;
class TStrings;

// The database or connection the designed component works on: its own
// Database or Connection property, that of its DataSet, or that of the
// dataset in its owner whose UpdateObject it is; nullptr when none is set.
TComponent* DesignConnectionOf(TComponent* Component);
// The component's published string-list property Name; nullptr when it has none.
TStrings* StatementProperty(TComponent* Component, const std::string& Name);

// Each statement the editor fills: its kind and the property that holds it.
using TStatementSlots = std::vector<std::pair<TSqlStatementKind, std::string>>;
// The slots a component publishes, in the order of the editor's pages.
TStatementSlots StatementSlotsOf(TComponent* Component);

class TUpdateSQLEditForm : public TForm {
  VELKO_CLASS_DECLARE(TUpdateSQLEditForm)
 public:
  TUpdateSQLEditForm(TComponent* ATarget, TComponent* AConnection, TSqlDesignLink* ALink);
  TComboBox* TableName() const { return tableName_; }
  TCheckListBox* KeyFields() const { return keyFields_; }
  TCheckListBox* UpdateFields() const { return updateFields_; }
  TPageControl* Pages() const { return pages_; }
  // The page's statement of Kind; nullptr when the component has none.
  TMemo* Statement(TSqlStatementKind Kind) const;
  // Lists the chosen table's fields, every one checked as a field to write,
  // and checks its primary key fields as keys.
  void ListFields();
  void GenerateSQL();
  void Apply();

 private:
  void tableChosen(TObject*) { ListFields(); }
  void generateClicked(TObject*) { GenerateSQL(); }
  std::vector<std::string> checked(TCheckListBox* List) const;

  TComponent* target_;
  TComponent* connection_;
  TSqlDesignLink* link_;
  TStatementSlots slots_;
  TComboBox* tableName_;
  TCheckListBox* keyFields_;
  TCheckListBox* updateFields_;
  TPageControl* pages_;
  std::vector<TMemo*> memos_;  // one a slot
};

// Shows the editor for Component's statements; true when closed with OK.
// Without a link or a connection the user is told why nothing opens.
bool EditUpdateSQL(TComponent* Component);
// Lets the user choose Component's StoredProcName among the procedures of its connection.
bool ChooseStoredProcedure(TComponent* Component);
// Opens the statement editor on Component's statement property Name.
bool EditStatementProperty(TComponent* Component, const std::string& Name, TSqlStatementKind Kind);
