/*
 * Keeps a tree of nodes and shows it as a scrolled list of equally high rows that can be selected,
 * expanded and edited. Structural changes go through structureChanged, which drops two cached
 * lists: flat(), all nodes in list order, and ShownNodes(), those that have a row. The index in
 * the second list, less topRow_ and times itemHeight_, gives the place used for painting and hit
 * tests alike. Input ends in SetSelected, Select or setStateExpanded, which ask the program's
 * events for permission. Such events may free nodes or the view, which is why LiveObjects is asked
 * after many of them.
 */
#include "platform/gui/tree_view.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/classes/list.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/in_place_editor.h"
#include "platform/gui/item_bytes.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_index_error.h"
#include "platform/gui/theme_services.h"
#include "platform/gui/widget_set.h"
#include "platform/rtl/ansi_compare.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The name tables have to follow the order of their enums, since a name's index is the value it
// stands for; a new enumerator needs its name at the same position.
constexpr const char* nodeStateNames[] = {"nsCut",           "nsDropHilited", "nsFocused",         "nsSelected",
                                          "nsMultiSelected", "nsExpanded",    "nsHasChildren",     "nsDeleting",
                                          "nsVisible",       "nsBound",       "nsValidHasChildren"};
constexpr const char* attachModeNames[] = {"naAdd",           "naAddFirst", "naAddChild",
                                           "naAddChildFirst", "naInsert",   "naInsertBehind"};
constexpr const char* addModeNames[] = {"taAddFirst", "taAdd", "taInsert"};
constexpr const char* multiSelectNames[] = {"msControlSelect", "msShiftSelect", "msVisibleOnly", "msSiblingOnly"};
constexpr const char* changeReasonNames[] = {"ncTextChanged", "ncDataChanged",   "ncHeightChanged", "ncImageEffect",
                                             "ncImageIndex",  "ncParentChanged", "ncVisibility",    "ncOverlayIndex",
                                             "ncStateIndex",  "ncSelectedIndex"};
constexpr const char* sortTypeNames[] = {"stNone", "stData", "stText", "stBoth"};
constexpr const char* customDrawNames[] = {"cdsSelected", "cdsGrayed", "cdsDisabled", "cdsChecked",      "cdsFocused",
                                           "cdsDefault",  "cdsHot",    "cdsMarked",   "cdsIndeterminate"};
constexpr const char* optionNames[] = {
    "tvoAllowMultiselect", "tvoAutoExpand",        "tvoAutoInsertMark",     "tvoAutoItemHeight",
    "tvoHideSelection",    "tvoHotTrack",          "tvoKeepCollapsedNodes", "tvoReadOnly",
    "tvoRightClickSelect", "tvoRowSelect",         "tvoShowButtons",        "tvoShowLines",
    "tvoShowRoot",         "tvoShowSeparators",    "tvoToolTips",           "tvoNoDoubleClickExpand",
    "tvoThemedDraw",       "tvoEmptySpaceUnselect"};

// pfVar marks the parameter that a handler may change: here the answer AllowChange, in
// editedParams the text S, in compareParams the result.
constexpr TParamInfo changingParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                         {0, "Node", "TTreeNode", &TI_ClassParameter},
                                         {pfVar, "AllowChange", "Boolean", &TI_Boolean}};
constexpr TParamInfo changedParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                        {0, "Node", "TTreeNode", &TI_ClassParameter}};
constexpr TParamInfo editingParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                        {0, "Node", "TTreeNode", &TI_ClassParameter},
                                        {pfVar, "AllowEdit", "Boolean", &TI_Boolean}};
constexpr TParamInfo editedParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                       {0, "Node", "TTreeNode", &TI_ClassParameter},
                                       {pfVar, "S", "AnsiString", &TI_AnsiString}};
constexpr TParamInfo expandingParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                          {0, "Node", "TTreeNode", &TI_ClassParameter},
                                          {pfVar, "AllowExpansion", "Boolean", &TI_Boolean}};
constexpr TParamInfo collapsingParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                           {0, "Node", "TTreeNode", &TI_ClassParameter},
                                           {pfVar, "AllowCollapse", "Boolean", &TI_Boolean}};
constexpr TParamInfo compareParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                        {0, "Node1", "TTreeNode", &TI_ClassParameter},
                                        {0, "Node2", "TTreeNode", &TI_ClassParameter},
                                        {pfVar, "Compare", "LongInt", &TI_LongInt}};
constexpr TParamInfo customDrawParams[] = {{0, "Sender", "TCustomTreeView", &TI_ClassParameter},
                                           {0, "Node", "TTreeNode", &TI_ClassParameter},
                                           {0, "State", "TCustomDrawState", &TI_TCustomDrawState},
                                           {pfVar, "DefaultDraw", "Boolean", &TI_Boolean}};

}  // namespace

constinit const TTypeInfo TI_TNodeState = EnumTypeInfo("TNodeState", nodeStateNames);
constinit const TTypeInfo TI_TNodeStates = SetTypeInfo("TNodeStates", &TI_TNodeState);
constinit const TTypeInfo TI_TNodeAttachMode = EnumTypeInfo("TNodeAttachMode", attachModeNames);
constinit const TTypeInfo TI_TAddMode = EnumTypeInfo("TAddMode", addModeNames);
constinit const TTypeInfo TI_TMultiSelectStyles = EnumTypeInfo("TMultiSelectStyles", multiSelectNames);
constinit const TTypeInfo TI_TMultiSelectStyle = SetTypeInfo("TMultiSelectStyle", &TI_TMultiSelectStyles);
constinit const TTypeInfo TI_TTreeNodeChangeReason = EnumTypeInfo("TTreeNodeChangeReason", changeReasonNames);
constinit const TTypeInfo TI_TSortType = EnumTypeInfo("TSortType", sortTypeNames);
constinit const TTypeInfo TI_TCustomDrawStateFlag = EnumTypeInfo("TCustomDrawStateFlag", customDrawNames);
constinit const TTypeInfo TI_TCustomDrawState = SetTypeInfo("TCustomDrawState", &TI_TCustomDrawStateFlag);
constinit const TTypeInfo TI_TTreeViewOption = EnumTypeInfo("TTreeViewOption", optionNames);
constinit const TTypeInfo TI_TTreeViewOptions = SetTypeInfo("TTreeViewOptions", &TI_TTreeViewOption);
constinit const TTypeInfo TI_TTVChangingEvent = MethodTypeInfo("TTVChangingEvent", mkProcedure, changingParams);
constinit const TTypeInfo TI_TTVChangedEvent = MethodTypeInfo("TTVChangedEvent", mkProcedure, changedParams);
constinit const TTypeInfo TI_TTVEditingEvent = MethodTypeInfo("TTVEditingEvent", mkProcedure, editingParams);
constinit const TTypeInfo TI_TTVEditedEvent = MethodTypeInfo("TTVEditedEvent", mkProcedure, editedParams);
constinit const TTypeInfo TI_TTVExpandingEvent = MethodTypeInfo("TTVExpandingEvent", mkProcedure, expandingParams);
constinit const TTypeInfo TI_TTVCollapsingEvent = MethodTypeInfo("TTVCollapsingEvent", mkProcedure, collapsingParams);
constinit const TTypeInfo TI_TTVExpandedEvent = MethodTypeInfo("TTVExpandedEvent", mkProcedure, changedParams);
constinit const TTypeInfo TI_TTVCompareEvent = MethodTypeInfo("TTVCompareEvent", mkProcedure, compareParams);
constinit const TTypeInfo TI_TTVCustomDrawItemEvent =
    MethodTypeInfo("TTVCustomDrawItemEvent", mkProcedure, customDrawParams);

VELKO_CLASS_DEFINE(ETreeNodeError, Exception, nullptr)
VELKO_CLASS_DEFINE(ETreeViewError, Exception, nullptr)
VELKO_CLASS_DEFINE(TTreeNode, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TTreeNodes, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TCustomTreeView, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TTreeView, TCustomTreeView, nullptr)

