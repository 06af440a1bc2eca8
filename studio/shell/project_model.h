// The open project of LumoStudio: its options, its module tree, its document
// name, its read-only and modified states and the recent-project list, with
// every operation on them: creating, opening from a file or URL, saving,
// closing, renaming the program, the tree commands, the queries other parts
// make, the external modules and storing editor pages into the tree. The
// project manager window shows the tree and forwards the user's commands.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/classes/events.h"
#include "project/app_document.h"

class TComponent;
class TDesignerHook;
class TObject;
class TPageModule;
class TProjectOptions;
class TStringList;
class TStrings;

class TProjectModel {
 public:
  TProjectModel();
  virtual ~TProjectModel();
  TProjectModel(const TProjectModel&) = delete;
  TProjectModel& operator=(const TProjectModel&) = delete;

  // ---- state
  bool IsProjectOpen() const { return ProjectOptions != nullptr; }
  // The open project's dialect, "PASCAL" when none is open.
  std::string ProjectLanguage() const;
  bool IsExtendedDialect() const;
  bool ReadOnly() const { return readOnly_; }
  // Read-only disables the object inspector; writable again makes every open
  // page that is not an external module editable.
  void SetReadOnly(bool Value);
  // Stores the name, copies it into the options' AppName and sets the main
  // window's caption.
  void SetProjectName(const std::string& Name);
  void SetModified() { Modified = true; }

  // Owned by the model: the options being read never meet the open ones.
  TProjectOptions* ProjectOptions = nullptr;
  TProjectNodes Nodes;  // the program node first, everything else below it
  std::string FileName;
  std::string ProjectName;
  bool Modified = false;
  // The resolved external-module folder, empty when none.
  std::string ExternalFolder;
  // Where "history.txt" goes (the main window's settings folder).
  std::string SettingsFolder;

  // Views: the tree changed (nodes added, removed, moved or renamed); a node
  // is to be expanded; the main window's caption; the recent-project list.
  std::function<void()> OnNodesChanged;
  std::function<void(TProjectNode* Node, bool Recurse)> OnExpandNode;
  std::function<void(const std::string& Caption)> OnCaptionChanged;
  std::function<void()> OnHistoryChanged;
  // The main window's breakpoint list is cleared on create, open and close.
  std::function<void()> OnClearBreakPoints;

  // ---- opening, saving, closing
  // A program node "NewProject" with the module "Main" in the given dialect;
  // refused with a message while a project or the code editor is open.
  void CreateNewProject(const std::string& Language);
  // A document by path or http, https or ftp URL; a fetched one is read-only.
  // Every reading error propagates and leaves the project as it was.
  void OpenProject(const std::string& Name);
  // Stores modified pages and writes the document whole through a temporary
  // file; asks for a file when Ask, when it has none or when it is read-only.
  // False when cancelled; a failed write propagates and changes nothing.
  bool SaveProject(bool Ask);
  // Closes the editor's pages, asks to save a modified project (Cancel keeps
  // it open), then closes it.
  void CloseProject();
  void OpenProjectDialog();
  void OpenProjectURL();
  // The options dialog's new program name: the program node's caption and the
  // program line of its text.
  void AppNameChanged(const std::string& Name);

  // ---- recent projects: most recent first, at most ten.
  TStringList* History() const { return history_.get(); }
  void AddToHistory();

