/*
 * Reads a stored Variant through the field's data buffer, turning a failed read into Null plus a
 * false result.
 */
#include "platform/db/field_variant.h"

#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TVariantField, TField, nullptr)
VELKO_PUBLISH(TVariantField) {}

TVariantField::TVariantField(TComponent* AOwner) : TTypedField(AOwner) { SetDataType(ftVariant); }

bool TVariantField::GetValue(Variant& Value) {
  if (GetData(&Value)) return true;
  Value = Variant::null();
  return false;
}
