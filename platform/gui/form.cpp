/*
 * Runs the life of a form: creating its window, showing, modal loop, focus, closing and its
 * dealings with menu, designer, Screen and Application. Setters store a value and push it to the
 * window if there is one; InitializeWidget pushes the stored values when the window is made later.
 * The Widget methods carry the toolkit's reports back into the same state. Events may free the
 * form, so code that goes on after one often holds an AliveToken and tests it first. A form with a
 * parent has no form handle and behaves as an ordinary control.
 */
#include "platform/gui/form.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/designer_slot.h"
#include "platform/gui/graphic.h"
#include "platform/gui/keys.h"
#include "platform/gui/menus.h"
#include "platform/gui/screen.h"
#include "platform/gui/widget_set.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TCustomDesignControl, TScrollingWinControl, nullptr)
VELKO_CLASS_DEFINE(TCustomForm, TCustomDesignControl, nullptr)
VELKO_CLASS_DEFINE(TForm, TCustomForm, nullptr)
VELKO_CLASS_DEFINE(TCustomFrame, TCustomDesignControl, nullptr)
VELKO_CLASS_DEFINE(TFrame, TCustomFrame, nullptr)

namespace {
constexpr const char* showInTaskbarNames[] = {"stDefault", "stAlways", "stNever"};

// The component text writes the components of a root that have no parent after
// its controls.
void nonVisualChildren(TComponent* root, const std::function<void(TComponent*)>& Proc) {
  for (int i = 0; i < root->ComponentCount(); ++i)
    if (!root->Components(i)->HasParent()) Proc(root->Components(i));
}
}  // namespace

constinit const TTypeInfo TI_TShowInTaskbar = EnumTypeInfo("TShowInTaskbar", showInTaskbarNames);

namespace {
using TScrolling = TScrollingWinControl;
using TDesign = TCustomDesignControl;

// What forms and frames publish beyond the shared control properties.
constinit const TSharedPublishEntry AutoScroll{[](TPublishedInfo& i) {
  // Property builds the entry and the trailing call with i applies it to the class being
  // published, so the lists of TForm and TFrame can name it like a shared property.
  Property("AutoScroll", &TI_Boolean, &TScrolling::AutoScroll, &TScrolling::SetAutoScroll).Default(0)(i);
}};
constinit const TSharedPublishEntry HorzScrollBar{[](TPublishedInfo& i) {
  Property("HorzScrollBar", ClassTypeInfo(TControlScrollBar::StaticClass()), &TScrolling::HorzScrollBar,
           &TScrolling::SetHorzScrollBar)(i);
}};
constinit const TSharedPublishEntry VertScrollBar{[](TPublishedInfo& i) {
  Property("VertScrollBar", ClassTypeInfo(TControlScrollBar::StaticClass()), &TScrolling::VertScrollBar,
           &TScrolling::SetVertScrollBar)(i);
}};
// Field takes a member pointer instead of a getter and setter, so loading this value runs no form
// code.
constinit const TSharedPublishEntry DesignTimePPI{
    [](TPublishedInfo& i) { Field("DesignTimePPI", &TI_LongInt, &TDesign::DesignTimePPI).Default(96)(i); }};
constinit const TSharedPublishEntry LCLVersion{
    [](TPublishedInfo& i) { Field("LCLVersion", &TI_AnsiString, &TDesign::LCLVersion)(i); }};
}  // namespace

