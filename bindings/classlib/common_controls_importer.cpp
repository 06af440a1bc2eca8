/*
 * Makes the tree view, list view, tab, tool bar, status bar, image list and popup notifier classes
 * usable from scripts. The bridges come first: each joins a native event signature to a handler
 * class, and its bit mask marks the var arguments counted from Sender as bit 0, so 0b100 is the
 * third argument. Then come functions that add script members to one class each, and at the end
 * three tables listing classes, types and event bridges. The importer defined on the last line is
 * built from those tables, so a member function or bridge takes effect through its table row.
 */
#include "bindings/classlib/common_controls_importer.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/event_bridge.h"
#include "core/binding.h"
#include "core/type_descriptors.h"
#include "platform/classes/list.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/gui/canvas.h"
#include "platform/gui/image_list.h"
#include "platform/gui/list_view.h"
#include "platform/gui/popup_notifier.h"
#include "platform/gui/range_controls.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/tool_bar.h"
#include "platform/gui/tree_view.h"

// (Sender, Object, var Boolean), (Sender, Object) and (Sender, Object, var
// string): each serves every event of its native signature.
VELKO_BRIDGE(TObjObjVarBoolHandler, TTVChangingEvent, 0b100)
VELKO_BRIDGE(TTooObjectHandler, TTVChangedEvent, 0)
VELKO_BRIDGE(TSenderObjVarStrHandler, TTVEditedEvent, 0b100)
VELKO_BRIDGE(TTVExpandingHandler, TTVExpandingEvent, 0b100)
// The tree's compare event hands over two nodes and takes the order back.
VELKO_BRIDGE(TTVNodeCompareHandler, TTVCompareEvent, 0b1000)
// The list view's events: a change with its kind, a right click on a column
// with the point, the five-argument compare and a selection with its flag.
VELKO_BRIDGE(TLVChangeHandler, TLVChangeEvent, 0)
VELKO_BRIDGE(TLVColumnRClickHandler, TLVColumnRClickEvent, 0)
VELKO_BRIDGE(TTVCompareHandler, TLVCompareEvent, 0b10000)
VELKO_BRIDGE(TSenderObjBoolHandler, TLVSelectItemEvent, 0)
// Tab strips and status bars: changing with its Allow flag, owner-drawn tabs
// and panels with their rectangles as values, a tab's image asked for.
VELKO_BRIDGE(TObjVarBoolHandler, TTabChangingEvent, 0b10)
VELKO_BRIDGE(TDrawTabHandler, TDrawTabEvent, 0)
VELKO_BRIDGE(TTabGetImageHandler, TTabGetImageEvent, 0b100)
VELKO_BRIDGE(TDrawPanelHandler, TDrawPanelEvent, 0)
VELKO_BRIDGE_DEFINE(TObjVarBoolHandler)
VELKO_BRIDGE_DEFINE(TDrawTabHandler)
VELKO_BRIDGE_DEFINE(TTabGetImageHandler)
VELKO_BRIDGE_DEFINE(TDrawPanelHandler)
VELKO_BRIDGE_DEFINE(TLVChangeHandler)
VELKO_BRIDGE_DEFINE(TLVColumnRClickHandler)
VELKO_BRIDGE_DEFINE(TTVCompareHandler)
VELKO_BRIDGE_DEFINE(TSenderObjBoolHandler)
VELKO_BRIDGE_DEFINE(TObjObjVarBoolHandler)
VELKO_BRIDGE_DEFINE(TTooObjectHandler)
VELKO_BRIDGE_DEFINE(TSenderObjVarStrHandler)
VELKO_BRIDGE_DEFINE(TTVExpandingHandler)
VELKO_BRIDGE_DEFINE(TTVNodeCompareHandler)

