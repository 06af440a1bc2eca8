// The code tools: the edits that keep a module's text in step with its designed
// root (field declarations, event handlers, renames) and the author's helpers
// (class completion, heading/body jumps, uses clauses, comments, declarations).
// Each request reads the current text afresh into tokens and a code map; edits
// go through the text buffer, one undo step per request. Generated keywords
// follow the editor settings' keyword language. A missing class, method or
// place leaves the text as it is.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/editor/text_buffer.h"
#include "studio/editor/code_map.h"

class TComponent;

// What FindDeclaration needs from the editor window.
struct TDeclarationLookup {
  // The code map of a used module; null when there is no such module.
  std::function<std::unique_ptr<TZoCodeMap>(const std::string& ModuleName)> BuildModuleCodeMap;
  // Shows a declaration: its module, its lower-case name, its 0-based position.
  std::function<void(const std::string& UnitName, const std::string& LowerName, int Col, int Line)> OpenDeclaration;
  // Opens a used module by its name.
  std::function<void(const std::string& ModuleName)> OpenModuleByName;
};

class TCodeTools {
 public:
  // Language is the module's dialect ("PASCAL" or an extended one).
  TCodeTools(TTextBuffer& Buffer, std::string Language) : buffer_(Buffer), language_(std::move(Language)) {}

  // Declares Component in the class "T" + Root's name, below the last field of
  // its default section; a frame is declared with its VirtualClassName.
  void AddComponentField(TComponent* Root, TComponent* Component);
  void RemoveComponentField(TComponent* Root, TComponent* Component);
  // Shows an existing handler, or declares it in the class and writes an empty
  // body in the implementation.
  void CreateEventMethod(const std::string& MethodName, const std::string& ClassName, const std::string& Declaration,
                         const std::string& ImplementationHeading);
  void ShowMethodBody(const std::string& MethodName, const std::string& ClassName);
  // Writes the body of the method whose name is at the caret.
  void CompleteClassMethod();
  void JumpHeadingBody();
  // True when Word at the 1-based position has a declaration; with Open it is
  // shown through Lookup. Without an OpenDeclaration handler: false.
  bool FindDeclaration(const TDeclarationLookup& Lookup, const std::string& Word, int Col, int Line, bool Open);
  void GetUsedUnits(std::vector<std::string>& List);
  void AddUsedUnit(const std::string& ModuleName);
  void RenameComponent(TComponent* Component, const std::string& NewName, const std::string& OldName);
  void RenameUnit(const std::string& NewName);
  void ToggleComment();

 private:
  struct TModuleMap {
    TMemoTokens Tokens;
    TZoCodeMap Map;
    TZoProcItem* root() const { return Map.Root(); }
  };
  std::unique_ptr<TModuleMap> readModule(bool withMap = true) const;
  void insertLine(int y, const std::string& text);
  void deleteLine(int y);
  void replaceToken(const TMemoToken& token, const std::string& text);
  void showCaret(TTextPoint caret, bool showWindow);

  TTextBuffer& buffer_;
  std::string language_;
};
