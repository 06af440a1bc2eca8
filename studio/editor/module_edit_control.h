// The editor control of a module page: LumoStudio's keys, breakpoint and
// execution marks, Ctrl+click declaration links, and the code tools that keep
// the module text in step with the designer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/editor/syn_edit.h"

class TPageModule;
class TCodeTools;
class TZoCodeMap;

class TZoSynEdit : public TSynEdit {
  VELKO_CLASS_DECLARE(TZoSynEdit)
 public:
  TZoSynEdit(TComponent* AOwner, TPageModule* APage);
  ~TZoSynEdit() override;

  TPageModule* Page() const { return page_; }
  // Shows a declaration found in another module (the page installs it).
  std::function<void(const std::string& UnitName, const std::string& LowerName, int Col, int Line)> OnOpenDeclaration;
  // The code map of another module, for declarations (the editor window installs it).
  std::function<std::unique_ptr<TZoCodeMap>(const std::string& ModuleName)> OnBuildModuleCodeMap;
  std::string LinkWord;

  // Breakpoints show image 0, the execution point image 1 of this list.
  TCustomImageList* MarkImages() const { return markImages_; }
  void SetMarkImages(TCustomImageList* Value);
  TSynEditMark* ExecutionMark() const { return executionMark_; }
  // Hides the execution mark and frees it (the page is closing).
  void ReleaseExecutionMark();

  bool IsReadOnly() const override;

  // Code tools.
  void AddComponentField(TComponent* Root, TComponent* Component);
  void RemoveComponentField(TComponent* Root, TComponent* Component);
  void CreateEventMethod(const std::string& MethodName, const std::string& ClassName, const std::string& Declaration,
                         const std::string& ImplementationHeading);
  void ShowMethodBody(const std::string& MethodName, const std::string& ClassName);
  void CompleteClassMethod();
  void JumpHeadingBody();
  bool FindDeclaration(const std::string& Word, int Col, int Line, bool Open);
  void GetUsedUnits(std::vector<std::string>& List);
  void AddUsedUnit(const std::string& ModuleName);
  void RenameComponent(TComponent* Component, const std::string& NewName, const std::string& OldName);
  void RenameUnit(const std::string& NewName);
  void ToggleComment();
  void ToggleBreakpoint();
  void SetExecutionLine(TTextPoint Point);
  void BlockIndent();
  void BlockUnindent();
  void ReplaceSelection(const std::string& Text);

  void ShowEditorWindow() override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MarksMoved() override;

 private:
  TCodeTools tools();
  std::string language() const;
  std::string caption() const;
  bool controlKeys(Word Key, TShiftState Mods);

  // "Caption=line" of the line (from 1) as the breakpoint list holds it.
  std::string breakpointText(int Line) const;

  // The breakpoint marks with the entry each put into the breakpoint list.
  struct TBreakpointMark {
    TSynEditMark* Mark;
    std::string Position;
  };
  std::vector<TBreakpointMark> breakpoints_;
  TPageModule* page_;
  TCustomImageList* markImages_ = nullptr;
  TSynEditMark* executionMark_ = nullptr;
  int executionMarkIndex_ = -1;
};
