/*
 * Defines the class records of the importer and event bridge bases and finds a bridge's published
 * native entry.
 */
#include "core/binding.h"

#include "platform/classes/type_info.h"

VELKO_CLASS_DEFINE(TClassImporter, TObject, [] { return static_cast<TObject*>(new TClassImporter); })
VELKO_CLASS_DEFINE(TVpEventHandler, TObject, [] { return static_cast<TObject*>(new TVpEventHandler); })

const TMethodCode* TVpEventHandler::GetHandlerCode() { return MethodAddress(ClassType(), "CallHandler"); }
