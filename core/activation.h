// One run of a routine's body: its depth counts the run while it lasts, and
// its exit flag is cleared when it ends, however it ends. Inline, for the call
// nodes that run script routines directly.
#pragma once

#include "core/routines.h"
#include "core/vpcompil.h"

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
  if (!this->Result) Result.clear();
  else if (resultPlain_) Result = this->Result->Value;
  else this->Result->GetValue(Result);
  if (Compiler && Compiler->OnAfterCallProc) Compiler->OnAfterCallProc(this);
}
