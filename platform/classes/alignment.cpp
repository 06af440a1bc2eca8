#include "platform/classes/alignment.h"

#include "platform/classes/publish.h"

namespace {
constexpr const char* alignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
}

constinit const TTypeInfo TI_TAlignment = EnumTypeInfo("TAlignment", alignmentNames);