VELKO_PUBLISH(TTreeNode) {}
VELKO_PUBLISH(TTreeNodes) {}
VELKO_PUBLISH(TCustomTreeView) {}
// Set properties have bit masks as defaults, bit n for the enumerator of value n. The masks repeat
// what the constructor sets, seven options for Options and msControlSelect for MultiSelectStyle,
// so both places have to change together.
VELKO_PUBLISH(TTreeView) {
  using V = TCustomTreeView;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align, Anchors,
      Property("AutoExpand", &TI_Boolean, &V::AutoExpand, &V::SetAutoExpand).Default(0),
      BorderSpacing,
      Property("BorderStyle", &TI_TBorderStyle, &V::BorderStyle, &V::SetBorderStyle).Default(bsSingle),
      BorderWidth, Color, Constraints,
      Property("DefaultItemHeight", &TI_LongInt, &V::DefaultItemHeight, &V::SetDefaultItemHeight).Default(20),
      DragKind, DragCursor, DragMode, Enabled,
      Field("ExpandSignColor", &TI_TGraphicsColor, &V::ExpandSignColor).Default(clWindowFrame),
      Font,
      Property("HideSelection", &TI_Boolean, &V::HideSelection, &V::SetHideSelection).Default(0),
      Property("HotTrack", &TI_Boolean, &V::HotTrack, &V::SetHotTrack).Default(0),
      Property("Images", ClassTypeInfo(TCustomImageList::StaticClass()), &V::Images, &V::SetImages),
      Property("Indent", &TI_LongInt, &V::Indent, &V::SetIndent).Default(15),
      Property("MultiSelect", &TI_Boolean, &V::MultiSelect, &V::SetMultiSelect).Default(0),
      Property("MultiSelectStyle", &TI_TMultiSelectStyle, &V::MultiSelectStyle, &V::SetMultiSelectStyle)
          .Default(1 << msControlSelect),
      ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ReadOnly", &TI_Boolean, &V::ReadOnly, &V::SetReadOnly).Default(0),
      Property("RightClickSelect", &TI_Boolean, &V::RightClickSelect, &V::SetRightClickSelect).Default(0),
      Property("RowSelect", &TI_Boolean, &V::RowSelect, &V::SetRowSelect).Default(0),
      Field("SelectionColor", &TI_TGraphicsColor, &V::SelectionColor).Default(clHighlight),
      Field("SeparatorColor", &TI_TGraphicsColor, &V::SeparatorColor).Default(clGray),
      Property("ShowButtons", &TI_Boolean, &V::ShowButtons, &V::SetShowButtons).Default(1),
      ShowHint,
      Property("ShowLines", &TI_Boolean, &V::ShowLines, &V::SetShowLines).Default(1),
      Property("ShowRoot", &TI_Boolean, &V::ShowRoot, &V::SetShowRoot).Default(1),
      Property("SortType", &TI_TSortType, &V::SortType, &V::SetSortType).Default(stNone),
      Property("StateImages", ClassTypeInfo(TCustomImageList::StaticClass()), &V::StateImages, &V::SetStateImages),
      TabOrder, TabStop,
      Property("ToolTips", &TI_Boolean, &V::ToolTips, &V::SetToolTips).Default(1),
      Field("TreeLineColor", &TI_TGraphicsColor, &V::TreeLineColor).Default(clGray),
      Visible,
      Event("OnAddition", &V::OnAddition),
      OnChangeBounds, OnClick, OnContextPopup,
      Event("OnChange", &V::OnChange),
      Event("OnChanging", &V::OnChanging),
      Event("OnCollapsed", &V::OnCollapsed),
      Event("OnCollapsing", &V::OnCollapsing),
      Event("OnCompare", &V::OnCompare),
      Event("OnCustomDrawItem", &V::OnCustomDrawItem),
      OnDblClick,
      Event("OnDeletion", &V::OnDeletion),
      OnDragDrop, OnDragOver,
      Event("OnEdited", &V::OnEdited),
      Event("OnEditing", &V::OnEditing),
      OnEndDrag, OnEnter, OnExit,
      Event("OnExpanded", &V::OnExpanded),
      Event("OnExpanding", &V::OnExpanding),
      OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnResize,
      Event("OnSelectionChanged", &V::OnSelectionChanged),
      OnStartDrag,
      Property("Items", ClassTypeInfo(TTreeNodes::StaticClass()), &V::Items, &V::SetItems),
      Property("Options", &TI_TTreeViewOptions, &V::Options, &V::SetOptions)
          .Default((1 << tvoAutoItemHeight) | (1 << tvoKeepCollapsedNodes) | (1 << tvoShowButtons) |
                   (1 << tvoShowLines) | (1 << tvoShowRoot) | (1 << tvoToolTips) | (1 << tvoThemedDraw)),
  });
  // clang-format on
}

// ---------------------------------------------------------------------------
// TTreeNode

TTreeNode::TTreeNode(TTreeNodes* AnOwner) : owner_(AnOwner) {}

// The view hears of the end first, while the node still has its text, parent and children; then
// the children go, and last the node leaves its siblings. deleting_ is set at the start because
// detach lowers the node count for nodes that are going, but not for those being moved. The list
// of children is copied, as each child takes itself out of the original.
TTreeNode::~TTreeNode() {
  deleting_ = true;
  if (owner_ && owner_->owner_) owner_->owner_->nodeDeleting(this);
  for (TTreeNode* child : std::vector<TTreeNode*>(children_)) delete child;  // a node owns its children
  if (owner_) owner_->detach(this);
}

// Copies text, data, image indexes and the has-children flag, but not the children, the place in
// the tree or the selection. The fields are written directly so that the view is told once.
void TTreeNode::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TTreeNode*>(Source);
  if (!other) return TPersistent::Assign(Source);
  text_ = other->text_;
  data_ = other->data_;
  imageIndex_ = other->imageIndex_;
  selectedIndex_ = other->selectedIndex_;
  stateIndex_ = other->stateIndex_;
  overlayIndex_ = other->overlayIndex_;
  hasChildren_ = other->hasChildren_;
  changed();
}

TCustomTreeView* TTreeNode::TreeView() const { return owner_ ? owner_->owner_ : nullptr; }

TTreeNode* TTreeNode::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return children_[std::size_t(Index)];
}

int TTreeNode::Index() const {
  if (!owner_) return -1;
  const auto& siblings = owner_->siblingsOf(parent_);
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() ? -1 : int(it - siblings.begin());
}

// Value is the place the node ends up in. With A B C D, moving A to 2 first leaves B C D and then
// inserts at 2, giving B C A D. Values out of range are clamped, so a large one means last.
void TTreeNode::SetIndex(int Value) {
  auto& siblings = owner_->siblingsOf(parent_);
  int from = Index();
  Value = std::clamp(Value, 0, int(siblings.size()) - 1);
  if (from < 0 || from == Value) return;
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + Value, this);
  owner_->structureChanged();
}

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

int TTreeNode::AbsoluteIndex() const {
  const auto& all = owner_->flat();
  auto it = std::find(all.begin(), all.end(), this);
  return it == all.end() ? -1 : int(it - all.begin());
}

// Counts the node itself, so a leaf gives 1.
int TTreeNode::SubTreeCount() const {
  int n = 1;
  for (TTreeNode* c : children_) n += c->SubTreeCount();
  return n;
}

// For changes of look: the view refreshes, but both cached lists stay valid, since no node has
// moved. A change of place, expansion or visibility must go through structureChanged instead.
void TTreeNode::changed() {
  if (TCustomTreeView* tv = TreeView()) tv->nodesChanged();
}

void TTreeNode::SetText(const std::string& Value) {
  text_ = Value;
  changed();
}

void TTreeNode::SetImageIndex(int Value) {
  imageIndex_ = Value;
  changed();
}

void TTreeNode::SetSelectedIndex(int Value) {
  selectedIndex_ = Value;
  changed();
}

void TTreeNode::SetStateIndex(int Value) {
  stateIndex_ = Value;
  changed();
}

void TTreeNode::SetOverlayIndex(int Value) {
  overlayIndex_ = Value;
  changed();
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

bool TTreeNode::Selected() const {
  TCustomTreeView* tv = TreeView();
  return (tv && tv->selected_ == this) || multiSelected_;
}

// Deselecting the primary node clears the view's selected_; any other node just loses its
// multi-selection mark.
void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* tv = TreeView();
  if (!tv) return;
  if (Value) tv->SetSelected(this);
  else if (tv->selected_ == this) tv->SetSelected(nullptr);
  else SetMultiSelected(false);
}

// The flag and the owner's selections_ list say the same thing, so both are changed before the
// view raises its event. An unchanged value returns early and raises nothing.
void TTreeNode::SetMultiSelected(bool Value) {
  if (multiSelected_ == Value) return;
  multiSelected_ = Value;
  owner_->SelectionsChanged(this, Value);
  changed();
  if (TCustomTreeView* tv = TreeView()) tv->selectionChanged();
}

void TTreeNode::SetFocused(bool Value) {
  focused_ = Value;
  changed();
}

void TTreeNode::SetCut(bool Value) {
  cut_ = Value;
  changed();
}

void TTreeNode::SetDropTarget(bool Value) {
  dropTarget_ = Value;
  changed();
}

void TTreeNode::SetHasChildren(bool Value) {
  hasChildren_ = Value;
  changed();
}

void TTreeNode::SetVisible(bool Value) {
  if (visible_ == Value) return;
  visible_ = Value;
  owner_->structureChanged();
}

// Tells whether the node has a row: it and its ancestors must be visible, and the ancestors
// expanded. Being scrolled out of sight makes no difference here; IsFullHeightVisible tests that.
bool TTreeNode::IsVisible() const {
  if (!visible_) return false;
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->expanded_ || !p->visible_) return false;
  return true;
}

bool TTreeNode::IsFullHeightVisible() const {
  TCustomTreeView* tv = TreeView();
  if (!tv || !IsVisible()) return false;
  TRect r = tv->NodeRect(this, false);
  return r.Height() > 0 && r.Top >= 0 && r.Bottom <= tv->ClientHeight();
}

TNodeStates TTreeNode::States() const {
  TNodeStates s;
  if (cut_) s.Include(nsCut);
  if (dropTarget_) s.Include(nsDropHilited);
  if (focused_) s.Include(nsFocused);
  if (Selected()) s.Include(nsSelected);
  if (multiSelected_) s.Include(nsMultiSelected);
  if (expanded_) s.Include(nsExpanded);
  if (HasChildren()) s.Include(nsHasChildren);
  if (deleting_) s.Include(nsDeleting);
  if (visible_) s.Include(nsVisible);
  s.Include(nsValidHasChildren);
  return s;
}

TTreeNode* TTreeNode::GetFirstVisibleChild() const {
  for (TTreeNode* c : children_)
    if (c->visible_) return c;
  return nullptr;
}

