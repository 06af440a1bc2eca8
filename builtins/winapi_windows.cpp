// The window side of TWinApi: the windows of this program, found by the
// Handle values scripts read from forms and controls. Other programs' windows
// cannot be reached here, so the operations see only ours.
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "builtins/extra_text.h"
#include "builtins/last_os_error.h"
#include "builtins/process_environment.h"
#include "platform/gui/form.h"
#include "platform/gui/screen.h"
#include "platform/rtl/format.h"

namespace {

// Serves the Windows window calls from the program's own tree of forms and controls. Nearly every
// operation passes its number to windowOf, which searches the top-level forms and their
// descendants on each call, so no table of handles has to be kept up to date. The object found is
// then asked or changed through its ordinary properties. An unknown handle keeps EBADF, while a
// known window asked for something that does not exist here keeps ENOSYS. Sibling lists run from
// the bottom to the top of the stacking order, which the functions dealing with that order must
// allow for.
constexpr std::uint32_t WM_CLOSE = 0x10;

// The top-level windows: forms whose native window exists.
std::vector<TCustomForm*> topLevel() {
  std::vector<TCustomForm*> forms;
  // Without a Screen object there are no windows, and each lookup then fails as for an unknown
  // handle.
  if (!Screen) return forms;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    // A form placed inside another control is left out here; it is found as a child of that
    // control instead.
    if (form->HandleAllocated() && !form->Parent()) forms.push_back(form);
  }
  return forms;
}

// The windowed children of Parent whose native window exists, in order.
std::vector<TWinControl*> childWindows(TWinControl* Parent) {
  std::vector<TWinControl*> windows;
  // Controls without a window of their own fail the cast and are passed over, as they have no
  // handle to report.
  for (int i = 0; i < Parent->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(Parent->Controls(i)); child && child->HandleAllocated())
      windows.push_back(child);
  return windows;
}

// Searches depth first, the control itself before its children. A branch stops at a control whose
// native window does not exist, so nothing beneath it is found.
TWinControl* findIn(TWinControl* Control, std::uint32_t Wnd) {
  if (Control->WindowHandle() == Wnd) return Control;
  for (TWinControl* child : childWindows(Control))
    if (TWinControl* found = findIn(child, Wnd)) return found;
  return nullptr;
}

// The window with that handle; nullptr with ERROR_INVALID_WINDOW_HANDLE's
// counterpart kept.
TWinControl* windowOf(std::uint32_t Wnd) {
  // 0 means "no window" in these calls, so it goes straight to the error without a search.
  if (Wnd != 0)
    for (TCustomForm* form : topLevel())
      if (TWinControl* found = findIn(form, Wnd)) return found;
  KeepOsError(EBADF);
  return nullptr;
}

// Turns a missing parent into 0, the value by which siblingsOf recognises the top level; GetWindow
// relies on that pairing.
std::uint32_t handleOf(TWinControl* Window) { return Window ? Window->WindowHandle() : 0; }

// Parent 0 means the top-level forms. An unknown parent gives an empty list, with windowOf's error
// already kept.
std::vector<TWinControl*> siblingsOf(std::uint32_t Parent) {
  if (Parent == 0) {
    const std::vector<TCustomForm*> forms = topLevel();
    return {forms.begin(), forms.end()};
  }
  TWinControl* parent = windowOf(Parent);
  return parent ? childWindows(parent) : std::vector<TWinControl*>();
}


// An empty filter accepts every window; when both are given, both must match.
bool matches(TWinControl* Window, const std::string& Class, const std::string& Title) {
  return (Class.empty() || SameAsciiText(Class, Window->ClassName())) &&
         (Title.empty() || SameAsciiText(Title, Window->Caption()));
}

// The last two numbers are the right and bottom edges, not the width and height.
std::string rectText(const TRect& R) {
  return Format("%d, %d, %d, %d", {Variant(R.Left), Variant(R.Top), Variant(R.Right), Variant(R.Bottom)});
}

// Returns false so that callers can pass it on as false or 0, whatever their result type. In
// "windowOf(Wnd) && unsupported()" the order matters: a bad handle stops at EBADF, and ENOSYS is
// kept for a real window alone.
bool unsupported() {
  KeepOsError(ENOSYS);
  return false;
}

}  // namespace

std::uint32_t TWinApi::FindWindow(const std::string& aClassName, const std::string& aWindowName) {
  return FindWindowEx(0, 0, aClassName, aWindowName);
}

