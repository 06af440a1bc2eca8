// The component editors LumoStudio registers, driven through their verbs with
// real clicks and keys on the dialogs they open: the menu, image-list,
// transaction, service and database editors, the update-SQL editor over a
// link of the test's own, and the report and chart designers they open.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/chart/chart.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/server_services.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/stored_procedure.h"
#include "platform/db/fb/update_sql.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "platform/db/multi/update_sql.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/check_box.h"
#include "platform/gui/check_list_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/graphic.h"
#include "platform/gui/group_box.h"
#include "platform/gui/image_list.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/menus.h"
#include "platform/gui/widget_set.h"
#include "platform/report/report.h"
#include "studio/designer/component_editors.h"
#include "studio/designer/connection_editors.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "studio/designer/ide_component_editors.h"
#include "studio/designer/update_sql_editor.h"
#include "tests/studio/studio_app.h"

// LeakSanitizer's check at exit stops every thread of the process under
// ptrace. On some machines its tracer has crashed at exit of this test's
// process (after the test passed) once the Firebird client had run here, with
// nothing leaked reported; the process that ran the client skips that check.
// The other tests of the Firebird client keep it.
namespace {
// Drives the component editors the way a user does and checks what they leave in the components.
// The fixture builds a form with its designer; a test adds components to it, fetches the editor
// the designer would use and runs a verb, while a callback clicks and types in the modal form that
// opens. After the form closes, the test reads the component's properties, the designer's modified
// flag and the recorded dialogs. Those dialogs are shared by the tests, so the fixture clears them
// before and after each one. The database test needs a running server and is skipped without one.
std::atomic<bool> skipLeakCheckAtExit{false};
}  // namespace

// LeakSanitizer's runtime looks this function up by name and skips its check when the result is
// not zero. C linkage and default visibility keep the symbol where the runtime can find it.
extern "C" [[gnu::visibility("default")]] int __lsan_is_turned_off() { return skipLeakCheckAtExit ? 1 : 0; }

namespace {

// Near the left edge, half-way down (where a radio button has its circle).
void click(TWinControl* Control) {
  QTest::mouseClick(NativeWidget(Control), Qt::LeftButton, {}, QPoint(5, Control->Height() / 2));
  Settle();
}

// Replaces the control's text as the user would: select all, type.
void typeInto(TWinControl* Control, const std::string& Text) {
  // The typed text replaces the old one because it is selected first. An empty Text sends no keys
  // after the selection, so it would leave the old text in place.
  QTest::keyClick(NativeWidget(Control), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(NativeWidget(Control), QString::fromStdString(Text));
  Settle();
}

// Searches the components the form owns and returns the first button whose caption matches
// exactly. A miss is recorded as a test failure that names the caption.
TButton* buttonNamed(TCustomForm* Form, const std::string& Caption) {
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(Form->Components(i)); b && b->Caption() == Caption) return b;
  ADD_FAILURE() << "no button " << Caption;
  return nullptr;
}

// Returns the match number Nth, counted from 0, or null when there are fewer. Nth goes down only
// on a component of type T, since && stops before it on the others: with Nth = 1 the first match
// sees 1 and is passed over, the second sees 0 and is returned.
template <class T>
T* controlOf(TCustomForm* Form, int Nth = 0) {
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<T*>(Form->Components(i)); c && Nth-- == 0) return c;
  return nullptr;
}

