// The highlighter of modules in the plain "PASCAL" dialect.
#pragma once

#include "studio/editor/pascal_highlighter.h"

enum TRPascalCompilerMode { pcmObjFPC, pcmDelphi, pcmFPC, pcmTP, pcmGPC, pcmMacPas };

class TSynRPasSyn : public TSynPascalHighlighter {
  VELKO_CLASS_DECLARE(TSynRPasSyn)
 public:
  explicit TSynRPasSyn(TComponent* AOwner);

  TRPascalCompilerMode CompilerMode() const { return static_cast<TRPascalCompilerMode>(compilerMode()); }
  // Object Pascal and FPC modes turn nested comments on, the others off.
  void SetCompilerMode(TRPascalCompilerMode Value);
  void SetNestedComments(bool Value);
};
