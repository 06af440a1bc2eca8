// The platform's Variant errors, raised with its classes and message texts.
#pragma once

#include <string_view>

#include "platform/rtl/variant.h"

// EVariantError "Invalid variant type cast": a value, such as a text that is no
// number, that cannot become the type asked for.
[[noreturn]] void RaiseVarCast();
// EVariantTypeCastError "Could not convert variant of type (From) into type (To)".
[[noreturn]] void RaiseVarTypeCast(VarType from, VarType to);
// EVariantInvalidOpError "Invalid variant operation Left op Right" / "... op Operand".
[[noreturn]] void RaiseVarInvalidOp(VarType left, std::string_view op, VarType right);
[[noreturn]] void RaiseVarInvalidOp(std::string_view op, VarType operand);
[[noreturn]] void RaiseVarBadType();      // EVariantBadVarTypeError
[[noreturn]] void RaiseVarBounds();       // EVariantBadIndexError
[[noreturn]] void RaiseVarInvalidArg();   // EVariantInvalidArgError
[[noreturn]] void RaiseVarArrayCreate();  // EVariantArrayCreateError
