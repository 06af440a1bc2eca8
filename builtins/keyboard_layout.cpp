/*
 * Switches the X11 keyboard group to the one whose name fits a Windows layout identifier.
 * ActivateKeyboardLayout maps the identifier to a name prefix, opens a display connection for this
 * one call, lets FindGroup search the group names and locks the group found. The Xlib functions
 * come from a table that X11() fills once and later calls share; nothing may be called through it
 * unless Loaded is set.
 */
#include "builtins/keyboard_layout.h"

#include <X11/XKBlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

// The X11 calls, looked up at run time so that the programs start where the
// library is missing (no desktop at all).
struct TX11 {
  Display* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(Display*) = nullptr;
  char* (*GetAtomName)(Display*, Atom) = nullptr;
  int (*Free)(void*) = nullptr;
  XkbDescPtr (*AllocKeyboard)() = nullptr;
  void (*FreeKeyboard)(XkbDescPtr, unsigned int, Bool) = nullptr;
  Status (*GetNames)(Display*, unsigned int, XkbDescPtr) = nullptr;
  Bool (*LockGroup)(Display*, unsigned int, unsigned int) = nullptr;
  // True only when every pointer above was found, so one check covers them all.
  bool Loaded = false;
};

template <class F>
void Bind(void* Library, const char* Name, F& Function) {
  // A missing symbol leaves a null pointer, which the Loaded test catches.
  Function = reinterpret_cast<F>(::dlsym(Library, Name));
}

const TX11& X11() {
  // Initialised once, even with several threads; a failed load is remembered and not retried. The
  // library is never closed, so the pointers stay valid.
  static const TX11 x11 = [] {
    TX11 x;
    void* library = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return x;
    Bind(library, "XOpenDisplay", x.OpenDisplay);
    Bind(library, "XCloseDisplay", x.CloseDisplay);
    Bind(library, "XGetAtomName", x.GetAtomName);
    Bind(library, "XFree", x.Free);
    Bind(library, "XkbAllocKeyboard", x.AllocKeyboard);
    Bind(library, "XkbFreeKeyboard", x.FreeKeyboard);
    Bind(library, "XkbGetNames", x.GetNames);
    Bind(library, "XkbLockGroup", x.LockGroup);
    x.Loaded = x.OpenDisplay && x.CloseDisplay && x.GetAtomName && x.Free && x.AllocKeyboard && x.FreeKeyboard &&
               x.GetNames && x.LockGroup;
    return x;
  }();
  return x11;
}

// The first word of the X11 layout names ("Russian", "English (US)") for a
// Windows language identifier; nullptr for a language not listed.
const char* LayoutNameOf(std::uint32_t Language) {
  switch (Language) {
    case 0x0419: return "Russian";
    case 0x0409: return "English";
    case 0x0422: return "Ukrainian";
    case 0x0423: return "Belarusian";
    case 0x0407: return "German";
    case 0x040C: return "French";
    default: return nullptr;
  }
}

// The group whose name starts with Prefix, or -1.
int FindGroup(const TX11& X, Display* Dpy, XkbDescPtr Keyboard, const char* Prefix) {
  for (int group = 0; group < XkbNumKbdGroups; ++group) {
    const Atom atom = Keyboard->names->groups[group];
    // This group has no name, but a later one may.
    if (atom == None) continue;
    char* name = X.GetAtomName(Dpy, atom);
    // Compares only the prefix, so "English" matches "English (US)". This must happen before the
    // name is freed.
    const bool match = name && std::strncmp(name, Prefix, std::strlen(Prefix)) == 0;
    if (name) X.Free(name);
    if (match) return group;
  }
  return -1;
}

}  // namespace

bool ActivateKeyboardLayout(std::uint32_t HKL) {
  // The low 16 bits hold the language: 0x04090409 gives 0x0409, "English".
  const char* layout = LayoutNameOf(HKL & 0xFFFF);
  const char* display = std::getenv("DISPLAY");
  // X11() comes last, so the library is not loaded without a known language and a display.
  if (!layout || !display || !*display || !X11().Loaded) return false;
  const TX11& x = X11();
  Display* dpy = x.OpenDisplay(nullptr);
  if (!dpy) return false;
  bool switched = false;
  if (XkbDescPtr keyboard = x.AllocKeyboard()) {
    if (x.GetNames(dpy, XkbGroupNamesMask, keyboard) == Success && keyboard->names) {
      const int group = FindGroup(x, dpy, keyboard, layout);
      switched = group >= 0 && x.LockGroup(dpy, XkbUseCoreKbd, static_cast<unsigned>(group));
    }
    // True frees the whole description, including the names read into it.
    x.FreeKeyboard(keyboard, 0, True);
  }
  // Closing also sends requests still queued, among them the group lock.
  x.CloseDisplay(dpy);
  return switched;
}
