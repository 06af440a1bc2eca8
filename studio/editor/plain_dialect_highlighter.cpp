/*
 * Registers the plain-dialect highlighter at load time and ties its nested-comment setting to the
 * compiler mode.
 */
#include "studio/editor/plain_dialect_highlighter.h"

VELKO_CLASS_DEFINE(TSynRPasSyn, TSynPascalHighlighter, nullptr)

static const bool kRPasRegistered = (RegisterPlaceableHighlighter(TSynRPasSyn::StaticClass()), true);

TSynRPasSyn::TSynRPasSyn(TComponent* AOwner) : TSynPascalHighlighter(AOwner, TDialect::Plain) {
  (void)kRPasRegistered;
}

void TSynRPasSyn::SetCompilerMode(TRPascalCompilerMode Value) {
  // Done even for an unchanged mode, so setting the same mode again undoes a separate
  // SetNestedComments.
  setNestedComments(Value == pcmObjFPC || Value == pcmFPC);
  if (Value != CompilerMode()) setCompilerModeValue(Value);
}

void TSynRPasSyn::SetNestedComments(bool Value) {
  if (Value != nestedComments_) setNestedComments(Value);
}
