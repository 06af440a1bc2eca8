// The importer of the sound routines: ten global routines that load the sound
// libraries and play and record through numbered players, and TUosHelperProc,
// which carries a script routine to run when a player begins or ends.
#pragma once

#include <functional>
#include <memory>

#include "bindings/classlib/class_table.h"

class TVpCustomProc;

VELKO_TABLE_IMPORTER(TvpUOSImport)

class TUosHelperProc : public TObject {
  VELKO_CLASS_DECLARE(TUosHelperProc)
 public:
  explicit TUosHelperProc(TVpCustomProc* AProc = nullptr) : Proc(AProc) {}
  // Runs the routine with no arguments, dropping any result; a routine whose
  // script is gone is not run.
  void Execute();

  TVpCustomProc* Proc;
};

// A player notification running the routine a script reference names (0:
// none). The helper made for it lives as long as the notification: it is
// freed once the notification has run, or with the player that never ran it.
std::function<void()> UosNotification(const Variant& RoutineRef);