// A designed form Form1 with its designer, the IDE's editors registered.
class ComponentEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    Dialogs() = {};
    RegisterIDEComponentEditors();
    // The names are copied at once, since a deleted component cannot be asked for its name later.
    // Components made by add() do not show up here: the menu test finds only the menu items in
    // added_, not MainMenu1.
    manager_.OnAfterAddComponent = [this](TComponent* c, TComponent*) { added_.push_back(c->Name()); };
    manager_.OnDeleteComponent = [this](TComponent* c, TComponent*) { deleted_.push_back(c->Name()); };
    form_ = manager_.NewForm();
    designer_ = manager_.FindDesigner(form_);
  }
  void TearDown() override {
    // Cleared before the designers close, because an Answer set by a test may hold references to
    // its local variables, which are gone by now.
    Dialogs() = {};
    manager_.CloseAllDesigners();
    Settle();
  }
  template <class T>
  T* add(const std::string& Name) {
    // The form becomes the owner and frees the component, so tests keep plain pointers and delete
    // nothing.
    auto* c = new T(form_);
    c->SetName(Name);
    return c;
  }
  std::unique_ptr<TComponentEditor> editorOf(TComponent* Component) {
    return GetComponentEditor(Component, designer_);
  }
  // Runs the editor's verb Index while Act drives the modal form it opens.
  void runVerb(TComponent* Component, int Index, const std::function<void(TCustomForm*)>& Act) {
    // The editor has to outlive the verb, so it is held here until the modal form has closed. Act
    // must close that form itself, by a button or a modal result, or ExecuteVerb would not return.
    auto editor = editorOf(Component);
    ASSERT_TRUE(editor);
    OnNextModal(Act, [&] { editor->ExecuteVerb(Index); });
  }

  TDesignerManager manager_{nullptr};
  TCustomForm* form_ = nullptr;
  TDesignerHook* designer_ = nullptr;
  std::vector<std::string> added_, deleted_;
};

