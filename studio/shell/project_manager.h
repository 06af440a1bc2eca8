// The project manager window as far as the shell needs it: it holds the open
// project (its options, its module tree, its file name, its modified state)
// and the recent-project list, and offers the operations the main window
// calls at start-up, on closing, from the recent-project menu and before a
// compile check. The tree view, the tree commands and the editor pages join
// here later; until then a project is opened, created, saved and closed
// without them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/form.h"
#include "project/app_document.h"

class TProjectOptions;
class TStringList;

class TProjectManagerForm : public TForm {
  VELKO_CLASS_DECLARE(TProjectManagerForm)
 public:
  explicit TProjectManagerForm(TComponent* AOwner);
  ~TProjectManagerForm() override;

  bool IsProjectOpen() const { return ProjectOptions != nullptr; }
  // The open project's dialect, "PASCAL" when none is open.
  std::string ProjectLanguage() const;

  // A program node "NewProject" in the given dialect ("PASCAL" or "VPASCAL");
  // refused with a message while a project is open.
  void CreateNewProject(const std::string& Language);
  // A document by path or http, https or ftp URL; a fetched one is read-only.
  // Reading errors propagate (the application's handler shows them).
  void OpenProject(const std::string& Name);
  // Writes the document; asks for a file when Ask, when it has none or when
  // it is read-only. False when the user cancelled.
  bool SaveProject(bool Ask);
  // Asks to save a modified project (Cancel keeps it open), then closes it.
  void CloseProject();

  // Depth first over the tree, names compared without regard to case; a node
  // without module data matches only with IncludeFolders.
  TProjectNode* FindModuleNode(const std::string& Name, bool IncludeFolders) const;
  void ResetUsedFlags();

  // The recent documents, most recent first, at most ten; the object slots
  // hold their menu items. AddToHistory puts the open document first and
  // writes "history.txt" into the settings folder.
  TStringList* History() const { return history_.get(); }
  void AddToHistory();

  // The open project: options (nullptr when none), tree, document name.
  TProjectOptions* ProjectOptions = nullptr;
  TProjectNodes Nodes;
  std::string FileName;
  std::string ProjectName;
  bool Modified = false;
  bool ReadOnly = false;
  // Where "history.txt" goes (the main window's settings folder).
  std::string SettingsFolder;
  // The recent-project list changed (the main window rebuilds its menu).
  std::function<void()> OnHistoryChanged;

 private:
  void clearProject();
  std::unique_ptr<TStringList> history_;
};
