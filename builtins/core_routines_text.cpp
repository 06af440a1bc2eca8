// The core table's text algorithms: full names, number templates, name case
// and telephone numbers.
#include "builtins/method_args.h"
#include "builtins/text_algorithms.h"
#include "builtins/core_routines.h"
#include "platform/classes/string_list.h"

namespace {

// The lists are only appended to, never cleared.
void AppendAll(TStrings* List, const std::vector<std::string>& Lines) {
  if (!List) return;
  for (const std::string& line : Lines) List->Add(line);
}

}  // namespace

Variant TMethods::UnpackFIO(TObject*, Variant& Params) {
  const TFullName name = ::UnpackFIO(TextArg(Params, 0));
  SetArg(Params, 1, name.Fam);
  SetArg(Params, 2, name.Imja);
  SetArg(Params, 3, name.Otch);
  return Variant();
}

Variant TMethods::IntString(TObject*, Variant& Params) { return ::IntString(TextArg(Params, 0), IntArg(Params, 1)); }
Variant TMethods::Call_NameCase(TObject*, Variant& Params) { return NameCase(TextArg(Params, 0)); }

Variant TMethods::Call_GetMobileTel(TObject*, Variant& Params) {
  AppendAll(ObjectParam<TStrings>(Params, 1), GetMobileTel(TextArg(Params, 0), TextArg(Params, 2)));
  return Variant();
}

// True once the text has been scanned, whether or not a number was found.
Variant TMethods::Call_GetMobilePhone(TObject*, Variant& Params) {
  const std::string control = TextArg(Params, 3);
  AppendAll(ObjectParam<TStrings>(Params, 1), GetMobilePhone(TextArg(Params, 0), TextArg(Params, 2), control));
  return !control.empty();
}