TTreeNode* TTreeNode::GetLastVisibleChild() const {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if ((*it)->visible_) return *it;
  return nullptr;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& s = owner_->siblingsOf(parent_);
  int i = Index();
  return i >= 0 && i + 1 < int(s.size()) ? s[std::size_t(i + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const auto& s = owner_->siblingsOf(parent_);
  int i = Index();
  return i > 0 ? s[std::size_t(i - 1)] : nullptr;
}

TTreeNode* TTreeNode::GetNextVisibleSibling() const {
  TTreeNode* n = GetNextSibling();
  while (n && !n->visible_) n = n->GetNextSibling();
  return n;
}

TTreeNode* TTreeNode::GetPrevVisibleSibling() const {
  TTreeNode* n = GetPrevSibling();
  while (n && !n->visible_) n = n->GetPrevSibling();
  return n;
}

// Looks for a next sibling, first of the node itself and then of each ancestor on the way up. In A
// (A1 (A1a)), B the search from A1a passes A1 and A and finds B.
TTreeNode* TTreeNode::GetNextSkipChildren() const {
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

// Steps through the tree in the same order as flat(): the first child, or else the next node
// outside the subtree.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front();
  return GetNextSkipChildren();
}

// The reverse of GetNext: the node before is the deepest last descendant of the previous sibling,
// or the parent when there is no such sibling.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* n = GetPrevSibling();
  if (!n) return parent_;
  while (!n->children_.empty()) n = n->children_.back();
  return n;
}

TTreeNode* TTreeNode::GetNextExpanded() const {
  if (expanded_ && !children_.empty()) return children_.front();
  return GetNextSkipChildren();
}

TTreeNode* TTreeNode::GetPrevExpanded() const {
  TTreeNode* n = GetPrevSibling();
  if (!n) return parent_;
  while (n->expanded_ && !n->children_.empty()) n = n->children_.back();
  return n;
}

// GetNextExpanded can still land on a hidden node or on a child of one, so the walk goes on until
// IsVisible agrees.
TTreeNode* TTreeNode::GetNextVisible() const {
  TTreeNode* n = GetNextExpanded();
  while (n && !n->IsVisible()) n = n->GetNextExpanded();
  return n;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* n = GetPrevExpanded();
  while (n && !n->IsVisible()) n = n->GetPrevExpanded();
  return n;
}

TTreeNode* TTreeNode::GetNextMultiSelected() const {
  for (TTreeNode* n = GetNext(); n; n = n->GetNext())
    if (n->multiSelected_) return n;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevMultiSelected() const {
  for (TTreeNode* n = GetPrev(); n; n = n->GetPrev())
    if (n->multiSelected_) return n;
  return nullptr;
}

TTreeNode* TTreeNode::GetNextChild(TTreeNode* AValue) const { return AValue ? AValue->GetNextSibling() : nullptr; }

TTreeNode* TTreeNode::GetPrevChild(TTreeNode* AValue) const { return AValue ? AValue->GetPrevSibling() : nullptr; }

// From a node on level 3, asking for level 1 climbs two steps. Its own level gives the node
// itself, a deeper or negative one null.
TTreeNode* TTreeNode::GetParentNodeOfAbsoluteLevel(int TheAbsoluteLevel) const {
  int level = Level();
  if (TheAbsoluteLevel < 0 || TheAbsoluteLevel > level) return nullptr;
  const TTreeNode* n = this;
  while (level-- > TheAbsoluteLevel) n = n->parent_;
  return const_cast<TTreeNode*>(n);
}

TTreeNode* TTreeNode::FindNode(const std::string& NodeText) const {
  for (TTreeNode* c : children_)
    if (c->text_ == NodeText) return c;
  return nullptr;
}

int TTreeNode::IndexOf(const TTreeNode* AValue) const {
  auto it = std::find(children_.begin(), children_.end(), AValue);
  return it == children_.end() ? -1 : int(it - children_.begin());
}

int TTreeNode::IndexOfText(const std::string& NodeText) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->text_ == NodeText) return int(i);
  return -1;
}

// The texts from the top node down, joined with slashes, such as a/b/c; FindNodeWithTextPath takes
// this form.
std::string TTreeNode::GetTextPath() const {
  std::string path = text_;
  for (TTreeNode* p = parent_; p; p = p->parent_) path = p->text_ + "/" + path;
  return path;
}

bool TTreeNode::HasAsParent(const TTreeNode* AValue) const {
  if (!AValue) return false;
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (p == AValue) return true;
  return false;
}

// The list position of the last node that can be reached below this one through expanded nodes; a
// collapsed or childless node gives its own position.
int TTreeNode::BottomExpanded() const {
  const TTreeNode* n = this;
  while (n->expanded_ && !n->children_.empty()) n = n->children_.back();
  return n->AbsoluteIndex();
}

bool TTreeNode::AlphaSort() {
  TCustomTreeView* tv = TreeView();
  return CustomSort([tv](TTreeNode* a, TTreeNode* b) { return tv ? tv->compareNodes(a, b) : 0; });
}

bool TTreeNode::CustomSort(const std::function<int(TTreeNode*, TTreeNode*)>& Compare) {
  std::stable_sort(children_.begin(), children_.end(), [&](TTreeNode* a, TTreeNode* b) { return Compare(a, b) < 0; });
  owner_->structureChanged();
  return true;
}

// Does the work of Expand and Collapse. A node without children cannot be expanded, and one
// already in the wanted state raises no event, but the recursion still goes on to the children. A
// refusal ends the work for the whole subtree. Handlers may free the node, so LiveObjects is asked
// after the permission and again after the final event.
void TTreeNode::setStateExpanded(bool value, bool recurse) {
  TCustomTreeView* tv = TreeView();
  if (expanded_ != value && (HasChildren() || !value)) {
    bool allowed = !tv || (value ? tv->canExpand(this) : tv->canCollapse(this));
    if (!allowed || !LiveObjects::IsLive(this)) return;
    expanded_ = value;
    // A selected node inside a closing branch would lose its row, so the selection moves up to the
    // node that closes.
    if (!value && tv && tv->selected_ && tv->selected_->HasAsParent(this)) tv->SetSelected(this);
    owner_->structureChanged();
    if (tv) (value ? tv->OnExpanded : tv->OnCollapsed)(tv, this);
    if (!LiveObjects::IsLive(this)) return;
  }
  if (recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(children_))
      if (LiveObjects::IsLive(c)) c->setStateExpanded(value, true);
}

void TTreeNode::Expand(bool Recurse) { setStateExpanded(true, Recurse); }

void TTreeNode::Collapse(bool Recurse) { setStateExpanded(false, Recurse); }

void TTreeNode::ExpandParents() {
  for (TTreeNode* p = parent_; p; p = p->parent_) p->Expand(false);
}

// The ancestors are expanded first, as only shown nodes have a row number. For a node that stays
// hidden RowOf gives -1, which scrollToRow ignores.
void TTreeNode::MakeVisible() {
  ExpandParents();
  if (TCustomTreeView* tv = TreeView()) tv->scrollToRow(tv->RowOf(this));
}

// Attaching a node below itself would cut the branch off from the roots and close it into a ring,
// hence the exception. AddNode writes text and data from its arguments, so the present ones are
// handed in to keep them.
void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
  if (Destination == this || (Destination && Destination->HasAsParent(this)))
    throw ETreeNodeError("Cannot move a node into itself");
  owner_->AddNode(this, Destination, text_, data_, Mode);
}

// Marks the nodes between the view's anchor_ and this one, both included, in the order of flat().
// The anchor may lie after the node, so the ends are swapped when needed; without an anchor this
// node alone is marked.
void TTreeNode::MultiSelectGroup() {
  TTreeNode* from = TreeView() ? TreeView()->anchor_ : nullptr;
  if (!from) return SetMultiSelected(true);
  const auto& all = owner_->flat();
  auto a = std::find(all.begin(), all.end(), from), b = std::find(all.begin(), all.end(), this);
  if (a > b) std::swap(a, b);
  for (auto it = a; it != all.end() && it <= b; ++it) (*it)->SetMultiSelected(true);
}

// A node is freed by its own Delete and leaves its parent as it goes.
void TTreeNode::Delete() { delete this; }

// A deletion handler may free further siblings, so each child in the copy is tested before it is
// deleted.
void TTreeNode::DeleteChildren() {
  for (TTreeNode* c : std::vector<TTreeNode*>(children_))
    if (LiveObjects::IsLive(c)) delete c;  // children unlink themselves as they go
  hasChildren_ = false;
}

void TTreeNode::EndEdit(bool Cancel) {
  TCustomTreeView* tv = TreeView();
  if (tv && tv->editing_ == this) tv->EndEditing(Cancel);
}

void TTreeNode::Update() { changed(); }

void TTreeNode::FreeAllNodeData() {
  // The data is the program's; only the link to it goes.
  data_ = 0;
  for (TTreeNode* c : children_) c->FreeAllNodeData();
}

void TTreeNode::ConsistencyCheck() const {
  for (TTreeNode* c : children_) {
    if (c->parent_ != this || c->owner_ != owner_) throw ETreeNodeError("Node links are inconsistent");
    c->ConsistencyCheck();
  }
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView* tv = TreeView();
  return tv ? tv->NodeRect(this, TextOnly) : TRect{};
}

// ---------------------------------------------------------------------------
// TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView* AnOwner) : owner_(AnOwner) {}

TTreeNodes::~TTreeNodes() {
  // The view no longer hears about nodes going.
  owner_ = nullptr;
  Clear();
}

// The copy goes through the stored form, so it carries what saveItemsData writes: structure,
// texts, indexes, Data and flags, but no selection. The nodes already here are replaced.
void TTreeNodes::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TTreeNodes*>(Source);
  if (!other) return TPersistent::Assign(Source);
  if (other == this) return;
  loadItemsData(other->saveItemsData());
}

