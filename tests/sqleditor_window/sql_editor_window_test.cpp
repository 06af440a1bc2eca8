// The SQL editor on real databases: SQLite in a temporary file, and the
// PostgreSQL, MariaDB and Firebird servers that scripts/test-servers starts.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/stored_procedure.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "platform/db/multi/update_sql.h"
#include "platform/editor/syn_completion.h"
#include "platform/editor/syn_edit.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/group_box.h"
#include "platform/gui/panel.h"
#include "platform/gui/screen.h"
#include "platform/gui/tree_view.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"
#include "platform/db/fb/update_sql.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/check_list_box.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "studio/designer/update_sql_editor.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/extended_dialect_highlighter.h"
#include "studio/sqleditor/firebird_sql_editors.h"
#include "studio/sqleditor/sql_editor_link.h"
#include "studio/sqleditor/multi_database_sql_editors.h"
#include "tests/support/temp_folder.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The object is not kept here because it is reached through the global Application, which
    // TearDown deletes.
    new TApplication(nullptr);
    // Nobody is there to answer a dialog, so each request gets its default answer at once instead
    // of holding up the run.
    SetDialogResponder([](const TDialogRequest& Request, TDialogAnswer& Answer) {
      Answer = DefaultDialogAnswer(Request);
      return true;
    });
  }
  void TearDown() override {
    // Taken out before the application goes.
    SetDialogResponder(nullptr);
    delete Application;
  }
};
// Registered during static initialisation, before main runs the tests. googletest owns the
// environment and deletes it, so the pointer is never used again.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

std::string env(const std::string& Name) {
  const char* value = std::getenv(Name.c_str());
  return value ? value : "";
}

using Names = std::vector<std::string>;

