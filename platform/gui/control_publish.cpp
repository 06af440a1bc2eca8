/*
 * Describes the properties and events that control classes have in common, one constant entry per
 * name, so that classes can share a description. An entry holds a function taking a
 * TPublishedInfo; when called, it builds the description with Property (getter and setter), Field
 * (a plain data member) or Event and applies it to that info. Defining an entry therefore
 * publishes nothing yet. The entries are constinit, so they are ready before any dynamic
 * initialiser runs, whatever the order of the source files. Default and StoredWhen add the default
 * value and the condition for storing; the conditions look at the live control.
 */
#include "platform/gui/control_publish.h"

#include "platform/gui/actions.h"
#include "platform/gui/form.h"
#include "platform/gui/menus.h"
#include "platform/gui/win_control.h"

using namespace Published;

namespace {

// A name fixed at compile time, so that one publishing function serves each event.
template <std::size_t N>
struct TFixedName {
  // Not explicit, so a string literal can stand directly as a template argument. N is deduced with
  // the terminating zero included, and the zero is copied too: "OnClick" gives N = 8, and Text is
  // a complete C string.
  constexpr TFixedName(const char (&text)[N]) { std::copy_n(text, N, Text); }
  // Has to stay public: a class type can be a template parameter only if all its members are.
  char Text[N];
};

// Name and member are template arguments instead of captures, so every instance is an ordinary
// function whose address is a constant an entry can hold. The auto parameter accepts events of
// different types and from different classes.
template <TFixedName Name, auto Field>
void publishEvent(TPublishedInfo& info) {
  // Name is a template parameter object with static storage, so the pointer to its text stays
  // valid for the whole run.
  Event(Name.Text, Field)(info);
}

// The client size is stored where it decides the layout: forms, and controls
// that hold others.
bool isClientSizeStored(TObject* o) {
  // ClientWidth and ClientHeight belong to TControl, so the object may have no window; the cast
  // then gives nullptr and the count is not asked. A windowed control with one child gives true,
  // the same control without children false, and a form true even when empty.
  auto* w = dynamic_cast<TWinControl*>(o);
  return dynamic_cast<TCustomForm*>(o) || (w && w->ControlCount() > 0);
}
}  // namespace

