/*
 * Turns message patterns into dataset errors: DatabaseErrorFmt fills the pattern through DbMessage
 * and passes the text to DatabaseError, which throws it.
 */
#include "platform/db/db_error.h"

#include "platform/classes/component.h"

VELKO_CLASS_DEFINE(EDatabaseError, Exception, []() -> TObject* { return new EDatabaseError; })
VELKO_CLASS_DEFINE(EUpdateError, EDatabaseError, nullptr)

std::string DbMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // A percent sign that ends the pattern, precedes another letter or finds no argument left is
    // copied as it stands; inserted text is not scanned again.
    if (c == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') && next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

void DatabaseError(const std::string& Msg, const TComponent* Comp) {
  if (Comp && !Comp->Name().empty()) throw EDatabaseError(Comp->Name() + " : " + Msg);
  throw EDatabaseError(Msg);
}

void DatabaseErrorFmt(std::string_view Pattern, std::initializer_list<std::string_view> Args, const TComponent* Comp) {
  DatabaseError(DbMessage(Pattern, Args), Comp);
}
