/*
 * Keeps the open project as a tree of nodes plus an options object, and moves module text between
 * project documents, that tree, editor pages and external module files. Opening builds the new
 * document aside, clears the old project, then installs the new one; saving first stores modified
 * pages into the tree and then writes the tree. A non-null ProjectOptions is what "open" means, so
 * the order in which it is set or cleared matters throughout. Nodes own their children and module
 * data, while everyone else holds plain pointers that die with the node. Views and the form
 * designer are reached through optional callbacks.
 */
#include "studio/shell/project_model.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builtins/process_environment.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"
#include "project/module_files.h"
#include "project/project_options.h"
#include "project/url_fetch.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/ide_keywords.h"
#include "studio/editor/memo_tokens.h"
#include "studio/editor/page_module.h"
#include "studio/shell/env_options.h"
#include "studio/shell/module_dialog.h"
#include "studio/shell/project_design.h"
#include "platform/rtl/scoped_value.h"

namespace {

constexpr int kHistoryLength = 10;
constexpr char kProductName[] = "Велко-Паскаль";
constexpr char kNoProject[] = "Нет открытого проекта";

// Everything up to and including the last "\", "/" or ":".
std::string FolderPart(const std::string& Name) {
  const std::size_t end = Name.find_last_of("\\/:");
  return end == std::string::npos ? std::string() : Name.substr(0, end + 1);
}

std::string ReadLocalDocument(const std::string& Name) {
  std::error_code ignored;
  // With the error_code overload a failed file query yields false instead of a filesystem_error,
  // so an unreachable path is reported by this same message. Directories are refused here too.
  if (!std::filesystem::is_regular_file(Name, ignored)) throw Exception("Файл " + Name + " не найден");
  // Binary mode keeps the line ends as stored. An empty file gives an empty string: inserting an
  // empty buffer only sets the fail state of the string stream, which is not consulted.
  std::ifstream in(Name, std::ios::binary);
  if (!in) throw EFOpenError("Unable to open file \"" + Name + "\"");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The program text of a new project, in the keyword language of generated code.
std::string NewProgramText(const std::string& Language) {
  // Language picks only the assignment sign: "VPASCAL" gives "MainForm =
  // TMainForm.Create(Application);", any other value gives ":=" in that place.
  const std::string assign = Language == "VPASCAL" ? "=" : ":=";
  return KeywordText(icProgram) + " NewProject;\r\n\r\n" + KeywordText(icUses) + " Main;\r\n\r\n" +
         KeywordText(icBegin) + "\r\n  MainForm " + assign + " TMainForm.Create(Application);\r\n" +
         KeywordText(icEnd) + ".";
}

// The first line of a form text: "object Name: TClass".
void FormHeader(const std::string& Form, std::string& Name, std::string& Class) {
  std::string line = Form.substr(0, Form.find_first_of("\r\n"));
  line = Trim(line);
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos) return;
  line = Trim(line.substr(blank + 1));  // past "object" or "inherited"
  const std::size_t colon = line.find(':');
  Name = Trim(line.substr(0, colon));
  Class = colon == std::string::npos ? std::string() : Trim(line.substr(colon + 1));
}

std::string FormClass(const std::string& Form) {
  std::string name, cls;
  FormHeader(Form, name, cls);
  return cls;
}

template <typename Visit>
void EachNode(const TProjectNodes& Nodes, const Visit& visit) {
  for (const auto& node : Nodes) {
    visit(*node);
    EachNode(node->Children, visit);
  }
}

template <typename Test>
TProjectNode* FirstNode(const TProjectNodes& Nodes, const Test& test) {
  for (const auto& node : Nodes) {
    if (test(*node)) return node.get();
    if (TProjectNode* found = FirstNode(node->Children, test)) return found;
  }
  return nullptr;
}

// Looks strictly below Ancestor; the ancestor itself does not count, which is why MoveNode
// compares the two nodes separately.
bool Contains(const TProjectNode& Ancestor, const TProjectNode* Node) {
  for (const auto& child : Ancestor.Children)
    if (child.get() == Node || Contains(*child, Node)) return true;
  return false;
}

// Hands the options' path-change event to the model, which is no object itself.
class TExternalPathListener : public TObject {
 public:
  explicit TExternalPathListener(TProjectModel* Model) : model_(Model) {}
  void Changed(TObject* Sender) { model_->ExternalPathChanged(Sender); }

 private:
  // Not owned. The model owns this listener, so the pointer stays valid for the listener's whole
  // life.
  TProjectModel* model_;
};

void ModuleSaveDialogSetUp(TSaveDialog& dialog, bool Extended) {
  dialog.DefaultExt = ModuleSourceExt(Extended);
  dialog.Filter = Extended ? "Velko Pascal|*.vp" : "Pascal|*.pas";
}

}  // namespace

// Used to place a form file beside its source: "lib.v2/Unit1.pas" with ".md" gives
// "lib.v2/Unit1.md".
std::string WithExtension(const std::string& FileName, const std::string& Extension) {
  std::filesystem::path path(FileName);
  path.replace_extension(Extension);
  return path.string();
}