VELKO_PUBLISH(TCustomDesignControl) {}
// Publishes nothing here; the properties implemented in TCustomForm become published in TForm, so
// another descendant can choose its own set.
VELKO_PUBLISH(TCustomForm) {}
// Some entries do not map straight to a property: Visible goes through StoredVisible, which
// differs in a design, PixelsPerInch is published but its stored test is always false, and Icon is
// stored when it holds an image.
VELKO_PUBLISH(TForm) {
  using F = TCustomForm;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Action,
      Property("ActiveControl", ClassTypeInfo(TWinControl::StaticClass()), &F::ActiveControl, &F::SetActiveControl),
      Align,
      Property("AllowDropFiles", &TI_Boolean, &F::AllowDropFiles, &F::SetAllowDropFiles).Default(0),
      Property("AlphaBlend", &TI_Boolean, &F::AlphaBlend, &F::SetAlphaBlend).Default(0),
      Property("AlphaBlendValue", &TI_Byte, &F::AlphaBlendValue, &F::SetAlphaBlendValue).Default(255),
      Anchors, AutoScroll, AutoSize, BiDiMode,
      Property("BorderIcons", &TI_TBorderIcons, &F::BorderIcons, &F::SetBorderIcons)
          .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize}.Bits),
      Property("BorderStyle", &TI_TFormBorderStyle, &F::BorderStyle, &F::SetBorderStyle).Default(bsSizeable),
      BorderWidth, Caption, ChildSizing, ClientHeight, ClientWidth, Color, Constraints,
      Field("DefaultMonitor", &TI_TDefaultMonitor, &F::DefaultMonitor).Default(dmActiveForm),
      DesignTimePPI, DockSite, DragKind, DragMode, Enabled, Font,
      Property("FormStyle", &TI_TFormStyle, &F::FormStyle, &F::SetFormStyle).Default(fsNormal),
      HorzScrollBar,
      Property("Icon", ClassTypeInfo(TIcon::StaticClass()), &F::Icon, &F::SetIcon)
          .StoredWhen([](TObject* o) { return !static_cast<F*>(o)->Icon()->Empty(); }),
      Field("KeyPreview", &TI_Boolean, &F::KeyPreview).Default(0),
      Property("Menu", ClassTypeInfo(TMainMenu::StaticClass()), &F::Menu, &F::SetMenu),
      Event("OnActivate", &F::OnActivate),
      OnChangeBounds, OnClick,
      Event("OnClose", &F::OnClose),
      Event("OnCloseQuery", &F::OnCloseQuery),
      OnConstrainedResize, OnContextPopup,
      Event("OnCreate", &F::OnCreate),
      OnDblClick,
      Event("OnDeactivate", &F::OnDeactivate),
      Event("OnDestroy", &F::OnDestroy),
      OnDockDrop, OnDockOver, OnDragDrop, OnDragOver,
      Event("OnDropFiles", &F::OnDropFiles),
      OnEndDock, OnGetSiteInfo,
      Event("OnHelp", &F::OnHelp),
      Event("OnHide", &F::OnHide),
      OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnMouseWheelDown, OnMouseWheelUp, OnPaint, OnResize,
      Event("OnShortCut", &F::OnShortCut),
      Event("OnShow", &F::OnShow),
      OnStartDock, OnUnDock, OnUTF8KeyPress,
      Event("OnWindowStateChange", &F::OnWindowStateChange),
      ParentBiDiMode, ParentFont,
      Property("PixelsPerInch", &TI_LongInt, &TCustomDesignControl::PixelsPerInch,
               &TCustomDesignControl::SetPixelsPerInch)
          .StoredWhen([](TObject*) { return false; }),
      PopupMenu,
      Property("Position", &TI_TPosition, &F::Position, &F::SetPosition).Default(poDesigned),
      ShowHint,
      Property("ShowInTaskBar", &TI_TShowInTaskbar, &F::ShowInTaskBar, &F::SetShowInTaskBar).Default(stDefault),
      UseDockManager, LCLVersion, VertScrollBar,
      Property("Visible", &TI_Boolean, &F::StoredVisible, &F::SetStoredVisible).Default(0),
      Property("WindowState", &TI_TWindowState, &F::WindowState, &F::SetWindowState).Default(wsNormal),
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomFrame) {}
VELKO_PUBLISH(TFrame) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align, Anchors, AutoScroll, AutoSize, BiDiMode, BorderSpacing, ChildSizing, ClientHeight, ClientWidth, Color,
      Constraints, DesignTimePPI, DockSite, DragCursor, DragKind, DragMode, Enabled, Font, HorzScrollBar, LCLVersion,
      OnClick, OnConstrainedResize, OnContextPopup, OnDblClick, OnDockDrop, OnDockOver, OnDragDrop, OnDragOver,
      OnEndDock, OnEndDrag, OnEnter, OnExit, OnGetSiteInfo, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove,
      OnMouseUp, OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnResize, OnStartDock, OnStartDrag, OnUnDock,
      ParentBiDiMode, ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, VertScrollBar,
      Visible,
  });
  // clang-format on
}