// All nodes in list order, each before its children. The stack is filled in reverse so that the
// first child comes off first: for A (A1, A2), B it starts as B, A; A is taken, A2 and A1 are
// pushed, and the result is A, A1, A2, B. The list is kept until structureChanged drops it.
const std::vector<TTreeNode*>& TTreeNodes::flat() const {
  if (!flatValid_) {
    flat_.clear();
    flat_.reserve(std::size_t(count_));
    std::vector<TTreeNode*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
      TTreeNode* n = stack.back();
      stack.pop_back();
      flat_.push_back(n);
      stack.insert(stack.end(), n->children_.rbegin(), n->children_.rend());
    }
    flatValid_ = true;
  }
  return flat_;
}

TTreeNode* TTreeNodes::Item(int Index) const {
  if (Index < 0 || Index >= count_) RaiseListIndexError(Index);
  return flat()[std::size_t(Index)];
}

TTreeNode* TTreeNodes::TopLvlItems(int Index) const {
  if (Index < 0 || Index >= TopLvlCount()) RaiseListIndexError(Index);
  return roots_[std::size_t(Index)];
}

void TTreeNodes::SetTopLvlItems(int Index, TTreeNode* Value) { TopLvlItems(Index)->Assign(Value); }

// Changes of links, order, expansion or visibility end here. The caches are dropped even during an
// update; nodesChanged then holds back the refresh until EndUpdate.
void TTreeNodes::structureChanged() {
  flatValid_ = false;
  if (owner_) {
    owner_->shownValid_ = false;
    owner_->nodesChanged();
  }
}

// The index is clamped to the length of the list, which lets AddNode pass a very large number to
// mean last.
void TTreeNodes::attach(TTreeNode* node, TTreeNode* parent, int index) {
  auto& siblings = siblingsOf(parent);
  index = std::clamp(index, 0, int(siblings.size()));
  siblings.insert(siblings.begin() + index, node);
  node->parent_ = parent;
  structureChanged();
}

// Serves both deleting and moving. A moving node keeps its children, its share in count_ and its
// selection mark, while a dying one is taken out of count_ and selections_. For a node that is not
// among its siblings the method changes nothing.
void TTreeNodes::detach(TTreeNode* node) {
  auto& siblings = siblingsOf(node->parent_);
  auto it = std::find(siblings.begin(), siblings.end(), node);
  if (it == siblings.end()) return;
  siblings.erase(it);
  node->parent_ = nullptr;
  if (node->deleting_) {
    --count_;
    auto sel = std::find(selections_.begin(), selections_.end(), node);
    if (sel != selections_.end()) selections_.erase(sel);
  }
  structureChanged();
}

// The Add and Insert methods and MoveTo come together here; a null Node asks for a new one. A
// child mode puts the node under Relative, the other modes put it among Relative's siblings, and
// without Relative it becomes a top node. For naAdd the index is 1 << 30, past the end of the
// list, which attach clamps.
TTreeNode* TTreeNodes::AddNode(TTreeNode* Node, TTreeNode* Relative, const std::string& S, PtrInt Ptr,
                               TNodeAttachMode Mode) {
  TTreeNode* parent = nullptr;
  int index = 0;
  if (Relative && (Mode == naAddChild || Mode == naAddChildFirst)) {
    parent = Relative;
    index = Mode == naAddChild ? Relative->Count() : 0;
  } else if (Relative) {
    parent = Relative->parent_;
    int at = Relative->Index();
    index = Mode == naInsert ? at : Mode == naInsertBehind ? at + 1 : Mode == naAddFirst ? 0 : int(1u << 30);
  } else {
    index = Mode == naAddFirst || Mode == naAddChildFirst ? 0 : int(1u << 30);
  }
  bool isNew = Node == nullptr;
  if (isNew) {
    Node = new TTreeNode(this);
    ++count_;
  } else {
    // Moving: the node leaves its place first (the index is taken anew).
    TTreeNode* rel = Relative;
    detach(Node);
    // Example: with A B C and A going behind C, the first index was 3, but once A is out C stands
    // at 1, so the index becomes 2 and the result is B C A.
    if (rel && Mode != naAddChild && Mode != naAddChildFirst) {
      int at = rel->Index();
      index = Mode == naInsert ? at : Mode == naInsertBehind ? at + 1 : index;
    }
  }
  Node->text_ = S;
  Node->data_ = Ptr;
  attach(Node, parent, index);
  // OnAddition comes after the node is linked and filled, so a handler finds it in its place. The
  // handler may free it, hence the test before sorting. A move raises no event here.
  if (owner_) {
    if (isNew) owner_->OnAddition(owner_, Node);
    if (LiveObjects::IsLive(Node)) owner_->sortIfWanted(parent);
  }
  return Node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* SiblingNode, const std::string& S) {
  return AddNode(nullptr, SiblingNode, S, 0, naAdd);
}
TTreeNode* TTreeNodes::AddFirst(TTreeNode* SiblingNode, const std::string& S) {
  return AddNode(nullptr, SiblingNode, S, 0, naAddFirst);
}
TTreeNode* TTreeNodes::AddChild(TTreeNode* ParentNode, const std::string& S) {
  return AddNode(nullptr, ParentNode, S, 0, naAddChild);
}
TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* ParentNode, const std::string& S) {
  return AddNode(nullptr, ParentNode, S, 0, naAddChildFirst);
}
TTreeNode* TTreeNodes::AddObject(TTreeNode* SiblingNode, const std::string& S, PtrInt Data) {
  return AddNode(nullptr, SiblingNode, S, Data, naAdd);
}
TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* SiblingNode, const std::string& S, PtrInt Data) {
  return AddNode(nullptr, SiblingNode, S, Data, naAddFirst);
}
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* ParentNode, const std::string& S, PtrInt Data) {
  return AddNode(nullptr, ParentNode, S, Data, naAddChild);
}
TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* ParentNode, const std::string& S, PtrInt Data) {
  return AddNode(nullptr, ParentNode, S, Data, naAddChildFirst);
}
TTreeNode* TTreeNodes::Insert(TTreeNode* NextNode, const std::string& S) {
  return AddNode(nullptr, NextNode, S, 0, naInsert);
}
TTreeNode* TTreeNodes::InsertBehind(TTreeNode* PrevNode, const std::string& S) {
  return AddNode(nullptr, PrevNode, S, 0, naInsertBehind);
}
TTreeNode* TTreeNodes::InsertObject(TTreeNode* NextNode, const std::string& S, PtrInt Data) {
  return AddNode(nullptr, NextNode, S, Data, naInsert);
}
TTreeNode* TTreeNodes::InsertObjectBehind(TTreeNode* PrevNode, const std::string& S, PtrInt Data) {
  return AddNode(nullptr, PrevNode, S, Data, naInsertBehind);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node) delete Node;  // a node leaves the tree as it goes
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (!roots_.empty()) delete roots_.back();  // the tree owns its nodes, each unlinks itself
  EndUpdate();
}

void TTreeNodes::BeginUpdate() { ++updateCount_; }

// Updates may nest, and the view refreshes when the outermost one ends. A call without a
// BeginUpdate is ignored, as the count does not go below 0.
void TTreeNodes::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0 && owner_) {
    owner_->shownValid_ = false;
    owner_->nodesChanged();
  }
}

TTreeNode* TTreeNodes::GetLastSubNode() const {
  TTreeNode* n = GetLastNode();
  while (n && n->GetLastChild()) n = n->GetLastChild();
  return n;
}

TTreeNode* TTreeNodes::GetFirstVisibleNode() const {
  for (TTreeNode* n : roots_)
    if (n->visible_) return n;
  return nullptr;
}

TTreeNode* TTreeNodes::GetLastVisibleNode() const {
  TTreeNode* n = nullptr;
  for (auto it = roots_.rbegin(); it != roots_.rend() && !n; ++it)
    if ((*it)->visible_) n = *it;
  while (n && n->expanded_ && n->GetLastVisibleChild()) n = n->GetLastVisibleChild();
  return n;
}

TTreeNode* TTreeNodes::GetLastExpandedSubNode() const {
  TTreeNode* n = GetLastNode();
  while (n && n->expanded_ && n->GetLastChild()) n = n->GetLastChild();
  return n;
}

TTreeNode* TTreeNodes::FindNodeWithData(PtrInt NodeData) const {
  for (TTreeNode* n : flat())
    if (n->data_ == NodeData) return n;
  return nullptr;
}

TTreeNode* TTreeNodes::FindNodeWithText(const std::string& NodeText) const {
  for (TTreeNode* n : flat())
    if (n->text_ == NodeText) return n;
  return nullptr;
}

// Splits the path at the slashes and goes down level by level: a/b/c looks for a top node a, in it
// for b and in that for c. Among siblings of the same text the first is taken, and the search does
// not come back to try a later one.
TTreeNode* TTreeNodes::FindNodeWithTextPath(const std::string& TextPath) const {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = TextPath.find('/', from)) != std::string::npos; from = at + 1)
    parts.push_back(TextPath.substr(from, at - from));
  parts.push_back(TextPath.substr(from));
  TTreeNode* node = FindTopLvlNode(parts.front());
  for (std::size_t i = 1; node && i < parts.size(); ++i) node = node->FindNode(parts[i]);
  return node;
}

TTreeNode* TTreeNodes::FindTopLvlNode(const std::string& NodeText) const {
  for (TTreeNode* n : roots_)
    if (n->text_ == NodeText) return n;
  return nullptr;
}