bool NodeComesBefore(const TProjectNode& A, const TProjectNode& B) {
  // The image decides what counts as a module here, not the presence of Data. A module "Zeta"
  // therefore precedes a folder "Alpha".
  const bool moduleA = A.ImageIndex > niFolder, moduleB = B.ImageIndex > niFolder;
  if (moduleA != moduleB) return moduleA;
  // Equal captions give false in both directions, which the strict ordering required by
  // std::stable_sort depends on.
  return AnsiCompareStr(A.Text, B.Text) < 0;
}

// The listener merely stores the pointer, so handing out "this" before construction has finished
// is allowed; it must not call back into the model from its constructor.
TProjectModel::TProjectModel()
    : history_(std::make_unique<TStringList>()), pathListener_(std::make_unique<TExternalPathListener>(this)) {}

TNotifyEvent TProjectModel::pathChangedEvent() const {
  // The listener is held as a plain TObject, which lets its class stay local to this source. The
  // cast is valid because the constructor stores no other type there.
  return TNotifyEvent::Of<&TExternalPathListener::Changed>(static_cast<TExternalPathListener*>(pathListener_.get()));
}

TProjectModel::~TProjectModel() {
  Nodes.clear();
  // The options carry an event bound to pathListener_. Deleting them in the destructor body,
  // before the members are destroyed, means the listener is still there while the options go away.
  delete ProjectOptions;  // the model owns the options of the open project
}

std::string TProjectModel::ProjectLanguage() const {
  return ProjectOptions ? ProjectOptions->Language : std::string("PASCAL");
}

bool TProjectModel::IsExtendedDialect() const { return SameName(ProjectLanguage(), "VPASCAL"); }

void TProjectModel::SetReadOnly(bool Value) {
  // Without a change nothing is sent, so the inspector hook is called only on real transitions.
  // Turning read-only on leaves open pages alone; OpenModuleNode applies the state to pages opened
  // afterwards.
  if (Value == readOnly_) return;
  readOnly_ = Value;
  if (ProjectDesign().EnableObjectInspector) ProjectDesign().EnableObjectInspector(!Value);
  if (Value || !EditorForm) return;
  for (int i = 0; i < EditorForm->PageCount(); ++i)
    if (TPageModule* page = EditorForm->GetPage(i); page && !page->External) page->SetReadOnly(false);
}

void TProjectModel::SetProjectName(const std::string& Name) {
  // An unchanged name skips the copy into the options and the caption callback as well. Code that
  // installs new options under the same name must therefore fill AppName itself.
  if (Name == ProjectName) return;
  ProjectName = Name;
  if (ProjectOptions) ProjectOptions->AppName = Name;
  if (OnCaptionChanged) OnCaptionChanged(Name.empty() ? kProductName : std::string(kProductName) + " - " + Name);
}

void TProjectModel::changed() const {
  if (OnNodesChanged) OnNodesChanged();
}

void TProjectModel::expand(TProjectNode* Node, bool Recurse) const {
  if (Node && OnExpandNode) OnExpandNode(Node, Recurse);
}

// ---- opening, saving, closing

void TProjectModel::CreateNewProject(const std::string& Language) {
  // An editor window can exist without a project, for modules saved straight to files, so both
  // conditions are tested.
  if (IsProjectOpen() || EditorForm) {
    ShowMessage("Закройте текущий проект");
    return;
  }
  if (OnClearBreakPoints) OnClearBreakPoints();
  SetReadOnly(false);
  SetProjectName("NewProject");
  ProjectOptions = new TProjectOptions(nullptr);
  // SetProjectName above ran while there were no options yet, so the name has to be copied here by
  // hand.
  ProjectOptions->AppName = ProjectName;
  ProjectOptions->Title = ProjectName;
  ProjectOptions->Language = Language;
  ProjectOptions->OnExternalPathChange = pathChangedEvent();
  auto program = std::make_unique<TNodeObject>();
  program->Code = NewProgramText(Language);
  // This must be the first node added: ProgramNode() is simply the front of Nodes. FileName stays
  // empty, which makes the first SaveProject ask for a file.
  TProjectNode* programNode = AddNode(nullptr, ProjectName, niCodeModule, std::move(program));
  AddNode(programNode, "Main", niDesignedModule, std::make_unique<TNodeObject>());
  if (ProjectDesign().NewFormModule) ProjectDesign().NewFormModule(true);
  expand(programNode, false);
}

