/*
 * Publishes the properties of a check constraint and its collection, and copies one constraint's
 * four values to another.
 */
#include "platform/db/check_constraints.h"

#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TCheckConstraint, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TCheckConstraints, TCollection, nullptr)

VELKO_PUBLISH(TCheckConstraint) {
  P.Field("CustomConstraint", &TI_AnsiString, &TCheckConstraint::CustomConstraint);
  P.Field("ErrorMessage", &TI_AnsiString, &TCheckConstraint::ErrorMessage);
  // The default of 1 agrees with the initial true in the class; the two have to change together.
  P.Field("FromDictionary", &TI_Boolean, &TCheckConstraint::FromDictionary).Default = 1;
  P.Field("ImportedConstraint", &TI_AnsiString, &TCheckConstraint::ImportedConstraint);
}
VELKO_PUBLISH(TCheckConstraints) {}

void TCheckConstraint::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCheckConstraint*>(Source);
  // A source of another class, or a null one, is left to the inherited Assign.
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  CustomConstraint = source->CustomConstraint;
  ErrorMessage = source->ErrorMessage;
  FromDictionary = source->FromDictionary;
  ImportedConstraint = source->ImportedConstraint;
}
