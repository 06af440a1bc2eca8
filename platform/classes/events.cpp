#include "platform/classes/events.h"

#include "platform/classes/publish.h"

bool MethodCallable(const TMethod& m) noexcept {
  return m.Code && m.Code->Entry && (!m.Data || LiveObjects::IsLive(m.Data));
}

namespace {
constexpr TTypeInfo objectParam{tkClass, "TObject"};
constexpr TParamInfo notifyParams[] = {{0, "Sender", "TObject", &objectParam}};
constexpr TParamInfo zipProgressParams[] = {{0, "Sender", "TObject", &objectParam},
                                            {pfConst, "Pct", "Double", &TI_Double}};
constexpr TParamInfo endOfFileParams[] = {{0, "Sender", "TObject", &objectParam},
                                          {pfConst, "Ratio", "Double", &TI_Double}};
constexpr TParamInfo startFileParams[] = {{0, "Sender", "TObject", &objectParam},
                                          {pfConst, "AFileName", "AnsiString", &TI_AnsiString}};
constexpr TTypeInfo streamParam{tkClass, "TStream"};
constexpr TParamInfo inputStreamParams[] = {{0, "Sender", "TObject", &objectParam},
                                            {pfVar, "AStream", "TStream", &streamParam}};
}  // namespace

constinit const TTypeInfo TI_TNotifyEvent = MethodTypeInfo("TNotifyEvent", mkProcedure, notifyParams);
constinit const TTypeInfo TI_TZipProgressEvent = MethodTypeInfo("TProgressEvent", mkProcedure, zipProgressParams);
constinit const TTypeInfo TI_TOnEndOfFileEvent = MethodTypeInfo("TOnEndOfFileEvent", mkProcedure, endOfFileParams);
constinit const TTypeInfo TI_TOnStartFileEvent = MethodTypeInfo("TOnStartFileEvent", mkProcedure, startFileParams);
constinit const TTypeInfo TI_TCustomInputStreamEvent =
    MethodTypeInfo("TCustomInputStreamEvent", mkProcedure, inputStreamParams);
