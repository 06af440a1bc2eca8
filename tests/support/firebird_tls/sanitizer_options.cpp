// The Firebird client library, loaded at run time, keeps thread-local data
// that the leak checker's tracking of dynamically loaded thread-local storage
// misreads at exit with this toolchain: its tracer crashes on a made-up range,
// or not, depending on how the program happens to be laid out. The checker
// keeps scanning the heap, stacks and static thread-local data. It finds the
// hook by name, so it stays visible although the build hides our symbols.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
