// The declaration and the implementation heading of a new event handler, in
// the project's dialect and the editor settings' keyword language, made from
// the event's type information.
#pragma once

#include <string>

#include "platform/classes/type_info.h"

struct TEventHandlerText {
  std::string Declaration;     // "procedure Button1Click(Sender: TObject);"
  std::string Implementation;  // "procedure TForm1.Button1Click(Sender: TObject);"
};

// Language "VPASCAL" writes the extended dialect's "method"; any other the
// Pascal dialect's routine keywords.
TEventHandlerText BuildEventHandlerText(PTypeInfo EventTypeData, const std::string& MethodName,
                                        const std::string& ClassName, const std::string& Language);
