// The field classes the Firebird datasets make for their text, decimal and
// Boolean columns: the dataset layer's own, under the names Firebird
// applications and scripts know.
#pragma once

#include "platform/db/field_boolean.h"
#include "platform/db/field_numeric.h"
#include "platform/db/field_string.h"

class TIBStringField : public TStringField {
  VELKO_CLASS_DECLARE(TIBStringField)
 public:
  explicit TIBStringField(TComponent* AOwner) : TStringField(AOwner) {}
};

class TIBBCDField : public TBCDField {
  VELKO_CLASS_DECLARE(TIBBCDField)
 public:
  explicit TIBBCDField(TComponent* AOwner) : TBCDField(AOwner) {}
};

class TIBBooleanField : public TBooleanField {
  VELKO_CLASS_DECLARE(TIBBooleanField)
 public:
  explicit TIBBooleanField(TComponent* AOwner) : TBooleanField(AOwner) {}
};