// The text area's text: the statement's CR LF line breaks become its lines.
std::string lines(const Names& Lines) {
  // Joins without a final line break. The break is left out while the text is still empty, so an
  // empty first line would vanish; the expected texts here all start with a word.
  std::string text;
  for (const std::string& line : Lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// Runs the edit; Act works in the open window, which then closes with Result.
bool editAnswering(TSQLPropertyEditor& Editor, TModalResult Result, const std::function<void(TSQLEditForm&)>& Act) {
  // Edit does not return until the window closes, so the work must be queued beforehand and runs
  // from the window's own message loop. Act and Result are copied into the call, which may outlive
  // this function if Edit throws.
  Application->QueueAsyncCall([Act, Result] {
    // If no window opened there is nothing to act on, and the checks in Act do not run.
    if (!SQLEditForm) return;
    Act(*SQLEditForm);
    // Setting the result closes the window, and Edit then returns true for mrOk and false for
    // mrCancel.
    SQLEditForm->SetModalResult(Result);
  });
  return Editor.Edit();
}

Names rootTexts(TSQLEditForm& Form) {
  Names texts;
  TTreeNodes* items = Form.NameList->Items();
  for (int i = 0; i < items->TopLvlCount(); ++i) texts.push_back(items->TopLvlItems(i)->Text());
  return texts;
}

// The node's children as "NAME image".
Names childrenOf(TTreeNode* Node) {
  Names texts;
  // A null node gives an empty list, so a missing table shows up as a failed comparison and not as
  // a crash. In the expected values, key columns carry image 6, other columns 2, and a procedure's
  // inputs and outputs 4 and 5.
  for (int i = 0; Node && i < Node->Count(); ++i)
    texts.push_back(Node->Items(i)->Text() + " " + std::to_string(Node->Items(i)->ImageIndex()));
  return texts;
}

bool contains(const Names& List, const std::string& Name) {
  return std::find(List.begin(), List.end(), Name) != List.end();
}

// Picks the statement kind (which reads the tree again), selects the object
// and presses "Generate SQL".
std::string generate(TSQLEditForm& Form, int Kind, const std::string& Object) {
  // The kind is set only when it differs. The node is looked up afterwards, since reading the tree
  // again would leave an earlier pointer dangling.
  if (Form.RadioGroup1->ItemIndex() != Kind) Form.RadioGroup1->SetItemIndex(Kind);
  TTreeNode* node = Form.PropertyEditor()->FindTableNode(Object);
  // Returned as text because googletest's ASSERT macros need a function returning void; the
  // caller's comparison then fails and shows the name.
  if (!node) return "no node " + Object;
  Form.NameList->SetSelected(node);
  Form.Button1->Click();
  return Form.SynEdit1->Text();
}

Names completionAt(TSQLEditForm& Form, const std::string& Text) {
  Form.SynEdit1->SetText(Text);
  // The caret goes behind the last character, counted in characters from 1. The row is fixed at 1,
  // so Text must be a single line.
  Form.SynEdit1->SetCaretXY({int(UTF8Length(Text)) + 1, 1});
  Form.CollectCompletion();
  Names texts;
  for (const TSQLCompletionItem& item : Form.CompletionItems()) texts.push_back(item.Text);
  return texts;
}

bool anySQLEditFormLeft() {
  // Looks both among the open forms and at the global pointer, so a window that closed but left
  // its pointer set is noticed too.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (dynamic_cast<TSQLEditForm*>(Screen->Forms(i))) return true;
  return SQLEditForm != nullptr;
}

// The first open form of class TWindow (and caption, when given), or nullptr.
template <class TWindow>
TWindow* openForm(const std::string& Caption = "") {
  // The cast also accepts classes derived from TWindow, so a search for a base class such as TForm
  // needs the caption to find the right window.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* form = dynamic_cast<TWindow*>(Screen->Forms(i)))
      if (Caption.empty() || form->Caption() == Caption) return form;
  return nullptr;
}

// Runs Act in the modal form of class TWindow the call Open shows, then closes it with Result.
template <class TWindow, class TOpen>
auto answering(TModalResult Result, const std::function<void(TWindow&)>& Act, TOpen Open,
               const std::string& Caption = "") {
  // Queued before Open for the same reason as in editAnswering: Open blocks until the form closes.
  // What Open returns is handed back, so the caller sees whether the edit was accepted.
  Application->QueueAsyncCall([Act, Result, Caption] {
    TWindow* form = openForm<TWindow>(Caption);
    if (!form) return;
    Act(*form);
    form->SetModalResult(Result);
  });
  return Open();
}

// The SQL editor installed as the designer's, for one test.
class TInstalledLink {
 public:
  TInstalledLink() : previous_(SetSqlDesignLink(&link_)) {}
  ~TInstalledLink() { SetSqlDesignLink(previous_); }

 private:
  // Must stay declared before previous_: members are initialised in this order, and initialising
  // previous_ already hands out the address of link_. The destructor puts the earlier link back
  // before link_ is destroyed.
  TSQLEditorDesignLink link_;
  TSqlDesignLink* previous_;
};

// In the update-SQL editor: chooses Table, which checks its key fields and
// every field, and generates the statements.
void generateFor(TUpdateSQLEditForm& Form, const std::string& Table) {
  Form.TableName()->SetItemIndex(Form.TableName()->Items()->IndexOf(Table));
  // Stops if the table is not in the list, where IndexOf gives no usable index. The return is from
  // this helper only; the caller's lambda goes on.
  ASSERT_EQ(Form.TableName()->Text(), Table);
  Form.ListFields();
  Form.GenerateSQL();
}

Names checkedIn(TCheckListBox* List) {
  Names names;
  for (int i = 0; i < List->Items()->Count(); ++i)
    if (List->Checked(i)) names.push_back(List->Items()->Get(i));
  return names;
}

Names itemsOf(TStrings* Items) {
  Names names;
  for (int i = 0; i < Items->Count(); ++i) names.push_back(Items->Get(i));
  return names;
}

// ---- the multi-database editor on SQLite, PostgreSQL, MariaDB and Firebird ----

class ZSQLEditorTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    connection_ = std::make_unique<TZConnection>();
    if (server() == "sqlite") {
      connection_->Protocol = "sqlite-3";
      // The database file lies in the fixture's temporary folder, so each test starts with a new
      // one.
      connection_->Database = folder_.File("editor.db");
    } else if (server() == "firebird") {
      const std::string host = env("VELKO_TEST_FIREBIRD_HOST");  // address/port
      if (host.empty()) GTEST_SKIP() << "no firebird peer (scripts/test-servers)";
      // The process number in the file name keeps test runs that share a server apart.
      const std::string path =
          env("VELKO_TEST_FIREBIRD_DATA") + "/sqleditor-multi-" + std::to_string(::getpid()) + ".fdb";
      made_ = std::make_unique<TIBDatabase>();
      made_->DatabaseName = host + ":" + path;
      made_->Params()->Add("user_name=" + env("VELKO_TEST_FIREBIRD_USER"));
      made_->Params()->Add("password=" + env("VELKO_TEST_FIREBIRD_PASS"));
      // The multi-database connection only opens an existing database, so a Firebird connection
      // creates the file first and closes again. It is kept in made_ because TearDown drops the
      // database through it.
      made_->CreateDatabase();
      made_->Close();
      connection_->Protocol = "firebird";
      // The setting is split at the slash: "host/3050" gives the host name "host" and the port
      // 3050.
      connection_->HostName = host.substr(0, host.find('/'));
      connection_->Port = std::atoi(host.substr(host.find('/') + 1).c_str());
      connection_->Database = path;
      connection_->User = env("VELKO_TEST_FIREBIRD_USER");
      connection_->Password = env("VELKO_TEST_FIREBIRD_PASS");
    } else {
      const std::string prefix = server() == "postgresql" ? "VELKO_TEST_PG_" : "VELKO_TEST_MARIADB_";
      if (env(prefix + "PORT").empty()) GTEST_SKIP() << "no " << server() << " peer (scripts/test-servers)";
      connection_->Protocol = server();
      connection_->HostName = "127.0.0.1";
      connection_->Port = std::atoi(env(prefix + "PORT").c_str());
      connection_->Database = env(prefix + "DATABASE");
      connection_->User = env(prefix + "USER");
      connection_->Password = env(prefix + "PASS");
    }
    // Kept because the wrong-password test overwrites the connection's password, and TearDown has
    // to log in again.
    password_ = connection_->Password;
    connection_->Connect();
    dropSchema();
    // MariaDB quotes names with backticks by default, the other three with double quotes. The
    // Cyrillic names are created quoted, and so keep their spelling on each server.
    const std::string q = server() == "mariadb" ? "`" : "\"";
    for (const std::string& statement :
         {std::string("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), PRICE NUMERIC(10, 2))"),
          std::string("CREATE TABLE T2 (A INTEGER NOT NULL, B INTEGER NOT NULL, C VARCHAR(10), PRIMARY KEY (A, B))"),
          std::string("CREATE VIEW V AS SELECT ID, NAME FROM T"),
          "CREATE TABLE " + q + "Товары" + q + " (" + q + "Код" + q + " INTEGER NOT NULL PRIMARY KEY, " + q + "Имя" +
              q + " VARCHAR(20))"})
      connection_->ExecuteDirect(statement);
    if (server() == "postgresql") {
      // A second table with the same short name, to show that the tree keeps the two apart and
      // does not mix their columns.
      connection_->ExecuteDirect("CREATE SCHEMA sales");
      connection_->ExecuteDirect("CREATE TABLE sales.t (id INTEGER PRIMARY KEY, qty INTEGER)");
    }
    query_ = std::make_unique<TZQuery>();
    query_->SetConnection(connection_.get());
  }
  void TearDown() override {
    // googletest calls TearDown even when SetUp skipped the test, and then there may be no usable
    // connection to clean up with.
    if (!connection_ || connection_->Protocol.empty() || IsSkipped()) return;
    connection_->Password = password_;
    if (made_) {
      // The query goes before the connection it uses, and both before the drop, since Firebird
      // does not drop a database that others are still attached to.
      query_.reset();
      connection_.reset();
      made_->Open();
      made_->DropDatabase();
      return;
    }
    // Tests may leave the connection closed, and dropping the tables needs it open.
    connection_->Connect();
    dropSchema();
  }

  // Clears what an earlier run left on a shared server; Firebird gets a new database.
  void dropSchema() {
    if (server() == "firebird") return;
    const std::string q = server() == "mariadb" ? "`" : "\"";
    // The view goes first because it reads T, and PostgreSQL refuses to drop a table that a view
    // depends on.
    connection_->ExecuteDirect("DROP VIEW IF EXISTS V");
    for (const std::string& table : {std::string("T"), std::string("T2"), q + "Товары" + q})
      connection_->ExecuteDirect("DROP TABLE IF EXISTS " + table);
    // CASCADE takes the table in the schema with it.
    if (server() == "postgresql") connection_->ExecuteDirect("DROP SCHEMA IF EXISTS sales CASCADE");
  }

  const std::string& server() const { return GetParam(); }
  // The server folds unquoted names to lower case.
  std::string name(const std::string& Name) const {
    // "T2" becomes "t2" on PostgreSQL and stays "T2" elsewhere. The conversion works byte by byte
    // and suits ASCII names only; the Cyrillic table was created quoted and is compared without
    // it.
    if (server() != "postgresql") return Name;
    std::string lower = Name;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
  }

  // The order of these members matters: they are destroyed from last to first, so the query goes
  // before its connection and the connection before the folder holding the SQLite file.
  TTempFolder folder_;
  std::unique_ptr<TIBDatabase> made_;
  std::unique_ptr<TZConnection> connection_;
  std::unique_ptr<TZQuery> query_;
  std::string password_;
};

