// The highlighter of modules in the extended dialect, where "end" closes the
// statement lists of if, elseif, else, for, while and with.
#pragma once

#include "studio/editor/pascal_highlighter.h"

enum TVPascalCompilerMode { pcmVP };
using TSynVPasStringMode = TSynPascalHighlighter::TSynPasStringMode;

class TSynVPasSyn : public TSynPascalHighlighter {
  VELKO_CLASS_DECLARE(TSynVPasSyn)
 public:
  explicit TSynVPasSyn(TComponent* AOwner);

  TVPascalCompilerMode CompilerMode() const { return pcmVP; }
  // The dialect has one mode: setting it never changes anything.
  void SetCompilerMode(TVPascalCompilerMode) {}
  void SetNestedComments(bool Value) { nestedComments_ = Value; }
};
