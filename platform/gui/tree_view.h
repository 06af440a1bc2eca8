// The tree view: TTreeNodes holds the nodes of a TCustomTreeView as a tree of
// TTreeNode; the view paints the expanded part of it as rows of one height
// through its canvas, so hit tests, owner drawing and painting agree. A node
// carries an integer of the program's (Data) that the tree never interprets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/persistent.h"
#include "platform/classes/set_of.h"
#include "platform/gui/image_list.h"
#include "platform/gui/win_control.h"

class TCustomTreeView;
class TTreeNodes;
class TStream;
class TStringList;
class TList;
class TInPlaceEditor;

// TTreeNode keeps no such set but separate bools, and States() returns one by value, so changing
// the returned set leaves the node as it was. Being a set, it can hold several states at once.
enum TNodeState {
  nsCut,
  nsDropHilited,
  nsFocused,
  nsSelected,
  nsMultiSelected,
  nsExpanded,
  nsHasChildren,
  nsDeleting,
  nsVisible,
  nsBound,
  nsValidHasChildren
};
using TNodeStates = TSetOf<TNodeState>;
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert, naInsertBehind };
enum TAddMode { taAddFirst, taAdd, taInsert };
enum TMultiSelectStyles { msControlSelect, msShiftSelect, msVisibleOnly, msSiblingOnly };
using TMultiSelectStyle = TSetOf<TMultiSelectStyles>;
enum TTreeNodeChangeReason {
  ncTextChanged,
  ncDataChanged,
  ncHeightChanged,
  ncImageEffect,
  ncImageIndex,
  ncParentChanged,
  ncVisibility,
  ncOverlayIndex,
  ncStateIndex,
  ncSelectedIndex
};
enum TSortType { stNone, stData, stText, stBoth };
enum TCustomDrawStateFlag {
  cdsSelected,
  cdsGrayed,
  cdsDisabled,
  cdsChecked,
  cdsFocused,
  cdsDefault,
  cdsHot,
  cdsMarked,
  cdsIndeterminate
};
using TCustomDrawState = TSetOf<TCustomDrawStateFlag>;

extern const TTypeInfo TI_TNodeState, TI_TNodeStates, TI_TNodeAttachMode, TI_TAddMode, TI_TMultiSelectStyles,
    TI_TMultiSelectStyle, TI_TTreeNodeChangeReason, TI_TSortType, TI_TCustomDrawStateFlag, TI_TCustomDrawState;

class TTreeNode;
// Declared extern because TEvent takes the address of each as a template argument, which needs one
// object with linkage shared by all units. Handlers get nodes as TObject*, so they must cast to
// TTreeNode. Answers such as AllowChange, S and Compare travel back through the reference
// parameters.
extern const TTypeInfo TI_TTVChangingEvent, TI_TTVChangedEvent, TI_TTVEditingEvent, TI_TTVEditedEvent,
    TI_TTVExpandingEvent, TI_TTVCollapsingEvent, TI_TTVExpandedEvent, TI_TTVCompareEvent, TI_TTVCustomDrawItemEvent;
