/*
 * Builds the run-time type records that dataset_types.h declares. The enumerations get theirs from
 * tables of names, the events from lists of parameters, and the later records refer to the earlier
 * ones by address. All are constinit, hence complete before any dynamic initialisation runs, so
 * static objects elsewhere can use them whatever the order of initialisation.
 */
#include "dbf/dataset_types.h"

#include "platform/classes/publish.h"

namespace {

// A name's position is the value of its enumerator: omTemporary is 2 and stands third. A change to
// the order of an enumeration must be repeated in its table.
constexpr const char* kOpenModeNames[] = {"omNormal", "omAutoCreate", "omTemporary"};
constexpr const char* kStorageNames[] = {"stoMemory", "stoFile"};
constexpr const char* kLanguageActionNames[] = {"laReadOnly", "laForceOEM", "laForceANSI", "laDefault"};
// This enumeration and the two locale ones are not declared in dataset_types.h but reach it
// through its includes; their tables must follow those declarations.
constexpr const char* kDateTimeHandlingNames[] = {"dtDateTime", "dtBDETimeStamp"};
constexpr const char* kLocaleErrorNames[] = {"leNone", "leUnknown", "leTableIndexMismatch", "leNotAvailable"};
constexpr const char* kLocaleSolutionNames[] = {"lsNotOpen", "lsNoEdit", "lsBinary"};
constexpr const char* kFileNameNames[] = {"dfDbf", "dfMemo", "dfIndex"};

}  // namespace

constinit const TTypeInfo TI_TDbfOpenMode = EnumTypeInfo("TDbfOpenMode", kOpenModeNames);
constinit const TTypeInfo TI_TDbfStorage = EnumTypeInfo("TDbfStorage", kStorageNames);
constinit const TTypeInfo TI_TDbfLanguageAction = EnumTypeInfo("TDbfLanguageAction", kLanguageActionNames);
constinit const TTypeInfo TI_TDateTimeHandling = EnumTypeInfo("TDateTimeHandling", kDateTimeHandlingNames);
constinit const TTypeInfo TI_TLocaleError = EnumTypeInfo("TLocaleError", kLocaleErrorNames);
constinit const TTypeInfo TI_TLocaleSolution = EnumTypeInfo("TLocaleSolution", kLocaleSolutionNames);
constinit const TTypeInfo TI_TDbfFileName = EnumTypeInfo("TDbfFileName", kFileNameNames);
// The set's record names its element type by the address of the record above.
constinit const TTypeInfo TI_TDbfFileNames = SetTypeInfo("TDbfFileNames", &TI_TDbfFileName);

namespace {

// These lists repeat the signatures of the event types in the header, in the same order. pfVar
// marks a parameter passed by reference, through which the handler gives its answer, such as
// DoCreate. Objects share one class record, so the type's name is what tells them apart.
constexpr TParamInfo kAutoCreateParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                            {pfVar, "DoCreate", "Boolean", &TI_Boolean}};
constexpr TParamInfo kLanguageWarningParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                                 {pfVar, "Action", "TDbfLanguageAction", &TI_TDbfLanguageAction}};
constexpr TParamInfo kLocaleErrorParams[] = {{pfVar, "Error", "TLocaleError", &TI_TLocaleError},
                                             {pfVar, "Solution", "TLocaleSolution", &TI_TLocaleSolution}};
constexpr TParamInfo kIndexMissingParams[] = {{pfVar, "DeleteLink", "Boolean", &TI_Boolean}};
constexpr TParamInfo kConvertFieldParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                              {0, "DstField", "TField", &TI_ClassParameter},
                                              {0, "SrcField", "TField", &TI_ClassParameter}};
// The texts travel as the platform's PChar, which has no type record here.
constexpr TParamInfo kTranslateParams[] = {{0, "Dbf", "TxDbf", &TI_ClassParameter},
                                           {0, "Src", "PChar", nullptr},
                                           {0, "Dest", "PChar", nullptr},
                                           {0, "ToOem", "Boolean", &TI_Boolean}};

}  // namespace

constinit const TTypeInfo TI_TBeforeAutoCreateEvent =
    MethodTypeInfo("TBeforeAutoCreateEvent", mkProcedure, kAutoCreateParams);
constinit const TTypeInfo TI_TDbfLanguageWarningEvent =
    MethodTypeInfo("TDbfLanguageWarningEvent", mkProcedure, kLanguageWarningParams);
constinit const TTypeInfo TI_TDbfLocaleErrorEvent =
    MethodTypeInfo("TDbfLocaleErrorEvent", mkProcedure, kLocaleErrorParams);
constinit const TTypeInfo TI_TDbfIndexMissingEvent =
    MethodTypeInfo("TDbfIndexMissingEvent", mkProcedure, kIndexMissingParams);
constinit const TTypeInfo TI_TConvertFieldEvent =
    MethodTypeInfo("TConvertFieldEvent", mkProcedure, kConvertFieldParams);
// The one event that returns a value, hence mkFunction with the name of the result type; the
// others are procedures.
constinit const TTypeInfo TI_TTranslateEvent =
    MethodTypeInfo("TTranslateEvent", mkFunction, kTranslateParams, "Integer");