void TProjectModel::OpenProject(const std::string& Name) {
  // Everything is read and checked before the open project changes.
  std::string text;
  bool fetched = IsHttpURL(Name) || IsFtpURL(Name);
  text = fetched ? FetchURL(Name) : ReadLocalDocument(Name);
  // The name without its login goes to the document reader and the script environment variables,
  // while FileName keeps the full name as it was given.
  const std::string shownName = URLWithoutCredentials(Name);
  TProjectDocument document = ReadProjectDocument(text, shownName);
  auto options = std::make_unique<TProjectOptions>(nullptr);
  TObjectTextReader reader;
  reader.ReadRootComponent(document.OptionsText, options.get());
  // These pointers refer to data still owned by the local document. They survive the later move
  // into Nodes because each node lives behind its own unique_ptr and moving the container does not
  // relocate it.
  std::vector<TNodeObject*> dataModules;
  EachNode(document.Nodes, [&](TProjectNode& node) {
    if (node.Data && FormClass(node.Data->Object) == "TDataModule") dataModules.push_back(node.Data.get());
  });
  // From here on the old project is gone. If creating a data module throws, the new options and
  // nodes have not been installed yet, so the model is left with no project open instead of half
  // of one.
  clearProject();
  // Covers a failure part way through the list: designers already created for earlier data modules
  // are closed during unwinding. On success the guard is dismissed, because those designers must
  // stay alive for their nodes.
  TScopeExit closeDesigners([&] {
    if (ProjectDesign().CloseAllDesigners) ProjectDesign().CloseAllDesigners();
  });
  for (TNodeObject* data : dataModules) instantiateDataModule(*data);
  closeDesigners.Dismiss();

  SetEnvironmentVariable("VELKO_SCRIPT_NAME", shownName);
  SetEnvironmentVariable("VELKO_SCRIPT_DIR", FolderPart(shownName));
  if (OnClearBreakPoints) OnClearBreakPoints();
  // A fetched project has no local file to write back to. Being read-only makes SaveProject ask
  // for a target, and a successful save there lifts the state again.
  SetReadOnly(fetched);
  // Must come before SetProjectName, which writes the chosen name into ProjectOptions. When the
  // document has no AppName, the program node's caption thus becomes the AppName too.
  ProjectOptions = options.release();
  Nodes = std::move(document.Nodes);
  FileName = Name;
  Modified = false;
  // The caption names the open program, as after a new project.
  SetProjectName(!ProjectOptions->AppName.empty() ? ProjectOptions->AppName
                 : ProgramNode()                  ? ProgramNode()->Text
                                                  : std::string());
  changed();
  expand(ProgramNode(), false);
  if (!ProjectOptions->ExternalPath().empty()) {
    ProjectOptions->OnExternalPathChange = pathChangedEvent();
    // Called by hand because the path was read before the event was connected. clearProject
    // emptied ExternalFolder, so a path that resolves counts as new and its modules are loaded.
    ExternalPathChanged(ProjectOptions);
  }
  // MainModule points at a node that now belongs to Nodes. Adding the external modules above may
  // have grown the child lists, but that does not move the nodes themselves.
  if (TProjectNode* main = document.MainModule) {
    OpenModuleNode(main, true);
    if (!main->Children.empty()) expand(main, false);
  }
  // Drops whatever set the flag while external modules were loaded and the main page was opened,
  // so a project just opened starts unmodified.
  Modified = false;
}

void TProjectModel::storeModifiedPages() {
  if (!EditorForm) return;
  // External pages go to their own files, the others into the tree. Both paths may show a dialog,
  // and cancelling it leaves that page modified while the loop goes on with the rest.
  for (int i = EditorForm->PageCount() - 1; i >= 0; --i) {
    TPageModule* page = EditorForm->GetPage(i);
    if (!page || !page->GetModified()) continue;
    if (page->External) SaveAsExternalModule(page);
    else SaveModulePage(page);
  }
}

bool TProjectModel::SaveProject(bool Ask) {
  if (!IsProjectOpen()) {
    ShowMessage(kNoProject);
    return false;
  }
  std::string target = FileName;
  // The dialog comes before any page is stored, so cancelling it changes neither the tree nor the
  // files.
  if (Ask || readOnly_ || target.empty()) {
    TSaveDialog dialog(nullptr);
    dialog.Filter = "Файлы конфигурации|*.lm9";
    dialog.DefaultExt = ".lm9";
    dialog.Options.Include(ofOverwritePrompt);
    dialog.FileName = ProjectName;
    if (!dialog.Execute()) return false;
    target = dialog.FileName;
  }
  // Pages first, since the document is written from the nodes and would otherwise carry the module
  // text of the previous store.
  storeModifiedPages();
  TObjectTextWriter writer;
  const std::string document = WriteProjectDocument(writer.WriteRootComponent(ProjectOptions), Nodes);
  WriteSettingsFile(target, document);
  // The state follows only after the write has returned. If writing throws, FileName, Modified and
  // the read-only state keep their old values.
  FileName = target;
  Modified = false;
  SetReadOnly(false);
  AddToHistory();
  return true;
}

