// The rows of a completion request: the dotted name before the caret resolved
// against the module's code map, the maps of the modules it uses and the IDE's
// compiler instance, and the rows of what it leads to. Maps are built for the
// request and dropped after it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"
#include "platform/gui/graphics_types.h"
#include "platform/editor/text_buffer.h"
#include "studio/editor/code_map.h"

class TVpCompiler;

// Completion kinds, shared with the engine's symbol list.
enum {
  ckProperty = 0,
  ckIndexedProperty = 1,
  ckObject = 2,
  ckVariable = 3,
  ckProcedure = 4,
  ckFunction = 5,
  ckField = 6,
  ckKeyword = 7,
  ckTable = 8,
  ckInParameter = 9,
  ckOutParameter = 10,
  ckConstant = 11,
  ckNoTag = 12,
  ckType = 13,
};

using TAddCompletionItemProc =
    std::function<void(int Kind, const std::string& Name, const std::string& Params, const std::string& TypeText)>;

class TCompletionItem {
 public:
  int Kind = 0;
  std::string Params;
  std::string TypeText;
};

// The tag drawn before a row of a kind (eight characters; empty without one)
// and its colours, normal and selected.
struct TCompletionTag {
  const char* Text;
  TColor Normal;
  TColor Selected;
};
TCompletionTag CompletionTag(int Kind);

// The published properties of a native class of the kinds asked, sorted by name.
class TPropList {
 public:
  TPropList(TClass AClass, TSetOf<TTypeKind> Kinds);
  int Count() const { return int(items_.size()); }
  PPropInfo GetItem(int Index) const { return items_.at(std::size_t(Index)); }

 private:
  std::vector<PPropInfo> items_;
};
// Every kind a published property can have.
TSetOf<TTypeKind> AllPropertyKinds();

struct TCompletionRequest {
  std::string Text;
  std::string Language;
  TTextPoint Caret;  // 1-based
  std::function<std::unique_ptr<TZoCodeMap>(const std::string& ModuleName)> BuildModuleCodeMap;
  TVpCompiler* Compiler = nullptr;
  // Every symbol of the compiler, for a request without qualifiers.
  std::function<void(const TAddCompletionItemProc& Add)> EnumEngineSymbols;
};

// What the request found before the caret.
struct TCompletionContext {
  std::string Prefix;
  std::vector<std::string> Qualifiers;
};

void CollectCompletionRows(const TCompletionRequest& Request, TCompletionContext& Context,
                           const TAddCompletionItemProc& Add);
