/*
 * Translates between the XML application document and two forms in memory: a tree with folders,
 * and a flat list of modules. Both readers parse the whole text and check the root name before
 * they walk Metadata recursively; readNodes builds the tree and rejects nodes that are not
 * elements, while walkModules passes over them and collects modules parent first. Writing starts
 * from the tree alone. In every direction a module is an element named by its caption, with
 * Object, Code and Child below it.
 */
#include "project/app_document.h"

#include "platform/classes/name_compare.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/string_utils.h"
#include "project/xml_tree.h"

VELKO_CLASS_DEFINE(EAppDocumentError, Exception, [] { return static_cast<TObject*>(new EAppDocumentError); })

namespace {

constexpr char kRootName[] = "LumoEngineApp";
constexpr char kUnknownFormat[] = "Загрузка конфигурации не удалась. Не известный формат файла";
constexpr char kUnsupportedFormat[] = "Неподдерживаемый формат файла";

bool isMainModuleName(const std::string& name) { return SameName(name, "Main") || AnsiSameText(name, "главный"); }

// ---- LumoStudio

void readNodes(const std::vector<TXmlNode>& elements, TProjectNodes& into, TProjectDocument& doc) {
  for (const TXmlNode& e : elements) {
    if (!e.IsElement()) throw EInvalidCast(SInvalidCast);
    auto node = std::make_unique<TProjectNode>();
    node->Text = e.Name();
    // A later match overwrites an earlier one, and a node is visited before those in its Child.
    // The pointer stays valid when the node moves into the vector and when the document is
    // returned, because only the owning unique_ptr moves, not the node.
    if (isMainModuleName(node->Text)) doc.MainModule = node.get();
    // Without the attribute the node keeps niNone.
    if (e.HasAttribute("ImageIndex")) node->ImageIndex = StrToInt(e.Attribute("ImageIndex"));
    TXmlNode object = e.FindChild("Object");
    auto data = std::make_unique<TNodeObject>();
    data->Code = e.FindChild("Code").Text();
    data->Object = object.Text();
    data->ClassName = object.Attribute("ClassName");
    // With neither text the node gets no Data and so counts as a folder, even if a ClassName was
    // given.
    if (!data->Object.empty() || !data->Code.empty()) node->Data = std::move(data);
    if (TXmlNode child = e.FindChild("Child")) readNodes(child.Children(), node->Children, doc);
    into.push_back(std::move(node));
  }
}

// XML cannot carry control characters other than tab and line breaks: such a
// document could not be read back, so it is refused before anything is written.
void checkModuleText(const TProjectNode& node, const std::string& text) {
  // The bytes must be unsigned: as signed chars, UTF-8 bytes from 0x80 up would be negative and be
  // taken for control characters.
  for (unsigned char c : text)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
      throw EXMLWriteError("Модуль " + node.Text + " содержит управляющий символ #" + std::to_string(c) +
                           ", который нельзя записать в документ");
}

void writeNodes(TXmlNode parent, const TProjectNodes& nodes) {
  for (const auto& node : nodes) {
    // Only the folder of external modules stays out; a module may bear its name.
    if (!node->Data && SameName(node->Text, kExternalNodeName)) continue;
    // The node's children are skipped along with it, since the recursion below is not reached.
    if (node->Data && node->Data->Unsaved) continue;
    TXmlNode e = parent.AddElement(node->Text);
    e.SetAttribute("ImageIndex", std::to_string(node->ImageIndex));
    if (node->Data) {
      checkModuleText(*node, node->Data->Object);
      checkModuleText(*node, node->Data->ClassName);
      checkModuleText(*node, node->Data->Code);
      // Object and Code are both written even when empty, so a code-only module still has an
      // Object element with an empty ClassName.
      e.AddElement("Object", node->Data->Object).SetAttribute("ClassName", node->Data->ClassName);
      e.AddElement("Code", node->Data->Code);
    }
    // The test looks at the children before any are left out, so Child may end up empty; readNodes
    // then adds nothing.
    if (!node->Children.empty()) writeNodes(e.AddElement("Child"), node->Children);
  }
}

// ---- LumoRun

// The first element among the nodes, from Start on; none when there is none.
std::size_t nextElement(const std::vector<TXmlNode>& nodes, std::size_t start) {
  while (start < nodes.size() && !nodes[start].IsElement()) ++start;
  // When no element is left this is nodes.size(), which ends the loop in walkModules.
  return start;
}

void walkModules(const std::vector<TXmlNode>& siblings, bool firstModule, TRunDocument& doc) {
  for (std::size_t i = nextElement(siblings, 0); i < siblings.size(); i = nextElement(siblings, i + 1)) {
    const TXmlNode& e = siblings[i];
    std::string code = e.FindChild("Code").Text();
    // Copied, not moved, because the module entry below takes the code as well. It is set even
    // when the first element has neither text and gets no entry in Modules.
    if (firstModule) doc.MainSource = code;
    TXmlNode object = e.FindChild("Object");
    std::string form = object.Text();
    if (!form.empty() || !code.empty()) {
      auto node = std::make_unique<TNodeObject>();
      // Only the first top-level element starts as used; nested calls pass false for firstModule.
      node->Used = firstModule;
      node->Object = std::move(form);
      node->Code = std::move(code);
      node->ClassName = object.Attribute("ClassName");
      // Added before descending into Child, so a parent precedes its nested modules and wins a
      // lookup over one of the same name.
      doc.Modules.Add(e.Name(), std::move(node));
    }
    firstModule = false;
    // Nested modules count only when the first node inside Child is an element.
    std::vector<TXmlNode> nested = e.FindChild("Child").Children();
    if (!nested.empty() && nested.front().IsElement() && !nested.front().Name().empty())
      walkModules(nested, false, doc);
  }
}

}  // namespace