namespace {

// A data argument given as the address of a script entity: the entity's
// current value as an integer. Nil is no data; anything else that is not a
// live entity is refused rather than taken for an address.
PtrInt entityData(const Variant& Value, const char* Method) {
  // A value that is not numeric skips the address test below and is converted as it stands. A
  // numeric one is treated as an address and has to pass the checks that follow.
  if (!Value.isNumeric()) return PtrInt(Value.toInt64());
  const std::int64_t raw = Value.toInt64();
  // Nil arrives as the number 0 and must be answered before the lookup, because 0 is no live
  // object and would otherwise end in the exception.
  if (raw == 0) return 0;
  // The cast alone reads no memory, so it may be done on a number that points nowhere. The pointer
  // must not be used before the next check has accepted it.
  const auto* obj = reinterpret_cast<const TObject*>(static_cast<std::intptr_t>(raw));
  // IsLive has to come before dynamic_cast, since dynamic_cast reads the object itself and would
  // be undefined on a stray address. Passing a script variable that holds 42 gives its address as
  // the argument and 42 as the result. The value is read once, at the call; later changes to the
  // variable do not reach the stored data.
  if (LiveObjects::IsLive(obj))
    if (auto* ident = dynamic_cast<TIdentObject*>(const_cast<TObject*>(obj))) return PtrInt(ident->Get().toInt64());
  // Reached in two cases: the address is not a live object, or it is a live object that is not a
  // script entity. Passing the plain number 5 to AddObject, for instance, raises the error with
  // AddObject at the front of the message.
  throw EInvalidPointer(std::string(Method) + ": the data argument is neither nil nor a script variable");
}

void importImageListMembers(TVpType* AType) {
  // Default values have to be written in the declaration text, because a C++ member pointer
  // carries no default arguments. The native Draw is called with Enabled in all cases, so the True
  // must come from here when a script leaves it out.
  AType->AddTypeMethod("procedure Draw(Canvas: TCanvas; X, Y, Index: Integer; Enabled: Boolean = True)",
                       Native<TCustomImageList>(&TCustomImageList::Draw));
  AType->AddTypeMethod(
      "procedure DrawEffect(ACanvas: TCanvas; AX, AY, AIndex: Integer; ADrawEffect: TGraphicsDrawEffect)",
      Native<TCustomImageList>(&TCustomImageList::DrawEffect));
  // Answers false whatever the copy did, as scripts have always seen it.
  AType->AddTypeMethod("function GetBitmap(Index: Integer; Image: TBitmap): Boolean", [](TObject* i, Variant& p) {
    // The declaration asks scripts for a TBitmap while the native call needs just its ancestor
    // TCustomBitmap, so the argument is converted to the wider type. The call is written by hand
    // because the answer does not come from the native method.
    As<TCustomImageList>(i)->GetBitmap(int(p.at(0).toInt64()), ObjectArg<TCustomBitmap>(p.at(1)));
    return Variant(false);
  });
  // One accessor makes a read-only property. Here scripts can read the number of images but cannot
  // set it.
  AddAccessorProperty<&TCustomImageList::Count>(AType, {{"Count", "Integer"}});
}

void importTreeNodeMembers(TVpType* AType) {
  using N = TTreeNode;
  // There is no instance yet when a constructor is called, so the object parameter is left unnamed
  // and the owner comes from the first argument. The new node goes to the script through
  // ObjectResult; this function keeps no pointer to it and does not delete it.
  AType->AddTypeMethod("constructor Create(AnOwner: TTreeNodes)", [](TObject*, Variant& p) {
    return ObjectResult(new TTreeNode(ObjectArg<TTreeNodes>(p.at(0))));
  });
  AType->AddTypeMethod("function AlphaSort: Boolean", Native<N>(&N::AlphaSort));
  AType->AddTypeMethod("function BottomExpanded: integer", Native<N>(&N::BottomExpanded));
  AType->AddTypeMethod("function FindNode(const NodeText: string): TTreeNode", Native<N>(&N::FindNode));
  AType->AddTypeMethod("function GetFirstChild: TTreeNode", Native<N>(&N::GetFirstChild));
  AType->AddTypeMethod("function GetFirstVisibleChild: TTreeNode", Native<N>(&N::GetFirstVisibleChild));
  AType->AddTypeMethod("function GetLastChild: TTreeNode", Native<N>(&N::GetLastChild));
  AType->AddTypeMethod("function GetLastVisibleChild: TTreeNode", Native<N>(&N::GetLastVisibleChild));
  AType->AddTypeMethod("function GetNext: TTreeNode", Native<N>(&N::GetNext));
  AType->AddTypeMethod("function GetNextChild(AValue: TTreeNode): TTreeNode", Native<N>(&N::GetNextChild));
  AType->AddTypeMethod("function GetNextExpanded: TTreeNode", Native<N>(&N::GetNextExpanded));
  AType->AddTypeMethod("function GetNextMultiSelected: TTreeNode", Native<N>(&N::GetNextMultiSelected));
  AType->AddTypeMethod("function GetNextSibling: TTreeNode", Native<N>(&N::GetNextSibling));
  AType->AddTypeMethod("function GetNextSkipChildren: TTreeNode", Native<N>(&N::GetNextSkipChildren));
  AType->AddTypeMethod("function GetNextVisibleSibling: TTreeNode", Native<N>(&N::GetNextVisibleSibling));
  AType->AddTypeMethod("function GetParentNodeOfAbsoluteLevel(TheAbsoluteLevel: integer): TTreeNode",
                       Native<N>(&N::GetParentNodeOfAbsoluteLevel));
  AType->AddTypeMethod("function GetPrev: TTreeNode", Native<N>(&N::GetPrev));
  AType->AddTypeMethod("function GetPrevChild(AValue: TTreeNode): TTreeNode", Native<N>(&N::GetPrevChild));
  AType->AddTypeMethod("function GetPrevExpanded: TTreeNode", Native<N>(&N::GetPrevExpanded));
  AType->AddTypeMethod("function GetPrevMultiSelected: TTreeNode", Native<N>(&N::GetPrevMultiSelected));
  AType->AddTypeMethod("function GetPrevSibling: TTreeNode", Native<N>(&N::GetPrevSibling));
  AType->AddTypeMethod("function GetPrevVisible: TTreeNode", Native<N>(&N::GetPrevVisible));
  AType->AddTypeMethod("function GetPrevVisibleSibling: TTreeNode", Native<N>(&N::GetPrevVisibleSibling));
  AType->AddTypeMethod("function GetTextPath: string", Native<N>(&N::GetTextPath));
  // Answered as the integer 1 or 0.
  AType->AddTypeMethod("function HasAsParent(AValue: TTreeNode): Boolean", [](TObject* i, Variant& p) {
    // The two int branches are what make the Variant an integer. Returning the bool directly would
    // build a Boolean Variant, as GetBitmap above does, and change what scripts see.
    return Variant(As<N>(i)->HasAsParent(ObjectArg<N>(p.at(0))) ? 1 : 0);
  });
  AType->AddTypeMethod("function IndexOf(AValue: TTreeNode): Integer", Native<N>(&N::IndexOf));
  AType->AddTypeMethod("function IndexOfText(const NodeText: string): Integer", Native<N>(&N::IndexOfText));
  AType->AddTypeMethod("procedure Collapse(Recurse: Boolean)", Native<N>(&N::Collapse));
  AType->AddTypeMethod("procedure ConsistencyCheck", Native<N>(&N::ConsistencyCheck));
  AType->AddTypeMethod("procedure Delete", Native<N>(&N::Delete));
  AType->AddTypeMethod("procedure DeleteChildren", Native<N>(&N::DeleteChildren));
  AType->AddTypeMethod("procedure EndEdit(Cancel: Boolean)", Native<N>(&N::EndEdit));
  AType->AddTypeMethod("procedure Expand(Recurse: Boolean)", Native<N>(&N::Expand));
  AType->AddTypeMethod("procedure ExpandParents", Native<N>(&N::ExpandParents));
  AType->AddTypeMethod("procedure FreeAllNodeData", Native<N>(&N::FreeAllNodeData));
  AType->AddTypeMethod("procedure MakeVisible", Native<N>(&N::MakeVisible));
  // Destination may be nil, so the native method is wrapped in TakingNil. The name in the braces
  // repeats the parameter name in the declaration; rename the two together.
  AType->AddTypeMethod("procedure MoveTo(Destination: TTreeNode; Mode: TNodeAttachMode)",
                       TakingNil({"Destination"}, Native<N>(&N::MoveTo)));
  AType->AddTypeMethod("procedure MultiSelectGroup", Native<N>(&N::MultiSelectGroup));
  AType->AddTypeMethod("procedure Update", Native<N>(&N::Update));

  // The number of accessors decides the access: a getter alone, as for AbsoluteIndex, gives a
  // read-only property, and a getter with a setter, as for Cut, gives a writable one. The
  // accessors are template arguments, so they are fixed at compile time and no lambda is needed.
  AddAccessorProperty<&N::AbsoluteIndex>(AType, {{"AbsoluteIndex", "Integer"}});
  AddAccessorProperty<&N::Count>(AType, {{"Count", "Integer"}});
  AddAccessorProperty<&N::Cut, &N::SetCut>(AType, {{"Cut", "Boolean"}});
  // A Pointer value reaches the setter as the core hands pointers over: an
  // entity stands for its value.
  AddProperties(AType, {{"Data", "Pointer"}}, NativeGetter<N>(&N::Data),
                [](TObject* i, const Variant& v) { As<N>(i)->SetData(PtrInt(PointerArg(v))); });
  AddAccessorProperty<&N::Deleting>(AType, {{"Deleting", "Boolean"}});
  AddAccessorProperty<&N::DropTarget, &N::SetDropTarget>(AType, {{"DropTarget", "Boolean"}});
  AddAccessorProperty<&N::Expanded, &N::SetExpanded>(AType, {{"Expanded", "Boolean"}});
  AddAccessorProperty<&N::Focused, &N::SetFocused>(AType, {{"Focused", "Boolean"}});
  // The handle is widened to long long so that the Variant gets one integer type whatever the
  // native handle type is. Scripts can read it but not set it.
  AddProperties(AType, {{"Handle", "THandle"}},
                [](TObject* i) { return Variant(static_cast<long long>(As<N>(i)->Handle())); });
  AddAccessorProperty<&N::HasChildren, &N::SetHasChildren>(AType, {{"HasChildren", "Boolean"}});
  AddAccessorProperty<&N::ImageIndex, &N::SetImageIndex>(AType, {{"ImageIndex", "TImageIndex"}});
  AddAccessorProperty<&N::Index, &N::SetIndex>(AType, {{"Index", "Integer"}});
  AddAccessorProperty<&N::IsFullHeightVisible>(AType, {{"IsFullHeightVisible", "Boolean"}});
  AddAccessorProperty<&N::IsVisible>(AType, {{"IsVisible", "Boolean"}});
  // The nullptr in the setter's place makes Items read-only. Scripts rearrange children through
  // methods such as MoveTo or through the Index property instead.
  AType->AddIndexedProperty("Items", "TTreeNode", "Integer", Native<N>(&N::Items), nullptr);
  AddAccessorProperty<&N::Level>(AType, {{"Level", "Integer"}});
  AddAccessorProperty<&N::MultiSelected, &N::SetMultiSelected>(AType, {{"MultiSelected", "Boolean"}});
  AddAccessorProperty<&N::OverlayIndex, &N::SetOverlayIndex>(AType, {{"OverlayIndex", "Integer"}});
  AddAccessorProperty<&N::Owner>(AType, {{"Owner", "TTreeNodes"}});
  AddAccessorProperty<&N::Parent>(AType, {{"Parent", "TTreeNode"}});
  AddAccessorProperty<&N::Selected, &N::SetSelected>(AType, {{"Selected", "Boolean"}});
  AddAccessorProperty<&N::SelectedIndex, &N::SetSelectedIndex>(AType, {{"SelectedIndex", "Integer"}});
  AddAccessorProperty<&N::StateIndex, &N::SetStateIndex>(AType, {{"StateIndex", "Integer"}});
  // A native set needs SetOfResult to become a script value, so a plain accessor is not used. The
  // set is read-only as a whole; flags such as Expanded, Selected and Cut have writable properties
  // of their own.
  AddProperties(AType, {{"States", "TNodeStates"}}, [](TObject* i) { return SetOfResult(As<N>(i)->States()); });
  AddAccessorProperty<&N::SubTreeCount>(AType, {{"SubTreeCount", "integer"}});
  AddAccessorProperty<&N::Text, &N::SetText>(AType, {{"Text", "string"}});
  AddAccessorProperty<&N::TreeNodes>(AType, {{"TreeNodes", "TTreeNodes"}});
  AddAccessorProperty<&N::TreeView>(AType, {{"TreeView", "TCustomTreeView"}});
  AddAccessorProperty<&N::Visible, &N::SetVisible>(AType, {{"Visible", "Boolean"}});
}

// A node-adding method whose Data argument (element DataAt) is a script entity.
template <TTreeNode* (TTreeNodes::*Add)(TTreeNode*, const std::string&, PtrInt)>
TCallNativeMethod addWithData(const char* Name) {
  // The method is a template argument, so the lambda captures just Name. It captures the pointer,
  // not the text, so callers must pass a string that outlives the binding; the literals used below
  // live as long as the program. The argument order is fixed as node, text, data:
  // AddChildObject(Root, 'a', V) puts Root in p.at(0), 'a' in p.at(1) and V in p.at(2). Name
  // serves only the error message of entityData.
  return [Name](TObject* i, Variant& p) {
    return ObjectResult(
        (As<TTreeNodes>(i)->*Add)(ObjectArg<TTreeNode>(p.at(0)), p.at(1).toString(), entityData(p.at(2), Name)));
  };
}

void importTreeNodesMembers(TVpType* AType) {
  using L = TTreeNodes;
  // The reference node may be nil in the adding and inserting methods, so they are wrapped in
  // TakingNil under the name their declaration gives that node. Methods without data bind the
  // native one directly; those with data go through addWithData.
  AType->AddTypeMethod("function Add(SiblingNode: TTreeNode; const S: string): TTreeNode",
                       TakingNil({"SiblingNode"}, Native<L>(&L::Add)));
  AType->AddTypeMethod("function AddChild(ParentNode: TTreeNode; const S: string): TTreeNode",
                       TakingNil({"ParentNode"}, Native<L>(&L::AddChild)));
  AType->AddTypeMethod("function AddChildFirst(ParentNode: TTreeNode; const S: string): TTreeNode",
                       TakingNil({"ParentNode"}, Native<L>(&L::AddChildFirst)));
  // The name appears three times: in the declaration, as the native method and as the text for
  // errors. The compiler checks only the native one, so the other two need care when a line is
  // copied for a new method.
  AType->AddTypeMethod("function AddChildObject(ParentNode: TTreeNode; const S: string; Data: Pointer): TTreeNode",
                       TakingNil({"ParentNode"}, addWithData<&L::AddChildObject>("AddChildObject")));
  AType->AddTypeMethod(
      "function AddChildObjectFirst(ParentNode: TTreeNode; const S: string; Data: Pointer): TTreeNode",
      TakingNil({"ParentNode"}, addWithData<&L::AddChildObjectFirst>("AddChildObjectFirst")));
  AType->AddTypeMethod("function AddFirst(SiblingNode: TTreeNode; const S: string): TTreeNode",
                       TakingNil({"SiblingNode"}, Native<L>(&L::AddFirst)));
  AType->AddTypeMethod(
      "function AddNode(Node: TTreeNode; Relative: TTreeNode; const S: string; Ptr: Pointer; AMethod: "
      "TNodeAttachMode): TTreeNode",
      TakingNil({"Node", "Relative"}, [](TObject* i, Variant& p) {
        // AddNode does not fit addWithData: it takes two nodes, either of which may be nil, its
        // data is the fourth argument and an attach mode follows. The data still passes through
        // entityData, so it obeys the same rules as in the other adding methods. The mode arrives
        // as its ordinal and is cast to the enumeration.
        return ObjectResult(As<L>(i)->AddNode(ObjectArg<TTreeNode>(p.at(0)), ObjectArg<TTreeNode>(p.at(1)),
                                              p.at(2).toString(), entityData(p.at(3), "AddNode"),
                                              TNodeAttachMode(p.at(4).toInt64())));
      }));
  AType->AddTypeMethod("function AddObject(SiblingNode: TTreeNode; const S: string; Data: Pointer): TTreeNode",
                       TakingNil({"SiblingNode"}, addWithData<&L::AddObject>("AddObject")));
  AType->AddTypeMethod("function AddObjectFirst(SiblingNode: TTreeNode; const S: string; Data: Pointer): TTreeNode",
                       TakingNil({"SiblingNode"}, addWithData<&L::AddObjectFirst>("AddObjectFirst")));
  AType->AddTypeMethod("function FindNodeWithData(const NodeData: Pointer): TTreeNode", [](TObject* i, Variant& p) {
    // The search value goes through the same conversion as the data of AddObject and its
    // relatives, so both sides are entity values and not addresses. A node added with a variable
    // holding 7 is looked up by 7, and a different variable that holds 7 gives the same search
    // value.
    return ObjectResult(As<L>(i)->FindNodeWithData(entityData(p.at(0), "FindNodeWithData")));
  });
  AType->AddTypeMethod("function FindNodeWithText(const NodeText: string): TTreeNode",
                       Native<L>(&L::FindNodeWithText));
  AType->AddTypeMethod("function FindNodeWithTextPath(TextPath: string): TTreeNode",
                       Native<L>(&L::FindNodeWithTextPath));
  AType->AddTypeMethod("function FindTopLvlNode(const NodeText: string): TTreeNode", Native<L>(&L::FindTopLvlNode));
  AType->AddTypeMethod("function GetFirstNode: TTreeNode", Native<L>(&L::GetFirstNode));
  AType->AddTypeMethod("function GetFirstVisibleNode: TTreeNode", Native<L>(&L::GetFirstVisibleNode));
  AType->AddTypeMethod("function GetLastExpandedSubNode: TTreeNode", Native<L>(&L::GetLastExpandedSubNode));
  AType->AddTypeMethod("function GetLastNode: TTreeNode", Native<L>(&L::GetLastNode));
  AType->AddTypeMethod("function GetLastSubNode: TTreeNode", Native<L>(&L::GetLastSubNode));
  AType->AddTypeMethod("function GetLastVisibleNode: TTreeNode", Native<L>(&L::GetLastVisibleNode));
  AType->AddTypeMethod("function GetSelections(const AIndex: Integer): TTreeNode", Native<L>(&L::GetSelections));
  AType->AddTypeMethod("function Insert(NextNode: TTreeNode; const S: string): TTreeNode",
                       TakingNil({"NextNode"}, Native<L>(&L::Insert)));
  AType->AddTypeMethod("function InsertBehind(PrevNode: TTreeNode; const S: string): TTreeNode",
                       TakingNil({"PrevNode"}, Native<L>(&L::InsertBehind)));
  AType->AddTypeMethod("function InsertObject(NextNode: TTreeNode; const S: string; Data: Pointer): TTreeNode;",
                       TakingNil({"NextNode"}, addWithData<&L::InsertObject>("InsertObject")));
  AType->AddTypeMethod("function InsertObjectBehind(PrevNode: TTreeNode; const S: string; Data: Pointer): TTreeNode",
                       TakingNil({"PrevNode"}, addWithData<&L::InsertObjectBehind>("InsertObjectBehind")));
  AType->AddTypeMethod("function IsMultiSelection: boolean", Native<L>(&L::IsMultiSelection));
  // BeginUpdate and EndUpdate are bound as two independent calls and nothing here pairs them. A
  // script that begins an update must end it itself, also when an error occurs in between.
  AType->AddTypeMethod("procedure BeginUpdate", Native<L>(&L::BeginUpdate));
  AType->AddTypeMethod("procedure ConsistencyCheck", Native<L>(&L::ConsistencyCheck));
  AType->AddTypeMethod("procedure Delete(Node: TTreeNode)", Native<L>(&L::Delete));
  AType->AddTypeMethod("procedure EndUpdate", Native<L>(&L::EndUpdate));
  AType->AddTypeMethod("procedure FreeAllNodeData", Native<L>(&L::FreeAllNodeData));
  AType->AddTypeMethod("procedure SelectionsChanged(ANode: TTreeNode; const AIsSelected: Boolean)",
                       Native<L>(&L::SelectionsChanged));
  AType->AddTypeMethod("procedure MultiSelect(Node: TTreeNode; ClearWholeSelection: Boolean)",
                       Native<L>(&L::MultiSelect));

  AddAccessorProperty<&L::Count>(AType, {{"Count", "Integer"}});
  // Item covers the nodes by index and is read-only; TopLvlItems below is the indexed property of
  // this class that accepts assignment.
  AType->AddIndexedProperty("Item", "TTreeNode", "Integer", Native<L>(&L::Item), nullptr);
  // KeepCollapsedNodes is a plain data member, so it uses the field helpers. Assigning it stores
  // the value and runs no native setter.
  AddProperties(AType, {{"KeepCollapsedNodes", "boolean"}}, FieldGetter<L>(&L::KeepCollapsedNodes),
                FieldSetter<L>(&L::KeepCollapsedNodes));
  AddAccessorProperty<&L::SelectionCount>(AType, {{"SelectionCount", "Cardinal"}});
  AddAccessorProperty<&L::TopLvlCount>(AType, {{"TopLvlCount", "integer"}});
  AType->AddIndexedProperty("TopLvlItems", "TTreeNode", "Integer", Native<L>(&L::TopLvlItems),
                            [](TObject* i, const Variant& p) {
                              // TopLvlItems[1] := Node arrives with the index 1 in p.at(0) and the
                              // node in p.at(1). The index is narrowed to int, the type the native
                              // setter takes.
                              As<L>(i)->SetTopLvlItems(int(p.at(0).toInt64()), ObjectArg<TTreeNode>(p.at(1)));
                              return Variant();
                            });
}

// "procedure NAME(ASelect: Boolean = False)" for the move methods.
void addMove(TVpType* AType, const char* Name, void (TCustomTreeView::*Move)(bool)) {
  // The declaration is assembled from the name, so MoveHome becomes "procedure MoveHome(ASelect:
  // Boolean = False)". Methods passed here must return nothing and take one bool; the parameter
  // type enforces that and would also pick the right overload if a method had several.
  AType->AddTypeMethod(std::string("procedure ") + Name + "(ASelect: Boolean = False)", Native<TCustomTreeView>(Move));
}

void importCustomTreeViewMembers(TVpType* AType) {
  using V = TCustomTreeView;
  // The cast selects the AlphaSort that takes no arguments and returns bool. It does the job that
  // the explicit signature after the class does in the zip bindings.
  AType->AddTypeMethod("function AlphaSort: Boolean", Native<V>(static_cast<bool (V::*)()>(&V::AlphaSort)));
  AType->AddTypeMethod("procedure ConsistencyCheck", Native<V>(&V::ConsistencyCheck));
  AType->AddTypeMethod("procedure ClearSelection(KeepPrimary: Boolean = false)", Native<V>(&V::ClearSelection));
  AType->AddTypeMethod("function GetNodeAt(X, Y: Integer): TTreeNode", Native<V>(&V::GetNodeAt));
  AType->AddTypeMethod("function GetNodeWithExpandSignAt(X, Y: Integer): TTreeNode",
                       Native<V>(&V::GetNodeWithExpandSignAt));
  AType->AddTypeMethod("function IsEditing: Boolean", Native<V>(&V::IsEditing));
  AType->AddTypeMethod("procedure BeginUpdate", Native<V>(&V::BeginUpdate));
  AType->AddTypeMethod("procedure EndUpdate", Native<V>(&V::EndUpdate));
  AType->AddTypeMethod("procedure FullCollapse", Native<V>(&V::FullCollapse));
  AType->AddTypeMethod("procedure FullExpand", Native<V>(&V::FullExpand));
  AType->AddTypeMethod("procedure LoadFromFile(const FileName: string)", Native<V>(&V::LoadFromFile));
  AType->AddTypeMethod("procedure SaveToFile(const FileName: string)", Native<V>(&V::SaveToFile));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)", Native<V>(&V::LoadFromStream));
  AType->AddTypeMethod("procedure SaveToStream(Stream: TStream)", Native<V>(&V::SaveToStream));
  // Locking and unlocking are separate script calls, as with BeginUpdate and EndUpdate. Nothing
  // here unlocks on behalf of a script that stops halfway.
  AType->AddTypeMethod("procedure LockSelectionChangeEvent", Native<V>(&V::LockSelectionChangeEvent));
  AType->AddTypeMethod("procedure UnlockSelectionChangeEvent", Native<V>(&V::UnlockSelectionChangeEvent));
  AType->AddTypeMethod("function GetFirstMultiSelected: TTreeNode", Native<V>(&V::GetFirstMultiSelected));
  AType->AddTypeMethod("function GetLastMultiSelected: TTreeNode", Native<V>(&V::GetLastMultiSelected));
  AType->AddTypeMethod("procedure Select(Node: TTreeNode; ShiftState: TShiftState = []);", [](TObject* i, Variant& p) {
    // The shift state is a set and is converted with SetOfArg into the native set type, which is
    // why this call is written out. p.at(1) is read unconditionally, so the lambda relies on the
    // default [] being present in the arguments when the script omits it.
    As<V>(i)->Select(ObjectArg<TTreeNode>(p.at(0)), SetOfArg<TSetOf<TShiftStateEnum>>(p.at(1)));
    return Variant();
  });
  AType->AddTypeMethod("procedure SelectList(Nodes: TList)", Native<V>(&V::SelectList));
  AType->AddTypeMethod("function SelectionVisible: boolean", Native<V>(&V::SelectionVisible));
  AType->AddTypeMethod("procedure MakeSelectionVisible", Native<V>(&V::MakeSelectionVisible));
  AType->AddTypeMethod("procedure ClearInvisibleSelection", Native<V>(&V::ClearInvisibleSelection));
  AType->AddTypeMethod("function StoreCurrentSelection: TStringList", Native<V>(&V::StoreCurrentSelection));
  // Takes the kind of list that StoreCurrentSelection answers. FreeList is True unless the script
  // says otherwise, so a script that means to keep its list has to pass False explicitly.
  AType->AddTypeMethod("procedure ApplyStoredSelection(ASelection: TStringList; FreeList: boolean = True)",
                       Native<V>(&V::ApplyStoredSelection));
  // These six differ only in name and method, so addMove writes their common declaration. The name
  // and the member pointer must be changed together, since nothing compares them.
  addMove(AType, "MoveToNextNode", &V::MoveToNextNode);
  addMove(AType, "MoveToPrevNode", &V::MoveToPrevNode);
  addMove(AType, "MovePageDown", &V::MovePageDown);
  addMove(AType, "MovePageUp", &V::MovePageUp);
  addMove(AType, "MoveHome", &V::MoveHome);
  addMove(AType, "MoveEnd", &V::MoveEnd);
  // These three are writable and take a node object. In the list view below, TopItem has no
  // setter, so the two views are not interchangeable for scripts that scroll by assignment.
  AddAccessorProperty<&V::Selected, &V::SetSelected>(AType, {{"Selected", "TTreeNode"}});
  AddAccessorProperty<&V::BottomItem, &V::SetBottomItem>(AType, {{"BottomItem", "TTreeNode"}});
  AddAccessorProperty<&V::TopItem, &V::SetTopItem>(AType, {{"TopItem", "TTreeNode"}});
}

