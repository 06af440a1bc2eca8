/*
 * Fills two trees from two application documents and copies module contents from the right one
 * into the left one, in memory. Each side keeps its options, its node list and the tree view drawn
 * from that list in step: clearSide drops them together and LoadDocumentIntoTree fills them again.
 * Tree items are mapped to and from the nodes, so a changed list has to be shown again. Expanding
 * or selecting on the right is mirrored on the left where a matching node exists. The result
 * reaches a file only through SaveMainDocument, which writes the left options and nodes.
 */
#include "studio/shell/merge_applications.h"

#include <algorithm>
#include <filesystem>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_stream.h"
#include "platform/gui/actions.h"
#include "platform/gui/button.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/panel.h"
#include "platform/gui/splitters.h"
#include "platform/gui/tree_view.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "project/project_options.h"
#include "project/url_fetch.h"
#include "studio/shell/env_options.h"
#include "studio/shell/dialog_controls.h"
#include "studio/shell/project_tree_view.h"

VELKO_CLASS_DEFINE(TMergeConfForm, TForm, nullptr)

TMergeConfForm* MergeConfForm = nullptr;

namespace {

constexpr int kSpacerWidth = 8;

std::string ReadMergeDocument(const std::string& Name) {
  // Only http is fetched here; any other name but ftp is a local file.
  if (Name.rfind("http://", 0) == 0 || IsFtpURL(Name)) return FetchURL(Name);
  // The error_code overload keeps the check itself from throwing, so a bad path ends in the
  // exception below, with its text for the user.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(Name, ignored)) throw Exception("Файл " + Name + " не найден");
  TBytesStream bytes;
  bytes.LoadFromFile(Name);
  return bytes.Bytes();
}

// The last node captioned "Main" or "Main_Form", ASCII case ignored.
TProjectNode* MergeMainModule(const TProjectNodes& Nodes) {
  TProjectNode* main = nullptr;
  for (const auto& node : Nodes) {
    if (AnsiSameText(node->Text, "Main") || AnsiSameText(node->Text, "Main_Form")) main = node.get();
    // The search goes on after a hit, and a match among the children replaces their parent: for
    // "Main" holding "Main_Form" the result is "Main_Form".
    if (TProjectNode* inner = MergeMainModule(node->Children)) main = inner;
  }
  return main;
}

// Depth-first search with Path as its stack: a node is pushed before its children are tried and
// popped when neither it nor they match. On success Path runs from the top level down to Target,
// both included; on failure it is as the caller passed it.
bool PathTo(const TProjectNodes& Nodes, const TProjectNode* Target, std::vector<TProjectNode*>& Path) {
  for (const auto& node : Nodes) {
    Path.push_back(node.get());
    if (node.get() == Target || PathTo(node->Children, Target, Path)) return true;
    Path.pop_back();
  }
  return false;
}

// Follows Path by caption, not by address, so a path taken in one document can be looked up in the
// other. The first of equally named siblings is taken without trying a later one, and an empty
// Path gives nullptr.
TProjectNode* NodeAtPath(const TProjectNodes& Nodes, const std::vector<TProjectNode*>& Path) {
  const TProjectNodes* level = &Nodes;
  TProjectNode* found = nullptr;
  for (const TProjectNode* step : Path) {
    found = nullptr;
    for (const auto& node : *level)
      if (node->Text == step->Text) {
        found = node.get();
        break;
      }
    if (!found) return nullptr;
    level = &found->Children;
  }
  return found;
}

// Visits a node before its children and a whole branch before the next sibling; of several nodes
// with this exact caption the first in that order wins.
TProjectNode* FirstWithCaption(const TProjectNodes& Nodes, const std::string& Caption) {
  for (const auto& node : Nodes) {
    if (node->Text == Caption) return node.get();
    if (TProjectNode* found = FirstWithCaption(node->Children, Caption)) return found;
  }
  return nullptr;
}

// The next button of a bar, after After (nullptr: the first), as wide as its
// caption needs.
TButton* BarButton(TPanel* Bar, TForm* Form, TButton* After, TAction* Action) {
  auto* button = PlaceControl<TButton>(Bar, Form, After ? After->Left() + After->Width() + 8 : 8, 6, 200, 27);
  // The action is set before measuring so that its caption counts. 120 is the floor: a preferred
  // width of 90 gives 120, one of 260 stays 260.
  if (Action) button->SetAction(Action);
  int width = 0, height = 0;
  button->CalculatePreferredSize(width, height);
  button->SetWidth(std::max(120, width));
  return button;
}

TTreeView* SideTree(TPanel* Panel, TForm* Form) {
  auto* tree = new TTreeView(Form);
  tree->SetParent(Panel);
  tree->SetAlign(alClient);
  // Modules are matched by caption, so the captions must not be edited in the tree apart from the
  // nodes.
  tree->SetReadOnly(true);
  return tree;
}

}  // namespace