TTreeNode* TTreeNodes::GetSelections(int AIndex) const {
  if (AIndex < 0 || AIndex >= SelectionCount()) RaiseListIndexError(AIndex);
  return selections_[std::size_t(AIndex)];
}

// Keeps each node once in the list, in the order of selecting and not of the tree.
void TTreeNodes::SelectionsChanged(TTreeNode* ANode, bool AIsSelected) {
  auto it = std::find(selections_.begin(), selections_.end(), ANode);
  if (AIsSelected && it == selections_.end()) selections_.push_back(ANode);
  if (!AIsSelected && it != selections_.end()) selections_.erase(it);
}

// Clears the marks directly and not through SetMultiSelected, so OnSelectionChanged is not raised
// for each node. The primary selection stays unless ClearSelected is set.
void TTreeNodes::ClearMultiSelection(bool ClearSelected) {
  for (TTreeNode* n : std::vector<TTreeNode*>(selections_)) {
    n->multiSelected_ = false;
    n->changed();
  }
  selections_.clear();
  if (ClearSelected && owner_) owner_->SetSelected(nullptr);
}

void TTreeNodes::MultiSelect(TTreeNode* Node, bool ClearWholeSelection) {
  if (ClearWholeSelection) ClearMultiSelection();
  if (Node) Node->SetMultiSelected(true);
}

void TTreeNodes::FreeAllNodeData() {
  for (TTreeNode* n : roots_) n->FreeAllNodeData();
}

// flat() is built by walking the links, while count_ is kept by AddNode and detach, so comparing
// the two shows a node that one of them has missed.
void TTreeNodes::ConsistencyCheck() const {
  for (TTreeNode* n : roots_) {
    if (n->parent_ || n->owner_ != this) throw ETreeNodeError("Node links are inconsistent");
    n->ConsistencyCheck();
  }
  if (int(flat().size()) != count_) throw ETreeNodeError("Node count is inconsistent");
}

// One line for each node, with a tab for each level: B under A is written as A, then on the next
// line a tab and B. Images, Data and selection are not stored.
void TTreeNodes::SaveToStream(TStream* Stream) const {
  std::string text;
  for (TTreeNode* n : flat()) text += std::string(std::size_t(n->Level()), '\t') + n->text_ + "\n";
  Stream->WriteBuffer(text.data(), std::int64_t(text.size()));
}

void TTreeNodes::LoadFromStream(TStream* Stream) {
  std::string text = Stream->ReadAll();
  BeginUpdate();
  Clear();
  std::vector<TTreeNode*> path;  // the last node read on each level
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    // Takes lines that end in CR LF as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The number of leading tabs is the level; a line that is empty or holds nothing but tabs is
    // skipped. A line can be at most one level deeper than the node before it: after a first node
    // on level 0 path has one entry, so three tabs count as level 1.
    std::size_t level = line.find_first_not_of('\t');
    if (level == std::string::npos) continue;
    level = std::min(level, path.size());
    TTreeNode* node = AddChild(level == 0 ? nullptr : path[level - 1], line.substr(level));
    path.resize(level);
    path.push_back(node);
  }
  EndUpdate();
}

// The nodes in object text: "VTN1", the node count, then each node in list
// order as its level, image, selected, state and overlay index (int32 each),
// Data (int64), flags (bit 0 expanded, 1 has children, 2 hidden) and its text
// (int32 length, UTF-8 bytes); integers little-endian.
namespace {
constexpr const char* badData = "Wrong tree node data";
}  // namespace

// The count goes in front because the reader loops by it. The flags add up: an expanded, visible
// node marked as having children gives 1 + 2 = 3, a hidden one with neither of the other flags
// gives 4.
std::string TTreeNodes::saveItemsData() const {
  std::string out = "VTN1";
  PutItemInt(out, std::uint64_t(count_), 4);
  for (TTreeNode* n : flat()) {
    for (int v : {n->Level(), n->imageIndex_, n->selectedIndex_, n->stateIndex_, n->overlayIndex_})
      PutItemInt(out, std::uint32_t(v), 4);
    PutItemInt(out, std::uint64_t(n->data_), 8);
    PutItemInt(out, (n->expanded_ ? 1 : 0) | (n->hasChildren_ ? 2 : 0) | (n->visible_ ? 0 : 4), 1);
    PutItemText(out, n->text_);
  }
  return out;
}

// Levels are clamped as in LoadFromStream: with two entries in path a stored level of 5 becomes 2.
// Index and flag fields are written directly, so no expanding event is raised. While the update is
// open AddNode does not sort, which keeps the stored order.
void TTreeNodes::loadItemsData(const std::string& bytes) {
  // Checked before anything is cleared, so data of another kind leaves the tree as it was.
  if (bytes.compare(0, 4, "VTN1") != 0) throw EReadError(badData);
  std::size_t at = 4;
  auto count = std::uint32_t(GetItemInt(bytes, at, 4, badData));
  BeginUpdate();
  Clear();
  std::vector<TTreeNode*> path;
  std::vector<TTreeNode*> expand;
  for (std::uint32_t i = 0; i < count; ++i) {
    int v[5];
    for (int& x : v) x = std::int32_t(GetItemInt(bytes, at, 4, badData));
    auto data = PtrInt(GetItemInt(bytes, at, 8, badData));
    auto flags = int(GetItemInt(bytes, at, 1, badData));
    std::size_t level = std::size_t(std::clamp(v[0], 0, int(path.size())));
    TTreeNode* n = AddChildObject(level == 0 ? nullptr : path[level - 1], GetItemText(bytes, at, badData), data);
    n->imageIndex_ = v[1];
    n->selectedIndex_ = v[2];
    n->stateIndex_ = v[3];
    n->overlayIndex_ = v[4];
    n->hasChildren_ = flags & 2;
    n->visible_ = !(flags & 4);
    if (flags & 1) expand.push_back(n);
    path.resize(level);
    path.push_back(n);
  }
  for (TTreeNode* n : expand) n->expanded_ = true;
  structureChanged();
  EndUpdate();
}

void TTreeNodes::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data", [this](const std::string& bytes) { loadItemsData(bytes); }, [this] { return saveItemsData(); },
      count_ > 0);
}

// ---------------------------------------------------------------------------
// TCustomTreeView


TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner),
      items_(new TTreeNodes(this)),
      options_({tvoAutoItemHeight, tvoKeepCollapsedNodes, tvoShowButtons, tvoShowLines, tvoShowRoot, tvoToolTips,
                tvoThemedDraw}),
      multiSelectStyle_({msControlSelect}) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  imagesLink_.OnChange = [this](TCustomImageList*) { Invalidate(); };
  stateImagesLink_.OnChange = [this](TCustomImageList*) { Invalidate(); };
}

// The editor goes first, since its callback leads into EndEditing and from there to a node.
// selected_ and anchor_ are plain pointers into the tree and are cleared before the nodes are
// freed.
TCustomTreeView::~TCustomTreeView() {
  if (editor_) delete editor_;  // an editor still open goes with the view
  editor_ = nullptr;
  // Nodes going with the view tell nobody.
  items_->owner_ = nullptr;
  selected_ = anchor_ = nullptr;
  items_.reset();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == images_) images_ = nullptr;
  if (AComponent == stateImages_) stateImages_ = nullptr;
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  LinkImageList(this, images_, Value, &imagesLink_);
  Invalidate();
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  LinkImageList(this, stateImages_, Value, &stateImagesLink_);
  Invalidate();
}

// SetOption comes through here too, so the side effects are in one place: the collapse option is
// copied to items_, which has its own flag, and without multi-selection the remaining marks are
// dropped, as they would still make nodes count as selected.
void TCustomTreeView::SetOptions(TTreeViewOptions Value) {
  options_ = Value;
  items_->KeepCollapsedNodes = Option(tvoKeepCollapsedNodes);
  if (!MultiSelect()) items_->ClearMultiSelection();
  Invalidate();
}

void TCustomTreeView::SetOption(TTreeViewOption O, bool On) {
  TTreeViewOptions o = options_;
  if (On) o.Include(O);
  else o.Exclude(O);
  SetOptions(o);
}

void TCustomTreeView::SetMultiSelect(bool v) { SetOption(tvoAllowMultiselect, v); }

void TCustomTreeView::SetIndent(int Value) {
  indent_ = std::max(0, Value);
  Invalidate();
}

// At least 1, because visibleRows and GetNodeAt divide by the height.
void TCustomTreeView::SetDefaultItemHeight(int Value) {
  itemHeight_ = std::max(1, Value);
  nodesChanged();
}

// Choosing an order sorts the present nodes at once; sortIfWanted then takes care of later
// additions, one list of siblings at a time.
void TCustomTreeView::SetSortType(TSortType Value) {
  sortType_ = Value;
  if (Value != stNone) AlphaSort();
}

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  borderStyle_ = Value;
  Invalidate();
}

void TCustomTreeView::Loaded() {
  TCustomControl::Loaded();
  nodesChanged();
}

// The nodes that have a row; a node's index here is its row number. A hidden node is passed over
// before its children are pushed, so its whole branch goes with it, while a collapsed node keeps
// its own row and loses just those below it.
const std::vector<TTreeNode*>& TCustomTreeView::ShownNodes() const {
  if (!shownValid_) {
    shown_.clear();
    std::vector<TTreeNode*> stack(items_->roots_.rbegin(), items_->roots_.rend());
    while (!stack.empty()) {
      TTreeNode* n = stack.back();
      stack.pop_back();
      if (!n->visible_) continue;
      shown_.push_back(n);
      if (n->expanded_) stack.insert(stack.end(), n->children_.rbegin(), n->children_.rend());
    }
    shownValid_ = true;
  }
  return shown_;
}

