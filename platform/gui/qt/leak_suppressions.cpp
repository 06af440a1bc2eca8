// The font configuration library keeps caches it never frees; the leak checker of
// sanitized builds is told so, for every program that links the GUI library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