TEST_P(ZSQLEditorTest, TheTreeListsTablesKeysViewsAndSchemas) {
  // Closed on purpose, so that the editor has to open the connection itself and the last check can
  // see it closed again.
  connection_->Disconnect();
  TStringList sql;
  TZSQLPropertyEditor editor(query_.get(), &sql, "SQL");
  editAnswering(editor, mrCancel, [&](TSQLEditForm& form) {
    const Names roots = rootTexts(form);
    for (const std::string& table : {name("T"), name("T2"), std::string("Товары"), name("V")})
      EXPECT_TRUE(contains(roots, table)) << table;
    // The lookup ignores case: "T" also finds the node that PostgreSQL shows as "t".
    EXPECT_EQ(childrenOf(editor.FindTableNode("T")),
              (Names{name("ID") + " 6", name("NAME") + " 2", name("PRICE") + " 2"}));
    // Both columns of the two-part primary key are marked as keys.
    EXPECT_EQ(childrenOf(editor.FindTableNode("T2")), (Names{name("A") + " 6", name("B") + " 6", name("C") + " 2"}));
    EXPECT_EQ(childrenOf(editor.FindTableNode("Товары")), (Names{"Код 6", "Имя 2"}));
    TTreeNode* view = editor.FindTableNode("V");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ImageIndex(), imgView);
    EXPECT_EQ(childrenOf(view), (Names{name("ID") + " 2", name("NAME") + " 2"}));
    if (server() == "postgresql") {
      // Another schema's table is shown by its qualified name, with its own columns only.
      EXPECT_TRUE(contains(roots, "sales.t"));
      EXPECT_EQ(childrenOf(editor.FindTableNode("sales.t")), (Names{"id 6", "qty 2"}));
    }
  });
  // A connection the editor opened is closed again.
  EXPECT_FALSE(connection_->Connected());
}