void TProjectModel::CloseProject() {
  if (EditorForm) {
    EditorForm->CloseAllPages();
    // Lets messages queued by closing the pages run before the window is asked whether it is
    // empty. Handlers run here too, so EditorForm is tested afresh below instead of being assumed
    // to exist.
    Application->ProcessMessages();
  }
  // Only a page that refused to close keeps the project open; a window
  // left without pages goes with the project.
  if (EditorForm && !EditorForm->ReleaseIfEmpty()) return;
  if (!IsProjectOpen()) return;
  if (Modified) {
    const int answer =
        MessageBoxFlags("Сохранить изменения в проекте?", ProjectName, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    if (answer == IDYES) {
      SaveProject(false);
      // The flag tells whether the save went through: SaveProject clears it on success and leaves
      // it set when its file dialog is cancelled, in which case the project stays open.
      if (Modified) return;
    }
  }
  // Has to precede clearProject, which empties FileName; AddToHistory ignores an empty name.
  AddToHistory();
  clearProject();
}

void TProjectModel::clearProject() {
  delete ProjectOptions;  // the model owns the options of the open project
  // Nulled before SetProjectName runs, because that method writes through ProjectOptions whenever
  // it is set and would otherwise touch the deleted object.
  ProjectOptions = nullptr;
  SetProjectName("");
  FileName.clear();
  ExternalFolder.clear();
  Nodes.clear();
  Modified = false;
  if (ProjectDesign().CloseAllDesigners) ProjectDesign().CloseAllDesigners();
  if (OnClearBreakPoints) OnClearBreakPoints();
  changed();
}

void TProjectModel::OpenProjectDialog() {
  if (IsProjectOpen()) CloseProject();
  // Still open means the user cancelled or a page refused to close, so the file dialog is not
  // shown.
  if (IsProjectOpen()) return;
  TOpenDialog dialog(nullptr);
  dialog.Filter = "Приложения|*.lm9";
  if (dialog.Execute()) OpenProject(dialog.FileName);
}

void TProjectModel::OpenProjectURL() {
  if (IsProjectOpen()) CloseProject();
  if (IsProjectOpen()) return;
  const std::string url = InputBox("Open Url", "Введите URL http или ftp", "http://");
  // The prompt starts with just the scheme, which is 7 characters for http and 6 for ftp. The
  // length tests reject a bare scheme, so confirming the default text opens nothing.
  if ((url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("ftp://", 0) == 0 && url.size() > 6))
    OpenProject(url);
}

void TProjectModel::AppNameChanged(const std::string& Name) {
  TProjectNode* program = ProgramNode();
  if (!program || program->Text == Name) return;
  program->Text = Name;
  changed();
  if (!program->Data) return;
  TStringList lines;
  lines.SetText(program->Data->Code);
  TZoMemoParser parser;
  // Parses the list's own text instead of the stored code, so that token line numbers index the
  // same lines that Put replaces.
  parser.Init(lines.Text(), ProjectLanguage());
  TMemoTokens tokens;
  parser.Tokenize(tokens);
  for (int i = 0; i < tokens.Count(); ++i) {
    const TMemoToken& token = tokens.Item(i);
    if (token.Code != icProgram) continue;
    // The whole line holding the first program keyword is replaced: with Name "Demo" it becomes
    // "program Demo;". Later program tokens are not looked at, and without one the code stays as
    // it was.
    if (token.Line < lines.Count()) lines.Put(token.Line, "program " + Name + ";");
    program->Data->Code = lines.Text();
    Modified = true;
    return;
  }
}

void TProjectModel::AddToHistory() {
  if (FileName.empty()) return;
  // Reopening a listed project moves its entry to the front instead of adding a second one. With
  // ten entries a new name makes eleven, and the loop below drops the one at index 10.
  const int at = history_->IndexOf(FileName);
  if (at >= 0) history_->Move(at, 0);
  else history_->Insert(0, FileName);
  while (history_->Count() > kHistoryLength) {
    delete history_->GetObject(history_->Count() - 1);  // the history owns the objects beside its names
    history_->Delete(history_->Count() - 1);
  }
  // Without a settings folder the list lives in memory only, and OnHistoryChanged is not raised
  // either.
  if (SettingsFolder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(SettingsFolder, ignored);
  // Entries may be URLs with their logins: the file is the user's alone.
  WriteSettingsFile(SettingsFolder + "history.txt", history_->Text(), true);
  if (OnHistoryChanged) OnHistoryChanged();
}

// ---- queries

TProjectNode* TProjectModel::FindModuleNode(const std::string& Name, bool IncludeFolders) const {
  const std::string lower = UTF8LowerCase(Name);
  return FirstNode(Nodes, [&](const TProjectNode& node) {
    return (node.Data || IncludeFolders) && UTF8LowerCase(node.Text) == lower;
  });
}

TProjectNode* TProjectModel::ParentOf(const TProjectNode* Node) const {
  return FirstNode(Nodes, [&](const TProjectNode& node) {
    return std::any_of(node.Children.begin(), node.Children.end(), [&](const auto& c) { return c.get() == Node; });
  });
}

// A node that is not in the tree also yields the top-level list, since it has no parent. takeNode
// relies on this: its search then fails there and returns nullptr.
TProjectNodes& TProjectModel::siblingsOf(const TProjectNode* Node) {
  TProjectNode* parent = ParentOf(Node);
  return parent ? parent->Children : Nodes;
}

std::string TProjectModel::GetModuleCode(const std::string& Name) const {
  TProjectNode* node = FindModuleNode(Name, false);
  // Data can be dereferenced because a search without folders matches only nodes that have it.
  return node ? node->Data->Code : std::string();
}

void TProjectModel::ListModulesNotIn(TStrings* List, const TStrings* Excluded) const {
  bool program = true;
  EachNode(Nodes, [&](const TProjectNode& node) {
    if (!node.Data) return;
    // The first node with module data is taken to be the program and is skipped whatever its name
    // is.
    if (program) {
      program = false;
      return;
    }
    const std::string lower = AsciiLowerCase(node.Text);
    for (int i = 0; Excluded && i < Excluded->Count(); ++i)
      if (Excluded->Get(i) == lower) return;
    List->Add(node.Text);
  });
}

void TProjectModel::ListFrames(TStrings* List) const {
  EachNode(Nodes, [&](const TProjectNode& node) {
    if (!node.Data || node.Data->Object.empty()) return;
    std::string name, cls;
    FormHeader(node.Data->Object, name, cls);
    if (SameName(cls, "TZoFrame") || SameName(cls, "TFrame"))
      List->AddObject(name + ": " + node.Data->ClassName,
                      reinterpret_cast<TObject*>(const_cast<TProjectNode*>(&node)));
  });
}

std::string TProjectModel::GetFormTextByClassName(const std::string& ClassName) const {
  TProjectNode* node =
      FirstNode(Nodes, [&](const TProjectNode& n) { return n.Data && AnsiSameText(n.Data->ClassName, ClassName); });
  return node ? node->Data->Object : std::string();
}

bool TProjectModel::NodeNameExists(const std::string& Name) const { return FindModuleNode(Name, true) != nullptr; }

bool TProjectModel::ComponentNameExists(const std::string& Name) const {
  const std::string lower = UTF8LowerCase(Name);
  return FirstNode(Nodes, [&](const TProjectNode& node) {
           if (!node.Data || node.Data->Object.empty()) return false;
           std::string name, cls;
           FormHeader(node.Data->Object, name, cls);
           return UTF8LowerCase(name) == lower;
         }) != nullptr;
}

void TProjectModel::ForgetDesigner(const TDesignerHook* Designer) {
  EachNode(Nodes, [Designer](TProjectNode& node) {
    if (node.Data && node.Data->Designer == Designer) node.Data->Designer = nullptr;
  });
}

void TProjectModel::ResetUsedFlags() {
  EachNode(Nodes, [](TProjectNode& node) {
    if (node.Data) node.Data->Used = false;
  });
}

// ---- tree commands

TProjectNode* TProjectModel::AddNode(TProjectNode* Parent, const std::string& Caption, int ImageIndex,
                                     std::unique_ptr<TNodeObject> Data) {
  auto node = std::make_unique<TProjectNode>();
  node->Text = Caption;
  node->ImageIndex = ImageIndex;
  node->Data = std::move(Data);
  TProjectNodes& into = Parent ? Parent->Children : Nodes;
  into.push_back(std::move(node));
  // The result is read from the end of the list after this notification, so a handler must not
  // add, remove or reorder siblings here. Modified is left to the caller.
  changed();
  return into.back().get();
}

// Detaches without notifying the views, so that a move can put the node back first. Every caller
// has to call changed(), directly or through AddNode or a sort. Dropping the result destroys the
// whole subtree.
std::unique_ptr<TProjectNode> TProjectModel::takeNode(TProjectNode* Node) {
  TProjectNodes& siblings = siblingsOf(Node);
  auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == Node; });
  if (at == siblings.end()) return nullptr;
  std::unique_ptr<TProjectNode> taken = std::move(*at);
  siblings.erase(at);
  return taken;
}