TEST_F(ComponentEditors, EachRegisteredClassOffersItsVerbs) {
  const struct {
    TComponent* Component;
    std::vector<std::string> Verbs;
  } cases[] = {
      {add<TMainMenu>("MainMenu1"), {"Menu Editor..."}},
      {add<TImageList>("ImageList1"), {"Image List Editor..."}},
      {add<TfrReport>("frReport1"), {"Design report..."}},
      {add<TChart>("Chart1"), {"Edit series..."}},
      {add<TIBDatabase>("IBDatabase1"), {"Database Editor..."}},
      {add<TIBTransaction>("IBTransaction1"), {"Transaction Editor..."}},
      {add<TIBUpdateSQL>("IBUpdateSQL1"), {"UpdateSQL Editor..."}},
      {add<TZUpdateSQL>("ZUpdateSQL1"), {"UpdateSQL Editor..."}},
      {add<TIBDataSet>("IBDataSet1"), {"Edit SelectSQL...", "Dataset Editor..."}},
      {add<TIBQuery>("IBQuery1"), {"Edit SQL..."}},
      {add<TIBSQL>("IBSQL1"), {"Edit SQL..."}},
      {add<TIBStoredProc>("IBStoredProc1"), {"Stored Procedure..."}},
      {add<TIBBackupService>("IBBackupService1"), {"Service Editor..."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Component->Name());
    auto editor = editorOf(c.Component);
    ASSERT_TRUE(editor);
    std::vector<std::string> verbs;
    // The order matters as well as the text, because ExecuteVerb takes the verb's index: for
    // IBDataSet1, 0 is the select SQL and 1 the dataset editor.
    for (int i = 0; i < editor->GetVerbCount(); ++i) verbs.push_back(editor->GetVerb(i));
    EXPECT_EQ(verbs, c.Verbs);
  }
}

TEST_F(ComponentEditors, TheMenuEditorAddsNamesMovesAndDeletesItemsAtOnce) {
  auto* menu = add<TMainMenu>("MainMenu1");
  runVerb(menu, 0, [](TCustomForm* editor) {
    click(buttonNamed(editor, "Add"));
    typeInto(controlOf<TEdit>(editor), "&File");
    // Open goes below &File and becomes the current item, so the next Add makes Quit a sibling of
    // Open and not a second top-level item.
    click(buttonNamed(editor, "Add sub-item"));
    typeInto(controlOf<TEdit>(editor), "Open");
    click(buttonNamed(editor, "Add"));
    typeInto(controlOf<TEdit>(editor), "Quit");
    // Quit moves above Open. The Add and Delete that follow create MenuItem4 and remove it again,
    // which leaves the list as it was and gives the deletion callback something to report.
    click(buttonNamed(editor, "Up"));
    click(buttonNamed(editor, "Add"));
    click(buttonNamed(editor, "Delete"));
    EXPECT_EQ(controlOf<TListBox>(editor)->Items()->Text(), "&File\n    Quit\n    Open\n");
    click(buttonNamed(editor, "Close"));
  });
  ASSERT_EQ(menu->Items()->Count(), 1);
  TMenuItem* file = menu->Items()->Items(0);
  EXPECT_EQ(file->Name(), "MenuItem1");
  EXPECT_EQ(file->Caption(), "&File");
  ASSERT_EQ(file->Count(), 2);
  EXPECT_EQ(file->Items(0)->Caption(), "Quit");
  // Names follow the order of creation, not the position: Quit was made third and now stands
  // first.
  EXPECT_EQ(file->Items(0)->Name(), "MenuItem3");
  // The form owns the item although its parent is &File, which is why FindComponent on the form
  // can be used to look for items.
  EXPECT_EQ(file->Items(0)->Owner(), form_);
  EXPECT_EQ(added_, (std::vector<std::string>{"MenuItem1", "MenuItem2", "MenuItem3", "MenuItem4"}));
  EXPECT_EQ(deleted_, std::vector<std::string>{"MenuItem4"});
  EXPECT_EQ(form_->FindComponent("MenuItem4"), nullptr);
  EXPECT_TRUE(designer_->GetModified());
}

TEST_F(ComponentEditors, TheImageListEditorChangesTheListOnlyOnOk) {
  TTempFolder folder;
  TBitmap picture;
  picture.SetSize(16, 16);
  picture.SaveToFile(folder.File("one.bmp"));
  picture.SetSize(32, 16);  // a strip of two pictures
  picture.SaveToFile(folder.File("strip.bmp"));
  auto* images = add<TImageList>("ImageList1");
  images->SetSize(16, 16);
  // Stands in for the user in the open dialog and picks both files at once.
  Dialogs().Answer = [&](const TDialogRequest&) {
    TDialogAnswer answer = Answered(mrOk);
    answer.Files = {folder.File("one.bmp"), folder.File("strip.bmp")};
    return answer;
  };
  runVerb(images, 0, [](TCustomForm* editor) {
    click(buttonNamed(editor, "Add..."));
    TListBox* list = controlOf<TListBox>(editor);
    // one.bmp gives one picture and the 32 pixel wide strip gives 32 / 16 = 2, so three entries
    // are listed. Deleting one leaves the two that OK writes.
    EXPECT_EQ(list->Items()->Text(), "0: 16 x 16\n1: 16 x 16\n2: 16 x 16\n");
    list->SetItemIndex(0);
    click(buttonNamed(editor, "Delete"));
    click(buttonNamed(editor, "OK"));
  });
  EXPECT_EQ(images->Count(), 2);
  EXPECT_TRUE(designer_->GetModified());
  ASSERT_EQ(Dialogs().Requests.size(), 1u);
  EXPECT_EQ(Dialogs().Requests[0].Kind, dkOpenFile);

  // The first pass set the flag; without this reset the second pass could not show that Cancel
  // leaves it alone.
  designer_->ClearModified();
  runVerb(images, 0, [](TCustomForm* editor) {
    click(buttonNamed(editor, "Clear"));
    click(buttonNamed(editor, "Cancel"));
  });
  EXPECT_EQ(images->Count(), 2);
  EXPECT_FALSE(designer_->GetModified());
}

TEST_F(ComponentEditors, TheTransactionEditorWritesTheChosenIsolation) {
  auto* transaction = add<TIBTransaction>("IBTransaction1");
  runVerb(transaction, 0, [](TCustomForm* editor) {
    auto* kinds = controlOf<TRadioGroup>(editor);
    // The parameters of a new transaction match none of the offered kinds, so no button is chosen.
    EXPECT_EQ(kinds->ItemIndex(), -1);
    click(kinds->Buttons().Button(1));
    click(buttonNamed(editor, "OK"));
  });
  EXPECT_EQ(transaction->Params()->Text(), "read_committed\nrec_version\nnowait\n");

  // The stored kind is found again; Cancel changes nothing.
  runVerb(transaction, 0, [](TCustomForm* editor) {
    auto* kinds = controlOf<TRadioGroup>(editor);
    EXPECT_EQ(kinds->ItemIndex(), 1);
    click(kinds->Buttons().Button(0));
    // The memo follows the click at once, while the transaction keeps its old parameters until OK.
    EXPECT_EQ(controlOf<TMemo>(editor)->Lines()->Text(), "concurrency\nnowait\n");
    click(buttonNamed(editor, "Cancel"));
  });
  EXPECT_EQ(transaction->Params()->Text(), "read_committed\nrec_version\nnowait\n");
}

TEST_F(ComponentEditors, TheServiceEditorWritesServerProtocolAndLogin) {
  auto* service = add<TIBBackupService>("IBBackupService1");
  // One line the login fields know and one they do not: user_name fills its own edit, verbose goes
  // to the other parameters.
  service->Params()->SetText("user_name=sysdba\nverbose\n");
  runVerb(service, 0, [](TCustomForm* editor) {
    auto* form = dynamic_cast<TIBServiceEditForm*>(editor);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Login().UserName->Text(), "sysdba");
    EXPECT_EQ(form->Login().OtherParams->Lines()->Text(), "verbose\n");
    typeInto(form->ServerName(), "db.example");
    form->Protocol()->SetItemIndex(1);
    typeInto(form->Login().Password, "secret");
    click(buttonNamed(editor, "OK"));
  });
  EXPECT_EQ(service->ServerName, "db.example");
  EXPECT_EQ(service->Protocol, TProtocol::TCP);
  // The known names are written first and the other parameters after them, so the new password
  // line lands between the two old ones.
  EXPECT_EQ(service->Params()->Text(), "user_name=sysdba\npassword=secret\nverbose\n");
}