namespace SharedControlProperty {
// The class is looked up inside the function, when the entry is used, which leaves the entry
// itself constant initialised.
constinit const TSharedPublishEntry Action{[](TPublishedInfo& i) {
  Property("Action", ClassTypeInfo(TBasicAction::StaticClass()), &TControl::Action, &TControl::SetAction)(i);
}};
constinit const TSharedPublishEntry Align{[](TPublishedInfo& i) {
  Property("Align", &TI_TAlign, &TControl::Align, &TControl::SetAlign).Default(alNone)(i);
}};
constinit const TSharedPublishEntry Anchors{[](TPublishedInfo& i) {
  // The default is passed as the set's bits. It repeats the initial value of anchors_ in TControl,
  // so the two have to change together.
  Property("Anchors", &TI_TAnchors, &TControl::Anchors, &TControl::SetAnchors)
      .Default(TAnchors{akLeft, akTop}.Bits)(i);
}};
constinit const TSharedPublishEntry AutoSize{[](TPublishedInfo& i) {
  Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default(0)(i);
}};
constinit const TSharedPublishEntry BiDiMode{[](TPublishedInfo& i) {
  // Goes through the accessors although BiDiMode is a public field: SetBiDiMode also calls
  // BiDiModeChanged, which a direct write would skip.
  Property("BiDiMode", &TI_TBiDiMode, &TControl::GetBiDiMode, &TControl::SetBiDiMode).Default(bdLeftToRight)(i);
}};
constinit const TSharedPublishEntry BorderSpacing{[](TPublishedInfo& i) {
  // The setter copies the values with Assign, so the control keeps its own spacing object and does
  // not take over the one passed in. Constraints and Font work the same way.
  Property("BorderSpacing", ClassTypeInfo(TControlBorderSpacing::StaticClass()), &TControl::BorderSpacing,
           &TControl::SetBorderSpacing)(i);
}};
constinit const TSharedPublishEntry BorderWidth{[](TPublishedInfo& i) {
  // The accessors are members of TWinControl, so this entry fits windowed controls only.
  Property("BorderWidth", &TI_TBorderWidth, &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0)(i);
}};
constinit const TSharedPublishEntry Caption{[](TPublishedInfo& i) {
  // With an action attached the caption comes from the action, so the control's own text is not
  // stored.
  Property("Caption", &TI_TCaption, &TControl::Caption, &TControl::SetCaption).StoredWhen([](TObject* o) {
    return !static_cast<TControl*>(o)->Action();
  })(i);
}};
constinit const TSharedPublishEntry ChildSizing{[](TPublishedInfo& i) {
  Property("ChildSizing", ClassTypeInfo(TControlChildSizing::StaticClass()), &TWinControl::ChildSizing,
           &TWinControl::SetChildSizing)(i);
}};
constinit const TSharedPublishEntry ClientHeight{[](TPublishedInfo& i) {
  Property("ClientHeight", &TI_LongInt, &TControl::ClientHeight, &TControl::SetClientHeight)
      .StoredWhen(isClientSizeStored)(i);
}};
constinit const TSharedPublishEntry ClientWidth{[](TPublishedInfo& i) {
  Property("ClientWidth", &TI_LongInt, &TControl::ClientWidth, &TControl::SetClientWidth)
      .StoredWhen(isClientSizeStored)(i);
}};
constinit const TSharedPublishEntry Color{[](TPublishedInfo& i) {
  Property("Color", &TI_TGraphicsColor, &TControl::Color, &TControl::SetColor)
      .Default(clDefault)
      .StoredWhen([](TObject* o) { return !static_cast<TControl*>(o)->ParentColor(); })(i);
}};
constinit const TSharedPublishEntry Constraints{[](TPublishedInfo& i) {
  Property("Constraints", ClassTypeInfo(TSizeConstraints::StaticClass()), &TControl::Constraints,
           &TControl::SetConstraints)(i);
}};
// Bound straight to the data member: assigning it runs no setter, so the control is not told of
// the change.
constinit const TSharedPublishEntry DockSite{
    [](TPublishedInfo& i) { Field("DockSite", &TI_Boolean, &TWinControl::DockSite).Default(0)(i); }};
constinit const TSharedPublishEntry DragCursor{
    [](TPublishedInfo& i) { Field("DragCursor", &TI_TCursor, &TControl::DragCursor).Default(crDrag)(i); }};
constinit const TSharedPublishEntry DragKind{
    [](TPublishedInfo& i) { Field("DragKind", &TI_TDragKind, &TControl::DragKind).Default(dkDrag)(i); }};
constinit const TSharedPublishEntry DragMode{
    [](TPublishedInfo& i) { Field("DragMode", &TI_TDragMode, &TControl::DragMode).Default(dmManual)(i); }};
constinit const TSharedPublishEntry Enabled{[](TPublishedInfo& i) {
  // Publishes the control's own flag, not IsEnabled.
  Property("Enabled", &TI_Boolean, &TControl::Enabled, &TControl::SetEnabled).Default(1)(i);
}};
constinit const TSharedPublishEntry Font{[](TPublishedInfo& i) {
  Property("Font", ClassTypeInfo(TFont::StaticClass()), &TControl::Font, &TControl::SetFont)
      .StoredWhen([](TObject* o) { return !static_cast<TControl*>(o)->ParentFont(); })(i);
}};
constinit const TSharedPublishEntry ParentBiDiMode{
    [](TPublishedInfo& i) { Field("ParentBiDiMode", &TI_Boolean, &TControl::ParentBiDiMode).Default(1)(i); }};
constinit const TSharedPublishEntry ParentColor{[](TPublishedInfo& i) {
  // Has no fixed default because ParentColorDefault varies by kind. Where the kind's default is
  // false, a ParentColor of true is stored; where it is true, the same value is not.
  Property("ParentColor", &TI_Boolean, &TControl::ParentColor, &TControl::SetParentColor).StoredWhen([](TObject* o) {
    return static_cast<TControl*>(o)->IsParentColorStored();
  })(i);
}};
constinit const TSharedPublishEntry ParentFont{[](TPublishedInfo& i) {
  Property("ParentFont", &TI_Boolean, &TControl::ParentFont, &TControl::SetParentFont).Default(1)(i);
}};
constinit const TSharedPublishEntry ParentShowHint{[](TPublishedInfo& i) {
  Property("ParentShowHint", &TI_Boolean, &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(1)(i);
}};
constinit const TSharedPublishEntry PopupMenu{[](TPublishedInfo& i) {
  Property("PopupMenu", ClassTypeInfo(TPopupMenu::StaticClass()), &TControl::PopupMenu, &TControl::SetPopupMenu)(i);
}};
constinit const TSharedPublishEntry ShowHint{[](TPublishedInfo& i) {
  Property("ShowHint", &TI_Boolean, &TControl::ShowHint, &TControl::SetShowHint).Default(0).StoredWhen([](TObject* o) {
    return !static_cast<TControl*>(o)->ParentShowHint();
  })(i);
}};
constinit const TSharedPublishEntry TabOrder{[](TPublishedInfo& i) {
  Property("TabOrder", &TI_TTabOrder, &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1)(i);
}};
constinit const TSharedPublishEntry TabStop{[](TPublishedInfo& i) {
  // The control itself decides whether the value is stored. The cast is unchecked, so the object
  // must be a TWinControl.
  Property("TabStop", &TI_Boolean, &TWinControl::TabStop, &TWinControl::SetTabStop).StoredWhen([](TObject* o) {
    return static_cast<TWinControl*>(o)->IsTabStopStored();
  })(i);
}};
constinit const TSharedPublishEntry UseDockManager{
    [](TPublishedInfo& i) { Field("UseDockManager", &TI_Boolean, &TWinControl::UseDockManager).Default(0)(i); }};
constinit const TSharedPublishEntry Visible{[](TPublishedInfo& i) {
  // The control's own flag again: a visible control in a hidden parent still reads as true, where
  // IsVisible gives false.
  Property("Visible", &TI_Boolean, &TControl::Visible, &TControl::SetVisible).Default(1)(i);
}};

// The text and the member are separate arguments, and the compiler does not notice if they name
// different events. Renaming one means changing both.
constinit const TSharedPublishEntry OnChangeBounds{&publishEvent<"OnChangeBounds", &TControl::OnChangeBounds>};
constinit const TSharedPublishEntry OnClick{&publishEvent<"OnClick", &TControl::OnClick>};
constinit const TSharedPublishEntry OnContextPopup{&publishEvent<"OnContextPopup", &TControl::OnContextPopup>};
constinit const TSharedPublishEntry OnDblClick{&publishEvent<"OnDblClick", &TControl::OnDblClick>};
constinit const TSharedPublishEntry OnDragDrop{&publishEvent<"OnDragDrop", &TControl::OnDragDrop>};
constinit const TSharedPublishEntry OnDragOver{&publishEvent<"OnDragOver", &TControl::OnDragOver>};
constinit const TSharedPublishEntry OnEditingDone{&publishEvent<"OnEditingDone", &TControl::OnEditingDone>};
// OnEndDock and OnEndDrag have the same event type, so exchanging their members would still
// compile.
constinit const TSharedPublishEntry OnEndDock{&publishEvent<"OnEndDock", &TControl::OnEndDock>};
constinit const TSharedPublishEntry OnEndDrag{&publishEvent<"OnEndDrag", &TControl::OnEndDrag>};
constinit const TSharedPublishEntry OnMouseDown{&publishEvent<"OnMouseDown", &TControl::OnMouseDown>};
constinit const TSharedPublishEntry OnMouseEnter{&publishEvent<"OnMouseEnter", &TControl::OnMouseEnter>};
constinit const TSharedPublishEntry OnMouseLeave{&publishEvent<"OnMouseLeave", &TControl::OnMouseLeave>};
constinit const TSharedPublishEntry OnMouseMove{&publishEvent<"OnMouseMove", &TControl::OnMouseMove>};
constinit const TSharedPublishEntry OnMouseUp{&publishEvent<"OnMouseUp", &TControl::OnMouseUp>};
constinit const TSharedPublishEntry OnMouseWheel{&publishEvent<"OnMouseWheel", &TControl::OnMouseWheel>};
// The two directional wheel events share a type that differs from that of OnMouseWheel; the auto
// parameter takes either.
constinit const TSharedPublishEntry OnMouseWheelDown{&publishEvent<"OnMouseWheelDown", &TControl::OnMouseWheelDown>};
constinit const TSharedPublishEntry OnMouseWheelUp{&publishEvent<"OnMouseWheelUp", &TControl::OnMouseWheelUp>};
constinit const TSharedPublishEntry OnResize{&publishEvent<"OnResize", &TControl::OnResize>};
constinit const TSharedPublishEntry OnStartDock{&publishEvent<"OnStartDock", &TControl::OnStartDock>};
constinit const TSharedPublishEntry OnStartDrag{&publishEvent<"OnStartDrag", &TControl::OnStartDrag>};
// From here the events are named through TWinControl, so these entries are for windowed controls,
// not for graphic ones.
constinit const TSharedPublishEntry OnAlignInsertBefore{
    &publishEvent<"OnAlignInsertBefore", &TWinControl::OnAlignInsertBefore>};
constinit const TSharedPublishEntry OnConstrainedResize{
    &publishEvent<"OnConstrainedResize", &TWinControl::OnConstrainedResize>};
constinit const TSharedPublishEntry OnDockDrop{&publishEvent<"OnDockDrop", &TWinControl::OnDockDrop>};
constinit const TSharedPublishEntry OnDockOver{&publishEvent<"OnDockOver", &TWinControl::OnDockOver>};
constinit const TSharedPublishEntry OnEnter{&publishEvent<"OnEnter", &TWinControl::OnEnter>};
constinit const TSharedPublishEntry OnExit{&publishEvent<"OnExit", &TWinControl::OnExit>};
constinit const TSharedPublishEntry OnGetSiteInfo{&publishEvent<"OnGetSiteInfo", &TWinControl::OnGetSiteInfo>};
constinit const TSharedPublishEntry OnKeyDown{&publishEvent<"OnKeyDown", &TWinControl::OnKeyDown>};
constinit const TSharedPublishEntry OnKeyPress{&publishEvent<"OnKeyPress", &TWinControl::OnKeyPress>};
constinit const TSharedPublishEntry OnKeyUp{&publishEvent<"OnKeyUp", &TWinControl::OnKeyUp>};
constinit const TSharedPublishEntry OnUnDock{&publishEvent<"OnUnDock", &TWinControl::OnUnDock>};
constinit const TSharedPublishEntry OnUTF8KeyPress{&publishEvent<"OnUTF8KeyPress", &TWinControl::OnUTF8KeyPress>};
// Named through TCustomControl, so it needs a class derived from that one; being a TWinControl is
// not enough.
constinit const TSharedPublishEntry OnPaint{&publishEvent<"OnPaint", &TCustomControl::OnPaint>};
}  // namespace SharedControlProperty
