#include "platform/db/field_variant.h"

#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TVariantField, TField, nullptr)
VELKO_PUBLISH(TVariantField) {}

TVariantField::TVariantField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftVariant); }

Variant TVariantField::AsVariant() {
  Variant value;
  if (!GetData(&value)) return Variant::null();
  return value;
}
