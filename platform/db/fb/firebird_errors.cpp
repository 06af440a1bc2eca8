/*
 * Turns an error status from the client library into an exception whose text is put together from
 * the parts a process-wide set selects.
 */
#include "platform/db/fb/firebird_errors.h"

#include <atomic>

#include "platform/db/fb/fb_client_library.h"

VELKO_CLASS_DEFINE(EIBError, EDatabaseError, nullptr)
VELKO_CLASS_DEFINE(EIBInterBaseError, EIBError, nullptr)
VELKO_CLASS_DEFINE(EIBClientError, EIBError, nullptr)

namespace {
// Bit n stands for enum value n, so 1 << 1 = 2 starts with the client's own messages only.
std::atomic<unsigned> errorMessages{1u << ShowIBMessage};
}

void SetIBDataBaseErrorMessages(TIBDataBaseErrorMessages Value) { errorMessages = Value; }
TIBDataBaseErrorMessages GetIBDataBaseErrorMessages() { return errorMessages; }

void IBCheck(const TFbClient& Client, const ISC_STATUS* Status) {
  // Only a leading 1 followed by a nonzero code counts as an error.
  if (Status[0] != 1 || Status[1] == 0) return;
  const int sqlCode = int(Client.sqlcode(Status));
  const int errorCode = int(Status[1]);
  const unsigned parts = errorMessages;
  std::string text;
  auto addLine = [&text](const std::string& line) { text += (text.empty() ? "" : "\n") + line; };
  if (parts & (1u << ShowSQLCode)) addLine("SQLCODE: " + std::to_string(sqlCode));
  if (parts & (1u << ShowIBMessage)) {
    // Each interpret call moves cursor on to the next message.
    const ISC_STATUS* cursor = Status;
    char line[1024];
    while (Client.interpret(line, sizeof line, &cursor) > 0) addLine(line);
  }
  if (parts & (1u << ShowSQLMessage)) addLine("SQL error code = " + std::to_string(sqlCode));
  throw EIBInterBaseError(text, sqlCode, errorCode);
}
