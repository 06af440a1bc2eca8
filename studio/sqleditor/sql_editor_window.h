// The SQL statement editor of the object inspector: a window with the
// connected database's tables, views and stored procedures in a tree, a
// choice of statement kind with a button that writes the statement for the
// selected object, and the SQL text with its highlighter and a completion
// list. TSQLPropertyEditor is the part shared by the Firebird and the
// multi-database editors; each supplies how the tree is filled.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/form.h"
#include "studio/editor/sql_highlighter.h"
#include "studio/sqleditor/sql_completion.h"
#include "studio/sqleditor/sql_statements.h"

class TButton;
class TImageList;
class TPanel;
class TRadioGroup;
class TSplitter;
class TStrings;
class TSynCompletion;
class TSynEdit;
class TTreeNode;
class TTreeView;
class TSQLPropertyEditor;

// One row of the completion list.
struct TSQLCompletionItem {
  std::string Text;
  int Kind = sckOther;
};

// Statement kinds, the items of the kind choice.
enum TSQLStatementKind : int {
  skSelectAll = 0,
  skSelect = 1,
  skInsert = 2,
  skUpdate = 3,
  skDelete = 4,
  skExecProc = 5,
};
// What FillMetadata lists: 1 tables, 2 views, 4 stored procedures.
enum : int { mkTables = 1, mkViews = 2, mkProcedures = 4 };
// The metadata a statement kind needs.
int MetadataKindsOf(int StatementKind);

class TSQLEditForm : public TForm {
  VELKO_CLASS_DECLARE(TSQLEditForm)
 public:
  explicit TSQLEditForm(TComponent* AOwner);
  ~TSQLEditForm() override;
  void BeforeDestruction() override;

  // Ties the window to the property editor that fills and uses it.
  void SetPropertyEditor(TSQLPropertyEditor* Value) { propertyEditor_ = Value; }
  TSQLPropertyEditor* PropertyEditor() const { return propertyEditor_; }

  void RadioGroup1Click(TObject* Sender);
  // Generates the statement of the selected kind on a root node, inserts a
  // child node's name at the caret.
  void Button1Click(TObject* Sender);
  void NameListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  // Completion: collects the rows for the caret (the list's OnExecute).
  void CollectCompletion();
  const std::vector<TSQLCompletionItem>& CompletionItems() const { return completionItems_; }
  TSynCompletion* Completion() const { return completion_; }
  TSynSQLSynEx* Highlighter() const { return highlighter_; }

  TPanel *Panel1, *Panel2, *Panel3;
  TRadioGroup* RadioGroup1;
  TTreeView* NameList;
  TSplitter* Splitter1;
  TSynEdit* SynEdit1;
  TButton *Button1, *Button2, *Button3;
  TImageList* ImageList1;

 private:
  void buildImages();
  void takeEditorLook();
  void filterCompletion(int& Position);
  bool paintCompletionRow(const std::string& Key, TCanvas* Canvas, int X, int Y, bool Selected, int Index);
  void acceptCompletion(std::string& Value, const std::string& KeyChar);
  void completionKey(std::string& UTF8Key);
  void moveInWord(int Step);

  TSQLPropertyEditor* propertyEditor_ = nullptr;
  TSynSQLSynEx* highlighter_;
  TSynCompletion* completion_;
  std::vector<TSQLCompletionItem> completionItems_;
  // Indices into completionItems_ of the rows shown.
  std::vector<int> shownRows_;
};

// The window of the edit in progress, or nullptr.
extern TSQLEditForm* SQLEditForm;

// Edits one SQL text property (Lines) of Component. A new window is made for
// every edit and freed when it ends.
class TSQLPropertyEditor {
 public:
  TSQLPropertyEditor(TComponent* Component, TStrings* Lines, std::string PropertyName);
  virtual ~TSQLPropertyEditor();

  // Opens the window modally; answers true when it closed with OK, which
  // writes its text into Lines. Errors of reading the metadata come out
  // before the window shows.
  bool Edit();

  virtual void FillMetadata(int Kinds) = 0;
  virtual int DefaultMetadataKinds() const { return mkTables | mkViews | mkProcedures; }
  // Each writes its statement for the selected root node into the window's text.
  virtual void GenSelectAllSQL();
  virtual void GenSelectSQL();
  virtual void GenInsertSQL();
  virtual void GenUpdateSQL();
  virtual void GenDeleteSQL();
  virtual void GenExecProcSQL();
  void Generate(int StatementKind);

  bool UseReturning = false;
  TSQLDialect Dialect = sqlStandard;
  bool KindFixed = false;
  int DefaultKind = skSelectAll;

  TComponent* Component() const { return component_; }
  const std::string& PropertyName() const { return propertyName_; }

  // The tree of the window being edited.
  void ClearNames();
  TTreeNode* AddTableNode(const std::string& Name);
  TTreeNode* AddViewNode(const std::string& Name);
  TTreeNode* AddProcedureNode(const std::string& Name);
  TTreeNode* AddFieldNode(TTreeNode* Parent, const std::string& Name, bool IsKey);
  TTreeNode* AddParamNode(TTreeNode* Parent, const std::string& Name, bool IsInput);
  TTreeNode* FindTableNode(const std::string& Name) const;
  // The selected root node as a description, or false without one.
  bool SelectedObject(TSQLObjectInfo& Object) const;
  // Every root node as a description.
  std::vector<TSQLObjectInfo> Objects() const;
  // Reads the metadata of the given kinds into a window that is never shown
  // and answers its root nodes; the window is freed before returning.
  std::vector<TSQLObjectInfo> ReadObjects(int Kinds);

 protected:
  TSQLEditForm* form() const { return form_; }

 private:
  TTreeNode* addRootNode(const std::string& Name, int Image);
  TTreeNode* addChildNode(TTreeNode* Parent, const std::string& Name, int Image);
  void generate(std::string (*Make)(const TSQLObjectInfo&, const TSQLGenOptions&));
  void writeText(const std::string& Text);

  TComponent* component_;
  TStrings* lines_;
  std::string propertyName_;
  TSQLEditForm* form_ = nullptr;
};

// A tree node as a description: its name, image and children by kind.
TSQLObjectInfo SQLObjectOf(const TTreeNode* Node);
// Removes the connection password from an error text, wherever it appears.
void HidePasswordIn(std::string& Message, const std::string& Password);