void TProjectModel::DeleteNode(TProjectNode* Node) {
  takeNode(Node);
  changed();
}

void TProjectModel::DeleteSelectedNode(TProjectNode* Node) {
  if (!Node || Node == ProgramNode()) return;
  if (!Node->Children.empty()) {
    ShowMessage("Объект имеет вложения и не может быть удален");
    return;
  }
  // Editor pages find their node by caption, so deleting the node of an open page would leave that
  // page without its module.
  if (EditorForm && EditorForm->FindPageByName(Node->Text)) {
    ShowMessage("Объект открыт в редакторе и не может быть удален");
    return;
  }
  if (MessageBoxFlags("Удалить выбранный узел?", "Менеджер проекта", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  DeleteNode(Node);
  Modified = true;
}

void TProjectModel::SortChildren(TProjectNode* Parent) {
  TProjectNodes& children = Parent ? Parent->Children : Nodes;
  // Stable, so nodes with equal captions keep their relative order. A null Parent sorts the top
  // level, whose first node is the one ProgramNode() returns.
  std::stable_sort(children.begin(), children.end(),
                   [](const auto& a, const auto& b) { return NodeComesBefore(*a, *b); });
  changed();
}

void TProjectModel::SortSiblings(TProjectNode* Node) { SortChildren(ParentOf(Node)); }

void TProjectModel::MoveNode(TProjectNode* Node, TProjectNode* Target) {
  // A node moved below itself would be cut off from the tree together with its target, hence the
  // Contains test.
  if (!Node || !Target || Node == Target || Contains(*Node, Target)) return;
  // Taken out before the target's position is looked up, because erasing shifts the siblings. For
  // A, B, C, dropping A on C first leaves B, C and then gives B, A, C.
  std::unique_ptr<TProjectNode> moving = takeNode(Node);
  if (!moving) return;
  if (Target->ImageIndex > niFolder && !IsTopLevel(Target)) {
    TProjectNodes& siblings = siblingsOf(Target);
    auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == Target; });
    siblings.insert(at, std::move(moving));
  } else {
    Target->Children.push_back(std::move(moving));
  }
  changed();
}

void TProjectModel::RenameNode(TProjectNode* Node, const std::string& Caption) {
  Node->Text = Caption;
  changed();
}

// ---- editor pages

void TProjectModel::instantiateDataModule(TNodeObject& Data) const {
  const TProjectDesign& design = ProjectDesign();
  if (!design.LoadRootFromText) return;
  TComponent* root = nullptr;
  TCustomForm* host = nullptr;
  design.LoadRootFromText(Data.Object, root, host);
  Data.Designer = design.DesignerOfHost ? design.DesignerOfHost(host) : nullptr;
  if (Data.Designer && design.ParkDesigner) design.ParkDesigner(Data.Designer);
}