std::uint32_t TWinApi::FindWindowEx(std::uint32_t hWndParent, std::uint32_t hWndChildAfter, const std::string& aClass,
                                    const std::string& aWindow) {
  // True from the start when there is no window to begin after.
  bool after = hWndChildAfter == 0;
  for (TWinControl* window : siblingsOf(hWndParent)) {
    if (after && matches(window, aClass, aWindow)) return window->WindowHandle();
    // Comes after the match test so that the starting window is not returned itself. With siblings
    // 10, 20 and 30 and a start after 20, the first one tested is 30. A start that is not among
    // the siblings leads to ENOENT.
    if (window->WindowHandle() == hWndChildAfter) after = true;
  }
  KeepOsError(ENOENT);
  return 0;
}

// WM_CLOSE closes a form as its close button does; no other message exists here.
std::int32_t TWinApi::SendMessage(std::uint32_t Wnd, std::uint32_t Msg, std::int32_t, std::int32_t) {
  TWinControl* window = windowOf(Wnd);
  if (!window) return 0;
  if (Msg != WM_CLOSE) return unsupported();
  // For a control that is not a form the message has no effect, and the result is 0 as well.
  if (auto* form = dynamic_cast<TCustomForm*>(window)) form->Close();
  return 0;
}

// Nothing is queued: the close is carried out before the call returns. True means that the window
// was found.
bool TWinApi::PostMessage(std::uint32_t Wnd, std::uint32_t Msg, std::int32_t WPAR, std::int32_t LPAR) {
  if (Msg != WM_CLOSE) return windowOf(Wnd) && unsupported();
  if (!windowOf(Wnd)) return false;
  SendMessage(Wnd, Msg, WPAR, LPAR);
  return true;
}

std::int32_t TWinApi::SendMessageTimeOut(std::uint32_t Wnd, std::uint32_t Msg, std::int32_t WPAR, std::int32_t LPAR,
                                         std::uint32_t, std::uint32_t, std::uint32_t& uResult) {
  uResult = 0;
  if (Msg != WM_CLOSE) return windowOf(Wnd) && unsupported();
  // Checked here because SendMessage answers 0 both for an unknown window and for a close that was
  // carried out; the result 1 has to tell them apart. The flags and the timeout are not used.
  if (!windowOf(Wnd)) return 0;
  SendMessage(Wnd, Msg, WPAR, LPAR);
  return 1;
}

std::int32_t TWinApi::SendWmCopyData(std::uint32_t Target, std::uint32_t, std::uint32_t, const std::string&, bool) {
  return windowOf(Target) && unsupported();
}

bool TWinApi::BringWindowToTop(std::uint32_t Wnd) {
  TWinControl* window = windowOf(Wnd);
  if (window) window->BringToFront();
  return window != nullptr;
}

// Minimises the window, as the platform's CloseWindow does.
bool TWinApi::CloseWindow(std::uint32_t Wnd) {
  // The cast passes a null pointer through, so an unknown handle and a control that is not a form
  // both end in false.
  auto* form = dynamic_cast<TCustomForm*>(windowOf(Wnd));
  if (form) form->SetWindowState(wsMinimized);
  return form != nullptr;
}

std::string TWinApi::GetClassName(std::uint32_t Wnd) {
  TWinControl* window = windowOf(Wnd);
  return window ? window->ClassName() : std::string();
}

std::string TWinApi::GetWindowText(std::uint32_t Wnd) {
  TWinControl* window = windowOf(Wnd);
  return window ? window->Caption() : std::string();
}

bool TWinApi::SetWindowText(std::uint32_t Wnd, const std::string& Caption) {
  TWinControl* window = windowOf(Wnd);
  if (window) window->SetCaption(Caption);
  return window != nullptr;
}

std::string TWinApi::GetClientRectAsText(std::uint32_t Wnd) {
  TWinControl* window = windowOf(Wnd);
  // Client coordinates start at the window's own corner, so right and bottom equal the client
  // size, such as "0, 0, 300, 200".
  return window ? rectText(Rect(0, 0, window->ClientWidth(), window->ClientHeight())) : std::string();
}

std::string TWinApi::GetWindowRectAsText(std::uint32_t Wnd) {
  TWinControl* window = windowOf(Wnd);
  if (!window) return {};
  // Left and Top of a child count from its parent's client area and must be converted. A child at
  // 10, 20 sized 80 by 25, in a client area starting at 100, 150 on the screen, gives "110, 170,
  // 190, 195". A top-level form already has screen coordinates.
  const TPoint origin = window->Parent() ? window->Parent()->ClientToScreen({window->Left(), window->Top()})
                                         : TPoint{window->Left(), window->Top()};
  return rectText(Bounds(origin.X, origin.Y, window->Width(), window->Height()));
}

std::uint32_t TWinApi::GetParent(std::uint32_t Wnd) {
  TWinControl* window = windowOf(Wnd);
  // A top-level form gives 0 too, but without an error being kept.
  return window ? handleOf(window->Parent()) : 0;
}

