/*
 * Publishes and implements a container control that never becomes active. Its setters accept only
 * values that ask for nothing, an empty or null server and a false Active, and raise
 * ENotSupportedException for the rest. A true Active that arrives while the component is loading
 * is kept in a flag instead, and Loaded reports it through the application's exception handling.
 */
#include "platform/gui/activex_container.h"

#include "platform/classes/publish.h"
#include "platform/gui/application.h"
#include "platform/gui/control_publish.h"

// The dispatch value travels as the Variant it is.
template <>
struct TPropConv<Variant> {
  static Variant To(const Variant& v) { return v; }
  static Variant From(const Variant& v) { return v; }
};

using namespace Published;
using namespace SharedControlProperty;

namespace {
constexpr TParamInfo statusTextParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                           {pfConst, "Text", "string", &TI_AnsiString}};
// The flags follow the event's signature in the header: ACaption is a std::string& there, so it is
// pfVar and a handler changes the caller's string.
constexpr TParamInfo dockCaptionParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                            {0, "AControl", "TControl", &TI_ClassParameter},
                                            {pfVar, "ACaption", "String", &TI_AnsiString}};
constinit const TTypeInfo TI_IDispatch{tkVariant, "IDispatch"};
constexpr char kNotSupported[] = "ActiveX controls are not supported on this platform";
}  // namespace

constinit const TTypeInfo TI_TStatusTextEvent = MethodTypeInfo("TStatusTextEvent", mkProcedure, statusTextParams);
constinit const TTypeInfo TI_TGetDockCaptionEvent =
    MethodTypeInfo("TGetDockCaptionEvent", mkProcedure, dockCaptionParams);

VELKO_CLASS_DEFINE(TActiveXContainer, TWinControl, nullptr)

VELKO_PUBLISH(TActiveXContainer) {
  using A = TActiveXContainer;
  // clang-format off
  P.List({
      Property("Active", &TI_Boolean, &A::Active, &A::SetActive).Default(0),
      Align, Anchors, AutoSize, BorderSpacing, ChildSizing, ClientHeight, ClientWidth,
      Property("ComServer", &TI_IDispatch, &A::ComServer, &A::SetComServer).StoredWhen([](TObject*) { return false; }),
      Constraints, DockSite, DragCursor, DragKind, DragMode, Enabled,
      Field("OleClassName", &TI_AnsiString, &A::OleClassName),
      ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, UseDockManager, Visible,
      OnDockDrop, OnDockOver, OnDragDrop, OnDragOver, OnEndDock, OnEndDrag, OnEnter, OnExit, OnGetSiteInfo,
      Event("OnGetDockCaption", &A::OnGetDockCaption),
      OnResize, OnStartDock, OnStartDrag,
      Event("OnStatusText", &A::OnStatusText),
      OnUnDock,
  });
  // clang-format on
}

TActiveXContainer::TActiveXContainer(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 75, 50); }

// Empty and null values are accepted and dropped, so clearing the property works; ComServer reads
// as unassigned either way.
void TActiveXContainer::SetComServer(const Variant& Value) {
  if (!Value.isEmpty() && !Value.isNull()) throw ENotSupportedException(kNotSupported);
}

void TActiveXContainer::SetActive(bool Value) {
  if (!Value) return;
  if (ComponentState().Contains(csLoading)) {
    activeStored_ = true;
    return;
  }
  throw ENotSupportedException(kNotSupported);
}

void TActiveXContainer::Loaded() {
  TWinControl::Loaded();
  if (!activeStored_) return;
  // Cleared before the report, so a second call of Loaded does not repeat it.
  activeStored_ = false;
  try {
    // HandleException takes the exception being handled at that moment and returns at once when
    // there is none, so the error is thrown here only to be caught below.
    throw ENotSupportedException(kNotSupported);
  } catch (...) {
    // Without an application the error is dropped unreported.
    if (Application) Application->HandleException(this);
  }
}