TEST_P(ZSQLEditorTest, GeneratorsWriteTheirLinesWithoutReturningAndOkWritesTheText) {
  TStringList sql;
  sql.Add("SELECT 1");
  TZSQLPropertyEditor editor(query_.get(), &sql, "SQL");
  std::string last;
  const bool ok = editAnswering(editor, mrOk, [&](TSQLEditForm& form) {
    const std::string t = name("T"), id = name("ID"), nm = name("NAME"), price = name("PRICE");
    EXPECT_EQ(form.SynEdit1->Text(), "SELECT 1");
    // The key column is written like the others, and no RETURNING clause follows, unlike in the
    // Firebird editor's test further down.
    EXPECT_EQ(generate(form, skInsert, "T"),
              lines({"INSERT INTO " + t, "  (", "  " + id + ",", "  " + nm + ",", "  " + price, "  )", "VALUES", "  (",
                     "  :" + id + ",", "  :" + nm + ",", "  :" + price, "  )"}));
    // Views are left out for changing statements.
    EXPECT_EQ(form.PropertyEditor()->FindTableNode("V"), nullptr);
    // Key columns appear only in the WHERE part, joined by AND, which leaves C as the only column
    // to set.
    EXPECT_EQ(generate(form, skUpdate, "T2"),
              lines({"UPDATE " + name("T2") + " SET", "  " + name("C") + " = :" + name("C"), "WHERE",
                     "  " + name("A") + " = :" + name("A") + " AND", "  " + name("B") + " = :" + name("B")}));
    // A field node inserts its name at the caret.
    form.SynEdit1->SetCaretXY({1, 1});
    // Index 2 is C, behind A and B. With a field selected instead of a table, the button adds to
    // the text and keeps the statement already there.
    form.NameList->SetSelected(form.PropertyEditor()->FindTableNode("T2")->Items(2));
    form.Button1->Click();
    last = form.SynEdit1->Text();
    // rfind with position 0 can only match at the very start, so this tests the prefix: the text
    // now begins with the column name directly followed by "UPDATE ".
    EXPECT_EQ(last.rfind(name("C") + "UPDATE ", 0), 0u) << last;
    EXPECT_EQ(completionAt(form, "SELECT * FROM Товары т WHERE т."), (Names{"Код", "Имя"}));
    EXPECT_EQ(completionAt(form, "SELECT * FROM T t WHERE t."), (Names{name("ID"), name("NAME"), name("PRICE")}));
    // "=" accepts the selected field and writes itself between blanks.
    const std::string alias = "SELECT * FROM T t WHERE t.";
    form.SynEdit1->SetText(alias);
    form.SynEdit1->SetCaretXY({int(alias.size()) + 1, 1});
    form.Completion()->ExecuteAtCaret();
    // The key is a variable, not a literal, because the handler takes it by reference. ID is the
    // first field offered, so it is the one accepted.
    std::string key = "=";
    EXPECT_TRUE(form.Completion()->HookKeyPress(key));
    EXPECT_EQ(form.SynEdit1->Text(), alias + name("ID") + " = ");
    // The completion checks replaced the text. It is put back because mrOk writes whatever the
    // text area holds into the property.
    form.SynEdit1->SetText(last);
  });
  EXPECT_TRUE(ok);
  // The string list ends each line with a break, hence the one added here.
  EXPECT_EQ(sql.Text(), last + "\n");
  EXPECT_FALSE(anySQLEditFormLeft());
}

TEST_P(ZSQLEditorTest, CancelLeavesTheTextAndAnUpdateObjectReadsItsDataSetsConnection) {
  TStringList sql;
  sql.Add("old");
  TZUpdateSQL update;
  // The update object has no connection of its own in this test, so the editor has to reach the
  // database through the data set.
  update.SetDataSet(query_.get());
  TZSQLPropertyEditor editor(&update, &sql, "RefreshSQL");
  const bool ok = editAnswering(editor, mrCancel, [&](TSQLEditForm& form) {
    // The window shows the name of the property being edited.
    EXPECT_EQ(form.Panel3->Caption(), "RefreshSQL");
    EXPECT_EQ(generate(form, skSelectAll, "T"),
              lines({"SELECT *", "FROM " + name("T"), "WHERE", "  " + name("ID") + " = :" + name("ID")}));
  });
  EXPECT_FALSE(ok);
  // The generated statement stayed in the window; after Cancel the property still has its old
  // line.
  EXPECT_EQ(sql.Text(), "old\n");
  EXPECT_FALSE(anySQLEditFormLeft());
}

