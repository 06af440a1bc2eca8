// Horizontal text alignment, shared by the controls and the data fields that
// tell the controls how to show their values.
#pragma once

#include "platform/classes/type_info.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
extern const TTypeInfo TI_TAlignment;
