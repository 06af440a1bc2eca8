// Members of TControl, TWinControl, TCustomControl and TControlChildSizing.
#include "bindings/classlib/classes_members.h"
#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/compiler.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control.h"
#include "platform/gui/control_sizing.h"
#include "platform/gui/form.h"
#include "platform/gui/win_control.h"

namespace {

// A point through the control's conversion.
TCallNativeMethod convertPoint(TPoint (*Fn)(TControl*, TPoint)) {
  // The lambda copies Fn, so the registered method keeps working after convertPoint has returned.
  // The point is the first script argument, and both it and the converted point cross as records.
  return [Fn](TObject* i, Variant& p) { return RecordResult(Fn(As<TControl>(i), RecordArg<TPoint>(p.at(0)))); };
}

// The new control of AddControl: owned by the form itself or by the instance's
// owner, named, placed and parented. An unknown class name is an error.
Variant addControl(TVpCompiler* Compiler, TObject* Instance, const Variant& Params) {
  // The instance is both the parent of the new control and the place its owner is taken from.
  TWinControl* parent = As<TWinControl>(Instance);
  // A panel owned by form F gives a control that is parented to the panel but owned by F, whereas
  // a call on F itself makes F both owner and parent.
  TComponent* owner = parent->Is<TCustomForm>() ? parent : parent->Owner();
  const std::string className = Params.at(0).toString();
  TVpType* type = Compiler->FindType(className, nullptr, false);
  TClass cls = type ? type->NativeClass : nullptr;
  // The order of the tests matters, as each one dereferences what the one before has proved
  // non-null. A type without a native class fails here just like an unknown name. Nothing has been
  // created yet when the exception is thrown.
  if (!cls || !cls->InheritsFrom(TControl::StaticClass()) || !cls->published || !cls->published->CreateComponent)
    throw EInvalidCast("AddControl: " + className + " is not a control class");
  // The cast is unchecked and relies on the InheritsFrom test above.
  auto* control = static_cast<TControl*>(cls->published->CreateComponent(owner));
  control->SetName(Params.at(1).toString());
  control->SetBoundsRect(RecordArg<TRect>(Params.at(2)));
  // Parenting comes last, so the control already carries its name and bounds when it joins the
  // parent.
  control->SetParent(parent);
  return ObjectResult(control);
}

}  // namespace

// Each entry pairs a script-side declaration with a native callable. The text fixes the name,
// parameters and result type that scripts see, so it has to agree with what the callable reads and
// returns.
void ImportControlMembers(TVpType* AType) {
  AType->AddProperty("Parent", "TWinControl", NativeGetter<TControl>(&TControl::Parent),
                     NativeSetter<TControl>(&TControl::SetParent));
  AType->AddProperty("ClientWidth", "Integer", NativeGetter<TControl>(&TControl::ClientWidth),
                     NativeSetter<TControl>(&TControl::SetClientWidth));
  AType->AddProperty("ClientHeight", "Integer", NativeGetter<TControl>(&TControl::ClientHeight),
                     NativeSetter<TControl>(&TControl::SetClientHeight));
  // A rectangle is a record, so this property converts with RecordResult and RecordArg in lambdas
  // of its own instead of using the plain getter and setter wrappers.
  AType->AddProperty(
      "BoundsRect", "TRect", [](TObject* i) { return RecordResult(As<TControl>(i)->BoundsRect()); },
      [](TObject* i, const Variant& v) { As<TControl>(i)->SetBoundsRect(RecordArg<TRect>(v)); });
  // The null setter makes the rectangle read-only. Scripts change the client area through
  // ClientWidth and ClientHeight.
  AType->AddProperty(
      "ClientRect", "TRect", [](TObject* i) { return RecordResult(As<TControl>(i)->ClientRect()); }, nullptr);
  AType->AddTypeMethod("procedure Hide", Native<TControl>(&TControl::Hide));
  AType->AddTypeMethod("procedure Show", Native<TControl>(&TControl::Show));
  AType->AddTypeMethod("procedure Repaint", Native<TControl>(&TControl::Repaint));
  AType->AddTypeMethod("procedure Refresh", Native<TControl>(&TControl::Refresh));
  AType->AddTypeMethod("procedure Invalidate", Native<TControl>(&TControl::Invalidate));
  AType->AddTypeMethod("procedure BeginDrag(Immediate: Boolean; Threshold: Integer)",
                       Native<TControl>(&TControl::BeginDrag));
  // The third and fourth arguments are the width and the height.
  AType->AddTypeMethod("procedure SetBounds(ALeft, ATop, ARight, ABottom: Integer)",
                       Native<TControl>(&TControl::SetBounds));
  // The lambda captures nothing, which is what lets it convert to the plain function pointer
  // convertPoint takes. A capturing lambda would not compile here.
  AType->AddTypeMethod("function ClientToScreen(const Point: TPoint): TPoint",
                       convertPoint([](TControl* c, TPoint p) { return c->ClientToScreen(p); }));
  AType->AddTypeMethod("function ScreenToClient(const Point: TPoint): TPoint",
                       convertPoint([](TControl* c, TPoint p) { return c->ScreenToClient(p); }));
}

void ImportWinControlMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure SetFocus", Native<TWinControl>(&TWinControl::SetFocus));
  AType->AddTypeMethod("function Focused: Boolean", Native<TWinControl>(&TWinControl::Focused));
  AType->AddTypeMethod("function FindChildControl(const ControlName: string): TControl",
                       Native<TWinControl>(&TWinControl::FindChildControl));
  // The lambda below captures this pointer and not AType, so the compiler must outlive the
  // registered method.
  TVpCompiler* compiler = AType->Compiler;
  // The class arrives as text, not as a class reference, and is looked up by addControl on each
  // call. Positions 0, 1 and 2 hold the class name, the control's name and its rectangle.
  AType->AddTypeMethod("function AddControl(AClass, AName: string; Bounds: TRect): TControl",
                       [compiler](TObject* i, Variant& p) { return addControl(compiler, i, p); });
  // The count and the indexed Controls property below let a script walk the children. Both lack a
  // setter, so children are added through AddControl or by setting a child's Parent.
  AType->AddProperty("ControlCount", "Integer", NativeGetter<TWinControl>(&TWinControl::ControlCount), nullptr);
  AType->AddProperty("Handle", "Integer", NativeGetter<TWinControl>(&TWinControl::WindowHandle), nullptr);
  AType->AddIndexedProperty("Controls", "TControl", "Integer", Native<TWinControl>(&TWinControl::Controls), nullptr);
}

// With no setter, a script can use the control's canvas but cannot put another in its place.
void ImportCustomControlMembers(TVpType* AType) {
  AType->AddProperty("Canvas", "TCanvas", NativeGetter<TCustomControl>(&TCustomControl::Canvas), nullptr);
}

// Control has no setter, so a script can ask which control the sizing belongs to but cannot move
// it to another one.
void ImportControlChildSizingMembers(TVpType* AType) {
  AType->AddTypeMethod("function IsEqual(Sizing: TControlChildSizing): boolean",
                       Native<TControlChildSizing>(&TControlChildSizing::IsEqual));
  AType->AddTypeMethod("procedure SetGridSpacing(Spacing: integer)",
                       Native<TControlChildSizing>(&TControlChildSizing::SetGridSpacing));
  AType->AddProperty("Control", "TWinControl", NativeGetter<TControlChildSizing>(&TControlChildSizing::Control),
                     nullptr);
}
