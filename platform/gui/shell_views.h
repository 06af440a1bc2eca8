// Views of the file system: TShellTreeView shows folders from its Root ("/"
// unless set) as a tree filled as nodes are expanded, TShellListView the
// entries of one folder with their size and kind. A tree and a list linked to
// each other keep the list on the tree's chosen folder.
#pragma once

#include <string>

#include "platform/classes/set_of.h"
#include "platform/gui/list_view.h"
#include "platform/gui/tree_view.h"

class TCustomShellListView;

enum TObjectType { otFolders, otNonFolders, otHidden };
using TObjectTypes = TSetOf<TObjectType>;
extern const TTypeInfo TI_TObjectType, TI_TObjectTypes;

class TCustomShellTreeView : public TCustomTreeView {
  VELKO_CLASS_DECLARE(TCustomShellTreeView)
 public:
  explicit TCustomShellTreeView(TComponent* AOwner);
  ~TCustomShellTreeView() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  const std::string& Root() const { return root_; }
  void SetRoot(const std::string& Value);
  TObjectTypes ObjectTypes() const { return objectTypes_; }
  void SetObjectTypes(TObjectTypes Value);
  TCustomShellListView* ShellListView() const { return listView_; }
  void SetShellListView(TCustomShellListView* Value);
  // The chosen node's path; setting it expands the nodes down to it.
  std::string Path() const;
  void SetPath(const std::string& Value);
  std::string GetPathFromNode(TTreeNode* ANode) const;
  // Reads the root folder again.
  void Refresh();

 protected:
  void NodeExpanding(TTreeNode* Node) override;
  // The desktop theme's folder icon unless Images is set.
  TCustomImageList* shownImages() const override;
  void SelectedChanged(TTreeNode* Node) override;
  void Loaded() override;

 private:
  friend class TCustomShellListView;
  void fill(TTreeNode* parent);
  std::string root_ = "/";
  TObjectTypes objectTypes_;
  TCustomShellListView* listView_ = nullptr;
};

class TShellTreeView : public TCustomShellTreeView {
  VELKO_CLASS_DECLARE(TShellTreeView)
 public:
  using TCustomShellTreeView::TCustomShellTreeView;
};

class TCustomShellListView : public TCustomListView {
  VELKO_CLASS_DECLARE(TCustomShellListView)
 public:
  explicit TCustomShellListView(TComponent* AOwner);
  ~TCustomShellListView() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The folder shown.
  const std::string& Root() const { return root_; }
  void SetRoot(const std::string& Value);
  // File names shown: patterns with * and ?, separated by ";".
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& Value);
  TObjectTypes ObjectTypes() const { return objectTypes_; }
  void SetObjectTypes(TObjectTypes Value);
  TCustomShellTreeView* ShellTreeView() const { return treeView_; }
  void SetShellTreeView(TCustomShellTreeView* Value);
  std::string GetPathFromItem(TListItem* ANode) const;
  void Refresh();

 protected:
  void Loaded() override;
  // The desktop theme's icons unless SmallImages or LargeImages is set.
  TCustomImageList* shownSmallImages() const override;
  TCustomImageList* shownLargeImages() const override;

 private:
  friend class TCustomShellTreeView;
  std::string root_, mask_ = "*";
  TObjectTypes objectTypes_;
  TCustomShellTreeView* treeView_ = nullptr;
};

class TShellListView : public TCustomShellListView {
  VELKO_CLASS_DECLARE(TShellListView)
 public:
  using TCustomShellListView::TCustomShellListView;
};