  // ---- queries
  // Depth first, names compared in UTF-8 lower case; a node without module
  // data matches only with IncludeFolders.
  TProjectNode* FindModuleNode(const std::string& Name, bool IncludeFolders) const;
  TProjectNode* ParentOf(const TProjectNode* Node) const;
  TProjectNode* ProgramNode() const { return Nodes.empty() ? nullptr : Nodes.front().get(); }
  bool IsTopLevel(const TProjectNode* Node) const { return Node && !ParentOf(Node); }
  std::string GetModuleCode(const std::string& Name) const;
  // Modules after the program whose ASCII lower-case names are not excluded.
  void ListModulesNotIn(TStrings* List, const TStrings* Excluded) const;
  // "Name: TClass" of every designed frame, the node attached.
  void ListFrames(TStrings* List) const;
  std::string GetFormTextByClassName(const std::string& ClassName) const;
  bool NodeNameExists(const std::string& Name) const;
  bool ComponentNameExists(const std::string& Name) const;
  void ResetUsedFlags();
  // A designer about to close: no node keeps it any longer.
  void ForgetDesigner(const TDesignerHook* Designer);

  // ---- tree commands
  // A new last child of Parent (top level for nullptr).
  TProjectNode* AddNode(TProjectNode* Parent, const std::string& Caption, int ImageIndex,
                        std::unique_ptr<TNodeObject> Data = nullptr);
  // Takes the node out of the tree with its subtree and its data.
  void DeleteNode(TProjectNode* Node);
  // The user's delete: refused for the program, a node with children or an
  // open module; asks first; marks the project modified.
  void DeleteSelectedNode(TProjectNode* Node);
  // Modules before folders, then by caption.
  void SortSiblings(TProjectNode* Node);
  void SortChildren(TProjectNode* Parent);
  // Drag and drop: before a module that is not top level, else as the last
  // child of Target. Moving does not mark the project modified.
  void MoveNode(TProjectNode* Node, TProjectNode* Target);
  void RenameNode(TProjectNode* Node, const std::string& Caption);

  // ---- editor pages
  TPageModule* OpenModuleNode(TProjectNode* Node, bool ShowDesigner);
  TPageModule* OpenModuleByName(const std::string& Name, bool ShowDesigner);
  // A new module's page just made: its node under the program, marked
  // unsaved (nothing without an open, writable project).
  void AddUnsavedModule(const std::string& Name, bool Designed);
  // The node of a module never stored goes when its page closes.
  void ForgetUnsavedModule(const std::string& Name);
  bool SaveModulePage(TPageModule* Page);
  bool SaveModuleAs(TPageModule* Page);
  void SaveAsExternalModule(TPageModule* Page);
  void SaveModuleToFile(TPageModule* Page);
  bool WriteExternalModuleFiles(TPageModule* Page, TProjectNode* Node);

  // ---- external modules
  std::string ResolveExternalFolder() const;
  void ExternalPathChanged(TObject* Sender);
  bool LoadExternalModules(TProjectNode* Node, const std::string& Folder);
  // The folder node "External" (ASCII case ignored), nullptr when none.
  TProjectNode* ExternalFolderNode() const;
  bool ExternalModulesOpen() const;
  void ClearExternalNode();
  void ListExternalDataModules(TStrings* List) const;

 private:
  void clearProject();
  void changed() const;
  void expand(TProjectNode* Node, bool Recurse) const;
  TProjectNodes& siblingsOf(const TProjectNode* Node);
  std::unique_ptr<TProjectNode> takeNode(TProjectNode* Node);
  void storePage(TPageModule* Page, TNodeObject& Data) const;
  // The page's text into the node, renamed when asked; external files written.
  void finishStoring(TPageModule* Page, TProjectNode* Node, bool Renamed);
  void storeModifiedPages();
  void instantiateDataModule(TNodeObject& Data) const;
  std::string externalFolderOrPath() const;
  TNotifyEvent pathChangedEvent() const;

  std::unique_ptr<TStringList> history_;
  bool readOnly_ = false;
  std::unique_ptr<TObject> pathListener_;
};

// The order of nodes among their siblings: modules (image above 0) before
// folders, then by caption, case-sensitive.
bool NodeComesBefore(const TProjectNode& A, const TProjectNode& B);
// FileName with its own extension replaced (or added when it has none); a dot
// in a folder name is never taken for one.
std::string WithExtension(const std::string& FileName, const std::string& Extension);