void importListItemMembers(TVpType* AType) {
  using I = TListItem;
  // Works like the constructor of TTreeNode: the instance is unused, and the owner is the
  // TListItems collection rather than the list view. Creating the item is all that is done here;
  // AddItem and InsertItem are the bindings that take a finished item.
  AType->AddTypeMethod("constructor Create(AOwner: TListItems)", [](TObject*, Variant& p) {
    return ObjectResult(new TListItem(ObjectArg<TListItems>(p.at(0))));
  });
  AType->AddTypeMethod("procedure Delete", Native<I>(&I::Delete));
  AType->AddTypeMethod("procedure MakeVisible(PartialOK: Boolean)", Native<I>(&I::MakeVisible));
  AddAccessorProperty<&I::Caption, &I::SetCaption>(AType, {{"Caption", "String"}});
  AddAccessorProperty<&I::Checked, &I::SetChecked>(AType, {{"Checked", "Boolean"}});
  AddAccessorProperty<&I::Cut, &I::SetCut>(AType, {{"Cut", "Boolean"}});
  // The item keeps its data as an integer, so the pointer from the script is turned into PtrInt on
  // the way in. FindData of TListItems converts its argument in the same way; change both or
  // neither, or a search would no longer use the form that was stored.
  AddProperties(AType, {{"Data", "Pointer"}}, NativeGetter<I>(&I::Data),
                [](TObject* i, const Variant& v) { As<I>(i)->SetData(PtrInt(PointerArg(v))); });
  AddAccessorProperty<&I::DropTarget, &I::SetDropTarget>(AType, {{"DropTarget", "Boolean"}});
  AddAccessorProperty<&I::Focused, &I::SetFocused>(AType, {{"Focused", "Boolean"}});
  AddAccessorProperty<&I::Index>(AType, {{"Index", "Integer"}});
  AddAccessorProperty<&I::ImageIndex, &I::SetImageIndex>(AType, {{"ImageIndex", "TImageIndex"}});
  AddAccessorProperty<&I::Left, &I::SetLeft>(AType, {{"Left", "Integer"}});
  AddAccessorProperty<&I::ListView>(AType, {{"ListView", "TCustomListView"}});
  AddAccessorProperty<&I::Owner>(AType, {{"Owner", "TListItems"}});
  AddAccessorProperty<&I::Selected, &I::SetSelected>(AType, {{"Selected", "Boolean"}});
  AddAccessorProperty<&I::StateIndex, &I::SetStateIndex>(AType, {{"StateIndex", "TImageIndex"}});
  AddAccessorProperty<&I::SubItems, &I::SetSubItems>(AType, {{"SubItems", "TStrings"}});
  AddAccessorProperty<&I::Top, &I::SetTop>(AType, {{"Top", "Integer"}});
  // The first type name is that of the value and the second that of the index; both happen to be
  // Integer here, which hides the order. Compare Items of TTreeNode, declared as "TTreeNode" and
  // then "Integer".
  AType->AddIndexedProperty("SubItemImages", "Integer", "Integer", Native<I>(&I::SubItemImages),
                            [](TObject* i, const Variant& p) {
                              // For SubItemImages[1] := 4 the index 1 is in p.at(0) and the image
                              // index 4 in p.at(1). As both are plain integers, swapping them
                              // would compile without complaint.
                              As<I>(i)->SetSubItemImages(int(p.at(0).toInt64()), int(p.at(1).toInt64()));
                              return Variant();
                            });
}