using TTVChangingEvent = TEvent<&TI_TTVChangingEvent, void(TObject* Sender, TObject* Node, bool& AllowChange)>;
using TTVChangedEvent = TEvent<&TI_TTVChangedEvent, void(TObject* Sender, TObject* Node)>;
using TTVEditingEvent = TEvent<&TI_TTVEditingEvent, void(TObject* Sender, TObject* Node, bool& AllowEdit)>;
using TTVEditedEvent = TEvent<&TI_TTVEditedEvent, void(TObject* Sender, TObject* Node, std::string& S)>;
using TTVExpandingEvent = TEvent<&TI_TTVExpandingEvent, void(TObject* Sender, TObject* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = TEvent<&TI_TTVCollapsingEvent, void(TObject* Sender, TObject* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = TEvent<&TI_TTVExpandedEvent, void(TObject* Sender, TObject* Node)>;
using TTVCompareEvent =
    TEvent<&TI_TTVCompareEvent, void(TObject* Sender, TObject* Node1, TObject* Node2, std::int32_t& Compare)>;
using TTVCustomDrawItemEvent = TEvent<&TI_TTVCustomDrawItemEvent,
                                      void(TObject* Sender, TObject* Node, TCustomDrawState State, bool& DefaultDraw)>;

// A node's place is recorded twice: in its own parent_ and in the child list of that parent, or in
// the collection's roots_ when it has none. The two must change together, or walks up the tree and
// walks down it disagree; ConsistencyCheck raises ETreeNodeError on such a mismatch.
class TTreeNode : public TPersistent {
  VELKO_CLASS_DECLARE(TTreeNode)
 public:
  explicit TTreeNode(TTreeNodes* AnOwner);
  ~TTreeNode() override;
  void Assign(TPersistent* Source) override;

  TTreeNodes* Owner() const { return owner_; }
  TTreeNodes* TreeNodes() const { return owner_; }
  TCustomTreeView* TreeView() const;
  TTreeNode* Parent() const { return parent_; }
  // Counts direct children only; grandchildren are not in children_.
  int Count() const { return int(children_.size()); }
  // Raises EListError ("List index (N) out of bounds") out of range.
  TTreeNode* Items(int Index) const;
  int Index() const;
  void SetIndex(int Value);
  int Level() const;
  int AbsoluteIndex() const;
  int SubTreeCount() const;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& Value);
  PtrInt Data() const { return data_; }
  // Stores the value and does nothing else: no repaint, no event and no new sorting, even in a
  // view sorted by data. Code that relies on the order has to sort again itself.
  void SetData(PtrInt Value) { data_ = Value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int Value);
  int StateIndex() const { return stateIndex_; }
  void SetStateIndex(int Value);
  int OverlayIndex() const { return overlayIndex_; }
  void SetOverlayIndex(int Value);

  // Only the node's own flag. An expanded node can still be hidden below a collapsed ancestor,
  // which IsVisible takes into account.
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value);
  // The node has no field for this, because the one selected node is the view's selected_ pointer.
  // Multi-selection is separate: a flag on the node together with the collection's selections_
  // list.
  bool Selected() const;
  void SetSelected(bool Value);
  bool MultiSelected() const { return multiSelected_; }
  void SetMultiSelected(bool Value);
  bool Focused() const { return focused_; }
  void SetFocused(bool Value);
  bool Cut() const { return cut_; }
  void SetCut(bool Value);
  bool DropTarget() const { return dropTarget_; }
  void SetDropTarget(bool Value);
  // Shows the expand sign even without children (filled on expanding).
  bool HasChildren() const { return hasChildren_ || !children_.empty(); }
  // The flag can only add the expand sign, not remove it: HasChildren stays true while children_
  // is not empty, so clearing the flag on a node with one child still shows the sign. Setting it
  // on an empty node is how a view that fills nodes on demand gets a sign to click before the
  // children exist.
  void SetHasChildren(bool Value);
  // The node's own flag, whatever its ancestors say; IsVisible gives the combined answer.
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  bool Deleting() const { return deleting_; }
  // Shown: every ancestor expanded and the node and its ancestors visible.
  bool IsVisible() const;
  bool IsFullHeightVisible() const;
  TNodeStates States() const;
  // The node's address as an integer. It is good only while the node lives: a later node may get
  // the same address, and it means nothing in another run, so it must not be saved.
  std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }

  // The empty test comes first because front() on an empty vector is undefined; a leaf gives
  // nullptr. Hidden children count here, unlike in GetFirstVisibleChild.
  TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  TTreeNode* GetLastChild() const { return children_.empty() ? nullptr : children_.back(); }
  TTreeNode* GetFirstVisibleChild() const;
  TTreeNode* GetLastVisibleChild() const;
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  TTreeNode* GetNextVisibleSibling() const;
  TTreeNode* GetPrevVisibleSibling() const;
  // In the order the nodes are listed (each node before its children).
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  TTreeNode* GetNextSkipChildren() const;
  TTreeNode* GetNextExpanded() const;
  TTreeNode* GetPrevExpanded() const;
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  TTreeNode* GetNextMultiSelected() const;
  TTreeNode* GetPrevMultiSelected() const;
  TTreeNode* GetNextChild(TTreeNode* AValue) const;
  TTreeNode* GetPrevChild(TTreeNode* AValue) const;
  TTreeNode* GetParentNodeOfAbsoluteLevel(int TheAbsoluteLevel) const;
  TTreeNode* FindNode(const std::string& NodeText) const;
  int IndexOf(const TTreeNode* AValue) const;
  int IndexOfText(const std::string& NodeText) const;
  std::string GetTextPath() const;
  bool HasAsParent(const TTreeNode* AValue) const;
  // The last node of the subtree that is shown when this node is expanded.
  int BottomExpanded() const;

  bool AlphaSort();
  bool CustomSort(const std::function<int(TTreeNode*, TTreeNode*)>& Compare);
  void Collapse(bool Recurse);
  void Expand(bool Recurse);
  void ExpandParents();
  void MakeVisible();
  void MoveTo(TTreeNode* Destination, TNodeAttachMode Mode);
  void MultiSelectGroup();
  void Delete();
  void DeleteChildren();
  void EndEdit(bool Cancel);
  void Update();
  void FreeAllNodeData();
  // Raises ETreeNodeError when the links of the subtree disagree.
  void ConsistencyCheck() const;
  // The rectangle of the row (TextOnly: of the text) in client coordinates;
  // empty when the node is not shown.
  TRect DisplayRect(bool TextOnly) const;

 private:
  // Both classes may write the fields below directly, so a rule about a node's state has to be
  // checked in all three classes, not in the setters alone.
  friend class TTreeNodes;
  friend class TCustomTreeView;
  void changed();
  void setStateExpanded(bool value, bool recurse);
  TTreeNodes* owner_;
  // Null for a top-level node, whose siblings are then in the collection's roots_.
  TTreeNode* parent_ = nullptr;
  // Sibling order, first child at the front. These are bare pointers, so clearing or destroying
  // the vector does not free the children.
  std::vector<TTreeNode*> children_;
  std::string text_;
  PtrInt data_ = 0;
  // Start at -1 rather than 0, since 0 is itself an index in a zero-based image list.
  int imageIndex_ = -1, selectedIndex_ = -1, stateIndex_ = -1, overlayIndex_ = -1;
  bool expanded_ = false, multiSelected_ = false, focused_ = false, cut_ = false, dropTarget_ = false;
  // visible_ is the one state that starts true, so a new node appears as soon as its ancestors are
  // shown and expanded.
  bool hasChildren_ = false, visible_ = true, deleting_ = false;
};