// The Firebird server of scripts/test-servers, when it runs.
struct TFirebird {
  std::string Host = env("VELKO_TEST_FIREBIRD_HOST"), Data = env("VELKO_TEST_FIREBIRD_DATA");
  std::string User = env("VELKO_TEST_FIREBIRD_USER"), Password = env("VELKO_TEST_FIREBIRD_PASS");
  // getenv returns null for an unset variable, and a std::string must not be built from null. An
  // empty Host is what makes the test skip.
  static std::string env(const char* Name) {
    const char* value = std::getenv(Name);
    return value ? value : "";
  }
};

TEST_F(ComponentEditors, TheDatabaseEditorTestsTheConnectionItShowsAndWritesItOnOk) {
  TFirebird server;
  if (server.Host.empty()) GTEST_SKIP() << "no Firebird server (scripts/test-servers)";
  // Set before the first use of the client, and only when the test really runs, so a skipped run
  // keeps the leak check.
  skipLeakCheckAtExit = true;
  auto* database = add<TIBDatabase>("IBDatabase1");
  // The process id in the file name keeps runs at the same time from sharing a database.
  database->DatabaseName = server.Host + ":" + server.Data + "/editor-" + std::to_string(::getpid()) + ".fdb";
  database->Params()->SetText("user_name=" + server.User + "\npassword=" + server.Password + "\n");
  database->CreateDatabase();
  // Closed so that the editor has to make its own connection, and so that the check of Connected()
  // below means something.
  database->Close();
  const std::string wrong = "Wr0ngPass";
  runVerb(database, 0, [&](TCustomForm* editor) {
    auto* form = dynamic_cast<TIBDatabaseEditForm*>(editor);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->DatabaseName()->Text(), database->DatabaseName);
    EXPECT_EQ(form->Login().Password->Text(), server.Password);
    click(buttonNamed(editor, "Test"));
    typeInto(form->Login().Password, wrong);
    typeInto(form->Login().CharacterSet, "UTF8");
    // The second try must fail, which shows that Test uses what is typed in the fields and not
    // what the component still holds.
    click(buttonNamed(editor, "Test"));
    click(buttonNamed(editor, "OK"));
  });
  const std::vector<std::string> texts = Dialogs().Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Successful Connection");
  EXPECT_EQ(texts[1].rfind("Connection failed: ", 0), 0u) << texts[1];
  // The failure message may give the reason but must not repeat the password that was typed.
  EXPECT_EQ(texts[1].find(wrong), std::string::npos) << texts[1];
  // OK writes the fields as they stand, even after a failed test. The character set had no line
  // before and is added at the end as lc_ctype.
  EXPECT_EQ(database->Params()->Text(), "user_name=" + server.User + "\npassword=" + wrong + "\nlc_ctype=UTF8\n");
  EXPECT_FALSE(database->Connected());

  // The editor has just stored the wrong password, so the right one is put back; dropping the
  // database needs an open connection.
  database->Params()->SetText("user_name=" + server.User + "\npassword=" + server.Password + "\n");
  database->Open();
  database->DropDatabase();
}