// A new form starts hidden, with a size of 320 by 240, and joins the list of Screen if there is
// one.
TCustomForm::TCustomForm(TComponent* AOwner) : TCustomDesignControl(AOwner), icon_(new TIcon) {
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
  if (Screen) Screen->AddForm(this);
}

// Signs the form off wherever it is known by pointer. Screen and Application are tested because a
// form can exist without them.
TCustomForm::~TCustomForm() {
  if (menu_) menu_->DetachForm(this);
  if (Screen) Screen->RemoveForm(this);
  if (Application) Application->FormDestroyed(this);
}

// Hides the window through its handle, not through SetVisible, so this step does not run
// VisibleChanged and its OnHide. OnDestroy follows while the form's members still exist.
void TCustomForm::BeforeDestruction() {
  if (handle_) handle_->SetVisible(false);
  OnDestroy(this);
}

void TCustomForm::DoCreate() { OnCreate(this); }

// An embedded form gets a plain custom widget; a form without a parent gets a real window.
TWidgetHandle* TCustomForm::CreateWidget() {
  return Parent() ? WidgetSet().CreateCustom(this) : static_cast<TWidgetHandle*>(WidgetSet().CreateForm(this));
}

// Null for an embedded form and also before the window exists, since a dynamic_cast of null gives
// null. Callers therefore test the result and otherwise leave the value stored for
// InitializeWidget.
TFormHandle* TCustomForm::formHandle() { return Parent() ? nullptr : dynamic_cast<TFormHandle*>(handle_); }

void TCustomForm::InitializeWidget() {
  TCustomDesignControl::InitializeWidget();
  if (TFormHandle* h = formHandle()) {
    h->SetBorder(borderStyle_, borderIcons_);
    h->SetStayOnTop(formStyle_ == fsStayOnTop || formStyle_ == fsSystemStayOnTop);
    h->SetWindowState(windowState_);
    h->SetIcon(icon_.get());
    // 255 is full opacity, so the stored blend value takes no effect while AlphaBlend is off.
    h->SetAlphaBlend(alphaBlend_ ? alphaBlendValue_ : 255);
    h->SetShowInTaskBar(showInTaskBar_ != stNever);
    h->SetAcceptDropFiles(allowDropFiles_);
    h->SetTakesFocus(takesFocus_);
    h->SetMenu(menu_ ? menu_->Items() : nullptr, menuHeight());
  }
  // A designer may have been set before the window existed, when SetDesigner could not install the
  // overlay.
  installDesignOverlay();
}

void TCustomForm::SetDesigner(TIDesigner* Value) {
  if (designer_ == Value) return;
  designer_ = Value;
  installDesignOverlay();
}

void TCustomForm::installDesignOverlay() {
  TFormHandle* h = formHandle();
  if (!h) return;
  if (!designer_) return h->SetDesignOverlay(nullptr);
  // The callback stays with the window, so it looks at designer_ again on each paint. The canvas
  // lives for that one call and draws on the device it is given.
  h->SetDesignOverlay([this](TCanvasDevice* Device) {
    if (!designer_) return;
    TCanvas canvas;
    canvas.SetDevice(Device);
    designer_->PaintOverlay(&canvas);
  });
}

void TCustomForm::InvalidateDesignOverlay() {
  if (TFormHandle* h = formHandle()) h->UpdateDesignOverlay();
}

// Height the menu bar takes from the client area: a menu font 16 pixels high gives 8 + 16 = 24,
// and without a Screen it is 8 + 12 = 20. A menu with no visible top item takes nothing, nor does
// the menu of an embedded form.
int TCustomForm::menuHeight() const {
  if (!menu_ || Parent()) return 0;
  TMenuItem* items = menu_->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Visible()) return 8 + (Screen ? Screen->MenuFont()->PixelHeight() : 12);
  return 0;
}