VELKO_EXCEPTION(ETreeNodeError, Exception)
VELKO_EXCEPTION(ETreeViewError, Exception)

class TTreeNodes : public TPersistent {
  VELKO_CLASS_DECLARE(TTreeNodes)
 public:
  explicit TTreeNodes(TCustomTreeView* AnOwner);
  ~TTreeNodes() override;
  void Assign(TPersistent* Source) override;

  // The view, whereas Owner of a node is this collection; getting from a node to its view takes
  // both steps.
  TCustomTreeView* Owner() const { return owner_; }
  int Count() const { return count_; }
  // By absolute index; EListError out of range.
  TTreeNode* Item(int Index) const;
  int TopLvlCount() const { return int(roots_.size()); }
  TTreeNode* TopLvlItems(int Index) const;
  void SetTopLvlItems(int Index, TTreeNode* Value);
  // A plain member, so assigning it runs no code and does not touch the tvoKeepCollapsedNodes bit
  // in the view's options.
  bool KeepCollapsedNodes = false;

  TTreeNode* Add(TTreeNode* SiblingNode, const std::string& S);
  TTreeNode* AddFirst(TTreeNode* SiblingNode, const std::string& S);
  TTreeNode* AddChild(TTreeNode* ParentNode, const std::string& S);
  TTreeNode* AddChildFirst(TTreeNode* ParentNode, const std::string& S);
  TTreeNode* AddObject(TTreeNode* SiblingNode, const std::string& S, PtrInt Data);
  TTreeNode* AddObjectFirst(TTreeNode* SiblingNode, const std::string& S, PtrInt Data);
  TTreeNode* AddChildObject(TTreeNode* ParentNode, const std::string& S, PtrInt Data);
  TTreeNode* AddChildObjectFirst(TTreeNode* ParentNode, const std::string& S, PtrInt Data);
  TTreeNode* Insert(TTreeNode* NextNode, const std::string& S);
  TTreeNode* InsertBehind(TTreeNode* PrevNode, const std::string& S);
  TTreeNode* InsertObject(TTreeNode* NextNode, const std::string& S, PtrInt Data);
  TTreeNode* InsertObjectBehind(TTreeNode* PrevNode, const std::string& S, PtrInt Data);
  // Places Node (a new one when nullptr) relative to Relative as Mode says.
  TTreeNode* AddNode(TTreeNode* Node, TTreeNode* Relative, const std::string& S, PtrInt Ptr, TNodeAttachMode Mode);
  void Delete(TTreeNode* Node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  // True while the counter is above 0, so updates nest: after two BeginUpdate calls and one
  // EndUpdate the count is 1 and the tree is still updating. Each begin needs its end on error
  // paths too, or the state never clears.
  bool IsUpdating() const { return updateCount_ > 0; }

  TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }
  // The last top-level node, not the last one in list order. With roots A and B, where B has a
  // child C, this returns B although C is listed after it.
  TTreeNode* GetLastNode() const { return roots_.empty() ? nullptr : roots_.back(); }
  TTreeNode* GetLastSubNode() const;
  TTreeNode* GetFirstVisibleNode() const;
  TTreeNode* GetLastVisibleNode() const;
  TTreeNode* GetLastExpandedSubNode() const;
  TTreeNode* FindNodeWithData(PtrInt NodeData) const;
  TTreeNode* FindNodeWithText(const std::string& NodeText) const;
  TTreeNode* FindNodeWithTextPath(const std::string& TextPath) const;
  TTreeNode* FindTopLvlNode(const std::string& NodeText) const;