TPageModule* TProjectModel::OpenModuleNode(TProjectNode* Node, bool ShowDesigner) {
  if (!Node) return nullptr;
  // A folder has no page: the request expands its whole subtree instead and returns nullptr.
  if (!Node->Data) {
    if (!Node->Children.empty()) expand(Node, true);
    return nullptr;
  }
  TEditorForm* editor = EnsureEditorForm();
  if (TPageModule* page = editor->FindPageByName(Node->Text)) {
    editor->PageControl1->SetActivePage(page);
    editor->Show();
    return page;
  }
  editor->Show();
  const TProjectDesign& design = ProjectDesign();
  TComponent* root = nullptr;
  TCustomForm* host = nullptr;
  // A live designer takes precedence over the form text, which would create a second instance.
  // With neither, root and host stay null and the page shows code only.
  if (Node->Data->Designer && design.StartDesigning) {
    design.StartDesigning(Node->Data->Designer, root, host);
  } else if (!Node->Data->Object.empty() && design.LoadRootFromText) {
    design.LoadRootFromText(Node->Data->Object, root, host);
  }
  TPageModule* page = editor->OpenModulePage(root, host, Node->Text, Node->Data->Code, ProjectLanguage());
  page->External = Node->Data->External;
  page->SetReadOnly(readOnly_ || Node->Data->External);
  editor->PageControl1->SetActivePage(page);
  if (root && ShowDesigner) {
    if (design.UpdateGrabHandles) design.UpdateGrabHandles();
    TDesignerHook* designer = design.DesignerOfHost ? design.DesignerOfHost(host) : nullptr;
    // Comes last, so that loading the form and drawing its handles does not count as an edit by
    // the user.
    if (designer && design.ClearDesignerModified) design.ClearDesignerModified(designer);
  }
  return page;
}

TPageModule* TProjectModel::OpenModuleByName(const std::string& Name, bool ShowDesigner) {
  TProjectNode* node = FindModuleNode(Name, false);
  return node ? OpenModuleNode(node, ShowDesigner) : nullptr;
}

// Stores the form side only; the code follows in finishStoring, after a possible rename of the
// unit. A page without a root clears the form text, class name and designer, so no form from an
// earlier store remains.
void TProjectModel::storePage(TPageModule* Page, TNodeObject& Data) const {
  const TProjectDesign& design = ProjectDesign();
  if (TComponent* root = Page->Root()) {
    Data.Object = design.SaveRootToText ? design.SaveRootToText(root) : TObjectTextWriter().WriteRootComponent(root);
    // A root named "MainForm" is recorded as class "TMainForm", the name GetFormTextByClassName
    // searches for.
    Data.ClassName = "T" + root->Name();
    Data.Designer = Page->HostForm && design.DesignerOfHost ? design.DesignerOfHost(Page->HostForm) : nullptr;
  } else {
    Data.Object.clear();
    Data.ClassName.clear();
    Data.Designer = nullptr;
  }
}

void TProjectModel::AddUnsavedModule(const std::string& Name, bool Designed) {
  if (!IsProjectOpen() || readOnly_ || FindModuleNode(Name, true)) return;
  auto data = std::make_unique<TNodeObject>();
  data->Unsaved = true;
  TProjectNode* node = AddNode(ProgramNode(), Name, Designed ? niDesignedModule : niCodeModule, std::move(data));
  SortSiblings(node);
  expand(ProgramNode(), false);
}

void TProjectModel::ForgetUnsavedModule(const std::string& Name) {
  TProjectNode* node = FindModuleNode(Name, false);
  if (node && node->Data->Unsaved) DeleteNode(node);
}

// True means the page went into the tree. A read-only project, a cancelled dialog and a page
// written to a plain file for want of a project all return false.
bool TProjectModel::SaveModulePage(TPageModule* Page) {
  if (readOnly_) return false;
  if (!IsProjectOpen()) {
    SaveModuleToFile(Page);
    return false;
  }
  TProjectNode* node = FindModuleNode(Page->Caption(), false);
  bool renamed = false;
  if (!node || node->Data->Unsaved) {
    std::string name;
    TProjectNode* folder = nullptr;
    if (!ExecuteModuleDialog(*this, Page->Caption(), name, folder)) return false;
    // The new module's own node moves to the name and folder chosen.
    std::unique_ptr<TProjectNode> own = node ? takeNode(node) : nullptr;
    node = FindModuleNode(name, false);
    if (!node) {
      node = AddNode(folder, name, Page->Root() ? niDesignedModule : niCodeModule,
                     own ? std::move(own->Data) : std::make_unique<TNodeObject>());
      node->Data->Unsaved = false;
      SortSiblings(node);
    } else if (own) {
      // takeNode reported nothing and no AddNode follows on this path, so the views must be told
      // here that the node is gone.
      changed();
    }
    // Compared before SetCaption overwrites the old name; finishStoring then reads the new one
    // from the page.
    renamed = name != Page->Caption();
    Page->SetCaption(name);
  }
  storePage(Page, *node->Data);
  finishStoring(Page, node, renamed);
  return true;
}

void TProjectModel::finishStoring(TPageModule* Page, TProjectNode* Node, bool Renamed) {
  // The unit is renamed in the editor first, so that the text copied into the node already carries
  // the new name.
  if (Renamed) Page->Editor()->RenameUnit(Page->Caption());
  Node->Data->Code = Page->Editor()->Text();
  // A module stored under the folder of external modules goes to its files too.
  TProjectNode* parent = ParentOf(Node);
  if (parent && parent->Text == kExternalNodeName && !parent->Data) {
    if (WriteExternalModuleFiles(Page, Node)) Page->SetModified(false);
  } else {
    Page->SetModified(false);
  }
  Modified = true;
}

