// One tab of the editor window: the source of one module in its editor
// control, the designed root and host form that belong to it, its dialect, its
// read-only and external flags.
#pragma once

#include <string>

#include "platform/editor/syn_completion.h"
#include "platform/gui/tab_control.h"
#include "studio/editor/code_completion.h"
#include "studio/editor/module_edit_control.h"

class TEditorForm;

class TPageModule : public TTabSheet {
  VELKO_CLASS_DECLARE(TPageModule)
 public:
  explicit TPageModule(TEditorForm* AOwner);
  ~TPageModule() override;

  TZoSynEdit* Editor() const { return editor_; }
  TEditorForm* EditorWindow() const { return window_; }
  TComponent* Root() const { return root_; }
  void SetRoot(TComponent* Value);
  std::string RootName;
  TComponent* HostForm = nullptr;
  bool External = false;
  std::string Language = "PASCAL";

  bool GetReadOnly() const;
  void SetReadOnly(bool Value);
  bool GetModified() const;
  void SetModified(bool Value);

  void UpdateCaretPanel();
  void UpdateInsertPanel();

  // Completion: the list, every row of the current request with its item, the
  // dotted names before the caret and the part of the word typed.
  TSynCompletion* Completion() const { return completion_; }
  std::vector<std::pair<std::string, TCompletionItem>> CompletionItems;
  std::vector<std::string> Qualifiers;
  std::string Prefix;
  void AddCompletionItem(int Kind, const std::string& Name, const std::string& Params, const std::string& TypeText);
  void FillCompletionList();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void statusChanged(TSynStatusChanges Changes);
  void openDeclaration(const std::string& UnitName, const std::string& LowerName, int Col, int Line);

  void filterCompletion(int& Position);
  bool paintCompletionRow(const std::string& Key, TCanvas* Canvas, int X, int Y, bool Selected, int Index);
  void acceptCompletion(std::string& Value, const std::string& SourceValue, TTextPoint& SourceStart,
                        TTextPoint& SourceEnd, const std::string& KeyChar);
  void completionKey(std::string& UTF8Key);
  void moveInWord(int Step);

  TEditorForm* window_;
  TSynCompletion* completion_;
  std::vector<int> shownRows_;  // per shown row, its index in CompletionItems
  TZoSynEdit* editor_;
  TComponent* root_ = nullptr;
  bool readOnly_ = false;
};