void importListItemsMembers(TVpType* AType) {
  using L = TListItems;
  AType->AddTypeMethod("function Add: TListItem", Native<L>(&L::Add));
  AType->AddTypeMethod("procedure AddItem(AItem: TListItem)", Native<L>(&L::AddItem));
  AType->AddTypeMethod("procedure BeginUpdate", Native<L>(&L::BeginUpdate));
  AType->AddTypeMethod("procedure Clear", Native<L>(&L::Clear));
  AType->AddTypeMethod("procedure Delete(const AIndex : Integer)", Native<L>(&L::Delete));
  AType->AddTypeMethod("procedure EndUpdate", Native<L>(&L::EndUpdate));
  AType->AddTypeMethod("procedure Exchange(const AIndex1, AIndex2: Integer)", Native<L>(&L::Exchange));
  AType->AddTypeMethod("procedure Move(const AFromIndex, AToIndex: Integer)", Native<L>(&L::Move));
  // PartStart is the only argument with a default; the native method receives all six. The
  // declaration is split over two literals that the compiler joins, so the space after the colon
  // has to stay.
  AType->AddTypeMethod(
      "function FindCaption(StartIndex: Integer; Value: string; Partial, Inclusive, Wrap: Boolean; PartStart: "
      "Boolean = True): TListItem",
      Native<L>(&L::FindCaption));
  // Uses PointerArg like the Data property of TListItem, and not entityData as the tree does. The
  // two helpers are separate conversions with their own handling of bad input, so they should not
  // be exchanged for the sake of uniformity.
  AType->AddTypeMethod("function FindData(const AData: Pointer): TListItem", [](TObject* i, Variant& p) {
    return ObjectResult(As<L>(i)->FindData(PtrInt(PointerArg(p.at(0)))));
  });
  AType->AddTypeMethod("function IndexOf(const AItem: TListItem): Integer", Native<L>(&L::IndexOf));
  AType->AddTypeMethod("function Insert(const AIndex: Integer) : TListItem", Native<L>(&L::Insert));
  AType->AddTypeMethod("procedure InsertItem(AItem: TListItem; const AIndex: Integer)", Native<L>(&L::InsertItem));
  // Count can be assigned here, unlike Count of TTreeNodes, which has a getter alone.
  AddAccessorProperty<&L::Count, &L::SetCount>(AType, {{"Count", "Integer"}});
  AddAccessorProperty<&L::Owner>(AType, {{"Owner", "TCustomListView"}});
  // Reading binds the native Item directly, while writing goes through SetItem with the index
  // first and the item second. ObjectArg names TListItem, so the value is taken as a list item and
  // not as just any object.
  AType->AddIndexedProperty("Item", "TListItem", "Integer", Native<L>(&L::Item), [](TObject* i, const Variant& p) {
    As<L>(i)->SetItem(int(p.at(0).toInt64()), ObjectArg<TListItem>(p.at(1)));
    return Variant();
  });
}

