// Merging applications ("Merge config"): a main application document in the
// left tree, a second one in the right tree; modules move from right to left
// one at a time, and the left tree is saved as a new document. The project
// open in the project manager is not touched.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/form.h"
#include "project/app_document.h"

class TAction;
class TActionList;
class TButton;
class TOpenDialog;
class TPanel;
class TProjectOptions;
class TSaveDialog;
class TSplitter;
class TTreeView;

class TMergeConfForm : public TForm {
  VELKO_CLASS_DECLARE(TMergeConfForm)
 public:
  explicit TMergeConfForm(TComponent* AOwner);
  ~TMergeConfForm() override;

  // Reads a document (local file, http or ftp URL) into the left or right
  // side; a failed read leaves that side empty.
  void LoadDocumentIntoTree(bool Main, const std::string& Name);
  void ActOpenMainConfExecute(TObject* Sender);
  void ActOpenMergConfExecute(TObject* Sender);
  // Moves the right tree's selected module into the left tree.
  void ActSendSelectionExecute(TObject* Sender);
  void Button3Click(TObject* Sender);  // "Сохранить как"
  // Writes the left side as a document.
  void SaveMainDocument(const std::string& FileName);
  void TreeView2Expanded(TObject* Sender, TObject* Node);
  void TreeView2SelectionChanged(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);

  TProjectNodes MainNodes, MergeNodes;
  std::unique_ptr<TProjectOptions> MainOptions;
  std::unique_ptr<TProjectOptions> MergeOptions;
  TTreeView *TreeView1, *TreeView2;
  TPanel *Panel1, *Panel2, *Spacer;
  TSplitter* Splitter1;
  TActionList* ActionList1;
  TAction *ActOpenMainConf, *ActOpenMergConf, *ActSendSelection;
  TButton* Button3;
  TOpenDialog* OpenDialog1;
  TSaveDialog* SaveDialog1;

 private:
  void clearSide(bool Main);
  void copyModuleData(const TProjectNode& From, TProjectNode& Target) const;
};

// The window while it exists.
extern TMergeConfForm* MergeConfForm;