TMergeConfForm::TMergeConfForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("MergeConfForm");
  SetCaption("Merge config");
  SetBounds(Left(), Top(), 1000, 600);
  OnResize = TNotifyEvent::Of<&TMergeConfForm::FormResize>(this);
  OnClose = TCloseEvent::Of<&TMergeConfForm::FormClose>(this);
  ActionList1 = new TActionList(this);
  auto action = [this](const std::string& Caption, TNotifyEvent Execute) {
    auto* a = new TAction(this);
    a->SetActionList(ActionList1);
    a->SetCaption(Caption);
    a->OnExecute = Execute;
    return a;
  };
  ActOpenMainConf =
      action("Открыть основное приложение", TNotifyEvent::Of<&TMergeConfForm::ActOpenMainConfExecute>(this));
  ActOpenMergConf =
      action("Открыть присоединяемое приложение", TNotifyEvent::Of<&TMergeConfForm::ActOpenMergConfExecute>(this));
  ActSendSelection = action("Переместить выбранный", TNotifyEvent::Of<&TMergeConfForm::ActSendSelectionExecute>(this));

  Panel1 = AddSidePanel(this, this, alLeft, 450);
  Splitter1 = new TSplitter(this);
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alLeft);
  Panel2 = AddSidePanel(this, this, alClient);
  Spacer = AddSidePanel(Panel2, this, alLeft, kSpacerWidth);
  TPanel* leftBar = AddSidePanel(Panel1, this, alTop, 40);
  Button3 = BarButton(leftBar, this, BarButton(leftBar, this, nullptr, ActOpenMainConf), nullptr);
  Button3->SetCaption("Сохранить как");
  Button3->OnClick = TNotifyEvent::Of<&TMergeConfForm::Button3Click>(this);
  TPanel* rightBar = AddSidePanel(Panel2, this, alTop, 40);
  BarButton(rightBar, this, BarButton(rightBar, this, nullptr, ActOpenMergConf), ActSendSelection);
  TreeView1 = SideTree(Panel1, this);
  TreeView2 = SideTree(Panel2, this);
  TreeView2->OnExpanded = TTVExpandedEvent::Of<&TMergeConfForm::TreeView2Expanded>(this);
  TreeView2->OnSelectionChanged = TNotifyEvent::Of<&TMergeConfForm::TreeView2SelectionChanged>(this);

  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->DefaultExt = ".lm9";
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->DefaultExt = ".lm9";
  SaveDialog1->Filter = "Приложения Велко-Паскаль|*.lm9";
  MergeConfForm = this;
  // Gives Panel1 its half of the window now, without waiting for the first resize.
  FormResize(this);
}

TMergeConfForm::~TMergeConfForm() {
  // Only the registered window clears the pointer; destroying another instance leaves it alone.
  if (MergeConfForm == this) MergeConfForm = nullptr;
}

void TMergeConfForm::clearSide(bool Main) {
  (Main ? MainOptions : MergeOptions).reset();
  (Main ? TreeView1 : TreeView2)->Items()->Clear();
  (Main ? MainNodes : MergeNodes).clear();
}

void TMergeConfForm::LoadDocumentIntoTree(bool Main, const std::string& Name) {
  clearSide(Main);
  TProjectDocument document = ReadProjectDocument(ReadMergeDocument(Name), URLWithoutCredentials(Name));
  // The options are parsed into a local object and handed over only when that succeeded, so after
  // an exception the side's options stay null, which Button3Click tests.
  auto options = std::make_unique<TProjectOptions>(nullptr);
  TObjectTextReader().ReadRootComponent(document.OptionsText, options.get());
  (Main ? MainOptions : MergeOptions) = std::move(options);
  TProjectNodes& nodes = Main ? MainNodes : MergeNodes;
  nodes = std::move(document.Nodes);
  TTreeView* tree = Main ? TreeView1 : TreeView2;
  ShowProjectNodes(tree, nodes);
  if (!nodes.empty()) TreeNodeOfProjectNode(tree, nodes.front().get())->Expand(false);
  TProjectNode* main = MergeMainModule(nodes);
  // A main module without children has nothing to open, so its branch is left as it is.
  if (main && !main->Children.empty()) TreeNodeOfProjectNode(tree, main)->Expand(false);
}

void TMergeConfForm::ActOpenMainConfExecute(TObject*) {
  // Clearing comes before the dialog, so cancelling it leaves this side empty.
  clearSide(true);
  OpenDialog1->InitialDir = std::filesystem::current_path().string();
  if (OpenDialog1->Execute()) LoadDocumentIntoTree(true, OpenDialog1->FileName);
}

void TMergeConfForm::ActOpenMergConfExecute(TObject*) {
  clearSide(false);
  OpenDialog1->InitialDir = std::filesystem::current_path().string();
  if (OpenDialog1->Execute()) LoadDocumentIntoTree(false, OpenDialog1->FileName);
}

