// The component editors LumoStudio registers with the designer: what the
// context menu offers and a double click does for menus, image lists,
// reports, charts and the Firebird and multi-database components.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "studio/designer/component_editors.h"

// A component editor whose verbs are a fixed list; a verb that changes the
// component marks the design modified.
class TVerbListEditor : public TComponentEditor {
 public:
  using TComponentEditor::TComponentEditor;
  int GetVerbCount() override { return int(verbs_.size()); }
  std::string GetVerb(int Index) override;
  void ExecuteVerb(int Index) override;

 protected:
  // Action answers whether it changed the component.
  void addVerb(const std::string& Caption, std::function<bool()> Action);

 private:
  struct TVerb {
    std::string Caption;
    std::function<bool()> Action;
  };
  std::vector<TVerb> verbs_;
};

class TMainMenuComponentEditor : public TVerbListEditor {
 public:
  TMainMenuComponentEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};

class TImageListComponentEditor : public TVerbListEditor {
 public:
  TImageListComponentEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};

class TfrRepEditor : public TVerbListEditor {
 public:
  TfrRepEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};

class TChartComponentEditor : public TVerbListEditor {
 public:
  TChartComponentEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};

class TIBDatabaseEditor : public TVerbListEditor {
 public:
  TIBDatabaseEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};

class TIBTransactionEditor : public TVerbListEditor {
 public:
  TIBTransactionEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};

class TIBServiceEditor : public TVerbListEditor {
 public:
  TIBServiceEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};

// The update-SQL editor for an update object's statements.
class TIBUpdateSQLEditor : public TVerbListEditor {
 public:
  TIBUpdateSQLEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};
using TZUpdateSqlEditor = TIBUpdateSQLEditor;

// The statement editor on the dataset's select statement, and the update-SQL
// editor for the rest.
class TIBDataSetEditor : public TVerbListEditor {
 public:
  TIBDataSetEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};

// The statement editor on the component's one statement (its SQL property).
class TIBSQLEditor : public TVerbListEditor {
 public:
  TIBSQLEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};
using TIBQueryEditor = TIBSQLEditor;

// The procedure a stored-procedure component runs, chosen among its database's.
class TIBStoredProcEditor : public TVerbListEditor {
 public:
  TIBStoredProcEditor(TComponent* AComponent, TDesignerHook* ADesigner);
};

// Registers every editor above with the component-editor registry.
void RegisterIDEComponentEditors();