TRect TCustomForm::ClientArea() {
  TRect r = TCustomDesignControl::ClientArea();
  // The top is held at the bottom edge, so a window lower than its menu gets an empty area and not
  // a negative height.
  r.Top = std::min(r.Bottom, r.Top + menuHeight());
  return r;
}

void TCustomForm::TextChanged() {
  if (handle_) handle_->SetText(GetText());
}

void TCustomForm::Show() {
  // Has to come before BringToFront, which returns at once for a hidden form.
  SetVisible(true);
  BringToFront();
}

void TCustomForm::SetTakesFocus(bool v) {
  takesFocus_ = v;
  if (TFormHandle* h = formHandle()) h->SetTakesFocus(v);
}

// In a design the Visible value to be stored is kept apart from the real one, so a designer can
// show the form on screen while its component text still says hidden.
bool TCustomForm::StoredVisible() const {
  return ComponentState().Contains(csDesigning) ? designedVisible_ : Visible();
}

void TCustomForm::SetStoredVisible(bool Value) {
  if (ComponentState().Contains(csDesigning)) designedVisible_ = Value;
  else SetVisible(Value);
}

void TCustomForm::BringToFront() {
  if (!Visible()) return;
  if (TFormHandle* h = formHandle()) h->Activate();
  if (Screen) Screen->MoveFormToFront(this);
}

void TCustomForm::SetFocus() {
  Show();
  focusFirstControl();
}

// Turns a change of Visible into window and events. Showing runs OnShow before the window appears,
// so a handler can still prepare the form; hiding takes the window away first and then runs
// OnHide.
void TCustomForm::VisibleChanged() {
  // Properties may still be missing at this point; Loaded calls this method again for a visible
  // form.
  if (IsLoading()) return;
  if (Parent()) return TCustomDesignControl::VisibleChanged();
  std::weak_ptr<bool> alive = AliveToken();
  if (Visible()) {
    OnShow(this);
    // The OnShow handler may have freed the form or hidden it again, and then the window must not
    // be shown.
    if (alive.expired() || !Visible()) return;
    formState_.Include(fsVisible);
    // Runs before the handle is shown, so the window appears in its final place and does not jump.
    placeOnFirstShow();
    if (!handle_) HandleNeeded();
    handle_->SetVisible(true);
    if (takesFocus_) focusFirstControl();
  } else {
    formState_.Exclude(fsVisible);
    if (handle_) handle_->SetVisible(false);
    OnHide(this);
  }
}

// The position the form asks for is applied when it first shows.
void TCustomForm::placeOnFirstShow() {
  if (shownOnce_) return;
  // Set even when the form is not moved below, so a later show keeps whatever place the form has
  // by then.
  shownOnce_ = true;
  if (!Screen) return;
  TRect area;
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter: area = Screen->DesktopRect(); break;
    case poWorkAreaCenter: area = Screen->WorkAreaRect(); break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      // The owner is used for poOwnerFormCenter, and also for poMainFormCenter when there is no
      // Application. An owner that is not a form gives null.
      TCustomForm* other = position_ == poMainFormCenter && Application ? Application->MainForm()
                                                                        : dynamic_cast<TCustomForm*>(Owner());
      // A form cannot be centred on itself; this case, like a missing form, falls back to the work
      // area.
      if (!other || other == this) other = nullptr;
      area = other ? other->BoundsRect() : Screen->WorkAreaRect();
      break;
    }
    // Other positions leave the bounds as they are.
    default: return;
  }
  // Half of the spare room goes to each side: a 320 by 240 form in an area of 1920 by 1080 at 0, 0
  // lands at 800, 420. A form larger than the area sticks out equally on both sides.
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::focusFirstControl() {
  if (!Visible() || ComponentState().Contains(csDesigning)) return;
  // A control chosen earlier keeps the focus if it can take it; otherwise the search starts from
  // no control and takes the first one found.
  TWinControl* target = activeControl_ && activeControl_->CanFocus() ? activeControl_ : nullptr;
  if (!target) target = FindNextControl(nullptr, true, true, false);
  if (target) SetActiveControl(target);
}

