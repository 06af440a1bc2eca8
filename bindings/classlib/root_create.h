// The constructor of a designed root (a form, frame or data module): the host
// builds it through one of the compiler's creation events.
#pragma once

#include "core/compiler.h"

// The wrapper of "constructor Create(AOwner: TComponent)": the compiler's
// Handler gets the owner (argument 0) and the descriptor being constructed
// (argument 1); without a handler Fallback makes the object from the owner,
// and without a fallback the answer is nil. The compiler is told when a root
// made here goes, so it can release the root's script-class data.
TCallNativeMethod RootConstructor(TVpCompiler* Compiler, TOnCreateRoot TVpCompiler::*Handler,
                                  TComponent* (*Fallback)(TComponent* AOwner) = nullptr);