bool TProjectModel::SaveModuleAs(TPageModule* Page) {
  if (!IsProjectOpen()) {
    SaveModuleToFile(Page);
    return false;
  }
  std::string name;
  TProjectNode* folder = nullptr;
  if (!ExecuteModuleDialog(*this, Page->Caption(), name, folder)) return false;
  TProjectNode* own = FindModuleNode(Page->Caption(), false);
  // Folders count as well, so a module cannot take a folder's name. Finding the module itself is
  // allowed, which lets it move to another folder under its old name. The check precedes every
  // change, so the exception leaves the tree intact.
  TProjectNode* other = FindModuleNode(name, true);
  if (other && other != own) throw Exception("Модуль с именем \"" + name + "\" уже существует");
  TProjectNode* node;
  if (own) {
    // The node itself is moved, not copied, which keeps its data and any pointers to it. The views
    // hear of it through SortSiblings below.
    std::unique_ptr<TProjectNode> moving = takeNode(own);
    moving->Text = name;
    TProjectNodes& into = folder ? folder->Children : Nodes;
    into.push_back(std::move(moving));
    node = into.back().get();
  } else {
    node = AddNode(folder, name, niCodeModule, std::make_unique<TNodeObject>());
  }
  node->ImageIndex = Page->Root() ? niDesignedModule : niCodeModule;
  node->Data->Unsaved = false;
  const bool renamed = name != Page->Caption();
  Page->SetCaption(name);
  SortSiblings(node);
  storePage(Page, *node->Data);
  // Cleared before finishStoring, which sets it again through WriteExternalModuleFiles when the
  // chosen folder is the external one.
  node->Data->External = false;
  finishStoring(Page, node, renamed);
  return true;
}

// Form text and class name come from the node, so storePage must have run first. The form file
// gets the source's name with ".md"; a page without a form writes the source alone and returns
// false.
bool TProjectModel::WriteExternalModuleFiles(TPageModule* Page, TProjectNode* Node) {
  Node->Data->External = true;
  const std::string folder = ExternalFolder.empty() ? ResolveExternalFolder() : ExternalFolder;
  const std::string source = folder + "/" + Page->Caption() + ModuleSourceExt(IsExtendedDialect());
  WriteModuleSourceFile(source, Page->Editor()->Text());
  if (!Page->Root()) return false;
  WriteModuleFormFile(WithExtension(source, ".md"), Node->Data->ClassName, Node->Data->Object);
  Page->SetModified(false);
  return true;
}

std::string TProjectModel::externalFolderOrPath() const {
  // The resolved folder is preferred; the fallback is the option as entered, which may be a URL or
  // empty. Callers must check for both.
  return !ExternalFolder.empty() ? ExternalFolder : ProjectOptions ? ProjectOptions->ExternalPath() : std::string();
}

void TProjectModel::SaveAsExternalModule(TPageModule* Page) {
  if (!IsProjectOpen()) {
    SaveModuleToFile(Page);
    return;
  }
  const bool extended = IsExtendedDialect();
  const std::string ext = ModuleSourceExt(extended);
  const std::string folder = externalFolderOrPath();
  std::string path = folder + "/" + Page->Caption() + ext;
  std::error_code ignored;
  // An existing file in a local folder is overwritten without asking. A missing folder, a remote
  // one or a file not there yet leads to the dialog.
  if (folder.empty() || IsFtpURL(folder) || IsHttpURL(folder) || !std::filesystem::exists(path, ignored)) {
    TSaveDialog dialog(nullptr);
    ModuleSaveDialogSetUp(dialog, extended);
    dialog.InitialDir = folder;
    dialog.FileName = Page->Caption() + ext;
    if (!dialog.Execute()) return;
    path = dialog.FileName;
  }
  WriteModuleSourceFile(path, Page->Editor()->Text());
  const TProjectDesign& design = ProjectDesign();
  std::string formText;
  if (TComponent* root = Page->Root()) {
    formText = design.SaveRootToText ? design.SaveRootToText(root) : TObjectTextWriter().WriteRootComponent(root);
    WriteModuleFormFile(WithExtension(path, ".md"), "T" + root->Name(), formText);
  }
  TProjectNode* node = FindModuleNode(Page->Caption(), false);
  if (node && node->Data->Unsaved) {
    // The placeholder made for a new page is dropped, so the test below can add the module anew
    // under the external folder.
    DeleteNode(node);
    node = nullptr;
  }
  // Only a file saved directly in the external folder gets a node; elsewhere it stays outside the
  // tree. The directory is compared as text with its trailing delimiter removed.
  if (!node && ExcludeTrailingPathDelimiter(ExtractFileDir(path)) == ExternalFolder) {
    TProjectNode* external = ExternalFolderNode();
    if (!external) external = AddNode(ProgramNode(), kExternalNodeName, niFolder);
    // The name chosen in the dialog decides: saving as "Unit2.pas" makes node, page and unit
    // "Unit2".
    const std::string name = ChangeFileExt(ExtractFileName(path), "");
    auto data = std::make_unique<TNodeObject>();
    data->External = true;
    node = AddNode(external, name, Page->Root() ? niDesignedModule : niCodeModule, std::move(data));
    Page->Editor()->RenameUnit(name);
    Page->SetCaption(name);
    SortChildren(external);
  }
  if (node) {
    if (Page->Root()) storePage(Page, *node->Data);
    node->Data->Code = Page->Editor()->Text();
  }
  Page->SetModified(false);
}

