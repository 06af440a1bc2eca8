// Showing a module tree in a tree view: one tree node per project node, the
// project node in its Data, its image number as all three images. Rebuilding
// keeps the expanded nodes expanded and the selection.
#pragma once

#include "project/app_document.h"

class TTreeNode;
class TTreeView;

void ShowProjectNodes(TTreeView* Tree, const TProjectNodes& Nodes);
TTreeNode* TreeNodeOfProjectNode(const TTreeView* Tree, const TProjectNode* Node);
TProjectNode* ProjectNodeOf(const TTreeNode* Shown);
TProjectNode* SelectedProjectNode(const TTreeView* Tree);