TEST_P(ZSQLEditorTest, AWrongPasswordIsAClearErrorWithoutItAndNoWindow) {
  if (server() == "sqlite") GTEST_SKIP() << "SQLite has no login";
  // A connection that is already open would never send the new password.
  connection_->Disconnect();
  connection_->Password = "Wrong-Secret-4711";
  TStringList sql;
  TZSQLPropertyEditor editor(query_.get(), &sql, "SQL");
  try {
    // Called directly, without queued work: the login fails before a window is shown, so there is
    // nothing to close.
    editor.Edit();
    ADD_FAILURE() << "the edit opened";
  } catch (const Exception& error) {
    // The servers name the login that failed (Firebird only says the login is wrong).
    EXPECT_NE(error.Message.find(server() == "firebird" ? std::string("password") : connection_->User),
              std::string::npos)
        << error.Message;
    // A login error ends up in front of the user, so it must not repeat the password that was
    // tried.
    EXPECT_EQ(error.Message.find("Wrong-Secret-4711"), std::string::npos) << error.Message;
  }
  EXPECT_FALSE(anySQLEditFormLeft());
}

TEST_P(ZSQLEditorTest, TheDesignersUpdateSqlEditorGeneratesFromTheTablesKeysWithoutReturning) {
  connection_->Disconnect();
  // Installed before the editor is opened, so that EditUpdateSQL gets its tables and columns from
  // the SQL editor's link. It is also declared before the owner, so the components are freed while
  // the link is still in place.
  TInstalledLink installed;
  // Owns the components made below and frees them at the end, also when a check fails.
  TComponent owner(nullptr);
  auto* query = new TZQuery(&owner);
  auto* update = new TZUpdateSQL(&owner);
  update->SetName("ZUpdateSQL1");
  query->SetConnection(connection_.get());
  // This tie leads from the update object to the query and so to the connection; the editor is
  // given nothing but the update object.
  query->SetUpdateObject(update);
  update->ModifySQL()->Add("old");
  const std::string t2 = name("T2"), a = name("A"), b = name("B"), c = name("C");
  const bool ok = answering<TUpdateSQLEditForm>(
      mrOk,
      [&](TUpdateSQLEditForm& form) {
        const Names tables = itemsOf(form.TableName()->Items());
        EXPECT_TRUE(contains(tables, name("T")) && contains(tables, t2) && contains(tables, "Товары"));
        EXPECT_FALSE(contains(tables, name("V")));
        generateFor(form, t2);
        EXPECT_EQ(checkedIn(form.KeyFields()), (Names{a, b}));
        // All three fields are checked, keys included, yet the UPDATE below sets only C: the
        // generator leaves key columns out of SET but keeps them in the INSERT.
        EXPECT_EQ(checkedIn(form.UpdateFields()), (Names{a, b, c}));
      },
      [&] { return EditUpdateSQL(update); });
  EXPECT_TRUE(ok);
  // The old line is gone: accepting replaces the statement and does not append to it.
  EXPECT_EQ(update->ModifySQL()->Text(), "UPDATE " + t2 + " SET\n  " + c + " = :" + c + "\nWHERE\n  " + a +
                                             " = :" + a + " AND\n  " + b + " = :" + b + "\n");
  EXPECT_EQ(update->InsertSQL()->Text(), "INSERT INTO " + t2 + "\n  (\n  " + a + ",\n  " + b + ",\n  " + c +
                                             "\n  )\nVALUES\n  (\n  :" + a + ",\n  :" + b + ",\n  :" + c + "\n  )\n");
  EXPECT_EQ(update->DeleteSQL()->Text(),
            "DELETE FROM " + t2 + "\nWHERE\n  " + a + " = :" + a + " AND\n  " + b + " = :" + b + "\n");
  EXPECT_FALSE(connection_->Connected());
}

// Each test runs once per server, with the server's name at the end of the test name, so a single
// server can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Servers, ZSQLEditorTest, testing::Values("sqlite", "postgresql", "mariadb", "firebird"),
                         [](const testing::TestParamInfo<std::string>& Info) { return Info.param; });

// ---- the Firebird editors ----

class IBXSQLEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    if (env("VELKO_TEST_FIREBIRD_HOST").empty()) GTEST_SKIP() << "no firebird peer (scripts/test-servers)";
    database_ = std::make_unique<TIBDatabase>();
    database_->DatabaseName = env("VELKO_TEST_FIREBIRD_HOST") + ":" + env("VELKO_TEST_FIREBIRD_DATA") + "/sqleditor-" +
                              std::to_string(::getpid()) + ".fdb";
    database_->Params()->Add("user_name=" + env("VELKO_TEST_FIREBIRD_USER"));
    database_->Params()->Add("password=" + env("VELKO_TEST_FIREBIRD_PASS"));
    database_->CreateDatabase();
    // The database owns the transaction and frees it, so no member of the fixture holds it.
    auto* transaction = new TIBTransaction(database_.get());
    transaction->SetDefaultDatabase(database_.get());
    database_->SetDefaultTransaction(transaction);
    for (const char* statement :
         {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), PRICE NUMERIC(10, 2))",
          "CREATE TABLE T2 (A INTEGER NOT NULL, B INTEGER NOT NULL, C VARCHAR(10), PRIMARY KEY (A, B))",
          "CREATE VIEW V AS SELECT ID, NAME FROM T",
          "CREATE TABLE \"Товары\" (\"Код\" INTEGER NOT NULL PRIMARY KEY, \"Имя\" VARCHAR(20))",
          "CREATE PROCEDURE P (X INTEGER) RETURNS (A INTEGER, B INTEGER) AS BEGIN A = X; B = X + 1; SUSPEND; END"}) {
      TIBSQL sql;
      // The text goes to the server as it stands, without a search for named parameters.
      sql.ParamCheck = false;
      sql.SetDatabase(database_.get());
      sql.SQL()->SetText(statement);
      sql.ExecQuery();
      // Each statement is committed before the next, because Firebird makes new objects usable
      // only after the commit, and the view needs T.
      transaction->Commit();
    }
    query_ = std::make_unique<TIBQuery>();
    query_->SetDatabase(database_.get());
  }
  void TearDown() override {
    // The query is freed while its database still exists. After a skip both pointers are null and
    // nothing is dropped.
    query_.reset();
    if (database_ && database_->Connected()) database_->DropDatabase();
  }

  std::unique_ptr<TIBDatabase> database_;
  std::unique_ptr<TIBQuery> query_;
};

TEST_F(IBXSQLEditorTest, TheTreeListsTablesViewsAndProceduresAndTheGeneratorsReturnKeys) {
  TStringList sql;
  TIBXSQLPropertyEditor editor(query_.get(), &sql, "RefreshSQL");
  std::string last;
  const bool ok = editAnswering(editor, mrOk, [&](TSQLEditForm& form) {
    // Tables come first, then the view, then the procedure.
    EXPECT_EQ(rootTexts(form), (Names{"T", "T2", "Товары", "V", "P"}));
    EXPECT_EQ(childrenOf(editor.FindTableNode("T")), (Names{"ID 6", "NAME 2", "PRICE 2"}));
    EXPECT_EQ(childrenOf(editor.FindTableNode("T2")), (Names{"A 6", "B 6", "C 2"}));
    EXPECT_EQ(childrenOf(editor.FindTableNode("Товары")), (Names{"Код 6", "Имя 2"}));
    EXPECT_EQ(childrenOf(editor.FindTableNode("V")), (Names{"ID 2", "NAME 2"}));
    EXPECT_EQ(childrenOf(editor.FindTableNode("P")), (Names{"X 4", "A 5", "B 5"}));
    EXPECT_EQ(generate(form, skSelectAll, "T"), lines({"SELECT *", "FROM T", "WHERE", "  ID = :ID"}));
    // Selecting from a procedure lists its outputs as columns and passes its inputs as parameters
    // in brackets.
    EXPECT_EQ(generate(form, skSelect, "P"), lines({"SELECT", "  A,", "  B", "FROM P", "  (", "  :X", "  )"}));
    EXPECT_EQ(generate(form, skSelectAll, "T2"), lines({"SELECT *", "FROM T2", "WHERE", "  A = :A AND", "  B = :B"}));
    // This generator leaves the key out of the INSERT and asks for it with RETURNING, so the key
    // value is expected to come from the server.
    EXPECT_EQ(generate(form, skInsert, "T"), lines({"INSERT INTO T", "  (", "  NAME,", "  PRICE", "  )", "VALUES",
                                                    "  (", "  :NAME,", "  :PRICE", "  )", "RETURNING ID"}));
    EXPECT_EQ(generate(form, skDelete, "T2"), lines({"DELETE FROM T2", "WHERE", "  A = :A AND", "  B = :B"}));
    // Goes back from deleting to a selecting kind, which reads the tree again before the
    // completion is asked for procedures.
    form.RadioGroup1->SetItemIndex(skSelectAll);
    const Names offered = completionAt(form, "SELECT * FROM ");
    EXPECT_TRUE(contains(offered, "P(:X)"));
    // After a colon the fields of the statement's own table are offered: T2 gives A, B and C.
    EXPECT_EQ(completionAt(form, "SELECT * FROM T2 k WHERE k.A = :"), (Names{"A", "B", "C"}));
    last = generate(form, skExecProc, "P");
  });
  EXPECT_TRUE(ok);
  // Compared after the window has closed; the text was copied out while it was still open.
  EXPECT_EQ(last, lines({"EXECUTE PROCEDURE P", "  (", "  :X", "  )"}));
  EXPECT_EQ(sql.Text(), "EXECUTE PROCEDURE P\n  (\n  :X\n  )\n");
  // The editor's own connection is closed after reading.
  EXPECT_FALSE(anySQLEditFormLeft());
}

