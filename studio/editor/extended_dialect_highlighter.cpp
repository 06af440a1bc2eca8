/*
 * Registers the extended dialect's highlighter as placeable during static initialisation and fixes
 * its base to that dialect.
 */
#include "studio/editor/extended_dialect_highlighter.h"

VELKO_CLASS_DEFINE(TSynVPasSyn, TSynPascalHighlighter, nullptr)

static const bool kVPasRegistered = (RegisterPlaceableHighlighter(TSynVPasSyn::StaticClass()), true);

TSynVPasSyn::TSynVPasSyn(TComponent* AOwner) : TSynPascalHighlighter(AOwner, TDialect::Extended) {
  (void)kVPasRegistered;
}