int TCustomTreeView::RowOf(const TTreeNode* Node) const {
  const auto& rows = ShownNodes();
  auto it = std::find(rows.begin(), rows.end(), Node);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

// Counts whole rows, and at least one, so that the scroll limits and page steps stay usable in a
// very low view.
int TCustomTreeView::visibleRows() const {
  return std::max(1, const_cast<TCustomTreeView*>(this)->ClientHeight() / itemHeight_);
}

// With indent_ 15 and the root column shown, a node on level 1 starts at 2 + 2 * 15 = 32, and 16
// pixel images move its text to 50. paintRow adds up the same parts on its own, so the two have to
// change together.
int TCustomTreeView::textLeft(const TTreeNode* node) const {
  int x = 2 + (node->Level() + (ShowRoot() ? 1 : 0)) * indent_;
  if (stateImages_ && node->stateIndex_ >= 0) x += stateImages_->Width() + 2;
  if (TCustomImageList* images = shownImages()) x += images->Width() + 2;
  return x;
}

// In client coordinates: with rows 20 high and topRow_ 3, row 5 runs from 40 to 60, and rows above
// the top one get negative values. A node without a row gives an empty rectangle. The text is
// measured in the view's font, which is put on the canvas first.
TRect TCustomTreeView::NodeRect(const TTreeNode* Node, bool TextOnly) const {
  int row = RowOf(Node);
  if (row < 0) return {};
  int top = (row - topRow_) * itemHeight_;
  if (!TextOnly) return Rect(0, top, const_cast<TCustomTreeView*>(this)->ClientWidth(), top + itemHeight_);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  int left = textLeft(Node);
  return Rect(left, top, left + c->TextWidth(Node->text_) + 4, top + itemHeight_);
}

// Any X on the row counts. With rows 20 high and topRow_ 3, Y 45 gives row 3 + 2 = 5; below the
// last row the answer is null.
TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
  (void)X;
  if (Y < 0) return nullptr;
  int row = topRow_ + Y / itemHeight_;
  const auto& rows = ShownNodes();
  return row < int(rows.size()) ? rows[std::size_t(row)] : nullptr;
}

// The sign takes up the indent column just left of the node's content: for a top node with
// ShowRoot on and indent_ 15 that is X 2 to 16. Without ShowRoot top nodes have no such column and
// so no sign.
TTreeNode* TCustomTreeView::GetNodeWithExpandSignAt(int X, int Y) const {
  TTreeNode* n = GetNodeAt(X, Y);
  if (!n || !n->HasChildren() || !ShowButtons()) return nullptr;
  int level = n->Level() + (ShowRoot() ? 1 : 0);
  if (level == 0) return nullptr;
  int right = 2 + level * indent_;
  return X >= right - indent_ && X < right ? n : nullptr;
}

TTreeNode* TCustomTreeView::TopItem() const {
  const auto& rows = ShownNodes();
  return topRow_ < int(rows.size()) ? rows[std::size_t(topRow_)] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  int row = RowOf(Value);
  if (row < 0) return;
  topRow_ = row;
  updateScrollBar();
  Invalidate();
}

TTreeNode* TCustomTreeView::BottomItem() const {
  const auto& rows = ShownNodes();
  if (rows.empty()) return nullptr;
  int row = std::min(int(rows.size()) - 1, topRow_ + visibleRows() - 1);
  return rows[std::size_t(row)];
}

// Puts the node in the last whole row: row 12 with five visible rows makes topRow_ 8, which shows
// rows 8 to 12.
void TCustomTreeView::SetBottomItem(TTreeNode* Value) {
  int row = RowOf(Value);
  if (row < 0) return;
  topRow_ = std::max(0, row - visibleRows() + 1);
  updateScrollBar();
  Invalidate();
}

// Scrolls no further than needed. With topRow_ 0 and five visible rows, row 7 sets topRow_ to 3; a
// row already in view changes nothing.
void TCustomTreeView::scrollToRow(int row) {
  if (row < 0) return;
  if (row < topRow_) topRow_ = row;
  else if (row >= topRow_ + visibleRows()) topRow_ = row - visibleRows() + 1;
  else return;
  updateScrollBar();
  Invalidate();
}

// Brings the view in line with changed nodes. topRow_ is clamped because the list may have shrunk:
// ten rows with four visible allow 0 to 6. During an update it returns at once, and the last
// EndUpdate calls it again.
void TCustomTreeView::nodesChanged() {
  if (items_ && items_->IsUpdating()) return;
  int rows = int(ShownNodes().size());
  topRow_ = std::clamp(topRow_, 0, std::max(0, rows - visibleRows()));
  updateScrollBar();
  Invalidate();
}

// The bar counts in rows, not in pixels. Until the view has a handle there is no bar to set, and
// the early return lets the other methods call this at any time.
void TCustomTreeView::updateScrollBar() {
  if (!handle_) return;
  TScrollBarInfo info;
  int rows = int(ShownNodes().size());
  info.Visible = rows > visibleRows();
  info.Range = rows;
  info.Page = visibleRows();
  info.Position = topRow_;
  info.Tracking = true;
  handle_->SetScrollBar(sbVertical, info);
}

void TCustomTreeView::WidgetControlScrolled(TScrollBarKind Kind, int Position) {
  if (Kind != sbVertical) return;
  topRow_ = std::clamp(Position, 0, std::max(0, int(ShownNodes().size()) - visibleRows()));
  Invalidate();
}

void TCustomTreeView::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  if (ClientSizeChanged) nodesChanged();
}

bool TCustomTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  int rows = int(ShownNodes().size());
  // A wheel notch of 120 scrolls three rows, upwards for a positive delta.
  topRow_ = std::clamp(topRow_ - WheelDelta / 40, 0, std::max(0, rows - visibleRows()));
  updateScrollBar();
  Invalidate();
  return true;
}

// An assigned OnCompare decides alone. Otherwise stData compares the data numbers, and any other
// sort type the texts.
int TCustomTreeView::compareNodes(TTreeNode* a, TTreeNode* b) {
  if (OnCompare.Assigned()) {
    std::int32_t result = 0;
    OnCompare(this, a, b, result);
    return result;
  }
  if (sortType_ == stData) return a->data_ < b->data_ ? -1 : a->data_ > b->data_ ? 1 : 0;
  return AnsiCompareStr(a->text_, b->text_);
}

bool TCustomTreeView::AlphaSort() {
  return CustomSort([this](TTreeNode* a, TTreeNode* b) { return compareNodes(a, b); });
}

// Sorts the roots and then the children of each node, keeping the order of equal ones. The loop
// runs over the cached list, which the sorting of child lists does not touch; structureChanged
// drops it afterwards.
bool TCustomTreeView::CustomSort(const std::function<int(TTreeNode*, TTreeNode*)>& Compare) {
  auto less = [&](TTreeNode* a, TTreeNode* b) { return Compare(a, b) < 0; };
  std::stable_sort(items_->roots_.begin(), items_->roots_.end(), less);
  for (TTreeNode* n : items_->flat()) std::stable_sort(n->children_.begin(), n->children_.end(), less);
  items_->structureChanged();
  return true;
}

// Sorts just the list the node went into. While an update is open nothing is sorted, so nodes
// added then keep the order of adding until the next sort.
void TCustomTreeView::sortIfWanted(TTreeNode* parent) {
  if (sortType_ == stNone || items_->IsUpdating()) return;
  auto& siblings = items_->siblingsOf(parent);
  std::stable_sort(siblings.begin(), siblings.end(),
                   [this](TTreeNode* a, TTreeNode* b) { return compareNodes(a, b) < 0; });
  items_->structureChanged();
}

// The roots are copied and tested one by one, as expanding raises events that may free nodes. The
// update around the loop makes one refresh of many.
void TCustomTreeView::FullExpand() {
  BeginUpdate();
  for (TTreeNode* n : std::vector<TTreeNode*>(items_->roots_))
    if (LiveObjects::IsLive(n)) n->Expand(true);
  EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  BeginUpdate();
  for (TTreeNode* n : std::vector<TTreeNode*>(items_->roots_))
    if (LiveObjects::IsLive(n)) n->Collapse(true);
  EndUpdate();
}

bool TCustomTreeView::canChange(TTreeNode* node) {
  bool allow = true;
  OnChanging(this, node, allow);
  return allow;
}

// Null is allowed and means that nothing is selected. SelectedChanged may free the node, and
// OnChange is then left out.
void TCustomTreeView::change(TTreeNode* node) {
  std::int64_t ref = LiveObjects::RefOf(node);
  SelectedChanged(node);
  if (!node || LiveObjects::Resolve(ref)) OnChange(this, node);
}

// NodeExpanding runs before the event and may free the node, in which case the answer is no.
bool TCustomTreeView::canExpand(TTreeNode* node) {
  bool allow = true;
  NodeExpanding(node);
  if (!LiveObjects::IsLive(node)) return false;
  OnExpanding(this, node, allow);
  return allow;
}

bool TCustomTreeView::canCollapse(TTreeNode* node) {
  bool allow = true;
  OnCollapsing(this, node, allow);
  return allow;
}