// Shows the form and runs a message loop until modalResult_ holds a result that closeModal lets
// stand. The form must be hidden, enabled and not modal already. If it is freed meanwhile, the
// answer is mrCancel and no member is touched any more.
int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || formState_.Contains(fsModal) || formStyle_ == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  std::weak_ptr<bool> alive = AliveToken();
  if (Application) Application->ModalStarted(true);
  if (alive.expired()) return mrCancel;
  formState_.Include(fsModal);
  // Clears the result of an earlier run, which would otherwise end the loop on its first pass.
  modalResult_ = mrNone;
  HandleNeeded();
  if (TFormHandle* h = formHandle()) h->SetModal(true);
  TModalResult result = mrNone;
  // Covers exceptions thrown by Show or inside the loop, so the form does not stay marked as
  // modal. The normal way out dismisses it and calls endModal itself.
  TScopeExit endModalOnFailure([&] {
    if (!alive.expired()) endModal();
  });
  Show();
  // Pending messages first, then the check, then the wait: a result set by a
  // message is seen before the loop waits for the next one.
  while (!alive.expired()) {
    if (Application) Application->ProcessMessages();
    else WidgetSet().ProcessMessages();
    if (alive.expired()) break;
    // When the program is ending, the loop asks to close with mrCancel, so that modal forms do not
    // hold it up.
    if (Application && Application->Terminated()) modalResult_ = mrCancel;
    if (modalResult_ != mrNone) {
      // A refused close sets modalResult_ back to mrNone, and the loop then goes on waiting.
      closeModal();
      if (alive.expired() || modalResult_ != mrNone) break;
    }
    if (Application) Application->Idle(true);
    else WidgetSet().WaitMessage();
  }
  endModalOnFailure.Dismiss();
  if (alive.expired()) return mrCancel;
  // Read before endModal, because hiding the form runs OnHide, whose handler could change
  // modalResult_.
  result = modalResult_;
  endModal();
  return result;
}

// The window leaves the modal state hidden: the toolkit only lets go of modal
// windows as they hide.
void TCustomForm::endModal() {
  // Leaves the modal state before hiding, so a Close called from OnHide takes the ordinary path
  // instead of setting a modal result.
  formState_.Exclude(fsModal);
  if (Application) Application->ModalStarted(false);
  Hide();
  if (TFormHandle* h = formHandle()) h->SetModal(false);
}

// Asks whether a modal form may close with the result it has. The action stays caNone when
// CloseQuery refuses, and OnClose can set it to caNone too; either way the result is cleared and
// the form stays open. With caHide the result stands and ShowModal hides the form.
void TCustomForm::closeModal() {
  std::weak_ptr<bool> alive = AliveToken();
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      if (alive.expired()) return;
      action = caHide;
      DoClose(action);
    }
    if (alive.expired()) return;
    if (action == caNone) modalResult_ = mrNone;
    else if (action == caFree) Release();
  } catch (...) {
    // An exception in a handler counts as a refusal, so the form stays open while the error is
    // reported.
    if (!alive.expired()) modalResult_ = mrNone;
    if (Application) Application->HandleException(this);
  }
}

void TCustomForm::Close() {
  // For a modal form only the result is set; the loop in ShowModal sees it and asks CloseQuery and
  // OnClose through closeModal. Asking here as well would run both events twice.
  if (formState_.Contains(fsModal)) {
    modalResult_ = mrCancel;
    return;
  }
  std::weak_ptr<bool> alive = AliveToken();
  if (!CloseQuery() || alive.expired()) return;
  // A form that hosts the main form inside it counts as the main form too.
  bool isMainForm = Application && (Application->MainForm() == this || ContainsControl(Application->MainForm()));
  // This is the action offered to OnClose, whose handler may replace it: minimize for an MDI
  // child, free for the main form and hide for others.
  TCloseAction action = formStyle_ == fsMDIChild ? caMinimize : isMainForm ? caFree : caHide;
  DoClose(action);
  if (alive.expired()) return;
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree:
      // Freeing the main form means ending the program, so Terminate takes the place of Release.
      if (isMainForm) Application->Terminate();
      else Release();
      break;
    default: break;
  }
}

