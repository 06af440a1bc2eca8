/*
 * Registers the string, BCD and Boolean field classes, which add no published properties of their
 * own.
 */
#include "platform/db/fb/field_classes.h"

#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TIBStringField, TStringField, nullptr)
VELKO_CLASS_DEFINE(TIBBCDField, TBCDField, nullptr)
VELKO_CLASS_DEFINE(TIBBooleanField, TBooleanField, nullptr)

VELKO_PUBLISH(TIBStringField) {}
VELKO_PUBLISH(TIBBCDField) {}
VELKO_PUBLISH(TIBBooleanField) {}