// Lets go of the view's pointers to a node that is being destroyed. An edit in it or in a node
// below it is cancelled first. OnChanging is not asked, as the deletion cannot be refused any
// more. OnDeletion comes last, when the selection and the anchor no longer refer to the node.
void TCustomTreeView::nodeDeleting(TTreeNode* node) {
  if (editing_ == node || (editing_ && editing_->HasAsParent(node))) EndEditing(true);
  if (anchor_ == node) anchor_ = nullptr;
  if (selected_ == node) {
    selected_ = nullptr;
    change(nullptr);
  }
  OnDeletion(this, node);
}

void TCustomTreeView::selectionChanged() {
  if (selectionLock_ > 0) {
    selectionChangedWhileLocked_ = true;
    return;
  }
  OnSelectionChanged(this);
}

// Locks nest. However many changes happen in between, the last unlock raises the event once, and
// not at all if nothing changed.
void TCustomTreeView::LockSelectionChangeEvent() { ++selectionLock_; }

void TCustomTreeView::UnlockSelectionChangeEvent() {
  if (selectionLock_ == 0 || --selectionLock_ > 0 || !selectionChangedWhileLocked_) return;
  selectionChangedWhileLocked_ = false;
  OnSelectionChanged(this);
}

// OnChanging may refuse or even free the node, so the old selection stays untouched until both
// tests have passed. selected_ is set before the node is expanded and scrolled to, so handlers run
// on the way already find the new selection. OnChange and OnSelectionChanged follow at the end.
void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value == selected_) return;
  if (!canChange(Value)) return;
  if (Value && !LiveObjects::IsLive(Value)) return;
  if (selected_) selected_->focused_ = false;
  selected_ = Value;
  if (Value) {
    Value->focused_ = true;
    if (AutoExpand()) Value->Expand(false);
    if (LiveObjects::IsLive(Value)) Value->MakeVisible();
  }
  Invalidate();
  change(Value);
  selectionChanged();
}

// Ctrl toggles the node's mark and Shift marks the range from anchor_, each only if
// multiSelectStyle_ has its flag. Any other call clears the marks and makes the node the new
// anchor, from which the next Shift range starts; the Ctrl and Shift cases leave the anchor alone.
// All three go on to SetSelected for the primary selection.
void TCustomTreeView::Select(TTreeNode* Node, TShiftState ShiftState) {
  if (!Node) return;
  bool multi = MultiSelect();
  if (multi && ShiftState.Contains(ssCtrl) && multiSelectStyle_.Contains(msControlSelect)) {
    Node->SetMultiSelected(!Node->multiSelected_);
    if (LiveObjects::IsLive(Node)) SetSelected(Node);
    return;
  }
  if (multi && ShiftState.Contains(ssShift) && multiSelectStyle_.Contains(msShiftSelect) && anchor_) {
    items_->ClearMultiSelection();
    Node->MultiSelectGroup();
    if (LiveObjects::IsLive(Node)) SetSelected(Node);
    return;
  }
  items_->ClearMultiSelection();
  anchor_ = Node;
  if (multi) Node->SetMultiSelected(true);
  if (LiveObjects::IsLive(Node)) SetSelected(Node);
}

// The first entry is made the primary node. The list holds bare pointers, so each is tested for
// being alive before the cast looks at the object.
void TCustomTreeView::SelectList(TList* Nodes) {
  if (!Nodes) return;
  items_->ClearMultiSelection();
  for (int i = 0; i < Nodes->Count(); ++i) {
    auto* n = static_cast<TObject*>(Nodes->Get(i));
    if (auto* node = LiveObjects::IsLive(n) ? dynamic_cast<TTreeNode*>(n) : nullptr) {
      node->SetMultiSelected(true);
      if (i == 0) SetSelected(node);
    }
  }
}

void TCustomTreeView::ClearSelection(bool KeepPrimary) {
  items_->ClearMultiSelection();
  if (!KeepPrimary) SetSelected(nullptr);
  else if (selected_ && MultiSelect()) selected_->SetMultiSelected(true);
}

TTreeNode* TCustomTreeView::GetFirstMultiSelected() const {
  for (TTreeNode* n : items_->flat())
    if (n->multiSelected_) return n;
  return nullptr;
}

TTreeNode* TCustomTreeView::GetLastMultiSelected() const {
  const auto& all = items_->flat();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->multiSelected_) return *it;
  return nullptr;
}

bool TCustomTreeView::SelectionVisible() const {
  if (selected_ && !selected_->IsVisible()) return false;
  for (TTreeNode* n : items_->selections_)
    if (!n->IsVisible()) return false;
  return true;
}

// The ancestors of all marked nodes are expanded, but the view scrolls to the primary one. The
// copy and the live test are there because expanding raises events that may free nodes.
void TCustomTreeView::MakeSelectionVisible() {
  for (TTreeNode* n : std::vector<TTreeNode*>(items_->selections_))
    if (LiveObjects::IsLive(n)) n->ExpandParents();
  if (selected_) selected_->MakeVisible();
}

void TCustomTreeView::ClearInvisibleSelection() {
  for (TTreeNode* n : std::vector<TTreeNode*>(items_->selections_))
    if (!n->IsVisible()) n->SetMultiSelected(false);
  if (selected_ && !selected_->IsVisible()) SetSelected(nullptr);
}

// The primary node goes first, and ApplyStoredSelection relies on that place to find it. Paths are
// stored and not pointers, so a selection can be restored after the nodes have been built anew.
// The caller has to free the list or hand it over with FreeList.
TStringList* TCustomTreeView::StoreCurrentSelection() {
  auto* list = new TStringList;
  if (selected_) list->Add(selected_->GetTextPath());
  for (TTreeNode* n : items_->selections_)
    if (n != selected_) list->Add(n->GetTextPath());
  return list;
}

void TCustomTreeView::ApplyStoredSelection(TStringList* ASelection, bool FreeList) {
  if (!ASelection) return;
  items_->ClearMultiSelection();
  for (int i = 0; i < ASelection->Count(); ++i)
    if (TTreeNode* n = items_->FindNodeWithTextPath(ASelection->Get(i))) {
      if (i == 0) SetSelected(n);
      if (MultiSelect()) n->SetMultiSelected(true);
    }
  if (FreeList) delete ASelection;  // the caller handed the list over
}

// Extending needs multi-selection to be on; otherwise the node simply becomes the primary one.
// Select is given Shift or nothing, so the Ctrl case is not reached from here.
void TCustomTreeView::moveFocus(TTreeNode* node, bool select, TShiftState shift) {
  if (!node) return;
  if (select && MultiSelect()) Select(node, shift.Contains(ssShift) ? TShiftState{ssShift} : TShiftState{});
  else SetSelected(node);
}

void TCustomTreeView::MoveToNextNode(bool ASelect) {
  TTreeNode* next = selected_ ? selected_->GetNextVisible() : items_->GetFirstVisibleNode();
  moveFocus(next, ASelect, {ssShift});
}

void TCustomTreeView::MoveToPrevNode(bool ASelect) {
  TTreeNode* prev = selected_ ? selected_->GetPrevVisible() : items_->GetFirstVisibleNode();
  moveFocus(prev, ASelect, {ssShift});
}

// Moves by one row less than a page: row 2 with five visible rows goes to row 6, or to the last
// row if that comes earlier. With nothing selected RowOf gives -1, which counts as row 0.
void TCustomTreeView::MovePageDown(bool ASelect) {
  const auto& rows = ShownNodes();
  if (rows.empty()) return;
  int row = std::min(int(rows.size()) - 1, std::max(0, RowOf(selected_)) + visibleRows() - 1);
  moveFocus(rows[std::size_t(row)], ASelect, {ssShift});
}

void TCustomTreeView::MovePageUp(bool ASelect) {
  const auto& rows = ShownNodes();
  if (rows.empty()) return;
  int row = std::max(0, RowOf(selected_) - visibleRows() + 1);
  moveFocus(rows[std::size_t(row)], ASelect, {ssShift});
}

void TCustomTreeView::MoveHome(bool ASelect) { moveFocus(items_->GetFirstVisibleNode(), ASelect, {ssShift}); }

void TCustomTreeView::MoveEnd(bool ASelect) { moveFocus(items_->GetLastVisibleNode(), ASelect, {ssShift}); }

void TCustomTreeView::ConsistencyCheck() const {
  items_->ConsistencyCheck();
  if (selected_ && selected_->owner_ != items_.get()) throw ETreeViewError("The selected node is not in the tree");
}

void TCustomTreeView::LoadFromStream(TStream* Stream) { items_->LoadFromStream(Stream); }

void TCustomTreeView::SaveToStream(TStream* Stream) { items_->SaveToStream(Stream); }

void TCustomTreeView::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TCustomTreeView::SaveToFile(const std::string& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
}

// Refuses without a node, when read-only and while an editor is open. The node is brought into
// view before the editor is placed, as NodeRect is empty for a node without a row. The editor
// reaches to the right edge but is at least 60 wide: with a client width of 121, a text at 50
// gives 71 and one at 100 gives 60.
bool TCustomTreeView::BeginEditing(TTreeNode* Node) {
  if (!Node || ReadOnly() || editor_) return false;
  bool allow = true;
  OnEditing(this, Node, allow);
  if (!allow || !LiveObjects::IsLive(Node)) return false;
  Node->MakeVisible();
  editing_ = Node;
  editor_ = new TInPlaceEditor(this, [this](bool Cancel) { EndEditing(Cancel); });
  TRect r = NodeRect(Node, true);
  editor_->SetBounds(r.Left, r.Top, std::max(60, ClientWidth() - r.Left), r.Height());
  editor_->SetText(Node->text_);
  editor_->SelectAll();
  if (CanFocus()) editor_->SetFocus();
  return true;
}

