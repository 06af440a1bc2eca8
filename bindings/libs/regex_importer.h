// The importer of regular expressions: the matcher class TRegExpr, built by
// its own constructor so its default modifiers and character sets hold, and the
// one-off routines ExecRegExpr, SplitRegExpr, ReplaceRegExpr and
// RegExprSubExpressions.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TRegExprImport)
