// One run of a routine's body: its depth counts the run while it lasts, and
// its exit flag is cleared when it ends, however it ends. Inline, for the call
// nodes that run script routines directly. A run that ends with an exception
// pending gives no result and no notice, as one a native throw ends; the call
// node hands the exception on.
#pragma once

#include "core/pending_exception.h"
#include "core/routines.h"
#include "core/run_state.h"

[[gnu::always_inline]] inline void TVpCustomProc::RunActivation(Variant& Result) {
  ++Depth;
  struct Leave {
    TVpCustomProc* p;
    ~Leave() {
      --p->Depth;
      p->ExitFlag = false;
    }
  } leave{this};
  if (Body) Body->RunChildren();
  if (ExceptionPending()) [[unlikely]]
    return;
  if (!this->Result) Result.clear();
  else if (resultPlain_) Result = this->Result->Value;
  else this->Result->GetValue(Result);
  if (Compiler && Compiler->OnAfterCallProc) Compiler->OnAfterCallProc(this);
}
