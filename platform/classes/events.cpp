/*
 * Decides whether an event's handler may still run, and holds the type records of the general and
 * zipper events. TEvent::operator() asks MethodCallable before it calls a handler and answers a
 * default result on a refusal. The parameter tables must keep the order and passing mode of the
 * signatures in the event aliases.
 */
#include "platform/classes/events.h"

#include "platform/classes/publish.h"

bool MethodCallable(const TMethod& m) noexcept {
  // A null Data is accepted, for a handler that belongs to no object; any other is checked for
  // life before the call can use it.
  return m.Code && m.Code->Entry && (!m.Data || LiveObjects::IsLive(m.Data));
}

constinit const TTypeInfo TI_ClassParameter{tkClass, "TObject"};

namespace {
constexpr TParamInfo notifyParams[] = {{0, "Sender", "TObject", &TI_ClassParameter}};
constexpr TParamInfo zipProgressParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                            {pfConst, "Pct", "Double", &TI_Double}};
constexpr TParamInfo endOfFileParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                          {pfConst, "Ratio", "Double", &TI_Double}};
constexpr TParamInfo startFileParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                          {pfConst, "AFileName", "AnsiString", &TI_AnsiString}};
constexpr TParamInfo inputStreamParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                            {pfVar, "AStream", "TStream", &TI_ClassParameter}};
}  // namespace

constinit const TTypeInfo TI_TNotifyEvent = MethodTypeInfo("TNotifyEvent", mkProcedure, notifyParams);
constinit const TTypeInfo TI_TZipProgressEvent = MethodTypeInfo("TProgressEvent", mkProcedure, zipProgressParams);
// Takes the same kinds of parameters as the zip progress event, yet stays a separate type because
// TEvent is keyed on the record's address.
constinit const TTypeInfo TI_TOnEndOfFileEvent = MethodTypeInfo("TOnEndOfFileEvent", mkProcedure, endOfFileParams);
constinit const TTypeInfo TI_TOnStartFileEvent = MethodTypeInfo("TOnStartFileEvent", mkProcedure, startFileParams);
constinit const TTypeInfo TI_TCustomInputStreamEvent =
    MethodTypeInfo("TCustomInputStreamEvent", mkProcedure, inputStreamParams);