bool TCustomForm::CloseQuery() {
  // Starts as true, so a form whose handler leaves the value alone may close.
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& CloseAction) { OnClose(this, CloseAction); }

void TCustomForm::Release() {
  // Handing the form to the application lets a handler that is still running on it finish first.
  if (Application) Application->ReleaseComponent(this);
  else delete this;  // without an application to queue it, a released form goes at once
}

// Moves the focus to a control of this form, or to none for null. It throws for the form itself,
// for a control outside it and, on a visible form, for one that cannot take the focus.
void TCustomForm::SetActiveControl(TWinControl* v) {
  if (v && (v == this || !ContainsControl(v))) throw EInvalidOperation("Control is not on this form");
  // A designed form keeps the control chosen for it; focus there is the designer's.
  if (ComponentState().Contains(csDesigning)) {
    activeControl_ = v;
    return;
  }
  if (v && Visible() && !v->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // Without a visible window the choice is just remembered; focusFirstControl uses it when the
  // form is shown.
  if (!v || !Visible() || !handle_) {
    activeControl_ = v;
    return;
  }
  std::weak_ptr<bool> alive = v->AliveToken();
  v->Handle()->SetFocus();
  // The toolkit reports focus changes only for active windows.
  if (!alive.expired() && activeControl_ != v) ControlFocused(v);
}

void TCustomForm::ControlFocused(TWinControl* AControl) {
  // In a design a control that takes the focus is not the form's ActiveControl,
  // and no OnEnter or OnExit runs.
  if (AControl == activeControl_ || ComponentState().Contains(csDesigning)) return;
  TWinControl* old = activeControl_;
  // Set before the events, so their handlers see the new ActiveControl and a repeated report for
  // the same control returns at once.
  activeControl_ = AControl;
  // The exit handler of the old control may free the new one, so the token is taken beforehand.
  std::weak_ptr<bool> alive = AControl ? AControl->AliveToken() : std::weak_ptr<bool>();
  if (old) old->DoExit();
  if (AControl && !alive.expired()) AControl->DoEnter();
}

void TCustomForm::ControlRemoved(TControl* AControl) {
  // While the form goes, its controls go without telling it one by one.
  if (IsDestroying()) return;
  auto* w = dynamic_cast<TWinControl*>(AControl);
  // Removing a container also drops an active control that sits somewhere inside it, not just one
  // that is itself removed.
  if (activeControl_ && (activeControl_ == AControl || (w && w->ContainsControl(activeControl_))))
    activeControl_ = nullptr;
  if (defaultControl_ == AControl) defaultControl_ = nullptr;
  if (cancelControl_ == AControl) cancelControl_ = nullptr;
}

void TCustomForm::SetMenu(TMainMenu* v) {
  if (menu_ == v) return;
  if (menu_) {
    menu_->DetachForm(this);
    menu_->RemoveFreeNotification(this);
  }
  menu_ = v;
  if (v) {
    v->AttachForm(this);
    // With this request the form hears when the menu is freed, and Notification can clear menu_.
    v->FreeNotification(this);
  }
  MenuChanged();
}

void TCustomForm::MenuChanged() {
  if (TFormHandle* h = formHandle()) h->SetMenu(menu_ ? menu_->Items() : nullptr, menuHeight());
  // The menu bar takes part of the client area, so a menu that comes or goes changes the room left
  // for the controls.
  ClientAreaChanged();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  if (TFormHandle* h = formHandle()) h->SetBorder(borderStyle_, borderIcons_);
}

void TCustomForm::SetBorderIcons(TBorderIcons v) {
  if (borderIcons_ == v) return;
  borderIcons_ = v;
  if (TFormHandle* h = formHandle()) h->SetBorder(borderStyle_, borderIcons_);
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  if (formStyle_ == v) return;
  formStyle_ = v;
  if (TFormHandle* h = formHandle()) h->SetStayOnTop(v == fsStayOnTop || v == fsSystemStayOnTop);
}

void TCustomForm::SetWindowState(TWindowState v) {
  if (windowState_ == v) return;
  // Stored before the window is told, so if the toolkit reports the same state back,
  // WidgetWindowStateChanged finds no change and does not run OnWindowStateChange.
  windowState_ = v;
  if (TFormHandle* h = formHandle()) h->SetWindowState(v);
}

void TCustomForm::SetAlphaBlend(bool v) {
  alphaBlend_ = v;
  if (TFormHandle* h = formHandle()) h->SetAlphaBlend(v ? alphaBlendValue_ : 255);
}

void TCustomForm::SetAlphaBlendValue(int v) {
  // Held to the range of a byte: 300 becomes 255 and -5 becomes 0. The value is kept while
  // blending is off, and SetAlphaBlend applies it later.
  alphaBlendValue_ = std::clamp(v, 0, 255);
  if (TFormHandle* h = formHandle(); h && alphaBlend_) h->SetAlphaBlend(alphaBlendValue_);
}

void TCustomForm::SetShowInTaskBar(TShowInTaskbar v) {
  showInTaskBar_ = v;
  if (TFormHandle* h = formHandle()) h->SetShowInTaskBar(v != stNever);
}

void TCustomForm::SetAllowDropFiles(bool v) {
  allowDropFiles_ = v;
  if (TFormHandle* h = formHandle()) h->SetAcceptDropFiles(v);
}

void TCustomForm::SetIcon(TIcon* v) {
  // The form keeps its own icon object and takes over the contents, so v stays with the caller.
  icon_->Assign(v);
  if (TFormHandle* h = formHandle()) h->SetIcon(icon_.get());
}

// Offers a key first to OnShortCut, then to the menu, then to the action lists the form owns; the
// first taker ends the search. If the form is freed on the way, the key counts as used, so that
// the caller does not pass it on.
bool TCustomForm::IsShortCut(Word Key, TShiftState Shift) {
  std::weak_ptr<bool> alive = AliveToken();
  bool handled = false;
  OnShortCut(Key, Shift, handled);
  if (handled || alive.expired()) return true;
  TShortCut sc = ::ShortCut(Key, Shift);
  if (menu_ && menu_->IsShortCut(sc)) return true;
  if (alive.expired()) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)))
      if (list->IsShortCut(sc)) return true;
  return false;
}