// GA_PARENT 1, GA_ROOT 2, GA_ROOTOWNER 3.
std::uint32_t TWinApi::GetAncestor(std::uint32_t Wnd, std::uint32_t gaFlags) {
  TWinControl* window = windowOf(Wnd);
  if (!window || gaFlags < 1 || gaFlags > 3) return 0;
  // The immediate parent, 0 for a top-level form. The other two flags share the climb below, which
  // returns the window itself when it has no parent.
  if (gaFlags == 1) return handleOf(window->Parent());
  while (window->Parent()) window = window->Parent();
  return window->WindowHandle();
}

std::uint32_t TWinApi::GetDesktopWindow() { return unsupported(); }
std::uint32_t TWinApi::GetShellWindow() { return unsupported(); }

// Gives 0 when no form of this program is active.
std::uint32_t TWinApi::GetForegroundWindow() {
  TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
  return active && active->HandleAllocated() ? active->WindowHandle() : 0;
}

bool TWinApi::SetForegroundWindow(std::uint32_t Wnd) {
  auto* form = dynamic_cast<TCustomForm*>(windowOf(Wnd));
  if (!form) return false;
  form->BringToFront();
  // Screen needs no test here: windowOf finds windows through topLevel, which returns none without
  // it.
  Screen->SetActiveForm(form);
  return true;
}

std::uint32_t TWinApi::GetTopWindow(std::uint32_t Wnd) {
  const std::vector<TWinControl*> windows = siblingsOf(Wnd);
  // The last sibling is the topmost one. Wnd 0 asks for the topmost form.
  return windows.empty() ? 0 : windows.back()->WindowHandle();
}

// GW_HWNDFIRST 0, GW_HWNDLAST 1, GW_HWNDNEXT 2, GW_HWNDPREV 3, GW_CHILD 5; the
// stacking order runs from the top, the last control being the topmost.
std::uint32_t TWinApi::GetWindow(std::uint32_t Wnd, std::uint32_t uCmd) {
  TWinControl* window = windowOf(Wnd);
  if (!window) return 0;
  // Handled before the sibling list is built, since it concerns the window's children.
  if (uCmd == 5) return GetTopWindow(Wnd);
  std::vector<TWinControl*> order = siblingsOf(handleOf(window->Parent()));
  // Puts the topmost window first. Siblings A, B, C become C, B, A, so the next one after B is A
  // and the previous one is C.
  std::reverse(order.begin(), order.end());
  const auto at = std::find(order.begin(), order.end(), window);
  switch (uCmd) {
    // The list cannot be empty: windowOf reached the window through the same lists, so it is among
    // its own siblings.
    case 0: return handleOf(order.front());
    case 1: return handleOf(order.back());
    case 2: return at + 1 < order.end() ? handleOf(*(at + 1)) : 0;
    case 3: return at > order.begin() ? handleOf(*(at - 1)) : 0;
    default: return unsupported();
  }
}

std::uint32_t TWinApi::GetWindowProcessId(std::uint32_t Wnd) { return windowOf(Wnd) ? std::uint32_t(::getpid()) : 0; }

bool TWinApi::IsChild(std::uint32_t WndParent, std::uint32_t Wnd) {
  TWinControl* parent = windowOf(WndParent);
  TWinControl* window = parent ? windowOf(Wnd) : nullptr;
  if (!window) return false;
  // Starts at the parent, so a window is not its own child, and climbs all the way, so deeper
  // descendants count.
  for (TWinControl* up = window->Parent(); up; up = up->Parent())
    if (up == parent) return true;
  return false;
}

bool TWinApi::IsIconic(std::uint32_t Wnd) {
  auto* form = dynamic_cast<TCustomForm*>(windowOf(Wnd));
  return form && form->WindowState() == wsMinimized;
}

bool TWinApi::IsZoomed(std::uint32_t Wnd) {
  auto* form = dynamic_cast<TCustomForm*>(windowOf(Wnd));
  return form && form->WindowState() == wsMaximized;
}

bool TWinApi::IsWindow(std::uint32_t Wnd) { return windowOf(Wnd) != nullptr; }

bool TWinApi::IsWindowVisible(std::uint32_t Wnd) {
  // One hidden ancestor is enough to make a window invisible, even if its own Visible is true.
  for (TWinControl* window = windowOf(Wnd); window; window = window->Parent())
    if (!window->Visible()) return false;
  // The loop also ends without a result when the handle is unknown, so the lookup is repeated to
  // tell that from a chain that is visible throughout.
  return Wnd != 0 && windowOf(Wnd);
}

bool TWinApi::MoveWindow(std::uint32_t Wnd, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H, bool) {
  TWinControl* window = windowOf(Wnd);
  // The position counts from the parent's client area for a child and from the screen for a
  // top-level form, as Left and Top do.
  if (window) window->SetBounds(X, Y, W, H);
  return window != nullptr;
}