void importListColumnsMembers(TVpType* AType) {
  AType->AddTypeMethod("function Add: TListColumn", Native<TListColumns>(&TListColumns::Add));
  AType->AddIndexedProperty(
      "Items", "TListColumn", "Integer", Native<TListColumns>(&TListColumns::Items), [](TObject* i, const Variant& p) {
        // Assignment copies: the existing column at the index is fetched and Assign transfers the
        // contents of the given one. The collection keeps its own column object, and the script's
        // column stays a separate object. The index must name a column that already exists, since
        // its result is used at once.
        As<TListColumns>(i)->Items(int(p.at(0).toInt64()))->Assign(ObjectArg<TListColumn>(p.at(1)));
        return Variant();
      });
}

void importCustomListViewMembers(TVpType* AType) {
  using V = TCustomListView;
  // AObject may be nil, for an item that carries no object. Item has no such allowance, being a
  // string.
  AType->AddTypeMethod("procedure AddItem(Item: string; AObject: TObject)",
                       TakingNil({"AObject"}, Native<V>(&V::AddItem)));
  AType->AddTypeMethod("function AlphaSort: Boolean", Native<V>(&V::AlphaSort));
  AType->AddTypeMethod("procedure Sort", Native<V>(&V::Sort));
  AType->AddTypeMethod("procedure BeginUpdate", Native<V>(&V::BeginUpdate));
  AType->AddTypeMethod("procedure Clear", Native<V>(&V::Clear));
  AType->AddTypeMethod("procedure EndUpdate", Native<V>(&V::EndUpdate));
  AType->AddTypeMethod("function GetItemAt(x,y: integer): TListItem", Native<V>(&V::GetItemAt));
  AType->AddTypeMethod("function GetNearestItem(X, Y: Integer; Direction: TSearchDirection): TListItem",
                       Native<V>(&V::GetNearestItem));
  AType->AddTypeMethod(
      "function GetNextItem(StartItem: TListItem; Direction: TSearchDirection; States: TListItemStates): TListItem",
      TakingNil({"StartItem"}, [](TObject* i, Variant& p) {
        // The start item may be nil. The direction comes as an ordinal and is cast, while the
        // states are a set and need SetOfArg; that set argument is why the call is written out, as
        // in Select of the tree view.
        return ObjectResult(As<V>(i)->GetNextItem(ObjectArg<TListItem>(p.at(0)), TSearchDirection(p.at(1).toInt64()),
                                                  SetOfArg<TSetOf<TListItemState>>(p.at(2))));
      }));
  AType->AddTypeMethod("procedure ClearSelection", Native<V>(&V::ClearSelection));
  AType->AddTypeMethod("procedure SelectAll", Native<V>(&V::SelectAll));
  AType->AddTypeMethod("function IsEditing: Boolean", Native<V>(&V::IsEditing));
  // Read-only: scripts can draw on the canvas they get but cannot put another one in its place.
  AddProperties(AType, {{"Canvas", "TCanvas"}}, [](TObject* i) { return ObjectResult(As<V>(i)->Canvas()); });
  AddAccessorProperty<&V::Checkboxes, &V::SetCheckboxes>(AType, {{"Checkboxes", "Boolean"}});
  // Column only reads. To change a column through an index, scripts use Items of TListColumns,
  // which copies into the existing column.
  AType->AddIndexedProperty("Column", "TListColumn", "Integer", Native<V>(&V::Column), nullptr);
  AddAccessorProperty<&V::ColumnCount>(AType, {{"ColumnCount", "Integer"}});
  AddAccessorProperty<&V::DropTarget, &V::SetDropTarget>(AType, {{"DropTarget", "TListItem"}});
  AddAccessorProperty<&V::FlatScrollBars, &V::SetFlatScrollBars>(AType, {{"FlatScrollBars", "Boolean"}});
  AddAccessorProperty<&V::FullDrag, &V::SetFullDrag>(AType, {{"FullDrag", "Boolean"}});
  AddAccessorProperty<&V::HotTrack, &V::SetHotTrack>(AType, {{"HotTrack", "Boolean"}});
  AddAccessorProperty<&V::ItemFocused, &V::SetItemFocused>(AType, {{"ItemFocused", "TListItem"}});
  AddAccessorProperty<&V::ItemIndex, &V::SetItemIndex>(AType, {{"ItemIndex", "Integer"}});
  AddAccessorProperty<&V::SelCount>(AType, {{"SelCount", "Integer"}});
  AddAccessorProperty<&V::Selected, &V::SetSelected>(AType, {{"Selected", "TListItem"}});
  // LastSelected and TopItem only report. The selection is changed through Selected, ItemIndex,
  // SelectAll or ClearSelection.
  AddAccessorProperty<&V::LastSelected>(AType, {{"LastSelected", "TListItem"}});
  AddAccessorProperty<&V::TopItem>(AType, {{"TopItem", "TListItem"}});
}

void importToolButtonMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Click", Native<TToolButton>(&TToolButton::Click));
}

void importTabSheetMembers(TVpType* AType) {
  // PageControl is writable, so a script can give a sheet its page control after creating it.
  // TabIndex below has no setter and can only be read.
  AddAccessorProperty<&TTabSheet::PageControl, &TTabSheet::SetPageControl>(AType, {{"PageControl", "TPageControl"}});
  AddAccessorProperty<&TTabSheet::TabIndex>(AType, {{"TabIndex", "Integer"}});
}

void importStatusPanelsMembers(TVpType* AType) {
  AType->AddIndexedProperty("Items", "TStatusPanel", "Integer", Native<TStatusPanels>(&TStatusPanels::Items),
                            [](TObject* i, const Variant& p) {
                              // The panel is passed to SetItems of the collection, whereas list
                              // columns call Assign on the existing column. ObjectArg names
                              // TStatusPanel, so an item of another collection does not fit.
                              As<TStatusPanels>(i)->SetItems(int(p.at(0).toInt64()), ObjectArg<TStatusPanel>(p.at(1)));
                              return Variant();
                            });
}

void importCustomTabControlMembers(TVpType* AType) {
  using T = TCustomTabControl;
  // These members sit on the common ancestor. TPageControl and TTabControl have no function of
  // their own in the class table and get them by inheritance, so a change here shows in both.
  AddAccessorProperty<&T::MultiLine, &T::SetMultiLine>(AType, {{"MultiLine", "Boolean"}});
  AddAccessorProperty<&T::PageCount>(AType, {{"PageCount", "integer"}});
  AddAccessorProperty<&T::PageIndex, &T::SetPageIndex>(AType, {{"PageIndex", "Integer"}});
  // Smallint is a 16-bit type in Pascal with the range -32768 to 32767. The declared type should
  // follow the native accessor, since scripts are compiled against this text.
  AddAccessorProperty<&T::TabHeight, &T::SetTabHeight>(AType, {{"TabHeight", "Smallint"}});
  AddAccessorProperty<&T::TabWidth, &T::SetTabWidth>(AType, {{"TabWidth", "Smallint"}});
  AddAccessorProperty<&T::TabPosition, &T::SetTabPosition>(AType, {{"TabPosition", "TTabPosition"}});
  // Page answers the ancestor type TCustomPage, so a script that needs members of TTabSheet has to
  // cast. It cannot be assigned.
  AType->AddIndexedProperty("Page", "TCustomPage", "Integer", Native<T>(&T::Page), nullptr);
}