  int SelectionCount() const { return int(selections_.size()); }
  TTreeNode* GetSelections(int AIndex) const;
  // Needs at least two nodes: with exactly one in selections_ this is false, even though that
  // node's MultiSelected may be true.
  bool IsMultiSelection() const { return selections_.size() > 1; }
  void SelectionsChanged(TTreeNode* ANode, bool AIsSelected);
  void MultiSelect(TTreeNode* Node, bool ClearWholeSelection);
  void ClearMultiSelection(bool ClearSelected = false);
  void FreeAllNodeData();
  void ConsistencyCheck() const;

  // The node tree as indented text lines, a tab per level.
  void SaveToStream(TStream* Stream) const;
  void LoadFromStream(TStream* Stream);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  // A null parent stands for the top level, so callers treat roots and children alike. The result
  // is the live list, not a copy: inserting or erasing through it changes the tree at once and
  // invalidates iterators held on it, without touching parent_, count_ or the flat_ cache.
  std::vector<TTreeNode*>& siblingsOf(TTreeNode* parent) { return parent ? parent->children_ : roots_; }
  void attach(TTreeNode* node, TTreeNode* parent, int index);
  void detach(TTreeNode* node);
  void structureChanged();
  // Returns the cache by reference, so a caller that changes the tree while looping over it must
  // copy the list first. Although const, the call may rebuild the cache.
  const std::vector<TTreeNode*>& flat() const;
  // The string is a byte buffer rather than text and may contain zero bytes, so its length must
  // come from size(). loadItemsData has to read the same layout, so the two change together.
  std::string saveItemsData() const;
  void loadItemsData(const std::string& bytes);

