#include "studio/shell/project_tree_view.h"

#include <set>

#include "platform/gui/tree_view.h"

namespace {

void collectExpanded(TTreeNode* Node, std::set<const TProjectNode*>& Expanded) {
  for (; Node; Node = Node->GetNextSibling()) {
    if (Node->Expanded()) Expanded.insert(ProjectNodeOf(Node));
    collectExpanded(Node->GetFirstChild(), Expanded);
  }
}

void addNodes(TTreeView* Tree, TTreeNode* Parent, const TProjectNodes& Nodes,
              const std::set<const TProjectNode*>& Expanded) {
  for (const auto& node : Nodes) {
    TTreeNode* shown = Tree->Items()->AddChildObject(Parent, node->Text, reinterpret_cast<PtrInt>(node.get()));
    shown->SetImageIndex(node->ImageIndex);
    shown->SetSelectedIndex(node->ImageIndex);
    shown->SetStateIndex(node->ImageIndex);
    addNodes(Tree, shown, node->Children, Expanded);
    if (Expanded.count(node.get())) shown->SetExpanded(true);
  }
}

}  // namespace

TProjectNode* ProjectNodeOf(const TTreeNode* Shown) {
  return Shown ? reinterpret_cast<TProjectNode*>(Shown->Data()) : nullptr;
}

TProjectNode* SelectedProjectNode(const TTreeView* Tree) { return ProjectNodeOf(Tree->Selected()); }

TTreeNode* TreeNodeOfProjectNode(const TTreeView* Tree, const TProjectNode* Node) {
  for (TTreeNode* shown = Tree->Items()->GetFirstNode(); shown; shown = shown->GetNext())
    if (ProjectNodeOf(shown) == Node) return shown;
  return nullptr;
}

void ShowProjectNodes(TTreeView* Tree, const TProjectNodes& Nodes) {
  std::set<const TProjectNode*> expanded;
  collectExpanded(Tree->Items()->GetFirstNode(), expanded);
  const TProjectNode* selected = SelectedProjectNode(Tree);
  Tree->Items()->BeginUpdate();
  Tree->Items()->Clear();
  addNodes(Tree, nullptr, Nodes, expanded);
  Tree->Items()->EndUpdate();
  if (selected) Tree->SetSelected(TreeNodeOfProjectNode(Tree, selected));
}
