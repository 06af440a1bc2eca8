/*
 * Throws the Variant exceptions for the conversion and array code, which can end a switch case or
 * a failed check with one of these calls because none of them returns. Type names in the messages
 * come from VarTypeName.
 */
#include "platform/rtl/variant_errors.h"

#include <string>

#include "platform/rtl/sysutils_exceptions.h"

void RaiseVarCast() { throw EVariantError(SInvalidVarCast); }

// Null sent to toInt64 reads "(Null) into type (Int64)".
void RaiseVarTypeCast(VarType from, VarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeName(from) + ") into type (" +
                              VarTypeName(to) + ")");
}

void RaiseVarInvalidOp(VarType left, std::string_view op, VarType right) {
  throw EVariantInvalidOpError("Invalid variant operation " + VarTypeName(left) + " " + std::string(op) + " " +
                               VarTypeName(right));
}

// The form for one operand: the operator comes first.
void RaiseVarInvalidOp(std::string_view op, VarType operand) {
  throw EVariantInvalidOpError("Invalid variant operation " + std::string(op) + " " + VarTypeName(operand));
}

void RaiseVarBadType() { throw EVariantBadVarTypeError(SVarBadType); }
void RaiseVarBounds() { throw EVariantBadIndexError(SVarArrayBounds); }
void RaiseVarInvalidArg() { throw EVariantInvalidArgError(SVarInvalidArg); }
void RaiseVarArrayCreate() { throw EVariantArrayCreateError(SVarArrayCreate); }
