#include "core/pending_exception.h"

void PendException(std::unique_ptr<Exception> E) {
  delete PendingException;
  PendingException = E.release();
}

std::unique_ptr<Exception> TakePendingException() {
  std::unique_ptr<Exception> taken(PendingException);
  PendingException = nullptr;
  return taken;
}

void ThrowPendingException() {
  const std::unique_ptr<Exception> taken = TakePendingException();
  taken->Rethrow();
  __builtin_unreachable();  // a virtual call keeps no mark that it never returns
}
