// The application document (".lm9"): an XML document with the root element
// LumoEngineApp holding the project options as component text (Options) and the
// module tree (Metadata). LumoStudio reads it into its project tree and writes
// it back; LumoRun reads the same text into a flat list of modules. The two
// readers differ in what they forgive, and each keeps its own error texts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils_exceptions.h"

class TDesignerHook;

// The document is no application document (wrong root, missing parts).
VELKO_EXCEPTION(EAppDocumentError, Exception)

// What a project keeps per module: its designed root's form text and class
// name (both empty for a code-only module and for the program) and its source.
struct TNodeObject {
  std::string Object;
  std::string ClassName;
  std::string Code;
  // Came from or went to the external-module folder; never stored in the document.
  bool External = false;
  // Set when the compiler asked for the module's source.
  bool Used = false;
  // LumoStudio: a module made in the editor and never stored. It is listed in
  // the tree at once; its first save asks for its name and folder, and it is
  // never written to the document before that.
  bool Unsaved = false;
  // LumoStudio: the designer of a designed root kept alive while no editor page
  // shows it. Not owned.
  TDesignerHook* Designer = nullptr;
};

// Image numbers of project tree nodes.
constexpr int niNone = -1, niFolder = 0, niDesignedModule = 1, niCodeModule = 2;

// A node of the project tree: a folder (no Data), the program or a module.
struct TProjectNode {
  std::string Text;
  int ImageIndex = niNone;
  std::unique_ptr<TNodeObject> Data;
  std::vector<std::unique_ptr<TProjectNode>> Children;
};
using TProjectNodes = std::vector<std::unique_ptr<TProjectNode>>;

// The caption of the folder node of external modules, compared without regard to
// ASCII case; that folder is never written into the document.
inline constexpr char kExternalNodeName[] = "External";

// ---------------------------------------------------------------------------
// LumoStudio's reading and writing.

struct TProjectDocument {
  std::string OptionsText;
  TProjectNodes Nodes;
  // The last node named "Main" (ASCII case ignored) or "главный" (case ignored)
  // in document order; nullptr when none.
  TProjectNode* MainModule = nullptr;
};

// Raises EAppDocumentError "Загрузка конфигурации не удалась. Не известный формат
// файла" for another root or a missing Options or Metadata, EXMLReadError for
// malformed XML (naming Source), EConvertError for an ImageIndex that is no
// integer and EInvalidCast for a non-element where a module element belongs.
TProjectDocument ReadProjectDocument(std::string_view Text, const std::string& Source);

// The document text; the folder node "External" is left out with its subtree. A
// node caption that cannot be an element name, or a module text holding a
// control character XML cannot carry, raises EXMLWriteError naming it.
std::string WriteProjectDocument(const std::string& OptionsText, const TProjectNodes& Nodes);

// ---------------------------------------------------------------------------
// LumoRun's reading.

// LumoRun's modules by name, in document order and then the external ones.
// Duplicates are kept; lookups take the first match.
class TModuleList {
 public:
  TNodeObject* Add(const std::string& Name, std::unique_ptr<TNodeObject> Node);
  // Names compare as the platform's string lists do (case ignored, UTF-8 aware).
  TNodeObject* Find(std::string_view Name) const;
  int Count() const { return int(items_.size()); }
  const std::string& Names(int Index) const { return items_.at(Index).first; }
  TNodeObject* Objects(int Index) const { return items_.at(Index).second.get(); }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TNodeObject>>> items_;
};

struct TRunDocument {
  bool HasOptions = false;
  std::string OptionsText;
  bool HasMetadata = false;
  // The source of the first module element, the main program.
  std::string MainSource;
  // Every module element with a form text or a source, depth first.
  TModuleList Modules;
};

// Raises EAppDocumentError "Неподдерживаемый формат файла" for another root and
// EXMLReadError for malformed XML (naming Source). Options and Metadata may be
// missing; nodes that are not elements are passed over.
TRunDocument ReadRunDocument(std::string_view Text, const std::string& Source);
