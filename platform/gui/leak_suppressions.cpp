// The font configuration, D-Bus and hyphenation libraries keep data they never free; the leak
// checker of sanitized builds is told so, for every program that links the GUI library. The checker
// finds the hook by name, so it stays visible although the build hides our symbols.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libhyphen.so\n";
}
