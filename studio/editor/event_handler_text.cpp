/*
 * Builds one keyword and one parameter list from the event's type data, then joins them twice, so
 * the declaration and the implementation heading differ only in the class name prefix.
 */
#include "studio/editor/event_handler_text.h"

#include "studio/editor/editor_settings.h"

TEventHandlerText BuildEventHandlerText(PTypeInfo EventTypeData, const std::string& MethodName,
                                        const std::string& ClassName, const std::string& Language) {
  const bool russian = EditorSettings().LangID != 0;
  const bool isFunction = EventTypeData->MethodKind == mkFunction;
  std::string keyword;
  if (Language == "VPASCAL") keyword = russian ? "метод " : "method ";
  else if (isFunction) keyword = russian ? "функция " : "function ";
  else keyword = russian ? "процедура " : "procedure ";

  std::string params;
  const int count = EventTypeData->ParamCount;
  for (int i = 0; i < count; ++i) {
    const TParamInfo& param = EventTypeData->Params[i];
    params += i == 0 ? "(" : "; ";
    // The first matching flag wins, in the order var, const, out; a parameter gets at most one
    // modifier.
    if (param.Flags & pfVar) params += russian ? "перем " : "var ";
    else if (param.Flags & pfConst) params += russian ? "конст " : "const ";
    else if (param.Flags & pfOut) params += russian ? "возвр " : "out ";
    if (param.Name && *param.Name) {
      params += param.Name;
    } else {
      // Unnamed parameters are numbered from the count down to 1.
      params += russian ? "Значение" : "AValue";
      // Of three unnamed parameters the first becomes AValue3 and the last AValue1; a sole one
      // stays AValue.
      if (count > 1) params += std::to_string(count - i);
    }
    params += ": ";
    params += param.TypeName ? param.TypeName : "";
  }
  if (count > 0) params += ")";
  // Depends on the event's kind, not the keyword, so a "method" heading also gets its result type.
  if (isFunction && EventTypeData->ResultTypeName && *EventTypeData->ResultTypeName)
    params += std::string(":") + EventTypeData->ResultTypeName;
  params += ";";
  return {keyword + MethodName + params, keyword + ClassName + "." + MethodName + params};
}