namespace {
// Clicks a default or cancel button that can take the click.
bool clickButton(TControl* button) {
  if (!button || !button->IsVisible() || !button->IsEnabled()) return false;
  button->Click();
  return true;
}
}  // namespace

// F1 asks for the help of the focused control, or of the nearest parent that
// names one.
bool TCustomForm::showHelp(TWinControl* Control) {
  if (!Application) return false;
  for (TControl* c = Control; c; c = c->Parent()) {
    if (c->HelpType == htKeyword && !c->HelpKeyword.empty()) {
      // The help call receives a bare pointer to the text, so a local copy keeps it valid even if
      // a handler changes the control's keyword.
      std::string keyword = c->HelpKeyword;
      return Application->HelpCommand(HELP_KEY, std::int64_t(reinterpret_cast<std::intptr_t>(keyword.c_str())));
    }
    // Context 0 means that the control names no help, so the search goes on to its parent; if none
    // names one, context 0 is requested.
    if (c->HelpType == htContext && c->HelpContext != 0) return Application->HelpContext(c->HelpContext);
  }
  return Application->HelpContext(0);
}

// Handles keys with a meaning for the whole form; true means the key is used up. Combinations with
// Ctrl or Alt are left alone. Tab counts as used even if the focus finds no other place, while
// Enter and Escape do so only when a button could be clicked.
bool TCustomForm::DialogKey(TWinControl* Control, Word Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return false;
  switch (Key) {
    case VK_F1: return Shift.Empty() && showHelp(Control);
    case VK_TAB: SelectNext(Control, !Shift.Contains(ssShift), true); return true;
    case VK_RETURN: return clickButton(defaultControl_);
    case VK_ESCAPE: return clickButton(cancelControl_);
    default: return false;
  }
}

void TCustomForm::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  TCustomDesignControl::GetChildren(Proc, Root);
  // Only the root hands out its components without a parent; otherwise a form nested in another
  // root would add its own to that root's text.
  if (Root == this) nonVisualChildren(this, Proc);
}