// Both fields are cleared before the editor is released, so a second call that comes meanwhile,
// such as from the editor's own callback, returns at once. The text has to be read before the
// release too. OnEdited may change the text, and the node gets what the handler leaves; on Cancel
// neither happens.
void TCustomTreeView::EndEditing(bool Cancel) {
  if (!editor_) return;
  TInPlaceEditor* editor = editor_;
  TTreeNode* node = editing_;
  editor_ = nullptr;
  editing_ = nullptr;
  std::string text = editor->Text();
  editor->Release();
  if (Cancel || !LiveObjects::IsLive(node)) return;
  OnEdited(this, node, text);
  if (LiveObjects::IsLive(node)) node->SetText(text);
  if (CanFocus()) SetFocus();
}

// ---------------------------------------------------------------------------
// Input

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus() && !Focused()) SetFocus();
  // A handler run by the base class may free the view, so the reference is resolved before any
  // member is used again.
  std::int64_t self = LiveObjects::RefOf(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!LiveObjects::Resolve(self)) return;
  // Tested first, so a click on the sign opens or closes the node without selecting it.
  if (TTreeNode* sign = GetNodeWithExpandSignAt(X, Y)) {
    sign->SetExpanded(!sign->expanded_);
    return;
  }
  TTreeNode* node = GetNodeAt(X, Y);
  if (Button == mbRight && !RightClickSelect()) return;
  if (!node) {
    if (Option(tvoEmptySpaceUnselect)) ClearSelection();
    return;
  }
  // A click on the text of the node that is already selected starts an edit; the ssDouble test
  // keeps a double click free for expanding.
  if (Button == mbLeft && node == selected_ && !MultiSelect() && !Shift.Contains(ssDouble) && !ReadOnly() &&
      NodeRect(node, true).Contains(X, Y)) {
    BeginEditing(node);
    return;
  }
  Select(node, Shift);
}

void TCustomTreeView::DblClick() {
  std::int64_t self = LiveObjects::RefOf(this);
  TCustomControl::DblClick();
  if (!LiveObjects::Resolve(self) || Option(tvoNoDoubleClickExpand) || !selected_) return;
  selected_->SetExpanded(!selected_->expanded_);
}

bool TCustomTreeView::WantsKey(Word Key, TShiftState Shift) {
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: return true;
    default: return TCustomControl::WantsKey(Key, Shift);
  }
}

// A handler that sets Key to 0 has used the key up, and the view then does nothing with it. In the
// same way Key becomes 0 at the end for the keys handled here, while other keys return unchanged.
void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  std::int64_t self = LiveObjects::RefOf(this);
  TCustomControl::KeyDown(Key, Shift);
  if (!LiveObjects::Resolve(self) || Key == 0) return;
  bool extend = Shift.Contains(ssShift);
  switch (Key) {
    case VK_DOWN: MoveToNextNode(extend); break;
    case VK_UP: MoveToPrevNode(extend); break;
    case VK_HOME: MoveHome(extend); break;
    case VK_END: MoveEnd(extend); break;
    case VK_NEXT: MovePageDown(extend); break;
    case VK_PRIOR: MovePageUp(extend); break;
    // Right opens a closed node and, at the next press, goes to its first visible child; Left
    // closes an open node first and then goes to the parent.
    case VK_RIGHT:
      if (selected_ && !selected_->expanded_ && selected_->HasChildren()) selected_->Expand(false);
      else if (selected_ && selected_->GetFirstVisibleChild()) SetSelected(selected_->GetFirstVisibleChild());
      break;
    case VK_LEFT:
      if (selected_ && selected_->expanded_) selected_->Collapse(false);
      else if (selected_ && selected_->parent_) SetSelected(selected_->parent_);
      break;
    case VK_ADD:
      if (selected_) selected_->Expand(false);
      break;
    case VK_SUBTRACT:
      if (selected_) selected_->Collapse(false);
      break;
    case VK_F2: BeginEditing(selected_); break;
    default: return;
  }
  Key = 0;
}

// ---------------------------------------------------------------------------
// Painting

void TCustomTreeView::paintLines(TTreeNode* node, int top) {
  TCanvas* c = Canvas();
  c->Pen()->SetColor(TreeLineColor);
  c->Pen()->SetStyle(psDot);
  int level = node->Level() + (ShowRoot() ? 1 : 0);
  int mid = top + itemHeight_ / 2;
  if (level > 0) {
    // The middle of the node's indent column: for level 1 and indent_ 15 it is 2 + 15 - 7 = 10,
    // the same x on which paintRow centres the expand sign.
    int x = 2 + level * indent_ - indent_ / 2;
    c->MoveTo(x, mid);
    c->LineTo(x + indent_ / 2, mid);
    // The vertical line runs on to the next sibling.
    c->MoveTo(x, node->Index() == 0 && !node->parent_ ? mid : top);
    c->LineTo(x, node->GetNextSibling() ? top + itemHeight_ : mid);
  }
  // Lines of ancestors that have siblings below.
  int l = level - 1;
  // Each ancestor's line lies one column further left. The loop ends when l reaches 0, as top
  // nodes have no column without ShowRoot.
  for (TTreeNode* p = node->parent_; p && l > 0; p = p->parent_, --l)
    if (p->GetNextSibling()) {
      int x = 2 + l * indent_ - indent_ / 2;
      c->MoveTo(x, top);
      c->LineTo(x, top + itemHeight_);
    }
  c->Pen()->SetStyle(psSolid);
}

void TCustomTreeView::paintRow(TTreeNode* node, int row) {
  TCanvas* c = Canvas();
  int top = (row - topRow_) * itemHeight_;
  int width = ClientWidth();
  bool selected = node->Selected() && !(HideSelection() && !Focused());
  TCustomDrawState state;
  if (selected) state.Include(cdsSelected);
  if (node->focused_ && Focused()) state.Include(cdsFocused);
  if (!IsEnabled()) state.Include(cdsDisabled);
  // A handler can take over the whole row by clearing defaultDraw, and it may free the node; in
  // both cases nothing more is drawn here.
  if (OnCustomDrawItem.Assigned()) {
    bool defaultDraw = true;
    c->Brush()->SetColor(BackgroundColor());
    c->Font()->Assign(Font());
    OnCustomDrawItem(this, node, state, defaultDraw);
    if (!defaultDraw || !LiveObjects::IsLive(node)) return;
  }
  if (ShowLines()) paintLines(node, top);
  int level = node->Level() + (ShowRoot() ? 1 : 0);
  if (ShowButtons() && node->HasChildren() && level > 0) {
    TSize sign = ThemeServices().GetDetailSize({TThemedPart::TreeExpander, tstNormal});
    int cx = 2 + level * indent_ - indent_ / 2, cy = top + itemHeight_ / 2;
    // Two pixels more on each side than the sign: a 9 pixel sign centred on 10 gives 4 to 17. The
    // area is filled with the background first, which blanks the dotted lines where the sign goes.
    TRect r = Bounds(cx - sign.cx / 2 - 2, cy - sign.cy / 2 - 2, sign.cx + 4, sign.cy + 4);
    c->Brush()->SetColor(BackgroundColor());
    c->FillRect(r);
    ThemeServices().DrawElement(c, {TThemedPart::TreeExpander, node->expanded_ ? tstExpanded : tstNormal}, r);
  }
  int x = 2 + level * indent_;
  if (stateImages_ && node->stateIndex_ >= 0) {
    stateImages_->Draw(c, x, top + (itemHeight_ - stateImages_->Height()) / 2, node->stateIndex_, IsEnabled());
    x += stateImages_->Width() + 2;
  }
  if (TCustomImageList* images = shownImages()) {
    // A selected node that has no selected index keeps its normal image.
    int index = node->Selected() && node->selectedIndex_ >= 0 ? node->selectedIndex_ : node->imageIndex_;
    images->Draw(c, x, top + (itemHeight_ - images->Height()) / 2, index, IsEnabled());
    x += images->Width() + 2;
  }
  c->Font()->Assign(Font());
  int textWidth = c->TextWidth(node->text_) + 4;
  TRect textRect = RowSelect() ? Rect(0, top, width, top + itemHeight_) : Bounds(x, top, textWidth, itemHeight_);
  if (selected) {
    c->Brush()->SetColor(Focused() ? SelectionColor : clBtnFace);
    c->FillRect(textRect);
    if (Focused()) c->Font()->SetColor(clHighlightText);
  }
  if (!IsEnabled()) c->Font()->SetColor(clGrayText);
  // The text is written without a background of its own, so the highlight under it stays; the
  // solid brush is put back for the drawing that follows.
  c->Brush()->SetStyle(bsClear);
  c->TextOut(x + 2, top + (itemHeight_ - c->TextHeight(node->text_)) / 2, node->text_);
  c->Brush()->SetStyle(bsSolid);
  if (node == selected_ && Focused()) c->DrawFocusRect(textRect);
}

void TCustomTreeView::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  const auto& rows = ShownNodes();
  // One row more than the whole ones, for the row that is cut off at the lower edge.
  int last = std::min(int(rows.size()), topRow_ + visibleRows() + 1);
  for (int row = topRow_; row < last; ++row) paintRow(rows[std::size_t(row)], row);
  // Drawn after the rows, so that they do not paint over the border.
  if (borderStyle_ == bsSingle)
    ThemeServices().DrawElement(c, {TThemedPart::Frame, IsEnabled() ? tstNormal : tstDisabled},
                                Rect(0, 0, Width(), Height()));
  TCustomControl::Paint();
}