TProjectDocument ReadProjectDocument(std::string_view Text, const std::string& Source) {
  TXmlDocument xml = TXmlDocument::Parse(Text, Source);
  TXmlNode root = xml.Root();
  if (root.Name() != kRootName) throw EAppDocumentError(kUnknownFormat);
  TXmlNode options = root.FindChild("Options");
  // Both parts are checked before any module is read, so a document lacking one fails with the
  // format message and not with an error about some module.
  if (!options) throw EAppDocumentError(kUnknownFormat);
  TXmlNode metadata = root.FindChild("Metadata");
  if (!metadata) throw EAppDocumentError(kUnknownFormat);
  TProjectDocument doc;
  doc.OptionsText = options.Text();
  readNodes(metadata.Children(), doc.Nodes, doc);
  return doc;
}

std::string WriteProjectDocument(const std::string& OptionsText, const TProjectNodes& Nodes) {
  TXmlDocument xml(kRootName);
  TXmlNode root = xml.Root();
  // Neither reader here looks at this attribute.
  root.SetAttribute("Version", "1");
  root.AddElement("Options", OptionsText);
  writeNodes(root.AddElement("Metadata"), Nodes);
  return xml.Save();
}

TNodeObject* TModuleList::Add(const std::string& Name, std::unique_ptr<TNodeObject> Node) {
  // The returned pointer outlives growth of the vector: it refers to the node on the heap, not to
  // the slot. The list keeps ownership.
  items_.emplace_back(Name, std::move(Node));
  return items_.back().second.get();
}

TNodeObject* TModuleList::Find(std::string_view Name) const {
  for (const auto& [name, node] : items_)
    if (AnsiSameText(name, Name)) return node.get();
  return nullptr;
}

TRunDocument ReadRunDocument(std::string_view Text, const std::string& Source) {
  TXmlDocument xml = TXmlDocument::Parse(Text, Source);
  TXmlNode root = xml.Root();
  if (root.Name() != kRootName) throw EAppDocumentError(kUnsupportedFormat);
  TRunDocument doc;
  if (TXmlNode options = root.FindChild("Options")) {
    // The flag tells an empty Options element from a missing one, as OptionsText is empty in both
    // cases.
    doc.HasOptions = true;
    doc.OptionsText = options.Text();
  }
  if (TXmlNode metadata = root.FindChild("Metadata")) {
    doc.HasMetadata = true;
    walkModules(metadata.Children(), true, doc);
  }
  return doc;
}