// The editors on a real database, with the statement editor installed, are
// tested with the SQL statement editor.
TEST_F(ComponentEditors, TheUpdateSqlEditorFindsItsConnectionAndNeedsTheStatementEditor) {
  auto* database = add<TIBDatabase>("IBDatabase1");
  auto* dataSet = add<TIBDataSet>("IBDataSet1");
  auto* update = add<TIBUpdateSQL>("IBUpdateSQL1");
  dataSet->SetDatabase(database);
  dataSet->SetUpdateObject(update);
  // The update object is given no connection of its own here; it is found through the dataset that
  // refers to it. ZUpdateSQL2 below has no such query and gets null.
  EXPECT_EQ(DesignConnectionOf(update), database);
  // A multi-database update object finds its connection through its query the same way.
  auto* connection = add<TZConnection>("ZConnection1");
  auto* query = add<TZQuery>("ZQuery1");
  auto* zupdate = add<TZUpdateSQL>("ZUpdateSQL1");
  query->SetConnection(connection);
  query->SetUpdateObject(zupdate);
  EXPECT_EQ(DesignConnectionOf(zupdate), connection);
  EXPECT_EQ(DesignConnectionOf(add<TZUpdateSQL>("ZUpdateSQL2")), nullptr);

  // Without the statement editor nothing opens.
  TSqlDesignLink* previous = SetSqlDesignLink(nullptr);
  // Called without runVerb, because no modal form is expected, only a recorded message.
  editorOf(update)->ExecuteVerb(0);
  EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{"The SQL statement editor is not available"});
  SetSqlDesignLink(previous);
}

TEST_F(ComponentEditors, TheReportAndChartEditorsOpenTheirDesigners) {
  auto* report = add<TfrReport>("frReport1");
  std::string opened;
  runVerb(report, 0, [&](TCustomForm* designer) {
    // Read while the designer is open, since the form may be gone once the verb returns.
    opened = designer->ClassName();
    designer->SetModalResult(mrCancel);
  });
  EXPECT_EQ(opened, "TfrDesignerForm");

  auto* chart = add<TChart>("Chart1");
  runVerb(chart, 0, [](TCustomForm* editor) {
    // The click adds the one series that is counted after the editor has closed with mrOk.
    click(buttonNamed(editor, "Line"));
    editor->SetModalResult(mrOk);
  });
  EXPECT_EQ(chart->SeriesCount(), 1);
}

}  // namespace