void TProjectModel::SaveModuleToFile(TPageModule* Page) {
  TSaveDialog dialog(nullptr);
  ModuleSaveDialogSetUp(dialog, IsProjectOpen() && IsExtendedDialect());
  dialog.FileName = Page->Caption();
  if (!dialog.Execute()) return;
  WriteModuleSourceFile(dialog.FileName, Page->Editor()->Text());
  if (TComponent* root = Page->Root()) {
    const TProjectDesign& design = ProjectDesign();
    const std::string text = design.SaveRootToText ? design.SaveRootToText(root)
                                                   : TObjectTextWriter().WriteRootComponent(root);
    // Here the form goes into an ".lfm" file as plain text, unlike external modules, whose form is
    // written to ".md" together with its class name.
    WriteSettingsFile(WithExtension(dialog.FileName, ".lfm"), text);
  }
}

// ---- external modules

std::string TProjectModel::ResolveExternalFolder() const {
  // The leading "::" selects the free function; without it the name would resolve to this member,
  // which takes no argument.
  return ProjectOptions ? ::ResolveExternalFolder(ProjectOptions->ExternalPath()) : std::string();
}

TProjectNode* TProjectModel::ExternalFolderNode() const {
  return FirstNode(Nodes,
                   [](const TProjectNode& node) { return !node.Data && SameName(node.Text, kExternalNodeName); });
}

bool TProjectModel::ExternalModulesOpen() const {
  TProjectNode* external = ExternalFolderNode();
  if (!external || !EditorForm) return false;
  return std::any_of(external->Children.begin(), external->Children.end(),
                     [](const auto& child) { return EditorForm->FindPageByName(child->Text) != nullptr; });
}

void TProjectModel::ClearExternalNode() {
  TProjectNode* external = ExternalFolderNode();
  if (!external) return;
  // With a module open the children stay as they are. Callers recognise the refusal by the
  // children still being there or by asking ExternalModulesOpen() beforehand.
  if (ExternalModulesOpen()) {
    ShowMessage(
        "Путь к внешним модулям изменился, но нет возможности их перезагрузить, т.к. есть открытые модули. Закройте "
        "их и перезагрузите внешние модули вручную или переоткройте проект");
    return;
  }
  external->Children.clear();
  changed();
}

void TProjectModel::ExternalPathChanged(TObject*) {
  if (!IsProjectOpen()) return;
  // Kept because the next line overwrites it; the old folder decides between clearing, loading and
  // doing nothing. From "a" to "b" clears and loads, from empty to "b" only loads, and "b" again
  // changes nothing.
  const std::string old = ExternalFolder;
  ExternalFolder = ResolveExternalFolder();
  TProjectNode* external = ExternalFolderNode();
  if (ExternalFolder.empty()) {
    if (!external) return;
    ClearExternalNode();
    // Children remain if an open module prevented the clearing, and then the folder node must stay
    // with them.
    if (external->Children.empty()) DeleteNode(external);
    return;
  }
  bool refused = false;
  if (!old.empty() && old != ExternalFolder) {
    refused = ExternalModulesOpen();
    ClearExternalNode();
  }
  if (!external) external = AddNode(ProgramNode(), kExternalNodeName, niFolder);
  // After a refusal the old modules are still listed, so loading would mix the modules of both
  // folders under one node.
  if (old != ExternalFolder && !refused) LoadExternalModules(external, ExternalFolder);
}

bool TProjectModel::LoadExternalModules(TProjectNode* Node, const std::string& Folder) {
  std::vector<TModuleFile> modules;
  bool listed = false;
  auto addModules = [&] {
    for (TModuleFile& module : modules) {
      auto data = std::make_unique<TNodeObject>();
      data->External = true;
      data->Code = std::move(module.Code);
      data->Object = std::move(module.Object);
      data->ClassName = std::move(module.ClassName);
      // Evaluated before data is moved into AddNode, after which the form text can no longer be
      // read through it.
      const bool autoCreate = ProjectOptions->AutoCreateExternal()->IndexOf(module.Name) >= 0 &&
                              FormClass(data->Object) == "TDataModule";
      TProjectNode* node =
          AddNode(Node, module.Name, module.HasForm ? niDesignedModule : niCodeModule, std::move(data));
      if (autoCreate) instantiateDataModule(*node->Data);
    }
    // Modules from an ftp folder keep the order in which they were listed.
    if (!IsFtpURL(Folder)) SortChildren(Node);
  };
  // Runs on every way out, so modules read before an exception still reach the tree. The guard is
  // declared after modules and addModules and is therefore destroyed first, while both still
  // exist.
  TScopeExit addListedModules([&] { addModules(); });
  listed = ::LoadExternalModules(Folder, ModuleSourceExt(IsExtendedDialect()), modules);
  return listed;
}

void TProjectModel::ListExternalDataModules(TStrings* List) const {
  TProjectNode* external = ExternalFolderNode();
  if (!external) return;
  for (const auto& child : external->Children)
    if (child->Data && child->Data->External && FormClass(child->Data->Object) == "TDataModule")
      List->Add(child->Text);
}