TEST_F(IBXSQLEditorTest, TheProcedureEditorHasTheKindFixedAndListsOnlyProcedures) {
  TIBStoredProc procedure;
  procedure.SetDatabase(database_.get());
  TStringList sql;
  sql.Add("old");
  TIBXProcSQLPropertyEditor editor(&procedure, &sql, "SQL");
  const bool ok = editAnswering(editor, mrCancel, [&](TSQLEditForm& form) {
    EXPECT_FALSE(form.RadioGroup1->Visible());
    // Both matter: the kind is preset to the procedure call, and the hidden group keeps the user
    // from changing it.
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), skExecProc);
    EXPECT_EQ(rootTexts(form), (Names{"P"}));
    // The requested kind is the one already set, so the tree is not read again here.
    EXPECT_EQ(generate(form, skExecProc, "P"), lines({"EXECUTE PROCEDURE P", "  (", "  :X", "  )"}));
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(sql.Text(), "old\n");
}

TEST_F(IBXSQLEditorTest, TheDesignersEditorsReadTablesAndProceduresThroughTheSqlEditor) {
  TInstalledLink installed;
  TComponent owner(nullptr);
  auto* dataSet = new TIBDataSet(&owner);
  auto* update = new TIBUpdateSQL(&owner);
  update->SetName("IBUpdateSQL1");
  dataSet->SetDatabase(database_.get());
  dataSet->SetUpdateObject(update);
  const bool ok = answering<TUpdateSQLEditForm>(
      mrOk,
      [](TUpdateSQLEditForm& form) {
        // The view and the procedure are missing from the list: only tables are offered for an
        // update object.
        EXPECT_EQ(itemsOf(form.TableName()->Items()), (Names{"T", "T2", "Товары"}));
        generateFor(form, "T");
        EXPECT_EQ(checkedIn(form.KeyFields()), (Names{"ID"}));
        // Fields are indexed from 0, so 2 is PRICE, behind ID and NAME. The statements must be
        // generated again, as those from generateFor still contain it.
        form.UpdateFields()->SetChecked(2, false);
        form.GenerateSQL();
      },
      [&] { return EditUpdateSQL(update); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(update->ModifySQL()->Text(), "UPDATE T SET\n  NAME = :NAME\nWHERE\n  ID = :ID\n");
  EXPECT_EQ(update->InsertSQL()->Text(), "INSERT INTO T\n  (\n  NAME\n  )\nVALUES\n  (\n  :NAME\n  )\nRETURNING ID\n");
  // The blank behind WHERE belongs to the expected text, because the comparison is exact.
  EXPECT_EQ(update->RefreshSQL()->Text(), "SELECT\n  ID,\n  NAME\nFROM T\nWHERE \n  ID = :ID\n");

  // The dataset's own statement opens the statement editor; Cancel leaves it.
  dataSet->SelectSQL()->Add("old");
  const bool edited = answering<TSQLEditForm>(
      mrCancel, [](TSQLEditForm& form) { EXPECT_NE(form.PropertyEditor()->FindTableNode("P"), nullptr); },
      [&] { return EditStatementProperty(dataSet, "SelectSQL", TSqlStatementKind::Select); });
  EXPECT_FALSE(edited);
  EXPECT_EQ(dataSet->SelectSQL()->Text(), "old\n");
  EXPECT_FALSE(anySQLEditFormLeft());

  // The stored procedure is chosen among the database's.
  auto* procedure = new TIBStoredProc(&owner);
  procedure->SetDatabase(database_.get());
  const bool chosen = answering<TForm>(
      mrOk,
      [](TForm& chooser) {
        TListBox* list = nullptr;
        // The chooser is seen only as a plain form here, so its list is found by type among its
        // components.
        for (int i = 0; i < chooser.ComponentCount() && !list; ++i)
          list = dynamic_cast<TListBox*>(chooser.Components(i));
        // On failure this leaves the lambda only. The chooser is still closed with mrOk, so the
        // test does not hang.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(itemsOf(list->Items()), (Names{"P"}));
        list->SetItemIndex(0);
      },
      [&] { return ChooseStoredProcedure(procedure); }, "Stored Procedures");
  EXPECT_TRUE(chosen);
  EXPECT_EQ(procedure->StoredProcName(), "P");
}

TEST_F(IBXSQLEditorTest, TheDesignersEditorFailsOnAWrongPasswordWithoutShowingIt) {
  TInstalledLink installed;
  // A second connection to the same file with its own login settings, so the fixture's connection
  // stays open for TearDown to drop the database.
  TIBDatabase wrong;
  wrong.DatabaseName = database_->DatabaseName;
  wrong.Params()->Add("user_name=" + env("VELKO_TEST_FIREBIRD_USER"));
  wrong.Params()->Add("password=Wrong-Secret-4711");
  TComponent owner(nullptr);
  auto* dataSet = new TIBDataSet(&owner);
  auto* update = new TIBUpdateSQL(&owner);
  dataSet->SetDatabase(&wrong);
  dataSet->SetUpdateObject(update);
  try {
    EditUpdateSQL(update);
    // Reached only if no exception came; without it, an editor that opened in spite of the bad
    // login would pass unnoticed.
    ADD_FAILURE() << "the editor opened";
  } catch (const Exception& error) {
    EXPECT_NE(error.Message.find("password"), std::string::npos) << error.Message;
    EXPECT_EQ(error.Message.find("Wrong-Secret-4711"), std::string::npos) << error.Message;
  }
  EXPECT_EQ(openForm<TUpdateSQLEditForm>(), nullptr);
}

TEST_F(IBXSQLEditorTest, AWrongPasswordIsAClearErrorWithoutItAndNoWindow) {
  TIBDatabase wrong;
  wrong.DatabaseName = database_->DatabaseName;
  wrong.Params()->Add("user_name=" + env("VELKO_TEST_FIREBIRD_USER"));
  wrong.Params()->Add("password=Wrong-Secret-4711");
  TIBQuery query;
  query.SetDatabase(&wrong);
  TStringList sql;
  try {
    // Uses the free function instead of an editor object, so the entry point that needs no
    // installed link is covered as well.
    EditIBXSQLProperty(&query, &sql, "SQL");
    ADD_FAILURE() << "the edit opened";
  } catch (const Exception& error) {
    EXPECT_NE(error.Message.find("password"), std::string::npos) << error.Message;
    EXPECT_EQ(error.Message.find("Wrong-Secret-4711"), std::string::npos) << error.Message;
  }
  EXPECT_FALSE(anySQLEditFormLeft());
}

}  // namespace

namespace {

TEST(SQLEditorWithoutDatabase, TheTreeStaysEmptyAndGenerateDoesNothing) {
  // Neither query is given a connection or database, which the editors must accept without an
  // error.
  TZQuery query;
  TIBQuery ibQuery;
  TStringList sql;
  sql.Add("SELECT 1");
  TZSQLPropertyEditor zeos(&query, &sql, "SQL");
  TIBXSQLPropertyEditor ibx(&ibQuery, &sql, "SQL");
  // The casts give both list elements one common pointer type, which the loop over the braces
  // needs.
  for (TSQLPropertyEditor* editor : {static_cast<TSQLPropertyEditor*>(&zeos), static_cast<TSQLPropertyEditor*>(&ibx)})
    EXPECT_TRUE(editAnswering(*editor, mrOk, [](TSQLEditForm& form) {
      EXPECT_EQ(form.NameList->Items()->Count(), 0);
      // Pressed with no node to select, so the text has to stay as it was.
      form.Button1->Click();
      EXPECT_EQ(form.SynEdit1->Text(), "SELECT 1");
    }));
  // Accepted twice, once per editor, and still a single line: writing back replaces the text each
  // time.
  EXPECT_EQ(sql.Text(), "SELECT 1\n");
}

// With the code editor window open the window takes its highlighter's looks,
// the symbols' too, and opens.
TEST(SQLEditorWithoutDatabase, OpensBesideTheCodeEditorInItsColours) {
  TEditorForm* editor = EnsureEditorForm();
  TSynPascalHighlighter* pascal = editor->VPasHighlighter();
  // Three different colours are set before the window opens, so a mix-up between the attributes
  // would show.
  pascal->KeyAttri->Foreground = clNavy;
  pascal->SymbolAttri->Foreground = clRed;
  pascal->StringAttri->Foreground = clGreen;
  TZQuery query;
  TStringList sql;
  TZSQLPropertyEditor zeos(&query, &sql, "SQL");
  // Needed because the edit returns false for a cancelled window, and would also do so if the
  // queued work never ran; the flag proves that the checks were reached.
  bool opened = false;
  EXPECT_FALSE(editAnswering(zeos, mrCancel, [&opened](TSQLEditForm& form) {
    opened = true;
    EXPECT_EQ(form.Highlighter()->KeyAttri->Foreground, clNavy);
    EXPECT_EQ(form.Highlighter()->SymbolAttri->Foreground, clRed);
    EXPECT_EQ(form.Highlighter()->StringAttri->Foreground, clGreen);
  }));
  EXPECT_TRUE(opened);
  // Deleted here so that the code editor window does not stay open for later tests.
  delete editor;
}

}  // namespace