  TCustomTreeView* owner_;
  std::vector<TTreeNode*> roots_;
  // Mirrors the multiSelected_ flags of the nodes, and both must be updated in one step. A node
  // being freed has to leave this list, or GetSelections would hand out a dangling pointer.
  std::vector<TTreeNode*> selections_;
  int count_ = 0;
  int updateCount_ = 0;
  // Mutable so that the const accessor flat() can fill it on demand.
  mutable std::vector<TTreeNode*> flat_;
  // False until the list is first built. It must be dropped whenever a node is added, removed,
  // moved or reordered; otherwise flat() would give wrong indexes or pointers to freed nodes.
  mutable bool flatValid_ = false;
};

// An enumerator's value is its position, so a new option inserted before tvoReadOnly would move
// that one from 7 to 8 and shift those after it. Appending at the end keeps existing values, and
// the type information has to follow the same order.
enum TTreeViewOption {
  tvoAllowMultiselect,
  tvoAutoExpand,
  tvoAutoInsertMark,
  tvoAutoItemHeight,
  tvoHideSelection,
  tvoHotTrack,
  tvoKeepCollapsedNodes,
  tvoReadOnly,
  tvoRightClickSelect,
  tvoRowSelect,
  tvoShowButtons,
  tvoShowLines,
  tvoShowRoot,
  tvoShowSeparators,
  tvoToolTips,
  tvoNoDoubleClickExpand,
  tvoThemedDraw,
  tvoEmptySpaceUnselect
};
using TTreeViewOptions = TSetOf<TTreeViewOption>;
extern const TTypeInfo TI_TTreeViewOption, TI_TTreeViewOptions;