// SWP_NOSIZE 1, SWP_NOMOVE 2, SWP_SHOWWINDOW 0x40, SWP_HIDEWINDOW 0x80; the
// stacking order is left alone.
bool TWinApi::SetWindowPos(std::uint32_t Wnd, std::uint32_t, std::int32_t x, std::int32_t y, std::int32_t cx,
                           std::int32_t cy, std::uint32_t Flags) {
  TWinControl* window = windowOf(Wnd);
  if (!window) return false;
  const bool keepSize = Flags & 1, keepPlace = Flags & 2;
  // A kept part is filled with its present value, since SetBounds takes all four at once. Flags
  // 0x41 keeps the size, moves to x, y and then shows the window.
  window->SetBounds(keepPlace ? window->Left() : x, keepPlace ? window->Top() : y, keepSize ? window->Width() : cx,
                    keepSize ? window->Height() : cy);
  // Visibility changes after the bounds, so a window appears in its new place. With both bits set
  // it ends up hidden.
  if (Flags & 0x40) window->Show();
  if (Flags & 0x80) window->Hide();
  return true;
}

// Whether the window was visible before.
bool TWinApi::ShowWindow(std::uint32_t Wnd, std::int32_t nCmdShow) {
  TWinControl* window = windowOf(Wnd);
  if (!window) return false;
  // Read before the switch changes it. False is also the answer for an unknown handle.
  const bool wasVisible = window->Visible();
  auto* form = dynamic_cast<TCustomForm*>(window);
  // Window states apply to forms; other controls are merely shown or hidden, and the minimising
  // commands leave them unchanged. A command not listed, such as 5, shows the window in its
  // present state.
  switch (nCmdShow) {
    case 0: window->Hide(); break;
    case 2:
    case 6:
    case 7:
      if (form) form->SetWindowState(wsMinimized);
      break;
    case 3:
      if (form) form->SetWindowState(wsMaximized);
      window->Show();
      break;
    default:
      if (form && (nCmdShow == 1 || nCmdShow == 9)) form->SetWindowState(wsNormal);
      window->Show();
  }
  return wasVisible;
}

bool TWinApi::ShowWindowAsync(std::uint32_t Wnd, std::int32_t nCmdShow) {
  // The comma drops ShowWindow's answer about the earlier visibility; true here means that the
  // window was found.
  return windowOf(Wnd) && (ShowWindow(Wnd, nCmdShow), true);
}

// The innermost visible window of ours under the screen point.
std::uint32_t TWinApi::WindowFromPoint(std::int32_t x, std::int32_t y) {
  // Origin must be in screen coordinates, like x and y, because Left and Top of a child are
  // relative to its parent.
  const auto contains = [x, y](TWinControl* Window, TPoint Origin) {
    return Window->Visible() && Bounds(Origin.X, Origin.Y, Window->Width(), Window->Height()).Contains(x, y);
  };
  const std::vector<TCustomForm*> forms = topLevel();
  // Runs backwards because the last form is the topmost, and the first visible one under the point
  // decides the result.
  for (auto form = forms.rbegin(); form != forms.rend(); ++form) {
    if (!contains(*form, {(*form)->Left(), (*form)->Top()})) continue;
    TWinControl* window = *form;
    // Each round goes one level down, to a child that contains the point, and the search ends when
    // no child does.
    for (bool deeper = true; deeper;) {
      deeper = false;
      for (TWinControl* child : childWindows(window))
        if (contains(child, window->ClientToScreen({child->Left(), child->Top()}))) {
          window = child;
          deeper = true;
          // The list being walked belongs to the former window, so the next level needs a new
          // list.
          break;
        }
    }
    return window->WindowHandle();
  }
  return 0;
}

std::int32_t TWinApi::GetWindowLong(std::uint32_t Wnd, std::int32_t) { return windowOf(Wnd) && unsupported(); }
std::int32_t TWinApi::SetWindowLong(std::uint32_t Wnd, std::int32_t, std::int32_t) {
  return windowOf(Wnd) && unsupported();
}

std::string TWinApi::GetListOfWindows(std::uint32_t PID, const std::string& aClass, const std::string& aTitle) {
  std::string text;
  // Another process's id gives an empty list, with no error kept; 0 stands for any process.
  if (PID != 0 && PID != std::uint32_t(::getpid())) return text;
  for (TCustomForm* form : topLevel())
    if (matches(form, aClass, aTitle))
      text += Format("$%X, %d, %s, %s", {Variant(form->WindowHandle()), Variant(std::int32_t(::getpid())),
                                         Variant(form->ClassName()), Variant(form->Caption())}) +
              "\r\n";
  return text;
}