// Copies the code, the object text and the class name; Target keeps its caption, image index and
// children. A source without Data empties the three fields, so no old content stays behind.
void TMergeConfForm::copyModuleData(const TProjectNode& From, TProjectNode& Target) const {
  if (!Target.Data) Target.Data = std::make_unique<TNodeObject>();
  Target.Data->Code = From.Data ? From.Data->Code : std::string();
  Target.Data->Object = From.Data ? From.Data->Object : std::string();
  Target.Data->ClassName = From.Data ? From.Data->ClassName : std::string();
}

void TMergeConfForm::ActSendSelectionExecute(TObject*) {
  TProjectNode* selected = SelectedProjectNode(TreeView2);
  if (!selected || selected->ImageIndex == niFolder) return;
  std::vector<TProjectNode*> path;
  PathTo(MergeNodes, selected, path);
  // A top-level node has a path of one step and is refused. This also makes sure that path.size()
  // - 2 below is a valid index.
  if (path.size() == 1) {
    ShowMessage("Этот узел не может быть обновлен");
    return;
  }
  bool copied = false;
  if (TProjectNode* same = NodeAtPath(MainNodes, path)) {
    // The same path on the left means the same module, so its content is replaced without asking.
    // A node whose index is not above niFolder is left alone.
    if (same->ImageIndex > niFolder) {
      copyModuleData(*selected, *same);
      copied = true;
    }
  } else if (TProjectNode* named = FirstWithCaption(MainNodes, selected->Text)) {
    // The caption exists, but elsewhere in the left tree. The node found is selected first, so the
    // user sees which one the question is about.
    if (named->ImageIndex > niFolder) {
      TreeView1->SetSelected(TreeNodeOfProjectNode(TreeView1, named));
      if (MessageBoxFlags("Переместить сюда?", "Слияние", MB_YESNO) == IDYES) {
        copyModuleData(*selected, *named);
        copied = true;
      }
    }
  } else {
    // The new node goes under the left node captioned like its old parent: for the path App,
    // Forms, Unit3 that is "Forms". Failing that, it goes under the first top-level node, or to
    // the top level of an empty tree.
    TProjectNode* parent = FirstWithCaption(MainNodes, path[path.size() - 2]->Text);
    if (!parent && !MainNodes.empty()) parent = MainNodes.front().get();
    auto node = std::make_unique<TProjectNode>();
    node->Text = selected->Text;
    node->ImageIndex = selected->ImageIndex;
    copyModuleData(*selected, *node);
    (parent ? parent->Children : MainNodes).push_back(std::move(node));
    // The new node has no tree item yet, so the left tree is shown again from the list.
    ShowProjectNodes(TreeView1, MainNodes);
    copied = true;
  }
  // Said only when something was copied: a folder or a refused question copies nothing.
  if (copied) ShowMessage("Готово");
}

void TMergeConfForm::SaveMainDocument(const std::string& FileName) {
  // MainOptions must be set here; Button3Click checks that before it asks for a file name.
  TObjectTextWriter writer;
  WriteSettingsFile(FileName, WriteProjectDocument(writer.WriteRootComponent(MainOptions.get()), MainNodes));
}

void TMergeConfForm::Button3Click(TObject*) {
  if (!MainOptions) {
    ShowMessage("Нет открытого проекта");
    return;
  }
  if (SaveDialog1->Execute()) SaveMainDocument(SaveDialog1->FileName);
}

void TMergeConfForm::TreeView2Expanded(TObject*, TObject* Node) {
  std::vector<TProjectNode*> path;
  if (!PathTo(MergeNodes, ProjectNodeOf(static_cast<TTreeNode*>(Node)), path)) return;
  // Opens the left branch with the same caption path; a branch found only on the right changes
  // nothing.
  if (TProjectNode* same = NodeAtPath(MainNodes, path))
    if (TTreeNode* shown = TreeNodeOfProjectNode(TreeView1, same)) shown->Expand(false);
}

void TMergeConfForm::TreeView2SelectionChanged(TObject*) {
  TProjectNode* selected = SelectedProjectNode(TreeView2);
  if (!selected) return;
  // Goes by caption alone, unlike the expanding above, so the left selection may sit at another
  // place in its tree.
  if (TProjectNode* named = FirstWithCaption(MainNodes, selected->Text))
    TreeView1->SetSelected(TreeNodeOfProjectNode(TreeView1, named));
}

// A client width of 1000 gives 1000 / 2 - 8 = 492.
void TMergeConfForm::FormResize(TObject*) { Panel1->SetWidth(ClientWidth() / 2 - kSpacerWidth); }

// Closing destroys the window, and the destructor then resets MergeConfForm, so the next merge
// command builds a new one.
void TMergeConfForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caFree; }