class TCustomTreeView : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomTreeView)
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return items_.get(); }
  // Copies the content into the view's own collection. The pointer returned by Items() stays the
  // same, and the caller keeps ownership of Value.
  void SetItems(TTreeNodes* Value) { items_->Assign(Value); }
  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* Value);
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* Value);
  TTreeNode* BottomItem() const;
  void SetBottomItem(TTreeNode* Value);

  // This one set is the storage behind the boolean properties below, which read and write single
  // bits of it. Options without a property of their own, such as tvoShowSeparators, are reached
  // through here or SetOption.
  TTreeViewOptions Options() const { return options_; }
  void SetOptions(TTreeViewOptions Value);
  bool Option(TTreeViewOption O) const { return options_.Contains(O); }
  void SetOption(TTreeViewOption O, bool On);
  bool AutoExpand() const { return Option(tvoAutoExpand); }
  void SetAutoExpand(bool v) { SetOption(tvoAutoExpand, v); }
  bool HideSelection() const { return Option(tvoHideSelection); }
  void SetHideSelection(bool v) { SetOption(tvoHideSelection, v); }
  bool HotTrack() const { return Option(tvoHotTrack); }
  void SetHotTrack(bool v) { SetOption(tvoHotTrack, v); }
  bool MultiSelect() const { return Option(tvoAllowMultiselect); }
  // The one boolean option property that does not simply forward to SetOption here. The same bit
  // can also be changed through SetOption and SetOptions, so anything tied to this switch has to
  // be considered on all three paths.
  void SetMultiSelect(bool v);
  bool ReadOnly() const { return Option(tvoReadOnly); }
  void SetReadOnly(bool v) { SetOption(tvoReadOnly, v); }
  bool RightClickSelect() const { return Option(tvoRightClickSelect); }
  void SetRightClickSelect(bool v) { SetOption(tvoRightClickSelect, v); }
  bool RowSelect() const { return Option(tvoRowSelect); }
  void SetRowSelect(bool v) { SetOption(tvoRowSelect, v); }
  bool ShowButtons() const { return Option(tvoShowButtons); }
  void SetShowButtons(bool v) { SetOption(tvoShowButtons, v); }
  bool ShowLines() const { return Option(tvoShowLines); }
  void SetShowLines(bool v) { SetOption(tvoShowLines, v); }
  bool ShowRoot() const { return Option(tvoShowRoot); }
  void SetShowRoot(bool v) { SetOption(tvoShowRoot, v); }
  bool ToolTips() const { return Option(tvoToolTips); }
  void SetToolTips(bool v) { SetOption(tvoToolTips, v); }
  TMultiSelectStyle MultiSelectStyle() const { return multiSelectStyle_; }
  // Only stores the style; nodes already selected stay selected, even if the new style would not
  // have allowed the combination.
  void SetMultiSelectStyle(TMultiSelectStyle v) { multiSelectStyle_ = v; }
  int Indent() const { return indent_; }
  void SetIndent(int Value);
  int DefaultItemHeight() const { return itemHeight_; }
  void SetDefaultItemHeight(int Value);
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return stateImages_; }
  void SetStateImages(TCustomImageList* Value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  // These colours are plain members, so assigning one triggers no repaint; code that changes them
  // while the view is on screen has to ask for it.
  TColor SelectionColor = clHighlight;
  TColor SeparatorColor = clGray;
  TColor TreeLineColor = clGray;
  TColor ExpandSignColor = clWindowFrame;

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  // Shares the event type of OnExpanded, as do OnDeletion and OnAddition, because each passes just
  // the sender and a node. None of them can refuse the step; that is left to the events with an
  // Allow parameter.
  TTVExpandedEvent OnCollapsed;
  TTVCompareEvent OnCompare;
  TTVExpandedEvent OnDeletion;
  TTVExpandedEvent OnAddition;
  TTVCustomDrawItemEvent OnCustomDrawItem;
  TNotifyEvent OnSelectionChanged;

  bool AlphaSort();
  bool CustomSort(const std::function<int(TTreeNode*, TTreeNode*)>& Compare);
  void FullCollapse();
  void FullExpand();
  // Uses the collection's counter, so calls made on the view and on Items() nest with each other.
  void BeginUpdate() { items_->BeginUpdate(); }
  void EndUpdate() { items_->EndUpdate(); }
  TTreeNode* GetNodeAt(int X, int Y) const;
  TTreeNode* GetNodeWithExpandSignAt(int X, int Y) const;
  bool IsEditing() const { return editor_ != nullptr; }
  // Starts editing the node's text in place (OnEditing may refuse).
  bool BeginEditing(TTreeNode* Node);
  // Cancel defaults to false, so a bare EndEditing() is not a cancel; code that wants to drop the
  // typed text must pass true.
  void EndEditing(bool Cancel = false);
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  void LockSelectionChangeEvent();
  void UnlockSelectionChangeEvent();
  TTreeNode* GetFirstMultiSelected() const;
  TTreeNode* GetLastMultiSelected() const;
  void Select(TTreeNode* Node, TShiftState ShiftState = {});
  void SelectList(TList* Nodes);
  void ClearSelection(bool KeepPrimary = false);
  bool SelectionVisible() const;
  void MakeSelectionVisible();
  void ClearInvisibleSelection();
  // The text paths of the selected nodes, the primary one first.
  TStringList* StoreCurrentSelection();
  // By default the list passed in is freed here, which suits the one returned by
  // StoreCurrentSelection; pass false to use it again. Because it holds text paths and not
  // pointers, a selection can be found again after the nodes were rebuilt, but siblings with equal
  // text share one path and cannot be told apart.
  void ApplyStoredSelection(TStringList* ASelection, bool FreeList = true);
  void MoveToNextNode(bool ASelect = false);
  void MoveToPrevNode(bool ASelect = false);
  void MovePageDown(bool ASelect = false);
  void MovePageUp(bool ASelect = false);
  void MoveHome(bool ASelect = false);
  void MoveEnd(bool ASelect = false);
  void ConsistencyCheck() const;
  // The image lists belong to other components and are held as bare pointers, so this is where the
  // view learns that one is going away and can drop its pointer.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The shown rows, first to last, and where a row lies.
  const std::vector<TTreeNode*>& ShownNodes() const;
  int RowOf(const TTreeNode* Node) const;
  TRect NodeRect(const TTreeNode* Node, bool TextOnly) const;

 protected:
  // The images the rows show: Images, or a subclass's own where none is set.
  virtual TCustomImageList* shownImages() const { return images_; }
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WidgetControlScrolled(TScrollBarKind Kind, int Position) override;
  void BoundsChanged(bool ClientSizeChanged) override;
  TColor DefaultColor() const override { return clWindow; }
  // With the parent's colour in force, the clWindow default above would not be used.
  bool ParentColorDefault() const override { return false; }
  bool TabStopDefault() const override { return true; }
  void Loaded() override;
  // A node is about to expand (before OnExpanding): views that fill their
  // nodes on demand add its children here.
  virtual void NodeExpanding(TTreeNode* Node) { (void)Node; }
  // The chosen node changed (before OnChange).
  virtual void SelectedChanged(TTreeNode* Node) { (void)Node; }

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  bool canChange(TTreeNode* node);
  void change(TTreeNode* node);
  // The hook NodeExpanding comes before the event OnExpanding, so a handler already sees children
  // that a subclass has just added.
  bool canExpand(TTreeNode* node);
  bool canCollapse(TTreeNode* node);
  // The view holds bare node pointers in selected_, anchor_, editing_ and shown_. A node must be
  // out of all of them before its memory goes.
  void nodeDeleting(TTreeNode* node);
  void nodesChanged();
  void selectionChanged();
  void sortIfWanted(TTreeNode* parent);
  void moveFocus(TTreeNode* node, bool select, TShiftState shift = {});
  void updateScrollBar();
  void scrollToRow(int row);
  int visibleRows() const;
  int textLeft(const TTreeNode* node) const;
  void paintRow(TTreeNode* node, int row);
  void paintLines(TTreeNode* node, int top);
  int compareNodes(TTreeNode* a, TTreeNode* b);

  // Members are destroyed in reverse order, so this one goes last, after shown_ and the options
  // below it. Node teardown that reaches back into the view has to run before that point.
  std::unique_ptr<TTreeNodes> items_;
  TTreeNode* selected_ = nullptr;
  TTreeNode* anchor_ = nullptr;  // where a shift-click range starts
  TTreeViewOptions options_;
  TMultiSelectStyle multiSelectStyle_;
  int indent_ = 15;
  // One height for all rows, so rows and pixels convert by plain multiplication and division: at
  // 20, a row three below the top one starts 60 pixels lower.
  int itemHeight_ = 20;
  // A row number, not a node or a pixel offset. Rows that appear or vanish above it change which
  // node is on top, and a collapse can leave it past the end, as when it is 40 and only 10 rows
  // remain, so it has to be brought back into range.
  int topRow_ = 0;
  TSortType sortType_ = stNone;
  TBorderStyle borderStyle_ = bsSingle;
  TCustomImageList* images_ = nullptr;
  TCustomImageList* stateImages_ = nullptr;
  // One link for each list, so the two register and unregister independently; held by value, they
  // end with the view.
  TChangeLink imagesLink_, stateImagesLink_;
  // A counter rather than a flag, so that nested locks each need their own unlock.
  int selectionLock_ = 0;
  bool selectionChangedWhileLocked_ = false;
  TInPlaceEditor* editor_ = nullptr;
  // Belongs with editor_, which alone decides IsEditing; the two are set and cleared together.
  TTreeNode* editing_ = nullptr;
  // The part of the nodes that has rows, where the index is the row number. With a collapsed root
  // A holding three children and a second root B, the collection has five nodes but this list two.
  mutable std::vector<TTreeNode*> shown_;
  // Goes stale more often than the collection's flat_: expanding, collapsing or hiding a node
  // changes the rows while the tree's structure stays the same.
  mutable bool shownValid_ = false;
};

// Adds no behaviour and only inherits the constructor; it gives programs a concrete class with
// type information of its own, while other views can derive from TCustomTreeView.
class TTreeView : public TCustomTreeView {
  VELKO_CLASS_DECLARE(TTreeView)
 public:
  using TCustomTreeView::TCustomTreeView;
};