void importPopupNotifierMembers(TVpType* AType) {
  using N = TPopupNotifier;
  AType->AddTypeMethod("procedure Hide", Native<N>(&N::Hide));
  AType->AddTypeMethod("procedure Show", Native<N>(&N::Show));
  AType->AddTypeMethod("procedure ShowAtPos(x: Integer; y: Integer)", Native<N>(&N::ShowAtPos));
}

// A row joins a class to the function above that adds its members; nullptr means that this file
// adds none by hand. A new function has no effect until a row names it. The TCustom classes stand
// ahead of the classes derived from them, as in TCustomTreeView before TTreeView; keep that order
// when adding rows.
const TClassEntry kClasses[] = {
    {classOf<TCustomImageList>, "", importImageListMembers},
    {classOf<TImageList>, "", nullptr},
    {classOf<TProgressBar>, "", nullptr, false},
    {classOf<TTreeNodes>, "", importTreeNodesMembers},
    {classOf<TTreeNode>, "", importTreeNodeMembers},
    {classOf<TListItem>, "", importListItemMembers},
    {classOf<TListItems>, "", importListItemsMembers},
    {classOf<TListColumn>, "", nullptr, false},
    {classOf<TListColumns>, "", importListColumnsMembers},
    {classOf<TCustomTreeView>, "", importCustomTreeViewMembers},
    {classOf<TCustomListView>, "", importCustomListViewMembers},
    {classOf<TTreeView>, "", nullptr, false},
    {classOf<TListView>, "", nullptr, false},
    {classOf<TStatusBar>, "", nullptr, false},
    {classOf<TStatusPanels>, "", importStatusPanelsMembers},
    {classOf<TStatusPanel>, "", nullptr, false},
    {classOf<TToolBar>, "", nullptr, false},
    {classOf<TToolButton>, "", importToolButtonMembers},
    {classOf<TTabSheet>, "", importTabSheetMembers},
    {classOf<TCustomTabControl>, "", importCustomTabControlMembers},
    {classOf<TPageControl>, "", nullptr, false},
    {classOf<TTabControl>, "", nullptr, false},
    {classOf<TPopupNotifier>, "", importPopupNotifierMembers},
};