void TCustomForm::Loaded() {
  TCustomDesignControl::Loaded();
  // Makes up for the call that VisibleChanged skipped while the form was loading.
  if (Visible()) VisibleChanged();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDesignControl::Notification(AComponent, Operation);
  if (designer_) designer_->Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == menu_) {
    // Cleared before MenuChanged, which would otherwise read the items of a menu that is going
    // away.
    menu_ = nullptr;
    if (!IsDestroying()) MenuChanged();
  }
  // A freed control must not stay behind as the active, default or cancel control.
  if (auto* c = dynamic_cast<TControl*>(AComponent)) ControlRemoved(c);
}

bool TCustomForm::WidgetCloseQuery() {
  Close();
  // The form hides or frees itself; the window never closes on its own.
  return false;
}

void TCustomForm::WidgetBoundsChanged(const TRect& Bounds) {
  // Taken before SetBoundsRect, as the comparisons below need the bounds from before the change.
  TRect old = BoundsRect();
  if (Bounds != old) SetBoundsRect(Bounds);
  if (!designer_ || !ComponentState().Contains(csDesigning)) return;
  TDesignMessage message;
  // Moving and sizing are reported separately: going from 0, 0, 320, 240 to 10, 0, 330, 240
  // changes the left edge but not the width, so just dmMove is sent. Dragging the left edge sends
  // both.
  if (Bounds.Left != old.Left || Bounds.Top != old.Top) {
    message.Kind = TDesignMessage::dmMove;
    designer_->IsDesignMsg(this, message);
  }
  // The designer may have been detached while it handled the first message.
  if (designer_ && (Bounds.Width() != old.Width() || Bounds.Height() != old.Height())) {
    message.Kind = TDesignMessage::dmSize;
    designer_->IsDesignMsg(this, message);
  }
}

void TCustomForm::WidgetActivated(bool Active) {
  // A repeated report of the same state must not run the events again.
  if (active_ == Active) return;
  active_ = Active;
  if (designer_ && ComponentState().Contains(csDesigning)) {
    TDesignMessage message;
    message.Kind = TDesignMessage::dmActivate;
    message.Active = Active;
    designer_->IsDesignMsg(this, message);
  }
  std::weak_ptr<bool> alive = AliveToken();
  if (Active) {
    // Screen and Application are told before OnActivate, so a handler already finds this form as
    // the active one. On the way out OnDeactivate runs first.
    if (Screen) Screen->SetActiveForm(this);
    if (Application) Application->FormActivated(true);
    if (!alive.expired()) OnActivate(this);
  } else {
    OnDeactivate(this);
    if (Application && !alive.expired()) Application->FormActivated(false);
  }
}

void TCustomForm::WidgetWindowStateChanged(TWindowState State) {
  if (windowState_ == State) return;
  // Remembered because a restore is recognised by the old state: minimized to maximized tells the
  // application false, normal to minimized tells it true, and normal to maximized tells it
  // nothing.
  bool wasMinimized = windowState_ == wsMinimized;
  windowState_ = State;
  std::weak_ptr<bool> alive = AliveToken();
  OnWindowStateChange(this);
  // The application is minimized and restored with its main form.
  if (alive.expired() || !Application || Application->MainForm() != this) return;
  if (State == wsMinimized || wasMinimized) Application->MainFormMinimized(State == wsMinimized);
}

void TCustomForm::WidgetDropFiles(const std::vector<std::string>& FileNames) {
  if (!allowDropFiles_) return;
  std::weak_ptr<bool> alive = AliveToken();
  OnDropFiles(this, FileNames);
  // Files dropped on the main form also go to the application, after the form's own event and if
  // the form outlived it.
  if (!alive.expired() && Application && Application->MainForm() == this) Application->DropFiles(FileNames);
}

TCustomFrame::TCustomFrame(TComponent* AOwner) : TCustomDesignControl(AOwner) { SetBounds(0, 0, 320, 240); }

void TCustomFrame::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  TCustomDesignControl::GetChildren(Proc, Root);
  // A frame placed on a form is not the root, so its components without a parent are handed out
  // here just when the frame itself is being written.
  if (Root == this) nonVisualChildren(this, Proc);
}