// Enumerations and sets that the declarations above refer to by name, such as TNodeAttachMode in
// MoveTo and TListItemStates in GetNextItem. Element types are listed along with their sets.
// TShiftState and TGraphicsDrawEffect are also used above but are not registered by this table.
const TTypeEntry kTypes[] = {
    {&TI_TNodeState},         {&TI_TNodeStates},       {&TI_TNodeAttachMode},       {&TI_TAddMode},
    {&TI_TMultiSelectStyles}, {&TI_TMultiSelectStyle}, {&TI_TTreeNodeChangeReason}, {&TI_TItemChange},
    {&TI_TSearchDirection},   {&TI_TViewStyle},        {&TI_TListItemState},        {&TI_TListItemStates},
    {&TI_TTabStyle},          {&TI_TTabPosition},
};

// Maps an event type to the handler class that receives it. Events with equal signatures share a
// handler: TObjObjVarBoolHandler serves changing, editing and collapsing in the tree and editing
// in the list view. An event may reuse a handler only if its argument types, order and var
// arguments are the same. A new signature needs three things: a VELKO_BRIDGE line, a matching
// VELKO_BRIDGE_DEFINE and a row here.
const TEventBridgeEntry kBridges[] = {
    {&TI_TTabChangingEvent, classOf<TObjVarBoolHandler>},
    {&TI_TDrawTabEvent, classOf<TDrawTabHandler>},
    {&TI_TTabGetImageEvent, classOf<TTabGetImageHandler>},
    {&TI_TDrawPanelEvent, classOf<TDrawPanelHandler>},
    {&TI_TTVChangingEvent, classOf<TObjObjVarBoolHandler>},
    {&TI_TTVChangedEvent, classOf<TTooObjectHandler>},
    {&TI_TTVEditingEvent, classOf<TObjObjVarBoolHandler>},
    {&TI_TTVEditedEvent, classOf<TSenderObjVarStrHandler>},
    {&TI_TTVExpandingEvent, classOf<TTVExpandingHandler>},
    {&TI_TTVCollapsingEvent, classOf<TObjObjVarBoolHandler>},
    {&TI_TTVExpandedEvent, classOf<TTooObjectHandler>},
    {&TI_TTVCompareEvent, classOf<TTVNodeCompareHandler>},
    {&TI_TLVDeletedEvent, classOf<TTooObjectHandler>},
    {&TI_TLVChangeEvent, classOf<TLVChangeHandler>},
    {&TI_TLVColumnClickEvent, classOf<TTooObjectHandler>},
    {&TI_TLVColumnRClickEvent, classOf<TLVColumnRClickHandler>},
    {&TI_TLVCompareEvent, classOf<TTVCompareHandler>},
    {&TI_TLVSelectItemEvent, classOf<TSenderObjBoolHandler>},
    {&TI_TLVCheckedItemEvent, classOf<TTooObjectHandler>},
    {&TI_TLVEditingEvent, classOf<TObjObjVarBoolHandler>},
    {&TI_TLVEditedEvent, classOf<TSenderObjVarStrHandler>},
};

// Designated initializers must follow the order in which TImportTables declares its members. The
// arrays have static storage, so anything kTables refers to in them stays valid for the whole run.
const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .EventBridges = kBridges};

}  // namespace

// Stands outside the unnamed namespace because TCommonImport must be visible to other source
// files; the registration list puts it in place 6. The tables can stay private to this file, as
// they are named only here.
VELKO_TABLE_IMPORTER_DEFINE(TCommonImport, kTables)
